#pragma once
// The video reader: our layer over FFmpeg for AVI videos, used by the movie extraction
// worker, the movie explorer's preview and the fuzz target. The work is done in the media
// module (platform/Umediamodule.h), loaded when the first reader is made; without the
// module, opening fails with eVideoError::NoDecoder.
//
// What it reads: a file (a UTF-8 path, read through FFmpeg's "file" protocol only) or bytes
// in memory, always with the AVI demuxer and nothing else, so a file named ".avi" that is
// really a playlist or another container cannot make FFmpeg reach other files or URLs. Of
// the streams it takes the first video stream in stream order.
//
// Length and time: Length() is the stream's frame count as the file gives it; when the file
// gives none, the chunks of the stream are counted once at opening (the last chunk's place
// plus one). DurationMs() is that many frames in the stream's time base, in whole
// milliseconds rounded down. Both are 64-bit: a damaged header can claim billions of frames;
// ClampToInt() makes them fit the int-based text helpers.
//
// Pictures: Next() gives one picture per index, 0, 1, 2 ... up to Length() - 1 or the frame
// limit, whichever comes first. An AVI chunk is one frame: chunk k of the stream is index k.
// - An index without data (an empty chunk, the AVI drop frame, which is never handed to the
//   decoder: an empty packet means end of stream to it) repeats the previous picture; black
//   before the first one.
// - The decoder gives its pictures in display order; the n-th picture it gives belongs to
//   the n-th chunk that carried data, which is what an AVI with B-pictures means. A picture
//   for an index already given, or past the end, is dropped. At the end of the file the
//   decoder is flushed, so the pictures it holds back for B-pictures come out too.
// - An index whose data the decoder refuses, or that the file does not reach (a cut file),
//   gives no picture: Next() skips it and Unreadable() counts it. So does a raw (uncompressed)
//   chunk shorter than its picture: the file lacks part of that picture.
// - A picture the decoder makes only in part (an MJPEG picture whose data breaks off) is
//   given; its undecoded part is zero bytes in the decoder's picture format, as the decoder
//   leaves a new buffer, whatever pictures came before it and in both modes below, never
//   what another picture left in the decoder's memory.
// Each picture is scaled with libswscale from the whole source onto the whole target size
// (aspect ratio not kept, area filter), into a QImage of Format_RGB32. Full-range (JPEG) and
// limited-range sources are both scaled to full-range RGB; the scaler is built again when
// the source's size, pixel format or range changes. A source with alpha is composed over
// black.
//
// Deferred scaling (SetDeferredScaling): Next() then gives the decoded picture
// (TVideoPicture::frame) instead of scaling it, so that other threads scale the pictures
// side by side with a TVideoScaler each, into the same pixels the reader would give. The
// picture given is a copy in memory of the reader's own, which it reuses once the picture is
// dropped: however many pictures wait for the scaling threads, the decoder keeps only the
// few buffers it needs itself. The
// reader still checks that each picture can be scaled to the target size, and skips and
// counts one that cannot as it does when scaling itself.
//
// Limits against hostile files (TVideoLimits): the decoder refuses pictures above a pixel
// count, and reading stops at a frame limit however many frames the header claims or however
// far the chunks jump. Opening decodes no picture when the AVI headers name the video's
// codec and picture size, so a file of a few KB whose pictures claim to be huge opens as fast
// as any other (its pictures are refused as they are read); headers that leave either open
// are completed by probing the stream, for at most 1 MB, one second of the stream and a time
// budget, after which the reader goes on with what it learnt.
// Each picture has a time budget too, from when Next() starts on its index until the picture
// is decoded: its own budget and the reserve, the time the pictures before it left of their
// own budgets (at most pictureReserveMs; none before the first picture, none left after a
// picture that ran over it). A picture still not decoded when that runs out, or decoded after
// it, counts as unreadable and is neither scaled nor handed out. An index without data repeats
// as ever; neither it nor an index whose data the decoder refuses changes the reserve. A
// decoder cannot be stopped inside a picture, so the budget is looked at between the
// decoder's calls: a picture may take one call longer than its budget and the reserve, never
// more, and the pictures of a run take no more than their budgets together, but for that one
// call of each late one. Both budgets run on the clock of the limits: the reading thread's
// processor time (ThreadTimeClock) unless a test gives another, so that they do not count the
// time a busy machine keeps the thread waiting. That time still counts what the system does
// for the thread, which no clock tells apart from the decoding: on a loaded machine a sound
// picture of a few microseconds' work has been charged half a second (page faults on fresh
// memory, memory given back to the system with the flushes of the other processors that go
// with it). The reserve takes such a burst; pictures that keep running over their budgets
// spend it and are refused.
//
// Failures are eVideoError values, never texts: the reader runs on worker threads, which do
// not read the message table; the caller turns them into message numbers.
//
// One reader belongs to one thread at a time. An interrupt flag (SetInterrupt) may be raised
// from any thread: blocking reads inside FFmpeg then end at once and the reader stops.

