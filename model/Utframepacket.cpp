#include "model/Utframepacket.h"

#include "model/Utfrm.h"
#include "model/Utporthelper.h"

#include <algorithm>
#include <cstring>
#include <vector>

#if defined(__SSE2__)
#include <immintrin.h>
#endif

namespace {

// Longest run one token carries (c = 253) and the longest literal (n = 255).
constexpr qsizetype MaxRunCopies = 254;
constexpr qsizetype MaxLiteral = 255;
constexpr uint8_t LiteralMark = 255;

// Room the encoder may write beyond its limit before it notices: one literal token.
constexpr qsizetype EncoderSlack = 600;

// A pixel value the four-bit level cannot hold is sent as 0.
inline uint32_t Level(uint8_t v)
{
    return v > LevelMax ? 0u : v;
}

// Packs 2 x pairs pixels: the first of each pair in the low nibble.
inline void PackPixelsScalar(const uint8_t *src, uint8_t *dst, qsizetype pairs)
{
    for (qsizetype k = 0; k < pairs; ++k)
        dst[k] = static_cast<uint8_t>(Level(src[2 * k]) | (Level(src[2 * k + 1]) << 4));
}

#if defined(__SSE2__)
// 16 pixels into 8 packed bytes in the low half of the result.
inline __m128i Pack16(const uint8_t *src)
{
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i *>(src));
    // Levels above 15 become 0.
    const __m128i low = _mm_and_si128(v, _mm_cmpeq_epi8(_mm_and_si128(v, _mm_set1_epi8(static_cast<char>(0xF0))),
                                                         _mm_setzero_si128()));
    // In every 16-bit lane (first pixel low, second high): first | second << 4.
    const __m128i pairs = _mm_and_si128(_mm_or_si128(low, _mm_srli_epi16(low, 4)), _mm_set1_epi16(0x00FF));
    return _mm_packus_epi16(pairs, pairs);
}
#endif

inline void PackPixels(const uint8_t *src, uint8_t *dst, qsizetype pairs)
{
    qsizetype k = 0;
#if defined(__SSE2__)
    for (; k + 16 <= pairs; k += 16) {
        const __m128i a = Pack16(src + 2 * k);
        const __m128i b = Pack16(src + 2 * k + 16);
        _mm_storeu_si128(reinterpret_cast<__m128i *>(dst + k), _mm_unpacklo_epi64(a, b));
    }
#endif
    PackPixelsScalar(src + 2 * k, dst + k, pairs - k);
}

// Eight bytes from p, the first in the low byte.
inline uint64_t Load8(const uint8_t *p)
{
    uint64_t v;
    std::memcpy(&v, p, sizeof v);
    return v;
}

constexpr uint64_t EveryByte = 0x0101010101010101ull;

// Most runs and literals of pictures with text are a few bytes long: the scans look at the
// next eight comparisons as one word before they go on 16 or 32 at a time. -1 when none of
// the eight ends the scan (or fewer than eight are left).
inline qsizetype FirstEqualOf8(const uint8_t *in, qsizetype j, qsizetype last)
{
    if (j + 8 > last)
        return -1;
    // A zero byte where in[k] == in[k + 1]; the lowest one is marked exactly.
    const uint64_t x = Load8(in + j) ^ Load8(in + j + 1);
    const uint64_t zero = (x - EveryByte) & ~x & (EveryByte << 7);
    return zero != 0 ? j + __builtin_ctzll(zero) / 8 : -1;
}

inline qsizetype FirstOtherOf8(const uint8_t *in, qsizetype j, qsizetype last, uint8_t v)
{
    if (j + 8 > last)
        return -1;
    const uint64_t x = Load8(in + j + 1) ^ (EveryByte * v);
    return x != 0 ? j + __builtin_ctzll(x) / 8 : -1;
}

