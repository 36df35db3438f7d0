#include "model/Utframepacket.h"

#include "model/Utfrm.h"
#include "model/Utporthelper.h"

#include <algorithm>
#include <bit>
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
    if constexpr (std::endian::native == std::endian::big) {
        uint64_t swapped = 0;
        for (int k = 0; k < 8; ++k)
            swapped |= ((v >> (8 * k)) & 0xFF) << (56 - 8 * k);
        v = swapped;
    }
    return v;
}

// The encoder looks at the neighbours 64 comparisons at a time.
constexpr qsizetype NeighboursPerMask = 64;

constexpr uint64_t EveryByte = 0x0101010101010101ull;
// Multiplied by a word whose bytes are 0 or 1, gathers them in the top byte: byte k's bit
// lands at bit 56 + k, and no other product reaches the top byte.
constexpr uint64_t GatherBytes = 0x0102040810204080ull;

// Bit k set where p[k] == p[k + 1], k = 0..63 (reads p[0..64]). The comparisons are made
// byte by byte (the compiler makes them a vector), then gathered eight at a time.
inline uint64_t EqualNeighbours64(const uint8_t *p)
{
    uint8_t equal[NeighboursPerMask];
    for (int k = 0; k < NeighboursPerMask; ++k)
        equal[k] = p[k] == p[k + 1] ? 1 : 0;
    uint64_t mask = 0;
    for (int q = 0; q < 8; ++q)
        mask |= ((Load8(equal + 8 * q) * GatherBytes) >> 56) << (8 * q);
    return mask;
}

// True when p[0 .. Bytes - 1] all equal v (the compiler makes the words a vector).
template <qsizetype Bytes>
inline bool AllEqual(const uint8_t *p, uint8_t v)
{
    const uint64_t vv = EveryByte * v;
    uint64_t other = 0;
    for (qsizetype q = 0; q < Bytes / 8; ++q)
        other |= Load8(p + 8 * q) ^ vv;
    return other == 0;
}

// True when no p[k] == p[k + 1], k = 0..63 (reads p[0..64]).
inline bool NoEqualNeighbours64(const uint8_t *p)
{
    uint8_t any = 0;
    for (int k = 0; k < NeighboursPerMask; ++k)
        any |= p[k] == p[k + 1] ? 1 : 0;
    return any == 0;
}

// The end of a long run: the first j in [from, last) with in[j + 1] != v, or last (reads
// in[from + 1 .. last]). A flat frame is one such run; it is scanned as plainly as it can
// be, four vectors at a time while they all hold v, then one vector at a time to find the place.
struct TRunScanScalar
{
    static qsizetype RunEnd(const uint8_t *in, qsizetype from, qsizetype last, uint8_t v)
    {
        qsizetype j = from;
        while (j < last && in[j + 1] == v)
            ++j;
        return j;
    }
};

#if defined(__SSE2__)
struct TRunScan16
{
    static qsizetype RunEnd(const uint8_t *in, qsizetype from, qsizetype last, uint8_t v)
    {
        const __m128i value = _mm_set1_epi8(static_cast<char>(v));
        auto same = [&](qsizetype at) {
            return _mm_cmpeq_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i *>(in + at + 1)), value);
        };
        qsizetype j = from;
        for (; j + 64 <= last; j += 64) {
            const __m128i all =
                _mm_and_si128(_mm_and_si128(same(j), same(j + 16)), _mm_and_si128(same(j + 32), same(j + 48)));
            if (_mm_movemask_epi8(all) != 0xFFFF)
                break;
        }
        for (; j + 16 <= last; j += 16) {
            const unsigned other = static_cast<unsigned>(_mm_movemask_epi8(same(j))) ^ 0xFFFFu;
            if (other != 0)
                return j + std::countr_zero(other);
        }
        return TRunScanScalar::RunEnd(in, j, last, v);
    }
};
#else
using TRunScan16 = TRunScanScalar;
#endif