#include "platform/Uclock.h"

#include <QByteArray>
#include <QImage>
#include <QSize>
#include <QString>
#include <QtGlobal>

#include <atomic>
#include <cstdint>
#include <memory>

enum class eVideoError : uint8_t {
    None = 0,
    Open,      // not readable, or not an AVI file (message 43)
    Info,      // the stream information cannot be read (the file information message)
    NoVideo,   // no video stream (message 44)
    NoDecoder, // no decoder for the stream's codec, or the decoder refuses it (message 45)
    TooLarge,  // the pictures have more pixels than the limit (the picture size message)
    Cancelled, // the interrupt flag was raised while opening
};

struct TVideoLimits
{
    // Indices at or past this are never read (the generator's frame limit of one spot).
    qint64 maxFrames = 65535;
    // Largest picture the decoder accepts, in pixels.
    qint64 maxPixels = 4096LL * 4096;
    // Longest the stream is probed at opening (when its headers leave the codec or the picture
    // size open), in milliseconds.
    int probeBudgetMs = 250;
    // Longest one picture may take to decode, in milliseconds; a picture over it (and over the
    // reserve below) is unreadable.
    // Real pictures of the largest size take well under it (about 50 ms for 4096 x 4096 on a
    // desktop processor); pictures whose data claims a far larger size than it describes cost
    // the decoder much more.
    int pictureBudgetMs = 250;
    // Longest a picture may take beyond its own budget out of what the pictures before it left
    // of theirs, in milliseconds: bursts of the system's work that the clock charges to the
    // reading thread (seen up to half a second on a loaded machine) cost no sound picture.
    int pictureReserveMs = 2000;
    // The clock both budgets run on (not owned; it must outlive the reader); null for the
    // reading thread's processor time, ThreadTimeClock(). Tests give one that runs as they
    // please.
    TClock *clock = nullptr;
    // Threads that decode pictures side by side (FFmpeg's frame threads, where the codec has
    // them): 1 decodes on the reader's own thread alone; 0 for DefaultVideoDecoderThreads();
    // at most MaxVideoDecoderThreads. The pictures of a sound stream are the same bit for bit
    // and the indices, repeats and unreadable indices those of one thread; but on a damaged
    // stream the threads do not always make the same pictures twice (concealing the damage
    // from pictures decoded side by side), so whatever is kept (the extraction) decodes on
    // one thread and only the movie explorer's preview uses them.
    int decoderThreads = 1;
};

// The most decoder threads a reader uses: more gain little on a message display's videos and
// hold one more decoded picture each.
inline constexpr int MaxVideoDecoderThreads = 4;
// The decoder threads for a process that may run on `cores` processor cores: one per core, at
// most MaxVideoDecoderThreads; but one alone on one or two cores, where the frame threads
// would share them with the reader's own thread (which scales) and the user-interface thread,
// and decode slower than one thread does.
constexpr int VideoDecoderThreadsFor(int cores)
{
    return cores <= 2 ? 1 : cores < MaxVideoDecoderThreads ? cores : MaxVideoDecoderThreads;
}
// The decoder threads of a reader whose limits ask for frame threads without a number:
// VideoDecoderThreadsFor the cores the calling thread may run on (QThread::idealThreadCount).
int DefaultVideoDecoderThreads();

// A decoded picture the reader gave without scaling it. Shared by the reader and whoever
// scales it; nobody changes it, so any thread may scale it, as often as wanted.
class TVideoFrameCore
{
public:
    virtual ~TVideoFrameCore() = default;
};
using TVideoFrame = std::shared_ptr<const TVideoFrameCore>;

// One picture of the video.
struct TVideoPicture
{
    qint64 index = -1;
    QImage image;          // Format_RGB32, the target size (null with deferred scaling)
    TVideoFrame frame;     // with deferred scaling: the decoded picture (null: black)
    bool repeated = false; // a drop frame (or black before the first picture)
};

// The value held within int's range (the text helpers and progress bars take ints).
constexpr int ClampToInt(qint64 value)
{
    return value > INT32_MAX ? INT32_MAX : value < INT32_MIN ? INT32_MIN : int(value);
}

// What a reader does, as the media module implements it (TVideoReader forwards to it).
class TVideoReaderCore
{
public:
    virtual ~TVideoReaderCore() = default;
    virtual eVideoError Open(const QString &path) = 0;
    virtual eVideoError OpenMemory(const QByteArray &bytes) = 0;
    virtual void Close() = 0;
    virtual bool IsOpen() const = 0;
    virtual void SetInterrupt(const std::atomic<bool> *flag) = 0;
    virtual bool Interrupted() const = 0;
    virtual qint64 Length() const = 0;
    virtual qint64 DurationMs() const = 0;
    virtual QSize SourceSize() const = 0;
    virtual qint64 FrameTimeMs() const = 0;
    virtual QSize RefusedSize() const = 0;
    virtual qint64 End() const = 0;
    virtual bool LimitReached() const = 0;
    virtual void SetTargetSize(QSize size) = 0;
    virtual QSize TargetSize() const = 0;
    virtual void SetDeferredScaling(bool deferred) = 0;
    virtual bool Next(TVideoPicture &picture) = 0;
    virtual qint64 NextIndex() const = 0;
    virtual qint64 Unreadable() const = 0;
    virtual bool Rewind() = 0;
};