// The comparisons of each byte with its successor, 16 at a time.
struct TScan16
{
    // First j in [from, last) with in[j] == in[j + 1], or last.
    static inline qsizetype NextEqualPair(const uint8_t *in, qsizetype from, qsizetype last)
    {
        if (const qsizetype k = FirstEqualOf8(in, from, last); k >= 0)
            return k;
        qsizetype j = from;
#if defined(__SSE2__)
        // 64 bytes at a time while nothing is found, then 16 to find the place.
        for (; j + 64 <= last; j += 64) {
            auto equal16 = [&](int q) {
                return _mm_cmpeq_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i *>(in + j + q)),
                                      _mm_loadu_si128(reinterpret_cast<const __m128i *>(in + j + q + 1)));
            };
            const __m128i any =
                _mm_or_si128(_mm_or_si128(equal16(0), equal16(16)), _mm_or_si128(equal16(32), equal16(48)));
            if (_mm_movemask_epi8(any) != 0)
                break;
        }
        for (; j + 16 <= last; j += 16) {
            const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i *>(in + j));
            const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i *>(in + j + 1));
            const int mask = _mm_movemask_epi8(_mm_cmpeq_epi8(a, b));
            if (mask != 0)
                return j + __builtin_ctz(static_cast<unsigned>(mask));
        }
#endif
        while (j < last && in[j] != in[j + 1])
            ++j;
        return j;
    }

    // First j in [from, last) with in[j + 1] != v, or last.
    static inline qsizetype RunEnd(const uint8_t *in, qsizetype from, qsizetype last, uint8_t v)
    {
        if (const qsizetype k = FirstOtherOf8(in, from, last, v); k >= 0)
            return k;
        qsizetype j = from;
#if defined(__SSE2__)
        const __m128i value = _mm_set1_epi8(static_cast<char>(v));
        for (; j + 64 <= last; j += 64) {
            auto same16 = [&](int q) {
                return _mm_cmpeq_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i *>(in + j + q + 1)), value);
            };
            const __m128i all =
                _mm_and_si128(_mm_and_si128(same16(0), same16(16)), _mm_and_si128(same16(32), same16(48)));
            if (_mm_movemask_epi8(all) != 0xFFFF)
                break;
        }
        for (; j + 16 <= last; j += 16) {
            const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i *>(in + j + 1));
            const int mask = _mm_movemask_epi8(_mm_cmpeq_epi8(b, value)) ^ 0xFFFF;
            if (mask != 0)
                return j + __builtin_ctz(static_cast<unsigned>(mask));
        }
#endif
        while (j < last && in[j + 1] == v)
            ++j;
        return j;
    }
};

#if defined(__SSE2__) && defined(__GNUC__)
#define VX5_SCAN32 1
// The same scans 32 at a time, for processors with AVX2 (chosen when the encoder starts).
struct TScan32
{
    [[gnu::target("avx2")]] static inline __m256i Equal32(const uint8_t *in, qsizetype at)
    {
        return _mm256_cmpeq_epi8(_mm256_loadu_si256(reinterpret_cast<const __m256i *>(in + at)),
                                 _mm256_loadu_si256(reinterpret_cast<const __m256i *>(in + at + 1)));
    }

    // Bits set where in[at + 1 ...] differs from value.
    [[gnu::target("avx2")]] static inline __m256i Other32(const uint8_t *in, qsizetype at, __m256i value)
    {
        return _mm256_xor_si256(_mm256_loadu_si256(reinterpret_cast<const __m256i *>(in + at + 1)), value);
    }

    [[gnu::target("avx2")]] static inline qsizetype NextEqualPair(const uint8_t *in, qsizetype from, qsizetype last)
    {
        if (const qsizetype k = FirstEqualOf8(in, from, last); k >= 0)
            return k;
        qsizetype j = from;
        for (; j + 128 <= last; j += 128) {
            const __m256i any = _mm256_or_si256(_mm256_or_si256(Equal32(in, j), Equal32(in, j + 32)),
                                                _mm256_or_si256(Equal32(in, j + 64), Equal32(in, j + 96)));
            if (!_mm256_testz_si256(any, any))
                break;
        }
        for (; j + 32 <= last; j += 32) {
            const unsigned mask = static_cast<unsigned>(_mm256_movemask_epi8(Equal32(in, j)));
            if (mask != 0)
                return j + __builtin_ctz(mask);
        }
        return TScan16::NextEqualPair(in, j, last);
    }

