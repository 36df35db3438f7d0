#include "platform/media/Uffvideoreader.h"

#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/imgutils.h>
#include <libavutil/pixdesc.h>
#include <libswscale/swscale.h>
}

namespace {

constexpr int IoBufferSize = 64 * 1024;
// What opening probes of a stream at most: bytes, and stream time in AV_TIME_BASE units.
constexpr int64_t ProbeBytes = 1 << 20;
constexpr int64_t ProbeDuration = AV_TIME_BASE;

struct FrameFree
{
    void operator()(AVFrame *f) const { av_frame_free(&f); }
};
using FramePtr = std::unique_ptr<AVFrame, FrameFree>;

// The bytes of an AVI in memory, read through a custom AVIOContext.
struct TMemorySource
{
    const uint8_t *data = nullptr;
    int64_t size = 0;
    int64_t pos = 0;

    static int Read(void *opaque, uint8_t *buf, int size)
    {
        auto *s = static_cast<TMemorySource *>(opaque);
        const int64_t left = s->size - s->pos;
        if (left <= 0)
            return AVERROR_EOF;
        const int n = int(std::min<int64_t>(left, size));
        std::memcpy(buf, s->data + s->pos, size_t(n));
        s->pos += n;
        return n;
    }

    static int64_t Seek(void *opaque, int64_t offset, int whence)
    {
        auto *s = static_cast<TMemorySource *>(opaque);
        int64_t base = 0;
        switch (whence & ~AVSEEK_FORCE) {
        case AVSEEK_SIZE:
            return s->size;
        case SEEK_SET:
            base = 0;
            break;
        case SEEK_CUR:
            base = s->pos;
            break;
        case SEEK_END:
            base = s->size;
            break;
        default:
            return AVERROR(EINVAL);
        }
        if (offset > INT64_MAX - base || base + offset < 0)
            return AVERROR(EINVAL);
        s->pos = std::min(base + offset, s->size);
        return s->pos;
    }
};

// The pixel format without the deprecated full-range (JPEG) variants, and whether it was one.
AVPixelFormat PlainFormat(AVPixelFormat format, bool &fullRange)
{
    switch (format) {
    case AV_PIX_FMT_YUVJ420P:
        fullRange = true;
        return AV_PIX_FMT_YUV420P;
    case AV_PIX_FMT_YUVJ422P:
        fullRange = true;
        return AV_PIX_FMT_YUV422P;
    case AV_PIX_FMT_YUVJ444P:
        fullRange = true;
        return AV_PIX_FMT_YUV444P;
    case AV_PIX_FMT_YUVJ440P:
        fullRange = true;
        return AV_PIX_FMT_YUV440P;
    case AV_PIX_FMT_YUVJ411P:
        fullRange = true;
        return AV_PIX_FMT_YUV411P;
    default:
        return format;
    }
}

bool HasAlpha(AVPixelFormat format)
{
    const AVPixFmtDescriptor *d = av_pix_fmt_desc_get(format);
    return d && (d->flags & AV_PIX_FMT_FLAG_ALPHA);
}

// The bytes a chunk of raw pictures laid out by their bit count (an AVI's uncompressed video:
// compression BI_RGB, or the "raw " FourCC) must hold for every pixel of the picture to come
// from the file: rows of width x bits, each but the last padded to whole 4-byte words, as the
// decoder reads them. Pixels take 1, 2, 4 or 8 bits, or whole bytes. 0 for other streams:
// their decoders refuse data shorter than a picture themselves, while the raw decoder takes
// a short chunk of such a stream and leaves the rest of the picture as its buffer held it.
qint64 RawPictureBytes(const AVCodecParameters *par)
{
    if (par->codec_id != AV_CODEC_ID_RAWVIDEO || (par->codec_tag != 0 && par->codec_tag != MKTAG('r', 'a', 'w', ' ')) ||
        par->width <= 0 || par->height <= 0)
        return 0;
    const unsigned coded = unsigned(std::max(1, par->bits_per_coded_sample));
    const qint64 bits = coded <= 8 ? std::bit_ceil(coded) : (coded + 7) / 8 * 8;
    const qint64 row = (par->width * bits + 7) / 8;
    return (row + 3) / 4 * 4 * (par->height - 1) + row;
}

// A scaling context with what it was last set up for (sizes, formats, range, colour space).
// A rebuilt context may come back at the same address, so the set-up is compared, not the
// pointer. The reader and every deferred scaler scale through one of these, so their
// pictures agree bit for bit.
struct TFfScaler
{
    SwsContext *sws = nullptr;
    std::array<int, 7> setup{};

