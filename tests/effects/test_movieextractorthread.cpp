// The movie extraction thread: what it reports for each kind of file, the frames it hands
// over in order through its bounded queue, and stopping it at any moment.
#include "effects/Utmovieextractorthread.h"

#include "common/MovieFixtures.h"
#include "model/Uglobaldefs.h"
#include "model/Ulngstrings.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <memory>
#include <numeric>
#include <vector>

using namespace vx5test;

namespace {

// The size every extracted picture must have. TReceiver flags any frame whose picture or level
// bitmap differs from it.
const QSize Display(32, 16);

// Frames of the display's size, dithered, without text.
TFrameRecipe Recipe()
{
    TFrameRecipe recipe;
    recipe.display = Display;
    return recipe;
}

// A 48 x 32 movie with the given number of frames. With the default rateNum of 25, 12 frames give
// 480 ms and 40 ms per frame, as the first case expects.
TMovieShape MovieOf(int frames, int rateNum = 25)
{
    TMovieShape s;
    s.width = 48;
    s.height = 32;
    s.frames = frames;
    s.rateNum = rateNum;
    return s;
}

// A user-interface side that takes every waiting picture when told, as the window does.
struct TReceiver
{
    // Picture numbers read back from each picture, in the order the pictures were taken.
    std::vector<int> numbers;
    std::vector<qint64> indices;
    std::vector<TMovieInfo> infos;
    std::vector<TMovieResult> results;
    // Sticky: it stays true once any taken frame has had a wrong picture or level size.
    bool wrongSize = false;

    // Every connection uses context as its receiver, so the lambdas run in context's thread and
    // are cut when context is destroyed. DestroyedAtAnyMomentOfTheRun relies on this. Emissions
    // from the worker thread reach them queued, through the event loop.
    void Connect(TMovieExtractorThread &worker, QObject *context)
    {
        QObject::connect(&worker, &TMovieExtractorThread::PicturesReady, context, [this, &worker] { Take(worker); });
        QObject::connect(&worker, &TMovieExtractorThread::InfoReady, context,
                         [this](const TMovieInfo &info) { infos.push_back(info); });
        // Finished drains the queue once more before it records the result. Pictures that were
        // queued without a PicturesReady of their own are therefore still counted before the
        // result.
        QObject::connect(&worker, &TMovieExtractorThread::Finished, context, [this, &worker](const TMovieResult &r) {
            Take(worker);
            results.push_back(r);
        });
    }

    // Takes every waiting frame, records its number and index, and hands the frame back to the
    // worker with GiveBack. After the move, frame must not be read again until TakePicture refills
    // it.
    void Take(TMovieExtractorThread &worker)
    {
        TExtractedFrame frame;
        while (worker.TakePicture(frame)) {
            wrongSize = wrongSize || frame.picture.size() != Display ||
                        frame.levels.Width() != Display.width() || frame.levels.Height() != Display.height();
            numbers.push_back(MoviePictureNumber(frame.picture));
            indices.push_back(frame.index);
            worker.GiveBack(std::move(frame));
        }
    }

