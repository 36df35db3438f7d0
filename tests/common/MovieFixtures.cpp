/*
 * Builds small AVI movies with FFmpeg for tests and returns copies of their bytes altered in fixed
 * ways. Each picture shows its own number as a 12-cell grid of lit and dark cells above a grey
 * band, so MoviePictureNumber can read the number back from a decoded frame. WriteMovieFile opens
 * the streams a TMovieShape asks for and writes the header. For each block it encodes silence and
 * the pictures, puts empty chunks where numbers are skipped, then flushes every encoder and writes
 * the trailer. The byte helpers find chunks and header fields by searching for their tags, most of
 * them relative to the movi list.
 */
#include "common/MovieFixtures.h"

#include <gtest/gtest.h>

#include <QColor>
#include <QFile>
#include <QPainter>
#include <QTemporaryDir>

#include <algorithm>
#include <cstring>
#include <memory>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/imgutils.h>
#include <libavutil/opt.h>
#include <libswscale/swscale.h>
}

namespace vx5test {

namespace {

// Twelve cells in 2 rows of 6 give a 12-bit code, and the code is the number plus one, so numbers
// 0 through 4094 can be shown.
constexpr int CellColumns = 6;
constexpr int CellRows = 2;
// Yellow and black lie far apart in luma: yellow gives 225 and black 0, clear of the 60 and 160
// thresholds used when reading a picture back.
constexpr QRgb CellOn = qRgb(255, 255, 0);
constexpr QRgb CellOff = qRgb(0, 0, 0);
constexpr QRgb BandGrey = qRgb(32, 32, 32);

// Cell k's rectangle in a picture of w x h (upper three quarters, 2 x 6).
QRect CellRect(int k, int w, int h)
{
    // Edges come from (col + 1) * w / 6 rather than a fixed cell width, so cells tile the area
    // without gaps when w is not a multiple of 6. Example: w 96, h 64 gives cellsHeight 48, and k
    // 7 (col 1, row 1) gives QRect(16, 24, 16, 24).
    const int cellsHeight = h * 3 / 4;
    const int col = k % CellColumns;
    const int row = k / CellColumns;
    const int x0 = col * w / CellColumns;
    const int x1 = (col + 1) * w / CellColumns;
    const int y0 = row * cellsHeight / CellRows;
    const int y1 = (row + 1) * cellsHeight / CellRows;
    return QRect(x0, y0, x1 - x0, y1 - y0);
}

// The weights sum to 1000, so the result stays within 0..255; band grey 32 gives 32.
int Luma(QRgb c)
{
    return (299 * qRed(c) + 587 * qGreen(c) + 114 * qBlue(c)) / 1000;
}

// Closes the output file, if one was opened, before freeing the context, so a FormatPtr dropped on
// any early return leaves no open handle.
struct FormatCloser
{
    void operator()(AVFormatContext *c) const
    {
        if (c->pb)
            avio_closep(&c->pb);
        avformat_free_context(c);
    }
};
// The FFmpeg free functions take a pointer to the pointer, so each deleter frees through its own
// copy.
struct CodecCloser
{
    void operator()(AVCodecContext *c) const { avcodec_free_context(&c); }
};
struct FrameCloser
{
    void operator()(AVFrame *f) const { av_frame_free(&f); }
};
struct PacketCloser
{
    void operator()(AVPacket *p) const { av_packet_free(&p); }
};
using FormatPtr = std::unique_ptr<AVFormatContext, FormatCloser>;
using CodecPtr = std::unique_ptr<AVCodecContext, CodecCloser>;
using FramePtr = std::unique_ptr<AVFrame, FrameCloser>;
using PacketPtr = std::unique_ptr<AVPacket, PacketCloser>;

// One encoded stream of the file being written.
struct TOutStream
{
    // Not owned: in the resize case two TOutStreams write to the same stream.
    AVStream *stream = nullptr;
    CodecPtr codec;
    // Size and pixel format as the encoder was opened; FillFrame builds each frame in them.
    int width = 0;
    int height = 0;
    AVPixelFormat format = AV_PIX_FMT_NONE;
    int chunkBytes = -1; // a picture's packet cut to this many bytes (-1: whole)
    // Chooses the noisy MovieTexturedPicture over the flat MoviePicture.
    bool textured = false;
};

// An encoder for a new video stream, or (existing) one more encoder for a stream.
bool OpenVideoStream(AVFormatContext *out, TOutStream &s, const TMovieShape &movie, int width, int height,
                     AVStream *existing = nullptr)
{
    // The defaults serve eMovieCodec::Mjpeg: MJPEG with full-range YUV 4:2:0.
    AVCodecID id = AV_CODEC_ID_MJPEG;
    AVPixelFormat format = AV_PIX_FMT_YUVJ420P;
    switch (movie.codec) {
    case eMovieCodec::Mjpeg:
        break;
    case eMovieCodec::RawBgr24:
        id = AV_CODEC_ID_RAWVIDEO;
        format = AV_PIX_FMT_BGR24;
        break;
    case eMovieCodec::RawPal8:
        id = AV_CODEC_ID_RAWVIDEO;
        format = AV_PIX_FMT_PAL8;
        break;
    case eMovieCodec::Mpeg4:
    case eMovieCodec::Mpeg4BFrames:
        id = AV_CODEC_ID_MPEG4;
        format = AV_PIX_FMT_YUV420P;
        break;
    }
    // An encoder missing from the FFmpeg build is reported as a test failure, not a crash.
    const AVCodec *encoder = avcodec_find_encoder(id);
    if (!encoder) {
        ADD_FAILURE() << "no encoder " << avcodec_get_name(id);
        return false;
    }
    // With an existing stream, this encoder's packets go into a stream that another encoder
    // already set up.
    s.stream = existing ? existing : avformat_new_stream(out, nullptr);
    s.codec.reset(avcodec_alloc_context3(encoder));
    if (!s.stream || !s.codec)
        return false;
    AVCodecContext *c = s.codec.get();
    c->width = width;
    c->height = height;
    c->pix_fmt = format;
    // The time base is the inverse of the frame rate, so a picture's pts is simply its number;
    // rateNum 25, rateDen 1 gives a time base of 1/25.
    c->time_base = AVRational{movie.rateDen, movie.rateNum};
    c->framerate = AVRational{movie.rateNum, movie.rateDen};
    // A fixed quantiser: MJPEG always uses 1, other codecs use movie.quality. EncodePicture copies
    // it into each frame.
    c->flags |= AV_CODEC_FLAG_QSCALE;
    c->global_quality = FF_QP2LAMBDA * (movie.codec == eMovieCodec::Mjpeg ? 1 : movie.quality);
    if (movie.codec == eMovieCodec::Mjpeg)
        c->color_range = AVCOL_RANGE_JPEG;
    if (movie.codec == eMovieCodec::Mpeg4 || movie.codec == eMovieCodec::Mpeg4BFrames) {
        c->gop_size = 12;
        c->max_b_frames = movie.codec == eMovieCodec::Mpeg4BFrames ? 2 : 0;
        c->color_range = AVCOL_RANGE_MPEG;
    }
    // Containers that want codec headers in the stream header get them there rather than in the
    // packets.
    if (out->oformat->flags & AVFMT_GLOBALHEADER)
        c->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    if (avcodec_open2(c, encoder, nullptr) < 0) {
        ADD_FAILURE() << "cannot open encoder " << encoder->name;
        return false;
    }
    s.width = width;
    s.height = height;
    s.format = format;
    // Only raw streams have their packets cut; the others keep -1, meaning whole.
    if (id == AV_CODEC_ID_RAWVIDEO)
        s.chunkBytes = movie.chunkBytes;
    s.textured = movie.textured;
    // A shared stream keeps the parameters from its first encoder, so its header still gives the
    // full size while the later pictures are half that size.
    if (existing)
        return true;
    if (avcodec_parameters_from_context(s.stream->codecpar, c) < 0)
        return false;
    s.stream->time_base = c->time_base;
    s.stream->avg_frame_rate = c->framerate;
    return true;
}

// Mono signed 16-bit PCM at 8000 Hz, used only to write silence between the video chunks.
bool OpenAudioStream(AVFormatContext *out, TOutStream &s)
{
    const AVCodec *encoder = avcodec_find_encoder(AV_CODEC_ID_PCM_S16LE);
    s.stream = avformat_new_stream(out, nullptr);
    s.codec.reset(avcodec_alloc_context3(encoder));
    if (!encoder || !s.stream || !s.codec)
        return false;
    AVCodecContext *c = s.codec.get();
    c->sample_fmt = AV_SAMPLE_FMT_S16;
    c->sample_rate = 8000;
    av_channel_layout_default(&c->ch_layout, 1);
    // A time base of 1/8000 makes a frame's pts a count of samples.
    c->time_base = AVRational{1, 8000};
    if (avcodec_open2(c, encoder, nullptr) < 0)
        return false;
    if (avcodec_parameters_from_context(s.stream->codecpar, c) < 0)
        return false;
    s.stream->time_base = c->time_base;
    return true;
}

// Cuts a raw picture's packet to s.chunkBytes bytes. A palette picture's packet ends with its
// palette, which goes to the packet's side data first, so that the muxer still writes it.
bool CutRawPacket(AVPacket *pkt, const TOutStream &s)
{
    // A PAL8 packet ends with its AVPALETTE_SIZE-byte palette. It is copied out before shrinking,
    // which would otherwise drop it. Example: 64 x 48 pixels give 3072 + 1024 bytes; with
    // chunkBytes 100, 100 pixel bytes stay and the palette moves to side data.
    if (s.format == AV_PIX_FMT_PAL8 && pkt->size >= AVPALETTE_SIZE) {
        uint8_t *palette = av_packet_new_side_data(pkt, AV_PKT_DATA_PALETTE, AVPALETTE_SIZE);
        if (!palette)
            return false;
        std::memcpy(palette, pkt->data + pkt->size - AVPALETTE_SIZE, AVPALETTE_SIZE);
    }
    av_shrink_packet(pkt, s.chunkBytes);
    return true;
}

// Hands every packet the encoder has ready to the muxer.
bool Drain(AVFormatContext *out, TOutStream &s, AVPacket *pkt)
{
    // Loops until the encoder wants more input (EAGAIN) or is finished (EOF); any other negative
    // result fails. It runs after every send and after the flush, so packets held back for
    // reordering are still written.
    for (;;) {
        const int r = avcodec_receive_packet(s.codec.get(), pkt);
        if (r == AVERROR(EAGAIN) || r == AVERROR_EOF)
            return true;
        if (r < 0)
            return false;
        // The muxer may change the stream's time base when writing the header, so timestamps are
        // converted from the encoder's.
        av_packet_rescale_ts(pkt, s.codec->time_base, s.stream->time_base);
        pkt->stream_index = s.stream->index;
        // Only packets longer than chunkBytes are cut; chunkBytes 0 cuts every non-empty raw
        // packet down to an empty chunk.
        if (s.chunkBytes >= 0 && pkt->size > s.chunkBytes && !CutRawPacket(pkt, s))
            return false;
        if (av_interleaved_write_frame(out, pkt) < 0)
            return false;
    }
}

// The fixture picture of `number` in the stream's own pixel format.
bool FillFrame(AVFrame *frame, const TOutStream &s, int number)
{
    const QImage picture =
        s.textured ? MovieTexturedPicture(number, s.width, s.height) : MoviePicture(number, s.width, s.height);
    // av_frame_get_buffer needs the format and size set first.
    frame->format = s.format;
    frame->width = s.width;
    frame->height = s.height;
    frame->color_range = s.codec->color_range;
    if (av_frame_get_buffer(frame, 0) < 0)
        return false;
    // The picture is mapped onto the three fixture colours by threshold, so it fits an 8-bit
    // palette with no dither noise.
    if (s.format == AV_PIX_FMT_PAL8) {
        const QImage indexed =
            picture.convertToFormat(QImage::Format_Indexed8, {CellOff, CellOn, BandGrey}, Qt::ThresholdDither);
        // Rows are copied one at a time because the frame's linesize can be wider than the
        // picture.
        for (int y = 0; y < s.height; ++y)
            std::memcpy(frame->data[0] + y * frame->linesize[0], indexed.constScanLine(y), size_t(s.width));
        auto *palette = reinterpret_cast<uint32_t *>(frame->data[1]);
        // Unused palette entries become opaque black; OR-ing 0xFF000000 sets full alpha on each
        // entry.
        std::fill(palette, palette + 256, 0xFF000000u);
        const QList<QRgb> table = indexed.colorTable();
        for (int i = 0; i < table.size(); ++i)
            palette[i] = table[i] | 0xFF000000u;
        return true;
    }
    // Same size in and out, with point sampling: this converts colour only. Format_RGB32 is read
    // as BGRA, its byte order on little-endian machines.
    SwsContext *sws = sws_getContext(s.width, s.height, AV_PIX_FMT_BGRA, s.width, s.height, s.format, SWS_POINT,
                                     nullptr, nullptr, nullptr);
    if (!sws)
        return false;
    const int *coefficients = sws_getCoefficients(SWS_CS_ITU601);
    // The full-range flag is set only for YUVJ420P, matching the JPEG colour range given to MJPEG
    // encoders. Brightness 0 with contrast and saturation at 1 << 16 leave the colours unchanged.
    const int fullRange = s.format == AV_PIX_FMT_YUVJ420P ? 1 : 0;
    sws_setColorspaceDetails(sws, coefficients, 1, coefficients, fullRange, 0, 1 << 16, 1 << 16);
    const uint8_t *src[1] = {picture.constBits()};
    const int srcStride[1] = {int(picture.bytesPerLine())};
    sws_scale(sws, src, srcStride, 0, s.height, frame->data, frame->linesize);
    sws_freeContext(sws);
    return true;
}

bool EncodePicture(AVFormatContext *out, TOutStream &s, int number, AVPacket *pkt)
{
    FramePtr frame(av_frame_alloc());
    if (!frame || !FillFrame(frame.get(), s, number))
        return false;
    // The pts equals the number, so each picture lands in its number's slot; skipped slots are
    // filled by WriteEmptyChunk.
    frame->pts = number;
    // With QSCALE the encoder takes the quantiser from each frame, so copying global_quality keeps
    // it fixed.
    if (s.codec->flags & AV_CODEC_FLAG_QSCALE)
        frame->quality = s.codec->global_quality;
    if (avcodec_send_frame(s.codec.get(), frame.get()) < 0)
        return false;
    return Drain(out, s, pkt);
}

// A drop frame: an empty chunk at the number's place.
bool WriteEmptyChunk(AVFormatContext *out, TOutStream &s, int number, AVPacket *pkt)
{
    // Unreferencing leaves a packet with no data and size 0. The muxer writes it as a zero-length
    // chunk that still takes up the number's place.
    av_packet_unref(pkt);
    pkt->pts = pkt->dts = av_rescale_q(number, s.codec->time_base, s.stream->time_base);
    pkt->stream_index = s.stream->index;
    return av_interleaved_write_frame(out, pkt) >= 0;
}

bool EncodeSilence(AVFormatContext *out, TOutStream &s, int block, AVPacket *pkt)
{
    // 320 samples at 8000 Hz are 40 ms, which is 640 zeroed bytes at 2 bytes per mono sample.
    constexpr int Samples = 320;
    FramePtr frame(av_frame_alloc());
    if (!frame)
        return false;
    frame->format = AV_SAMPLE_FMT_S16;
    frame->sample_rate = 8000;
    frame->nb_samples = Samples;
    av_channel_layout_default(&frame->ch_layout, 1);
    if (av_frame_get_buffer(frame.get(), 0) < 0)
        return false;
    std::memset(frame->data[0], 0, Samples * 2);
    // The pts counts samples: block 3 starts at 960.
    frame->pts = int64_t(block) * Samples;
    if (avcodec_send_frame(s.codec.get(), frame.get()) < 0)
        return false;
    return Drain(out, s, pkt);
}

bool Flush(AVFormatContext *out, TOutStream &s, AVPacket *pkt)
{
    // Streams that were never opened have no codec and are skipped, so WriteMovieFile can flush
    // all four streams.
    if (!s.codec)
        return true;
    // A null frame puts the encoder into draining mode; Drain then runs until EOF.
    if (avcodec_send_frame(s.codec.get(), nullptr) < 0)
        return false;
    return Drain(out, s, pkt);
}

} // namespace

void QuietVideoLog()
{
    // Sets the level for all FFmpeg logging in the process from here on.
    av_log_set_level(AV_LOG_QUIET);
}

QImage MoviePicture(int number, int width, int height)
{
    QImage picture(width, height, QImage::Format_RGB32);
    picture.fill(CellOff);
    QPainter p(&picture);
    // Adding one lets number 0 still light a cell. Number 5 gives code 6, lighting cells 1 and 2
    // of the top row; -1 gives an all-dark grid.
    const unsigned code = unsigned(number + 1);
    for (int k = 0; k < CellRows * CellColumns; ++k)
        if (code & (1u << k))
            p.fillRect(CellRect(k, width, height), QColor(CellOn));
    // The band fills the lower quarter, below the cells, and MovieBandColor samples it.
    const int bandTop = height * 3 / 4;
    p.fillRect(QRect(0, bandTop, width, height - bandTop), QColor(BandGrey));
    return picture;
}

QImage MovieTexturedPicture(int number, int width, int height)
{
    QImage picture = MoviePicture(number, width, height);
    // The noise is a hash of the position minus this offset, so its pattern moves 3 pixels right
    // and 1 down with each number.
    const int dx = 3 * number;
    const int dy = number;
    for (int y = 0; y < height; ++y) {
        auto *row = reinterpret_cast<QRgb *>(picture.scanLine(y));
        for (int x = 0; x < width; ++x) {
            // Noise fixed to the texture's own place, which moves under the picture.
            uint32_t h = uint32_t(x - dx) * 73856093u ^ uint32_t(y - dy) * 19349663u;
            h ^= h >> 13;
            h *= 0x5bd1e995u;
            h ^= h >> 15;
            // Each channel moves by -40..40 and is clamped. Yellow at -40 is (215, 215, 0), luma
            // 190, still above 160; black at +40 has luma 40, still below 60. The cells stay
            // readable.
            const int shift = int(h % 81) - 40;
            const auto add = [shift](int c) { return std::clamp(c + shift, 0, 255); };
            row[x] = qRgb(add(qRed(row[x])), add(qGreen(row[x])), add(qBlue(row[x])));
        }
    }
    return picture;
}

int MoviePictureNumber(const QImage &picture)
{
    // -2 means unreadable; -1 is the all-dark grid, code 0.
    if (picture.isNull())
        return -2;
    const QImage rgb = picture.convertToFormat(QImage::Format_RGB32);
    unsigned code = 0;
    for (int k = 0; k < CellRows * CellColumns; ++k) {
        // Only each cell's centre is sampled, so edges blurred by lossy coding don't matter.
        const QPoint centre = CellRect(k, rgb.width(), rgb.height()).center();
        const int luma = Luma(rgb.pixel(centre));
        // A luma between 61 and 160 is neither on nor off, and the whole picture counts as
        // unreadable. Example: cells 1 and 2 lit give code 6 and a return of 5.
        if (luma > 160)
            code |= 1u << k;
        else if (luma > 60)
            return -2;
    }
    return int(code) - 1;
}

QRgb MovieBandColor(const QImage &picture)
{
    const QImage rgb = picture.convertToFormat(QImage::Format_RGB32);
    const int top = rgb.height() * 3 / 4;
    // Reads the middle column halfway down the band: height 48 gives top 36 and row 42.
    return rgb.pixel(rgb.width() / 2, (top + rgb.height()) / 2);
}

bool WriteMovieFile(const QString &path, const TMovieShape &movie)
{
    // The "file:" prefix makes FFmpeg take the path as a file, even if it contains a colon.
    const QByteArray url = "file:" + QFile::encodeName(path);
    AVFormatContext *raw = nullptr;
    if (avformat_alloc_output_context2(&raw, nullptr, "avi", url.constData()) < 0 || !raw) {
        ADD_FAILURE() << "no AVI muxer";
        return false;
    }
    FormatPtr out(raw);
    // Streams the shape does not ask for keep a null codec. The loop and Flush skip them.
    TOutStream audio, video, second, resized;
    // Opening audio first makes it stream 0, so video chunks are tagged 01dc instead of 00dc.
    if (movie.audioFirst && !OpenAudioStream(out.get(), audio))
        return false;
    if (!movie.noVideo && !OpenVideoStream(out.get(), video, movie, movie.width, movie.height))
        return false;
    if (!movie.noVideo && movie.secondVideo &&
        !OpenVideoStream(out.get(), second, movie, std::max(16, movie.width / 2), std::max(16, movie.height / 2)))
        return false;
    // A half-size encoder sharing the main video stream, only for MJPEG and only when resizeAt is
    // set.
    if (video.stream && movie.resizeAt >= 0 && movie.codec == eMovieCodec::Mjpeg &&
        !OpenVideoStream(out.get(), resized, movie, movie.width / 2, movie.height / 2, video.stream))
        return false;
    if (avio_open(&out->pb, url.constData(), AVIO_FLAG_WRITE) < 0) {
        ADD_FAILURE() << "cannot write " << path.toStdString();
        return false;
    }
    if (avformat_write_header(out.get(), nullptr) < 0) {
        ADD_FAILURE() << "cannot write the AVI header";
        return false;
    }
    // numbers lists which numbers get pictures and defaults to 0..frames-1. Example: {0, 3}
    // encodes 0, writes empty chunks for 1 and 2, then encodes 3.
    std::vector<int> numbers = movie.numbers;
    if (numbers.empty())
        for (int i = 0; i < movie.frames; ++i)
            numbers.push_back(i);
    PacketPtr pkt(av_packet_alloc());
    // Without video, frames counts audio blocks alone.
    const int blocks = movie.noVideo ? movie.frames : int(numbers.size());
    int next = 0; // the next number without a chunk
    for (int i = 0; i < blocks; ++i) {
        if (audio.codec && !EncodeSilence(out.get(), audio, i, pkt.get()))
            return false;
        if (!video.codec)
            continue;
        // A number not above the previous one writes no empty chunk and is encoded all the same.
        for (; next < numbers[size_t(i)]; ++next)
            if (!WriteEmptyChunk(out.get(), video, next, pkt.get()))
                return false;
        next = numbers[size_t(i)] + 1;
        // From resizeAt on, pictures go to the half-size encoder.
        TOutStream &encoder = resized.codec && numbers[size_t(i)] >= movie.resizeAt ? resized : video;
        if (!EncodePicture(out.get(), encoder, numbers[size_t(i)], pkt.get()))
            return false;
        if (second.codec && !EncodePicture(out.get(), second, numbers[size_t(i)], pkt.get()))
            return false;
    }
    if (!Flush(out.get(), audio, pkt.get()) || !Flush(out.get(), video, pkt.get()) ||
        !Flush(out.get(), second, pkt.get()) || !Flush(out.get(), resized, pkt.get()))
        return false;
    if (av_write_trailer(out.get()) < 0)
        return false;
    return true;
}

QByteArray MovieBytes(const TMovieShape &movie)
{
    // The folder and the file are removed when this returns, so the bytes are read first; any
    // failure gives an empty array.
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("movie.avi"));
    if (!folder.isValid() || !WriteMovieFile(path, movie))
        return {};
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return f.readAll();
}