    TFfScaler() = default;
    TFfScaler(const TFfScaler &) = delete;
    TFfScaler &operator=(const TFfScaler &) = delete;
    ~TFfScaler() { sws_freeContext(sws); }

    // The context for this frame and target, built when they differ from the last; false when
    // the frame cannot be scaled to the target.
    bool Prepare(const AVFrame *frame, QSize target, bool &alpha)
    {
        if (frame->width <= 0 || frame->height <= 0 || target.isEmpty())
            return false;
        bool fullRange = frame->color_range == AVCOL_RANGE_JPEG;
        const AVPixelFormat format = PlainFormat(AVPixelFormat(frame->format), fullRange);
        alpha = HasAlpha(format);
        SwsContext *context = sws_getCachedContext(sws, frame->width, frame->height, format, target.width(),
                                                   target.height(), AV_PIX_FMT_BGRA, SWS_AREA, nullptr, nullptr,
                                                   nullptr);
        if (!context) {
            // A failed rebuild has freed the context it was given: nothing of it is kept.
            sws = nullptr;
            setup = {};
            return false;
        }
        sws = context;
        const int space = frame->colorspace == AVCOL_SPC_BT709 ? SWS_CS_ITU709 : SWS_CS_DEFAULT;
        const std::array<int, 7> wanted = {frame->width, frame->height, int(format), target.width(), target.height(),
                                           int(fullRange), space};
        if (wanted != setup) {
            const int *src = sws_getCoefficients(space);
            const int *dst = sws_getCoefficients(SWS_CS_DEFAULT);
            sws_setColorspaceDetails(sws, src, fullRange ? 1 : 0, dst, 1, 0, 1 << 16, 1 << 16);
            setup = wanted;
        }
        return true;
    }

    // `image` becomes the frame scaled to `target`; an image of that size and format that
    // nothing else shares is written in place.
    bool Scale(const AVFrame *frame, QSize target, QImage &image)
    {
        bool alpha = false;
        if (!Prepare(frame, target, alpha))
            return false;
        const QImage::Format wanted = alpha ? QImage::Format_ARGB32 : QImage::Format_RGB32;
        // A picture with alpha is handed out as RGB32 (composed over black): the same memory
        // takes the next one.
        if (alpha && image.format() == QImage::Format_RGB32 && image.isDetached())
            image.reinterpretAsFormat(QImage::Format_ARGB32);
        if (image.size() != target || image.format() != wanted || !image.isDetached())
            image = QImage(target, wanted);
        if (image.isNull())
            return false;
        uint8_t *dst[4] = {image.bits(), nullptr, nullptr, nullptr};
        const int dstStride[4] = {int(image.bytesPerLine()), 0, 0, 0};
        if (sws_scale(sws, frame->data, frame->linesize, 0, frame->height, dst, dstStride) <= 0)
            return false;
        if (alpha) {
            // Composed over black, in place: the premultiplied colour with the alpha byte set.
            for (int y = 0; y < image.height(); ++y) {
                auto *row = reinterpret_cast<QRgb *>(image.scanLine(y));
                for (int x = 0; x < image.width(); ++x)
                    row[x] = qPremultiply(row[x]) | 0xFF000000u;
            }
            image.reinterpretAsFormat(QImage::Format_RGB32);
        }
        return true;
    }
};

// A decoded picture handed out for deferred scaling.
struct TFfVideoFrame final : TVideoFrameCore
{
    explicit TFfVideoFrame(FramePtr f) : frame(std::move(f)) {}
    FramePtr frame;
};

class TFfVideoScaler final : public TVideoScalerCore
{
public:
    bool Scale(const TVideoFrameCore &frame, QSize target, QImage &image) override
    {
        // Only the reader of this module makes the frames a scaler is given.
        return m_scaler.Scale(static_cast<const TFfVideoFrame &>(frame).frame.get(), target, image);
    }

private:
    TFfScaler m_scaler;
};

// Our own copies of decoded pictures, for the pictures handed out for deferred scaling. Those
// wait for the workers a while, as many as the workers' window holds: held in the decoder's
// buffers they would keep its pool dry, and it would allocate (and clear) a fresh buffer for
// almost every picture. Copied into buffers of this pool, they leave the decoder its few
// buffers, and the pool's own buffers come back as the workers drop the pictures and serve
// later ones. One buffer per picture, laid out as FFmpeg lays out images (planes aligned);
// the pool follows the pictures' format and size (a pool given up frees its buffers as they
// come back). Buffers are cleared once, when made: only the pictures' own pixels are ever
// copied in (a whole picture each time, the decoder's buffers being cleared before it
// decodes), so the bytes past a row's end that a scaler may read are never uninitialised.
class TFfPicturePool
{
public:
    TFfPicturePool() = default;
    TFfPicturePool(const TFfPicturePool &) = delete;
    TFfPicturePool &operator=(const TFfPicturePool &) = delete;
    ~TFfPicturePool() { av_buffer_pool_uninit(&m_pool); }