    // Runs the event loop until the worker's Finished has arrived.
    bool WaitFinished(TMovieExtractorThread &worker)
    {
        // The 30 s cap makes a hung worker fail the test instead of blocking it. Each
        // processEvents call waits at most 50 ms for events.
        QDeadlineTimer deadline(30000);
        while (results.empty() && !deadline.hasExpired())
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
        // wait joins the thread once Finished has arrived. The final processEvents delivers
        // anything that was queued behind Finished.
        worker.wait();
        QCoreApplication::processEvents();
        return !results.empty();
    }
};

// Returns 0 to count - 1: the picture numbers expected when the movie's pictures arrive in order,
// none skipped.
std::vector<int> Numbers(int count)
{
    std::vector<int> v(static_cast<size_t>(count));
    std::iota(v.begin(), v.end(), 0);
    return v;
}

// One row of the table. A message of 0 means the file opens, and then the info and result fields
// are checked. A nonzero message is the expected refusal, and values holds its arguments.
struct TWorkerCase
{
    const char *name = "";
    QByteArray bytes;
    TVideoLimits limits;
    int message = 0;
    std::vector<qint64> values;
    // Info (when the video opens).
    qint64 frames = 0;
    qint64 durationMs = 0;
    int frameTimeMs = 0;
    int progressMaximum = 0;
    // Result.
    int given = 0;
    qint64 unreadable = 0;
    bool limitReached = false;
};

// A movie read to its end: the progress maximum and the frames given both equal the frame count.
// With changes these for cut or limited files.
TWorkerCase Opens(const char *name, QByteArray bytes, qint64 frames, qint64 durationMs, int frameTimeMs)
{
    TWorkerCase c;
    c.name = name;
    c.bytes = std::move(bytes);
    c.frames = frames;
    c.durationMs = durationMs;
    c.frameTimeMs = frameTimeMs;
    c.progressMaximum = int(frames);
    c.given = int(frames);
    return c;
}

// A refused file: only message and values are checked, and no info and no pictures may arrive.
TWorkerCase Refused(const char *name, QByteArray bytes, int message)
{
    TWorkerCase c;
    c.name = name;
    c.bytes = std::move(bytes);
    c.message = message;
    return c;
}

// Takes the row by value, applies change to it and returns it, so a changed row fits into the
// table as one expression.
template <typename F>
TWorkerCase With(TWorkerCase c, F change)
{
    change(c);
    return c;
}

class MovieExtractorThreadTest : public testing::Test
{
protected:
    // Each test has its own temporary folder for the movie files. context receives the worker's
    // signals.
    QTemporaryDir folder;
    QObject context;

    static void SetUpTestSuite() { QuietVideoLog(); }

    // Numbers each file (film 1.avi, film 2.avi, ...), so the cases of one test never overwrite
    // each other's files.
    QString Put(const QByteArray &bytes)
    {
        const QString path = folder.filePath(QStringLiteral("film %1.avi").arg(++m_files));
        EXPECT_TRUE(WriteBytes(path, bytes));
        return path;
    }

private:
    int m_files = 0;
};

} // namespace

