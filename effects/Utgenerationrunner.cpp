/*
 * Runs the generator's GenerateEffect on its own QThread or, for the Flash and video effects,
 * inside Start itself, and in both cases reports through a queued WorkerDone, so Finished arrives
 * from the event loop after Start has returned. Cancelling sets an atomic flag and asks the
 * generator to stop, again on each progress tick and in the destructor.
 */
#include "effects/Utgenerationrunner.h"

#include <QDeadlineTimer>
#include <QThread>

#include <new>

TGenerationRunner::TGenerationRunner(TEffectGenerator &generator, QObject *parent)
    : QObject(parent), m_generator(generator)
{
    m_progress.setInterval(ProgressIntervalMs);
    connect(&m_progress, &QTimer::timeout, this, &TGenerationRunner::Tick);
}

TGenerationRunner::~TGenerationRunner()
{
    if (m_worker) {
        m_cancel.store(true);
        m_generator.RequestStop();
        // The generator clears a stop asked in the instant before it starts: ask again
        // until the worker has ended.
        while (!m_worker->wait(QDeadlineTimer(ProgressIntervalMs)))
            m_generator.RequestStop();
    }
}

bool TGenerationRunner::RunsOnWorker(uint8_t effectType)
{
    return effectType != eefPicturesFromFlash && effectType != eefPicturesFromMovie;
}

bool TGenerationRunner::Start(size_t room)
{
    if (m_running)
        return false;
    m_running = true;
    m_room = room;
    m_cancel.store(false);
    if (!RunsOnWorker(m_generator.CreationHelper->EffectType)) {
        // Run blocks here on the calling thread; the progress timer is never started on this path.
        const eErrorCode status = Run();
        QMetaObject::invokeMethod(this, [this, status] { WorkerDone(status); }, Qt::QueuedConnection);
        return true;
    }
    // The lambda captures this, so the destructor must not return before the thread ends, which
    // its wait loop ensures.
    m_worker.reset(QThread::create([this] {
        const eErrorCode status = Run();
        QMetaObject::invokeMethod(this, [this, status] { WorkerDone(status); }, Qt::QueuedConnection);
    }));
    m_worker->setObjectName(QStringLiteral("generation"));
    m_worker->start();
    m_progress.start();
    return true;
}

void TGenerationRunner::Cancel()
{
    if (!m_running)
        return;
    m_cancel.store(true);
    m_generator.RequestStop();
}

bool TGenerationRunner::WaitForWorker(int timeoutMs)
{
    return !m_worker || m_worker->wait(QDeadlineTimer(timeoutMs));
}

eErrorCode TGenerationRunner::Run()
{
    eErrorCode status = ecOK;
    // A stop asked before the generation began: nothing is generated.
    if (m_cancel.load())
        return ecAborted;
    try {
        m_generator.GenerateEffect(status, m_room);
    } catch (const std::bad_alloc &) {
        status = ecNoMemory;
    } catch (...) {
        status = ecException;
    }
    // A cancel during the generation discards the frames made, whatever status the generator gave;
    // the clearing is guarded so Run never throws.
    if (m_cancel.load()) {
        try {
            m_generator.Frames.clear();
            m_generator.Frames.shrink_to_fit();
        } catch (...) {
        }
        status = ecAborted;
    }
    return status;
}

void TGenerationRunner::WorkerDone(eErrorCode status)
{
    if (m_worker) {
        // The worker posted this call as its last step, so the wait is short; resetting frees the
        // thread before another Start.
        m_worker->wait();
        m_worker.reset();
    }
    m_progress.stop();
    m_running = false;
    // No final Progress after a cancel, since the frames have been thrown away.
    if (status != ecAborted)
        emit Progress(FramesMade());
    emit Finished(status);
}

void TGenerationRunner::Tick()
{
    if (!m_running)
        return;
    if (m_cancel.load())
        m_generator.RequestStop(); // in case the generator began after the first request
    emit Progress(FramesMade());
}
