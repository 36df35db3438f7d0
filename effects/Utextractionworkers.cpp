/*
 * Implements the bounded, ordered worker pool: one mutex guards the job deque, the finished map
 * keyed by submission number, the lost-job ring and the counters. Submit numbers each job and
 * waits until fewer than the capacity are between submitted and taken; workers pop the oldest job,
 * convert it unlocked, then file the frame or mark it lost and count it done. Take hands out only
 * submission m_taken, so frames leave in submission order whatever order the workers finish in.
 */
#include "effects/Utextractionworkers.h"

#include <QThread>

#include <algorithm>
#include <atomic>
#include <new>

namespace {

// Per allocation site: how many more may pass before one fails; below 0 none fails.
std::atomic<int> AllocationsBeforeFailure[WorkerAllocationCount] = {-1, -1, -1, -1};

// Marks an allocation of the workers: throws std::bad_alloc where a test asked for it.
void Allocating(eWorkerAllocation site)
{
    std::atomic<int> &left = AllocationsBeforeFailure[static_cast<size_t>(site)];
    // With left at 2, two calls pass (2 to 1, 1 to 0), the third finds 0, throws and leaves -1, so
    // later calls pass again.
    if (left.load(std::memory_order_relaxed) >= 0 && left.fetch_sub(1, std::memory_order_relaxed) == 0)
        throw std::bad_alloc();
}

} // namespace

TExtractionWorkers::TExtractionWorkers(TFrameRecipe recipe, int threads, int capacity) : m_recipe(std::move(recipe))
{
    if (threads <= 0)
        threads = DefaultThreads();
    // With 3 threads and capacity 0: max(6, 10) = 10; with 1 thread: max(6, 6) = 6.
    m_capacity = capacity > 0 ? capacity : std::max(6, 2 * threads + 4);
    m_lost.resize(static_cast<size_t>(m_capacity));
    for (int i = 0; i < threads; ++i) {
        // Each worker runs Work until Stop; the lambda captures this, so every thread must be
        // joined before the members go, which the destructor does through Join.
        m_threads.emplace_back(QThread::create([this] { Work(); }));
        m_threads.back()->setObjectName(QStringLiteral("extraction worker %1").arg(i + 1));
        m_threads.back()->start();
    }
}

TExtractionWorkers::~TExtractionWorkers()
{
    Join();
}

void TExtractionWorkers::Join()
{
    Stop();
    for (const std::unique_ptr<QThread> &thread : m_threads)
        thread->wait();
}

void TExtractionWorkers::FailAllocation(eWorkerAllocation site, int passes)
{
    AllocationsBeforeFailure[static_cast<size_t>(site)].store(passes < 0 ? -1 : passes, std::memory_order_relaxed);
}

int TExtractionWorkers::DefaultThreads()
{
    // QThread::idealThreadCount counts the cores this process may run on.
    return std::clamp(QThread::idealThreadCount() - 1, 1, 6);
}

void TExtractionWorkers::SetNotice(std::function<void()> notice)
{
    const std::lock_guard<std::mutex> lock(m_lock);
    m_notice = std::move(notice);
}

bool TExtractionWorkers::Submit(TExtractionJob job)
{
    std::unique_lock<std::mutex> lock(m_lock);
    // Room counts submitted minus taken, not converted: with capacity 6, submitted 10 and taken 4,
    // the producer waits until the consumer takes one.
    m_room.wait(lock, [this] { return m_stop || m_submitted - m_taken < m_capacity; });
    if (m_stop)
        return false;
    // The number is drawn before the push, so a job that fails to queue still holds its place in
    // the order.
    const qint64 number = m_submitted++;
    const qint64 index = job.index;
    try {
        Allocating(eWorkerAllocation::Queue);
        m_jobs.emplace_back(number, std::move(job));
    } catch (const std::bad_alloc &) {
        // A job that cannot be queued is marked lost and counted done at once, so Take later
        // yields a NoMemory frame in its place and WaitConverted is not left waiting.
        LoseLocked(number, index);
        const bool notice = DoneLocked(number);
        lock.unlock();
        m_converted.notify_all();
        // The notice runs after unlocking, as the callback may call Take or Ready, which lock the
        // same non-recursive mutex.
        if (notice)
            m_notice();
        return true;
    }
    lock.unlock();
    m_jobReady.notify_one();
    return true;
}

