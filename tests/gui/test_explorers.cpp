// The three file explorers on a folder of their own: what the list shows, the views, the
// preview placement and tabs, the picture explorer's selection, placements, colour and
// preview (damaged and huge pictures), the Flash explorer's colour box and the video
// explorer's player (unplayable and playable files, stopping), and a change of language.
#include "GuiFixture.h"
#include "common/ShownTexts.h"

#include "common/MovieFixtures.h"
#include "editors/explorers/Fr_imageexplorer.h"
#include "editors/explorers/Fr_movieexplorer.h"
#include "editors/explorers/Fr_swfexplorer.h"
#include "editors/explorers/Uexplorerlistview.h"
#include "editors/explorers/Uexplorermodel.h"
#include "model/Uhelpers.h"
#include "model/Ulngstrings.h"
#include "platform/Ulevelbitmap.h"
#include "platform/Uvideopreview.h"
#include "widgets/Upicturepane.h"

#include <QBoxLayout>
#include <QDir>
#include <QFile>
#include <QFileSystemModel>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QListView>
#include <QSplitter>
#include <QTabBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeView>

#include <functional>

using namespace vx5test;

namespace {

// The smallest GIF there is: one transparent pixel.
const QByteArray TinyGif = QByteArray::fromHex("4749463839610100010080000000000000000021f90401000000002c00000000010001"
                                               "0000020144003b");

// Draws a picture of the given size filled with one colour and saves it with Qt's encoder for
// `format`, which need not match the file's suffix; it returns the save result so callers can
// assert on it.
bool WritePicture(const QString &path, QSize size, const char *format)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(QColor(30, 140, 220));
    return image.save(path, format);
}

// Each test gets a fresh temporary folder, which is removed with the fixture. The helpers write
// entries into it, open an explorer on it, wait for the asynchronous listing and preview, and read
// back what the list shows.
class Explorers : public TGuiFixture
{
protected:
    // QTemporaryDir creates a uniquely named directory and deletes it, with everything written
    // into it, when the fixture is destroyed.
    QTemporaryDir folder;

    // Joins the name to the folder's path without making it absolute, so tests wrap it in
    // QFileInfo::absoluteFilePath before comparing it with the explorer's paths.
    QString File(const QString &name) const { return folder.filePath(name); }

    // The default single byte gives a non-empty file that no picture or movie reader can decode. A
    // failed open ends only this helper; gtest records the failure and the test carries on.
    void Touch(const QString &name, const QByteArray &bytes = "x")
    {
        QFile f(File(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }

    // mkpath also creates intermediate folders, so a name such as "a/b" works.
    void MakeFolder(const QString &name) { ASSERT_TRUE(QDir(folder.path()).mkpath(name)); }

    // Opens the test folder in the explorer and waits until the model has listed all of
    // its `entries` (listed or not by the explorer's filter).
    static bool Open(TfSimpleExplorer &explorer, const QString &path, int entries)
    {
        // If the explorer refuses the folder, this returns at once rather than waiting out the
        // timeout.
        if (!explorer.SetFolder(path))
            return false;
        QFileSystemModel *model = explorer.FileModel();
        // QFileSystemModel fills its rows in the background, so a count taken right after
        // SetFolder would be 0. This polls for up to 5 s. The count is of the model's rows, so
        // entries the explorer's filter hides still count, but hidden entries do not appear at
        // all.
        return QTest::qWaitFor([&] { return model->rowCount(model->index(path)) == entries; }, 5000);
    }

    // The names the list shows, in its order, joined by "|".
    static std::string Names(const TfSimpleExplorer &explorer)
    {
        QStringList names;
        // Rows() follows the list's display order, so the joined string checks sorting as well as
        // filtering.
        for (const QModelIndex &row : explorer.LV->Rows())
            names << QFileInfo(explorer.EntryPath(row)).fileName();
        return names.join(QLatin1Char('|')).toStdString();
    }

    // Joining into one std::string makes gtest print both sides whole when a comparison fails.
    static std::string Joined(const QStringList &list) { return list.join(QLatin1Char('|')).toStdString(); }

    static void Choose(TfSimpleExplorer &explorer, const QString &path)
    {
        // The index is invalid when the path is filtered out or not yet listed; the path is
        // streamed into the failure message.
        const QModelIndex index = explorer.ListIndexOf(path);
        ASSERT_TRUE(index.isValid()) << path.toStdString();
        // Makes the entry current the way a keyboard or mouse choice would, so the explorer reacts
        // as it does to a user.
        explorer.LV->SetCurrent(index);
    }

    static bool WaitPreview(TfImageExplorer &explorer)
    {
        // The preview is read asynchronously; this returns false if it is still pending after 5 s.
        return QTest::qWaitFor([&] { return !explorer.PreviewPending(); }, 5000);
    }
};

} // namespace

// Calls the filter function directly, with no widget. The cases show that extensions match
// regardless of case ("a.BMP"), only the last suffix counts ("pictures.bmp.txt" is hidden), a file
// without an extension is hidden when the list is non-empty, folders pass whatever their name
// ("folder.txt"), and an empty list passes every file.
TEST(ExplorerFilter, FoldersAlwaysFilesByExtension)
{
    const QStringList pictures = {QStringLiteral(".bmp"), QStringLiteral(".png")};
    struct Case
    {
        QStringList extensions;
        const char *name;
        bool folder;
        bool shown;
    };
    const Case cases[] = {
        {pictures, "a.BMP", false, true},     {pictures, "a.bmp", false, true},   {pictures, "b.txt", false, false},
        {pictures, "noextension", false, false}, {pictures, "pictures.bmp.txt", false, false},
        {pictures, "Sub", true, true},        {pictures, "folder.txt", true, true}, {{}, "b.txt", false, true},
        {{}, "noextension", false, true},
    };
    for (const Case &c : cases) {
        // Names the failing case in the output, because the loop shares one test body.
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ExplorerAcceptsEntry(c.extensions, QString::fromLatin1(c.name), c.folder), c.shown);
    }
}

