// The Flash extractor run as the main window runs it: the generator's Flash effect calls
// OnFlash, which shows the extractor modally. Frame count and time, places and colours of
// the frames, the chosen background colour, the effect's text, movies whose header counts
// no frames, files that cannot be read, the generator's limits, the notice of content not
// shown, and the event loop served between frames.
#include "ExtractorFixture.h"

#include "editors/extractors/Fr_swfcontentextractor.h"
#include "editors/extractors/Uswftexts.h"
#include "model/Uhelpers.h"
#include "model/Ulngstrings.h"
#include "model/Utsizehelper.h"
#include "swf/SwfSamples.h"
#include "swf/SwfWriter.h"
#include "widgets/Upicturepane.h"

#include <QElapsedTimer>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <functional>

using namespace vx5test;
using namespace swftest;

namespace {

// A stage of 40 x 20 pixels fitted into 96 x 32: scale 1.6, 16 pixels left and right.
QPoint OnDisplay(double stageX, double stageY)
{
    return QPoint(int(16 + stageX * 1.6), int(stageY * 1.6));
}

// A white 4 x 4 square at (2 + i, 8) on frame i, on a stage whose own background is white
// (which the chosen colour covers).
QByteArray MovingSquare(int frames, double rate)
{
    QList<QByteArray> tags{Background(Qt::white), SquareShape(1, 0, 0, 80, Qt::white),
                           PlaceObject2(TPlace(1).Id(1).At(40, 160)), ShowFrame()};
    for (int i = 1; i < frames; ++i)
        tags << PlaceObject2(TPlace(1).At((2 + i) * 20, 160).Move()) << ShowFrame();
    return File(tags, TFileOptions().Rate(rate));
}

class SwfExtractor : public TExtractorFixture<TfSWFContentExtractor>
{
protected:
    void SetUp() override
    {
        TGuiFixture::SetUp();
        SetUpExtraction(eefPicturesFromFlash, ckFlash);
        Dm().Generator.CreationHelper->Text1.Text.clear();
    }

    // What one run left behind; the Flash extractor also counts the movie's frames and
    // shows the last one.
    struct TRun : TExtractorRun
    {
        int count = 0;
        QImage shown;
    };

    // Generates the Flash effect of `path` as the main window does; `steps` run once the
    // extractor is shown (null: it runs to its end by itself).
    TRun Generate(const QString &path, int32_t fillColor = LevelColors[0],
                  const std::function<void(TfSWFContentExtractor &)> &steps = nullptr, size_t room = MaxFramesPerSpot)
    {
        TRun run;
        TEffectGenerator &g = Dm().Generator;
        g.CreationHelper->Image1.Path = path;
        g.CreationHelper->Image1.FillColor = fillColor;
        g.OnFlash = [&] {
            TfSWFContentExtractor extractor(nullptr);
            RunExtractor(extractor, steps, run);
            KeepShown(extractor, run);
            run.count = extractor.FrameCount();
            run.shown = extractor.Flash->Picture();
        };
        eErrorCode status = ecOK;
        g.GenerateEffect(status, room);
        EXPECT_EQ(status, ecOK);
        g.OnFlash = nullptr;
        return run;
    }

    static int LevelAt(const TFrm &frame, QPoint p) { return frame.Pixels[size_t(p.y() * DisplayWidth + p.x())]; }
};

} // namespace

TEST_F(SwfExtractor, StartsHalfASecondAfterItIsShownAndCannotBeStopped)
{
    TfSWFContentExtractor extractor;
    EXPECT_EQ(extractor.Timer->interval(), 500);
    EXPECT_TRUE(extractor.Timer->isSingleShot());
    EXPECT_FALSE(extractor.Timer->isActive());
    EXPECT_FALSE(extractor.btnCancel->isVisibleTo(&extractor));
    EXPECT_TRUE(extractor.windowFlags() & Qt::FramelessWindowHint);
    EXPECT_EQ(extractor.Flash->size(), QSize(DisplayWidth, DisplayHeight));
    extractor.show();
    EXPECT_TRUE(extractor.Timer->isActive());
    QTest::keyClick(&extractor, Qt::Key_Escape);
    extractor.close();
    EXPECT_TRUE(extractor.isVisible()) << "Esc and closing do nothing";
    EXPECT_FALSE(extractor.Running());
}