QImage TExtractionWorkers::SparePicture()
{
    {
        const std::lock_guard<std::mutex> lock(m_lock);
        if (!m_sparePictures.empty()) {
            QImage picture = std::move(m_sparePictures.back());
            m_sparePictures.pop_back();
            return picture;
        }
    }
    return QImage(m_recipe.display, QImage::Format_RGB32);
}

bool TExtractionWorkers::WaitConverted()
{
    std::unique_lock<std::mutex> lock(m_lock);
    m_converted.wait(lock, [this] { return m_stop || m_convertedCount == m_submitted; });
    return !m_stop;
}

qint64 TExtractionWorkers::Unreadable() const
{
    const std::lock_guard<std::mutex> lock(m_lock);
    return m_unreadable;
}

bool TExtractionWorkers::Take(TExtractedFrame &frame)
{
    {
        const std::lock_guard<std::mutex> lock(m_lock);
        // Cleared even when nothing is taken, which re-arms the notice for the next frame in
        // order.
        m_noticed = false;
        if (m_stop)
            return false;
        // Only submission m_taken is looked at: a later frame already finished stays until every
        // earlier one is taken.
        TLostJob &lost = LostSlot(m_taken);
        if (const auto next = m_finished.find(m_taken); next != m_finished.end()) {
            frame = std::move(next->second);
            m_finished.erase(next);
        } else if (lost.lost) {
            frame = TExtractedFrame();
            frame.index = lost.index;
            frame.state = eExtracted::NoMemory;
            lost = TLostJob();
        } else {
            return false;
        }
        ++m_taken;
    }
    m_room.notify_one();
    return true;
}

bool TExtractionWorkers::FinishedLocked(qint64 number) const
{
    // The bound matters when the window is full: with capacity 6, taken 4 and submitted 10, number
    // 10 shares slot 4 with job 4, and a lost job 4 would be counted twice.
    return number < m_submitted &&
           (m_finished.count(number) != 0 || m_lost[static_cast<size_t>(number % m_capacity)].lost);
}

int TExtractionWorkers::ReadyLocked() const
{
    int ready = 0;
    // Counts consecutive finished submissions from m_taken; a gap ends the count, so the result is
    // how many Take calls in a row will succeed.
    while (FinishedLocked(m_taken + ready))
        ++ready;
    return ready;
}

void TExtractionWorkers::LoseLocked(qint64 number, qint64 index)
{
    LostSlot(number) = TLostJob{true, index};
}

bool TExtractionWorkers::DoneLocked(qint64 number)
{
    ++m_convertedCount;
    // Only the completion of submission m_taken can notice; a job finishing out of order is picked
    // up when the consumer takes the ones before it.
    if (number == m_taken && !m_noticed && m_notice) {
        m_noticed = true;
        return true;
    }
    return false;
}

int TExtractionWorkers::Ready() const
{
    const std::lock_guard<std::mutex> lock(m_lock);
    return m_stop ? 0 : ReadyLocked();
}

void TExtractionWorkers::GiveBack(TExtractedFrame &&frame)
{
    const std::lock_guard<std::mutex> lock(m_lock);
    // A few more than can be in flight: the rest goes.
    const size_t keep = size_t(m_capacity) + 2;
    // Without the memory to keep them they go with the frame.
    try {
        if (!frame.levels.IsEmpty() && m_spareLevels.size() < keep) {
            Allocating(eWorkerAllocation::Spare);
            m_spareLevels.push_back(std::move(frame.levels));
        }
        if (frame.picture.size() == m_recipe.display && frame.picture.format() == QImage::Format_RGB32 &&
            frame.picture.isDetached() && m_sparePictures.size() < keep) {
            Allocating(eWorkerAllocation::Spare);
            m_sparePictures.push_back(std::move(frame.picture));
        }
    } catch (const std::bad_alloc &) {
    }
}