TEST_F(Explorers, EachListsFoldersAndItsOwnKindOfFiles)
{
    MakeFolder(QStringLiteral("Sub"));
    // Hidden entries are created so the expected count of 5 proves they never reach the model.
    MakeFolder(QStringLiteral(".hidden folder"));
    Touch(QStringLiteral("a.BMP"));
    Touch(QStringLiteral("b.txt"));
    Touch(QStringLiteral("c.avi"));
    Touch(QStringLiteral("d.Swf"));
    Touch(QStringLiteral(".hidden.png"));
    struct Case
    {
        const char *what;
        std::function<std::unique_ptr<TfSimpleExplorer>()> make;
        std::string names;
    };
    // In every case "Sub" comes first, showing folders before files. The base explorer, with no
    // extension list, shows all four visible files.
    const Case cases[] = {
        {"pictures", [] { return std::make_unique<TfImageExplorer>(); }, "Sub|a.BMP"},
        {"Flash", [] { return std::make_unique<TfSWFExplorer>(); }, "Sub|d.Swf"},
        {"videos", [] { return std::make_unique<TfMovieExplorer>(); }, "Sub|c.avi"},
        {"every file with an empty list", [] { return std::make_unique<TfSimpleExplorer>(); },
         "Sub|a.BMP|b.txt|c.avi|d.Swf"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // A new explorer for each case, all on the same folder.
        auto explorer = c.make();
        ASSERT_TRUE(Open(*explorer, folder.path(), 5)) << "hidden entries are not listed";
        // Folder() gives the absolute form even though the path passed to it may differ.
        EXPECT_EQ(explorer->Folder(), QFileInfo(folder.path()).absoluteFilePath());
        EXPECT_EQ(Names(*explorer), c.names);
    }
}

TEST_F(Explorers, AFolderSelectedChangesNothingAndOpensOnDoubleClick)
{
    MakeFolder(QStringLiteral("Holiday"));
    ASSERT_TRUE(WritePicture(File(QStringLiteral("Holiday/beach.png")), {8, 8}, "PNG"));
    TfImageExplorer explorer;
    int changes = 0;
    // Counts OnChange calls, so the test can prove that choosing a folder announces nothing.
    explorer.OnChange = [&](QObject *) { ++changes; };
    explorer.resize(900, 500);
    explorer.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&explorer));
    // Only "Holiday" is in the top folder; beach.png sits inside it.
    ASSERT_TRUE(Open(explorer, folder.path(), 1));
    const QString holiday = QFileInfo(File(QStringLiteral("Holiday"))).absoluteFilePath();
    Choose(explorer, holiday);
    // The short wait lets any queued preview start before the checks, so the absence of a preview
    // is a real result.
    QTest::qWait(50);
    EXPECT_TRUE(explorer.SelectedFile.isEmpty());
    EXPECT_FALSE(explorer.PreviewPending());
    EXPECT_EQ(changes, 0);

    // Which widget is current depends on the view mode, so the click goes to whichever one is
    // shown.
    QAbstractItemView *view = explorer.LV->CurrentView();
    QTest::qWait(20); // the list lays its items out
    // An empty rectangle would mean the item is not laid out, and the click would miss it.
    const QRect cell = view->visualRect(explorer.ListIndexOf(holiday));
    ASSERT_FALSE(cell.isEmpty());
    // QTest's double click is the second click only.
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, cell.center());
    QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, cell.center());
    // The folder changes as soon as the double click is handled, before the new listing arrives.
    EXPECT_EQ(explorer.Folder().toStdString(), holiday.toStdString());
    // The new folder's rows arrive asynchronously, hence the wait; the failure message shows what
    // was listed.
    ASSERT_TRUE(QTest::qWaitFor([&] { return Names(explorer) == "beach.png"; }, 5000)) << Names(explorer);
    // The tree follows the opened folder: its current item is "Holiday", and a non-empty visual
    // rectangle means that item is scrolled into view.
    const QModelIndex treeCurrent = explorer.TV->currentIndex();
    EXPECT_EQ(treeCurrent.data().toString(), QStringLiteral("Holiday"));
    EXPECT_FALSE(explorer.TV->visualRect(treeCurrent).isEmpty()) << "the tree shows the folder opened";
}

