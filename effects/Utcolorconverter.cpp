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
// needs (r, c - 1) and (r - 1, c + 1), so a band of rows runs as a wave: at step t row
// top + k works on column t - 2k, one row per vector lane (bands of 16 rows in two vectors
// of 8 lanes with AVX2, else of 8 rows in two vectors of 4). Every error term still
// receives its four shares in the order of the row-by-row scan (the three from the row above
// first, then the one from the left), each as the same single-precision operations, so the
// levels are those of the plain scan bit for bit.
//
// Each row keeps its error terms at columns c + 1 (complete: read now), c + 2 and c + 3
// (partial) in three vectors; a fourth starts each step. The band's first row takes the
// terms the band above left for it in `above`; its last row leaves those of the row below
// the band in `below`, in scan order.

// Vectors of rows in a band, and the most rows a band has; the work buffers are sized for it.
constexpr int Vectors = 2;
constexpr int MaxRows = Vectors * 8;
// Room after the last column in the rows of error terms between the bands: the first row
// starts the terms four columns ahead of the one it works on, also at the steps after its
// last column.
constexpr size_t EdgeRoom = 2 * MaxRows + 6;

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

// The same search in a few operations, where the step is at least NearStep and every value
// lies within NearRange of 0. The distances n x step - value rise with n (each rounding
// keeps the order), so the search runs through every level at or below the value (their
// distances do not grow) and then looks at most one level further: with such steps and
// values two neighbouring distances above the value differ by more than one even after
// rounding, so the truncated distance grows at the second level above the value at the
// latest. The level is thus the count A of levels at or below the value, less one, plus one
// when the first level above it is not farther than the last below; 0 when none is below
// (the first step already grows), 15 when all are. A comes from value / step and is set
// exact by comparing the two levels around it, n x step computed as the table has it.
constexpr float NearStep = 2.0f;
constexpr float NearRange = 1048576.0f; // 2^20

template <int L>
[[gnu::always_inline]] inline void SearchNearLevel(const typename TLanes<L>::Floats &value,
                                                   const typename TLanes<L>::Floats &step,
                                                   const typename TLanes<L>::Floats &inverse,
                                                   typename TLanes<L>::Ints &level)
{
    using Floats = typename TLanes<L>::Floats;
    using Ints = typename TLanes<L>::Ints;
    const Ints magnitude = Ints{} + 0x7FFFFFFF;
    // Near the count of levels at or below the value, held to 0..16.
    Ints count = __builtin_convertvector(value * inverse, Ints) + 1;
    count = count < 0 ? Ints{} : count;
    count = count > 16 ? Ints{} + 16 : count;
    // Exact: one down when the level below the count lies above the value, one up when the
    // level at the count lies at or below it.
    const Ints below = count - 1;
    const Ints downward = (below >= 0) & (__builtin_convertvector(below, Floats) * step > value);
    count += downward; // - 1 where set
    const Ints upward = (count <= 15) & (__builtin_convertvector(count, Floats) * step <= value);
    count -= upward; // + 1 where set
    // The last level at or below the value and the first above it, and their distances.
    const Floats lower = __builtin_convertvector(count - 1, Floats) * step - value;
    const Floats upper = __builtin_convertvector(count, Floats) * step - value;
    const Ints lowerDistance =
        __builtin_convertvector(__builtin_bit_cast(Floats, __builtin_bit_cast(Ints, lower) & magnitude), Ints);
    const Ints upperDistance =
        __builtin_convertvector(__builtin_bit_cast(Floats, __builtin_bit_cast(Ints, upper) & magnitude), Ints);
    level = count - 1 - (upperDistance <= lowerDistance); // + 1 where not farther
    level = count == 0 ? Ints{} : level;
    level = count == 16 ? Ints{} + 15 : level;
}

