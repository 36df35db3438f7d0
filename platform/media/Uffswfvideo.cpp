/*
 * Decodes video frames for the SWF video decoder interface with libavcodec and converts each frame
 * to 32-bit ARGB with libswscale. NewFfSwfVideoDecoder maps the caller's codec number, allocates
 * the FFmpeg objects in a TState and opens the codec through Reset. FrameAt locates the last
 * listed frame at or before the requested number, reopens the codec when it must go backwards,
 * then decodes forward one frame at a time while the caller's work budget allows. The returned
 * QImage wraps TState::picture without owning it, so that buffer is replaced only after the image
 * is dropped.
 */
#include "platform/media/Uffmedia.h"
#include "platform/swf/Uswfvideo.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavutil/imgutils.h>
#include <libswscale/swscale.h>
}

#include <algorithm>
#include <vector>

namespace {

// Owns every FFmpeg object of one decoder except the codec descriptor, which is looked up; the
// destructor frees them.
struct TState
{
    const AVCodec *codec = nullptr;
    AVCodecContext *context = nullptr;
    AVFrame *frame = nullptr;
    AVPacket *packet = nullptr;
    SwsContext *scaler = nullptr;
    int width = 0, height = 0;
    qint64 maxPixels = 0;
    std::vector<uint8_t> buffer;  // the packet, padded as the decoders want
    std::vector<uint8_t> picture; // the decoded frame as 32-bit ARGB rows

    ~TState()
    {
        sws_freeContext(scaler);
        av_packet_free(&packet);
        av_frame_free(&frame);
        avcodec_free_context(&context);
    }
};

// Maps the caller's codec numbers 2 to 6 onto libavcodec decoders; any other number gives
// AV_CODEC_ID_NONE and no decoder.
AVCodecID CodecOf(int codecId)
{
    switch (codecId) {
    case 2:
        return AV_CODEC_ID_FLV1;
    case 3:
        return AV_CODEC_ID_FLASHSV;
    case 4:
        return AV_CODEC_ID_VP6F;
    case 5:
        return AV_CODEC_ID_VP6A;
    case 6:
        return AV_CODEC_ID_FLASHSV2;
    default:
        return AV_CODEC_ID_NONE;
    }
}

// The decoder of one stream: libavcodec's decoder of the codec and libswscale to 32-bit ARGB.
class TFfSwfVideoDecoder final : public TSwfVideoDecoder
{
public:
    explicit TFfSwfVideoDecoder(std::unique_ptr<TState> state) : m_state(std::move(state)) {}

    const QImage &FrameAt(const std::vector<TSwfVideoFrame> &frames, int number, qint64 &work, qint64 maxWork) override;
    bool Reset();

private:
    void Decode(const TSwfVideoFrame &frame);

    std::unique_ptr<TState> m_state;
    // Starts at -1 so that the first FrameAt decodes from index 0; Reset sets it back to -1.
    int m_decoded = -1; // index in the frame list of the last frame sent
    // Points into m_state->picture without copying it, so that buffer must stay put while this
    // refers to it.
    QImage m_image;
};

} // namespace

std::unique_ptr<TSwfVideoDecoder> NewFfSwfVideoDecoder(int codecId, int width, int height, qint64 maxPixels)
{
    const AVCodecID id = CodecOf(codecId);
    if (id == AV_CODEC_ID_NONE)
        return nullptr;
    auto state = std::make_unique<TState>();
    state->codec = avcodec_find_decoder(id);
    if (!state->codec)
        return nullptr;
    state->width = width;
    state->height = height;
    // The caller's limit is capped at four times the declared area, with a floor of 640x480: for
    // 320x240 both give 307200 and the smaller of that and maxPixels is used.
    state->maxPixels = std::min<qint64>(maxPixels, std::max<qint64>(qint64(width) * height * 4, 640 * 480));
    state->frame = av_frame_alloc();
    state->packet = av_packet_alloc();
    if (!state->frame || !state->packet)
        return nullptr;
    auto decoder = std::make_unique<TFfSwfVideoDecoder>(std::move(state));
    if (!decoder->Reset())
        return nullptr;
    return decoder;
}

