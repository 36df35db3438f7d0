#include "effects/Utcolorconverter.h"

#include <algorithm>
#include <atomic>
#include <new>

QList<QRgb> TLevelPalette::ColorTable() const
{
    QList<QRgb> table(LevelPaletteSize);
    for (int i = 0; i < LevelPaletteSize; ++i) {
        const TPaletteEntry &e = entries[static_cast<size_t>(i)];
        table[i] = qRgb(e.red, e.green, e.blue);
    }
    return table;
}

void TColorConverter::BuildPalette(TLevelPalette &palette)
{
    for (int i = 0; i < LevelPaletteSize; ++i) {
        const QRgb rgb = LevelPaletteRgb(i);
        TPaletteEntry &e = palette.entries[static_cast<size_t>(i)];
        e.blue = static_cast<uint8_t>(qBlue(rgb));
        e.green = static_cast<uint8_t>(qGreen(rgb));
        e.red = static_cast<uint8_t>(qRed(rgb));
        e.reserved = 0;
    }
}

namespace {

// Brightness values at or beyond these go to the ends of the scale (no picture comes near:
// the error terms stay within a few thousand).
constexpr float LowestValue = -1.0e9f;
constexpr float HighestValue = 1.0e9f;

// ---- Error diffusion, several rows at once --------------------------------------------------
//
// Floyd-Steinberg is serial along a row (each pixel takes 7/16 of its left neighbour's
// error) and between rows (3/16, 5/16 and 1/16 of the three pixels above). Pixel (r, c)
// needs (r, c - 1) and (r - 1, c + 1), so a band of L rows runs as a wave: at step t row
// top + k works on column t - 2k, one row per vector lane (L = 8 with AVX2, else 4). Every
// error term still receives its four shares in the order of the row-by-row scan (the three
// from the row above first, then the one from the left), each as the same single-precision
// operations, so the levels are those of the plain scan bit for bit.
//
// Lane k keeps the error terms of its own row at columns c + 1 (complete: read now), c + 2
// and c + 3 (partial) in three vectors; a fourth starts each step. Lane 0's row takes the
// terms the band above left for it in `above`; the last lane leaves those of the row below
// the band in `below`, in scan order.

// The widest band; the work buffers are sized for it.
constexpr int MaxLanes = 8;
// Room after the last column in the rows of error terms between the bands: lane 0 starts the
// terms four columns ahead of the one it works on, also at the steps after its last column.
constexpr size_t EdgeRoom = 2 * MaxLanes + 6;

// The vector types of a band of L rows. (The sizes are spelled out: a vector size that
// depends on a template argument is not one the compilers agree on.)
template <int L>
struct TLanes;
template <>
struct TLanes<4>
{
    using Floats = float __attribute__((vector_size(16)));
    using Ints = int32_t __attribute__((vector_size(16)));
    using Bytes = uint8_t __attribute__((vector_size(4)));
};
template <>
struct TLanes<8>
{
    using Floats = float __attribute__((vector_size(32)));
    using Ints = int32_t __attribute__((vector_size(32)));
    using Bytes = uint8_t __attribute__((vector_size(8)));
};

// The level search of one value per lane: the levels are tried from 0 upwards while the
// truncated distance |trunc(n x step - value)| does not grow; the level is the last one tried
// before it grows (15 when it never does). Every level is tried; a lane that has stopped keeps
// its level through a mask, so there is no branch. Values at or beyond the ends of the
// search's range go to level 0 or 15.
// (Vectors go by reference: no vector crosses a call by value.)
template <int L>
[[gnu::always_inline]] inline void SearchLevels(const typename TLanes<L>::Floats &value, const float (&levelSteps)[16],
                                                typename TLanes<L>::Ints &level)
{
    using Floats = typename TLanes<L>::Floats;
    using Ints = typename TLanes<L>::Ints;
    const Ints magnitude = Ints{} + 0x7FFFFFFF;
    const Floats low = Floats{} + LowestValue;
    const Floats high = Floats{} + HighestValue;
    const Ints above = value > high;
    const Ints inside = value > low; // false for NaN as well
    // Held within the range where the truncation to int is exact.
    Floats held = value > high ? high : value;
    held = held > low ? held : low;
    // trunc(|x|) = |trunc(x)|.
    Ints previous = __builtin_convertvector(__builtin_bit_cast(Floats, __builtin_bit_cast(Ints, held) & magnitude), Ints);
    Ints going = Ints{} - 1;
    level = Ints{};
    for (int n = 1; n < 16; ++n) {
        const Floats away = (Floats{} + levelSteps[n]) - held;
        const Ints distance = __builtin_convertvector(__builtin_bit_cast(Floats, __builtin_bit_cast(Ints, away) & magnitude), Ints);
        going &= distance <= previous;
        level -= going; // + 1 while going
        previous = distance;
    }
    level = ((level & ~above) | (above & 15)) & inside;
}

// One band of up to L rows. `skewed` is the band's brightness laid out by step and lane (0
// where a lane has no pixel at that step); `levels` takes the levels in the same layout.
template <int L>
[[gnu::always_inline]] inline void DitherBand(const float *skewed, int width, int rows, float step,
                                              const float (&levelSteps)[16], const float *above, float *below,
                                              uint8_t *levels)
{
    using Floats = typename TLanes<L>::Floats;
    using Ints = typename TLanes<L>::Ints;
    using Bytes = typename TLanes<L>::Bytes;
    const int steps = width + 2 * (L - 1);
    const Floats stepv = Floats{} + step;
    const Floats seven = Floats{} + 7.0f, five = Floats{} + 5.0f, three = Floats{} + 3.0f;
    const Floats one = Floats{} + 1.0f, sixteenth = Floats{} + 0.0625f;
    Ints lane{};
    for (int k = 0; k < L; ++k)
        lane[k] = k;
    const Ints rowInBand = lane < rows;
    Floats a{}, b{}, c{};
    a[0] = above[1];
    b[0] = above[2];
    c[0] = above[3];
    for (int t = 0; t < steps; ++t) {
        const Ints column = (Ints{} + t) - 2 * lane;
        const Ints active = rowInBand & (column >= 0) & (column < width);
        Floats s;
        __builtin_memcpy(&s, skewed + static_cast<size_t>(t) * L, sizeof s);
        const Floats value = s + a;
        Ints level;
        SearchLevels<L>(value, levelSteps, level);
        Floats err = value - __builtin_convertvector(level, Floats) * stepv;
        err = __builtin_bit_cast(Floats, __builtin_bit_cast(Ints, err) & active);
        // The errors of the row above each lane: lane k - 1's, none for lane 0.
        Floats up;
        if constexpr (L == 8)
            up = __builtin_shufflevector(Floats{}, err, 0, 8, 9, 10, 11, 12, 13, 14);
        else
            up = __builtin_shufflevector(Floats{}, err, 0, 4, 5, 6);
        b += (up * three) * sixteenth;
        b += (err * seven) * sixteenth;
        c += (up * five) * sixteenth;
        Floats d{};
        d[0] = above[t + 4];
        d += (up * one) * sixteenth;
        // The last lane's shares for the row below the band, in the order of the scan.
        const int last = t - 2 * (L - 1);
        if (last >= 0 && last < width) {
            const float e = err[L - 1];
            below[last] += (e * 3.0f) * 0.0625f;
            below[last + 1] += (e * 5.0f) * 0.0625f;
            below[last + 2] += (e * 1.0f) * 0.0625f;
        }
        const Bytes bytes = __builtin_convertvector(level, Bytes);
        __builtin_memcpy(levels + static_cast<size_t>(t) * L, &bytes, sizeof bytes);
        a = b;
        b = c;
        c = d;
    }
}

// The whole picture, band after band of L rows.
template <int L>
[[gnu::always_inline]] inline void DitherAll(const uint8_t *brightness, int width, int height, float step,
                                             uint8_t *target, std::vector<float> &work, std::vector<uint8_t> &levelWork)
{
    float levelSteps[16];
    for (int n = 0; n < 16; ++n)
        levelSteps[n] = static_cast<float>(n) * step;
    const size_t steps = static_cast<size_t>(width) + 2 * (L - 1);
    const size_t edge = static_cast<size_t>(width) + EdgeRoom;
    float *skewed = work.data();
    float *above = skewed + steps * L;
    float *below = above + edge;
    uint8_t *levels = levelWork.data();
    std::fill(above, above + 2 * edge, 0.0f);
    for (int top = 0; top < height; top += L) {
        const int rows = std::min(L, height - top);
        std::fill(skewed, skewed + steps * L, 0.0f);
        for (int k = 0; k < rows; ++k) {
            const uint8_t *in = brightness + static_cast<size_t>(top + k) * width;
            float *out = skewed + static_cast<size_t>(2 * k) * L + static_cast<size_t>(k);
            for (int x = 0; x < width; ++x)
                out[static_cast<size_t>(x) * L] = static_cast<float>(in[x]);
        }
        DitherBand<L>(skewed, width, rows, step, levelSteps, above, below, levels);
        for (int k = 0; k < rows; ++k) {
            uint8_t *out = target + static_cast<size_t>(top + k) * width;
            const uint8_t *in = levels + static_cast<size_t>(2 * k) * L + static_cast<size_t>(k);
            for (int x = 0; x < width; ++x)
                out[x] = in[static_cast<size_t>(x) * L];
        }
        std::swap(above, below);
        std::fill(below, below + edge, 0.0f);
    }
}

// Eight rows at once in AVX2 registers, where the processor has them.
[[gnu::target("avx2")]] void DitherAllWide(const uint8_t *brightness, int width, int height, float step,
                                           uint8_t *target, std::vector<float> &work, std::vector<uint8_t> &levelWork)
{
    DitherAll<8>(brightness, width, height, step, target, work, levelWork);
}

// Four rows at once in the SSE2 registers every x86-64 processor has.
void DitherAllPlain(const uint8_t *brightness, int width, int height, float step, uint8_t *target,
                    std::vector<float> &work, std::vector<uint8_t> &levelWork)
{
    DitherAll<4>(brightness, width, height, step, target, work, levelWork);
}

std::atomic<bool> &WideAllowed()
{
    static std::atomic<bool> allowed{true};
    return allowed;
}

} // namespace

