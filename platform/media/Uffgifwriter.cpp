/*
 * Encodes a list of equally sized pictures as an animated GIF with FFmpeg's GIF encoder and muxer,
 * writing through a custom AVIOContext into a QSaveFile, so the target file changes only when the
 * save is committed. FfWriteAnimatedGif checks the frames and sets up the muxer, the I/O, the
 * encoder and one reusable PAL8 frame. For each picture it converts to indexed 8-bit, copies rows
 * and palette into that frame, and hands it to TGifEncoder, which pulls packets from the encoder
 * and writes them. Timestamps count centiseconds, and the unique_ptr deleters free the FFmpeg
 * objects on every early return.
 */
#include "platform/media/Uffmedia.h"

#include "platform/Usavefile.h"

#include <QSaveFile>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/dict.h>
#include <libavutil/imgutils.h>
#include <libavutil/mem.h>
}

#include <cstring>
#include <memory>

namespace {

struct TCodecFree
{
    void operator()(AVCodecContext *c) const { avcodec_free_context(&c); }
};
struct TFormatFree
{
    void operator()(AVFormatContext *f) const { avformat_free_context(f); }
};
struct TFrameFree
{
    void operator()(AVFrame *f) const { av_frame_free(&f); }
};
struct TPacketFree
{
    void operator()(AVPacket *p) const { av_packet_free(&p); }
};
struct TIoFree
{
    // Frees the buffer through the context's own pointer, then the context itself; the muxer
    // context is flagged as custom I/O, so freeing it leaves this to be done here.
    void operator()(AVIOContext *io) const
    {
        av_freep(&io->buffer);
        avio_context_free(&io);
    }
};

constexpr int IoBufferSize = 64 * 1024;

// The AVIOContext write callback: any short write returns AVERROR(EIO), which the context records
// in io->error, checked after the final flush.
int WriteToFile(void *opaque, uint8_t *data, int size)
{
    auto *file = static_cast<QSaveFile *>(opaque);
    return file->write(reinterpret_cast<const char *>(data), size) == size ? size : AVERROR(EIO);
}

// The picture as indexed 8-bit with at most 256 colours.
QImage Indexed(const QImage &picture)
{
    // Already-indexed pictures are passed through unconverted, keeping their own colour table.
    if (picture.format() == QImage::Format_Indexed8)
        return picture;
    return picture.convertToFormat(QImage::Format_Indexed8, Qt::ThresholdDither | Qt::AvoidDither);
}

// Stores the message only when the caller asked for one; always returns false, so callers can
// write `return Fail(...)`.
bool Fail(QString *error, const QString &why)
{
    if (error)
        *error = why;
    return false;
}

class TGifEncoder
{
public:
    TGifEncoder(AVFormatContext *format, AVStream *stream, AVCodecContext *codec)
        : m_format(format), m_stream(stream), m_codec(codec), m_packet(av_packet_alloc())
    {
    }

    // Sends one frame (or null to drain) and writes what comes out.
    bool Send(const AVFrame *frame, int durationCs)
    {
        // A failed packet allocation in the constructor shows up here as a send failure rather
        // than a crash.
        if (!m_packet || avcodec_send_frame(m_codec, frame) < 0)
            return false;
        for (;;) {
            const int got = avcodec_receive_packet(m_codec, m_packet.get());
            // EAGAIN means the encoder wants more input and EOF means it is drained after a null
            // frame; both end this call successfully.
            if (got == AVERROR(EAGAIN) || got == AVERROR_EOF)
                return true;
            if (got < 0)
                return false;
            // Packets without a duration get the frame's delay, still in the codec's 1/100 time
            // base.
            if (m_packet->duration <= 0)
                m_packet->duration = durationCs;
            m_packet->stream_index = m_stream->index;
            // avformat_write_header may change the stream's time base, so packets are rescaled
            // from the encoder's time base at each write.
            av_packet_rescale_ts(m_packet.get(), m_codec->time_base, m_stream->time_base);
            if (av_interleaved_write_frame(m_format, m_packet.get()) < 0)
                return false;
        }
    }

private:
    AVFormatContext *m_format;
    AVStream *m_stream;
    AVCodecContext *m_codec;
    std::unique_ptr<AVPacket, TPacketFree> m_packet;
};

} // namespace

