#include "editors/explorers/Uexplorerlistview.h"

#include "editors/explorers/Uexplorermodel.h"

#include <QHeaderView>
#include <QItemSelectionModel>
#include <QListView>
#include <QPersistentModelIndex>
#include <QTreeView>

#include <algorithm>

namespace {

constexpr int LargeIcon = 32;
constexpr int SmallIcon = 16;

} // namespace

// Both ways of showing the list tell their owner before rows go, ahead of the view's own
// handling (which would select a neighbour of a current entry that goes).
template <class View>
class TExplorerListView::TEntryView : public View
{
public:
    explicit TEntryView(TExplorerListView *owner) : View(owner), m_owner(owner) {}

protected:
    void rowsAboutToBeRemoved(const QModelIndex &parent, int start, int end) override
    {
        m_owner->RowsAboutToGo(parent, start, end);
        View::rowsAboutToBeRemoved(parent, start, end);
    }

private:
    TExplorerListView *m_owner;
};

TExplorerListView::TExplorerListView(QWidget *parent) : QStackedWidget(parent)
{
    m_list = new TEntryView<QListView>(this);
    m_list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_list->setMovement(QListView::Static);
    m_list->setResizeMode(QListView::Adjust);
    m_list->setUniformItemSizes(true);
    m_list->setWordWrap(true);
    m_list->setSelectionRectVisible(true);
    m_list->setFrameShape(QFrame::NoFrame);

    m_details = new TEntryView<QTreeView>(this);
    m_details->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_details->setRootIsDecorated(false);
    m_details->setItemsExpandable(false);
    m_details->setUniformRowHeights(true);
    m_details->setAllColumnsShowFocus(true);
    m_details->setFrameShape(QFrame::NoFrame);
    m_details->header()->setStretchLastSection(false);

    addWidget(m_list);
    addWidget(m_details);
    connect(m_list, &QAbstractItemView::doubleClicked, this, &TExplorerListView::DoubleClicked);
    connect(m_details, &QAbstractItemView::doubleClicked, this, &TExplorerListView::DoubleClicked);
    SetMultiSelect(false);
    SetViewMode(eExplorerView::Icon);
}

void TExplorerListView::SetModel(TExplorerListProxy *model)
{
    m_model = model;
    m_list->setModel(model);
    m_details->setModel(model);
    // One selection for both ways of showing the list.
    QItemSelectionModel *old = m_details->selectionModel();
    m_details->setSelectionModel(m_list->selectionModel());
    delete old;
    m_details->header()->setSectionResizeMode(0, QHeaderView::Interactive);
    m_details->setColumnWidth(0, 260);
    // The other columns at least as wide as their captions in the language shown.
    for (int c = 1; c < model->columnCount(); ++c)
        m_details->setColumnWidth(c, std::max(m_details->columnWidth(c), m_details->header()->sectionSizeHint(c)));
    connect(model, &QAbstractItemModel::rowsInserted, this, &TExplorerListView::RowsCameBack);
}

void TExplorerListView::RowsAboutToGo(const QModelIndex &parent, int start, int end)
{
    const QModelIndex current = CurrentIndex();
    if (m_multi || !current.isValid() || current.parent() != parent || current.row() < start || current.row() > end ||
        !SelectionModel()->isSelected(current))
        return;
    // The file system lists an entry anew (removed and added back) while a file is written
    // or touched: the chosen entry is kept for when it comes back, and no neighbour is
    // chosen in its place. An entry that does not come back leaves nothing chosen.
    m_goneEntry = m_model->FilePath(current);
    SelectionModel()->clear();
}

void TExplorerListView::RowsCameBack(const QModelIndex &parent)
{
    if (m_goneEntry.isEmpty() || parent != Root())
        return;
    if (CurrentIndex().isValid()) {
        m_goneEntry.clear(); // another entry was chosen meanwhile
        return;
    }
    const QModelIndex entry = m_model->IndexOf(m_goneEntry);
    if (!entry.isValid() || entry.parent() != Root())
        return;
    m_goneEntry.clear();
    SetCurrent(entry);
}

QItemSelectionModel *TExplorerListView::SelectionModel() const
{
    return m_list->selectionModel();
}

void TExplorerListView::SetRoot(const QModelIndex &folder)
{
    m_goneEntry.clear();
    SelectionModel()->clear();
    m_list->setRootIndex(folder);
    m_details->setRootIndex(folder);
}

QModelIndex TExplorerListView::Root() const
{
    return m_list->rootIndex();
}

