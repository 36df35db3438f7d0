/*
 * Builds the explorer: a two-page tab widget, one QFileSystemModel seen by the tree through
 * TFolderProxy and by the list through TExplorerListProxy, and a list tool bar with four exclusive
 * view actions. Opening a folder goes SetFolder, ShowFolderInTree, the tree's current index,
 * FolderChosen, and finally the list's root. m_folder holds the folder shown. m_opened times a
 * 1500 ms window after a folder is opened or the explorer is shown, during which FollowFolder
 * keeps the tree's current folder in view while listing moves it. The constructor ends by passing
 * the extensions, setting the pictures and opening the home folder; derived levels add their
 * extensions afterwards.
 */
#include "editors/explorers/Fr_simpleexplorer.h"

#include "editors/explorers/Uexplorerlistview.h"
#include "editors/explorers/Uexplorermodel.h"

#include <QAction>
#include <QActionGroup>
#include <QDir>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QSplitter>
#include <QTabWidget>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QTreeView>
#include <QVBoxLayout>

namespace {

// The tree's starting width; of the 1000-pixel start width the list gets 707.
constexpr int TreeWidth = 293;
// How long the tree keeps the folder opened in view while the folders around it are listed.
constexpr qint64 FollowMs = 1500;

// The tab title stays empty. The page's margin-less QVBoxLayout is the one the owner docks its
// panel into for tbSettings.
QWidget *NewPage(QTabWidget *tabs, const char *name)
{
    auto *page = new QWidget(tabs);
    page->setObjectName(QString::fromLatin1(name));
    auto *layout = new QVBoxLayout(page);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    tabs->addTab(page, QString());
    return page;
}

} // namespace

