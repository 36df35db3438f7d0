// The Drop effect: a square drop falls on the still source and the water surface ripples;
// the slope of the surface bends the picture and shades it, and the ripples die away.
//
// Options: "DropRange" (side r of the drop, at most the smaller display side - 1),
// "Wave1" and "Wave2" (the starting heights inside the drop in the two height maps A and
// B), "Steps" (the number of frames, 17 ms each). The drop's corner is (r + R(W - 2r - 1),
// r + R(H - 2r - 1)), x drawn first; a coordinate whose range is empty (the display is too
// small for the drop) is centred, (W - r) / 2, without a draw.
//
// Step k reads map A and writes B when k is odd, reads B and writes A when even:
//   wave        Wr = v - v * 0.01 with v = (left + right + above + below) * 0.5 - Wr, the
//               neighbours from the map read, clamped to the display's edge;
//   refraction  dx = left - right, dy = above - below (truncated), shade = (dx + dy) / 2;
//               the pixel takes the level at (x + dx, y + dy) (clamped to the display) plus
//               the shade, clamped to 0..15. The pixels are changed in place in row order,
//               so a sample place before the pixel gives its changed level.
#include "effects/Ueffecthelpers.h"

#include <algorithm>
#include <cmath>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

// Height differences beyond this move a pixel no further than the display's size already
// does; the bound keeps the conversion to int defined.
constexpr float MaxShift = 1.0e9f;

int Shift(float difference)
{
    if (!(difference > -MaxShift))
        return difference != difference ? 0 : -static_cast<int>(MaxShift);
    if (difference > MaxShift)
        return static_cast<int>(MaxShift);
    return static_cast<int>(difference);
}

// Where the drop's square starts on an axis of `length` pixels.
int DropCorner(TRandomSource &random, int length, int side)
{
    const int64_t range = static_cast<int64_t>(length) - 2 * static_cast<int64_t>(side) - 1;
    if (range < 1)
        return (length - side) / 2;
    return side + random.Random(static_cast<int>(std::min<int64_t>(range, INT32_MAX)));
}

class TWater
{
public:
    TWater(int width, int height) : m_width(width), m_height(height)
    {
        const size_t count = static_cast<size_t>(width) * static_cast<size_t>(height);
        m_a.assign(count, 0.0f);
        m_b.assign(count, 0.0f);
        m_dx.resize(count);
        m_dy.resize(count);
    }

    void Drop(int px, int py, int side, float wave1, float wave2)
    {
        if (side <= 0)
            return;
        for (int y = std::max(py, 0); y < std::min(py + side, m_height); ++y)
            for (int x = std::max(px, 0); x < std::min(px + side, m_width); ++x) {
                m_a[Index(x, y)] = wave1;
                m_b[Index(x, y)] = wave2;
            }
    }

    // Step k (from 1): the wave into the map written, then the picture bent by the map read.
    void Step(int k, std::vector<TPixelLevel> &levels)
    {
        const std::vector<float> &read = k % 2 != 0 ? m_a : m_b;
        std::vector<float> &written = k % 2 != 0 ? m_b : m_a;
        Wave(read, written);
        Slopes(read);
        Refract(levels);
    }

private:
    size_t Index(int x, int y) const
    {
        return static_cast<size_t>(y) * static_cast<size_t>(m_width) + static_cast<size_t>(x);
    }

    // Rows are worked with their first and last pixel apart (their neighbours are clamped)
    // and the pixels between them several at a time, in the same single-precision steps.
    void Wave(const std::vector<float> &read, std::vector<float> &written) const
    {
        const int w = m_width;
        for (int y = 0; y < m_height; ++y) {
            const float *row = read.data() + Index(0, y);
            const float *above = read.data() + Index(0, std::max(y - 1, 0));
            const float *below = read.data() + Index(0, std::min(y + 1, m_height - 1));
            float *out = written.data() + Index(0, y);
            const auto at = [&](int x) {
                const float left = row[std::max(x - 1, 0)];
                const float right = row[std::min(x + 1, w - 1)];
                const float v = (left + right + above[x] + below[x]) * 0.5f - out[x];
                out[x] = v - v * 0.01f;
            };
            at(0);
            int x = 1;
#if defined(__SSE2__)
            const __m128 half = _mm_set1_ps(0.5f);
            const __m128 damping = _mm_set1_ps(0.01f);
            for (; x + 4 <= w - 1; x += 4) {
                const __m128 sum = _mm_add_ps(_mm_add_ps(_mm_add_ps(_mm_loadu_ps(row + x - 1), _mm_loadu_ps(row + x + 1)),
                                                         _mm_loadu_ps(above + x)),
                                              _mm_loadu_ps(below + x));
                const __m128 v = _mm_sub_ps(_mm_mul_ps(sum, half), _mm_loadu_ps(out + x));
                _mm_storeu_ps(out + x, _mm_sub_ps(v, _mm_mul_ps(v, damping)));
            }
#endif
            for (; x < w; ++x)
                at(x);
        }
    }