    // A copy of `source` in a buffer of the pool; null when there is no memory for it (or the
    // picture has a layout the pool does not copy).
    FramePtr Copy(const AVFrame *source)
    {
        const auto format = AVPixelFormat(source->format);
        const int size = av_image_get_buffer_size(format, source->width, source->height, Align);
        if (size <= 0)
            return nullptr;
        if (!m_pool || format != m_format || source->width != m_width || source->height != m_height) {
            av_buffer_pool_uninit(&m_pool);
            m_pool = av_buffer_pool_init(size_t(size), av_buffer_allocz);
            if (!m_pool)
                return nullptr;
            m_format = format;
            m_width = source->width;
            m_height = source->height;
        }
        FramePtr copy(av_frame_alloc());
        if (!copy)
            return nullptr;
        copy->buf[0] = av_buffer_pool_get(m_pool);
        if (!copy->buf[0])
            return nullptr;
        copy->format = source->format;
        copy->width = source->width;
        copy->height = source->height;
        if (av_image_fill_arrays(copy->data, copy->linesize, copy->buf[0]->data, format, source->width,
                                 source->height, Align) < 0 ||
            av_frame_copy(copy.get(), source) < 0 || av_frame_copy_props(copy.get(), source) < 0)
            return nullptr;
        return copy;
    }

private:
    static constexpr int Align = 64;
    AVBufferPool *m_pool = nullptr;
    AVPixelFormat m_format = AV_PIX_FMT_NONE;
    int m_width = 0;
    int m_height = 0;
};

// The decoder's buffers: FFmpeg's own pool, each buffer cleared whenever the decoder takes it.
// A damaged picture decodes only in part (an MJPEG picture whose data ends early, or breaks
// off inside a scan, is given with its other blocks never written), and the pool hands out
// the buffer of a picture given back before, so that rest would show another picture; which
// one depends on how long the pictures given are held (the reader scaling its own keeps the
// last, deferred scaling gives it back at once). Cleared, the rest is zero bytes as in a
// fresh buffer of the pool: the same in both modes and wherever the picture stands. Decoders
// that build on their previous picture keep it in a reference of their own, or copy it into
// the new buffer after taking it, so this takes nothing from them. Called by the decoder's
// frame threads too: it touches nothing but the frame it is given.
int ClearedDecoderBuffer(AVCodecContext *codec, AVFrame *frame, int flags)
{
    const int got = avcodec_default_get_buffer2(codec, frame, flags);
    if (got < 0)
        return got;
    for (AVBufferRef *buffer : frame->buf)
        if (buffer)
            std::memset(buffer->data, 0, buffer->size);
    return got;
}

// Gives the decoder ClearedDecoderBuffer. The frame threads may call it themselves (it is
// safe on any thread), as they call FFmpeg's own; libavcodec before 60 otherwise hands every
// call to the reader's thread and waits for it.
void UseClearedDecoderBuffers(AVCodecContext *codec)
{
    codec->get_buffer2 = &ClearedDecoderBuffer;
#if LIBAVCODEC_VERSION_MAJOR < 60
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
    codec->thread_safe_callbacks = 1;
#pragma GCC diagnostic pop
#endif
}

// The decoder's threads for the limits' wish (TVideoReader settles 0 before; a reader made
// without it decodes on its own thread).
int DecoderThreads(int wanted)
{
    return std::clamp(wanted, 1, MaxVideoDecoderThreads);
}

} // namespace

