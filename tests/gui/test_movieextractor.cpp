// The video extractor run as the main window runs it: the generator's video effect calls
// OnMovie, which shows the extractor modally and drops the frames when it was cancelled.
// The information line and frame time, files that cannot be read, frames that cannot be
// read, the generator's limits, memory running out, dithering, the frames bit for bit,
// cancelling (also with the window destroyed at once) and a user's way from the video
// explorer to the frames.
#include "ExtractorFixture.h"
#include "app/Ugenerationcut.h"

#include "common/MovieFixtures.h"
#include "editors/explorers/Fr_movieexplorer.h"
#include "editors/explorers/Uexplorerlistview.h"
#include "editors/extractors/Fr_moviecontentextractor.h"
#include "effects/Utextractionworkers.h"
#include "model/Uhelpers.h"
#include "platform/Uvideoreader.h"
#include "model/Ulngstrings.h"
#include "model/Utsizehelper.h"
#include "widgets/Upicturepane.h"

#include <QFileSystemModel>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <functional>
#include <set>

using namespace vx5test;

namespace {

// Shape of a synthetic 48 x 32 clip with the given frame count and rate numerator; every other
// TMovieShape field keeps its default.
TMovieShape Clip(int frames, int rateNum = 25)
{
    TMovieShape s;
    s.width = 48;
    s.height = 32;
    s.frames = frames;
    s.rateNum = rateNum;
    return s;
}

// Fixture driving TfMovieContentExtractor through the generator's video effect; the shared
// extraction helpers and checks come from TExtractorFixture.
class MovieExtractor : public TExtractorFixture<TfMovieContentExtractor>
{
protected:
    using TRun = TExtractorRun;

    void SetUp() override
    {
        TGuiFixture::SetUp();
        QuietVideoLog();
        // Sets the generator to make pictures from a movie, the effect whose generation calls
        // OnMovie.
        SetUpExtraction(eefPicturesFromMovie, ckMovie);
    }

    using TExtractorFixture::Write;
    // Encodes the synthetic movie and writes it under the fixture's folder, returning the path;
    // the using-declaration keeps the base Write overloads visible, which declaring this overload
    // would otherwise hide.
    QString Write(const QString &name, const TMovieShape &movie) { return Write(name, MovieBytes(movie)); }

    // The generator reads the dithering preset from the creation helper's options as 1 or 0.
    void SetDithering(bool on) { Dm().Generator.CreationHelper->Options["Dithering"] = on ? 1 : 0; }

    // Generates the video effect of `path` as the main window does; `steps` work the
    // extractor once it is shown (null: it runs to its end by itself).
    TRun Generate(const QString &path, const std::function<void(TfMovieContentExtractor &)> &steps = nullptr,
                  size_t room = MaxFramesPerSpot)
    {
        // run is captured by reference in the OnMovie lambda, so the handler is cleared before
        // this function returns, ending that reference.
        TRun run;
        TEffectGenerator &g = Dm().Generator;
        g.CreationHelper->Image1.Path = path;
        // Each call builds the extractor on the stack with the dithering flag the generator
        // passes, so the window is destroyed when the handler returns.
        g.OnMovie = [&](bool dithering) {
            TfMovieContentExtractor extractor(nullptr, dithering);
            RunExtractor(extractor, steps, run);
            // A result of 2 is the cancelled outcome; the tests below treat 1 as a run that
            // reached its end.
            if (run.result == 2)
                g.Frames.clear(); // cancelled: what was added is dropped
            KeepShown(extractor, run);
        };
        eErrorCode status = ecOK;
        // room caps how many frames the generator may still add; by default it is
        // MaxFramesPerSpot.
        g.GenerateEffect(status, room);
        EXPECT_EQ(status, ecOK);
        // Cleared so a later generation never calls a lambda holding references to this call's
        // locals.
        g.OnMovie = nullptr;
        return run;
    }

    // Waits until the box has been asked for (one more than were asked before), then presses
    // Cancel.
    std::function<void(TfMovieContentExtractor &)> CancelAfterBox()
    {
        // The count is taken when the steps are built, before Generate runs, so the wait only ends
        // on a box raised during this run.
        const size_t asked = Script().Asked().size();
        return [this, asked](TfMovieContentExtractor &x) {
            // Waits up to 10 s for the error box; the short wait after it processes pending events
            // before checking that the window is still shown.
            EXPECT_TRUE(QTest::qWaitFor([&] { return Script().Asked().size() > asked; }, 10000));
            QTest::qWait(20);
            EXPECT_TRUE(x.isVisible()) << "the window stays after the error";
            EXPECT_TRUE(ClickButton(x, QStringLiteral("btnCancel")));
        };
    }