QByteArray PatchFourCC(QByteArray bytes, const char *from, const char *to)
{
    // Only matches before "movi", in the header lists, are replaced, so chunk data is never
    // touched. Stepping by 4 skips a match's own bytes. Both codes must be four characters, since
    // exactly 4 bytes of to are copied.
    const qsizetype movi = bytes.indexOf("movi");
    const qsizetype end = movi < 0 ? bytes.size() : movi;
    for (qsizetype at = bytes.indexOf(from); at >= 0 && at < end; at = bytes.indexOf(from, at + 4))
        bytes.replace(at, 4, to, 4);
    return bytes;
}

namespace {

// Where the header of the video stream's chunk `chunk` (from 0) starts; -1 when the file has
// no such chunk.
qsizetype VideoChunkAt(const QByteArray &bytes, int chunk)
{
    // Counts "dc" tags after movi, including the empty chunks for skipped numbers, and returns 2
    // bytes earlier to point at the stream digits. Chunk 0 tagged 00dc at p gives p.
    qsizetype at = bytes.indexOf("movi");
    for (int i = 0; at >= 0 && i <= chunk; ++i)
        at = bytes.indexOf("dc", at + 1); // "00dc" or "01dc": a compressed or raw video chunk
    return at < 0 ? -1 : at - 2;
}

} // namespace