TfSimpleExplorer::TfSimpleExplorer(QWidget *owner, const QStringList *extensions)
    : QWidget(owner), im(QStringLiteral("il16x16Explorer"))
{
    setObjectName(QStringLiteral("fSimpleExplorer"));
    // The starting size feeds the split set on Splitter1 below, before any layout has run.
    resize(1000, 546);
    // With no list given, Extensions stays empty and every file is listed.
    if (extensions)
        Extensions = *extensions;

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    pcMain = new QTabWidget(this);
    pcMain->setObjectName(QStringLiteral("pcMain"));
    pcMain->setDocumentMode(true);
    layout->addWidget(pcMain);
    tbExplorer = NewPage(pcMain, "tbExplorer");
    tbSettings = NewPage(pcMain, "tbSettings");

    m_model = NewExplorerFileModel(this);
    // Both proxies wrap the same model, so the tree and the list share one listing of the file
    // system.
    m_folderModel = new TFolderProxy(m_model, this);
    m_listModel = new TExplorerListProxy(m_model, this);

    Splitter1 = new QSplitter(Qt::Horizontal, tbExplorer);
    Splitter1->setObjectName(QStringLiteral("Splitter1"));
    Splitter1->setHandleWidth(4);
    Splitter1->setChildrenCollapsible(false);
    tbExplorer->layout()->addWidget(Splitter1);

    TV = new QTreeView(Splitter1);
    TV->setObjectName(QStringLiteral("TV"));
    TV->setModel(m_folderModel);
    TV->setHeaderHidden(true);
    TV->setRootIsDecorated(false);
    TV->setEditTriggers(QAbstractItemView::NoEditTriggers);
    TV->setSelectionMode(QAbstractItemView::SingleSelection);
    TV->setContextMenuPolicy(Qt::NoContextMenu);
    TV->setMinimumWidth(80);

    pList = new QWidget(Splitter1);
    pList->setObjectName(QStringLiteral("pList"));
    m_listLayout = new QVBoxLayout(pList);
    m_listLayout->setContentsMargins(0, 0, 0, 0);
    m_listLayout->setSpacing(0);
    tbList = new QToolBar(pList);
    tbList->setObjectName(QStringLiteral("tbList"));
    tbList->setIconSize(QSize(16, 16));
    tbList->setToolButtonStyle(Qt::ToolButtonIconOnly);
    m_listLayout->addWidget(tbList);

    LV = new TExplorerListView(pList);
    LV->setObjectName(QStringLiteral("LV"));
    LV->SetModel(m_listModel);
    LV->SetSortable(true);
    LV->setContextMenuPolicy(Qt::NoContextMenu);
    m_listLayout->addWidget(LV, 1);

    Splitter1->addWidget(TV);
    Splitter1->addWidget(pList);
    Splitter1->setStretchFactor(1, 1);
    // 293 for the tree and 1000 - 293 = 707 for the list.
    Splitter1->setSizes({TreeWidth, width() - TreeWidth});

    m_views = new QActionGroup(this);
    m_views->setExclusive(true);
    // The data holds the image index and the view is captured separately, because ImgExplorer's
    // order differs from the action order: acVIcon uses picture 3.
    acVIcon = NewViewAction("acVIcon", ImgExplorer::ViewIcon, int(eExplorerView::Icon));
    acVList = NewViewAction("acVList", ImgExplorer::ViewList, int(eExplorerView::List));
    acVReport = NewViewAction("acVReport", ImgExplorer::ViewReport, int(eExplorerView::Report));
    acVSmallIcon = NewViewAction("acVSmallIcon", ImgExplorer::ViewSmallIcon, int(eExplorerView::SmallIcon));
    // Only the check mark is set here; no view mode is applied to LV.
    acVIcon->setChecked(true);
    const auto button = [this](QAction *action, const char *name) {
        auto *b = qobject_cast<QToolButton *>(tbList->widgetForAction(action));
        if (b)
            b->setObjectName(QString::fromLatin1(name));
        return b;
    };
    tvVIcon = button(acVIcon, "tvVIcon");
    tbVList = button(acVList, "tbVList");
    tbVReport = button(acVReport, "tbVReport");
    tbVSmallIcon = button(acVSmallIcon, "tbVSmallIcon");

    // The tree's current folder drives the list; the list never changes the tree except through a
    // double-click.
    connect(TV->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex &current) { FolderChosen(current); });
    connect(LV, &TExplorerListView::DoubleClicked, this, &TfSimpleExplorer::LVDblClick);
    connect(Splitter1, &QSplitter::splitterMoved, this, &TfSimpleExplorer::Splitter1Moved);
    // Folders listed and sorted after the tree scrolled to the folder opened move it: for a
    // moment after opening one, the tree follows it.
    connect(m_model, &QFileSystemModel::directoryLoaded, this, [this] { FollowFolder(); });
    connect(m_folderModel, &QAbstractItemModel::layoutChanged, this, [this] { FollowFolder(); });

    // The extensions reach the list model before the first folder is shown.
    ExtensionsChanged();
    ApplyImages();
    // If the home folder is not an existing folder, SetFolder returns false and the list stays
    // without a root.
    SetFolder(QDir::homePath());
}

TfSimpleExplorer::~TfSimpleExplorer() = default;

QAction *TfSimpleExplorer::NewViewAction(const char *name, int image, int view)
{
    auto *action = new QAction(this);
    action->setObjectName(QString::fromLatin1(name));
    action->setCheckable(true);
    action->setData(image);
    m_views->addAction(action);
    tbList->addAction(action);
    // The view is captured as an int and turned back into eExplorerView when the action is
    // triggered.
    connect(action, &QAction::triggered, this, [this, view] { LV->SetViewMode(eExplorerView(view)); });
    return action;
}

void TfSimpleExplorer::ApplyImages()
{
    // The image index comes from each action's data, so a derived level that replaces im only has
    // to call this again.
    for (QAction *action : {acVIcon, acVList, acVReport, acVSmallIcon})
        action->setIcon(im.Icon(action->data().toInt()));
    pcMain->setTabIcon(pcMain->indexOf(tbExplorer), im.Icon(ImgExplorer::PageExplorer));
    pcMain->setTabIcon(pcMain->indexOf(tbSettings), im.Icon(ImgExplorer::PageSettings));
}

