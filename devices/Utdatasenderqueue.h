#pragma once
// The frame packets of one display's upload, encoded ahead of the sender on threads of
// their own.
//
// The sender thread writes to the controller and waits for its replies; meanwhile this
// queue's encoders turn the frames into packets (TFrm::EncodeForDevice with the display's
// port map), spot after spot, in batches: the packets of up to FramesPerBatch() consecutive
// frames of one spot back to back, about BatchBytes when nothing is compressed, which the
// sender hands to the socket in one write. A batch has a fixed place in the order (frames
// from the start point on, cut at every spot's end), so several encoders can fill batches
// at once and the sender still takes them in order.
//
// The queue is bounded: the encoders claim a batch only while fewer than MaxBatches lie
// between it and the next one the sender takes. A batch holds at most BatchBytes and half
// a packet (packets are at most 65,711 bytes), so what is encoded ahead is at most
// MaxBatches x 288 KiB = 9 MiB whatever the composition (about 8 MiB of frames that are
// not compressed), plus the batch being sent. That is deep enough for the encoders to go on
// while the sender waits for a spot's end reply.
//
// Start(spot, frame) drops every batch not yet taken and starts the encoding again at that
// frame: the sender calls it once for the first frame and again at every resume point after
// a broken connection. Take hands over the batches in order. The destructor ends the
// encoders and joins them. The stop flag (the sender's, set from any thread) makes the
// encoders leave their work and a waiting Take return false.
//
// The composition and the port map are only read, by all threads; they must outlive the
// queue and stay unchanged while it exists (the sender owns its own copy).

#include "model/Ulngstrings.h"
#include "model/Utcomposition.h"
#include "model/Utporthelper.h"

#include <QByteArray>
#include <QThread>

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

class TFramePacketQueue
{
public:
    // Bytes of a batch of uncompressed packets, about (at most half a packet more).
    static constexpr qsizetype BatchBytes = 256 * 1024;
    // Batches encoded ahead at most.
    static constexpr size_t MaxBatches = 32;
    // Encoders at most.
    static constexpr int MaxEncoders = 8;

    // Packets of consecutive frames of one spot.
    struct TBatch
    {
        size_t spot = 0;
        uint32_t firstFrame = 0;
        QByteArray bytes;            // the packets back to back
        std::vector<qsizetype> ends; // end of each frame's packet in bytes
        // Holds FramesPerBatch() frames; otherwise it ends the spot, or the encoding failed
        // after it.
        bool full = false;
        // Frame firstFrame + FrameCount() could not be encoded: the encoder's result, or the
        // exception it raised.
        eErrorCode failure = ecOK;
        std::exception_ptr exception;

        uint32_t FrameCount() const { return uint32_t(ends.size()); }
        // Bytes of the first `frames` packets.
        qsizetype BytesOf(uint32_t frames) const { return frames == 0 ? 0 : ends[frames - 1]; }
    };

    // encoders: threads that encode (1..MaxEncoders; 0: by the cores the process may use).
    TFramePacketQueue(const TComposition &composition, const TPortHelper &ports, const std::atomic<bool> &stop,
                      int encoders = 0);
    ~TFramePacketQueue();
    TFramePacketQueue(const TFramePacketQueue &) = delete;
    TFramePacketQueue &operator=(const TFramePacketQueue &) = delete;

    // Encoders for a wish of `wanted` on a process that may use `cores` processors: the wish
    // held to 1..MaxEncoders; without one (0 or less) one encoder for every core but the
    // sender's, at least two where there are two cores and at most MaxEncoders.
    static int EncoderCount(int wanted, int cores);
    // The same for the cores this process may use now (its processor affinity).
    static int EncoderCount(int wanted);

    // Frames in a full batch for this display: about BatchBytes of uncompressed packets.
    uint32_t FramesPerBatch() const { return m_framesPerBatch; }
    int Encoders() const { return int(m_threads.size()); }

    // Drops what is queued and encodes from frame `frame` of spot `spot` on.
    void Start(size_t spot, uint32_t frame);
    // Waits for the next batch in order and moves it into batch. False when the stop flag
    // is set while it is not ready, or when no batch is left after the last Start.
    bool Take(TBatch &batch);
    // Hands back the bytes of a batch that has been written, for the encoders to fill again
    // (so the batches' memory is taken once, not once per batch).
    void Recycle(QByteArray &&bytes);

    // Most bytes of encoded batches held at once so far, not counting the one taken.
    qsizetype PeakQueuedBytes() const;

private:
    // A batch claimed by an encoder: its place in the order and its frames.
    struct TClaim
    {
        uint64_t generation = 0;
        uint64_t sequence = 0;
        size_t spot = 0;
        uint32_t firstFrame = 0;
        uint32_t frames = 0;
        bool full = false;
    };

    void Run();
    // The next batch to encode, under the lock; none when there is nothing to claim now.
    std::optional<TClaim> Claim();
    // Moves the claim cursor past spots without frames left; false at the end.
    bool HasFramesToClaim();
    // Encodes a claimed batch into buffer; none when the work was abandoned meanwhile.
    std::optional<TBatch> Encode(const TClaim &claim, TPortHelper &ports, QByteArray &packet,
                                 QByteArray &&buffer) const;
    bool Abandoned(uint64_t generation) const;

    const TComposition &m_composition;
    const TPortHelper &m_ports;
    const std::atomic<bool> &m_stop;
    uint32_t m_framesPerBatch = 1;

    mutable std::mutex m_lock;
    std::condition_variable m_batchReady; // the sender waits here
    std::condition_variable m_workFree;   // the encoders wait here for room or a start
    // Batch sequence numbers count from the last Start. The batch with number n waits in
    // m_ready[n % MaxBatches] until it is taken.
    std::vector<std::optional<TBatch>> m_ready;
    uint64_t m_nextTake = 0;
    uint64_t m_nextClaim = 0;
    bool m_started = false;
    size_t m_claimSpot = 0; // where the next claim begins
    uint32_t m_claimFrame = 0;
    std::vector<QByteArray> m_spare; // batch buffers handed back
    qsizetype m_readyBytes = 0;
    qsizetype m_peakReadyBytes = 0;
    std::atomic<uint64_t> m_generation{0};
    std::atomic<bool> m_closed{false};
    std::vector<std::unique_ptr<QThread>> m_threads;
};