void TColorConverter::UseWideInstructions(bool use)
{
    WideAllowed().store(use);
}

bool TColorConverter::WideInstructions()
{
    static const bool present = __builtin_cpu_supports("avx2");
    return present && WideAllowed().load();
}

int TColorConverter::DitherLevel(float value, float step)
{
    float levelSteps[16];
    for (int n = 0; n < 16; ++n)
        levelSteps[n] = static_cast<float>(n) * step;
    const TLanes<4>::Floats values = TLanes<4>::Floats{} + value;
    TLanes<4>::Ints level;
    SearchLevels<4>(values, levelSteps, level);
    return level[0];
}

bool TColorConverter::Convert(const QImage &source, TLevelBitmap &target, bool dithering)
{
    return Run(source, target, dithering, false);
}

bool TColorConverter::ConvertByMaxChannel(const QImage &source, TLevelBitmap &target, bool dithering)
{
    return Run(source, target, dithering, true);
}

bool TColorConverter::Run(const QImage &source, TLevelBitmap &target, bool dithering, bool maxChannel)
{
    const int w = source.width();
    const int h = source.height();
    if (source.isNull() || w <= 0 || h <= 0) {
        target.SetSize(0, 0);
        return false;
    }
    if (!target.SetSize(w, h))
        return false;

    // Rows of 32-bit pixels; premultiplied pixels are the colours composed over black.
    QImage converted;
    const QImage *rows = &source;
    if (source.format() != QImage::Format_RGB32 &&
        source.format() != QImage::Format_ARGB32_Premultiplied) {
        converted = source.convertToFormat(QImage::Format_ARGB32_Premultiplied);
        if (converted.isNull())
            return false;
        rows = &converted;
    }

    if (!dithering) {
        // Plain quantisation ignores the brightest value: a dark picture stays dark. Each
        // pixel goes straight to its level.
        for (int y = 0; y < h; ++y) {
            const auto *in = reinterpret_cast<const QRgb *>(rows->constScanLine(y));
            uint8_t *out = target.ScanLine(y);
            if (maxChannel) {
                for (int x = 0; x < w; ++x)
                    out[x] = static_cast<uint8_t>(std::max({qRed(in[x]), qGreen(in[x]), qBlue(in[x])}) / 17);
            } else {
                for (int x = 0; x < w; ++x) {
                    const unsigned value = (114u * static_cast<unsigned>(qBlue(in[x])) +
                                            587u * static_cast<unsigned>(qGreen(in[x])) +
                                            299u * static_cast<unsigned>(qRed(in[x]))) / 1000u;
                    out[x] = static_cast<uint8_t>(value / 16u);
                }
            }
        }
        m_cachedWidth = w;
        m_cachedHeight = h;
        return true;
    }

    const size_t steps = static_cast<size_t>(w) + 2 * (MaxLanes - 1);
    const size_t edge = static_cast<size_t>(w) + EdgeRoom;
    try {
        if (w != m_cachedWidth || h != m_cachedHeight || m_brightness.size() != static_cast<size_t>(w) * h) {
            m_brightness.assign(static_cast<size_t>(w) * static_cast<size_t>(h), 0);
            m_error.assign(steps * MaxLanes + 2 * edge, 0.0f);
            m_levels.assign(steps * MaxLanes, 0);
        }
    } catch (const std::bad_alloc &) {
        m_brightness.clear();
        m_error.clear();
        m_levels.clear();
        m_cachedWidth = 0;
        m_cachedHeight = 0;
        return false;
    }

    // Brightness of every pixel and the brightest of the picture.
    int brightest = 0;
    for (int y = 0; y < h; ++y) {
        const auto *in = reinterpret_cast<const QRgb *>(rows->constScanLine(y));
        uint8_t *out = m_brightness.data() + static_cast<size_t>(y) * w;
        for (int x = 0; x < w; ++x) {
            const int r = qRed(in[x]);
            const int g = qGreen(in[x]);
            const int b = qBlue(in[x]);
            const int value = maxChannel ? std::max({r, g, b}) : (114 * b + 587 * g + 299 * r) / 1000;
            out[x] = static_cast<uint8_t>(value);
            brightest = std::max(brightest, value);
        }
    }
    if (brightest == 0)
        brightest = 16;

    const float step = static_cast<float>(brightest * (maxChannel ? 1.0 / 16.0 : 1.0 / 15.0));
    if (WideInstructions())
        DitherAllWide(m_brightness.data(), w, h, step, target.Bits(), m_error, m_levels);
    else
        DitherAllPlain(m_brightness.data(), w, h, step, target.Bits(), m_error, m_levels);
    m_cachedWidth = w;
    m_cachedHeight = h;
    return true;
}
