// Flash files from untrusted bytes: the header reader, then the movie (body, tags,
// definitions, display lists) with its first frames drawn at 32x16, stepping forward and
// jumping back. The limits are the program's, with work, objects, pictures and data made
// smaller so that each limit is reached within a few milliseconds.
#include "platform/swf/Uswfheader.h"
#include "platform/swf/Uswfmovie.h"

extern "C" {
#include <libavutil/log.h>
}

#include <QByteArray>
#include <QImage>

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static const bool quiet = [] {
        av_log_set_level(AV_LOG_QUIET);
        return true;
    }();
    (void)quiet;
    const QByteArray input(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));

    TSwfHeader header;
    const eSwfStatus headerStatus = ReadSwfHeader(QByteArrayView(input), header);

    TSwfLimits limits;
    limits.maxBodyBytes = 16 << 20;
    limits.maxDisplayEntries = 1024;
    limits.maxBitmapPixels = 1 << 20;
    limits.maxWorkPerFrame = 100000;
    eSwfStatus status = eSwfStatus::FileError;
    const auto movie = TSwfMovie::FromBytes(input, status, limits);
    if (status != headerStatus || (status == eSwfStatus::Ok) != static_cast<bool>(movie))
        std::abort(); // the movie opens exactly the files whose header reads
    if (!movie)
        return 0;
    if (header.frameCount != 0 && movie->Info().frameCount != header.frameCount)
        std::abort();
    QImage image(32, 16, QImage::Format_RGB32);
    for (int frame : {0, 1, 2, 1}) {
        movie->GoToFrame(frame);
        movie->Render(image, Qt::black);
    }
    return 0;
}