TEST_F(Explorers, ViewModesShowTheSameListAndSelection)
{
    Touch(QStringLiteral("a.avi"));
    Touch(QStringLiteral("b.avi"));
    TfMovieExplorer explorer;
    ASSERT_TRUE(Open(explorer, folder.path(), 2));
    Choose(explorer, File(QStringLiteral("b.avi")));
    // Large icons is the starting mode, so the Report case that comes first is a real change.
    EXPECT_TRUE(explorer.acVIcon->isChecked()) << "large icons at start";
    struct Case
    {
        QAction *action;
        eExplorerView view;
        QListView::ViewMode listMode;
        QListView::Flow flow;
    };
    // Report uses a separate details view, so its list-mode and flow fields are never checked. The
    // other three share one QListView and differ only in mode and flow. The order ends back at
    // Icon.
    const Case cases[] = {
        {explorer.acVReport, eExplorerView::Report, QListView::IconMode, QListView::LeftToRight},
        {explorer.acVList, eExplorerView::List, QListView::ListMode, QListView::TopToBottom},
        {explorer.acVSmallIcon, eExplorerView::SmallIcon, QListView::ListMode, QListView::LeftToRight},
        {explorer.acVIcon, eExplorerView::Icon, QListView::IconMode, QListView::LeftToRight},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.action->objectName().toStdString());
        c.action->trigger();
        EXPECT_TRUE(c.action->isChecked());
        EXPECT_EQ(explorer.LV->ViewMode(), c.view);
        if (c.view == eExplorerView::Report) {
            EXPECT_EQ(explorer.LV->CurrentView(), explorer.LV->DetailsView());
        } else {
            EXPECT_EQ(explorer.LV->CurrentView(), explorer.LV->ListView());
            EXPECT_EQ(explorer.LV->ListView()->viewMode(), c.listMode);
            EXPECT_EQ(explorer.LV->ListView()->flow(), c.flow);
        }
        // After each switch the same rows and the same current entry must be seen, so switching
        // views loses neither the list nor the choice.
        EXPECT_EQ(Names(explorer), "a.avi|b.avi");
        EXPECT_EQ(explorer.LV->CurrentIndex(), explorer.ListIndexOf(File(QStringLiteral("b.avi"))));
    }
}

TEST_F(Explorers, PreviewRightOrBottomAndTabs)
{
    TfImageExplorer explorer;
    explorer.resize(960, 600);
    explorer.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&explorer));
    EXPECT_TRUE(explorer.acPreviewRight->isChecked());
    EXPECT_TRUE(explorer.PreviewAtRight());

    explorer.acPreviewBottom->trigger();
    EXPECT_FALSE(explorer.PreviewAtRight());
    EXPECT_EQ(explorer.splPreview->orientation(), Qt::Vertical);
    // At the bottom the preview takes about a third of the list's height, with a tolerance of the
    // splitter handle plus one pixel. For example, a 390 px list expects a preview of 130 px give
    // or take that margin.
    EXPECT_NEAR(explorer.pPreview->height(), explorer.pList->height() / 3, explorer.splPreview->handleWidth() + 1);
    auto *previewLayout = qobject_cast<QBoxLayout *>(explorer.pPreview->layout());
    ASSERT_NE(previewLayout, nullptr);
    // When the preview sits at the bottom its layout runs horizontally, putting the size label
    // beside the picture; at the right it runs top to bottom.
    EXPECT_EQ(previewLayout->direction(), QBoxLayout::LeftToRight) << "the picture's size beside it";

    explorer.acPreviewRight->trigger();
    EXPECT_EQ(explorer.splPreview->orientation(), Qt::Horizontal);
    EXPECT_NEAR(explorer.pPreview->width(), explorer.pList->width() / 3, explorer.splPreview->handleWidth() + 1);
    EXPECT_EQ(previewLayout->direction(), QBoxLayout::TopToBottom) << "the picture's size under it";

    // The settings tab is made current first: hiding the tabs must bring the explorer page back,
    // because without a tab bar the user could not leave the settings page.
    explorer.pcMain->setCurrentWidget(explorer.tbSettings);
    explorer.ShowTabs(false);
    EXPECT_FALSE(explorer.pcMain->tabBar()->isVisible());
    EXPECT_EQ(explorer.pcMain->currentWidget(), explorer.tbExplorer);
    explorer.ShowTabs(true);
    EXPECT_TRUE(explorer.pcMain->tabBar()->isVisible());
    // Both tabs carry an icon once the bar is shown again.
    EXPECT_FALSE(explorer.pcMain->tabIcon(0).isNull());
    EXPECT_FALSE(explorer.pcMain->tabIcon(1).isNull());
}

