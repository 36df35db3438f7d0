#pragma once
// Embedded video: the frames of one video stream (codec 2 Sorenson H.263, 3 screen video,
// 4 VP6, 5 VP6 with alpha, 6 screen video 2) decoded by libavcodec (in the media module) in
// order. Asking for an earlier frame than the last decoded one starts again from the first
// frame.

#include <QByteArrayView>
#include <QImage>

#include <cstdint>
#include <memory>
#include <vector>

struct TSwfVideoFrame
{
    uint16_t number = 0;
    QByteArrayView data;
};

class TSwfVideoDecoder
{
public:
    // Null when the codec is not one we decode (or the media module that decodes them,
    // platform/Umediamodule.h, cannot be loaded). Pictures of more than max(four times the
    // stream's size, 640 x 480) pixels, never more than maxPixels, are not decoded.
    static std::unique_ptr<TSwfVideoDecoder> Create(int codecId, int width, int height, qint64 maxPixels);
    virtual ~TSwfVideoDecoder() = default;
    TSwfVideoDecoder(const TSwfVideoDecoder &) = delete;
    TSwfVideoDecoder &operator=(const TSwfVideoDecoder &) = delete;

    // The picture of the last frame numbered `number` or less, decoding what lies between.
    // Each decoded frame adds its pixels / 256 to `work`; decoding stops once work passes
    // maxWork and goes on at the next call. A null image until a frame decoded.
    virtual const QImage &FrameAt(const std::vector<TSwfVideoFrame> &frames, int number, qint64 &work,
                                  qint64 maxWork) = 0;

protected:
    TSwfVideoDecoder() = default;
};
