// The extraction workers: the frames they make are the generator's own (its converter, then
// its effect text) bit for bit, whatever worker makes which; they come back in the order of
// submission through a bounded window; video pictures are scaled as the reader scales them;
// stopping ends every wait at any moment; memory running out costs the frame it hits only.
#include "effects/Utextractionworkers.h"

#include "EffectFixture.h"
#include "common/MovieFixtures.h"
#include "effects/Utextractionthread.h"

#include <gtest/gtest.h>

#include <QRandomGenerator>

#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

using namespace vx5test;

namespace {

// Random colours from a fixed seed, so the same seed always gives the same picture; maxValue caps
// every channel, and 1 gives only 0 and 1.
QImage Noise(QSize size, quint32 seed, int maxValue = 255)
{
    QRandomGenerator random(seed);
    QImage image(size, QImage::Format_RGB32);
    for (int y = 0; y < size.height(); ++y)
        for (int x = 0; x < size.width(); ++x)
            image.setPixel(x, y, qRgb(random.bounded(maxValue + 1), random.bounded(maxValue + 1),
                                      random.bounded(maxValue + 1)));
    return image;
}

QImage Flat(QSize size, QRgb colour)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(colour);
    return image;
}

// Takes every frame of `count` jobs, in order, waiting for each.
std::vector<TExtractedFrame> TakeAll(TExtractionWorkers &workers, int count)
{
    std::vector<TExtractedFrame> frames;
    // The 30-second deadline turns a hang into a short list, which the callers' size checks then
    // report.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (int(frames.size()) < count && std::chrono::steady_clock::now() < deadline) {
        TExtractedFrame frame;
        // Take does not wait: false means nothing is ready yet, so the loop yields and polls
        // again.
        if (workers.Take(frame))
            frames.push_back(std::move(frame));
        else
            std::this_thread::yield();
    }
    return frames;
}

// The test is its own EffectFixture, so the generator it binds is the one the workers' recipe is
// taken from.
class ExtractionWorkers : public testing::Test, public EffectFixture
{
protected:
    void SetUp() override
    {
        // A 128 x 32 display, with the movie extraction entry chosen for movie content.
        ASSERT_TRUE(Bind(128, 32));
        Choose(eefPicturesFromMovie, 0, ckMovie);
    }

    // The frame the user-interface thread made of a picture before the workers: the
    // generator's frame bitmap, its converter, its effect text.
    TLevelBitmap GeneratorsFrame(const QImage &picture, bool dithering)
    {
        // The reference path for one picture: the generator's frame bitmap, then its converter
        // with the same dithering, then its effect text, in that order.
        Generator->PrepareFrameBitmap(&m_frame);
        EXPECT_TRUE(Generator->Converter.Convert(picture, m_frame, dithering));
        Generator->DrawEffectText(&m_frame);
        // Returned as a copy, because the next call overwrites m_frame.
        TLevelBitmap copy;
        copy.Assign(m_frame);
        return copy;
    }

private:
    TLevelBitmap m_frame; // kept from one frame to the next, as the window kept it
};

} // namespace