TEST_F(Explorers, PicturesOfEveryKindArePreviewedWithTheirSize)
{
    struct Case
    {
        const char *name;
        QSize size;
    };
    // Each picture gets a different size, so the info label proves which file was read. The GIF is
    // the one-pixel file, hence 1 x 1.
    const Case cases[] = {{"a.bmp", {40, 30}}, {"b.jpg", {41, 31}}, {"c.jpeg", {42, 32}},
                          {"d.png", {43, 33}}, {"e.ico", {32, 32}}, {"f.gif", {1, 1}}};
    for (const Case &c : cases) {
        // The GIF is written from fixed bytes rather than encoded, since Qt's GIF plugin only
        // reads.
        if (QString::fromLatin1(c.name).endsWith(QLatin1String(".gif"))) {
            Touch(QString::fromLatin1(c.name), TinyGif);
        } else {
            // The upper-cased suffix names the encoder, and "JPG" is passed as "JPEG".
            // qPrintable's pointer lives until the end of the full expression, which covers the
            // save.
            const QString format = QFileInfo(QString::fromLatin1(c.name)).suffix().toUpper();
            ASSERT_TRUE(WritePicture(File(QString::fromLatin1(c.name)), c.size,
                                     format == QLatin1String("JPG") ? "JPEG" : qPrintable(format)));
        }
    }
    TfImageExplorer explorer;
    std::vector<QObject *> senders;
    explorer.OnChange = [&](QObject *sender) { senders.push_back(sender); };
    // All six pictures must be listed before any is chosen.
    ASSERT_TRUE(Open(explorer, folder.path(), 6));
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = QFileInfo(File(QString::fromLatin1(c.name))).absoluteFilePath();
        Choose(explorer, path);
        ASSERT_TRUE(WaitPreview(explorer));
        EXPECT_EQ(explorer.SelectedFile, path);
        EXPECT_FALSE(explorer.Image->Picture().isNull());
        // The label reads "width x height", for example "40 x 30" for a.bmp.
        EXPECT_EQ(explorer.lbImageInfo->text(), QStringLiteral("%1 x %2").arg(c.size.width()).arg(c.size.height()));
    }
    // Six choices must give six OnChange calls, each with the explorer itself as sender.
    EXPECT_EQ(senders, std::vector<QObject *>(std::size(cases), &explorer)) << "one change per picture";
}

TEST_F(Explorers, ADamagedPictureIsReportedAndChangesNothing)
{
    ASSERT_TRUE(WritePicture(File(QStringLiteral("good.png")), {20, 10}, "PNG"));
    // A file with a .jpg name whose contents cannot be decoded as a picture.
    Touch(QStringLiteral("broken.jpg"), QByteArray("\xFF\xD8\xFF\xE0", 4) + QByteArray(300, '\x55'));
    TfImageExplorer explorer;
    int changes = 0;
    explorer.OnChange = [&](QObject *) { ++changes; };
    ASSERT_TRUE(Open(explorer, folder.path(), 2));
    Choose(explorer, File(QStringLiteral("good.png")));
    ASSERT_TRUE(WaitPreview(explorer));
    // The good picture gives one change, the baseline for the checks below.
    ASSERT_EQ(changes, 1);

    // The answer is queued before the choice that raises the error box, so the box is closed
    // without a user.
    Script().AnswerMessageBox(dbOk);
    const QString broken = QFileInfo(File(QStringLiteral("broken.jpg"))).absoluteFilePath();
    Choose(explorer, broken);
    ASSERT_TRUE(WaitPreview(explorer));
    // Exactly one box is shown, with the error icon and the full path in its text.
    ASSERT_EQ(Script().Asked().size(), 1u);
    EXPECT_EQ(Script().Asked()[0].icon, TDialogIcon::Error);
    EXPECT_TRUE(Script().Asked()[0].text.contains(broken)) << Script().Asked()[0].text.toStdString();
    // A failed read clears the preview and the info label and drops the earlier choice of
    // good.png, but announces nothing.
    EXPECT_TRUE(explorer.Image->Picture().isNull());
    EXPECT_TRUE(explorer.lbImageInfo->text().isEmpty());
    EXPECT_TRUE(explorer.SelectedFile.isEmpty());
    EXPECT_EQ(changes, 1) << "no change for a picture that cannot be shown";

    // The folder listed anew (a file comes) is no new choice: nothing is read or said again.
    ASSERT_TRUE(WritePicture(File(QStringLiteral("new.png")), {4, 4}, "PNG"));
    // The new file shows the model has listed the folder anew; the extra wait gives any wrongly
    // triggered re-read time to start.
    ASSERT_TRUE(QTest::qWaitFor([&] { return explorer.ListIndexOf(File(QStringLiteral("new.png"))).isValid(); }, 5000));
    QTest::qWait(50);
    EXPECT_FALSE(explorer.PreviewPending());
    EXPECT_EQ(Script().Asked().size(), 1u);
    // The broken file stays current even though it could not be shown.
    EXPECT_EQ(explorer.LV->CurrentIndex(), explorer.ListIndexOf(broken)) << "the choice stays";
}

