// The generation runner: the frames a worker makes are the frames GenerateEffect makes for
// the same seed; progress grows while it runs; Cancel (even before the worker began) leaves
// nothing; one generation at a time; the Flash and video effects run on the calling thread;
// an exception becomes a status; a runner destroyed mid-run stops its worker.
#include "EffectFixture.h"

#include "effects/Utgenerationrunner.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QSignalSpy>
#include <QThread>

#include <stdexcept>

using namespace vx5test;

namespace {

// A generation of a few thousand frames: a long text passing a 256 x 64 display.
void LongPassing(EffectFixture &f)
{
    // The text is six copies of one phrase, which makes a long passing run.
    // ProgressGrowsWhileItRuns requires more than 1000 frames from it, and the cancel and destroy
    // tests need the worker to still be busy when they act on it.
    f.Bind(256, 64);
    f.Choose(eefMove, 0);
    f.SetText(QString(QStringLiteral("Passing text on the runner ")).repeated(6), 20);
}

// Returns the status from the first Finished signal, waiting up to a minute if it has not arrived
// yet. A timeout yields ecException, so a hung run fails the caller's comparison instead of
// blocking it.
eErrorCode Finish(QSignalSpy &finished)
{
    // The spy may already hold the signal after a quick run. QSignalSpy::wait waits for a new
    // emission, so it is called only when the spy is still empty.
    if (finished.isEmpty() && !finished.wait(60000))
        return ecException;
    return finished.first().first().value<eErrorCode>();
}

// Frames match when their counts are equal and each pair has the same pixels and display time.
// Other frame fields, such as Special or Selected, are not compared.
bool SameFrames(const std::vector<TFrm> &a, const std::vector<TFrm> &b)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (a[i].Pixels != b[i].Pixels || a[i].DisplayTime != b[i].DisplayTime)
            return false;
    return true;
}

} // namespace