#if defined(__x86_64__) && defined(__GNUC__)
#define VX5_WIDE_RUNS 1
// The same for processors with AVX2 (chosen when the encoder first runs).
struct TRunScan32
{
    [[gnu::target("avx2")]] static qsizetype RunEnd(const uint8_t *in, qsizetype from, qsizetype last, uint8_t v)
    {
        const __m256i value = _mm256_set1_epi8(static_cast<char>(v));
        qsizetype j = from;
        for (; j + 128 <= last; j += 128) {
            const __m256i any = _mm256_or_si256(_mm256_or_si256(Other(in, j, value), Other(in, j + 32, value)),
                                                _mm256_or_si256(Other(in, j + 64, value), Other(in, j + 96, value)));
            if (!_mm256_testz_si256(any, any))
                break;
        }
        for (; j + 32 <= last; j += 32) {
            const __m256i same = _mm256_cmpeq_epi8(Other(in, j, value), _mm256_setzero_si256());
            const unsigned differs = ~static_cast<unsigned>(_mm256_movemask_epi8(same));
            if (differs != 0)
                return j + std::countr_zero(differs);
        }
        return TRunScan16::RunEnd(in, j, last, v);
    }

private:
    // Bits set where in[at + 1 .. at + 32] differ from value.
    [[gnu::target("avx2")]] static __m256i Other(const uint8_t *in, qsizetype at, __m256i value)
    {
        return _mm256_xor_si256(_mm256_loadu_si256(reinterpret_cast<const __m256i *>(in + at + 1)), value);
    }
};
#endif

// The first block from base on, in steps of 64 comparisons, that does not continue a run of
// v (in[base] == v); or the first that does not fit before last. A run that fills a block
// is long: its end is found by the plain scan, and the next block starts there.
template <class Scan>
inline qsizetype SkipRunBlocks(const uint8_t *in, qsizetype base, qsizetype last, uint8_t v)
{
    if (last - base >= NeighboursPerMask && AllEqual<NeighboursPerMask>(in + base + 1, v))
        return Scan::RunEnd(in, base + NeighboursPerMask, last, v);
    return base;
}

// The same for a literal: the first block that has two equal neighbours.
inline qsizetype SkipLiteralBlocks(const uint8_t *in, qsizetype base, qsizetype last)
{
    while (last - base >= NeighboursPerMask && NoEqualNeighbours64(in + base))
        base += NeighboursPerMask;
    return base;
}

// The same for the count < 64 comparisons the input ends with (reads p[0..count]).
inline uint64_t EqualNeighboursTail(const uint8_t *p, qsizetype count)
{
    uint64_t mask = 0;
    for (qsizetype k = 0; k < count; ++k)
        mask |= uint64_t(p[k] == p[k + 1]) << k;
    return mask;
}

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

// Writes the tokens of the stretches the encoder finds. Every step returns false as soon as
// the output has passed its limit; it never goes further past it than one literal piece.
class TTokenWriter
{
public:
    TTokenWriter(const uint8_t *in, qsizetype n, uint8_t *out, qsizetype limit)
        : m_in(in), m_n(n), m_out(out), m_o(out), m_stop(out + limit)
    {
    }

    // Comparisons from .. to - 1 (at least one) are all equal: to - from copies of
    // in[from] in tokens of at most 254 (the byte at to starts what follows).
    bool Run(qsizetype from, qsizetype to)
    {
        const uint8_t v = m_in[from];
        qsizetype equal = to - from;
        for (; equal >= MaxRunCopies; equal -= MaxRunCopies) {
            Put(MaxRunCopies - 1, v);
            if (m_o > m_stop)
                return false;
        }
        if (equal > 0)
            Put(static_cast<uint8_t>(equal - 1), v);
        return m_o <= m_stop;
    }

    // Comparisons from .. to - 1 (at least one) are all unequal: the bytes in[from .. to - 1].
    // Short literals (the most) are copied as one block of 32 bytes; the bytes beyond the
    // literal are overwritten by what follows, within the slack.
    bool Literal(qsizetype from, qsizetype to)
    {
        const qsizetype length = to - from;
        if (length > ShortLiteral || from + ShortLiteral > m_n)
            return LongLiteral(from, to);
        Put(LiteralMark, static_cast<uint8_t>(length - 1));
        std::memcpy(m_o, m_in + from, ShortLiteral);
        m_o += length;
        return m_o <= m_stop;
    }

    // False when a literal from `from` that reaches at least `to` can no longer fit with
    // the closing token.
    bool LiteralMayFit(qsizetype from, qsizetype to) const { return (to - from) + 2 <= m_stop - m_o; }

