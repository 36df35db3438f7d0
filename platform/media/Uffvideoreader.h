#pragma once
// The video reader of the media module: FFmpeg's AVI demuxer, the stream's decoder and
// libswscale behind TVideoReaderCore. What it reads and gives is described with TVideoReader
// (platform/Uvideoreader.h).

#include "platform/Uvideoreader.h"

#include <atomic>
#include <cstdint>
#include <deque>
#include <memory>
#include <set>
#include <utility>

class TFfVideoReader final : public TVideoReaderCore
{
public:
    explicit TFfVideoReader(const TVideoLimits &limits = {});
    ~TFfVideoReader() override;
    TFfVideoReader(const TFfVideoReader &) = delete;
    TFfVideoReader &operator=(const TFfVideoReader &) = delete;

    // Opens a file (closing what was open). eVideoError::None on success.
    eVideoError Open(const QString &path) override;
    // Opens an AVI held in memory; the reader keeps a (shared) copy of the bytes.
    eVideoError OpenMemory(const QByteArray &bytes) override;
    void Close() override;
    bool IsOpen() const override;

    // A flag that, once true, stops opening and reading (not owned; it must outlive the
    // reader's use). Set it before Open.
    void SetInterrupt(const std::atomic<bool> *flag) override { m_interrupt = flag; }
    // True when reading ended because the interrupt flag was raised.
    bool Interrupted() const override { return m_interrupted; }

    // The frame count, the duration and the size of the source pictures (0 when closed).
    qint64 Length() const override { return m_length; }
    qint64 DurationMs() const override { return m_durationMs; }
    QSize SourceSize() const override { return m_sourceSize; }
    // DurationMs() / Length() when both are above 0, else 0.
    qint64 FrameTimeMs() const override;
    // The picture size of the last file refused with eVideoError::TooLarge.
    QSize RefusedSize() const override { return m_refusedSize; }
    // The number of indices Next() goes through: Length() held to the frame limit.
    qint64 End() const override { return m_end; }
    // True when the file claims more frames than the limit lets through.
    bool LimitReached() const override { return m_length > m_limits.maxFrames; }

    // Size of the pictures Next() gives; by default (or for an empty size) the source size.
    // It may change between pictures.
    void SetTargetSize(QSize size) override { m_target = size; }
    QSize TargetSize() const override;
    void SetDeferredScaling(bool deferred) override { m_deferred = deferred; }

    // The next picture in index order; false when there is none left (or the reader stopped).
    bool Next(TVideoPicture &picture) override;
    // The index Next() looks at next.
    qint64 NextIndex() const override { return m_next; }
    // Indices skipped so far because they could not be read.
    qint64 Unreadable() const override { return m_unreadable; }

    // Back to index 0 (the source is opened again). False when that fails.
    bool Rewind() override;

private:
    struct TState;
    struct TReady;

    eVideoError OpenSource();
    eVideoError OpenStreams();
    // Probes the streams when the headers leave the video's codec or size open; FFmpeg's
    // result (negative for a failure; AVERROR_EXIT for the caller's interrupt).
    int ProbeWhereHeadersLeaveOpen();
    bool CountChunks();
    // Reads one more chunk of the stream and hands it to the decoder; false when the file
    // has nothing more (the decoder has then been flushed).
    bool Feed();
    void Drain();
    // The oldest chunk with the decoder gives no picture.
    void FailOldestPending();
    // With frame threads: the decoder reported a failure of one of the chunks it took.
    void FailThreadedChunk();
    void EndOfInput();
    bool Deliver(TVideoPicture &picture, bool fresh);
    // The budget of the index Next() looks at starts now.
    void StartPictureBudget();
    // The index Next() looks at gives no picture: counted, and the next index's budget starts.
    void SkipUnreadable();
    // The time the index Next() looks at has taken so far, on the budgets' clock.
    qint64 PictureTime() const;
    // `spent` is more than the index's budget and the reserve.
    bool OverPictureBudget(qint64 spent) const;
    // The picture of the index Next() looks at is decoded: true when it came within its budget
    // and the reserve, which then gains what it left of its own budget or gives what it took
    // beyond; false when it came late, which leaves no reserve.
    bool SettlePictureBudget();
    static int InterruptCallback(void *opaque);
    // The caller's interrupt flag is raised.
    bool InterruptRaised() const;
    // The time on the budgets' clock (0 without one: no budget ever runs out).
    qint64 Now() const { return m_limits.clock ? m_limits.clock->now() : 0; }

    TVideoLimits m_limits;
    const std::atomic<bool> *m_interrupt = nullptr;
    // Until when the stream information may be probed, on the budgets' clock (no end outside
    // the probing).
    qint64 m_probeEnd = NoEnd;
    static constexpr qint64 NoEnd = INT64_MAX;
    bool m_interrupted = false;

    QString m_path;       // the source: a path, or
    QByteArray m_memory;  // the bytes in memory
    bool m_fromMemory = false;

    std::unique_ptr<TState> m_state; // FFmpeg objects while open

    qint64 m_length = 0;
    qint64 m_durationMs = 0;
    qint64 m_end = 0;
    QSize m_sourceSize;
    QSize m_refusedSize;
    QSize m_target;
    bool m_deferred = false;
    qint64 m_rawPictureBytes = 0; // a raw picture's chunk holds at least this many bytes (0: no check)

    qint64 m_next = 0;       // the index Next() gives next
    qint64 m_pictureStart = 0;     // when Next() started on m_next, on the budgets' clock
    qint64 m_budgetReserve = 0;    // what the pictures so far left of their budgets (ms)
    bool m_fedForPicture = false;  // the decoder had more data since then
    qint64 m_frontier = 0;   // every chunk before this index has been read
    qint64 m_unreadable = 0;
    bool m_inputEnded = false;
    std::deque<qint64> m_pending; // indices of chunks with the decoder, oldest first (-1: drop)
    // With frame threads: the chunks the threads took and have not finished, oldest first
    // (their dts and index; the index -1 for a chunk whose picture is dropped).
    std::deque<std::pair<qint64, qint64>> m_inFlight;
    std::set<qint64> m_failed;    // indices whose data the decoder refused

    QImage m_lastImage; // the last picture given (scaled), for repeats
};

// The scaler of deferred pictures (TVideoScaler).
std::unique_ptr<TVideoScalerCore> NewFfVideoScaler();