class TVideoReader
{
public:
    explicit TVideoReader(const TVideoLimits &limits = {});
    ~TVideoReader();
    TVideoReader(const TVideoReader &) = delete;
    TVideoReader &operator=(const TVideoReader &) = delete;

    // Opens a file (closing what was open). eVideoError::None on success; a file that is not
    // a regular file (CanReadFile) is Open, refused before FFmpeg, which would wait on a named
    // pipe, is given it.
    eVideoError Open(const QString &path);
    // Opens an AVI held in memory; the reader keeps a (shared) copy of the bytes.
    eVideoError OpenMemory(const QByteArray &bytes) { return m_core ? m_core->OpenMemory(bytes) : eVideoError::NoDecoder; }
    void Close()
    {
        if (m_core)
            m_core->Close();
    }
    bool IsOpen() const { return m_core && m_core->IsOpen(); }

    // A flag that, once true, stops opening and reading (not owned; it must outlive the
    // reader's use). Set it before Open.
    void SetInterrupt(const std::atomic<bool> *flag)
    {
        if (m_core)
            m_core->SetInterrupt(flag);
    }
    // True when reading ended because the interrupt flag was raised.
    bool Interrupted() const { return m_core && m_core->Interrupted(); }

    // The frame count, the duration and the size of the source pictures (0 when closed).
    qint64 Length() const { return m_core ? m_core->Length() : 0; }
    qint64 DurationMs() const { return m_core ? m_core->DurationMs() : 0; }
    QSize SourceSize() const { return m_core ? m_core->SourceSize() : QSize(); }
    // DurationMs() / Length() when both are above 0, else 0.
    qint64 FrameTimeMs() const { return m_core ? m_core->FrameTimeMs() : 0; }
    // The picture size of the last file refused with eVideoError::TooLarge.
    QSize RefusedSize() const { return m_core ? m_core->RefusedSize() : QSize(); }
    // The number of indices Next() goes through: Length() held to the frame limit.
    qint64 End() const { return m_core ? m_core->End() : 0; }
    // True when the file claims more frames than the limit lets through.
    bool LimitReached() const { return m_core && m_core->LimitReached(); }

    // Size of the pictures Next() gives; by default (or for an empty size) the source size.
    // It may change between pictures.
    void SetTargetSize(QSize size)
    {
        if (m_core)
            m_core->SetTargetSize(size);
    }
    QSize TargetSize() const { return m_core ? m_core->TargetSize() : QSize(); }
    // Next() gives the decoded pictures (TVideoPicture::frame) for a TVideoScaler to scale to
    // the target size, instead of scaled images. Off by default; set it before reading.
    void SetDeferredScaling(bool deferred)
    {
        if (m_core)
            m_core->SetDeferredScaling(deferred);
    }

    // The next picture in index order; false when there is none left (or the reader stopped).
    bool Next(TVideoPicture &picture) { return m_core && m_core->Next(picture); }
    // The index Next() looks at next.
    qint64 NextIndex() const { return m_core ? m_core->NextIndex() : 0; }
    // Indices skipped so far because they could not be read.
    qint64 Unreadable() const { return m_core ? m_core->Unreadable() : 0; }

    // Back to index 0 (the source is opened again). False when that fails.
    bool Rewind() { return m_core && m_core->Rewind(); }

private:
    std::unique_ptr<TVideoReaderCore> m_core; // null when the media module cannot be loaded
};

// What a scaler does, as the media module implements it.
class TVideoScalerCore
{
public:
    virtual ~TVideoScalerCore() = default;
    virtual bool Scale(const TVideoFrameCore &frame, QSize target, QImage &image) = 0;
};

// Scales the decoded pictures of a reader with deferred scaling exactly as the reader scales
// its own (same filter, colours and range; alpha composed over black): the same pixels bit
// for bit. It keeps its scaling set-up from one picture to the next, so each thread that
// scales has a scaler of its own.
class TVideoScaler
{
public:
    TVideoScaler();
    ~TVideoScaler();
    TVideoScaler(const TVideoScaler &) = delete;
    TVideoScaler &operator=(const TVideoScaler &) = delete;

    // `image` becomes the picture scaled to `target`, Format_RGB32; a null frame gives black.
    // An image of that size and format that nothing else shares is written in place. False
    // when the picture cannot be scaled (or the media module cannot be loaded).
    bool Scale(const TVideoFrame &frame, QSize target, QImage &image);

private:
    std::unique_ptr<TVideoScalerCore> m_core; // null when the media module cannot be loaded
};
