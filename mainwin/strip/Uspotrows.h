#pragma once
// The rows of the main window's spot list (lvSpots): one 48-pixel box per spot with its
// position, name and frame count, and below them the mode's schedule (the duration and the
// repeats in automatic mode, the daily time, or the weekday and time); and the list view that
// lets a row be dragged onto another with the program's own drag (a blue 30 x 50 picture).
// The spot list's area (Ustripareas.h) puts them in place of the shell's plain list.

#include "widgets/Uttdragobject.h"

#include <QListView>
#include <QStyledItemDelegate>

#include <functional>
#include <memory>

class TCompositionDocument;

// The item roles a row's texts come from: the caption (the position) and the six texts.
struct TSpotRowRoles
{
    int caption = Qt::DisplayRole;
    int name = 0;
    int duration = 0;
    int repeats = 0;
    int dailyTime = 0;
    int weeklyTime = 0;
    int frameCount = 0;
};

// Draws the rows as 48-pixel boxes: the position large on the left, the name and the frame
// count above, the mode's schedule (and the repeats in automatic mode) below.
class TSpotRowDelegate : public QStyledItemDelegate
{
public:
    TSpotRowDelegate(QAbstractItemView &view, const TCompositionDocument &document, TSpotRowRoles roles);

    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    void paint(QPainter *p, const QStyleOptionViewItem &option, const QModelIndex &index) const override;

private:
    QAbstractItemView &m_view;
    const TCompositionDocument &m_document;
    TSpotRowRoles m_roles;
};

// A list of spot rows (48 pixels, drawn by TSpotRowDelegate) whose rows can be dragged
// onto one another with the program's own drag (a blue 30 x 50 picture); the list's
// current row is the one dragged.
class TSpotRowsView : public QListView, public IDragTarget
{
public:
    explicit TSpotRowsView(QWidget *parent = nullptr);

    // A row was dragged from the current row onto the row (never the same one).
    std::function<void(int from, int to)> OnRowDropped;
    // A row was double-clicked with the left button.
    std::function<void(int row)> OnRowDoubleClicked;
    TTDragObject *Drag() const { return m_drag.get(); }

    bool DragOver(TTDragObject &drag, const QPoint &local) override;
    void DragDrop(TTDragObject &drag, const QPoint &local) override;

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;

private:
    void StartDrag(const QPoint &global);

    QPoint m_pressed;
    bool m_leftDown = false;
    std::unique_ptr<TTDragObject> m_drag;
};
