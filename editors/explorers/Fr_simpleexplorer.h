#pragma once
// The base of the file explorers the main window docks into its editor pages: a folder tree
// beside a list of the folders and wanted files of the chosen folder, in four views.
//
// The tree (TV) shows the folders of the whole file system and starts at the user's home
// folder; the list (LV) shows the chosen folder's folders and the files whose extension is
// in Extensions (every file when it is empty); hidden entries are not shown. Both read one
// QFileSystemModel. Double-clicking a folder in the list opens it in the tree, and the list
// follows the tree. The settings page (tbSettings) is empty: the owner docks a panel into
// its layout (a QVBoxLayout without margins).
//
// Constructed as (owner, extensions or null); each derived level calls its parent first
// and adds its own extensions, then calls ExtensionsChanged().

#include "app/Uimagelists.h"

#include <QElapsedTimer>
#include <QModelIndex>
#include <QString>
#include <QStringList>
#include <QWidget>

class QAction;
class QActionGroup;
class QFileSystemModel;
class QSplitter;
class QTabWidget;
class QToolBar;
class QToolButton;
class QTreeView;
class QVBoxLayout;
class TExplorerListProxy;
class TExplorerListView;
class TFolderProxy;

// Pictures of the explorer's image list (im): the four views, then the two pages.
namespace ImgExplorer {
constexpr int ViewList = 0;
constexpr int ViewReport = 1;
constexpr int ViewSmallIcon = 2;
constexpr int ViewIcon = 3;
constexpr int PageExplorer = 4;
constexpr int PageSettings = 5;
} // namespace ImgExplorer

class TfSimpleExplorer : public QWidget
{
    Q_OBJECT
    Q_CLASSINFO("VX5Form", "")

public:
    explicit TfSimpleExplorer(QWidget *owner = nullptr, const QStringList *extensions = nullptr);
    ~TfSimpleExplorer() override;

    // The accepted extensions, lower case with the dot (".png"). Call ExtensionsChanged()
    // after changing them.
    QStringList Extensions;
    void ExtensionsChanged();

    // The folder the list shows; SetFolder opens a folder in the tree (false when it is not
    // an existing folder).
    QString Folder() const;
    bool SetFolder(const QString &path);

    // The model the tree and the list read.
    QFileSystemModel *FileModel() const { return m_model; }
    // The list's entry of a path of the shown folder (invalid when not listed yet).
    QModelIndex ListIndexOf(const QString &path) const;
    bool IsFolderEntry(const QModelIndex &index) const;
    QString EntryPath(const QModelIndex &index) const;

    // Components, named as the language file names them.
    QTabWidget *pcMain = nullptr;
    QWidget *tbExplorer = nullptr;
    QWidget *tbSettings = nullptr;
    QTreeView *TV = nullptr;
    QSplitter *Splitter1 = nullptr;
    QWidget *pList = nullptr;
    QToolBar *tbList = nullptr;
    QToolButton *tvVIcon = nullptr;
    QToolButton *tbVList = nullptr;
    QToolButton *tbVReport = nullptr;
    QToolButton *tbVSmallIcon = nullptr;
    TExplorerListView *LV = nullptr;
    QAction *acVIcon = nullptr;
    QAction *acVList = nullptr;
    QAction *acVReport = nullptr;
    QAction *acVSmallIcon = nullptr;

protected:
    // The explorer's image list; a derived level may replace it and call ApplyImages().
    TImageList im;
    void ApplyImages();

    // pList's layout: the tool bar, then LV (a derived level may put LV into a splitter).
    QVBoxLayout *ListLayout() const { return m_listLayout; }
    TExplorerListProxy *ListModel() const { return m_listModel; }

    void LVDblClick(const QModelIndex &index);
    void Splitter1Moved();
    void showEvent(QShowEvent *event) override;

private:
    QAction *NewViewAction(const char *name, int image, int view);
    void FolderChosen(const QModelIndex &treeIndex);
    void ShowFolderInTree(const QString &path);
    void FollowFolder();

    QFileSystemModel *m_model = nullptr;
    TFolderProxy *m_folderModel = nullptr;
    TExplorerListProxy *m_listModel = nullptr;
    QActionGroup *m_views = nullptr;
    QVBoxLayout *m_listLayout = nullptr;
    QString m_folder;
    QElapsedTimer m_opened; // since the last folder was opened or the explorer shown
};