void TExtractionWorkers::Stop()
{
    {
        const std::lock_guard<std::mutex> lock(m_lock);
        m_stop = true;
        // Queued jobs and finished frames are dropped but the counters stay, so WaitConverted
        // returns false on m_stop instead of waiting for jobs never converted.
        m_jobs.clear();
        m_finished.clear();
    }
    m_jobReady.notify_all();
    m_room.notify_all();
    m_converted.notify_all();
}

bool TExtractionWorkers::Stopped() const
{
    const std::lock_guard<std::mutex> lock(m_lock);
    return m_stop;
}

void TExtractionWorkers::Work()
{
    TColorConverter converter;
    std::unique_ptr<TVideoScaler> scaler; // made for the first video picture
    for (;;) {
        qint64 number = 0;
        TExtractionJob job;
        TExtractedFrame frame;
        {
            std::unique_lock<std::mutex> lock(m_lock);
            m_jobReady.wait(lock, [this] { return m_stop || !m_jobs.empty(); });
            if (m_stop)
                return;
            number = m_jobs.front().first;
            job = std::move(m_jobs.front().second);
            m_jobs.pop_front();
            // Spare bitmaps serve any job; spare pictures go only to video jobs, whose scaling
            // writes into frame.picture, while other jobs bring their own picture.
            if (!m_spareLevels.empty()) {
                frame.levels = std::move(m_spareLevels.back());
                m_spareLevels.pop_back();
            }
            if (job.fromVideo && !m_sparePictures.empty()) {
                frame.picture = std::move(m_sparePictures.back());
                m_sparePictures.pop_back();
            }
        }
        Convert(job, frame, converter, scaler);
        const qint64 index = job.index;
        job = TExtractionJob(); // the decoded picture goes before the frame is handed on
        bool notice = false;
        {
            const std::lock_guard<std::mutex> lock(m_lock);
            // After a stop the converted frame is neither filed nor counted.
            if (m_stop)
                return;
            const bool unreadable = frame.state == eExtracted::Unreadable;
            try {
                Allocating(eWorkerAllocation::HandOver);
                m_finished.emplace(number, std::move(frame));
                if (unreadable)
                    ++m_unreadable;
            } catch (const std::bad_alloc &) {
                LoseLocked(number, index);
            }
            // Counted done whether filed or lost, so the count still reaches m_submitted.
            notice = DoneLocked(number);
        }
        m_converted.notify_all();
        if (notice)
            m_notice();
    }
}

void TExtractionWorkers::Convert(TExtractionJob &job, TExtractedFrame &frame, TColorConverter &converter,
                                 std::unique_ptr<TVideoScaler> &scaler)
{
    frame.index = job.index;
    frame.repeated = job.repeated;
    frame.notes = job.notes;
    frame.state = eExtracted::Ready;
    try {
        if (job.fromVideo) {
            if (!scaler) {
                Allocating(eWorkerAllocation::Scaler);
                scaler = std::make_unique<TVideoScaler>();
            }
            // Scale writes into frame.picture, possibly a spare given back; a failure marks the
            // frame Unreadable and skips the conversion and the text.
            if (!scaler->Scale(job.video, m_recipe.display, frame.picture)) {
                frame.state = eExtracted::Unreadable;
                return;
            }
        } else {
            frame.picture = std::move(job.picture);
        }
        // As the frame bitmap of the generator: its font, no extra spacing; the conversion
        // gives it the picture's size and levels, the text goes over them.
        frame.levels.SetFont(m_recipe.font);
        frame.levels.SetCharacterExtra(0);
        // A false return from the converter counts as memory running out, like a thrown bad_alloc.
        if (!converter.Convert(frame.picture, frame.levels, m_recipe.dithering)) {
            frame.state = eExtracted::NoMemory;
            return;
        }
        m_recipe.text.Draw(frame.levels);
    } catch (const std::bad_alloc &) {
        frame.state = eExtracted::NoMemory;
    }
}