    // The sample offsets of every pixel from the map read.
    void Slopes(const std::vector<float> &read)
    {
        const int w = m_width;
        for (int y = 0; y < m_height; ++y) {
            const float *row = read.data() + Index(0, y);
            const float *above = read.data() + Index(0, std::max(y - 1, 0));
            const float *below = read.data() + Index(0, std::min(y + 1, m_height - 1));
            int *dx = m_dx.data() + Index(0, y);
            int *dy = m_dy.data() + Index(0, y);
            const auto at = [&](int x) {
                dx[x] = Shift(row[std::max(x - 1, 0)] - row[std::min(x + 1, w - 1)]);
                dy[x] = Shift(above[x] - below[x]);
            };
            at(0);
            int x = 1;
#if defined(__SSE2__)
            const __m128 low = _mm_set1_ps(-MaxShift);
            const __m128 high = _mm_set1_ps(MaxShift);
            const auto shift = [&](__m128 d) {
                d = _mm_and_ps(d, _mm_cmpord_ps(d, d)); // no number: no shift
                return _mm_cvttps_epi32(_mm_min_ps(_mm_max_ps(d, low), high));
            };
            for (; x + 4 <= w - 1; x += 4) {
                _mm_storeu_si128(reinterpret_cast<__m128i *>(dx + x),
                                 shift(_mm_sub_ps(_mm_loadu_ps(row + x - 1), _mm_loadu_ps(row + x + 1))));
                _mm_storeu_si128(reinterpret_cast<__m128i *>(dy + x),
                                 shift(_mm_sub_ps(_mm_loadu_ps(above + x), _mm_loadu_ps(below + x))));
            }
#endif
            for (; x < w; ++x)
                at(x);
        }
    }

    // Pixels whose neighbours' heights differ by less than 1 keep their level (at most 15);
    // on still water whole runs of sixteen are passed at once.
    void Refract(std::vector<TPixelLevel> &levels) const
    {
        const int w = m_width;
        const int h = m_height;
        for (int y = 0; y < h; ++y) {
            const size_t row = Index(0, y);
            int x = 0;
#if defined(__SSE2__)
            const __m128i top = _mm_set1_epi8(static_cast<char>(LevelMax));
            for (; x + 16 <= w; x += 16) {
                const size_t p = row + static_cast<size_t>(x);
                __m128i moved = _mm_setzero_si128();
                for (size_t k = 0; k < 16; k += 4) {
                    moved = _mm_or_si128(moved, _mm_loadu_si128(reinterpret_cast<const __m128i *>(m_dx.data() + p + k)));
                    moved = _mm_or_si128(moved, _mm_loadu_si128(reinterpret_cast<const __m128i *>(m_dy.data() + p + k)));
                }
                if (_mm_movemask_epi8(_mm_cmpeq_epi32(moved, _mm_setzero_si128())) == 0xFFFF) {
                    auto *run = reinterpret_cast<__m128i *>(levels.data() + p);
                    _mm_storeu_si128(run, _mm_min_epu8(_mm_loadu_si128(run), top));
                    continue;
                }
                for (int i = x; i < x + 16; ++i)
                    RefractPixel(levels, i, y);
            }
#endif
            for (; x < w; ++x)
                RefractPixel(levels, x, y);
        }
    }

    void RefractPixel(std::vector<TPixelLevel> &levels, int x, int y) const
    {
        const size_t p = Index(x, y);
        const int dx = m_dx[p];
        const int dy = m_dy[p];
        if (dx == 0 && dy == 0) {
            levels[p] = std::min(levels[p], LevelMax);
            return;
        }
        const int shade = static_cast<int>((static_cast<int64_t>(dx) + dy) / 2);
        const int sx = static_cast<int>(std::clamp<int64_t>(static_cast<int64_t>(x) + dx, 0, m_width - 1));
        const int sy = static_cast<int>(std::clamp<int64_t>(static_cast<int64_t>(y) + dy, 0, m_height - 1));
        const int level = levels[Index(sx, sy)] + shade;
        levels[p] = static_cast<TPixelLevel>(std::clamp(level, 0, static_cast<int>(LevelMax)));
    }

    const int m_width;
    const int m_height;
    std::vector<float> m_a;
    std::vector<float> m_b;
    std::vector<int> m_dx;
    std::vector<int> m_dy;
};

} // namespace

void TEffectGenerator::GenerateRainOn(eErrorCode &status)
{
    const TEffectCreationHelper &helper = *CreationHelper;
    if (const eErrorCode check = CheckOptions(helper, {"DropRange", "Wave1", "Wave2", "Steps"}); check != ecOK) {
        status = check;
        return;
    }
    const int side = std::min(OptionOr(helper, "DropRange", 0), std::min(Width, Height) - 1);
    const auto wave1 = static_cast<float>(OptionOr(helper, "Wave1", 0));
    const auto wave2 = static_cast<float>(OptionOr(helper, "Wave2", 0));
    const int steps = OptionOr(helper, "Steps", 0);

    // The source is drawn once; every step starts from it.
    TLevelBitmap source;
    DrawSource(&source);
    TLevelBitmap frame;
    PrepareFrameBitmap(&frame);
    std::vector<TPixelLevel> sourceLevels(static_cast<size_t>(Width) * static_cast<size_t>(Height));
    ReadFramePixels(&source, sourceLevels.data());
    std::vector<TPixelLevel> levels(sourceLevels.size());

    TWater water(Width, Height);
    const int px = DropCorner(RandomSource, Width, side);
    const int py = DropCorner(RandomSource, Height, side);
    water.Drop(px, py, side, wave1, wave2);

    eErrorCode result = ecOK;
    for (int k = 1; k <= steps && result == ecOK; ++k) {
        levels = sourceLevels;
        water.Step(k, levels);
        WriteFramePixels(&frame, levels.data());
        result = AddFrame(&frame);
    }
    if (result != ecOK)
        status = result;
}