void TExplorerListView::SetViewMode(eExplorerView mode)
{
    m_mode = mode;
    switch (mode) {
    case eExplorerView::Icon:
        m_list->setViewMode(QListView::IconMode);
        m_list->setFlow(QListView::LeftToRight);
        m_list->setIconSize(QSize(LargeIcon, LargeIcon));
        m_list->setGridSize(QSize(96, 72));
        break;
    case eExplorerView::SmallIcon:
        m_list->setViewMode(QListView::ListMode);
        m_list->setFlow(QListView::LeftToRight);
        m_list->setIconSize(QSize(SmallIcon, SmallIcon));
        m_list->setGridSize(QSize(180, 22));
        break;
    case eExplorerView::List:
        m_list->setViewMode(QListView::ListMode);
        m_list->setFlow(QListView::TopToBottom);
        m_list->setIconSize(QSize(SmallIcon, SmallIcon));
        m_list->setGridSize(QSize(200, 22));
        break;
    case eExplorerView::Report:
        break;
    }
    if (mode != eExplorerView::Report) {
        // Set after the mode: setViewMode chooses its own movement and wrapping.
        m_list->setWrapping(true);
        m_list->setMovement(QListView::Static);
        m_list->setResizeMode(QListView::Adjust);
        m_list->setWordWrap(mode == eExplorerView::Icon);
        m_list->setTextElideMode(Qt::ElideRight);
    }
    QAbstractItemView *shown = CurrentView();
    const QModelIndex current = SelectionModel() ? SelectionModel()->currentIndex() : QModelIndex();
    setCurrentWidget(shown);
    if (current.isValid())
        shown->scrollTo(current);
}

QAbstractItemView *TExplorerListView::CurrentView() const
{
    if (m_mode == eExplorerView::Report)
        return m_details;
    return m_list;
}

void TExplorerListView::SetMultiSelect(bool multi)
{
    m_multi = multi;
    const auto mode = multi ? QAbstractItemView::ExtendedSelection : QAbstractItemView::SingleSelection;
    m_list->setSelectionMode(mode);
    m_details->setSelectionMode(mode);
    m_details->setSelectionBehavior(QAbstractItemView::SelectRows);
    if (!multi && SelectionModel()) {
        // Back to one entry: the current one stays selected when it was.
        const QModelIndex current = SelectionModel()->currentIndex();
        const bool keep = current.isValid() && SelectionModel()->isSelected(current);
        SelectionModel()->clearSelection();
        if (keep)
            SelectionModel()->select(current, QItemSelectionModel::Select | QItemSelectionModel::Rows);
    }
}

void TExplorerListView::SetSortable(bool sortable)
{
    // By name, A to Z, until the user clicks a column title.
    m_details->header()->setSortIndicator(0, Qt::AscendingOrder);
    m_details->setSortingEnabled(sortable);
    m_details->header()->setSectionsClickable(sortable);
    m_details->header()->setSortIndicatorShown(sortable);
    if (m_model && !sortable)
        m_model->sort(0, Qt::AscendingOrder);
}

QModelIndexList TExplorerListView::Rows() const
{
    QModelIndexList rows;
    if (!m_model)
        return rows;
    const QModelIndex root = Root();
    const int count = m_model->rowCount(root);
    rows.reserve(count);
    for (int r = 0; r < count; ++r)
        rows << m_model->index(r, 0, root);
    return rows;
}

QModelIndexList TExplorerListView::SelectedRows() const
{
    QModelIndexList rows;
    if (!m_model || !SelectionModel())
        return rows;
    const QModelIndex root = Root();
    for (const QModelIndex &index : SelectionModel()->selectedIndexes())
        if (index.column() == 0 && index.parent() == root)
            rows << index;
    std::sort(rows.begin(), rows.end(), [](const QModelIndex &a, const QModelIndex &b) { return a.row() < b.row(); });
    return rows;
}

QModelIndex TExplorerListView::CurrentIndex() const
{
    return SelectionModel() ? SelectionModel()->currentIndex() : QModelIndex();
}

void TExplorerListView::SetCurrent(const QModelIndex &index)
{
    if (!SelectionModel())
        return;
    // The explorer's handler of the new entry may show a box, which runs the event loop: the
    // file system model may list or sort the folder anew meanwhile, which a plain index does
    // not survive.
    const QPersistentModelIndex entry(index);
    SelectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    if (entry.isValid())
        CurrentView()->scrollTo(entry);
}

void TExplorerListView::SelectAllEntries()
{
    if (!m_model || !SelectionModel())
        return;
    const QModelIndex root = Root();
    const int rows = m_model->rowCount(root);
    const int columns = m_model->columnCount(root);
    if (rows == 0 || columns == 0)
        return;
    const QItemSelection all(m_model->index(0, 0, root), m_model->index(rows - 1, columns - 1, root));
    SelectionModel()->select(all, QItemSelectionModel::ClearAndSelect);
}
