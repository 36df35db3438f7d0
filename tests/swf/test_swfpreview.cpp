// The Flash explorer's player: frames drawn ahead on its own thread and shown in order in a
// loop, the frame time of the rate, files it cannot read, a new size or colour going on from
// the frame on show, a movie of one frame drawn once, notices, and stopping.
#include "platform/swf/Uswfpreview.h"
#include "swf/SwfSamples.h"
#include "swf/SwfWriter.h"

#include "common/TestSupport.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using namespace swftest;

namespace {

// Navy differs from Black, so a picture drawn with the new background can be told apart from one
// drawn with the old.
const QColor Red(255, 0, 0), Black(0, 0, 0), Navy(0, 0, 128);

// The sample of a red square moving one pixel a frame, at another rate.
QByteArray MovingSquare(double rate)
{
    // Positions are in twentieths of a pixel: the first placement at 40 puts the square's left
    // edge at stage pixel 2.
    QList<QByteArray> tags{SquareShape(1, 0, 0, 80, Red), PlaceObject2(TPlace(1).Id(1).At(40, 160)), ShowFrame()};
    // Frames 1 to 4 only move depth 1, to (2 + i) * 20, so frame i has its left edge at pixel 2 +
    // i and the movie holds five ShowFrames in all.
    for (int i = 1; i < 5; ++i)
        tags << PlaceObject2(TPlace(1).At((2 + i) * 20, 160).Move()) << ShowFrame();
    // The rate sets the player's frame time, 1000 / rate ms: 50 gives 20 ms and 10 gives 100 ms.
    return File(tags, TFileOptions().Rate(rate));
}

class SwfPreview : public ::testing::Test
{
protected:
    // Every file a test writes goes here and is removed with the fixture.
    QTemporaryDir folder;

    QString Write(const QString &name, const QByteArray &bytes)
    {
        const QString path = folder.filePath(name);
        QFile f(path);
        // A failed open is recorded, but the path is still returned, so the case goes on and fails
        // where the player is checked.
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        return path;
    }

    // Opens a movie paused (only the first frame comes by itself) and waits for it.
    static bool OpenPaused(TSwfPreview &player, const QString &path, QSize size, const QColor &background)
    {
        // Pausing before Open keeps the player's timer from moving past frame 0; only Next moves
        // it after that.
        player.SetPaused(true);
        player.Open(path, size, background);
        // The picture stays null until the drawing thread delivers the first frame.
        return QTest::qWaitFor([&] { return !player.CurrentPicture().isNull(); }, 5000);
    }

    // The next drawn frame, as the timer would take it.
    static bool Next(TSwfPreview &player)
    {
        // Advance is false until the next frame has been drawn, so polling waits for the drawing
        // thread instead of failing at once.
        return QTest::qWaitFor([&] { return player.Advance(); }, 5000);
    }
};

} // namespace

TEST_F(SwfPreview, PlaysEveryFrameInOrderAndLoops)
{
    TSwfPreview player;
    QSignalSpy opened(&player, &TSwfPreview::Opened);
    ASSERT_TRUE(OpenPaused(player, Write(QStringLiteral("moving.swf"), MovingSquareMovie()), QSize(40, 20), Black));
    EXPECT_EQ(opened.count(), 1);
    EXPECT_EQ(player.Info().frameCount, 5);
    EXPECT_EQ(player.FrameTimeMs(), 100) << "10 frames per second";
    EXPECT_TRUE(player.IsActive());
    // After frame 4 comes frame 0 again, which shows that playback loops.
    const int expected[] = {0, 1, 2, 3, 4, 0, 1};
    for (size_t k = 0; k < std::size(expected); ++k) {
        SCOPED_TRACE(k);
        if (k > 0) {
            ASSERT_TRUE(Next(player));
        }
        const int i = expected[k];
        EXPECT_EQ(player.CurrentFrame(), i);
        const QImage &picture = player.CurrentPicture();
        ASSERT_EQ(picture.size(), QSize(40, 20));
        // For i = 3, column 5 must be red and column 4 black, so the square has moved exactly one
        // pixel a frame.
        EXPECT_TRUE(Near(At(picture, 2 + i, 9), Red, 0));
        EXPECT_TRUE(Near(At(picture, 1 + i, 9), Black, 0));
    }
}