TEST_F(Explorers, AChosenFileListedAnewStaysChosenAndNoNeighbourIsTaken)
{
    for (const char *name : {"a.png", "b.png", "c.png"})
        ASSERT_TRUE(WritePicture(File(QString::fromLatin1(name)), {4, 4}, "PNG"));
    TfImageExplorer explorer;
    int changes = 0;
    explorer.OnChange = [&](QObject *) { ++changes; };
    ASSERT_TRUE(Open(explorer, folder.path(), 3));
    const QString chosen = QFileInfo(File(QStringLiteral("b.png"))).absoluteFilePath();
    Choose(explorer, chosen);
    ASSERT_TRUE(WaitPreview(explorer));
    // Baseline: one change for the first choice.
    ASSERT_EQ(changes, 1);

    // The file goes (as while another program writes it anew): no neighbour is chosen.
    ASSERT_TRUE(QFile::remove(chosen));
    // Waits until the model has dropped the file.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !explorer.ListIndexOf(chosen).isValid(); }, 5000));
    QTest::qWait(50);
    // The list is left with no current entry and no selection, while SelectedFile keeps the path,
    // so the file can be chosen again when it returns.
    EXPECT_FALSE(explorer.LV->CurrentIndex().isValid());
    EXPECT_TRUE(explorer.LV->SelectedRows().isEmpty());
    EXPECT_FALSE(explorer.PreviewPending());
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(explorer.SelectedFile.toStdString(), chosen.toStdString());

    // It is back: chosen again, and nothing is read or announced anew.
    ASSERT_TRUE(WritePicture(chosen, {4, 4}, "PNG"));
    // The reappearing row becomes current again from the remembered path, and it is the only
    // selected row.
    ASSERT_TRUE(QTest::qWaitFor([&] { return explorer.LV->CurrentIndex() == explorer.ListIndexOf(chosen); }, 5000));
    EXPECT_EQ(explorer.LV->SelectedRows(), QModelIndexList{explorer.ListIndexOf(chosen)});
    // Re-selecting the returning file reads no preview, announces no change and shows no box.
    EXPECT_FALSE(explorer.PreviewPending());
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(explorer.SelectedFile.toStdString(), chosen.toStdString());
    EXPECT_TRUE(Script().Asked().empty());
}

TEST_F(Explorers, AHugePictureIsReadReducedToThePane)
{
    ASSERT_TRUE(WritePicture(File(QStringLiteral("huge.jpg")), {4000, 3000}, "JPEG"));
    TfImageExplorer explorer;
    explorer.resize(900, 500);
    explorer.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&explorer));
    ASSERT_TRUE(Open(explorer, folder.path(), 1));
    Choose(explorer, File(QStringLiteral("huge.jpg")));
    ASSERT_TRUE(WaitPreview(explorer));
    // The label gives the file's own dimensions, not those of the reduced image that was read.
    EXPECT_EQ(explorer.lbImageInfo->text(), QStringLiteral("4000 x 3000")) << "the file's own size";
    const QSize read = explorer.Image->Picture().size();
    // The bound is the pane's size raised to at least 256 on each side. For example, a 300x200
    // pane allows up to 300x256, so a 4:3 read of 300x225 fits.
    const QSize pane = explorer.Image->size().expandedTo(QSize(256, 256));
    EXPECT_LE(read.width(), pane.width());
    EXPECT_LE(read.height(), pane.height());
    // The reduction keeps the 4:3 shape within 0.02.
    EXPECT_NEAR(double(read.width()) / read.height(), 4.0 / 3.0, 0.02);
}

TEST_F(Explorers, PlacementActionsCarryTheDisplayModes)
{
    ASSERT_TRUE(WritePicture(File(QStringLiteral("p.png")), {4, 4}, "PNG"));
    TfImageExplorer explorer;
    int changes = 0;
    explorer.OnChange = [&](QObject *) { ++changes; };
    // Fill is checked at start and is mode 0.
    EXPECT_TRUE(explorer.acImageFill->isChecked());
    EXPECT_EQ(explorer.PlacementMode(), 0);
    explorer.acImageCenter->trigger();
    // With no file chosen, a placement change is applied but not announced.
    EXPECT_EQ(changes, 0) << "nothing chosen yet: no change";

    ASSERT_TRUE(Open(explorer, folder.path(), 1));
    Choose(explorer, File(QStringLiteral("p.png")));
    ASSERT_TRUE(WaitPreview(explorer));
    // The preview's own change from the choice is not counted.
    changes = 0;
    struct Case
    {
        QAction *action;
        uint8_t mode;
    };
    // Modes 0 to 4 follow the action order: fill, fit, stretch, tile, center.
    const Case cases[] = {{explorer.acImageFill, 0},    {explorer.acImageFit, 1}, {explorer.acImageStretch, 2},
                          {explorer.acImageTile, 3},    {explorer.acImageCenter, 4}};
    int expected = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.action->objectName().toStdString());
        c.action->trigger();
        EXPECT_TRUE(c.action->isChecked());
        EXPECT_EQ(explorer.PlacementMode(), c.mode);
        // Each trigger must add exactly one change, for example the third trigger makes the count
        // 3.
        EXPECT_EQ(changes, ++expected);
    }
}

