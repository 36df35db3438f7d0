// The Fire effect: the lit pixels of the source catch fire, flames climb upwards with a
// random sideways flicker and die down until nothing burns.
//
// "Show" set: the picture first flares up out of sparks. Every lit pixel of the source (level
// 1..15, row order) draws its spark value R(17), every other pixel is 16; with m the largest
// value, frame t = 1 .. m (30 ms) shows the smoothed sparks whose value is at most t over the
// background. "Show" 0: the source for 500 ms instead.
//
// Then the last frame burns, pass after pass (17 ms each, the flames on black). A pass visits
// the cells that are not out (16), rows from the top and each row from the left; it first
// takes one draw per cell it visits, d = R(150), from the random source in a batch (four to a
// 64-bit number). A visited cell of 0 or 1 goes out; a hotter cell v, with r = d / 25 - 3,
// passes v - 1 to the cell one row up and r columns aside when that one is cooler or out (a
// hotter one there cools by one when (d / 5) % 5 is 0), then cools by one itself when d % 5
// is 0. The corners of a cross display never catch fire. The run ends after the first pass
// that leaves nothing burning.
#include "effects/Ueffecthelpers.h"

#include <algorithm>
#include <bit>
#include <vector>

namespace {

constexpr unsigned IgnitionFrameTime = 30;
constexpr unsigned SourceFrameTime = 500;
constexpr int Out = LevelTransparent;
constexpr int SparkValues = 17;
// One draw per visited cell: the sideways step (6 values) and the two coolings (5 each).
constexpr int DrawValues = 6 * 5 * 5;

// The heat of every cell and, row by row as bits, the cells that are not out: a pass visits
// those alone, and keeps the levels the frame shows (out and 0 show 0) up to date as it goes.
class TFire
{
public:
    // heat: the cells' levels (levels above 15 count as out); shown: the frame's pixels, set
    // here from the heat; canBurn: per cell whether it may catch fire (empty: every cell).
    TFire(int width, int height, std::vector<TPixelLevel> heat, std::vector<uint8_t> canBurn, uint8_t *shown)
        : m_width(width), m_height(height), m_stride((static_cast<size_t>(width) + 63) / 64),
          m_heat(std::move(heat)), m_canBurn(std::move(canBurn)), m_shown(shown),
          m_lit(m_stride * static_cast<size_t>(height), 0)
    {
        size_t p = 0;
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x, ++p) {
                TPixelLevel &v = m_heat[p];
                if (v >= Out)
                    v = Out;
                else
                    Light(x, y);
                m_shown[p] = Shown(v);
            }
    }

    bool Burning() const { return m_count > 0; }

    // One burning pass. The rule of a cell is written so that the random outcomes choose
    // values rather than branches; the pass works on local pointers, which byte stores
    // cannot be taken to change.
    void Burn(TRandomSource &random)
    {
        m_draws.resize(m_count);
        random.FillRandom(m_draws.data(), m_draws.size(), DrawValues);
        const uint8_t *draw = m_draws.data();
        const uint8_t *canBurn = m_canBurn.empty() ? nullptr : m_canBurn.data();
        const int width = m_width;
        const size_t stride = m_stride;
        size_t count = m_count;
        for (int y = 0; y < m_height; ++y) {
            const size_t rowStart = static_cast<size_t>(y) * static_cast<size_t>(width);
            TPixelLevel *heat = m_heat.data() + rowStart;
            TPixelLevel *shown = m_shown + rowStart;
            uint64_t *lit = m_lit.data() + static_cast<size_t>(y) * stride;
            for (size_t w = 0; w < stride; ++w)
                // Cells this row lights come from the row below, so the word read first
                // is what this pass visits.
                for (uint64_t bits = lit[w]; bits != 0; bits &= bits - 1) {
                    const int x = static_cast<int>(w * 64) + std::countr_zero(bits);
                    const int d = *draw++;
                    const int v = heat[x];
                    if (v <= 1) {
                        heat[x] = Out;
                        shown[x] = 0;
                        lit[w] &= ~(uint64_t(1) << (x % 64));
                        --count;
                        continue;
                    }
                    const int ax = x + d / 25 - 3;
                    const bool inside = y > 0 && ax >= 0 && ax < width;
                    if (inside && (canBurn == nullptr || canBurn[rowStart - static_cast<size_t>(width) + static_cast<size_t>(ax)] != 0)) {
                        TPixelLevel *up = heat - width + ax;
                        const int above = *up;
                        const bool out = above == Out;
                        const int takes = static_cast<int>(out || v > above);
                        const int kept = above - static_cast<int>((d / 5) % 5 == 0);
                        const int next = kept + takes * (v - 1 - kept);
                        *up = static_cast<TPixelLevel>(next);
                        shown[ax - width] = static_cast<TPixelLevel>(next);
                        lit[static_cast<size_t>(ax) / 64 - stride] |= static_cast<uint64_t>(out) << (ax % 64);
                        count += static_cast<size_t>(out);
                    }
                    const auto self = static_cast<TPixelLevel>(v - static_cast<int>(d % 5 == 0));
                    heat[x] = self;
                    shown[x] = self;
                }
        }
        m_count = count;
    }

private:
    static TPixelLevel Shown(int v) { return static_cast<TPixelLevel>(v == Out ? 0 : v); }