    // Gathers the distinct levels in rows firstRow to lastRow inclusive, across the full width;
    // pixels are stored row by row, at index y * DisplayWidth + x.
    static std::set<int> LevelsInRows(const TFrm &frame, int firstRow, int lastRow)
    {
        std::set<int> levels;
        for (int y = firstRow; y <= lastRow; ++y)
            for (int x = 0; x < DisplayWidth; ++x)
                levels.insert(frame.Pixels[size_t(y * DisplayWidth + x)]);
        return levels;
    }
};

} // namespace

TEST_F(MovieExtractor, StartsHalfASecondAfterItIsShown)
{
    // Built but not yet shown: the half-second single-shot timer is set up yet idle, and showing
    // the window starts it; nothing runs before it fires.
    TfMovieContentExtractor extractor(nullptr, true);
    EXPECT_EQ(extractor.Timer->interval(), 500);
    EXPECT_TRUE(extractor.Timer->isSingleShot());
    EXPECT_FALSE(extractor.Timer->isActive());
    EXPECT_TRUE(extractor.btnCancel->isVisibleTo(&extractor));
    EXPECT_TRUE(extractor.windowFlags() & Qt::FramelessWindowHint);
    EXPECT_EQ(extractor.imMovie->size(), QSize(DisplayWidth, DisplayHeight));
    extractor.show();
    EXPECT_TRUE(extractor.Timer->isActive());
    EXPECT_FALSE(extractor.Running());
}

TEST_F(MovieExtractor, InformationLineAndFrameTime)
{
    struct Case
    {
        const char *what;
        int frames;
        int rate;
        int durationMs;
        int frameTime;
    };
    // The frame time is duration over frames: 10000 / 250 = 40 ms; 2000 / 200 = 10 ms, which is
    // below MinFrameTime and so raised to it.
    const Case cases[] = {
        {"10 s of 250 frames", 250, 25, 10000, 40},
        {"2 s of 200 frames: 10 ms raised to the shortest time", 200, 100, 2000, MinFrameTime},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // Cleared for each case, because Generate adds to the generator's existing list.
        Dm().Generator.Frames.clear();
        const TRun run = Generate(Write(QStringLiteral("clip.avi"), Clip(c.frames, c.rate)));
        EXPECT_EQ(run.result, 1);
        EXPECT_EQ(run.info.toStdString(), FramesTimeText(c.durationMs, c.frames).toStdString());
        EXPECT_EQ(run.frameTime, c.frameTime);
        // The progress bar's maximum and its final value both equal the frame count.
        EXPECT_EQ(run.progressMaximum, c.frames);
        EXPECT_EQ(run.progress, c.frames);
        ASSERT_EQ(Dm().Generator.Frames.size(), size_t(c.frames));
        for (const TFrm &frame : Dm().Generator.Frames)
            ASSERT_EQ(frame.DisplayTime, uint32_t(c.frameTime));
        // No message box is expected for a clean run.
        EXPECT_TRUE(Script().Asked().empty());
    }
    EXPECT_EQ(MsgFormat(235, 0, 10, 0, 250, 25), FramesTimeText(10000, 250));
}

TEST_F(MovieExtractor, AVideoWithoutFramesEndsAtOnce)
{
    const TRun run = Generate(Write(QStringLiteral("empty.avi"), Clip(0)));
    // A clip with zero frames still finishes with result 1, adds nothing and raises no box.
    EXPECT_EQ(run.result, 1);
    EXPECT_TRUE(Dm().Generator.Frames.empty());
    EXPECT_TRUE(Script().Asked().empty());
}