TEST_F(SwfExtractor, OneFrameForEachFrameOfTheMovieAtItsFrameTime)
{
    struct Case
    {
        const char *what;
        int frames;
        double rate;
        int frameTime;
    };
    const Case cases[] = {
        {"10 per second", 5, 10, 100},
        {"25 per second", 3, 25, 40},
        {"60 per second: 16 ms raised to the shortest time", 4, 60, MinFrameTime},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        Dm().Generator.Frames.clear();
        const TRun run = Generate(Write(QStringLiteral("square.swf"), MovingSquare(c.frames, c.rate)));
        EXPECT_EQ(run.result, 1);
        EXPECT_EQ(run.info.toStdString(), FramesTimeTextFromRate(c.frames, c.rate).toStdString());
        EXPECT_EQ(run.count, c.frames);
        EXPECT_EQ(run.frameTime, c.frameTime);
        EXPECT_EQ(run.progressMaximum, c.frames);
        EXPECT_EQ(run.progress, c.frames);
        const std::vector<TFrm> &frames = Dm().Generator.Frames;
        ASSERT_EQ(frames.size(), size_t(c.frames));
        for (int i = 0; i < c.frames; ++i) {
            SCOPED_TRACE(i);
            EXPECT_EQ(frames[size_t(i)].DisplayTime, uint32_t(c.frameTime));
            // The white square (level 15) moves one stage pixel a frame over the level 0
            // background; the movie's own white background is covered.
            EXPECT_EQ(LevelAt(frames[size_t(i)], OnDisplay(4 + i, 10)), 15);
            EXPECT_EQ(LevelAt(frames[size_t(i)], OnDisplay(4 + i + 3, 10)), 0);
            EXPECT_EQ(LevelAt(frames[size_t(i)], QPoint(2, 16)), 0) << "beside the stage";
        }
        EXPECT_EQ(run.shown.size(), QSize(DisplayWidth, DisplayHeight)) << "the last frame drawn is on show";
        EXPECT_TRUE(Script().Asked().empty());
    }
}

TEST_F(SwfExtractor, TheChosenBackgroundColourCoversTheMoviesOwn)
{
    const QString path = Write(QStringLiteral("square.swf"), MovingSquare(1, 10));
    struct Case
    {
        const char *what;
        int32_t fillColor;
        int level;
    };
    const Case cases[] = {
        {"level 0 (no colour chosen in the explorer)", LevelColors[0], 0},
        {"level 8", LevelColors[8], 8},
        {"level 15", LevelColors[15], 15},
    };
    // The conversion with dithering scales the levels to the frame's brightest point: the
    // white square keeps that at white.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        Dm().Generator.Frames.clear();
        const TRun run = Generate(path, c.fillColor);
        ASSERT_EQ(Dm().Generator.Frames.size(), 1u);
        const TFrm &frame = Dm().Generator.Frames[0];
        EXPECT_EQ(LevelAt(frame, QPoint(2, 16)), c.level) << "beside the stage";
        EXPECT_EQ(LevelAt(frame, OnDisplay(30, 4)), c.level) << "on the stage";
        EXPECT_EQ(LevelAt(frame, OnDisplay(4, 10)), 15) << "the square";
        EXPECT_EQ(run.shown.pixelColor(2, 16), QColor(17 * c.level, 17 * c.level, 17 * c.level));
    }
    // Colours that are no level's are drawn as they are.
    EXPECT_EQ(FlashBackground(0x800000), QColor(0, 0, 128));
    EXPECT_EQ(FlashBackground(LevelColors[3]), QColor(51, 51, 51));
}

TEST_F(SwfExtractor, TheEffectsTextIsDrawnOverEveryFrame)
{
    // A black movie: every pixel at level 15 is the text's.
    const QByteArray black = File({Background(Qt::black), ShowFrame(), ShowFrame(), ShowFrame()});
    TEffectTextOptions &text = Dm().Generator.CreationHelper->Text1;
    for (const bool withText : {false, true}) {
        SCOPED_TRACE(withText);
        text.Text = withText ? QStringLiteral("HELLO") : QString();
        text.TextColor = LevelColors[15];
        text.Shadow = false;
        Dm().Generator.Frames.clear();
        Generate(Write(QStringLiteral("black.swf"), black));
        ASSERT_EQ(Dm().Generator.Frames.size(), 3u);
        for (const TFrm &frame : Dm().Generator.Frames) {
            const auto lit = std::count(frame.Pixels.begin(), frame.Pixels.end(), TPixelLevel(15));
            if (withText)
                EXPECT_GT(lit, 20);
            else
                EXPECT_EQ(lit, 0);
        }
    }
}