// One band of up to Rows = V x L rows, in V vectors of L lanes: row r of the band is lane
// r % L of vector r / L. The vectors of a step depend on each other only through the one
// share each passes down to the next, so the processor runs their chains side by side.
// `skewed` is the band's brightness laid out by step and row (0 where a row has no pixel at
// that step); `levels` takes the levels in the same layout. With Near the short search is
// used throughout; the band then answers false when a value left its range, and must be run
// again with the full search (its shares for the row below cleared first). Without Near it
// answers true.
template <int L, int V, bool Near>
[[gnu::always_inline]] inline bool DitherBand(const float *skewed, int width, int rows, float step,
                                              const float (&levelSteps)[16], const float *above, float *below,
                                              uint8_t *levels)
{
    using Floats = typename TLanes<L>::Floats;
    using Ints = typename TLanes<L>::Ints;
    using Bytes = typename TLanes<L>::Bytes;
    constexpr int Rows = V * L;
    const int steps = width + 2 * (Rows - 1);
    const Floats stepv = Floats{} + step;
    const Floats inverse = Floats{} + 1.0f / step;
    const Ints magnitude = Ints{} + 0x7FFFFFFF;
    Ints inRange = Ints{} - 1;
    const Floats seven = Floats{} + 7.0f, five = Floats{} + 5.0f, three = Floats{} + 3.0f;
    const Floats one = Floats{} + 1.0f, sixteenth = Floats{} + 0.0625f;
    Ints row[V];
    Ints rowInBand[V];
    Floats a[V], b[V], c[V];
    for (int v = 0; v < V; ++v) {
        for (int k = 0; k < L; ++k)
            row[v][k] = v * L + k;
        rowInBand[v] = row[v] < rows;
        a[v] = b[v] = c[v] = Floats{};
    }
    a[0][0] = above[1];
    b[0][0] = above[2];
    c[0][0] = above[3];
    for (int t = 0; t < steps; ++t) {
        Floats err[V];
        for (int v = 0; v < V; ++v) {
            const Ints column = (Ints{} + t) - 2 * row[v];
            const Ints active = rowInBand[v] & (column >= 0) & (column < width);
            Floats s;
            __builtin_memcpy(&s, skewed + static_cast<size_t>(t) * Rows + static_cast<size_t>(v) * L, sizeof s);
            const Floats value = s + a[v];
            Ints level;
            if constexpr (Near) {
                inRange &= __builtin_bit_cast(Floats, __builtin_bit_cast(Ints, value) & magnitude) < NearRange;
                SearchNearLevel<L>(value, stepv, inverse, level);
            } else {
                SearchLevels<L>(value, levelSteps, level);
            }
            err[v] = value - __builtin_convertvector(level, Floats) * stepv;
            err[v] = __builtin_bit_cast(Floats, __builtin_bit_cast(Ints, err[v]) & active);
            const Bytes bytes = __builtin_convertvector(level, Bytes);
            __builtin_memcpy(levels + static_cast<size_t>(t) * Rows + static_cast<size_t>(v) * L, &bytes, sizeof bytes);
        }
        for (int v = 0; v < V; ++v) {
            // The errors of the row above each lane: the lane before's, for lane 0 the last
            // lane's of the vector before (none for the band's first row).
            const Floats before = v > 0 ? err[v > 0 ? v - 1 : 0] : Floats{};
            Floats up;
            if constexpr (L == 8)
                up = __builtin_shufflevector(before, err[v], 7, 8, 9, 10, 11, 12, 13, 14);
            else
                up = __builtin_shufflevector(before, err[v], 3, 4, 5, 6);
            b[v] += (up * three) * sixteenth;
            b[v] += (err[v] * seven) * sixteenth;
            c[v] += (up * five) * sixteenth;
            Floats d{};
            if (v == 0)
                d[0] = above[t + 4];
            d += (up * one) * sixteenth;
            a[v] = b[v];
            b[v] = c[v];
            c[v] = d;
        }
        // The last row's shares for the row below the band, in the order of the scan.
        const int last = t - 2 * (Rows - 1);
        if (last >= 0 && last < width) {
            const float e = err[V - 1][L - 1];
            below[last] += (e * 3.0f) * 0.0625f;
            below[last + 1] += (e * 5.0f) * 0.0625f;
            below[last + 2] += (e * 1.0f) * 0.0625f;
        }
    }
    for (int k = 1; k < L; ++k)
        inRange[0] &= inRange[k];
    return inRange[0] != 0;
}