    void Light(int x, int y)
    {
        m_lit[static_cast<size_t>(y) * m_stride + static_cast<size_t>(x) / 64] |= uint64_t(1) << (x % 64);
        ++m_count;
    }

    const int m_width;
    const int m_height;
    const size_t m_stride; // words of a row's bits
    std::vector<TPixelLevel> m_heat;
    std::vector<uint8_t> m_canBurn;
    uint8_t *m_shown;
    std::vector<uint64_t> m_lit;
    size_t m_count = 0; // cells lit
    std::vector<uint8_t> m_draws;
};

} // namespace

void TEffectGenerator::GenerateFire(eErrorCode &status)
{
    const TEffectCreationHelper &helper = *CreationHelper;
    if (const eErrorCode check = CheckOptions(helper, {"Show"}); check != ecOK) {
        status = check;
        return;
    }
    const bool show = OptionOr(helper, "Show", 0) != 0;

    TLevelBitmap picture; // the source
    DrawSource(&picture);
    TLevelBitmap frame;
    PrepareFrameBitmap(&frame);
    const size_t count = static_cast<size_t>(Width) * static_cast<size_t>(Height);

    eErrorCode result = ecOK;
    if (show) {
        // The background is drawn once; every ignition frame starts from a copy of it.
        TLevelBitmap background;
        PrepareFrameBitmap(&background);
        DrawBackground(&background);
        TLevelBitmap sparks;
        PrepareFrameBitmap(&sparks);
        TLevelBitmap glow;
        PrepareFrameBitmap(&glow);
        int highest = 0;
        const uint8_t *lit = picture.Bits();
        uint8_t *spark = sparks.Bits();
        for (size_t p = 0; p < count; ++p) {
            spark[p] = lit[p] >= 1 && lit[p] <= LevelMax ? static_cast<uint8_t>(RandomSource.Random(SparkValues))
                                                         : static_cast<uint8_t>(Out);
            highest = std::max<int>(highest, spark[p]);
        }
        for (int t = 1; t <= highest && result == ecOK; ++t) {
            const auto threshold = static_cast<uint8_t>(t);
            glow.Fill(LevelTransparent);
            Manipulator.Blit(sparks, glow, 0, 0, Width, Height, 0, 0, 6, &threshold);
            Manipulator.Smooth(glow);
            frame.Assign(background);
            Manipulator.Blit(glow, frame, 0, 0, Width, Height, 0, 0, 0);
            result = AddFrame(&frame, IgnitionFrameTime);
        }
    } else {
        frame.Assign(picture);
        result = AddFrame(&frame, SourceFrameTime);
    }

    // What burns: the last frame as the sink reads it; on a cross display the corners stay
    // dark (the cross mask over full cells shows where they are).
    std::vector<TPixelLevel> heat(count);
    ReadFramePixels(&frame, heat.data());
    std::vector<uint8_t> canBurn;
    if (Cross48 || Cross96) {
        canBurn.assign(count, LevelMax);
        ApplyCrossMask(canBurn.data());
    }
    TFire fire(Width, Height, std::move(heat), std::move(canBurn), frame.Bits());
    // At least one pass, even over a source with nothing to burn.
    for (bool first = true; result == ecOK && (first || fire.Burning()); first = false) {
        fire.Burn(RandomSource);
        result = AddFrame(&frame);
    }
    if (result != ecOK)
        status = result;
}
