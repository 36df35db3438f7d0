#pragma once
// The spot list of the edit page: one 48-pixel row per spot of the composition (position,
// name, frame count and, by the mode, duration and repeats, daily time or weekday and
// time), the tool bar that adds, deletes, moves, sorts, merges and duplicates spots, and
// the composition's total time and frame count under the list. A double click edits the
// spot (TfSpotEdit); a row dragged onto another moves the spot there.
//
// Rows stand for the spots at their index; the panel changes the composition only through
// the document and rebuilds its rows on the document's signals:
//
//   auto *spots = new TfSpotsPanel(page, DM->Document);
//   spots->ApplyLanguage();                 // section [fSpotsPanel]
//   connect(spots, &TfSpotsPanel::SpotSelected, strip, &TfFrameStrip::SetSpot);
//
// SpotSelected comes for every new selection and after every rebuild of the rows (the spot
// at the selected row may be another one then): whoever shows that spot reads it again.

#include "widgets/Uttdragobject.h"

#include <QListView>
#include <QStandardItemModel>
#include <QStyledItemDelegate>
#include <QWidget>

#include <functional>
#include <memory>

class QAction;
class QLabel;
class QToolBar;
class TCompositionDocument;
class TfSpotsPanel;

// Item roles of a row: the caption (position) is the display role, then the six texts.

enum eSpotRowRole : int {
    srName = Qt::UserRole + 1,
    srDuration,
    srRepeats,
    srDailyTime,
    srWeeklyTime,
    srFrameCount,
};

// The item roles a row's texts come from (this panel's list or the main window's model).
struct TSpotRowRoles
{
    int caption = Qt::DisplayRole;
    int name = srName;
    int duration = srDuration;
    int repeats = srRepeats;
    int dailyTime = srDailyTime;
    int weeklyTime = srWeeklyTime;
    int frameCount = srFrameCount;
};

// Draws the rows as 48-pixel boxes: the position large on the left, the name and the frame
// count above, the mode's schedule (and the repeats in automatic mode) below.
class TSpotRowDelegate : public QStyledItemDelegate
{
public:
    TSpotRowDelegate(QAbstractItemView &view, const TCompositionDocument &document, TSpotRowRoles roles = {});

    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    void paint(QPainter *p, const QStyleOptionViewItem &option, const QModelIndex &index) const override;

private:
    QAbstractItemView &m_view;
    const TCompositionDocument &m_document;
    TSpotRowRoles m_roles;
};

// A list of spot rows (48 pixels, drawn by TSpotRowDelegate) whose rows can be dragged
// onto one another with the program's own drag (a blue 30 x 50 picture); the list's
// current row is the one dragged. Used by the main window and by the panel below.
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

class TfSpotsPanel : public QWidget
{
    Q_OBJECT
    Q_CLASSINFO("VX5Form", "")

public:
    TfSpotsPanel(QWidget *parent, TCompositionDocument &document);
    ~TfSpotsPanel() override;

    void ApplyLanguage();

    // The selected row (= spot index), -1 for none.
    int SelectedSpot() const;
    void SelectSpot(int spot);
    // Rebuilds every row, keeps the selection at the same row index when it still exists
    // (else the last row), updates the actions and emits SpotSelected.
    void RefreshSpotList();
    // Rewrites the selected spot's row (or the given spot's) and the totals.
    void RefreshSelectedSpotRow();
    void RefreshSpotRow(int spot);
    void UpdateSpotActions();
    // Digits of the spot count: the width of the position column.
    int SpotNumberDigits() const;
    TCompositionDocument &Document() const { return m_document; }
    TTDragObject *Drag() const { return lvSpots->Drag(); }
    // The rows' model: row i stands for spot i.
    QStandardItemModel *Rows() const { return m_rows; }

    QToolBar *tbSpots = nullptr;
    TSpotRowsView *lvSpots = nullptr;
    QWidget *Panel1 = nullptr;
    QLabel *lbSumOfDuration = nullptr;
    QLabel *lbFrameCount = nullptr;
    QAction *acAddSpot = nullptr;
    QAction *acDeleteSpot = nullptr;
    QAction *acSpotUp = nullptr;
    QAction *acSpotDown = nullptr;
    QAction *acSortSpots = nullptr;
    QAction *acSpotMerge = nullptr;
    QAction *acDuplicateSpot = nullptr;

signals:
    void SpotSelected(int spot);

private:
    void FillRow(QStandardItem &item, int spot) const;
    void RefreshTotals();
    void lvSpotsDblClick();
    void acAddSpotExecute();
    void acDeleteSpotExecute();
    void acSpotUpExecute();
    void acSpotDownExecute();
    void acSortSpotsExecute();
    void acSpotMergeExecute();
    void acDuplicateSpotExecute();

    TCompositionDocument &m_document;
    QStandardItemModel *m_rows = nullptr;
    bool m_refreshing = false;
};