    [[gnu::target("avx2")]] static inline qsizetype RunEnd(const uint8_t *in, qsizetype from, qsizetype last, uint8_t v)
    {
        if (const qsizetype k = FirstOtherOf8(in, from, last, v); k >= 0)
            return k;
        qsizetype j = from;
        const __m256i value = _mm256_set1_epi8(static_cast<char>(v));
        for (; j + 128 <= last; j += 128) {
            const __m256i low = _mm256_or_si256(Other32(in, j, value), Other32(in, j + 32, value));
            const __m256i high = _mm256_or_si256(Other32(in, j + 64, value), Other32(in, j + 96, value));
            const __m256i any = _mm256_or_si256(low, high);
            if (!_mm256_testz_si256(any, any))
                break;
        }
        for (; j + 32 <= last; j += 32) {
            const __m256i same = _mm256_cmpeq_epi8(Other32(in, j, value), _mm256_setzero_si256());
            const unsigned mask = ~static_cast<unsigned>(_mm256_movemask_epi8(same));
            if (mask != 0)
                return j + __builtin_ctz(mask);
        }
        return TScan16::RunEnd(in, j, last, v);
    }
};
#endif

#if defined(__SSE2__)
// Levels above 15 become 0.
inline __m128i ClampLevels(__m128i v)
{
    return _mm_and_si128(v, _mm_cmpeq_epi8(_mm_and_si128(v, _mm_set1_epi8(static_cast<char>(0xF0))),
                                          _mm_setzero_si128()));
}

// Levels 0..15 in, one packed byte in the low half of every 16-bit lane out.
inline __m128i PairLevels(__m128i v)
{
    return _mm_and_si128(_mm_or_si128(v, _mm_srli_epi16(v, 4)), _mm_set1_epi16(0x00FF));
}
#endif

// Packs the boards of a normal frame into the payload, row after row of the frame; each
// board's rows go to its place in the payload, which the port map has put in port order.
// Without Clamp the levels are taken to be 0..15; the result then tells whether a higher
// value was seen (and the payload must be made again with Clamp).
template <bool Clamp>
bool PackBoards(const uint8_t *pixels, const TPortHelper &ports, uint8_t *payload)
{
    constexpr int RowBytes = BoardWidth / 2;
    const qsizetype stride = static_cast<qsizetype>(ports.widthBoards) * BoardWidth;
    const std::vector<TPortHelper::TPackStep> &plan = ports.PackPlan();
    const std::vector<uint32_t> &bands = ports.PackBands();
#if defined(__SSE2__)
    __m128i seen = _mm_setzero_si128();
    // Frames come from memory row after row: the rows some 4 KiB ahead are asked for early.
    const qsizetype prefetchRows = std::max<qsizetype>(8, 4096 / std::max<qsizetype>(1, stride));
    const qsizetype frameBytes = ports.FramePixelCount();
#endif
    for (size_t band = 0; band + 1 < bands.size(); ++band) {
        const TPortHelper::TPackStep *first = plan.data() + bands[band];
        const TPortHelper::TPackStep *end = plan.data() + bands[band + 1];
        const int rows = first->rows;
        for (int r = 0; r < rows; ++r) {
            const uint8_t *row = pixels + r * stride;
            uint8_t *out = payload + r * RowBytes;
#if defined(__SSE2__)
            const qsizetype ahead = (first->pixelOffset / stride + r + prefetchRows) * stride;
            if (ahead + stride <= frameBytes)
                for (qsizetype at = 0; at < stride; at += 64)
                    _mm_prefetch(reinterpret_cast<const char *>(pixels + ahead + at), _MM_HINT_T0);
#endif
            for (const TPortHelper::TPackStep *step = first; step < end; ++step) {
                const uint8_t *src = row + step->pixelOffset;
                const bool pair = step->pairedOffset != TPortHelper::NoPair;
#if defined(__SSE2__)
                __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i *>(src));
                __m128i b = pair ? _mm_loadu_si128(reinterpret_cast<const __m128i *>(src + BoardWidth)) : a;
                if constexpr (Clamp) {
                    a = ClampLevels(a);
                    b = ClampLevels(b);
                } else {
                    seen = _mm_or_si128(seen, _mm_or_si128(a, b));
                }
                const __m128i packedRow = _mm_packus_epi16(PairLevels(a), PairLevels(b));
                _mm_storel_epi64(reinterpret_cast<__m128i *>(out + step->packedOffset), packedRow);
                if (pair)
                    _mm_storeh_pd(reinterpret_cast<double *>(out + step->pairedOffset), _mm_castsi128_pd(packedRow));
#else
                PackPixelsScalar(src, out + step->packedOffset, RowBytes);
                if (pair)
                    PackPixelsScalar(src + BoardWidth, out + step->pairedOffset, RowBytes);
#endif
            }
        }
        // Missing rows of half-height boards are sent as 0.
        for (int r = rows; r < BoardHeight; ++r) {
            uint8_t *out = payload + r * RowBytes;
            for (const TPortHelper::TPackStep *step = first; step < end; ++step) {
                std::memset(out + step->packedOffset, 0, RowBytes);
                if (step->pairedOffset != TPortHelper::NoPair)
                    std::memset(out + step->pairedOffset, 0, RowBytes);
            }
        }
    }
    // Grid positions without a board in the map are sent as 0.
    const qsizetype mapped = ports.MappedPackedSize();
    std::memset(payload + mapped, 0, static_cast<size_t>(ports.PackedSize() - mapped));