TEST_F(SwfExtractor, FramesAreThoseOfDrawingAndConvertingEachFrameInTurn)
{
    // The frames the window adds are, bit for bit, those of drawing every frame of the movie
    // at the display's size and converting it with the generator's converter and effect text
    // one after the other; the window's own converter is not used for them.
    const QList<QColor> colours{Qt::white, QColor(40, 90, 200), Qt::black, QColor(250, 120, 10), Qt::gray};
    const QByteArray pictures = FfmpegSwf(QStringLiteral("mjpeg"), colours, 80, 40);
    struct Case
    {
        const char *what;
        QByteArray movie;
        int32_t fillColor;
    };
    std::vector<Case> cases = {
        {"a moving square over level 8", MovingSquare(12, 25), LevelColors[8]},
        {"a moving square over a colour of no level", MovingSquare(6, 25), 0x3060A0},
    };
    if (!pictures.isEmpty())
        cases.push_back({"JPEG frames of FFmpeg's muxer", pictures, LevelColors[0]});
    TEffectGenerator &g = Dm().Generator;
    g.CreationHelper->Text1.Text = QStringLiteral("Go");
    g.CreationHelper->Text1.Shadow = true;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        g.Frames.clear();
        TLevelBitmap untouched;
        ASSERT_TRUE(g.Converter.Convert(QImage(3, 2, QImage::Format_RGB32), untouched, false));
        const QString path = Write(QStringLiteral("movie.swf"), c.movie);
        const TRun run = Generate(path, c.fillColor);
        ASSERT_EQ(run.result, 1);
        EXPECT_EQ(g.Converter.CachedWidth(), 3) << "converted off the window's thread";

        std::vector<TFrm> expected;
        eSwfStatus status = eSwfStatus::FileError;
        const auto movie = TSwfMovie::Open(path, status);
        ASSERT_TRUE(movie);
        QImage picture(DisplayWidth, DisplayHeight, QImage::Format_RGB32);
        TLevelBitmap frame;
        g.PrepareFrameBitmap(&frame);
        for (int i = 0; i < movie->Info().frameCount; ++i) {
            movie->GoToFrame(i);
            movie->Render(picture, FlashBackground(c.fillColor));
            ASSERT_TRUE(g.Converter.Convert(picture, frame, true));
            g.DrawEffectText(&frame);
            ASSERT_EQ(g.AddFrameTo(&frame, &expected, unsigned(run.frameTime)), ecOK);
        }
        ASSERT_EQ(g.Frames.size(), expected.size());
        for (size_t i = 0; i < expected.size(); ++i) {
            SCOPED_TRACE(i);
            EXPECT_EQ(g.Frames[i].Pixels, expected[i].Pixels);
            EXPECT_EQ(g.Frames[i].DisplayTime, expected[i].DisplayTime);
        }
        EXPECT_EQ(run.shown, picture) << "the last frame drawn is on show";
    }
    g.Frames.clear();
}

TEST_F(SwfExtractor, AHeaderCountingNoFramesTakesTheFramesTheMovieShows)
{
    // FFmpeg's muxer leaves the header's count at 0 in a movie of JPEG frames.
    const QList<QColor> colours{Qt::white, Qt::black, Qt::white, Qt::black};
    const QByteArray ffmpeg = FfmpegSwf(QStringLiteral("mjpeg"), colours, 80, 40);
    if (ffmpeg.isEmpty())
        GTEST_SKIP() << "FFmpeg has no MJPEG encoder or SWF muxer";
    TSwfHeader header;
    ASSERT_EQ(ReadSwfHeader(QByteArrayView(ffmpeg), header), eSwfStatus::Ok);
    ASSERT_EQ(header.frameCount, 0);

    const TRun run = Generate(Write(QStringLiteral("ffmpeg.swf"), ffmpeg));
    EXPECT_EQ(run.result, 1);
    EXPECT_EQ(run.count, 4);
    EXPECT_EQ(run.info.toStdString(), FramesTimeTextFromRate(4, 10).toStdString());
    ASSERT_EQ(Dm().Generator.Frames.size(), 4u);
    // 80 x 40 into 96 x 32: 64 x 32 in the middle.
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(LevelAt(Dm().Generator.Frames[size_t(i)], QPoint(48, 16)), i % 2 ? 0 : 15);
    }

    // A header of no frames and a movie that shows none: nothing, and the window closes.
    Dm().Generator.Frames.clear();
    const TRun empty = Generate(Write(QStringLiteral("empty.swf"), File({Background(Qt::black)}, TFileOptions().Frames(0))));
    EXPECT_EQ(empty.result, 1);
    EXPECT_EQ(empty.count, 0);
    EXPECT_TRUE(Dm().Generator.Frames.empty());
    EXPECT_TRUE(Script().Asked().empty());
}