std::unique_ptr<TVideoScalerCore> NewFfVideoScaler()
{
    return std::make_unique<TFfVideoScaler>();
}

// A decoded picture waiting for its index.
struct TFfVideoReader::TReady
{
    qint64 index = 0;
    FramePtr frame;
};

// The FFmpeg objects of an open reader.
struct TFfVideoReader::TState
{
    AVFormatContext *format = nullptr;
    AVCodecContext *codec = nullptr;
    AVPacket *packet = nullptr;
    AVFrame *decoded = nullptr;
    TFfScaler scaler;
    TFfPicturePool copies; // the pictures handed out for deferred scaling
    AVIOContext *io = nullptr; // memory sources only
    TMemorySource memory;
    int stream = -1;
    bool frameThreads = false; // the decoder decodes several pictures side by side
    std::deque<TReady> ready;  // decoded, in index order
    // The source of the last picture given (shared with its scalers when deferred).
    std::shared_ptr<const TFfVideoFrame> last;

    ~TState()
    {
        av_frame_free(&decoded);
        av_packet_free(&packet);
        avcodec_free_context(&codec);
        avformat_close_input(&format);
        if (io) {
            av_freep(&io->buffer);
            avio_context_free(&io);
        }
    }
};

TFfVideoReader::TFfVideoReader(const TVideoLimits &limits) : m_limits(limits) {}

TFfVideoReader::~TFfVideoReader() = default;

eVideoError TFfVideoReader::Open(const QString &path)
{
    Close();
    m_path = path;
    m_memory.clear();
    m_fromMemory = false;
    return OpenSource();
}

eVideoError TFfVideoReader::OpenMemory(const QByteArray &bytes)
{
    Close();
    m_path.clear();
    m_memory = bytes;
    m_fromMemory = true;
    return OpenSource();
}

void TFfVideoReader::Close()
{
    m_state.reset();
    m_length = 0;
    m_durationMs = 0;
    m_end = 0;
    m_sourceSize = QSize();
    m_rawPictureBytes = 0;
    m_next = 0;
    m_frontier = 0;
    m_unreadable = 0;
    m_budgetReserve = 0;
    m_inputEnded = false;
    m_interrupted = false;
    m_pending.clear();
    m_inFlight.clear();
    m_failed.clear();
    m_lastImage = QImage();
}

bool TFfVideoReader::IsOpen() const
{
    return m_state != nullptr;
}

qint64 TFfVideoReader::FrameTimeMs() const
{
    return m_length > 0 && m_durationMs > 0 ? m_durationMs / m_length : 0;
}

QSize TFfVideoReader::TargetSize() const
{
    return m_target.isEmpty() ? m_sourceSize : m_target;
}

bool TFfVideoReader::Rewind()
{
    if (!IsOpen())
        return false;
    const QSize target = m_target;
    const eVideoError e = OpenSource();
    m_target = target;
    return e == eVideoError::None;
}

bool TFfVideoReader::InterruptRaised() const
{
    return m_interrupt && m_interrupt->load();
}

int TFfVideoReader::InterruptCallback(void *opaque)
{
    const auto *reader = static_cast<const TFfVideoReader *>(opaque);
    return reader->InterruptRaised() || (reader->m_probeEnd != NoEnd && reader->Now() >= reader->m_probeEnd) ? 1 : 0;
}