TEST(GenerationRunner, FramesAreThoseOfADirectGeneration)
{
    // One effect is fixed and one draws from the generator's random source. Equal frames in the
    // second case show that the worker starts from the same seed as the direct run.
    const struct
    {
        const char *what;
        eEffectType effect;
        int preset;
    } cases[] = {
        {"passing", eefMove, 1},
        {"random choice (draws from the generator's random source)", eefRandom, 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        EffectFixture direct;
        direct.Choose(c.effect, c.preset);
        direct.SetText(QStringLiteral("VX5 runner"));
        ASSERT_EQ(direct.Generate(), ecOK);
        ASSERT_FALSE(direct.Frames().empty());

        EffectFixture threaded;
        threaded.Choose(c.effect, c.preset);
        threaded.SetText(QStringLiteral("VX5 runner"));
        // The list is emptied before the runner starts, so every frame compared afterwards came
        // from the worker.
        threaded.Generator->Frames.clear();
        TGenerationRunner runner(*threaded.Generator);
        QSignalSpy finished(&runner, &TGenerationRunner::Finished);
        ASSERT_TRUE(runner.Start());
        EXPECT_TRUE(runner.IsRunning());
        EXPECT_EQ(Finish(finished), ecOK);
        EXPECT_FALSE(runner.IsRunning());
        EXPECT_TRUE(SameFrames(threaded.Frames(), direct.Frames()));
        // FramesMade ends at the full count of the run, not at the last reported batch.
        EXPECT_EQ(runner.FramesMade(), static_cast<int>(direct.Frames().size()));
    }
}

TEST(GenerationRunner, ProgressGrowsWhileItRuns)
{
    EffectFixture f;
    LongPassing(f);
    TGenerationRunner runner(*f.Generator);
    QSignalSpy finished(&runner, &TGenerationRunner::Finished);
    QSignalSpy progress(&runner, &TGenerationRunner::Progress);
    ASSERT_TRUE(runner.Start());
    std::vector<int> seen;
    // Samples FramesMade on the test thread and lets the event loop deliver queued Progress and
    // Finished signals for at most 1 ms per pass. The loop ends once Finished has been delivered.
    while (finished.isEmpty()) {
        seen.push_back(runner.FramesMade());
        QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
    }
    EXPECT_EQ(Finish(finished), ecOK);
    const int total = static_cast<int>(f.Frames().size());
    EXPECT_GT(total, 1000);
    // A sorted list means no sample was lower than the one before it. A sample strictly between 0
    // and the total shows that the count is visible part-way through the run, not only at its end.
    EXPECT_TRUE(std::is_sorted(seen.begin(), seen.end())) << "never goes back";
    EXPECT_TRUE(std::any_of(seen.begin(), seen.end(), [total](int n) { return n > 0 && n < total; }))
        << "seen part-way";
    ASSERT_FALSE(progress.isEmpty());
    EXPECT_EQ(progress.last().first().toInt(), total) << "the last report is the whole count";
}

TEST(GenerationRunner, CancelLeavesNothing)
{
    EffectFixture f;
    LongPassing(f);
    TGenerationRunner runner(*f.Generator);
    QSignalSpy finished(&runner, &TGenerationRunner::Finished);
    ASSERT_TRUE(runner.Start());
    // Start is refused while a generation is still running.
    EXPECT_FALSE(runner.Start()) << "one generation at a time";
    QElapsedTimer waited;
    waited.start();
    // Waits until 50 frames exist, until the run has finished, or until 30 s have passed, so that
    // Cancel usually lands mid-run. If the run finished first, the ecAborted check below fails.
    while (runner.FramesMade() < 50 && finished.isEmpty() && waited.elapsed() < 30000)
        QThread::yieldCurrentThread();
    runner.Cancel();
    EXPECT_EQ(Finish(finished), ecAborted);
    EXPECT_TRUE(f.Frames().empty());
    // A capacity of zero shows that the frame storage was released, not just cleared.
    EXPECT_EQ(f.Frames().capacity(), 0u) << "their memory given back";
    EXPECT_FALSE(runner.IsRunning());

    // The runner is ready for the next one.
    QSignalSpy again(&runner, &TGenerationRunner::Finished);
    // A fresh spy is needed because Finish reads the first signal, and finished still holds the
    // first run's ecAborted.
    f.SetText(QStringLiteral("short"));
    ASSERT_TRUE(runner.Start());
    EXPECT_EQ(Finish(again), ecOK);
    EXPECT_FALSE(f.Frames().empty());
}

TEST(GenerationRunner, CancelBeforeTheWorkerBeganIsKept)
{
    // Cancel comes directly after Start, so it can land before the worker thread has begun. Twenty
    // rounds make that order more likely to occur at least once.
    for (int round = 0; round < 20; ++round) {
        SCOPED_TRACE(round);
        EffectFixture f;
        LongPassing(f);
        TGenerationRunner runner(*f.Generator);
        QSignalSpy finished(&runner, &TGenerationRunner::Finished);
        ASSERT_TRUE(runner.Start());
        runner.Cancel();
        EXPECT_EQ(Finish(finished), ecAborted);
        EXPECT_TRUE(f.Frames().empty());
    }
}

TEST(GenerationRunner, FlashAndVideoRunOnTheCallingThread)
{
    EffectFixture f;
    QThread *ranOn = nullptr;
    // The callback records the thread it runs on.
    f.Generator->OnFlash = [&] { ranOn = QThread::currentThread(); };
    f.Choose(eefPicturesFromFlash, 0, ckFlash);
    TGenerationRunner runner(*f.Generator);
    QSignalSpy finished(&runner, &TGenerationRunner::Finished);
    ASSERT_TRUE(runner.Start());
    // Checked as soon as Start returns: the Flash effect has already run inside Start, on the test
    // thread.
    EXPECT_EQ(ranOn, QThread::currentThread());
    // Even so, Finished is not emitted during Start. It arrives only when Finish lets the event
    // loop run.
    EXPECT_TRUE(finished.isEmpty()) << "reported through the event loop like every other";
    EXPECT_EQ(Finish(finished), ecOK);
    EXPECT_TRUE(TGenerationRunner::RunsOnWorker(eefMove));
    EXPECT_FALSE(TGenerationRunner::RunsOnWorker(eefPicturesFromMovie));
}

TEST(GenerationRunner, AnExceptionBecomesAStatus)
{
    const struct
    {
        const char *what;
        std::function<void()> fault;
        eErrorCode status;
    } cases[] = {
        {"out of memory", [] { throw std::bad_alloc(); }, ecNoMemory},
        {"anything else", [] { throw std::runtime_error("extractor failed"); }, ecException},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        EffectFixture f;
        // The movie callback throws. Per the cases above, std::bad_alloc must become ecNoMemory,
        // and any other exception must become ecException.
        f.Generator->OnMovie = [&c](bool) { c.fault(); };
        f.Choose(eefPicturesFromMovie, 0, ckMovie);
        TGenerationRunner runner(*f.Generator);
        QSignalSpy finished(&runner, &TGenerationRunner::Finished);
        ASSERT_TRUE(runner.Start());
        EXPECT_EQ(Finish(finished), c.status);
    }
}

TEST(GenerationRunner, DestroyedMidRunStopsItsWorker)
{
    EffectFixture f;
    LongPassing(f);
    {
        // The runner lives only in this block, so its destructor runs while the worker is still
        // making frames.
        TGenerationRunner runner(*f.Generator);
        ASSERT_TRUE(runner.Start());
        // Waits for at least ten frames, so destruction happens after the worker has started
        // producing. This wait has no timeout.
        while (runner.FramesMade() < 10)
            QThread::yieldCurrentThread();
    }
    // Stopping the worker also leaves the generator's list empty.
    EXPECT_TRUE(f.Frames().empty());
    QCoreApplication::processEvents(); // the report of the gone runner is dropped
}