void TfSimpleExplorer::ExtensionsChanged()
{
    QStringList lower;
    // ".PNG" from a caller is passed to the model as ".png".
    for (const QString &e : std::as_const(Extensions))
        lower << e.toLower();
    m_listModel->SetExtensions(lower);
}

QString TfSimpleExplorer::Folder() const
{
    return m_folder;
}

bool TfSimpleExplorer::SetFolder(const QString &path)
{
    const QFileInfo info(path);
    // A path that is missing or names a file returns false and changes nothing.
    if (!info.isDir())
        return false;
    ShowFolderInTree(info.absoluteFilePath());
    return true;
}

void TfSimpleExplorer::FollowFolder()
{
    // Following stops 1500 ms after m_opened was started, and it needs a current folder in the
    // tree.
    if (m_opened.isValid() && m_opened.elapsed() < FollowMs && TV->currentIndex().isValid())
        TV->scrollTo(TV->currentIndex());
}

void TfSimpleExplorer::ShowFolderInTree(const QString &path)
{
    const QModelIndex index = m_folderModel->mapFromSource(m_model->index(path));
    // When the folder proxy has no row for the path, the tree and the list keep what they show.
    if (!index.isValid())
        return;
    // The follow window is started before the tree moves, so listings that the move triggers are
    // covered.
    m_opened.start();
    TV->setCurrentIndex(index);
    TV->scrollTo(index);
    // If the index changed, currentChanged has already called FolderChosen, and this second call
    // returns early because m_folder matches and the list has a root; if the folder was already
    // current, no signal comes and this call shows it.
    if (TV->currentIndex() == index)
        FolderChosen(index); // the same folder again: show it anew
}

void TfSimpleExplorer::FolderChosen(const QModelIndex &treeIndex)
{
    if (!treeIndex.isValid())
        return;
    const QModelIndex source = m_folderModel->mapToSource(treeIndex);
    const QString path = m_model->filePath(source);
    // The same folder is skipped only while the list has a valid root; before the first root is
    // set it goes through.
    if (path == m_folder && LV->Root().isValid())
        return;
    m_folder = path;
    // Fetching starts the model's listing of the folder, so the list's entries arrive.
    if (m_model->canFetchMore(source))
        m_model->fetchMore(source);
    LV->SetRoot(m_listModel->mapFromSource(source));
}

QModelIndex TfSimpleExplorer::ListIndexOf(const QString &path) const
{
    return m_listModel->IndexOf(path);
}

bool TfSimpleExplorer::IsFolderEntry(const QModelIndex &index) const
{
    return m_listModel->IsFolder(index);
}

QString TfSimpleExplorer::EntryPath(const QModelIndex &index) const
{
    return m_listModel->FilePath(index);
}

void TfSimpleExplorer::LVDblClick(const QModelIndex &index)
{
    // A double-click on any column is taken as its row's first column; an invalid index falls back
    // to the list's current entry.
    const QModelIndex entry = index.isValid() ? index.siblingAtColumn(0) : LV->CurrentIndex();
    // Files are ignored here; the derived explorers react to them through the selection.
    if (IsFolderEntry(entry))
        SetFolder(EntryPath(entry));
}

void TfSimpleExplorer::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // The tree scrolls to the folder shown once it has a size to scroll in.
    QTimer::singleShot(0, this, [this] {
        if (TV->currentIndex().isValid())
            TV->scrollTo(TV->currentIndex(), QAbstractItemView::PositionAtCenter);
    });
    // Restarting m_opened lets FollowFolder keep the tree following for 1500 ms after the explorer
    // appears.
    m_opened.start();
}

void TfSimpleExplorer::Splitter1Moved()
{
    LV->CurrentView()->viewport()->update();
}
