// The Ink effect: brightness spreads from the bright pixels of the source to their
// neighbours like ink soaking into paper, pass after pass, until the display is at full
// brightness; "Show" set plays the run backwards, so the ink draws back and uncovers the
// source.
//
// Options "Show", "Treshold" (the lowest level that counts as ink) and "Jump" (levels a
// soaked pixel gains per pass). The source is shown for 500 ms. A pass reads one buffer and
// writes the other (the source's levels and a buffer of 16 at first, then in turn): a cell
// is soaked when a cell of its 3 x 3 window (cut at the display's edges) holds ink, a level
// from Treshold to 15; a soaked cell becomes Jump + its level (16 counting as 0), at most
// 15; a cell that comes out below 16 is written, a transparent one that no ink reached
// leaves the target as it was. Each pass is a 17 ms frame; the run ends when the smallest
// cell is 15 or more, after at most 401 passes.
#include "effects/Ueffecthelpers.h"

#include <algorithm>
#include <cstring>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

constexpr unsigned SourceFrameTime = 500;
constexpr int MaxPasses = 401;

class TInk
{
public:
    TInk(int width, int height, int threshold, int jump)
        : m_width(width), m_height(height), m_threshold(static_cast<uint8_t>(std::clamp(threshold, 0, 16))),
          m_jump(std::clamp(jump, -16, 16))
    {
        const auto count = static_cast<size_t>(width) * static_cast<size_t>(height);
        m_isInk.resize(count);
        // One empty column on either side, so every window is three columns wide.
        m_ink.assign(static_cast<size_t>(width) + 2, 0);
        m_window.resize(static_cast<size_t>(width));
    }

    // One pass from `from` into `to`.
    void Pass(const std::vector<TPixelLevel> &from, std::vector<TPixelLevel> &to)
    {
        const auto w = static_cast<size_t>(m_width);
        MarkInk(from.data(), m_isInk.data(), from.size());
        for (int y = 0; y < m_height; ++y) {
            // Ink in the window's rows, then across its columns.
            uint8_t *ink = m_ink.data() + 1;
            std::memcpy(ink, m_isInk.data() + static_cast<size_t>(y) * w, w);
            if (y > 0)
                OrBytes(ink, m_isInk.data() + static_cast<size_t>(y - 1) * w, w);
            if (y + 1 < m_height)
                OrBytes(ink, m_isInk.data() + static_cast<size_t>(y + 1) * w, w);
            std::memcpy(m_window.data(), ink - 1, w);
            OrBytes(m_window.data(), ink, w);
            OrBytes(m_window.data(), ink + 1, w);
            Soak(from.data() + static_cast<size_t>(y) * w, m_window.data(), to.data() + static_cast<size_t>(y) * w, w);
        }
    }

private:
    // 0xFF where a level from the threshold to 15 stands, else 0.
    void MarkInk(const uint8_t *in, uint8_t *out, size_t n) const
    {
        size_t i = 0;
#if defined(__SSE2__)
        const __m128i low = _mm_set1_epi8(static_cast<char>(m_threshold));
        const __m128i high = _mm_set1_epi8(static_cast<char>(LevelMax));
        for (; i + 16 <= n; i += 16) {
            const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i *>(in + i));
            const __m128i atLeast = _mm_cmpeq_epi8(_mm_max_epu8(v, low), v);
            const __m128i atMost = _mm_cmpeq_epi8(_mm_min_epu8(v, high), v);
            _mm_storeu_si128(reinterpret_cast<__m128i *>(out + i), _mm_and_si128(atLeast, atMost));
        }
#endif
        for (; i < n; ++i)
            out[i] = in[i] >= m_threshold && in[i] <= LevelMax ? 0xFF : 0;
    }

    // A soaked cell becomes Jump + its level (16 counting as 0), within 0..15; every cell
    // that comes out below 16 is written.
    void Soak(const uint8_t *in, const uint8_t *window, uint8_t *out, size_t n) const
    {
        size_t i = 0;
#if defined(__SSE2__)
        const __m128i transparent = _mm_set1_epi8(static_cast<char>(LevelTransparent));
        const __m128i high = _mm_set1_epi8(static_cast<char>(LevelMax));
        const __m128i rise = _mm_set1_epi8(static_cast<char>(std::max(m_jump, 0)));
        const __m128i fall = _mm_set1_epi8(static_cast<char>(std::max(-m_jump, 0)));
        for (; i + 16 <= n; i += 16) {
            const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i *>(in + i));
            const __m128i soaked = _mm_loadu_si128(reinterpret_cast<const __m128i *>(window + i));
            const __m128i empty = _mm_cmpeq_epi8(v, transparent);
            const __m128i base = _mm_andnot_si128(empty, v);
            const __m128i raised = _mm_min_epu8(_mm_subs_epu8(_mm_adds_epu8(base, rise), fall), high);
            const __m128i level = _mm_or_si128(_mm_and_si128(soaked, raised), _mm_andnot_si128(soaked, v));
            const __m128i kept = _mm_andnot_si128(soaked, empty); // unsoaked and transparent
            const __m128i o = _mm_loadu_si128(reinterpret_cast<const __m128i *>(out + i));
            _mm_storeu_si128(reinterpret_cast<__m128i *>(out + i),
                             _mm_or_si128(_mm_and_si128(kept, o), _mm_andnot_si128(kept, level)));
        }
#endif
        for (; i < n; ++i) {
            int v = in[i];
            if (window[i] != 0)
                v = std::clamp(m_jump + (v == LevelTransparent ? 0 : v), 0, static_cast<int>(LevelMax));
            if (v < LevelTransparent)
                out[i] = static_cast<uint8_t>(v);
        }
    }

    const int m_width;
    const int m_height;
    const uint8_t m_threshold; // 16: nothing is ink
    const int m_jump;          // beyond 16 either way it makes no difference
    std::vector<uint8_t> m_isInk;  // ink of every cell of the buffer read
    std::vector<uint8_t> m_ink;    // ink in the three rows of the window, per column, framed by 0
    std::vector<uint8_t> m_window; // ink anywhere in the window
};

} // namespace

void TEffectGenerator::GenerateInk(eErrorCode &status)
{
    const TEffectCreationHelper &helper = *CreationHelper;
    if (const eErrorCode check = CheckOptions(helper, {"Show", "Treshold", "Jump"}); check != ecOK) {
        status = check;
        return;
    }
    const bool show = OptionOr(helper, "Show", 0) != 0;
    const int threshold = OptionOr(helper, "Treshold", 0);
    const int jump = OptionOr(helper, "Jump", 0);

    TLevelBitmap frame;
    DrawSource(&frame);
    TFrameRun run(*this);
    eErrorCode result = run.Add(frame, SourceFrameTime);

    const size_t count = static_cast<size_t>(Width) * static_cast<size_t>(Height);
    std::vector<TPixelLevel> first(count);
    ReadFramePixels(&frame, first.data());
    std::vector<TPixelLevel> second(count, LevelTransparent);
    TInk ink(Width, Height, threshold, jump);
    for (int pass = 1; pass <= MaxPasses && result == ecOK; ++pass) {
        const bool odd = pass % 2 != 0;
        std::vector<TPixelLevel> &target = odd ? second : first;
        ink.Pass(odd ? first : second, target);
        WriteFramePixels(&frame, target.data());
        result = run.Add(frame);
        if (LowestLevel(target.data(), target.size()) >= LevelMax)
            break;
    }
    if (const eErrorCode finished = run.Finish(result, show); finished != ecOK)
        status = finished;
}