TEST_F(SwfExtractor, AFileThatCannotBeReadIsSaidOnceAndGivesNoFrames)
{
    QByteArray oldCompressed = MovingSquare(2, 10);
    oldCompressed[0] = 'C';
    oldCompressed[3] = 5;
    QByteArray lzma = MovingSquare(2, 10);
    lzma[0] = 'Z';
    struct Case
    {
        const char *what;
        std::function<QString()> file;
        int message;
    };
    const Case cases[] = {
        {"missing", [&] { return folder.filePath(QStringLiteral("nothing here.swf")); }, MsgSwfExtractError},
        {"22 bytes", [&] { return Write(QStringLiteral("short.swf"), MovingSquare(2, 10).left(22)); }, MsgSwfExtractError},
        {"a video", [&] { return Write(QStringLiteral("video.swf"), QByteArray("FLV\x01\x05") + QByteArray(200, '\0')); },
         MsgSwfExtractError},
        {"compressed before version 6", [&] { return Write(QStringLiteral("old.swf"), oldCompressed); }, MsgSwfExtractError},
        {"LZMA", [&] { return Write(QStringLiteral("lzma.swf"), lzma); }, MsgSwfLzma},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        Script().AnswerMessageBox(dbOk);
        const size_t asked = Script().Asked().size();
        const TRun run = Generate(c.file());
        EXPECT_EQ(run.result, 1);
        ASSERT_EQ(Script().Asked().size(), asked + 1);
        EXPECT_EQ(Script().Asked().back().text.toStdString(), Msg(c.message).toStdString());
        EXPECT_EQ(Script().Asked().back().icon, TDialogIcon::Error);
        EXPECT_TRUE(Dm().Generator.Frames.empty());
    }
}

TEST_F(SwfExtractor, TheGeneratorsRefusalEndsTheRunWithTheFramesAdded)
{
    const QString path = Write(QStringLiteral("square.swf"), MovingSquare(10, 10));
    ExpectTheGeneratorsLimitsEndTheRun([&](size_t room) -> TExtractorRun { return Generate(path, LevelColors[0], nullptr, room); },
                                       10);
}

TEST_F(SwfExtractor, ContentNotShownIsToldOnceAfterTheRun)
{
    const TRun run = [&] {
        Script().AnswerMessageBox(dbOk);
        return Generate(Write(QStringLiteral("unsupported.swf"), UnsupportedMovie()));
    }();
    EXPECT_EQ(run.result, 1);
    ASSERT_EQ(Dm().Generator.Frames.size(), 1u) << "what can be shown is";
    ASSERT_EQ(Script().Asked().size(), 1u);
    const QString told = Script().Asked()[0].text;
    EXPECT_EQ(told.toStdString(),
              SwfNoticeText(snScripts | snButtons | snMorphShapes | snEditableText | snOtherContent).toStdString());
    EXPECT_TRUE(told.contains(Msg(MsgSwfScripts)));
    EXPECT_EQ(Script().Asked()[0].icon, TDialogIcon::Warning);

    // A clean movie tells nothing.
    Dm().Generator.Frames.clear();
    Generate(Write(QStringLiteral("square.swf"), MovingSquare(3, 10)));
    EXPECT_EQ(Script().Asked().size(), 1u);
}

TEST_F(SwfExtractor, TheEventLoopIsServedBetweenFrames)
{
    // A long movie: a timer set while it runs fires before the run has ended, and the frames
    // come at most a queue's worth a pass.
    const QString path = Write(QStringLiteral("long.swf"), MovingSquare(600, 25));
    int atTimer = -1;
    int atEnd = -1;
    Generate(path, LevelColors[0], [&](TfSWFContentExtractor &x) {
        ASSERT_TRUE(QTest::qWaitFor([&] { return x.FramesAdded() >= 5; }, 10000));
        QTimer::singleShot(0, &x, [&] { atTimer = x.FramesAdded(); });
        const int before = x.FramesAdded();
        QCoreApplication::processEvents();
        EXPECT_LE(x.FramesAdded() - before, x.QueueSize()) << "a queue's worth a pass at most";
        // Passes of the event loop without a pause between them (the test's waits sleep).
        QElapsedTimer clock;
        clock.start();
        while (x.Running() && clock.elapsed() < 20000)
            QCoreApplication::processEvents();
        ASSERT_FALSE(x.Running()) << x.FramesAdded() << " frames added";
        atEnd = x.FramesAdded();
    });
    EXPECT_EQ(atEnd, 600);
    EXPECT_GE(atTimer, 5);
    EXPECT_LT(atTimer, 600);
    EXPECT_EQ(Dm().Generator.Frames.size(), 600u);
}