TEST_F(MovieExtractor, AFileThatCannotBeReadIsSaidOnceAndTheWindowStaysUntilCancel)
{
    // A stream laid out with audio first and no video stream at all.
    TMovieShape audio = Clip(4);
    audio.audioFirst = true;
    audio.noVideo = true;
    struct Case
    {
        const char *what;
        std::function<QString()> file;
        int message;
    };
    // Missing files and random bytes expect the open error, the audio-only file the stream error,
    // and a clip whose MJPG code is replaced by an unknown one the frames error.
    const Case cases[] = {
        {"missing", [&] { return folder.filePath(QStringLiteral("nothing here.avi")); }, MsgVideoOpenError},
        {"random bytes", [&] { return Write(QStringLiteral("random.avi"), RandomBytes(5000, 3)); }, MsgVideoOpenError},
        {"audio only", [&] { return Write(QStringLiteral("audio.avi"), audio); }, MsgVideoStreamError},
        {"unknown codec",
         [&] { return Write(QStringLiteral("codec.avi"), PatchFourCC(MovieBytes(Clip(4)), "MJPG", "ZZZZ")); },
         MsgVideoFramesError},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // The box is answered ahead of time so it never blocks; CancelAfterBox then presses
        // Cancel, so each case ends with result 2.
        Script().AnswerMessageBox(dbOk);
        const size_t asked = Script().Asked().size();
        const TRun run = Generate(c.file(), CancelAfterBox());
        EXPECT_EQ(run.result, 2);
        // Exactly one box for each file.
        ASSERT_EQ(Script().Asked().size(), asked + 1);
        EXPECT_EQ(Script().Asked().back().text.toStdString(), Msg(c.message).toStdString());
        EXPECT_EQ(Script().Asked().back().icon, TDialogIcon::Error);
        EXPECT_TRUE(Dm().Generator.Frames.empty());
    }
}

TEST_F(MovieExtractor, FramesThatCannotBeReadAreCountedAfterTheRun)
{
    Script().AnswerMessageBox(dbOk);
    // Of the clip's 10 frames, 6 are read and kept; the 4 left are reported once, after the run,
    // in a message formatted with 4 and 10, and the run still counts as finished.
    const TRun run = Generate(Write(QStringLiteral("cut.avi"), CutMovie(MovieBytes(Clip(10)), 6)));
    EXPECT_EQ(run.result, 1);
    EXPECT_EQ(Dm().Generator.Frames.size(), 6u) << "the frames read stay";
    ASSERT_EQ(Script().Asked().size(), 1u);
    EXPECT_EQ(Script().Asked()[0].text.toStdString(), MsgFormat(MsgVideoFramesUnreadable, 4, 10).toStdString());
}

TEST_F(MovieExtractor, TheGeneratorsLimitsEndTheRunWithTheFramesAdded)
{
    const QString path = Write(QStringLiteral("clip.avi"), Clip(10));
    // The shared check calls this lambda with the room it tests, running the generation as the
    // main window does.
    ExpectTheGeneratorsLimitsEndTheRun([&](size_t room) -> TExtractorRun { return Generate(path, nullptr, room); });
}

TEST_F(MovieExtractor, MemoryRunningOutEndsTheRunWithTheFramesAdded)
{
    // The pictures are submitted in order: the fifth finds no memory.
    const QString path = Write(QStringLiteral("clip.avi"), Clip(10));
    Script().AnswerMessageBox(dbOk);
    // The failure is armed before generation and reset with -1 afterwards, so later tests allocate
    // normally.
    TExtractionWorkers::FailAllocation(eWorkerAllocation::Queue, 4);
    const TRun run = Generate(path);
    TExtractionWorkers::FailAllocation(eWorkerAllocation::Queue, -1);
    EXPECT_EQ(run.result, 1);
    EXPECT_EQ(Dm().Generator.Frames.size(), 4u) << "the frames before it stay";
    ASSERT_EQ(Script().Asked().size(), 1u) << "said once";
    // The single message gives the cause and the 4 frames that were kept.
    EXPECT_EQ(Script().Asked()[0].text.toStdString(), GenerationCutText(ecNoMemory, 4).toStdString())
        << "why, and the frames kept";
}

TEST_F(MovieExtractor, DitheringFollowsThePreset)
{
    // The grey band under the cells (grey 32) lies between two levels: with dithering it is
    // a mixture of both, without it one level.
    const QString path = Write(QStringLiteral("clip.avi"), Clip(3));
    // Indexed by the dithering flag: band[0] is without dithering, band[1] with it.
    std::set<int> band[2];
    for (const bool dithering : {false, true}) {
        SCOPED_TRACE(dithering);
        Dm().Generator.Frames.clear();
        SetDithering(dithering);
        EXPECT_EQ(Generate(path).result, 1);
        ASSERT_EQ(Dm().Generator.Frames.size(), 3u);
        // Rows from three quarters of the height plus 2 down to two rows above the bottom, in
        // frame 1; with a height of 32 that is rows 26 to 30.
        band[dithering] = LevelsInRows(Dm().Generator.Frames[1], DisplayHeight * 3 / 4 + 2, DisplayHeight - 2);
    }
    EXPECT_EQ(band[0].size(), 1u);
    EXPECT_GE(band[1].size(), 2u);
}

