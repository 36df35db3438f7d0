#include "app/Udisplayssaver.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QEvent>
#include <QMetaObject>

#include <mutex>
#include <utility>

// What the user-interface thread and the worker share, under the lock.
struct TDisplaysSaver::TShared
{
    std::mutex lock;
    // The newest job not yet begun.
    std::optional<TDisplaysSaveJob> waiting;
    // The file as this copy last read or wrote it.
    QByteArray known;
    // Counts the reads of the file: a job made before the last one is void, and so is a
    // change found by it.
    uint64_t generation = 0;
    // The file is kept as path + ".bak" before it is next written over.
    bool keepCopy = false;
    // The user-interface thread waits for the worker (Finish, the destructor).
    bool finishing = false;
};

TDisplaysSaver::TDisplaysSaver(QObject *parent) : QObject(parent), m_shared(std::make_shared<TShared>())
{
    m_pool.setMaxThreadCount(1);
}

TDisplaysSaver::~TDisplaysSaver()
{
    {
        const std::scoped_lock guard(m_shared->lock);
        m_shared->finishing = true;
    }
    m_pool.waitForDone();
}

void TDisplaysSaver::FileRead(const QByteArray &digest, bool readWhole)
{
    const std::scoped_lock guard(m_shared->lock);
    m_shared->known = digest;
    m_shared->keepCopy = !readWhole;
    m_shared->waiting.reset();
    ++m_shared->generation;
}

void TDisplaysSaver::KeepCopy()
{
    const std::scoped_lock guard(m_shared->lock);
    m_shared->keepCopy = true;
}

void TDisplaysSaver::SaveInBackground(TDisplaysSaveJob job)
{
    {
        const std::scoped_lock guard(m_shared->lock);
        m_shared->waiting = std::move(job);
    }
    m_pool.start([this] { SaveWaiting(); });
}

void TDisplaysSaver::SaveWaiting()
{
    std::optional<TDisplaysSaveJob> job;
    {
        const std::scoped_lock guard(m_shared->lock);
        job = std::exchange(m_shared->waiting, std::nullopt);
    }
    if (!job)
        return; // an earlier task took it with the one it replaced
    const TDisplaysSaveOutcome outcome = Save(*job, true);
    QMetaObject::invokeMethod(
        this,
        [this, outcome] {
            // A change found before the file was read again was made good by that read.
            if (outcome.result.outcome == eDisplaysSaved::Changed && outcome.generation != Generation())
                return;
            emit Saved(outcome);
        },
        Qt::QueuedConnection);
}

uint64_t TDisplaysSaver::Generation() const
{
    const std::scoped_lock guard(m_shared->lock);
    return m_shared->generation;
}

bool TDisplaysSaver::Finishing() const
{
    const std::scoped_lock guard(m_shared->lock);
    return m_shared->finishing;
}

TDisplaysSaveOutcome TDisplaysSaver::Save(const TDisplaysSaveJob &job, bool patient)
{
    TDisplaysSaveOutcome outcome;
    outcome.lastChange = job.lastChange;
    QByteArray known;
    bool keepCopy = false;
    {
        const std::scoped_lock guard(m_shared->lock);
        known = m_shared->known;
        keepCopy = m_shared->keepCopy;
        outcome.generation = m_shared->generation;
    }
    // Each try waits for the lock a little (SettingsLockTryMs).
    const QDeadlineTimer deadline(SaveLockWorkerWaitMs);
    do {
        outcome.result = SaveDisplaysFileChecked(job.path, job.list, job.version, known, keepCopy);
    } while (patient && outcome.result.heldElsewhere && !deadline.hasExpired() && !Finishing());
    if (outcome.result.outcome == eDisplaysSaved::Written) {
        const std::scoped_lock guard(m_shared->lock);
        m_shared->known = outcome.result.digest;
        // The copy is made; a read of the file since then decided afresh.
        if (keepCopy && outcome.generation == m_shared->generation)
            m_shared->keepCopy = false;
    }
    return outcome;
}

TDisplaysSaveOutcome TDisplaysSaver::SaveNow(const TDisplaysSaveJob &job)
{
    Finish();
    return Save(job, false);
}

void TDisplaysSaver::Finish()
{
    {
        const std::scoped_lock guard(m_shared->lock);
        m_shared->finishing = true;
    }
    m_pool.waitForDone();
    {
        const std::scoped_lock guard(m_shared->lock);
        m_shared->finishing = false;
    }
    QCoreApplication::sendPostedEvents(this, QEvent::MetaCall);
}
