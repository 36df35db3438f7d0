// The movie explorer's preview player: opened off the calling thread, pictures in a loop at
// the stream's frame time, scaled to the pane, stopped and reopened at will.
#include "platform/Uvideopreview.h"

#include "common/MovieFixtures.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <vector>

using namespace vx5test;

namespace {

// Each test gets its own temporary folder for the movies it writes, and the video log is quieted
// once for the whole suite.
class VideoPreviewTest : public testing::Test
{
protected:
    QTemporaryDir folder;

    static void SetUpTestSuite() { QuietVideoLog(); }

    // Writes a movie with the given frame count under name in the folder and returns its path. A
    // failed write is recorded as a test failure, but the path is returned all the same.
    QString Movie(int frames, const char *name = "preview.avi")
    {
        TMovieShape movie;
        movie.frames = frames;
        const QString path = folder.filePath(QString::fromUtf8(name));
        EXPECT_TRUE(WriteMovieFile(path, movie));
        return path;
    }

    // The next picture, waiting for the decoder as the timer would.
    static bool Next(TVideoPreview &preview)
    {
        // Polls Advance until it gives a picture, running the event loop in 5 ms slices so that
        // signals queued from other threads get delivered. Gives up after 30 seconds and returns
        // false.
        QDeadlineTimer deadline(30000);
        while (!deadline.hasExpired()) {
            if (preview.Advance())
                return true;
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
            QThread::yieldCurrentThread();
        }
        return false;
    }
};

} // namespace

TEST_F(VideoPreviewTest, PlaysEveryPictureInALoopAtThePaneSize)
{
    TVideoPreview preview;
    QSignalSpy opened(&preview, &TVideoPreview::Opened);
    preview.Open(Movie(5), QSize(60, 40));
    ASSERT_TRUE(opened.wait(30000));
    // Opened carries the frame count and the duration: 5 frames at 40 ms each make 200 ms.
    EXPECT_EQ(opened.first().at(0).toLongLong(), 5);
    EXPECT_EQ(opened.first().at(1).toLongLong(), 200);
    EXPECT_EQ(preview.FrameTimeMs(), 40);
    EXPECT_TRUE(preview.IsActive());

    // Every picture shown, whether the timer or the loop below moved on.
    std::vector<qint64> indices;
    std::vector<int> numbers;
    bool wrongSize = false;
    // Because the preview is the context object, the lambda runs on every PictureChanged, whether
    // the frame timer or Next caused it.
    QObject::connect(&preview, &TVideoPreview::PictureChanged, &preview, [&] {
        indices.push_back(preview.CurrentIndex());
        numbers.push_back(MoviePictureNumber(preview.CurrentPicture()));
        wrongSize = wrongSize || preview.CurrentPicture().size() != QSize(60, 40);
    });
    // Twelve pictures from a 5-frame movie wrap past the end twice, so the loop back to index 0
    // gets checked.
    while (indices.size() < 12)
        ASSERT_TRUE(Next(preview));
    // Each index follows the one before it modulo 5, so 4 is followed by 0.
    for (size_t k = 1; k < indices.size(); ++k)
        EXPECT_EQ(indices[k], (indices[k - 1] + 1) % 5) << k;
    // The number painted into each picture must equal its index, so the pixels shown belong to
    // that frame.
    for (size_t k = 0; k < indices.size(); ++k)
        EXPECT_EQ(numbers[k], int(indices[k]));
    EXPECT_FALSE(wrongSize);
}

TEST_F(VideoPreviewTest, TheFrameTimerShowsPicturesByItself)
{
    TVideoPreview preview;
    QSignalSpy changed(&preview, &TVideoPreview::PictureChanged);
    preview.Open(Movie(3), QSize(32, 16));
    // Nothing calls Advance here, so only the frame timer can emit PictureChanged while wait runs
    // the event loop.
    ASSERT_TRUE(changed.wait(30000));
    EXPECT_FALSE(preview.CurrentPicture().isNull());
}

TEST_F(VideoPreviewTest, NewPaneSizeAppliesToTheFollowingPictures)
{
    TVideoPreview preview;
    QSignalSpy opened(&preview, &TVideoPreview::Opened);
    preview.Open(Movie(6), QSize(30, 20));
    ASSERT_TRUE(opened.wait(30000));
    // Pictures already made at 30 x 20 may still come out, so up to 20 are tried before the new
    // size must show up; the picture after that must keep it.
    preview.SetTargetSize(QSize(90, 50));
    bool resized = false;
    for (int k = 0; k < 20 && !resized; ++k) {
        ASSERT_TRUE(Next(preview));
        resized = preview.CurrentPicture().size() == QSize(90, 50);
    }
    EXPECT_TRUE(resized);
    ASSERT_TRUE(Next(preview));
    EXPECT_EQ(preview.CurrentPicture().size(), QSize(90, 50));
}

TEST_F(VideoPreviewTest, FailedOpeningLeavesNothingRunningAndTheNextFileOpens)
{
    TVideoPreview preview;
    QSignalSpy opened(&preview, &TVideoPreview::Opened);
    QSignalSpy failed(&preview, &TVideoPreview::OpenFailed);
    const QString garbage = folder.filePath(QStringLiteral("garbage.avi"));
    ASSERT_TRUE(WriteBytes(garbage, RandomBytes(5000, 4)));
    preview.Open(garbage, QSize(32, 16));
    ASSERT_TRUE(failed.wait(30000));
    EXPECT_EQ(failed.first().at(0).value<eVideoError>(), eVideoError::Open);
    EXPECT_FALSE(preview.IsActive());
    // After a failed open no file is active, so Advance gives nothing.
    EXPECT_FALSE(preview.Advance());

    // The earlier failure must not block this open. The non-ASCII name must open too, and
    // failed.count stays at 1.
    preview.Open(Movie(2, "żółw.avi"), QSize(32, 16));
    ASSERT_TRUE(opened.wait(30000));
    EXPECT_TRUE(Next(preview));
    EXPECT_EQ(failed.count(), 1);
}

TEST_F(VideoPreviewTest, StopForgetsTheFileAndItsLateNews)
{
    TVideoPreview preview;
    QSignalSpy opened(&preview, &TVideoPreview::Opened);
    QSignalSpy changed(&preview, &TVideoPreview::PictureChanged);
    preview.Open(Movie(4), QSize(32, 16));
    // Stop comes right after Open, before the opening can finish. The event loop pumped afterwards
    // must deliver neither Opened nor PictureChanged for that file.
    preview.Stop();
    EXPECT_FALSE(preview.IsActive());
    for (int k = 0; k < 10; ++k)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    EXPECT_EQ(opened.count(), 0);
    EXPECT_EQ(changed.count(), 0);
    EXPECT_TRUE(preview.CurrentPicture().isNull());
    // -1 means no picture is current.
    EXPECT_EQ(preview.CurrentIndex(), -1);

    // A file replaced before it opened: only the second one reports.
    preview.Open(Movie(4, "first.avi"), QSize(32, 16));
    // Opening second.avi before first.avi has reported replaces the first one: exactly one Opened
    // arrives, and it carries the second file's 0 frames.
    preview.Open(Movie(0, "second.avi"), QSize(32, 16));
    ASSERT_TRUE(opened.wait(30000));
    for (int k = 0; k < 10; ++k)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    ASSERT_EQ(opened.count(), 1);
    EXPECT_EQ(opened.first().at(0).toLongLong(), 0);
    EXPECT_FALSE(preview.Advance()); // a video without frames shows nothing
}
