// The Plasma effect: a moving pattern of levels computed from a sine table, with text 1
// drawn over it. Frame i gives the pixel in column x of row r (rows counted from the bottom)
// the terms X = S[x - i], Y = S[r + i] and C = S[S[i]] (indices mod 256); each preset
// assigns the three terms to the weights 0.144, 0.587 and 0.299, and the level is the
// weighted sum divided by 17, truncated. 255 frames of 17 ms.
#include "effects/Ueffecthelpers.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>

namespace {

constexpr int PlasmaFrames = 255;
constexpr double PlasmaPi = 3.14159265359;

using TSineTable = std::array<uint8_t, 256>;
using TRowLevels = std::array<uint8_t, 256>;

// S[g] = trunc(128 + 127 sin((g + 1) pi / 128)): 1 to 255.
TSineTable BuildSineTable()
{
    TSineTable s{};
    for (int g = 0; g < 256; ++g)
        s[static_cast<size_t>(g)] = static_cast<uint8_t>(128.0 + 127.0 * std::sin((g + 1) * PlasmaPi / 128.0));
    return s;
}

enum TTerm : uint8_t { tX, tY, tC };
// The term of each weight (0.144, 0.587, 0.299), by preset. Presets 0 and 4 are the same.
using TAssignment = std::array<TTerm, 3>;
constexpr std::array<TAssignment, 6> Assignments = {{
    {tY, tX, tC},
    {tX, tY, tC},
    {tC, tX, tY},
    {tX, tC, tY},
    {tY, tX, tC},
    {tC, tY, tX},
}};
// The weights in thousandths, in the same order.
constexpr std::array<int, 3> WeightThousandths = {144, 587, 299};

// The level formula as the effect defines it, in double precision.
int PlasmaLevel(int a, int b, int c)
{
    return static_cast<int>((a * 0.144 + b * 0.587 + c * 0.299) * (1.0 / 17));
}

// The levels of one row for every value v of the X term, the Y and C terms being fixed.
// The level only grows with v, so the row is a few runs of equal levels: each run ends where
// the exact sum in thousandths reaches the next multiple of 17000. On such an exact multiple
// the double formula can come out one lower, so the run's end is checked against it.
void RowLevels(const TAssignment &assignment, int yValue, int cValue, TRowLevels &levels)
{
    int fixed = 0; // the Y and C terms in thousandths
    int weightX = 0;
    for (size_t k = 0; k < 3; ++k) {
        if (assignment[k] == tX)
            weightX = WeightThousandths[k];
        else
            fixed += WeightThousandths[k] * (assignment[k] == tY ? yValue : cValue);
    }
    auto levelAt = [&](int v) {
        int terms[3];
        for (size_t k = 0; k < 3; ++k)
            terms[k] = assignment[k] == tX ? v : assignment[k] == tY ? yValue : cValue;
        return PlasmaLevel(terms[0], terms[1], terms[2]);
    };
    int v = 0;
    while (v < 256) {
        const int level = levelAt(v);
        int next = 256;
        if (level < LevelMax) {
            const int need = 17000 * (level + 1) - fixed;
            int t = need <= 0 ? 0 : (need + weightX - 1) / weightX;
            t = std::max(t, v + 1);
            if (t < 256 && levelAt(t) <= level)
                ++t;
            next = std::min(t, 256);
        }
        std::fill(levels.begin() + v, levels.begin() + next, static_cast<uint8_t>(level));
        v = next;
    }
}

} // namespace

void TEffectGenerator::GeneratePlasma(eErrorCode &status)
{
    const int preset = CreationHelper->PresetIndex;
    if (preset < 0 || preset >= static_cast<int>(Assignments.size()))
        return;
    const TAssignment &assignment = Assignments[static_cast<size_t>(preset)];
    const TSineTable sine = BuildSineTable();

    TLevelBitmap frame;
    PrepareFrameBitmap(&frame);
    const int w = frame.Width();
    const int h = frame.Height();
    const int period = std::min(w, 256); // the X term repeats every 256 columns
    std::array<uint8_t, 256> xValues{};
    std::array<int, 256> rowOfY{}; // a row already made for a Y value in this frame
    TRowLevels levels{};

    for (int i = 0; i < PlasmaFrames; ++i) {
        const int c = sine[sine[static_cast<size_t>(i)]];
        for (int x = 0; x < period; ++x)
            xValues[static_cast<size_t>(x)] = sine[static_cast<size_t>((x - i) & 255)];
        rowOfY.fill(-1);
        for (int y = 0; y < h; ++y) {
            const int r = h - 1 - y;
            const uint8_t yValue = sine[static_cast<size_t>((r + i) & 255)];
            uint8_t *out = frame.ScanLine(y);
            if (const int same = rowOfY[yValue]; same >= 0) {
                std::memcpy(out, frame.ScanLine(same), static_cast<size_t>(w));
                continue;
            }
            RowLevels(assignment, yValue, c, levels);
            for (int x = 0; x < period; ++x)
                out[x] = levels[xValues[static_cast<size_t>(x)]];
            for (int x = period; x < w; x += period)
                std::memcpy(out + x, out, static_cast<size_t>(std::min(period, w - x)));
            rowOfY[yValue] = y;
        }
        DrawEffectText(&frame);
        if (const eErrorCode result = AddFrame(&frame); result != ecOK) {
            status = result;
            return;
        }
    }
}
