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
#include <array>
#include <vector>

namespace {

constexpr unsigned SourceFrameTime = 500;
constexpr int MaxPasses = 401;

class TInk
{
public:
    TInk(int width, int height, int threshold, int jump) : m_width(width), m_height(height)
    {
        for (int v = 0; v < 256; ++v) {
            // Which levels count as ink (16 never does), and what a soaked cell becomes.
            m_isInk[static_cast<size_t>(v)] = v >= threshold && v <= LevelMax ? 1 : 0;
            const int64_t soaked = static_cast<int64_t>(jump) + (v == LevelTransparent ? 0 : v);
            m_soaked[static_cast<size_t>(v)] = static_cast<uint8_t>(std::clamp<int64_t>(soaked, 0, LevelMax));
        }
        m_ink.resize(static_cast<size_t>(width));
        m_window.resize(static_cast<size_t>(width));
    }

    // One pass from `from` into `to`.
    void Pass(const std::vector<TPixelLevel> &from, std::vector<TPixelLevel> &to)
    {
        const auto w = static_cast<size_t>(m_width);
        for (int y = 0; y < m_height; ++y) {
            // Ink in the window's rows, then across its columns.
            std::fill(m_ink.begin(), m_ink.end(), 0);
            for (int r = std::max(y - 1, 0); r <= std::min(y + 1, m_height - 1); ++r) {
                const TPixelLevel *row = from.data() + static_cast<size_t>(r) * w;
                for (size_t x = 0; x < w; ++x)
                    m_ink[x] |= m_isInk[row[x]];
            }
            for (size_t x = 0; x < w; ++x)
                m_window[x] = m_ink[x];
            for (size_t x = 1; x < w; ++x)
                m_window[x] |= m_ink[x - 1];
            for (size_t x = 0; x + 1 < w; ++x)
                m_window[x] |= m_ink[x + 1];
            const TPixelLevel *in = from.data() + static_cast<size_t>(y) * w;
            TPixelLevel *out = to.data() + static_cast<size_t>(y) * w;
            for (size_t x = 0; x < w; ++x) {
                const TPixelLevel v = m_window[x] != 0 ? m_soaked[in[x]] : in[x];
                if (v < LevelTransparent)
                    out[x] = v;
            }
        }
    }

private:
    const int m_width;
    const int m_height;
    std::array<uint8_t, 256> m_isInk{};
    std::array<uint8_t, 256> m_soaked{};
    std::vector<uint8_t> m_ink;    // ink in the three rows of the window, per column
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
        if (*std::min_element(target.begin(), target.end()) >= LevelMax)
            break;
    }
    if (const eErrorCode finished = run.Finish(result, show); finished != ecOK)
        status = finished;
}
