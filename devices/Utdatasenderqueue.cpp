/*
 * Encoder threads turn a composition's frames into device packets ahead of the sender, and the
 * sender takes them strictly in order. Encoders claim batches under one mutex, encode outside it,
 * and file each batch in a ring slot chosen by its sequence number. Take waits for the slot of the
 * next sequence. Start resets the counters and bumps a generation number, so work claimed before
 * it is thrown away. The closed flag set by the destructor ends every encoder, and buffers of
 * written batches come back through Recycle for reuse.
 */
#include "devices/Utdatasenderqueue.h"

#include "model/Utframepacket.h"
#include "model/Utfrm.h"

#include <algorithm>
#include <chrono>

namespace {

// Longest wait for a batch before the stop flag is looked at again.
constexpr auto WaitSlice = std::chrono::milliseconds(20);

// The largest packet a frame of this display makes: a normal frame packed by the port map,
// or a special frame's whole picture with its element block.
qsizetype MaxPacketBytes(const TPortHelper &ports)
{
    // A special frame costs half a byte per pixel plus its element block, and a normal frame costs
    // PackedSize; the larger of the two, plus the packet header, bounds any packet of this
    // display.
    const qsizetype special = qsizetype(ports.FramePixelCount() / 2) + SpecialFrameDeviceSize;
    return FramePacketHeaderSize + std::max(qsizetype(ports.PackedSize()), special);
}

} // namespace

int TFramePacketQueue::EncoderCount(int wanted, int cores)
{
    // With no wish, one core is left for the sender: 1 core gives 1 encoder, 2 cores give 2, 6
    // give 5, and 12 give 11, which the clamp cuts to 8.
    if (wanted <= 0)
        wanted = cores >= 2 ? std::max(2, cores - 1) : 1;
    return std::clamp(wanted, 1, MaxEncoders);
}

int TFramePacketQueue::EncoderCount(int wanted)
{
    // Qt counts the processors of the calling thread's affinity.
    return EncoderCount(wanted, QThread::idealThreadCount());
}

TFramePacketQueue::TFramePacketQueue(const TComposition &composition, const TPortHelper &ports,
                                     const std::atomic<bool> &stop, int encoders)
    : m_composition(composition), m_ports(ports), m_stop(stop), m_ready(MaxBatches)
{
    const qsizetype largest = std::max<qsizetype>(1, MaxPacketBytes(ports));
    // This rounds BatchBytes / largest to the nearest whole number, and never goes below 1. With
    // 65,711-byte packets, (262,144 + 32,855) / 65,711 = 4 frames per batch.
    m_framesPerBatch = uint32_t(std::max<qsizetype>(1, (BatchBytes + largest / 2) / largest));
    const int count = EncoderCount(encoders);
    for (int i = 0; i < count; ++i) {
        // The encoders start at once but find nothing to claim until the first Start sets
        // m_started.
        m_threads.emplace_back(QThread::create([this] { Run(); }));
        m_threads.back()->setObjectName(QStringLiteral("TFramePacketQueue"));
        m_threads.back()->start();
    }
}

TFramePacketQueue::~TFramePacketQueue()
{
    {
        std::lock_guard lock(m_lock);
        // The flag is set under the lock so that an encoder cannot test its wait predicate and
        // then sleep through the notify that follows.
        m_closed.store(true);
    }
    m_workFree.notify_all();
    m_batchReady.notify_all();
    for (const std::unique_ptr<QThread> &thread : m_threads)
        thread->wait();
}

void TFramePacketQueue::Start(size_t spot, uint32_t frame)
{
    {
        std::lock_guard lock(m_lock);
        // Raising the generation makes batches already being encoded fail the checks in Encode and
        // Run, so they never land in the freshly emptied ring.
        m_generation.fetch_add(1);
        for (std::optional<TBatch> &slot : m_ready)
            slot.reset();
        m_readyBytes = 0;
        m_nextTake = 0;
        m_nextClaim = 0;
        m_claimSpot = spot;
        m_claimFrame = frame;
        m_started = true;
    }
    m_workFree.notify_all();
}

bool TFramePacketQueue::Take(TBatch &batch)
{
    std::unique_lock lock(m_lock);
    for (;;) {
        if (!m_started)
            return false;
        // Later batches may already sit in their slots. Take waits only for the one numbered
        // m_nextTake, which is what keeps the order.
        std::optional<TBatch> &slot = m_ready[m_nextTake % MaxBatches];
        if (slot) {
            batch = std::move(*slot);
            slot.reset();
            m_readyBytes -= batch.bytes.size();
            ++m_nextTake;
            break;
        }
        // Every frame claimed and every claimed batch taken: nothing is left.
        if (m_nextTake >= m_nextClaim && !HasFramesToClaim())
            return false;
        if (m_stop.load())
            return false;
        // The wait is timed because the stop flag is set without a notify on this variable, so it
        // must be checked again every WaitSlice.
        m_batchReady.wait_for(lock, WaitSlice);
    }
    lock.unlock();
    // Taking a batch moves the window forward by one, so one waiting encoder may now claim.
    m_workFree.notify_one(); // room for one more batch
    return true;
}