// The whole picture, band after band of V x L rows.
template <int L, int V>
[[gnu::always_inline]] inline void DitherAll(const uint8_t *brightness, int width, int height, float step,
                                             uint8_t *target, std::vector<float> &work, std::vector<uint8_t> &levelWork)
{
    constexpr int Rows = V * L;
    float levelSteps[16];
    for (int n = 0; n < 16; ++n)
        levelSteps[n] = static_cast<float>(n) * step;
    const size_t steps = static_cast<size_t>(width) + 2 * (Rows - 1);
    const size_t edge = static_cast<size_t>(width) + EdgeRoom;
    float *skewed = work.data();
    float *above = skewed + steps * Rows;
    float *below = above + edge;
    uint8_t *levels = levelWork.data();
    std::fill(above, above + 2 * edge, 0.0f);
    for (int top = 0; top < height; top += Rows) {
        const int rows = std::min(Rows, height - top);
        std::fill(skewed, skewed + steps * Rows, 0.0f);
        for (int k = 0; k < rows; ++k) {
            const uint8_t *in = brightness + static_cast<size_t>(top + k) * width;
            float *out = skewed + static_cast<size_t>(2 * k) * Rows + static_cast<size_t>(k);
            for (int x = 0; x < width; ++x)
                out[static_cast<size_t>(x) * Rows] = static_cast<float>(in[x]);
        }
        // The short search where the step allows it; the full one where it does not, or for
        // a band whose values left the short search's range.
        if (step < NearStep ||
            !DitherBand<L, V, true>(skewed, width, rows, step, levelSteps, above, below, levels)) {
            std::fill(below, below + edge, 0.0f);
            DitherBand<L, V, false>(skewed, width, rows, step, levelSteps, above, below, levels);
        }
        for (int k = 0; k < rows; ++k) {
            uint8_t *out = target + static_cast<size_t>(top + k) * width;
            const uint8_t *in = levels + static_cast<size_t>(2 * k) * Rows + static_cast<size_t>(k);
            for (int x = 0; x < width; ++x)
                out[x] = in[static_cast<size_t>(x) * Rows];
        }
        std::swap(above, below);
        std::fill(below, below + edge, 0.0f);
    }
}

// The brightness of every pixel of 32-bit rows (premultiplied alpha counts as composed over
// black), L pixels at a time: the luminance (114 B + 587 G + 299 R) / 1000, computed exactly
// in single precision (the weighted sum is a whole number below 2^24, and multiplying it by
// the float nearest 0.001 stays within the same whole thousandth), or the brightest channel.
// Returns the brightest value of the picture.
template <int L>
[[gnu::always_inline]] inline int Brightness(const QImage &rows, int width, int height, bool maxChannel,
                                             uint8_t *brightness)
{
    using Floats = typename TLanes<L>::Floats;
    using Ints = typename TLanes<L>::Ints;
    using Bytes = typename TLanes<L>::Bytes;
    Ints brightestSoFar{};
    int brightest = 0;
    for (int y = 0; y < height; ++y) {
        const auto *in = reinterpret_cast<const QRgb *>(rows.constScanLine(y));
        uint8_t *out = brightness + static_cast<size_t>(y) * width;
        int x = 0;
        for (; x + L <= width; x += L) {
            Ints pixels;
            __builtin_memcpy(&pixels, in + x, sizeof pixels);
            const Ints r = (pixels >> 16) & 255;
            const Ints g = (pixels >> 8) & 255;
            const Ints b = pixels & 255;
            Ints value;
            if (maxChannel) {
                value = r > g ? r : g;
                value = value > b ? value : b;
            } else {
                const Floats sum = __builtin_convertvector(b, Floats) * 114.0f + __builtin_convertvector(g, Floats) * 587.0f +
                                   __builtin_convertvector(r, Floats) * 299.0f;
                value = __builtin_convertvector(sum * 0.001f, Ints);
            }
            brightestSoFar = brightestSoFar > value ? brightestSoFar : value;
            const Bytes bytes = __builtin_convertvector(value, Bytes);
            __builtin_memcpy(out + x, &bytes, sizeof bytes);
        }
        for (; x < width; ++x) {
            const int r = qRed(in[x]);
            const int g = qGreen(in[x]);
            const int b = qBlue(in[x]);
            const int value = maxChannel ? std::max({r, g, b}) : (114 * b + 587 * g + 299 * r) / 1000;
            out[x] = static_cast<uint8_t>(value);
            brightest = std::max(brightest, value);
        }
    }
    for (int k = 0; k < L; ++k)
        brightest = std::max(brightest, int(brightestSoFar[k]));
    return brightest;
}

