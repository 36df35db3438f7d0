#pragma once
// Runs one generation of the effect generator (GenerateEffect) off the user-interface
// thread, so that a long effect neither freezes the windows nor lets them paint a half-made
// frame list. The runner lives on the user-interface thread; its signals arrive there.
//
//   runner.Start(room)    the generation of the creation settings as they are now, at most
//                         `room` frames (the room left in the spot they are for, TRunRoom);
//                         the frames are appended to the generator's frame list (the caller
//                         empties it first). The Flash and video effects run on the calling
//                         thread instead (they open their extraction windows), then finish
//                         the same way.
//   Progress(frames)      every ProgressIntervalMs while it runs: the frames made so far.
//   Cancel()              asks it to stop at the next frame; the frames made are thrown away
//                         and Finished reports ecAborted. A stop asked before the worker has
//                         begun is not lost.
//   Finished(status)      once per Start, after the worker has ended: ecOK, or the status of
//                         the generation (ecAborted after Cancel). An exception in the worker
//                         never leaves it: it becomes ecNoMemory or ecException.
//
// While a generation runs (from Start until Finished) nothing else may touch the generator:
// not its creation settings, its frame list, its catalogue's settings nor its binding. The
// window that starts it disables every input that would (the content editors and the
// settings panel, the preset tiles, OK and the mode actions, the composition's size), shows
// the progress with a Cancel button, and handles a change event that still comes (a language
// change re-applies the panels) only after Finished. Only FramesMade() and Cancel() may be
// used meanwhile. The runner's destructor cancels and waits for the worker.

#include "effects/Uteffectgenerator.h"
#include "model/Ulngstrings.h"

#include <QObject>
#include <QTimer>

#include <atomic>
#include <memory>

class QThread;

class TGenerationRunner : public QObject
{
    Q_OBJECT

public:
    static constexpr int ProgressIntervalMs = 50;

    explicit TGenerationRunner(TEffectGenerator &generator, QObject *parent = nullptr);
    ~TGenerationRunner() override;
    TGenerationRunner(const TGenerationRunner &) = delete;
    TGenerationRunner &operator=(const TGenerationRunner &) = delete;

    // Starts a generation that makes at most `room` frames; false, nothing started, while one
    // runs.
    bool Start(size_t room = MaxFramesPerSpot);
    // Asks the running generation to stop (nothing when none runs).
    void Cancel();
    // From Start until Finished is emitted.
    bool IsRunning() const { return m_running; }
    bool IsCancelled() const { return m_cancel.load(); }
    // Frames the running (or last) generation has made.
    int FramesMade() const { return m_generator.FramesMade(); }
    // Waits, without handling events, until the worker has ended (Finished still comes
    // through the event loop). True when no worker runs at return.
    bool WaitForWorker(int timeoutMs);

    // Whether an effect's generation runs on the worker (all but Flash and video).
    static bool RunsOnWorker(uint8_t effectType);

signals:
    void Progress(int framesMade);
    void Finished(eErrorCode status);

private:
    // The generation itself, on whichever thread runs it; never throws.
    eErrorCode Run();
    // Back on the runner's thread: joins the worker and reports.
    void WorkerDone(eErrorCode status);
    void Tick();

    TEffectGenerator &m_generator;
    std::unique_ptr<QThread> m_worker;
    std::atomic<bool> m_cancel{false};
    bool m_running = false;
    size_t m_room = MaxFramesPerSpot; // of the run under way
    QTimer m_progress;
};