eVideoError TFfVideoReader::OpenSource()
{
    const QSize target = m_target;
    Close();
    m_target = target;
    m_refusedSize = QSize();
    eVideoError e = OpenStreams();
    if (e == eVideoError::None && m_length <= 0 && !CountChunks())
        e = m_interrupted ? eVideoError::Cancelled : eVideoError::Open;
    if (e != eVideoError::None) {
        const bool interrupted = m_interrupted;
        Close();
        m_interrupted = interrupted;
        m_target = target;
        return e;
    }
    const AVStream *st = m_state->format->streams[m_state->stream];
    if (m_length > 0 && st->time_base.num > 0 && st->time_base.den > 0)
        m_durationMs = std::max<int64_t>(
            0, av_rescale_q_rnd(m_length, st->time_base, AVRational{1, 1000},
                                AVRounding(AV_ROUND_DOWN | AV_ROUND_PASS_MINMAX)));
    m_end = std::min(m_length, m_limits.maxFrames);
    return eVideoError::None;
}

eVideoError TFfVideoReader::OpenStreams()
{
    if (InterruptCallback(this)) {
        m_interrupted = true;
        return eVideoError::Cancelled;
    }
    m_state = std::make_unique<TState>();
    TState &s = *m_state;
    s.format = avformat_alloc_context();
    if (!s.format)
        return eVideoError::Open;
    s.format->interrupt_callback = AVIOInterruptCB{&TFfVideoReader::InterruptCallback, this};
    // Only the AVI demuxer, and only local files: no playlist or network reaches anything.
    s.format->format_whitelist = av_strdup("avi");
    s.format->protocol_whitelist = av_strdup("file");
    const AVInputFormat *avi = av_find_input_format("avi");
    if (!avi || !s.format->format_whitelist || !s.format->protocol_whitelist)
        return eVideoError::Open;

    QByteArray url;
    if (m_fromMemory) {
        s.memory = TMemorySource{reinterpret_cast<const uint8_t *>(m_memory.constData()), m_memory.size(), 0};
        auto *buffer = static_cast<unsigned char *>(av_malloc(IoBufferSize));
        if (!buffer)
            return eVideoError::Open;
        s.io = avio_alloc_context(buffer, IoBufferSize, 0, &s.memory, &TMemorySource::Read, nullptr,
                                  &TMemorySource::Seek);
        if (!s.io) {
            av_free(buffer);
            return eVideoError::Open;
        }
        s.format->pb = s.io;
        s.format->flags |= AVFMT_FLAG_CUSTOM_IO;
    } else {
        // An absolute path behind "file:", so no part of a name is taken for a protocol.
        if (m_path.isEmpty())
            return eVideoError::Open;
        url = "file:" + QFileInfo(m_path).absoluteFilePath().toUtf8();
    }

    AVFormatContext *format = s.format;
    const int opened = avformat_open_input(&format, m_fromMemory ? "" : url.constData(), avi, nullptr);
    s.format = format; // freed by avformat_open_input on failure (then null)
    if (opened < 0) {
        m_interrupted = opened == AVERROR_EXIT;
        return m_interrupted ? eVideoError::Cancelled : eVideoError::Open;
    }
    if (const int probed = ProbeWhereHeadersLeaveOpen(); probed < 0) {
        m_interrupted = probed == AVERROR_EXIT;
        return m_interrupted ? eVideoError::Cancelled : eVideoError::Info;
    }

    for (unsigned i = 0; i < s.format->nb_streams; ++i)
        if (s.format->streams[i]->codecpar->codec_type == AVMEDIA_TYPE_VIDEO) {
            s.stream = int(i);
            break;
        }
    if (s.stream < 0)
        return eVideoError::NoVideo;
    for (unsigned i = 0; i < s.format->nb_streams; ++i)
        if (int(i) != s.stream)
            s.format->streams[i]->discard = AVDISCARD_ALL;

    const AVStream *st = s.format->streams[s.stream];
    const AVCodecParameters *par = st->codecpar;
    const AVCodec *decoder = avcodec_find_decoder(par->codec_id);
    if (!decoder)
        return eVideoError::NoDecoder;
    if (par->width < 0 || par->height < 0 || qint64(par->width) * par->height > m_limits.maxPixels) {
        m_refusedSize = QSize(par->width, par->height);
        return eVideoError::TooLarge;
    }
    s.codec = avcodec_alloc_context3(decoder);
    if (!s.codec || avcodec_parameters_to_context(s.codec, par) < 0)
        return eVideoError::NoDecoder;
    s.codec->max_pixels = m_limits.maxPixels;
    UseClearedDecoderBuffers(s.codec);
    // Frame threads: each thread decodes a picture of its own, side by side, into the same
    // pixels one thread makes; the pictures come out in the same order, a few chunks later.
    s.codec->thread_count = DecoderThreads(m_limits.decoderThreads);
    s.codec->thread_type = FF_THREAD_FRAME;
    if (avcodec_open2(s.codec, decoder, nullptr) < 0)
        return eVideoError::NoDecoder;
    s.frameThreads = s.codec->thread_count > 1 && (s.codec->active_thread_type & FF_THREAD_FRAME);
    s.packet = av_packet_alloc();
    s.decoded = av_frame_alloc();
    if (!s.packet || !s.decoded)
        return eVideoError::Open;

    m_sourceSize = QSize(par->width, par->height);
    m_length = std::max<int64_t>(0, st->nb_frames);
    m_rawPictureBytes = RawPictureBytes(par);
    return eVideoError::None;
}