#if defined(__SSE2__)
    if constexpr (!Clamp) {
        const __m128i high = _mm_and_si128(seen, _mm_set1_epi8(static_cast<char>(0xF0)));
        return _mm_movemask_epi8(_mm_cmpeq_epi8(high, _mm_setzero_si128())) != 0xFFFF;
    }
#endif
    return false;
}

template <class Scan>
[[gnu::always_inline]] inline qsizetype RunLengthEncodeWith(const uint8_t *in, qsizetype n, uint8_t *out,
                                                             qsizetype limit)
{
    if (n <= 0)
        return 0;
    // The encoder walks the comparisons of each byte with its successor. A stretch of equal
    // comparisons is a run: every 254 of them give a token (253, v), the rest one token
    // (rest - 1, v). A stretch of unequal comparisons is a literal, sent in pieces of 255
    // bytes and one of the rest. The byte that ends a run starts the literal after it, so a
    // literal is always a contiguous piece of the input. Runs and literals alternate: a run
    // ends where two neighbours differ, a literal where two are equal; only the first
    // stretch needs a look to tell which it is.
    uint8_t *o = out;
    const uint8_t *const stop = out + limit;
    const qsizetype last = n - 1; // comparisons 0 .. last - 1
    qsizetype i = 0;
    bool runFirst = last > 0 && in[0] == in[1];
    while (i < last) {
        if (!runFirst) {
            const qsizetype j = Scan::NextEqualPair(in, i + 1, last);
            for (qsizetype at = i; at < j; at += MaxLiteral) {
                const qsizetype length = std::min(MaxLiteral, j - at);
                *o++ = LiteralMark;
                *o++ = static_cast<uint8_t>(length - 1);
                // Short literals (the most) are copied as one 16-byte block; the bytes
                // beyond the literal are overwritten by what follows, within the slack.
                if (length <= 16 && at + 16 <= n)
                    std::memcpy(o, in + at, 16);
                else
                    std::memcpy(o, in + at, static_cast<size_t>(length));
                o += length;
                if (o > stop)
                    return -1;
            }
            i = j;
            if (i >= last)
                break;
        }
        runFirst = false;
        // in[i] == in[i + 1] here.
        const uint8_t v = in[i];
        const qsizetype j = Scan::RunEnd(in, i + 1, last, v);
        qsizetype equal = j - i;
        while (equal >= MaxRunCopies) {
            *o++ = MaxRunCopies - 1;
            *o++ = v;
            equal -= MaxRunCopies;
            if (o > stop)
                return -1;
        }
        if (equal > 0) {
            *o++ = static_cast<uint8_t>(equal - 1);
            *o++ = v;
        }
        i = j;
        if (o > stop)
            return -1;
    }
    *o++ = 0;
    *o++ = in[last];
    return o > stop ? -1 : o - out;
}

