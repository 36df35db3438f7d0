#pragma once
// One piece of work on a thread of its own, for a window that shows its progress meanwhile:
// the window starts it, keeps polling what the work publishes (under the work's own lock),
// and learns of the end from Finished(), delivered on the window's thread. The work itself
// never touches a window and never reads the message table; it returns a result code.
//
// Destroying the job waits for the thread: a window declares the job after everything the
// work uses, so that the job goes first.

#include "model/Ulngstrings.h"

#include <QObject>

#include <atomic>
#include <functional>
#include <memory>

class QThread;

class TBackgroundJob : public QObject
{
    Q_OBJECT

public:
    using TWork = std::function<eErrorCode()>;

    explicit TBackgroundJob(TWork work, QObject *parent = nullptr);
    ~TBackgroundJob() override;

    // Starts the work once; later calls do nothing.
    void Start();
    bool Started() const { return m_thread != nullptr; }
    // Started and not yet finished.
    bool Running() const;
    // The work's result, once Finished() came.
    eErrorCode Result() const { return m_result.load(); }
    // Waits for the thread to end (at once when it never started).
    void Wait();

signals:
    // The work has ended; queued to the job's thread (the window's).
    void Finished();

private:
    TWork m_work;
    std::unique_ptr<QThread> m_thread;
    std::atomic<eErrorCode> m_result{ecOK};
    std::atomic<bool> m_done{false};
};