int TFfVideoReader::ProbeWhereHeadersLeaveOpen()
{
    // The AVI headers name the codec and the picture size of every stream, which is all the
    // reader needs before the first picture; a probe would decode pictures at once, and one
    // picture that claims to be huge costs a decoder a long time however small the file.
    // Only a video stream whose headers leave the codec or the size open is probed, within
    // ProbeBytes, ProbeDuration and the time budget (between two pictures); what the probe
    // learnt until then is taken.
    TState &s = *m_state;
    bool open = false;
    for (unsigned i = 0; i < s.format->nb_streams; ++i) {
        const AVCodecParameters *par = s.format->streams[i]->codecpar;
        if (par->codec_type == AVMEDIA_TYPE_VIDEO) {
            open = par->codec_id == AV_CODEC_ID_NONE || par->width <= 0 || par->height <= 0;
            break;
        }
    }
    if (!open)
        return 0;
    s.format->probesize = ProbeBytes;
    s.format->max_analyze_duration = ProbeDuration;
    m_probeEnd = m_limits.clock ? Now() + std::max(0, m_limits.probeBudgetMs) : NoEnd;
    const int info = avformat_find_stream_info(s.format, nullptr);
    m_probeEnd = NoEnd;
    return info == AVERROR_EXIT && !InterruptRaised() ? 0 : std::min(info, 0);
}

bool TFfVideoReader::CountChunks()
{
    // The file gives no frame count: the place of the last chunk of the stream, plus one.
    TState &s = *m_state;
    qint64 count = 0;
    for (;;) {
        const int r = InterruptCallback(this) ? AVERROR_EXIT : av_read_frame(s.format, s.packet);
        if (r < 0) {
            if (r == AVERROR_EXIT) {
                m_interrupted = true;
                return false;
            }
            break;
        }
        if (s.packet->stream_index == s.stream)
            count = s.packet->dts != AV_NOPTS_VALUE && s.packet->dts >= count ? s.packet->dts + 1 : count + 1;
        av_packet_unref(s.packet);
    }
    m_length = count;
    if (count == 0)
        return true;
    // Back to the start: open again and keep the count.
    const QSize size = m_sourceSize;
    m_state.reset();
    const eVideoError e = OpenStreams();
    if (e != eVideoError::None)
        return false;
    m_length = count;
    m_sourceSize = size;
    return true;
}

bool TFfVideoReader::Next(TVideoPicture &picture)
{
    if (!m_state)
        return false;
    StartPictureBudget();
    for (;;) {
        if (m_next >= m_end)
            return false;
        std::deque<TReady> &ready = m_state->ready;
        while (!ready.empty() && ready.front().index < m_next)
            ready.pop_front(); // a second picture for an index already given, or a late one
        if (!ready.empty() && ready.front().index == m_next) {
            if (!SettlePictureBudget()) {
                ready.pop_front();
                SkipUnreadable();
                continue;
            }
            if (Deliver(picture, true))
                return true;
            StartPictureBudget(); // the picture could not be scaled: counted, next index
            continue;
        }
        while (!m_failed.empty() && *m_failed.begin() < m_next)
            m_failed.erase(m_failed.begin());
        if (!m_failed.empty() && *m_failed.begin() == m_next) {
            m_failed.erase(m_failed.begin());
            SkipUnreadable();
            continue;
        }
        const bool pending = std::find(m_pending.begin(), m_pending.end(), m_next) != m_pending.end();
        if (!pending && m_next < m_frontier)
            return Deliver(picture, false); // no data at this index: a drop frame
        if (m_inputEnded) {
            if (m_interrupted)
                return false;
            // The file ends before this index (or the decoder kept its data back for good).
            m_unreadable += m_end - m_next;
            m_next = m_end;
            return false;
        }
        if (m_fedForPicture && OverPictureBudget(PictureTime())) {
            // Still not decoded: whatever the decoder makes of its data later comes too late
            // (its picture, for an index already passed, is dropped). It has spent the reserve.
            m_budgetReserve = 0;
            SkipUnreadable();
            continue;
        }
        Feed();
        m_fedForPicture = true;
    }
}

