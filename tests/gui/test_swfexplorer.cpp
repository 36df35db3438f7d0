// The Flash explorer's information line and preview: frame count and length of the chosen
// movie, files whose header cannot be read (message 240, the LZMA message), the movie playing
// in the pane at its rate over the box's colour and paused while hidden, the line of content
// not shown; and a user's way from the explorer to the frames of a spot.
#include "GuiFixture.h"

#include "editors/explorers/Fr_swfexplorer.h"
#include "editors/explorers/Uexplorerlistview.h"
#include "editors/extractors/Fr_swfcontentextractor.h"
#include "editors/extractors/Uswftexts.h"
#include "model/Uhelpers.h"
#include "model/Ulngstrings.h"
#include "model/Utsizehelper.h"
#include "platform/swf/Uswfpreview.h"
#include "swf/SwfSamples.h"
#include "swf/SwfWriter.h"
#include "widgets/Upicturepane.h"

#include <QFileSystemModel>
#include <QLabel>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>

using namespace vx5test;
using namespace swftest;

namespace {

const QColor Navy(0, 0, 128);

// A white 4 x 4 square at (2 + i, 8) on frame i of a 40 x 20 stage.
QByteArray MovingSquare(int frames, double rate)
{
    QList<QByteArray> tags{SquareShape(1, 0, 0, 80, Qt::white), PlaceObject2(TPlace(1).Id(1).At(40, 160)), ShowFrame()};
    for (int i = 1; i < frames; ++i)
        tags << PlaceObject2(TPlace(1).At((2 + i) * 20, 160).Move()) << ShowFrame();
    return File(tags, TFileOptions().Rate(rate));
}

class SwfExplorer : public TGuiFixture
{
protected:
    QTemporaryDir folder;
    std::unique_ptr<TfSWFExplorer> m_explorer;

    void SetUp() override
    {
        TGuiFixture::SetUp();
        m_explorer = std::make_unique<TfSWFExplorer>();
        m_explorer->resize(900, 500);
    }

    void TearDown() override
    {
        m_explorer.reset();
        TGuiFixture::TearDown();
    }

    TfSWFExplorer &E() { return *m_explorer; }

    QString Write(const QString &name, const QByteArray &bytes)
    {
        const QString path = QFileInfo(folder.filePath(name)).absoluteFilePath();
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        return path;
    }

    void Show()
    {
        E().show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&E()));
    }

    // Opens the folder and chooses the file once the list holds it.
    void Choose(const QString &path)
    {
        ASSERT_TRUE(E().SetFolder(folder.path()));
        // The folder is listed again on a worker of the file-system model: on a busy machine the
        // entry may come, or be listed anew, after the first try, so the user's click is
        // repeated until the explorer has taken the movie.
        ASSERT_TRUE(QTest::qWaitFor(
            [&] {
                const QModelIndex entry = E().ListIndexOf(path);
                if (entry.isValid() && E().SelectedFile != path)
                    E().LV->SetCurrent(entry);
                return E().SelectedFile == path;
            },
            5000))
            << path.toStdString();
    }

    bool WaitFrame(int frame)
    {
        return QTest::qWaitFor([&] { return E().Player().CurrentFrame() == frame; }, 5000);
    }
};

} // namespace