TEST_F(Explorers, BackgroundColourBoxes)
{
    TfImageExplorer pictures;
    // Even before the box is filled, the colour reads as level palette entry 0.
    EXPECT_EQ(pictures.BackgroundColor(), QColor(LevelPaletteRgb(0))) << "nothing chosen reads as level 0";
    pictures.BindLevelColors();
    // Binding fills 16 level colours, and the picture explorer starts on the first.
    ASSERT_EQ(pictures.cbBkgColor->count(), 16);
    EXPECT_EQ(pictures.cbBkgColor->currentIndex(), 0);
    pictures.cbBkgColor->setCurrentIndex(9);
    EXPECT_EQ(pictures.BackgroundColor(), QColor(LevelPaletteRgb(9)));
    // BackgroundColorValue gives the LevelColors entry, the form the picture options store, rather
    // than the QColor.
    EXPECT_EQ(pictures.BackgroundColorValue(), LevelColors[9]) << "as the picture options store it";

    TfSWFExplorer flash;
    // The Flash explorer starts navy in both its colour box and its preview, with Msg(7) as the
    // box text.
    EXPECT_EQ(flash.BackgroundColor(), QColor(0, 0, 128)) << "navy at start";
    EXPECT_EQ(flash.SWF->Background(), QColor(0, 0, 128));
    EXPECT_EQ(flash.cbBkgColor->currentText(), Msg(7));
    flash.BindLevelColors();
    ASSERT_EQ(flash.cbBkgColor->count(), 16);
    // Once bound, the Flash box has no current entry, and the colour still falls back to level 0.
    EXPECT_EQ(flash.cbBkgColor->currentIndex(), -1) << "bound without a choice";
    EXPECT_EQ(flash.BackgroundColor(), QColor(LevelPaletteRgb(0)));
    EXPECT_EQ(flash.BackgroundColorValue(), LevelColors[0]);
    // The user picks a colour: the preview's background follows, nothing else happens.
    int changes = 0;
    flash.OnChange = [&](QObject *) { ++changes; };
    // setCurrentIndex does not emit QComboBox::activated, which Qt sends only on user choices, so
    // the signal is emitted by hand to act as the user.
    flash.cbBkgColor->setCurrentIndex(15);
    emit flash.cbBkgColor->activated(15);
    EXPECT_EQ(flash.SWF->Background(), QColor(LevelPaletteRgb(15)));
    // The preview's background follows the colour, yet OnChange is not called.
    EXPECT_EQ(changes, 0);
}

TEST_F(Explorers, SelectAllAndTheSelectedFilesInListOrder)
{
    MakeFolder(QStringLiteral("Sub"));
    for (const char *name : {"img10.png", "img2.png", "img1.png"})
        ASSERT_TRUE(WritePicture(File(QString::fromLatin1(name)), {4, 4}, "PNG"));
    TfImageExplorer explorer;
    explorer.resize(900, 500);
    explorer.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&explorer));
    ASSERT_TRUE(Open(explorer, folder.path(), 4));
    // The files sort by number value, not character by character: a plain string sort would give
    // img1, img10, img2. The folder comes first.
    EXPECT_EQ(Names(explorer), "Sub|img1.png|img2.png|img10.png");
    // In single selection, select-all is disabled.
    EXPECT_FALSE(explorer.acSelectAll->isEnabled());

    explorer.SetMultiSelect(true);
    EXPECT_TRUE(explorer.acSelectAll->isEnabled());
    // Chosen from the last to the first: the files still come in the list's order.
    QItemSelectionModel *selection = explorer.LV->SelectionModel();
    // Selecting the rows from last to first checks that the output order comes from the list, not
    // from the order of selection.
    for (const char *name : {"img10.png", "img1.png"})
        selection->select(explorer.ListIndexOf(File(QString::fromLatin1(name))), QItemSelectionModel::Select);
    QStringList files;
    explorer.GetSelectedFiles(files);
    EXPECT_EQ(Joined(files), Joined({QFileInfo(File(QStringLiteral("img1.png"))).absoluteFilePath(),
                                     QFileInfo(File(QStringLiteral("img10.png"))).absoluteFilePath()}));

    // Ctrl+A selects everything, loads no preview and leaves the folder out of the files.
    selection->clear();
    // The window must be active and the view focused for the key press to reach the view's
    // select-all.
    explorer.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&explorer));
    explorer.LV->CurrentView()->setFocus();
    QTest::keyClick(explorer.LV->CurrentView(), Qt::Key_A, Qt::ControlModifier);
    // All four rows are selected, folder included; the preview is not loaded, and SelectedFile
    // stays empty.
    EXPECT_EQ(explorer.LV->SelectedRows().size(), 4);
    EXPECT_FALSE(explorer.PreviewPending());
    EXPECT_TRUE(explorer.SelectedFile.isEmpty());
    // The same list is reused; the expected three names mean GetSelectedFiles replaces the earlier
    // two entries instead of adding to them, and leaves out the folder.
    explorer.GetSelectedFiles(files);
    QStringList all;
    for (const char *name : {"img1.png", "img2.png", "img10.png"})
        all << QFileInfo(File(QString::fromLatin1(name))).absoluteFilePath();
    EXPECT_EQ(Joined(files), Joined(all));

    explorer.SetMultiSelect(false);
    EXPECT_FALSE(explorer.acSelectAll->isEnabled());
    // Leaving multi-selection leaves at most one row selected.
    EXPECT_LE(explorer.LV->SelectedRows().size(), 1);
}

TEST_F(Explorers, FlashFileChosen)
{
    // One byte, so the file is no Flash movie and the explorer shows a box, answered OK below.
    Touch(QStringLiteral("banner.swf"));
    TfSWFExplorer explorer;
    std::vector<QObject *> senders;
    explorer.OnChange = [&](QObject *sender) { senders.push_back(sender); };
    ASSERT_TRUE(Open(explorer, folder.path(), 1));
    const QString path = QFileInfo(File(QStringLiteral("banner.swf"))).absoluteFilePath();
    Script().AnswerMessageBox(dbOk); // not a Flash movie
    Choose(explorer, path);
    // Both the choice and Movie() hold the path although the file cannot play.
    EXPECT_EQ(explorer.SelectedFile, path);
    EXPECT_EQ(explorer.Movie(), path);
    // The preview still shows a picture, the colour behind the movie.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !explorer.SWF->Picture().isNull(); }, 5000))
        << "the Flash picture over the colour";
    // Exactly one announcement, from the explorer itself.
    EXPECT_EQ(senders, std::vector<QObject *>{&explorer});
}