QByteArray CutMovie(const QByteArray &bytes, int chunk)
{
    const qsizetype at = VideoChunkAt(bytes, chunk);
    if (at < 0)
        return bytes;
    // Keeps everything up to the first three bytes of the chunk's tag, so the file ends partway
    // through that tag; if there is no such chunk, the bytes come back unchanged.
    return bytes.left(at + 3);
}

QByteArray DamageChunk(QByteArray bytes, int chunk)
{
    const qsizetype at = VideoChunkAt(bytes, chunk);
    // Overwrites the first 6 data bytes after the chunk's 8-byte header. The seed is the chunk
    // index, so a given chunk gets the same bytes on every run.
    if (at < 0 || at + 8 + 6 > bytes.size())
        return bytes;
    bytes.replace(at + 8, 6, RandomBytes(6, unsigned(chunk)));
    return bytes;
}

QByteArray EndScanHalfway(QByteArray bytes, int chunk)
{
    const qsizetype at = VideoChunkAt(bytes, chunk);
    if (at < 0 || at + 8 > bytes.size())
        return bytes;
    const auto byte = [&bytes](qsizetype i) { return qsizetype(uchar(bytes[i])); };
    // RIFF chunk sizes are little-endian.
    const qsizetype size = byte(at + 4) | byte(at + 5) << 8 | byte(at + 6) << 16 | byte(at + 7) << 24;
    // Clamped so a chunk cut short by the end of the file cannot reach past it.
    const qsizetype end = std::min(at + 8 + size, bytes.size());
    // The coded data starts after the start-of-scan header (its length counts itself).
    const qsizetype scan = bytes.indexOf("\xFF\xDA", at + 8);
    if (scan < 0 || scan + 4 > end)
        return bytes;
    // The segment length is big-endian and counts its own two bytes. Example: scan at 600 with
    // length 12 puts the data at 614; end 1014 gives half 814.
    const qsizetype data = scan + 2 + (byte(scan + 2) << 8 | byte(scan + 3));
    const qsizetype half = data + (end - data) / 2;
    if (half + 2 > end)
        return bytes;
    // The tail becomes FF D9 followed by zeros, the same total length, so the chunk size and
    // everything after it stay valid; in the example, 2 marker bytes and 198 zeros.
    bytes.replace(half, end - half, QByteArray("\xFF\xD9") + QByteArray(end - half - 2, '\0'));
    return bytes;
}