TEST_F(SwfExplorer, TheChosenMoviePlaysInThePaneAtItsRateOverTheBoxsColour)
{
    const QString movie = Write(QStringLiteral("square.swf"), MovingSquare(5, 25));
    std::vector<QObject *> senders;
    E().OnChange = [&](QObject *sender) { senders.push_back(sender); };
    Show();
    Choose(movie);
    EXPECT_EQ(E().SelectedFile, movie);
    EXPECT_EQ(senders, std::vector<QObject *>{&E()});
    EXPECT_EQ(E().lbSWFInfo->text().toStdString(), FramesTimeTextFromRate(5, 25).toStdString());
    EXPECT_FALSE(E().lbSWFNotice->isVisible());

    // It plays, one frame every 40 ms, round and round.
    for (int frame : {2, 4, 0, 1})
        ASSERT_TRUE(WaitFrame(frame)) << frame;
    EXPECT_EQ(E().Player().FrameTimeMs(), 40);
    const QImage picture = E().SWF->Picture();
    EXPECT_EQ(picture.size(), E().SWF->size()) << "drawn at the pane's size";
    // The 40 x 20 stage fitted into the pane's width; above and below it the box's colour.
    EXPECT_EQ(picture.pixelColor(picture.width() / 2, 1), Navy);
    EXPECT_EQ(picture.pixelColor(picture.width() / 2, picture.height() - 2), Navy);

    // Another colour: the next frames are drawn over it.
    E().cbBkgColor->setCurrentIndex(E().cbBkgColor->findData(QColor(Qt::white)));
    emit E().cbBkgColor->activated(E().cbBkgColor->currentIndex());
    EXPECT_TRUE(QTest::qWaitFor([&] { return E().SWF->Picture().pixelColor(E().SWF->width() / 2, 1) == Qt::white; },
                                5000));
    EXPECT_EQ(senders.size(), 1u) << "a colour is no new choice";
}

TEST_F(SwfExplorer, ThePanePausesWhileItIsHidden)
{
    Show();
    E().ShowTabs(true);
    Choose(Write(QStringLiteral("square.swf"), MovingSquare(5, 50)));
    ASSERT_TRUE(WaitFrame(3));
    E().pcMain->setCurrentWidget(E().tbSettings);
    EXPECT_TRUE(E().Player().IsPaused());
    const int frame = E().Player().CurrentFrame();
    QTest::qWait(150);
    EXPECT_EQ(E().Player().CurrentFrame(), frame) << "nothing plays unseen";
    E().pcMain->setCurrentWidget(E().tbExplorer);
    EXPECT_FALSE(E().Player().IsPaused());
    EXPECT_TRUE(QTest::qWaitFor([&] { return E().Player().CurrentFrame() != frame; }, 5000));
}

TEST_F(SwfExplorer, AHeaderThatCannotBeReadIsSaidAndTheLineStays)
{
    QByteArray lzma = MovingSquare(3, 10);
    lzma[0] = 'Z';
    const QString good = Write(QStringLiteral("a good.swf"), MovingSquare(3, 10));
    struct Case
    {
        const char *what;
        QString file;
        int message;
    };
    const Case cases[] = {
        {"not Flash", Write(QStringLiteral("b text.swf"), QByteArray(300, 'x')), MsgSwfInfoError},
        {"too short", Write(QStringLiteral("c short.swf"), MovingSquare(3, 10).left(22)), MsgSwfInfoError},
        {"LZMA", Write(QStringLiteral("d lzma.swf"), lzma), MsgSwfLzma},
    };
    int changes = 0;
    E().OnChange = [&](QObject *) { ++changes; };
    Show();
    Choose(good);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !E().SWF->Picture().isNull(); }, 5000));
    const QString line = E().lbSWFInfo->text();
    ASSERT_FALSE(line.isEmpty());
    const QImage logo(QStringLiteral(":/images/ID_SWF_LOGO.bmp"));
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        Script().AnswerMessageBox(dbOk);
        const size_t asked = Script().Asked().size();
        const int before = changes;
        Choose(c.file);
        ASSERT_EQ(Script().Asked().size(), asked + 1);
        EXPECT_EQ(Script().Asked().back().text.toStdString(), Msg(c.message).toStdString());
        EXPECT_EQ(Script().Asked().back().icon, TDialogIcon::Error);
        EXPECT_EQ(E().lbSWFInfo->text(), line) << "the line as it was";
        EXPECT_EQ(E().SelectedFile, c.file) << "still chosen";
        EXPECT_EQ(changes, before + 1) << "and announced";
        EXPECT_TRUE(QTest::qWaitFor([&] { return E().SWF->Picture().size() == logo.size(); }, 5000))
            << "the logo over the colour";
        EXPECT_FALSE(E().Player().IsActive());
    }
}