TEST_F(MovieExtractor, FramesAreThoseOfConvertingEachPictureInTurn)
{
    // The frames the window adds are, bit for bit, those of reading every picture at the
    // display's size and converting it with the generator's converter and effect text one
    // after the other; the window's own converter is not used for them.
    TMovieShape bFrames = Clip(24);
    // A codec with B-pictures at 160 x 120, which must be scaled down to the display's size.
    bFrames.codec = eMovieCodec::Mpeg4BFrames;
    bFrames.width = 160;
    bFrames.height = 120;
    TMovieShape gaps = Clip(0);
    // The clip's frame numbers, with gaps between them.
    gaps.numbers = {1, 2, 5, 6, 9};
    struct Case
    {
        const char *what;
        TMovieShape movie;
        bool dithering;
        bool shadow;
    };
    const Case cases[] = {
        {"MPEG-4 with B-pictures, dithered, text with its shadow", bFrames, true, true},
        {"MPEG-4 with B-pictures, plain levels", bFrames, false, true},
        {"drop frames and black first, text without shadow", gaps, true, false},
    };
    TEffectGenerator &g = Dm().Generator;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        SetDithering(c.dithering);
        g.CreationHelper->Text1.Text = QStringLiteral("Film");
        g.CreationHelper->Text1.Shadow = c.shadow;
        g.Frames.clear();
        TLevelBitmap untouched;
        // Gives g.Converter a 3 x 2 picture first, so the check after the run can see whether its
        // cached width changed.
        ASSERT_TRUE(g.Converter.Convert(QImage(3, 2, QImage::Format_RGB32), untouched, false));
        const QString path = Write(QStringLiteral("clip.avi"), c.movie);
        const TRun run = Generate(path);
        ASSERT_EQ(run.result, 1);
        EXPECT_EQ(g.Converter.CachedWidth(), 3) << "converted off the window's thread";

        std::vector<TFrm> expected;
        // The expected frames are rebuilt independently: a fresh reader at the display's size, the
        // same frame bitmap setup, conversion with the case's dithering, the effect text, and the
        // run's frame time.
        TVideoReader reader;
        ASSERT_EQ(int(reader.Open(path)), int(eVideoError::None));
        reader.SetTargetSize(QSize(DisplayWidth, DisplayHeight));
        TLevelBitmap frame;
        g.PrepareFrameBitmap(&frame);
        for (TVideoPicture picture; reader.Next(picture);) {
            ASSERT_TRUE(g.Converter.Convert(picture.image, frame, c.dithering));
            g.DrawEffectText(&frame);
            // Added to a local vector, so the generator's list is left as the run produced it.
            ASSERT_EQ(g.AddFrameTo(&frame, &expected, unsigned(run.frameTime)), ecOK);
        }
        ASSERT_EQ(g.Frames.size(), expected.size());
        for (size_t i = 0; i < expected.size(); ++i) {
            SCOPED_TRACE(i);
            EXPECT_EQ(g.Frames[i].Pixels, expected[i].Pixels);
            EXPECT_EQ(g.Frames[i].DisplayTime, expected[i].DisplayTime);
        }
    }
    // Leaves the generator empty for later tests.
    g.Frames.clear();
}

TEST_F(MovieExtractor, CancelStopsAtOnceAndTheFramesAreDropped)
{
    // 3000 frames, so the cancel lands in the middle of the run.
    const QString path = Write(QStringLiteral("long.avi"), Clip(3000));
    struct Case
    {
        const char *how;
        std::function<void(TfMovieContentExtractor &)> cancel;
    };
    const Case cases[] = {
        {"Cancel", [](TfMovieContentExtractor &x) { EXPECT_TRUE(ClickButton(x, QStringLiteral("btnCancel"))); }},
        {"Esc", [](TfMovieContentExtractor &x) { QTest::keyClick(&x, Qt::Key_Escape); }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.how);
        size_t atCancel = 0;
        size_t later = 0;
        const TRun run = Generate(path, [&](TfMovieContentExtractor &x) {
            ASSERT_TRUE(QTest::qWaitFor([&] { return x.FramesAdded() >= 20; }, 10000));
            c.cancel(x);
            // Running is false at once after the cancel, so the counts taken now and 50 ms later
            // must match.
            EXPECT_FALSE(x.Running()) << "stopped and joined";
            atCancel = Dm().Generator.Frames.size();
            QTest::qWait(50);
            later = Dm().Generator.Frames.size();
        });
        EXPECT_EQ(run.result, 2);
        EXPECT_GE(atCancel, 20u);
        EXPECT_LT(atCancel, 3000u);
        EXPECT_EQ(later, atCancel) << "nothing added after Cancel";
        // OnMovie drops the added frames when the result is 2.
        EXPECT_TRUE(Dm().Generator.Frames.empty());
        EXPECT_TRUE(Script().Asked().empty()) << "nothing said after Cancel";
    }
}