TEST_F(SwfPreview, TheTimerPlaysAtTheRateUnlessPaused)
{
    TSwfPreview player;
    // The player is not paused, so its own timer moves the frames.
    player.Open(Write(QStringLiteral("moving.swf"), MovingSquare(50)), QSize(40, 20), Black);
    // 50 frames per second: 20 ms a frame.
    ASSERT_TRUE(QTest::qWaitFor([&] { return player.CurrentFrame() >= 3; }, 5000));
    EXPECT_EQ(player.FrameTimeMs(), 20);
    player.SetPaused(true);
    // This wait is longer than one 20 ms frame, so a frame already under way can land before the
    // frame on show is sampled.
    QTest::qWait(30);
    const int frame = player.CurrentFrame();
    // 100 ms is five frame times at this rate, so a running timer would surely have moved the
    // frame.
    QTest::qWait(100);
    EXPECT_EQ(player.CurrentFrame(), frame) << "nothing plays while paused";
    player.SetPaused(false);
    EXPECT_TRUE(QTest::qWaitFor([&] { return player.CurrentFrame() != frame; }, 5000));
}

TEST_F(SwfPreview, FilesThatCannotBeReadStopItWithTheReason)
{
    QByteArray lzma = MovingSquareMovie();
    // 'Z' as the first byte gives the LZMA-compressed signature, which is reported as Lzma rather
    // than drawn.
    lzma[0] = 'Z';
    // A named pipe is refused, never waited on.
    const vx5test::TNamedPipe pipe(folder.filePath(QStringLiteral("pipe.swf")));
    // ReadersThatWaited, checked at the end, counts any open that blocked on the pipe; it must
    // stay 0.
    ASSERT_TRUE(pipe.Made());
    struct Case
    {
        const char *what;
        QString path;
        eSwfStatus status;
    };
    const Case cases[] = {
        {"missing", folder.filePath(QStringLiteral("none.swf")), eSwfStatus::FileError},
        {"not Flash", Write(QStringLiteral("text.swf"), QByteArray(200, 'x')), eSwfStatus::NotFlash},
        {"LZMA", Write(QStringLiteral("lzma.swf"), lzma), eSwfStatus::Lzma},
        {"a named pipe", folder.filePath(QStringLiteral("pipe.swf")), eSwfStatus::FileError},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // Each case uses a fresh player and fresh spies, so a signal from one case cannot count
        // for the next.
        TSwfPreview player;
        QSignalSpy failed(&player, &TSwfPreview::OpenFailed);
        QSignalSpy opened(&player, &TSwfPreview::Opened);
        player.Open(c.path, QSize(40, 20), Black);
        // The failure arrives as a signal after Open returns, with its status as the first
        // argument.
        ASSERT_TRUE(failed.wait(5000));
        EXPECT_EQ(failed.at(0).at(0).value<eSwfStatus>(), c.status);
        EXPECT_FALSE(player.IsActive());
        EXPECT_TRUE(player.CurrentPicture().isNull());
        EXPECT_EQ(opened.count(), 0);
    }
    EXPECT_EQ(pipe.ReadersThatWaited(), 0);
}

TEST_F(SwfPreview, ANewSizeOrColourGoesOnFromTheFrameOnShow)
{
    TSwfPreview player;
    ASSERT_TRUE(OpenPaused(player, Write(QStringLiteral("moving.swf"), MovingSquareMovie()), QSize(40, 20), Black));
    ASSERT_TRUE(Next(player));
    // Frame 1 is on show when the new look is asked for, so the first redrawn frame must be 2.
    ASSERT_EQ(player.CurrentFrame(), 1);

    // 40 x 20 into 80 x 80: scale 2, rows 20 to 59; the rest in the colour.
    player.SetTargetSize(QSize(80, 80));
    player.SetBackground(Navy);
    // Waiting on the size alone is not enough, because a picture may have the new size but the old
    // colour.
    ASSERT_TRUE(QTest::qWaitFor([&] { return player.CurrentPicture().size() == QSize(80, 80); }, 5000));
    // Frames of the old size or colour drawn meanwhile are dropped.
    while (At(player.CurrentPicture(), 40, 5) != Navy)
        ASSERT_TRUE(Next(player));
    const int frame = player.CurrentFrame();
    EXPECT_EQ(frame, 2) << "the frame after the one on show";
    const QImage &picture = player.CurrentPicture();
    EXPECT_TRUE(Near(At(picture, 40, 5), Navy, 0));
    EXPECT_TRUE(Near(At(picture, 40, 75), Navy, 0));
    // For frame 2 the square's left edge is at stage pixel 4, which is 8 after scaling by 2;
    // column 9 in row 37 lies inside it.
    EXPECT_TRUE(Near(At(picture, (2 + frame) * 2 + 1, 37), Red, 0));
    // This point is inside the stage but right of the square, so the stage itself is filled with
    // the chosen colour.
    EXPECT_TRUE(Near(At(picture, 70, 30), Navy, 0));
}

