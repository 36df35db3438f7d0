/*
 * Runs one work function on a QThread of its own, turns any exception into an error code, and
 * passes the end on through a queued Finished signal.
 */
#include "mainwin/composition/Ubackgroundjob.h"

#include <QThread>

#include <new>

TBackgroundJob::TBackgroundJob(TWork work, QObject *parent) : QObject(parent), m_work(std::move(work)) {}

TBackgroundJob::~TBackgroundJob()
{
    Wait();
}

void TBackgroundJob::Start()
{
    if (m_thread)
        return;
    m_thread.reset(QThread::create([this] {
        // If m_work throws, this value is stored instead; std::bad_alloc gives ecNoMemory.
        eErrorCode result = ecException;
        try {
            result = m_work();
        } catch (const std::bad_alloc &) {
            result = ecNoMemory;
        } catch (...) {
            result = ecException;
        }
        m_result = result;
        // m_done is set before the thread itself ends, so Running can turn false while the thread
        // is still ending.
        m_done = true;
    }));
    // The thread object lives on this thread: its finished() reaches us queued, after run().
    connect(m_thread.get(), &QThread::finished, this, &TBackgroundJob::Finished, Qt::QueuedConnection);
    m_thread->start();
}

bool TBackgroundJob::Running() const
{
    return m_thread && !m_done.load();
}

void TBackgroundJob::Wait()
{
    if (m_thread)
        m_thread->wait();
}