TEST_F(MovieExtractor, DestroyedAtOnceWhileTheWorkerRuns)
{
    TEffectGenerator &g = Dm().Generator;
    g.CreationHelper->Image1.Path = Write(QStringLiteral("long.avi"), Clip(3000));
    // Both orders are tried: cancel and then delete, or delete while the worker is still running.
    for (const bool cancelFirst : {true, false}) {
        SCOPED_TRACE(cancelFirst ? "Cancel, then destroyed" : "destroyed while running");
        g.Frames.clear();
        // Made on the heap and started directly with Extract, without OnMovie, so it can be
        // deleted at any moment.
        auto *extractor = new TfMovieContentExtractor(nullptr, true);
        extractor->show();
        extractor->Extract();
        ASSERT_TRUE(QTest::qWaitFor([&] { return extractor->FramesAdded() >= 5; }, 10000));
        if (cancelFirst)
            ClickButton(*extractor, QStringLiteral("btnCancel"));
        delete extractor;
        // The count just after the delete must not change while events are processed for 100 ms.
        const size_t left = g.Frames.size();
        QTest::qWait(100); // signals on their way find no window
        EXPECT_EQ(g.Frames.size(), left);
        // Fewer than 3000 frames shows the run stopped before the clip's end.
        EXPECT_LT(left, 3000u);
    }
    g.Frames.clear();
}

TEST_F(MovieExtractor, FromTheVideoExplorerToFramesWithText)
{
    // Browse to the folder, watch the preview, extract with a text over it; a second run is
    // cancelled midway.
    const QString video = Write(QStringLiteral("Opening.avi"), Clip(60));
    TfMovieExplorer explorer;
    explorer.resize(900, 500);
    explorer.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&explorer));
    ASSERT_TRUE(explorer.SetFolder(folder.path()));
    // The folder listing fills asynchronously, so the test waits for the file to appear before
    // selecting it.
    ASSERT_TRUE(QTest::qWaitFor([&] { return explorer.ListIndexOf(video).isValid(); }, 5000));
    explorer.LV->SetCurrent(explorer.ListIndexOf(video));
    ASSERT_TRUE(QTest::qWaitFor([&] { return explorer.PreviewPlaying(); }, 5000));
    // 60 frames at 25 per second last 2400 ms.
    EXPECT_EQ(explorer.lbMovieInfo->text(), FramesTimeText(2400, 60));

    TEffectGenerator &g = Dm().Generator;
    g.CreationHelper->Text1.Text = QStringLiteral("HELLO");
    // Text at level 15 without a shadow, so every level-15 pixel comes from the text.
    g.CreationHelper->Text1.TextColor = LevelColors[15];
    g.CreationHelper->Text1.Shadow = false;
    explorer.StopPreview(); // as the editor's OK or Cancel does
    const TRun run = Generate(explorer.SelectedFile);
    EXPECT_EQ(run.result, 1);
    ASSERT_EQ(g.Frames.size(), 60u);
    // The fixture's colours convert below level 15; level 15 is the text's.
    const auto &pixels = g.Frames[30].Pixels;
    // More than 20 level-15 pixels in the middle frame show the text was drawn over it.
    EXPECT_GT(std::count(pixels.begin(), pixels.end(), TPixelLevel(15)), 20);

    g.Frames.clear();
    const QString longer = Write(QStringLiteral("Longer.avi"), Clip(3000));
    // A second, longer run cancelled after 10 frames ends with result 2 and an empty generator.
    const TRun cancelled = Generate(longer, [](TfMovieContentExtractor &x) {
        ASSERT_TRUE(QTest::qWaitFor([&] { return x.FramesAdded() >= 10; }, 10000));
        ClickButton(x, QStringLiteral("btnCancel"));
    });
    EXPECT_EQ(cancelled.result, 2);
    EXPECT_TRUE(g.Frames.empty());
}
