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

#include <QListWidget>
#include <QStyledItemDelegate>
#include <QWidget>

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

// The list itself: owner-drawn rows, and the drag of a row onto another.
class TSpotListView : public QListWidget, public IDragTarget
{
public:
    explicit TSpotListView(TfSpotsPanel &panel);

    bool DragOver(TTDragObject &drag, const QPoint &local) override;
    void DragDrop(TTDragObject &drag, const QPoint &local) override;

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;

private:
    TfSpotsPanel &m_panel;
    QPoint m_pressed;
    bool m_leftDown = false;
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
    TTDragObject *Drag() const { return m_drag.get(); }

    QToolBar *tbSpots = nullptr;
    TSpotListView *lvSpots = nullptr;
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
    friend class TSpotListView;

    void FillRow(QListWidgetItem &item, int spot) const;
    void RefreshTotals();
    void StartDrag(const QPoint &global);
    void EndDrag();
    void DropOnRow(int row);
    void lvSpotsDblClick();
    void acAddSpotExecute();
    void acDeleteSpotExecute();
    void acSpotUpExecute();
    void acSpotDownExecute();
    void acSortSpotsExecute();
    void acSpotMergeExecute();
    void acDuplicateSpotExecute();

    TCompositionDocument &m_document;
    std::unique_ptr<TTDragObject> m_drag;
    bool m_refreshing = false;
};
