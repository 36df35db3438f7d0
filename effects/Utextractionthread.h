#pragma once
// What the movie and the Flash extraction threads share: this thread makes the pictures in
// order (decodes a video, draws a Flash movie) and hands them to the extraction workers
// (effects/Utextractionworkers.h), which convert several at once; the user-interface thread
// takes the finished frames in order with TakePicture, shows and adds each, and gives it
// back with GiveBack.
//
// When the next frame in order is ready the thread emits PicturesReady (from a worker's
// thread; connect it queued), once until the next TakePicture; the receiver takes every
// frame waiting then, or keeps taking while Waiting() says some wait. At most QueueSize()
// frames are in flight: the thread waits for room while the receiver does not take.
//
// Stop() (any thread) ends the run: the thread and the workers end within the picture they
// are on, nothing more is emitted or taken; signals already on their way must be ignored by
// the receiver (StopRequested() tells). StopAndWait() and the destructor also join the thread
// and every worker before they return. A derived thread calls StopAndWait() in its own
// destructor, before its members go.

#include "effects/Utextractionworkers.h"

#include <QThread>

#include <atomic>

class TEffectGenerator;

// The recipe of the generator's frames as the extractors make them: the display's size, the
// font of its frame bitmaps and the effect's text (TEffectGenerator::EffectText).
TFrameRecipe ExtractionRecipe(const TEffectGenerator &generator, bool dithering);

class TExtractionThread : public QThread
{
    Q_OBJECT

public:
    explicit TExtractionThread(TFrameRecipe recipe, QObject *parent = nullptr);
    ~TExtractionThread() override;

    TExtractionThread(const TExtractionThread &) = delete;
    TExtractionThread &operator=(const TExtractionThread &) = delete;

    // Asks the run to stop. Safe from any thread.
    void Stop();
    // Stop(), then waits until this thread and every worker have ended.
    void StopAndWait();
    bool StopRequested() const { return m_stop.load(); }

    // The next frame in order; false when none is ready (or after Stop). Safe from any thread.
    bool TakePicture(TExtractedFrame &frame);
    // A frame the receiver is done with (its memory serves later frames).
    void GiveBack(TExtractedFrame &&frame);
    // Frames ready to be taken in order now.
    int Waiting() const;
    // Frames in flight at most.
    int QueueSize() const { return m_workers.Capacity(); }
    // Worker threads converting.
    int Workers() const { return m_workers.Threads(); }

signals:
    void PicturesReady();

protected:
    // For run(): the workers, and the stop request (also the video reader's interrupt flag).
    TExtractionWorkers m_workers;
    std::atomic<bool> m_stop{false};
};
