// A controller's answer to the configuration query, from untrusted bytes. No record may
// crash the reader; a record the reader accepts must build a configuration image again that
// reads back to the same image.
#include "model/Utvx5display.h"

#include <QByteArray>

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray input = QByteArray::fromRawData(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));
    TVX5Display display;
    if (!display.ReadConfigRecord(input))
        return 0;
    QByteArray image;
    if (display.BuildConfigImage(image) != 0 || image.size() != DisplayConfigImageSize)
        std::abort();
    // The image holds what the controller takes (schedule levels clamped); from there on a
    // read and a build change nothing.
    TVX5Display again;
    QByteArray imageAgain;
    if (!again.ReadConfigRecord(image) || again.BuildConfigImage(imageAgain) != 0 || imageAgain != image)
        std::abort();
    return 0;
}