TEST_F(SwfExplorer, CountsOfMoviesWhoseHeaderCountsNoFrames)
{
    const QList<QColor> colours{Qt::white, Qt::black, Qt::red};
    const QByteArray ffmpeg = FfmpegSwf(QStringLiteral("mjpeg"), colours, 80, 40, 5);
    if (ffmpeg.isEmpty())
        GTEST_SKIP() << "FFmpeg has no MJPEG encoder or SWF muxer";
    Show();
    Choose(Write(QStringLiteral("ffmpeg.swf"), ffmpeg));
    // The header's 0 first, then the frames the movie shows, as they play and are extracted.
    EXPECT_TRUE(QTest::qWaitFor([&] { return E().lbSWFInfo->text() == FramesTimeTextFromRate(3, 5); }, 5000))
        << E().lbSWFInfo->text().toStdString();
    EXPECT_TRUE(WaitFrame(2));
}

TEST_F(SwfExplorer, ContentNotShownIsASecondLine)
{
    Show();
    Choose(Write(QStringLiteral("a unsupported.swf"), UnsupportedMovie()));
    const QString notice = SwfNoticeText(snScripts | snButtons | snMorphShapes | snEditableText | snOtherContent);
    EXPECT_TRUE(QTest::qWaitFor([&] { return E().lbSWFNotice->isVisible(); }, 5000));
    EXPECT_EQ(E().lbSWFNotice->text().toStdString(), notice.toStdString());
    EXPECT_TRUE(notice.startsWith(MsgFormat(MsgSwfNotShown, QString()).trimmed()));
    EXPECT_NE(E().lbSWFInfo->text(), E().lbSWFNotice->text());

    const QString square = Write(QStringLiteral("b square.swf"), MovingSquare(3, 10));
    Choose(square);
    EXPECT_FALSE(E().lbSWFNotice->isVisible()) << "a new movie, a new line";
    QTest::qWait(100);
    EXPECT_FALSE(E().lbSWFNotice->isVisible());
}

TEST_F(SwfExplorer, FromTheExplorerToTheFramesOfASpot)
{
    // The user browses to the movie, watches it, picks level 3 as its background, writes a
    // text and generates; OK puts the frames into the spot.
    ASSERT_TRUE(UseDisplaySize(6, 2, cmAutomatic)); // 96 x 32 pixels
    TEffectGenerator &g = Dm().Generator;
    ASSERT_TRUE(g.ChoosePreset(g.EntryOf(eefPicturesFromFlash), 0));

    E().BindLevelColors();
    Show();
    const QString movie = Write(QStringLiteral("Banner.swf"), MovingSquare(12, 25));
    Choose(movie);
    ASSERT_TRUE(WaitFrame(5)) << "the movie plays";
    E().cbBkgColor->setCurrentIndex(3);
    emit E().cbBkgColor->activated(3);

    // What the main window fills in before it generates.
    g.CreationHelper->ContentKind = ckFlash;
    g.CreationHelper->Image1.Path = E().SelectedFile;
    g.CreationHelper->Image1.FillColor = E().BackgroundColorValue();
    g.CreationHelper->Text1.Text = QStringLiteral("HI");
    g.CreationHelper->Text1.TextColor = LevelColors[15];
    g.CreationHelper->Text1.Shadow = false;
    g.Frames.clear();
    g.OnFlash = [&] { OnFlashFrames(&E()); };
    eErrorCode status = ecOK;
    g.GenerateEffect(status);
    g.OnFlash = nullptr;
    EXPECT_EQ(status, ecOK);
    ASSERT_EQ(g.Frames.size(), 12u);

    // OK: the frames go to the end of the spot.
    const size_t before = Dm().Document.Spot(0)->Frames.size();
    ASSERT_EQ(Dm().Document.AppendFrames(0, g.Frames), ecOK);
    const auto &frames = Dm().Document.Spot(0)->Frames;
    ASSERT_EQ(frames.size(), before + 12);
    for (size_t i = before; i < frames.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(frames[i].DisplayTime, 40u);
        const auto &pixels = frames[i].Pixels;
        EXPECT_GT(std::count(pixels.begin(), pixels.end(), TPixelLevel(15)), 20) << "the text";
        EXPECT_EQ(pixels[16 * 96 + 2], 3) << "the background";
    }
    EXPECT_TRUE(Script().Asked().empty());
}