bool TFfSwfVideoDecoder::Reset()
{
    avcodec_free_context(&m_state->context);
    // Reopening from a fresh context drops the references that inter-frame codecs keep, so
    // decoding starts over cleanly.
    m_state->context = avcodec_alloc_context3(m_state->codec);
    if (!m_state->context)
        return false;
    m_state->context->width = m_state->width;
    m_state->context->height = m_state->height;
    m_state->context->thread_count = 1;
    m_state->context->max_pixels = m_state->maxPixels;
    m_decoded = -1;
    return avcodec_open2(m_state->context, m_state->codec, nullptr) >= 0;
}

void TFfSwfVideoDecoder::Decode(const TSwfVideoFrame &frame)
{
    TState &s = *m_state;
    if (!s.context)
        return;
    // The data is copied into a buffer with AV_INPUT_BUFFER_PADDING_SIZE zero bytes after it, as
    // libavcodec requires of packet input.
    s.buffer.assign(static_cast<size_t>(frame.data.size()) + AV_INPUT_BUFFER_PADDING_SIZE, 0);
    std::copy(frame.data.begin(), frame.data.end(), s.buffer.begin());
    av_packet_unref(s.packet);
    // The packet only borrows s.buffer and has no reference of its own; it is valid until the next
    // Decode.
    s.packet->data = s.buffer.data();
    s.packet->size = static_cast<int>(frame.data.size());
    // A rejected packet leaves m_image holding the previous picture.
    if (avcodec_send_packet(s.context, s.packet) < 0)
        return;
    while (avcodec_receive_frame(s.context, s.frame) >= 0) {
        const AVFrame *f = s.frame;
        if (f->width > 0 && f->height > 0 && f->width <= 16384 && f->height <= 16384) {
            s.scaler = sws_getCachedContext(s.scaler, f->width, f->height, static_cast<AVPixelFormat>(f->format), f->width,
                                            f->height, AV_PIX_FMT_BGRA, SWS_POINT, nullptr, nullptr, nullptr);
            // The scaler writes whole vectors: rows aligned, and room past the last one.
            const int stride = (f->width * 4 + 63) & ~63;
            if (m_image.size() != QSize(f->width, f->height)) {
                m_image = QImage();
                // m_image was released just above, so the buffer can be reallocated: one spare row
                // plus 64 bytes, 448 * 51 + 64 = 22912 bytes for 100x50.
                s.picture.assign(static_cast<size_t>(stride) * static_cast<size_t>(f->height + 1) + 64, 0);
                m_image = QImage(s.picture.data(), f->width, f->height, stride, QImage::Format_ARGB32);
            }
            // Without a scaler the image keeps whatever it held before.
            if (s.scaler) {
                uint8_t *dst[4] = {s.picture.data(), nullptr, nullptr, nullptr};
                const int strides[4] = {stride, 0, 0, 0};
                sws_scale(s.scaler, f->data, f->linesize, 0, f->height, dst, strides);
            }
        }
        av_frame_unref(s.frame);
    }
}

// Assumes frames are listed in rising number order; the scan stops at the first number past the
// requested one, and target stays -1 when none qualify.
const QImage &TFfSwfVideoDecoder::FrameAt(const std::vector<TSwfVideoFrame> &frames, int number, qint64 &work, qint64 maxWork)
{
    int target = -1;
    for (int i = 0; i < static_cast<int>(frames.size()) && frames[static_cast<size_t>(i)].number <= number; ++i)
        target = i;
    // Going backwards requires decoding again from the start, so the image is released before its
    // buffer is cleared and the codec reopened.
    if (target < m_decoded) {
        m_image = QImage();
        m_state->picture.clear();
        if (!Reset())
            return m_image;
    }
    // Each decode costs one unit per 256 pixels plus one, e.g. 320x240 gives 301.
    const qint64 cost = static_cast<qint64>(m_state->width) * m_state->height / 256 + 1;
    // Work is checked before each decode, so a call may overshoot maxWork by one frame's cost or
    // stop short of target and return an earlier picture.
    while (m_decoded < target && work <= maxWork) {
        ++m_decoded;
        Decode(frames[static_cast<size_t>(m_decoded)]);
        work += cost;
    }
    return m_image;
}