QByteArray ZeroFrameCounts(QByteArray bytes)
{
    // Offsets outside the array are skipped, as are tags that are not found.
    const auto clear = [&bytes](qsizetype at) {
        if (at >= 0 && at + 4 <= bytes.size())
            bytes.replace(at, 4, QByteArray(4, '\0'));
    };
    const qsizetype avih = bytes.indexOf("avih");
    clear(avih < 0 ? -1 : avih + 24);     // dwTotalFrames
    // Only the first strh in the file is changed.
    const qsizetype strh = bytes.indexOf("strh");
    clear(strh < 0 ? -1 : strh + 40);     // dwLength
    const qsizetype dmlh = bytes.indexOf("dmlh");
    clear(dmlh < 0 ? -1 : dmlh + 8);      // OpenDML total frames
    return bytes;
}

QByteArray ZeroPictureSize(QByteArray bytes)
{
    const qsizetype strf = bytes.indexOf("strf");
    // The strf data starts 8 bytes after its tag, and its first field is 4 bytes long; only the
    // first strf in the file is changed.
    if (strf >= 0 && strf + 8 + 12 <= bytes.size())
        bytes.replace(strf + 8 + 4, 8, QByteArray(8, '\0')); // biWidth, biHeight
    return bytes;
}

QByteArray ClaimMpeg4PictureSize(QByteArray bytes, int width, int height)
{
    // The video object layer header as the fixtures' encoder writes it: after its start
    // code, the fields up to the picture size, then marker, width (13 bits), marker,
    // height (13 bits), marker.
    const qsizetype vol = bytes.indexOf(QByteArray::fromHex("00000120"));
    if (vol < 0 || vol + 4 + 16 > bytes.size())
        return bytes;
    const qsizetype start = vol + 4;
    qsizetype bit = 0;
    // Reads go most significant bit first and share the bit cursor with write, so the writes land
    // exactly where the reads stopped.
    const auto read = [&](int n) {
        uint32_t v = 0;
        for (int i = 0; i < n; ++i, ++bit)
            v = v << 1 | ((uint8_t(bytes[start + bit / 8]) >> (7 - bit % 8)) & 1);
        return v;
    };
    const auto write = [&](uint32_t v, int n) {
        for (int i = n - 1; i >= 0; --i, ++bit) {
            const char mask = char(1 << (7 - bit % 8));
            char &byte = bytes[start + bit / 8];
            byte = char(((v >> i) & 1) ? byte | mask : byte & ~mask);
        }
    };
    read(1); // random accessible
    read(8); // object type
    if (read(1)) // object layer identifier: version and priority
        read(7);
    if (read(4) == 15) // extended aspect ratio
        read(16);
    if (read(1)) { // control parameters
        read(3);
        if (read(1)) // buffer parameters: not written by the fixtures
            return bytes;
    }
    if (read(2) != 0) // not rectangular
        return bytes;
    read(1);
    const uint32_t resolution = read(16);
    read(1);
    // Resolution 25 needs 5 bits, the smallest n with 2^n at least 25.
    if (read(1)) { // fixed rate: the increment in as many bits as the resolution needs
        int n = 1;
        while ((1u << n) < resolution)
            ++n;
        read(n);
    }
    read(1);
    // Only the low 13 bits of each value are written.
    write(uint32_t(width), 13);
    read(1);
    write(uint32_t(height), 13);
    return bytes;
}

QByteArray RandomBytes(int size, unsigned seed)
{
    QByteArray bytes(size, '\0');
    // The +1 gives seed 0 a non-zero state; a zero state would stay zero under the shifts. Each
    // step gives one byte, so the same seed always gives the same bytes.
    uint32_t x = seed * 2654435761u + 1;
    for (int i = 0; i < size; ++i) {
        x ^= x << 13;
        x ^= x >> 17;
        x ^= x << 5;
        bytes[i] = char(x & 0xFF);
    }
    return bytes;
}

bool WriteBytes(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    // True only when the file is opened, emptied and the whole array is written.
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(bytes) == bytes.size();
}

} // namespace vx5test