void TFramePacketQueue::Recycle(QByteArray &&bytes)
{
    std::lock_guard lock(m_lock);
    // Buffers that hold no memory are not kept, and at most MaxBatches are kept.
    if (bytes.capacity() > 0 && m_spare.size() < MaxBatches)
        m_spare.push_back(std::move(bytes));
}

qsizetype TFramePacketQueue::PeakQueuedBytes() const
{
    std::lock_guard lock(m_lock);
    return m_peakReadyBytes;
}

bool TFramePacketQueue::Abandoned(uint64_t generation) const
{
    return m_closed.load() || m_stop.load() || m_generation.load() != generation;
}

bool TFramePacketQueue::HasFramesToClaim()
{
    const std::vector<TSpot> &spots = m_composition.Spots;
    // This advances the claim cursor past finished spots and spots without frames, so it changes
    // state even though it only looks like a test.
    while (m_claimSpot < spots.size() && m_claimFrame >= spots[m_claimSpot].FrameCount()) {
        ++m_claimSpot;
        m_claimFrame = 0;
    }
    return m_claimSpot < spots.size();
}

std::optional<TFramePacketQueue::TClaim> TFramePacketQueue::Claim()
{
    // Claims stop MaxBatches ahead of the next take, so no two live sequences share a slot. With
    // m_nextTake at 5, sequences 5 to 36 may be claimed; 36 reuses slot 4, which has already been
    // taken.
    if (!m_started || m_stop.load() || m_nextClaim >= m_nextTake + MaxBatches || !HasFramesToClaim())
        return std::nullopt;
    const uint32_t left = m_composition.Spots[m_claimSpot].FrameCount() - m_claimFrame;
    TClaim claim;
    claim.generation = m_generation.load();
    claim.sequence = m_nextClaim++;
    claim.spot = m_claimSpot;
    claim.firstFrame = m_claimFrame;
    // The last batch of a spot holds whatever frames are left, so it is marked full only when it
    // holds exactly m_framesPerBatch.
    claim.frames = std::min(left, m_framesPerBatch);
    claim.full = claim.frames == m_framesPerBatch;
    m_claimFrame += claim.frames;
    return claim;
}

void TFramePacketQueue::Run()
{
    // Encode writes frameNumber into the port map, so every encoder needs its own copy.
    TPortHelper ports = m_ports; // each encoder numbers its own frames
    QByteArray packet;
    std::unique_lock lock(m_lock);
    for (;;) {
        std::optional<TClaim> claim;
        // The predicate claims under the lock. It is woken by Start, by a Take that frees room,
        // and by the destructor.
        m_workFree.wait(lock, [&] {
            if (m_closed.load())
                return true;
            claim = Claim();
            return claim.has_value();
        });
        if (m_closed.load())
            return;
        QByteArray buffer;
        if (!m_spare.empty()) {
            buffer = std::move(m_spare.back());
            m_spare.pop_back();
        }
        // Encoding runs without the lock, so several encoders work at once and Take is not held
        // up.
        lock.unlock();
        std::optional<TBatch> batch = Encode(*claim, ports, packet, std::move(buffer));
        lock.lock();
        if (!batch || claim->generation != m_generation.load())
            continue; // restarted or stopped meanwhile
        m_readyBytes += batch->bytes.size();
        m_peakReadyBytes = std::max(m_peakReadyBytes, m_readyBytes);
        const bool next = claim->sequence == m_nextTake;
        m_ready[claim->sequence % MaxBatches] = std::move(batch);
        if (next)
            m_batchReady.notify_one(); // only the batch the sender waits for wakes it
    }
}

std::optional<TFramePacketQueue::TBatch> TFramePacketQueue::Encode(const TClaim &claim, TPortHelper &ports,
                                                                   QByteArray &packet, QByteArray &&buffer) const
{
    TBatch batch;
    batch.spot = claim.spot;
    batch.firstFrame = claim.firstFrame;
    batch.full = claim.full;
    batch.bytes = std::move(buffer);
    batch.bytes.resize(0); // keeps the memory of a buffer handed back
    // Space for the worst case is reserved up front, so appending the packets never reallocates.
    batch.bytes.reserve(qsizetype(claim.frames) * MaxPacketBytes(ports));
    batch.ends.reserve(claim.frames);
    const TSpot &spot = m_composition.Spots[claim.spot];
    for (uint32_t k = 0; k < claim.frames; ++k) {
        // This is checked before each frame, so a Start or a stop cuts a long batch short.
        if (Abandoned(claim.generation))
            return std::nullopt;
        ports.frameNumber = claim.firstFrame + k;
        try {
            // On failure the batch keeps the frames encoded before it, so the sender can write
            // those and then report the frame that failed.
            batch.failure = spot.Frames[ports.frameNumber].EncodeForDevice(packet, ports);
        } catch (...) {
            batch.failure = ecException;
            batch.exception = std::current_exception();
        }
        if (batch.failure != ecOK) {
            batch.full = false;
            return batch;
        }
        batch.bytes += packet;
        batch.ends.push_back(batch.bytes.size());
    }
    return batch;
}