TEST_F(MovieExtractorThreadTest, ReportsInfoPicturesAndResultPerFile)
{
    TMovieShape audioOnly = MovieOf(3);
    audioOnly.audioFirst = true;
    audioOnly.noVideo = true;
    TMovieShape small = MovieOf(250);
    small.width = 16;
    small.height = 16;
    TMovieShape fast = MovieOf(200, 100);
    fast.width = 16;
    fast.height = 16;

    // 250 frames in 10 s give 40 ms. 200 frames in 2 s give 10 ms, which is raised to
    // MinFrameTime. The cut file announces 40 frames but yields 10, so 30 are unreadable. A limit
    // of 5 on 12 frames sets the progress maximum and the frames given to 5, and sets
    // limitReached.
    const std::vector<TWorkerCase> cases = {
        Opens("12 frames at 25 per second", MovieBytes(MovieOf(12)), 12, 480, 40),
        Opens("10 s of 250 frames: 40 ms", MovieBytes(small), 250, 10000, 40),
        Opens("2 s of 200 frames: 10 ms raised to the minimum", MovieBytes(fast), 200, 2000, MinFrameTime),
        Opens("zero frames: nothing, the minimum frame time", MovieBytes(MovieOf(0)), 0, 0, MinFrameTime),
        With(Opens("cut in two", CutMovie(MovieBytes(MovieOf(40)), 10), 40, 1600, 40),
             [](TWorkerCase &c) {
                 c.given = 10;
                 c.unreadable = 30;
             }),
        With(Opens("frame limit", MovieBytes(MovieOf(12)), 12, 480, 40),
             [](TWorkerCase &c) {
                 c.limits.maxFrames = 5;
                 c.progressMaximum = 5;
                 c.given = 5;
                 c.limitReached = true;
             }),
        Refused("missing file", QByteArray(), MsgVideoOpenError),
        Refused("random bytes", RandomBytes(9000, 11), MsgVideoOpenError),
        Refused("audio only", MovieBytes(audioOnly), MsgVideoStreamError),
        Refused("unknown codec", PatchFourCC(MovieBytes(MovieOf(3)), "MJPG", "XQZW"), MsgVideoFramesError),
        With(Refused("pictures too large", MovieBytes(MovieOf(3)), MsgVideoTooLarge),
             [](TWorkerCase &c) {
                 c.limits.maxPixels = 1000;
                 // The values are the width, the height and the pixel limit: the 48 x 32 pictures
                 // have 1536 pixels, which exceeds maxPixels of 1000.
                 c.values = {48, 32, 1000};
             }),
    };

    for (const TWorkerCase &c : cases) {
        SCOPED_TRACE(c.name);
        // A refused case with no bytes is the missing file, so its path names a file that is never
        // written. Every other case writes its bytes to a new file first.
        const QString path = c.bytes.isEmpty() && c.message ? folder.filePath(QStringLiteral("none.avi")) : Put(c.bytes);
        TMovieExtractorThread worker(path, Recipe(), c.limits);
        TReceiver receiver;
        receiver.Connect(worker, &context);
        worker.start();
        ASSERT_TRUE(receiver.WaitFinished(worker));
        ASSERT_EQ(receiver.results.size(), 1u);
        const TMovieResult &r = receiver.results.front();
        EXPECT_EQ(r.message, c.message);
        EXPECT_EQ(r.values, c.values);
        if (c.message != 0) {
            EXPECT_TRUE(receiver.infos.empty());
            EXPECT_TRUE(receiver.numbers.empty());
            continue;
        }
        ASSERT_EQ(receiver.infos.size(), 1u);
        const TMovieInfo &info = receiver.infos.front();
        EXPECT_EQ(info.frames, c.frames);
        EXPECT_EQ(info.durationMs, c.durationMs);
        // The text fields carry the same frame count and duration as ints.
        EXPECT_EQ(info.textFrames, int(c.frames));
        EXPECT_EQ(info.textMs, int(c.durationMs));
        EXPECT_EQ(info.frameTimeMs, c.frameTimeMs);
        EXPECT_EQ(info.progressMaximum, c.progressMaximum);
        EXPECT_EQ(info.limitReached, c.limitReached);
        EXPECT_EQ(r.given, c.given);
        EXPECT_EQ(r.unreadable, c.unreadable);
        // r.frames is the progress maximum, not the announced count: it is 5 in the frame-limit
        // case, while the cut file keeps 40.
        EXPECT_EQ(r.frames, c.progressMaximum);
        EXPECT_EQ(r.limitReached, c.limitReached);
        EXPECT_EQ(receiver.numbers, Numbers(c.given));
        std::vector<qint64> indices(static_cast<size_t>(c.given));
        std::iota(indices.begin(), indices.end(), 0);
        // Indices must run 0 to given - 1: frames arrive in order, and the unreadable ones cause
        // no gaps among those handed over.
        EXPECT_EQ(receiver.indices, indices);
        EXPECT_FALSE(receiver.wrongSize);
    }
}

TEST_F(MovieExtractorThreadTest, QueueHoldsAtMostItsSizeAndTheWorkerWaitsForRoom)
{
    // Default limits and 30 frames. The test expects this to be more than the queue holds, since
    // it then waits for the queue to fill.
    TMovieExtractorThread worker(Put(MovieBytes(MovieOf(30))), Recipe());
    QSignalSpy finished(&worker, &TMovieExtractorThread::Finished);
    worker.start();
    // Nobody takes frames: the thread fills the queue and waits for room.
    QDeadlineTimer deadline(30000);
    // Spins until the queue is full. Waiting counts the frames that have been queued and not yet
    // taken.
    while (worker.Waiting() < worker.QueueSize() && !deadline.hasExpired())
        QThread::yieldCurrentThread();
    ASSERT_EQ(worker.Waiting(), worker.QueueSize());
    // A 100 ms wait must time out: with the queue full the thread blocks for room, neither
    // finishing nor dropping frames, and the count stays at QueueSize.
    EXPECT_FALSE(worker.wait(QDeadlineTimer(100)));
    EXPECT_EQ(worker.Waiting(), worker.QueueSize());

    // Taking makes room; everything arrives in order.
    std::vector<qint64> indices;
    TExtractedFrame frame;
    // Takes frames directly from this thread, without the event loop. When TakePicture finds the
    // queue empty it returns false, and the loop yields so the worker can refill it. The frames
    // are not given back here.
    while (indices.size() < 30 && !deadline.hasExpired()) {
        if (worker.TakePicture(frame))
            indices.push_back(frame.index);
        else
            QThread::yieldCurrentThread();
    }
    ASSERT_TRUE(worker.wait(QDeadlineTimer(30000)));
    std::vector<qint64> expected(30);
    std::iota(expected.begin(), expected.end(), 0);
    EXPECT_EQ(indices, expected);
    // QSignalSpy records through a direct connection, so Finished is counted once without
    // processing any events.
    EXPECT_EQ(finished.count(), 1);
}