void TFfVideoReader::StartPictureBudget()
{
    m_pictureStart = Now();
    m_fedForPicture = false;
}

void TFfVideoReader::SkipUnreadable()
{
    ++m_unreadable;
    ++m_next;
    StartPictureBudget();
}

qint64 TFfVideoReader::PictureTime() const
{
    return Now() - m_pictureStart;
}

bool TFfVideoReader::OverPictureBudget(qint64 spent) const
{
    return m_limits.clock && spent > qint64(m_limits.pictureBudgetMs) + m_budgetReserve;
}

bool TFfVideoReader::SettlePictureBudget()
{
    const qint64 spent = PictureTime();
    if (OverPictureBudget(spent)) {
        m_budgetReserve = 0;
        return false;
    }
    // What the picture left of its own budget goes to the reserve; what it took beyond its
    // budget comes out of it.
    const qint64 budget = m_limits.pictureBudgetMs;
    m_budgetReserve = std::clamp<qint64>(m_budgetReserve + budget - spent, 0, std::max(0, m_limits.pictureReserveMs));
    return true;
}

bool TFfVideoReader::Feed()
{
    TState &s = *m_state;
    for (;;) {
        // Checked here too: a source in memory may need no more reads that would ask.
        const int r = InterruptCallback(this) ? AVERROR_EXIT : av_read_frame(s.format, s.packet);
        if (r < 0) {
            m_interrupted = r == AVERROR_EXIT;
            EndOfInput();
            return false;
        }
        if (s.packet->stream_index == s.stream)
            break;
        av_packet_unref(s.packet);
    }
    AVPacket *pkt = s.packet;
    const qint64 index = pkt->dts != AV_NOPTS_VALUE ? pkt->dts : m_frontier;
    if (index >= m_end) {
        // Past the last index to give: nothing further is needed from the file, and the
        // indices up to the end have no data of their own (they repeat).
        av_packet_unref(pkt);
        m_frontier = m_end;
        EndOfInput();
        return false;
    }
    qint64 slot = -1; // the index the decoder's next picture will go to; -1 drops it
    if (index >= m_frontier) {
        m_frontier = index + 1;
        slot = index;
    }
    if (pkt->size > 0 && pkt->size < m_rawPictureBytes) {
        // A raw picture the chunk holds only a part of: no picture, an unreadable index. Its
        // missing rows are not made up (black, say): the file does not have this picture,
        // as it does not have the pictures past a cut, and what the user gets says so.
        if (slot >= 0)
            m_failed.insert(slot);
    } else if (pkt->size > 0) {
        int sent = avcodec_send_packet(s.codec, pkt);
        if (sent == AVERROR(EAGAIN)) {
            Drain();
            sent = avcodec_send_packet(s.codec, pkt);
        }
        if (sent >= 0 || s.frameThreads) {
            // With frame threads the decoder has taken the chunk even when it reports a
            // failure: that failure is the one of the oldest chunk its threads held.
            m_pending.push_back(slot);
            if (s.frameThreads)
                m_inFlight.push_back({pkt->dts, slot});
            if (sent < 0)
                FailThreadedChunk();
        } else if (slot >= 0) {
            m_failed.insert(slot); // decoded at once: the failure is this chunk's
        }
    }
    av_packet_unref(pkt);
    Drain();
    return true;
}