bool FfWriteAnimatedGif(const QString &path, const std::vector<TGifFrame> &frames, QString *error)
{
    if (frames.empty())
        return Fail(error, QStringLiteral("no frames"));
    // All frames must share the first frame's size, since one encoder and one reusable frame serve
    // them all.
    const QSize size = frames.front().picture.size();
    if (size.isEmpty())
        return Fail(error, QStringLiteral("empty picture"));
    for (const TGifFrame &f : frames)
        if (f.picture.size() != size)
            return Fail(error, QStringLiteral("frames of different sizes"));

    const AVCodec *encoder = avcodec_find_encoder(AV_CODEC_ID_GIF);
    const AVOutputFormat *muxer = av_guess_format("gif", nullptr, nullptr);
    if (!encoder || !muxer)
        return Fail(error, QStringLiteral("FFmpeg has no GIF encoder or muxer"));

    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return Fail(error, file.errorString());

    AVFormatContext *rawFormat = nullptr;
    if (avformat_alloc_output_context2(&rawFormat, muxer, nullptr, nullptr) < 0 || !rawFormat)
        return Fail(error, QStringLiteral("no GIF muxer context"));
    std::unique_ptr<AVFormatContext, TFormatFree> format(rawFormat);
    // The buffer belongs to the AVIOContext once that is made, so on failure of avio_alloc_context
    // it is freed by hand.
    auto *buffer = static_cast<unsigned char *>(av_malloc(IoBufferSize));
    if (!buffer)
        return Fail(error, QStringLiteral("out of memory"));
    std::unique_ptr<AVIOContext, TIoFree> io(avio_alloc_context(buffer, IoBufferSize, 1, &file, nullptr, WriteToFile, nullptr));
    if (!io) {
        av_free(buffer);
        return Fail(error, QStringLiteral("out of memory"));
    }
    format->pb = io.get();
    // With custom I/O set, freeing the format context leaves pb alone; the io deleter releases it.
    format->flags |= AVFMT_FLAG_CUSTOM_IO;

    std::unique_ptr<AVCodecContext, TCodecFree> codec(avcodec_alloc_context3(encoder));
    AVStream *stream = avformat_new_stream(format.get(), nullptr);
    if (!codec || !stream)
        return Fail(error, QStringLiteral("out of memory"));
    codec->width = size.width();
    codec->height = size.height();
    codec->pix_fmt = AV_PIX_FMT_PAL8;
    // A 1/100 time base makes timestamps and delays the same centisecond units as
    // TGifFrame::delayCs.
    codec->time_base = AVRational{1, 100};
    if (avcodec_open2(codec.get(), encoder, nullptr) < 0 || avcodec_parameters_from_context(stream->codecpar, codec.get()) < 0)
        return Fail(error, QStringLiteral("the GIF encoder refuses the pictures"));
    stream->time_base = codec->time_base;
    // The muxer takes each frame's delay from the next frame's time; the last one's is given.
    AVDictionary *options = nullptr;
    // A loop count of 0 asks the GIF muxer to repeat the animation without end.
    av_dict_set(&options, "loop", "0", 0);
    // Delays below one centisecond are raised to 1, here and per frame, so timestamps strictly
    // increase.
    av_dict_set_int(&options, "final_delay", frames.back().delayCs < 1 ? 1 : frames.back().delayCs, 0);
    // The options are freed whatever the header's result; entries the muxer did not use stay in
    // them and are discarded.
    const int header = avformat_write_header(format.get(), &options);
    av_dict_free(&options);
    if (header < 0)
        return Fail(error, QStringLiteral("cannot write the GIF header"));

    std::unique_ptr<AVFrame, TFrameFree> frame(av_frame_alloc());
    if (!frame)
        return Fail(error, QStringLiteral("out of memory"));
    // A PAL8 frame holds the indices in data[0] and a 256-entry palette in data[1].
    frame->format = AV_PIX_FMT_PAL8;
    frame->width = size.width();
    frame->height = size.height();
    if (av_frame_get_buffer(frame.get(), 0) < 0)
        return Fail(error, QStringLiteral("out of memory"));

    TGifEncoder gif(format.get(), stream, codec.get());
    // Running sum of delays: delays 5, 10 and 3 give pts 0, 5 and 15, and the muxer turns each gap
    // into the previous frame's delay.
    int64_t pts = 0;
    for (const TGifFrame &f : frames) {
        const QImage picture = Indexed(f.picture);
        // av_frame_make_writable gives a fresh buffer if the encoder still holds a reference to
        // the previous frame's data.
        if (picture.isNull() || av_frame_make_writable(frame.get()) < 0)
            return Fail(error, QStringLiteral("cannot convert a picture"));
        // Rows are copied one at a time because QImage and the frame pad their rows differently;
        // only width bytes of indices are real.
        for (int y = 0; y < size.height(); ++y)
            std::memcpy(frame->data[0] + static_cast<ptrdiff_t>(y) * frame->linesize[0], picture.constScanLine(y),
                        static_cast<size_t>(size.width()));
        auto *palette = reinterpret_cast<uint32_t *>(frame->data[1]);
        const QList<QRgb> table = picture.colorTable();
        // Colours are forced opaque, and entries past the picture's own table are filled with
        // opaque black.
        for (int i = 0; i < 256; ++i)
            palette[i] = i < table.size() ? (table.at(i) | 0xFF000000u) : 0xFF000000u;
        const int delay = f.delayCs < 1 ? 1 : f.delayCs;
        frame->pts = pts;
        pts += delay;
        if (!gif.Send(frame.get(), delay))
            return Fail(error, QStringLiteral("the GIF encoder failed"));
    }
    // A null frame drains the encoder's remaining packets before the trailer is written.
    if (!gif.Send(nullptr, 0) || av_write_trailer(format.get()) < 0)
        return Fail(error, QStringLiteral("cannot finish the GIF file"));
    // Pushes the last buffered bytes through WriteToFile so that io->error reflects every write.
    avio_flush(io.get());
    // A write the file refused leaves the old file (the temporary one goes uncommitted).
    if (io->error < 0)
        return Fail(error, QStringLiteral("cannot write the GIF file"));
    TSystemError why;
    // A nonzero system error code is reported through strerror; otherwise QSaveFile's own message
    // is used.
    if (!CommitSaveFile(file, &why))
        return Fail(error, why.code != 0 ? QString::fromLocal8Bit(std::strerror(why.code)) : file.errorString());
    return true;
}