TEST_F(MovieExtractorThreadTest, StopEndsTheRunWithoutFurtherSignals)
{
    TMovieExtractorThread worker(Put(MovieBytes(MovieOf(40))), Recipe());
    QSignalSpy finished(&worker, &TMovieExtractorThread::Finished);
    QSignalSpy ready(&worker, &TMovieExtractorThread::PicturesReady);
    worker.start();
    // ready.wait runs an event loop until PicturesReady arrives or 30 s pass. Checking isEmpty
    // first covers a signal that was already recorded.
    ASSERT_TRUE(!ready.isEmpty() || ready.wait(30000)); // the notice may come before the wait
    // StopAndWait returns once the thread is done. Afterwards the queue is empty, and no Finished
    // arrives even after events are processed.
    worker.StopAndWait();
    EXPECT_TRUE(worker.StopRequested());
    EXPECT_EQ(worker.Waiting(), 0);
    QCoreApplication::processEvents();
    EXPECT_EQ(finished.count(), 0);
    TExtractedFrame frame;
    EXPECT_FALSE(worker.TakePicture(frame));
}

TEST_F(MovieExtractorThreadTest, DestroyedAtAnyMomentOfTheRun)
{
    // Destroyed right after start, while opening, and while it waits for room or decodes;
    // the receiver's context goes with it, so nothing arrives after the stop.
    const QString path = Put(MovieBytes(MovieOf(400)));
    // 0 stops right after start. Larger counts first let that many pictures reach the receiver, so
    // the stop falls later in the run.
    for (int picturesFirst : {0, 1, 5, 20}) {
        SCOPED_TRACE(picturesFirst);
        TReceiver receiver;
        size_t shown = 0;
        size_t finished = 0;
        {
            auto owner = std::make_unique<QObject>();
            auto worker = std::make_unique<TMovieExtractorThread>(path, Recipe());
            receiver.Connect(*worker, owner.get());
            worker->start();
            QDeadlineTimer deadline(30000);
            while (int(receiver.numbers.size()) < picturesFirst && !deadline.hasExpired())
                QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 20);
            // Stop does not wait. The counts are taken right after it, and destroying the worker
            // and then owner must keep any queued signal from reaching the receiver afterwards.
            worker->Stop();
            shown = receiver.numbers.size();
            finished = receiver.results.size();
            worker.reset();
            owner.reset();
        }
        QCoreApplication::processEvents();
        EXPECT_EQ(receiver.numbers.size(), shown);
        EXPECT_EQ(receiver.results.size(), finished);
        EXPECT_GE(int(shown), picturesFirst);
        // Whatever arrived before the stop is an unbroken run of pictures numbered from 0.
        EXPECT_EQ(receiver.numbers, Numbers(int(shown)));
    }
}

TEST(VideoErrorMessages, EveryReaderFailureHasItsMessage)
{
    // Cancelled maps to 0, as None does: neither has a message.
    const std::vector<std::pair<eVideoError, int>> table = {
        {eVideoError::None, 0},
        {eVideoError::Cancelled, 0},
        {eVideoError::Open, MsgVideoOpenError},
        {eVideoError::Info, MsgVideoInfoError},
        {eVideoError::NoVideo, MsgVideoStreamError},
        {eVideoError::NoDecoder, MsgVideoFramesError},
        {eVideoError::TooLarge, MsgVideoTooLarge},
    };
    for (const auto &[error, message] : table)
        EXPECT_EQ(VideoErrorMessage(error), message) << int(error);
    EXPECT_EQ(MsgVideoOpenError, 43);
    EXPECT_EQ(MsgVideoStreamError, 44);
    EXPECT_EQ(MsgVideoFramesError, 45);
}