TEST_F(SwfPreview, AStillMovieIsDrawnOnceAndAgainForANewLook)
{
    const QList<QByteArray> tags{SquareShape(1, 0, 0, 80, Red), PlaceObject2(TPlace(1).Id(1)), ShowFrame()};
    TSwfPreview player;
    ASSERT_TRUE(OpenPaused(player, Write(QStringLiteral("still.swf"), File(tags)), QSize(40, 20), Black));
    // This gives the drawing thread time to produce a second frame if it were going to.
    QTest::qWait(50);
    EXPECT_FALSE(player.Advance()) << "nothing more is drawn";
    player.SetBackground(Navy);
    // A new colour redraws the single frame even though nothing advances; (30, 10) lies outside
    // the four-pixel square.
    ASSERT_TRUE(QTest::qWaitFor([&] { return At(player.CurrentPicture(), 30, 10) == Navy; }, 5000));
    EXPECT_TRUE(Near(At(player.CurrentPicture(), 1, 1), Red, 0));
    EXPECT_EQ(player.CurrentFrame(), 0);
}

TEST_F(SwfPreview, ContentNotShownIsNoticed)
{
    TSwfPreview player;
    QSignalSpy noticed(&player, &TSwfPreview::NoticesChanged);
    ASSERT_TRUE(OpenPaused(player, Write(QStringLiteral("unsupported.swf"), UnsupportedMovie()), QSize(40, 20), Black));
    // Notices can come after the first picture, so the test waits for them.
    ASSERT_TRUE(QTest::qWaitFor([&] { return player.Notices() != 0; }, 5000));
    EXPECT_GE(noticed.count(), 1);
    const TSwfNotices expected = snScripts | snButtons | snMorphShapes | snEditableText | snOtherContent;
    // The mask test demands these five bits and allows any others.
    EXPECT_EQ(player.Notices() & expected, expected);
    EXPECT_TRUE(Near(At(player.CurrentPicture(), 1, 1), Red, 0)) << "what can be shown is";
}

TEST_F(SwfPreview, StopForgetsTheMovieAndNothingOfItComesLater)
{
    const QString moving = Write(QStringLiteral("moving.swf"), MovingSquareMovie());
    QList<QByteArray> tags{SquareShape(1, 0, 0, 80, Red), PlaceObject2(TPlace(1).Id(1)), ShowFrame()};
    const QString still = Write(QStringLiteral("still.swf"), File(tags, TFileOptions().Rate(4)));

    TSwfPreview player;
    player.Open(moving, QSize(40, 20), Black);
    // The second Open replaces the first, so every value below must come from the still movie.
    player.Open(still, QSize(40, 20), Navy); // the first is stopped before it is read
    ASSERT_TRUE(QTest::qWaitFor([&] { return !player.CurrentPicture().isNull(); }, 5000));
    EXPECT_EQ(player.Info().frameCount, 1);
    // Rate 4 gives a 250 ms frame time.
    EXPECT_EQ(player.FrameTimeMs(), 250);
    EXPECT_TRUE(Near(At(player.CurrentPicture(), 30, 10), Navy, 0));

    // The spy is created only now, so it counts just the pictures that come after Stop.
    QSignalSpy changed(&player, &TSwfPreview::PictureChanged);
    player.Stop();
    EXPECT_FALSE(player.IsActive());
    EXPECT_TRUE(player.CurrentPicture().isNull());
    EXPECT_EQ(player.CurrentFrame(), -1);
    // 300 ms is longer than one 250 ms frame, so a timer tick left over from the movie would have
    // fired by now.
    QTest::qWait(300);
    EXPECT_EQ(changed.count(), 0);
}