// The box about a file that is no Flash movie runs the event loop, as a shown one does, and the
// file system model sorts the folder anew under it, as it does when it learns of a change:
// the list's old indices no longer hold. The chosen entry ends current and shown.
TEST_F(Explorers, AnEntryChosenWhileTheFolderIsSortedUnderItsBoxStaysChosen)
{
    // Shown boxes now spin the event loop, so the timer queued below fires while the box is up.
    Script().RunEventLoopInDialogs();
    for (const char *name : {"a.swf", "banner.swf", "c.swf"})
        Touch(QString::fromLatin1(name));
    TfSWFExplorer explorer;
    ASSERT_TRUE(Open(explorer, folder.path(), 3));
    const QString path = QFileInfo(File(QStringLiteral("banner.swf"))).absoluteFilePath();
    QFileSystemModel *files = explorer.FileModel();
    // The zero-delay timer runs inside the box's event loop and re-sorts the rows in descending
    // order, so any index taken before the box points to a different row.
    QTimer::singleShot(0, &explorer, [files] { files->sort(0, Qt::DescendingOrder); });
    Script().AnswerMessageBox(dbOk); // not a Flash movie
    Choose(explorer, path);
    // One box shown; after it closes, the current index and SelectedFile still name banner.swf.
    ASSERT_EQ(Script().Asked().size(), 1u);
    EXPECT_EQ(explorer.LV->CurrentIndex(), explorer.ListIndexOf(path));
    EXPECT_EQ(explorer.SelectedFile, path);
}

TEST_F(Explorers, VideoPlaysWhenItCanAndTheChoiceIsAnnouncedAlways)
{
    QuietVideoLog();
    TMovieShape clip;
    clip.width = 64;
    clip.height = 48;
    clip.frames = 10;
    // MovieBytes builds a playable 64x48 clip of 10 frames; an empty result would leave nothing to
    // test.
    const QByteArray playable = MovieBytes(clip);
    ASSERT_FALSE(playable.isEmpty());
    // A copy of the clip with "MJPG" replaced by "ZZZZ", so no decoder accepts it.
    Touch(QStringLiteral("unknown codec.avi"), PatchFourCC(playable, "MJPG", "ZZZZ"));
    // A non-ASCII name checks that the path reaches the player intact.
    Touch(QStringLiteral("zażółć.avi"), playable);
    TfMovieExplorer explorer;
    explorer.resize(900, 500);
    explorer.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&explorer));
    std::vector<QObject *> senders;
    explorer.OnChange = [&](QObject *sender) { senders.push_back(sender); };
    ASSERT_TRUE(Open(explorer, folder.path(), 2));

    const QString unknown = QFileInfo(File(QStringLiteral("unknown codec.avi"))).absoluteFilePath();
    Choose(explorer, unknown);
    EXPECT_EQ(explorer.SelectedFile, unknown);
    // OnChange fires at the choice, before the player has tried the file.
    EXPECT_EQ(senders.size(), 1u) << "announced before the player knows";
    // The player gives up asynchronously; afterwards nothing plays, and the label and picture are
    // empty.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !explorer.PreviewActive(); }, 5000));
    EXPECT_FALSE(explorer.PreviewPlaying());
    EXPECT_TRUE(explorer.lbMovieInfo->text().isEmpty());
    EXPECT_TRUE(explorer.pMovie->Picture().isNull());
    // The folder listed anew is no new choice: the video is not opened again.
    Touch(QStringLiteral("later.avi"));
    // A new file makes the model list the folder anew; the unplayable choice must not be reopened
    // or announced again.
    ASSERT_TRUE(QTest::qWaitFor([&] { return explorer.ListIndexOf(File(QStringLiteral("later.avi"))).isValid(); }, 5000));
    QTest::qWait(50);
    EXPECT_FALSE(explorer.PreviewActive());
    EXPECT_EQ(senders.size(), 1u);

    const QString good = QFileInfo(File(QStringLiteral("zażółć.avi"))).absoluteFilePath();
    Choose(explorer, good);
    // The second choice adds a second announcement.
    EXPECT_EQ(senders, (std::vector<QObject *>{&explorer, &explorer}));
    ASSERT_TRUE(QTest::qWaitFor([&] { return explorer.PreviewPlaying() && !explorer.pMovie->Picture().isNull(); }, 5000));
    // 10 frames at 40 ms each give the 400 ms total in the info text.
    EXPECT_EQ(explorer.lbMovieInfo->text(), FramesTimeText(400, 10));
    // The frame is scaled to the pane's full size.
    EXPECT_EQ(explorer.pMovie->Picture().size(), explorer.pMovie->size()) << "over the whole pane";
    EXPECT_EQ(explorer.Preview->FrameTimeMs(), 40);

    // Stopping clears the picture but keeps the choice.
    explorer.StopPreview();
    EXPECT_FALSE(explorer.PreviewActive());
    EXPECT_TRUE(explorer.pMovie->Picture().isNull());
    EXPECT_EQ(explorer.SelectedFile, good) << "the choice stays";

    // Chosen again, it plays again; the explorer then goes while the video plays.
    Choose(explorer, unknown);
    Choose(explorer, good);
    ASSERT_TRUE(QTest::qWaitFor([&] { return explorer.PreviewPlaying(); }, 5000));
}

