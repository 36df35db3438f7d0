// The video reader from untrusted bytes in memory, as the movie extractor and the movie
// explorer's preview read a file: at most 64 frames, scaled to 32 x 16, pictures of at most
// a million pixels. Reading never crashes, and what it gives keeps the reader's promises:
// every index once, in order from 0, each picture of the target size, and the indices
// given plus those counted unreadable never pass the end. The same bytes read with deferred
// scaling (as the movie extraction reads) give the same pictures once scaled.
#include "platform/Uclock.h"
#include "platform/Uvideoreader.h"

#include <QByteArray>

#include <cstdint>
#include <cstdlib>

extern "C" {
#include <libavutil/log.h>
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    [[maybe_unused]] static const bool quiet = [] {
        av_log_set_level(AV_LOG_QUIET);
        return true;
    }();

    TVideoLimits limits;
    limits.maxFrames = 64;
    limits.maxPixels = 1 << 20;
    // The time budgets run on a clock that stands still: what the two readers give depends on
    // the bytes alone, however slowly the sanitizers make them decode.
    static TFastClock still;
    limits.clock = &still;
    TVideoReader reader(limits);
    const QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char *>(data), qsizetype(size));
    if (reader.OpenMemory(bytes) != eVideoError::None) {
        if (reader.IsOpen() || reader.Length() != 0)
            std::abort();
        return 0;
    }
    if (reader.Length() < 0 || reader.DurationMs() < 0 || reader.End() > 64 || reader.End() > reader.Length())
        std::abort();
    reader.SetTargetSize(QSize(32, 16));
    TVideoReader deferring(limits);
    if (deferring.OpenMemory(bytes) != eVideoError::None)
        std::abort();
    deferring.SetTargetSize(QSize(32, 16));
    deferring.SetDeferredScaling(true);
    TVideoScaler scaler;
    TVideoPicture picture;
    TVideoPicture unscaled;
    QImage scaled;
    qint64 given = 0;
    qint64 last = -1;
    while (reader.Next(picture)) {
        if (picture.index <= last || picture.index >= reader.End() || picture.image.size() != QSize(32, 16) ||
            picture.image.format() != QImage::Format_RGB32)
            std::abort();
        if (!deferring.Next(unscaled) || unscaled.index != picture.index || !unscaled.image.isNull() ||
            !scaler.Scale(unscaled.frame, QSize(32, 16), scaled) || scaled != picture.image)
            std::abort();
        last = picture.index;
        ++given;
    }
    if (given + reader.Unreadable() != reader.End() || reader.NextIndex() != reader.End())
        std::abort();
    if (deferring.Next(unscaled) || deferring.Unreadable() != reader.Unreadable())
        std::abort();
    return 0;
}