TEST_F(ExtractionWorkers, FramesAreTheGeneratorsOwnBitForBit)
{
    const QSize display(Width(), Height());
    // Full-range noise, flat colours and noise capped at 40, 1 and 128 take the converter across
    // its levels.
    const std::vector<QImage> pictures = {
        Noise(display, 1),          Flat(display, qRgb(0, 0, 0)),       Noise(display, 2, 40),
        Flat(display, qRgb(90, 200, 30)), Noise(display, 3),          Noise(display, 4, 1),
        Noise(display, 5),          Flat(display, qRgb(255, 255, 255)), Noise(display, 6, 128),
    };
    struct Case
    {
        const char *what;
        QString text;
        bool shadow;
        uint8_t quality;
        bool dithering;
    };
    const Case cases[] = {
        {"text with its shadow, smoothed, dithered", QStringLiteral("Hello"), true, FontQualityAntialiased, true},
        {"text without shadow, dithered", QStringLiteral("Two\r\nlines"), false, FontQualityAntialiased, true},
        {"text with its shadow, plain levels", QStringLiteral("Hello"), true, FontQualityAntialiased, false},
        {"text in the default quality", QStringLiteral("Ok"), true, FontQualityDefault, true},
        {"no text", QString(), false, FontQualityAntialiased, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        SetText(c.text, 14, c.shadow);
        Text().FontQuality = c.quality;
        Text().TextColor = LevelColors[15];
        Text().ShadowColor = LevelColors[3];
        // PrepareGeneration runs after the text settings and before the recipe is taken, so the
        // workers and the reference path see the same text.
        ASSERT_EQ(Generator->PrepareGeneration(), ecOK);

        // Three workers share the jobs, so which worker makes which frame varies from run to run.
        TExtractionWorkers workers(ExtractionRecipe(*Generator, c.dithering), 3);
        // Submitting on another thread while this one takes lets Submit wait for room in the
        // window without blocking the consumer.
        std::thread producer([&] {
            for (size_t i = 0; i < pictures.size(); ++i) {
                TExtractionJob job;
                job.index = qint64(i);
                job.picture = pictures[i];
                ASSERT_TRUE(workers.Submit(std::move(job)));
            }
        });
        std::vector<TExtractedFrame> frames = TakeAll(workers, int(pictures.size()));
        producer.join();
        ASSERT_EQ(frames.size(), pictures.size());
        for (size_t i = 0; i < frames.size(); ++i) {
            SCOPED_TRACE(i);
            // Frames come back in submission order, with the picture unchanged and levels
            // identical to the reference.
            EXPECT_EQ(frames[i].index, qint64(i));
            EXPECT_EQ(frames[i].state, eExtracted::Ready);
            EXPECT_EQ(frames[i].picture, pictures[i]);
            EXPECT_TRUE(frames[i].levels.SameLevels(GeneratorsFrame(pictures[i], c.dithering)));
        }
    }
}

TEST_F(ExtractionWorkers, InOrderThroughABoundedWindowWithMemoryReused)
{
    // Many small jobs over four workers: while nobody takes, the producer stops at the
    // window's size; then, the consumer slower than the workers, every frame comes in order
    // and right, the pictures and bitmaps given back serving later frames.
    const QSize display(Width(), Height());
    SetText(QStringLiteral("8"), 10, true);
    ASSERT_EQ(Generator->PrepareGeneration(), ecOK);
    // Four workers and a window of six frames.
    TExtractionWorkers workers(ExtractionRecipe(*Generator, true), 4, 6);
    EXPECT_EQ(workers.Threads(), 4);
    EXPECT_EQ(workers.Capacity(), 6);
    std::atomic<int> notices{0};
    // Counts calls of the notice; the test requires at least one below.
    workers.SetNotice([&] { ++notices; });

    constexpr int Count = 120;
    std::atomic<int> submitted{0};
    std::thread producer([&] {
        for (int i = 0; i < Count; ++i) {
            TExtractionJob job;
            job.index = i;
            job.picture = workers.SparePicture(); // given back or new: drawn over completely
            EXPECT_EQ(job.picture.size(), display);
            // The colour follows from the index, so the consumer can rebuild the expected picture:
            // index 40 gives (40, 24, 40), since 280 % 256 is 24.
            job.picture.fill(qRgb(i % 256, (7 * i) % 256, 40));
            ASSERT_TRUE(workers.Submit(std::move(job)));
            ++submitted;
        }
    });
    const auto full = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    // Waits until the window is full, then lets 50 ms pass so that a producer that did not wait
    // would already have submitted more.
    while (workers.Ready() < workers.Capacity() && std::chrono::steady_clock::now() < full)
        std::this_thread::yield();
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_EQ(submitted.load(), workers.Capacity()) << "the producer waits for room";
    EXPECT_EQ(workers.Ready(), workers.Capacity());

    std::vector<qint64> indices;
    // Holds the bits of the first bitmap taken; seeing the same address again later shows that a
    // given-back bitmap was reused.
    const void *firstLevels = nullptr;
    bool levelsReused = false;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (int(indices.size()) < Count && std::chrono::steady_clock::now() < deadline) {
        TExtractedFrame frame;
        if (!workers.Take(frame)) {
            std::this_thread::yield();
            continue;
        }
        indices.push_back(frame.index);
        const QImage expected = Flat(display, qRgb(int(frame.index % 256), int((7 * frame.index) % 256), 40));
        EXPECT_EQ(frame.picture, expected) << frame.index;
        EXPECT_TRUE(frame.levels.SameLevels(GeneratorsFrame(expected, true))) << frame.index;
        if (!firstLevels)
            firstLevels = frame.levels.Bits();
        else
            levelsReused = levelsReused || frame.levels.Bits() == firstLevels;
        // Keeps the consumer slower than the workers, so the window stays full and frames wait
        // their turn.
        std::this_thread::sleep_for(std::chrono::microseconds(200));
        // Hands the picture and the bitmap back for SparePicture and later frames.
        workers.GiveBack(std::move(frame));
    }
    producer.join();
    std::vector<qint64> expected(Count);
    for (int i = 0; i < Count; ++i)
        expected[size_t(i)] = i;
    EXPECT_EQ(indices, expected);
    EXPECT_TRUE(levelsReused) << "bitmaps given back serve later frames";
    EXPECT_GE(notices.load(), 1);
    // With every frame taken, WaitConverted returns true and nothing is left ready.
    EXPECT_TRUE(workers.WaitConverted());
    EXPECT_EQ(workers.Ready(), 0);
}

TEST_F(ExtractionWorkers, VideoPicturesAreScaledAsTheReaderScalesThem)
{
    QuietVideoLog();
    TMovieShape gaps;
    gaps.numbers = {1, 2, 5};
    const QSize display(Width(), Height());
    // Two readers of the same bytes: one scales each picture itself, the other passes the raw
    // frame on for the workers to scale.
    TVideoReader scaling;
    TVideoReader deferring;
    ASSERT_EQ(int(scaling.OpenMemory(MovieBytes(gaps))), int(eVideoError::None));
    ASSERT_EQ(int(deferring.OpenMemory(MovieBytes(gaps))), int(eVideoError::None));
    scaling.SetTargetSize(display);
    deferring.SetTargetSize(display);
    deferring.SetDeferredScaling(true);
    SetText(QStringLiteral("Hi"), 12, true);
    ASSERT_EQ(Generator->PrepareGeneration(), ecOK);
    TExtractionWorkers workers(ExtractionRecipe(*Generator, true), 2, 16); // room for every picture
    std::vector<QImage> expected;
    for (TVideoPicture picture; scaling.Next(picture);)
        expected.push_back(picture.image);
    int count = 0;
    for (TVideoPicture picture; deferring.Next(picture); ++count) {
        TExtractionJob job;
        job.index = picture.index;
        job.fromVideo = true;
        // The raw frame goes in, and fromVideo marks it for scaling by the worker; the expected
        // picture is the one the scaling reader made.
        job.video = picture.frame;
        job.repeated = picture.repeated;
        ASSERT_TRUE(workers.Submit(std::move(job)));
    }
    ASSERT_EQ(size_t(count), expected.size());
    const std::vector<TExtractedFrame> frames = TakeAll(workers, count);
    ASSERT_EQ(frames.size(), expected.size());
    for (size_t i = 0; i < frames.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(frames[i].repeated, i == 0 || i == 3 || i == 4) << "black first, then drop frames";
        EXPECT_EQ(frames[i].picture, expected[i]);
        EXPECT_TRUE(frames[i].levels.SameLevels(GeneratorsFrame(expected[i], true)));
    }
    // No job failed to read.
    EXPECT_EQ(workers.Unreadable(), 0);
}

TEST_F(ExtractionWorkers, StopEndsEveryWaitAtAnyMoment)
{
    const QSize display(Width(), Height());
    // Stops after none, one or five frames are taken, so the stop finds the workers and the
    // producer in different states.
    for (const int takenFirst : {0, 1, 5}) {
        SCOPED_TRACE(takenFirst);
        TExtractionWorkers workers(ExtractionRecipe(*Generator, true), 2, 4);
        std::atomic<int> noticesAfterStop{0};
        std::atomic<bool> stopped{false};
        // Counts only the notices that arrive after the stop is flagged.
        workers.SetNotice([&] { noticesAfterStop += stopped.load() ? 1 : 0; });
        std::atomic<bool> refused{false};
        std::thread producer([&] {
            // More than the window holds: the producer ends up waiting for room.
            for (int i = 0; i < 50; ++i) {
                TExtractionJob job;
                job.index = i;
                job.picture = Noise(display, quint32(i));
                if (!workers.Submit(std::move(job))) {
                    refused = true;
                    return;
                }
            }
        });
        std::vector<TExtractedFrame> frames = TakeAll(workers, takenFirst);
        EXPECT_EQ(int(frames.size()), takenFirst);
        // Gives the producer time to fill the four places and start waiting for room.
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        // Flagged before Stop, so any notice from then on is counted.
        stopped = true;
        workers.Stop();
        producer.join();
        EXPECT_TRUE(refused.load()) << "the waiting producer is let go";
        // After Stop every call refuses: Take, WaitConverted and a late Submit return false, and
        // nothing is ready.
        EXPECT_TRUE(workers.Stopped());
        TExtractedFrame frame;
        EXPECT_FALSE(workers.Take(frame));
        EXPECT_EQ(workers.Ready(), 0);
        EXPECT_FALSE(workers.WaitConverted());
        TExtractionJob late;
        late.picture = Noise(display, 99);
        EXPECT_FALSE(workers.Submit(std::move(late)));
        // Join follows Stop; no notice may arrive after the stop.
        workers.Join();
        EXPECT_EQ(noticesAfterStop.load(), 0);
    }
}

TEST_F(ExtractionWorkers, MemoryRunningOutGivesANoMemoryFrameInItsPlaceAndTheRestGoOn)
{
    // One worker, so that its allocations come in the order of the jobs. Where one finds no
    // memory, that frame comes as NoMemory in its place (the consumer ends the run there,
    // with the frames before it added); nothing ends the program, nothing waits for ever.
    QuietVideoLog();
    TMovieShape shape;
    // Six frames, read once by a scaling reader to get the expected pictures.
    shape.frames = 6;
    const QSize display(Width(), Height());
    TVideoReader scaling;
    ASSERT_EQ(int(scaling.OpenMemory(MovieBytes(shape))), int(eVideoError::None));
    scaling.SetTargetSize(display);
    std::vector<QImage> expected;
    for (TVideoPicture picture; scaling.Next(picture);)
        expected.push_back(picture.image);
    ASSERT_EQ(expected.size(), 6u);
    SetText(QStringLiteral("Hi"), 12, true);
    ASSERT_EQ(Generator->PrepareGeneration(), ecOK);

    struct Case
    {
        const char *what;
        eWorkerAllocation site;
        int passes;
        int lost; // the frame that comes as NoMemory; -1 none
    };
    // In these cases `passes` matches the index of the frame lost, except at Spare, where the
    // failure costs no frame.
    const Case cases[] = {
        {"a job joining the queue", eWorkerAllocation::Queue, 2, 2},
        {"the worker's scaler", eWorkerAllocation::Scaler, 0, 0},
        {"a frame handed over", eWorkerAllocation::HandOver, 3, 3},
        {"a frame given back for reuse", eWorkerAllocation::Spare, 1, -1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        TVideoReader deferring;
        ASSERT_EQ(int(deferring.OpenMemory(MovieBytes(shape))), int(eVideoError::None));
        deferring.SetTargetSize(display);
        deferring.SetDeferredScaling(true);
        TExtractionWorkers workers(ExtractionRecipe(*Generator, true), 1, 16); // room for every picture
        // FailAllocation is static and holds for every TExtractionWorkers, so it is cleared with
        // -1 before the checks below, whose ASSERTs could end the test early.
        TExtractionWorkers::FailAllocation(c.site, c.passes);
        int count = 0;
        for (TVideoPicture picture; deferring.Next(picture); ++count) {
            TExtractionJob job;
            job.index = picture.index;
            job.fromVideo = true;
            job.video = picture.frame;
            ASSERT_TRUE(workers.Submit(std::move(job)));
        }
        ASSERT_EQ(count, 6);
        // Conversion finishes even with a frame lost: WaitConverted returns true.
        EXPECT_TRUE(workers.WaitConverted());
        std::vector<TExtractedFrame> frames;
        // Each frame is copied into the list before the taken one is given back, so giving back
        // still runs while the Spare case is failing.
        for (TExtractedFrame frame; int(frames.size()) < count && workers.Take(frame);) {
            frames.push_back(frame);
            workers.GiveBack(std::move(frame));
        }
        TExtractionWorkers::FailAllocation(c.site, -1);
        ASSERT_EQ(frames.size(), expected.size()) << "every frame comes, in order";
        for (size_t i = 0; i < frames.size(); ++i) {
            SCOPED_TRACE(i);
            EXPECT_EQ(frames[i].index, qint64(i));
            // The lost frame keeps its index and its place; only its content check is skipped.
            if (int(i) == c.lost) {
                EXPECT_EQ(frames[i].state, eExtracted::NoMemory);
                continue;
            }
            ASSERT_EQ(frames[i].state, eExtracted::Ready);
            EXPECT_EQ(frames[i].picture, expected[i]);
            EXPECT_TRUE(frames[i].levels.SameLevels(GeneratorsFrame(expected[i], true)));
        }
        EXPECT_EQ(workers.Ready(), 0);
        EXPECT_EQ(workers.Unreadable(), 0);
    }
}