// The video's line under the preview wraps between words but keeps its frame rate whole: the
// number and its unit ("(25 FPS)") stay on one line at every width the label may get, in
// every language.
TEST_F(Explorers, TheVideoLineKeepsTheFrameRateAndItsUnitTogether)
{
    QuietVideoLog();
    TMovieShape clip;
    clip.width = 64;
    clip.height = 48;
    clip.frames = 10;
    Touch(QStringLiteral("clip.avi"), MovieBytes(clip));
    // Each language gets a new explorer, so one language's text cannot carry over into the next.
    for (const char *code : {"EN", "FR", "PL"}) {
        SCOPED_TRACE(code);
        UseLanguage(QString::fromLatin1(code));
        TfMovieExplorer explorer;
        explorer.ApplyLanguage();
        explorer.resize(600, 400);
        explorer.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&explorer));
        ASSERT_TRUE(Open(explorer, folder.path(), 1));
        Choose(explorer, QFileInfo(File(QStringLiteral("clip.avi"))).absoluteFilePath());
        ASSERT_TRUE(QTest::qWaitFor([&] { return explorer.PreviewPlaying(); }, 5000));
        const QLabel &line = *explorer.lbMovieInfo;
        ASSERT_TRUE(line.wordWrap());
        const QString text = line.text();
        // The frame rate is taken as the last parenthesised group in the text.
        const qsizetype open = text.lastIndexOf(QLatin1Char('('));
        const qsizetype close = text.lastIndexOf(QLatin1Char(')'));
        ASSERT_TRUE(open >= 0 && close > open) << text.toStdString();
        // The full width of the text in the label's own font, the widest width that needs no
        // wrapping.
        const int widest = line.fontMetrics().horizontalAdvance(text);
        int wrapped = 0;
        // Widths run from a sixth of the full width up to the full width in 2 px steps. For
        // example, a 300 px text tries 50, 52, up to 300, which is 126 widths.
        for (int width = widest / 6; width <= widest; width += 2) {
            // Each pair gives a wrapped line's start offset and length in the text.
            const std::vector<std::pair<qsizetype, qsizetype>> lines = WrappedLines(line, width);
            wrapped += lines.size() > 1 ? 1 : 0;
            for (const auto &[start, length] : lines)
                ASSERT_FALSE(start > open && start <= close)
                    << width << " px: \"" << text.mid(start, length).toStdString() << "\" starts a line";
        }
        // At least one tried width must wrap, or the check above proves nothing.
        EXPECT_GT(wrapped, 0) << "the widths tried make the line wrap";
    }
}

TEST_F(Explorers, ALanguageChangeReachesTabsHintsColumnsAndColours)
{
    Touch(QStringLiteral("a.swf"));
    TfSWFExplorer flash;
    TfImageExplorer pictures;
    // Only the picture explorer is bound here, so its box keeps index 0 across the change below.
    pictures.BindLevelColors();
    TfMovieExplorer videos;
    for (TfPreviewExplorer *e : std::initializer_list<TfPreviewExplorer *>{&flash, &pictures, &videos})
        DM->LanguageChanger.Apply(e, e->objectName());
    // The English texts are checked first, so the French results below show a real change.
    EXPECT_EQ(flash.pcMain->tabText(0), QStringLiteral("Explorer"));
    EXPECT_EQ(flash.cbBkgColor->currentText(), QStringLiteral("Navy"));

    // The language is switched first, then each explorer re-applies it.
    UseLanguage(QStringLiteral("FR"));
    flash.ApplyLanguage();
    pictures.ApplyLanguage();
    videos.ApplyLanguage();
    EXPECT_EQ(flash.pcMain->tabText(0), QStringLiteral("Explorateur"));
    EXPECT_EQ(flash.pcMain->tabText(1), QStringLiteral("Paramètres"));
    EXPECT_EQ(videos.acVReport->toolTip(), QStringLiteral("Détails"));
    EXPECT_EQ(pictures.acImageTile->toolTip(), QStringLiteral("Mosaïque"));
    // The header of the details view's first column is translated too.
    EXPECT_EQ(flash.LV->DetailsView()->model()->headerData(0, Qt::Horizontal).toString(), QStringLiteral("Nom"));
    // The Flash box shows its navy entry under the new language's name.
    EXPECT_EQ(flash.cbBkgColor->currentText(), Msg(7)) << "the colour names of the new language";
    // Re-translating keeps the picture box's choice and its 16 entries.
    EXPECT_EQ(pictures.cbBkgColor->currentIndex(), 0);
    EXPECT_EQ(pictures.cbBkgColor->count(), 16);
    // The folder is opened only after the change, so the kind column is filled in French; column 2
    // holds the kind.
    ASSERT_TRUE(Open(flash, folder.path(), 1));
    const QModelIndex kind = flash.ListIndexOf(File(QStringLiteral("a.swf"))).siblingAtColumn(2);
    EXPECT_EQ(kind.data().toString(), QStringLiteral("Fichier SWF"));
}
