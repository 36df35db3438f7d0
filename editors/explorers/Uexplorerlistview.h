#pragma once
// The file list of the explorers: one list in four ways of showing it, large icons, small
// icons, a list in columns and details (name, size, kind, date). The first three are a
// QListView, the details a QTreeView; both show the same model with one selection, so
// switching the view keeps the shown folder, the selection and the current entry.
//
// With one entry at a time, an entry the file system lists anew (removed and added back, as
// while a file is written) stays the chosen one: the list does not choose a neighbour in its
// place, and chooses the entry again when it is back.

#include <QModelIndex>
#include <QModelIndexList>
#include <QStackedWidget>
#include <QString>

#include <cstdint>

class QAbstractItemView;
class QItemSelectionModel;
class QListView;
class QTreeView;
class TExplorerListProxy;

enum class eExplorerView : uint8_t {
    Icon,      // large icons in rows
    List,      // small icons in columns, top to bottom
    Report,    // details
    SmallIcon, // small icons in rows
};

class TExplorerListView : public QStackedWidget
{
    Q_OBJECT

public:
    explicit TExplorerListView(QWidget *parent = nullptr);

    void SetModel(TExplorerListProxy *model);
    TExplorerListProxy *Model() const { return m_model; }
    QItemSelectionModel *SelectionModel() const;

    // The folder shown (an index of the model).
    void SetRoot(const QModelIndex &folder);
    QModelIndex Root() const;

    void SetViewMode(eExplorerView mode);
    eExplorerView ViewMode() const { return m_mode; }
    QAbstractItemView *CurrentView() const;
    QListView *ListView() const { return m_list; }
    QTreeView *DetailsView() const { return m_details; }

    // Several entries may be selected at once (Ctrl and Shift clicks).
    void SetMultiSelect(bool multi);
    bool MultiSelect() const { return m_multi; }
    // The details' column titles sort the list when clicked.
    void SetSortable(bool sortable);

    // The entries of the shown folder, in the order the list shows them.
    QModelIndexList Rows() const;
    // The selected entries of the shown folder, in the order the list shows them.
    QModelIndexList SelectedRows() const;
    QModelIndex CurrentIndex() const;
    // Makes the entry current and the only one selected.
    void SetCurrent(const QModelIndex &index);
    // Selects every entry of the shown folder; the current entry stays as it is.
    void SelectAllEntries();

signals:
    void DoubleClicked(const QModelIndex &index);

private:
    template <class View>
    class TEntryView;

    void RowsAboutToGo(const QModelIndex &parent, int start, int end);
    void RowsCameBack(const QModelIndex &parent);

    TExplorerListProxy *m_model = nullptr;
    QListView *m_list = nullptr;
    QTreeView *m_details = nullptr;
    eExplorerView m_mode = eExplorerView::Icon;
    bool m_multi = false;
    QString m_goneEntry; // the path of the chosen entry while the file system lists it anew
};
