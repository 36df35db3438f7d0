#pragma once
// The frame packets' run-length rule written out plainly, one comparison of neighbours at a
// time, with the encoder's contract (output room for limit + 600 bytes, -1 once the output
// would pass limit). The tests hold the encoder to it; the encoding benchmark measures the
// encoder against it.
//
// A stretch of e equal neighbours gives e / 254 tokens (253, v) and then (e % 254 - 1, v)
// when e % 254 > 0; a stretch of unequal neighbours gives literals of 255 bytes and one of
// the rest; the last byte ends the payload as (0, v).

#include <QByteArray>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

namespace vx5test {

inline qsizetype PlainRunLengthEncode(const uint8_t *in, qsizetype n, uint8_t *out, qsizetype limit)
{
    if (n <= 0)
        return 0;
    uint8_t *o = out;
    const uint8_t *const stop = out + limit;
    const qsizetype last = n - 1;
    qsizetype i = 0;
    while (i < last) {
        const bool equal = in[i] == in[i + 1];
        qsizetype j = i + 1;
        while (j < last && (in[j] == in[j + 1]) == equal)
            ++j;
        if (equal) {
            qsizetype e = j - i;
            for (; e >= 254; e -= 254) {
                *o++ = 253;
                *o++ = in[i];
                if (o > stop)
                    return -1;
            }
            if (e > 0) {
                *o++ = static_cast<uint8_t>(e - 1);
                *o++ = in[i];
            }
        } else {
            for (qsizetype at = i; at < j; at += 255) {
                const qsizetype length = std::min<qsizetype>(255, j - at);
                *o++ = 255;
                *o++ = static_cast<uint8_t>(length - 1);
                std::memcpy(o, in + at, static_cast<size_t>(length));
                o += length;
                if (o > stop)
                    return -1;
            }
        }
        if (o > stop)
            return -1;
        i = j;
    }
    *o++ = 0;
    *o++ = in[last];
    return o > stop ? -1 : o - out;
}

// The whole encoding, however long it gets.
inline QByteArray PlainRunLength(const QByteArray &in)
{
    // Worst case: five bytes for every two (a pair of equal bytes between literals).
    const qsizetype limit = 3 * in.size() + 16;
    std::vector<uint8_t> out(static_cast<size_t>(limit + 600));
    const qsizetype n =
        PlainRunLengthEncode(reinterpret_cast<const uint8_t *>(in.constData()), in.size(), out.data(), limit);
    return QByteArray(reinterpret_cast<const char *>(out.data()), std::max<qsizetype>(0, n));
}

} // namespace vx5test