#if defined(VX5_SCAN32)
[[gnu::target("avx2"), gnu::flatten]] qsizetype RunLengthEncode32(const uint8_t *in, qsizetype n, uint8_t *out,
                                                                  qsizetype limit)
{
    return RunLengthEncodeWith<TScan32>(in, n, out, limit);
}
#endif

} // namespace

qsizetype RunLengthEncodeBaseline(const uint8_t *in, qsizetype n, uint8_t *out, qsizetype limit)
{
    return RunLengthEncodeWith<TScan16>(in, n, out, limit);
}

qsizetype RunLengthEncode(const uint8_t *in, qsizetype n, uint8_t *out, qsizetype limit)
{
#if defined(VX5_SCAN32)
    static const bool wide = __builtin_cpu_supports("avx2");
    if (wide)
        return RunLengthEncode32(in, n, out, limit);
#endif
    return RunLengthEncodeBaseline(in, n, out, limit);
}

QByteArray RunLengthEncode(const QByteArray &packed)
{
    const qsizetype n = packed.size();
    // Worst case: five bytes for every two (a pair of equal bytes between literals).
    const qsizetype limit = 3 * n + 16;
    QByteArray out(limit + EncoderSlack, Qt::Uninitialized);
    const qsizetype length = RunLengthEncode(reinterpret_cast<const uint8_t *>(packed.constData()), n,
                                             reinterpret_cast<uint8_t *>(out.data()), limit);
    out.truncate(qMax<qsizetype>(0, length));
    return out;
}

eErrorCode EncodeFramePacket(const TFrm &frame, const TPortHelper &ports, QByteArray &packet)
{
    const qint64 pixelCount = static_cast<qint64>(frame.Pixels.size());
    const eErrorCode fits = ports.CheckPixelCount(pixelCount);
    if (fits != ecOK) {
        packet.clear();
        return fits;
    }
    const bool special = frame.Special;
    const qsizetype packed = special ? pixelCount / 2 : ports.PackedSize();

    // Every payload byte is written below; the header is filled in at the end.
    packet.resize(FramePacketHeaderSize + packed);
    auto *payload = reinterpret_cast<uint8_t *>(packet.data()) + FramePacketHeaderSize;
    const uint8_t *pixels = frame.Pixels.data();
    if (special) {
        PackPixels(pixels, payload, packed);
    } else {
        // Frames hold levels 0..15 nearly always; the rare one that does not is packed again.
        if (PackBoards<false>(pixels, ports, payload))
            PackBoards<true>(pixels, ports, payload);
    }

    qsizetype length = packed;
    bool compressed = false;
    if (packed > 0) {
        const qsizetype threshold = packed * 4 / 5;
        // The encoding goes to a buffer of the thread's, kept from frame to frame.
        thread_local std::vector<uint8_t> rle;
        if (rle.size() < static_cast<size_t>(threshold + EncoderSlack))
            rle.resize(static_cast<size_t>(threshold + EncoderSlack));
        const qsizetype encoded = RunLengthEncode(payload, packed, rle.data(), threshold);
        if (encoded > 0 && encoded <= threshold) {
            std::memcpy(payload, rle.data(), static_cast<size_t>(encoded));
            packet.truncate(FramePacketHeaderSize + encoded);
            length = encoded;
            compressed = true;
        }
    }

    const uint32_t number = ports.frameNumber;
    const uint32_t time = qMin(frame.DisplayTime, MaxPacketDisplayTime);
    packet[0] = static_cast<char>((number >> 8) & 0xFF);
    packet[1] = static_cast<char>(number & 0xFF);
    packet[2] = compressed ? 1 : 0;
    packet[3] = special ? 1 : 0;
    packet[4] = static_cast<char>((length >> 8) & 0xFF);
    packet[5] = static_cast<char>(length & 0xFF);
    packet[6] = static_cast<char>((time >> 8) & 0xFF);
    packet[7] = static_cast<char>(time & 0xFF);

    if (special) {
        if (frame.SpecialFrame)
            frame.SpecialFrame->EncodeForDevice(packet);
        else
            packet.append(SpecialFrameDeviceSize, '\0');
    }
    return ecOK;
}

eErrorCode TFrm::EncodeForDevice(QByteArray &packet, const TPortHelper &ports) const
{
    return EncodeFramePacket(*this, ports, packet);
}