// The dithered conversion: brightness, the step of the brightest value, the diffusion.
template <int L>
[[gnu::always_inline]] inline void Dither(const QImage &rows, int width, int height, bool maxChannel,
                                          uint8_t *brightness, uint8_t *target, std::vector<float> &work,
                                          std::vector<uint8_t> &levelWork)
{
    int brightest = Brightness<L>(rows, width, height, maxChannel, brightness);
    if (brightest == 0)
        brightest = 16;
    const float step = static_cast<float>(brightest * (maxChannel ? 1.0 / 16.0 : 1.0 / 15.0));
    DitherAll<L, Vectors>(brightness, width, height, step, target, work, levelWork);
}

// Eight pixels, and bands of sixteen rows, at once in AVX2 registers, where the processor
// has them.
[[gnu::target("avx2")]] void DitherWide(const QImage &rows, int width, int height, bool maxChannel,
                                        uint8_t *brightness, uint8_t *target, std::vector<float> &work,
                                        std::vector<uint8_t> &levelWork)
{
    Dither<8>(rows, width, height, maxChannel, brightness, target, work, levelWork);
}

// Four pixels, and bands of eight rows, at once in the SSE2 registers every x86-64
// processor has.
void DitherPlain(const QImage &rows, int width, int height, bool maxChannel, uint8_t *brightness, uint8_t *target,
                 std::vector<float> &work, std::vector<uint8_t> &levelWork)
{
    Dither<4>(rows, width, height, maxChannel, brightness, target, work, levelWork);
}

// A work buffer of exactly `size` elements.
template <typename T>
void Fit(std::vector<T> &buffer, size_t size)
{
    if (buffer.size() != size)
        buffer.assign(size, T{});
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

    // Each work buffer takes the size this picture needs, whatever the pictures before left
    // it at (the dithering writes every element before it reads it).
    const size_t steps = static_cast<size_t>(w) + 2 * (MaxRows - 1);
    const size_t edge = static_cast<size_t>(w) + EdgeRoom;
    try {
        Fit(m_brightness, static_cast<size_t>(w) * static_cast<size_t>(h));
        Fit(m_error, steps * MaxRows + 2 * edge);
        Fit(m_levels, steps * MaxRows);
    } catch (const std::bad_alloc &) {
        m_brightness.clear();
        m_error.clear();
        m_levels.clear();
        m_cachedWidth = 0;
        m_cachedHeight = 0;
        return false;
    }

    if (WideInstructions())
        DitherWide(*rows, w, h, maxChannel, m_brightness.data(), target.Bits(), m_error, m_levels);
    else
        DitherPlain(*rows, w, h, maxChannel, m_brightness.data(), target.Bits(), m_error, m_levels);
    m_cachedWidth = w;
    m_cachedHeight = h;
    return true;
}