void TFfVideoReader::Drain()
{
    TState &s = *m_state;
    for (;;) {
        const int r = avcodec_receive_frame(s.codec, s.decoded);
        if (r == AVERROR(EAGAIN) || r == AVERROR_EOF)
            return;
        if (r < 0) {
            // A picture the decoder could not make: it is the oldest chunk's.
            if (m_pending.empty())
                return;
            if (s.frameThreads)
                FailThreadedChunk();
            else
                FailOldestPending();
            continue;
        }
        // Every chunk the threads took up to the one whose decoding gave this picture is done.
        while (!m_inFlight.empty() && s.decoded->pkt_dts != AV_NOPTS_VALUE &&
               m_inFlight.front().first <= s.decoded->pkt_dts)
            m_inFlight.pop_front();
        const qint64 slot = m_pending.empty() ? -1 : m_pending.front();
        if (!m_pending.empty())
            m_pending.pop_front();
        if (slot >= 0) {
            TReady entry{slot, FramePtr(av_frame_alloc())};
            if (entry.frame) {
                av_frame_move_ref(entry.frame.get(), s.decoded);
                s.ready.push_back(std::move(entry));
            }
        }
        av_frame_unref(s.decoded);
    }
}

void TFfVideoReader::FailOldestPending()
{
    if (m_pending.empty())
        return;
    if (m_pending.front() >= 0)
        m_failed.insert(m_pending.front());
    m_pending.pop_front();
}

void TFfVideoReader::FailThreadedChunk()
{
    // The threads report their chunks' results in the order they took them: the failure is
    // the oldest unfinished chunk's. Its index gives no picture and leaves the order of the
    // pictures to come, as a decoder on one thread refuses that chunk outright.
    if (m_inFlight.empty()) {
        FailOldestPending();
        return;
    }
    const qint64 slot = m_inFlight.front().second;
    m_inFlight.pop_front();
    const auto at = std::find(m_pending.begin(), m_pending.end(), slot);
    if (at != m_pending.end())
        m_pending.erase(at);
    if (slot >= 0)
        m_failed.insert(slot);
}

void TFfVideoReader::EndOfInput()
{
    if (m_inputEnded)
        return;
    m_inputEnded = true;
    if (!m_interrupted && avcodec_send_packet(m_state->codec, nullptr) >= 0)
        Drain();
    for (qint64 slot : m_pending)
        if (slot >= 0)
            m_failed.insert(slot);
    m_pending.clear();
    m_inFlight.clear();
}

bool TFfVideoReader::Deliver(TVideoPicture &picture, bool fresh)
{
    // False only when a fresh picture cannot be scaled (its index is then skipped, counted).
    TState &s = *m_state;
    const QSize target = TargetSize();
    picture.frame.reset();
    if (fresh) {
        FramePtr frame = std::move(s.ready.front().frame);
        s.ready.pop_front();
        QImage image;
        bool alpha = false;
        if (m_deferred ? !s.scaler.Prepare(frame.get(), target, alpha) : !s.scaler.Scale(frame.get(), target, image)) {
            ++m_unreadable;
            ++m_next;
            return false;
        }
        if (m_deferred) {
            // Handed on in a copy of our own, the decoder's buffer goes back to it now. Without
            // the memory for a copy the decoder's picture itself goes: the same pixels.
            if (FramePtr copy = s.copies.Copy(frame.get()))
                frame = std::move(copy);
        }
        s.last = std::make_shared<const TFfVideoFrame>(std::move(frame));
        m_lastImage = image;
    } else if (!m_deferred && m_lastImage.size() != target) {
        // A repeat at another size: scale the last source again, or black before the first.
        QImage image;
        if (s.last && s.scaler.Scale(s.last->frame.get(), target, image)) {
            m_lastImage = image;
        } else {
            m_lastImage = QImage(target.isEmpty() ? QSize(1, 1) : target, QImage::Format_RGB32);
            m_lastImage.fill(Qt::black);
        }
    }
    picture.index = m_next;
    if (m_deferred) {
        picture.image = QImage();
        picture.frame = s.last; // null before the first picture: black
    } else {
        picture.image = m_lastImage;
    }
    picture.repeated = !fresh;
    ++m_next;
    return true;
}