    // The closing token (0, last byte): the encoded length, or -1 past the limit.
    qsizetype Finish()
    {
        Put(0, m_in[m_n - 1]);
        return m_o > m_stop ? -1 : m_o - m_out;
    }

private:
    static constexpr qsizetype ShortLiteral = 32;

    // A literal in pieces of at most 255 bytes.
    bool LongLiteral(qsizetype from, qsizetype to)
    {
        for (qsizetype at = from; at < to; at += MaxLiteral) {
            const qsizetype length = std::min(MaxLiteral, to - at);
            Put(LiteralMark, static_cast<uint8_t>(length - 1));
            std::memcpy(m_o, m_in + at, static_cast<size_t>(length));
            m_o += length;
            if (m_o > m_stop)
                return false;
        }
        return true;
    }

    void Put(uint8_t first, uint8_t second)
    {
        m_o[0] = first;
        m_o[1] = second;
        m_o += 2;
    }

    const uint8_t *const m_in;
    const qsizetype m_n;
    uint8_t *const m_out;
    uint8_t *m_o;
    const uint8_t *const m_stop;
};

template <class Scan>
[[gnu::always_inline]] inline qsizetype EncodeRuns(const uint8_t *in, qsizetype n, uint8_t *out, qsizetype limit)
{
    if (n <= 0)
        return 0;
    // The encoder walks the comparisons of each byte with its successor, 64 at a time as a
    // mask of equal neighbours. Equal and unequal stretches alternate: a stretch ends at
    // every bit that differs from the bit before it. An equal stretch is a run (the byte
    // that ends it starts what follows, so a literal is always a contiguous piece of the
    // input), an unequal one a literal. Whole blocks inside a long literal are passed over
    // without a mask, and a long run (a whole flat frame) is followed by a plain scan to its
    // end; the next block starts where the run ends.
    TTokenWriter tokens(in, n, out, limit);
    const qsizetype last = n - 1; // comparisons 0 .. last - 1
    qsizetype start = 0;          // the first comparison of the stretch being walked
    bool equal = last > 0 && in[0] == in[1];
    qsizetype base = 0;
    while (base < last) {
        if (equal) {
            base = SkipRunBlocks<Scan>(in, base, last, in[start]);
        } else {
            base = SkipLiteralBlocks(in, base, last);
            // A long literal (noise) is given up as soon as it cannot fit.
            if (!tokens.LiteralMayFit(start, base))
                return -1;
        }
        if (base >= last)
            break;
        const qsizetype count = std::min(NeighboursPerMask, last - base);
        const uint64_t mask =
            count == NeighboursPerMask ? EqualNeighbours64(in + base) : EqualNeighboursTail(in + base, count);
        // Bit k set where comparison base + k starts a stretch; `equal` is the kind of the
        // comparison before base.
        uint64_t starts = mask ^ ((mask << 1) | uint64_t(equal));
        if (count < NeighboursPerMask)
            starts &= (uint64_t(1) << count) - 1;
        while (starts != 0) {
            const qsizetype end = base + std::countr_zero(starts);
            starts &= starts - 1;
            if (!(equal ? tokens.Run(start, end) : tokens.Literal(start, end)))
                return -1;
            start = end;
            equal = !equal;
        }
        base += count;
    }
    if (start < last && !(equal ? tokens.Run(start, last) : tokens.Literal(start, last)))
        return -1;
    return tokens.Finish();
}

#if defined(VX5_WIDE_RUNS)
// The same code compiled for processors with AVX2, whose vectors are twice as wide (chosen
// when the encoder first runs).
[[gnu::target("avx2"), gnu::flatten]] qsizetype EncodeRunsWide(const uint8_t *in, qsizetype n, uint8_t *out,
                                                               qsizetype limit)
{
    return EncodeRuns<TRunScan32>(in, n, out, limit);
}
#endif
} // namespace

qsizetype RunLengthEncodeBaseline(const uint8_t *in, qsizetype n, uint8_t *out, qsizetype limit)
{
    return EncodeRuns<TRunScan16>(in, n, out, limit);
}

qsizetype RunLengthEncode(const uint8_t *in, qsizetype n, uint8_t *out, qsizetype limit)
{
#if defined(VX5_WIDE_RUNS)
    static const bool wide = __builtin_cpu_supports("avx2");
    if (wide)
        return EncodeRunsWide(in, n, out, limit);
#endif
    return EncodeRuns<TRunScan16>(in, n, out, limit);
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
