// The Magnifying glass effect: a lens as high as the display and a fifth of its width
// (L = W / 5) passes across the source, one pixel per frame, from the left (Direction 1) or
// from the right (any other Direction), and shows the middle of the part under it enlarged
// "Size" times (m), each source pixel an m x m block. The window into the enlarged part
// starts at (m L / 4, m H / 4) for m = 2 and at (m L / 3, m H / 3) otherwise. A level-5
// outline marks the lens. W + L frames of 17 ms; lens columns beyond the source show 0.
#include "effects/Ueffecthelpers.h"

#include <algorithm>
#include <cstdint>
#include <vector>

namespace {

constexpr int SmallestFactor = 2;
constexpr int OutlineLevel = 5;

// The lens window at x: pixel (u, v) shows source pixel (x + (ox + u) / m, (oy + v) / m).
void DrawLens(TLevelBitmap &frame, const TLevelBitmap &source, int x, int lens, int64_t m,
              int64_t ox, int64_t oy, std::vector<int> &columns)
{
    const int w = source.Width();
    const int h = source.Height();
    for (int u = 0; u < lens; ++u) {
        const int64_t column = x + (ox + u) / m;
        columns[static_cast<size_t>(u)] = column >= 0 && column < w ? static_cast<int>(column) : -1;
    }
    const int from = std::max(0, -x);
    const int to = std::min(lens, w - x);
    for (int v = 0; v < h; ++v) {
        const int64_t row = (oy + v) / m;
        const uint8_t *in = row < h ? source.ScanLine(static_cast<int>(row)) : nullptr;
        uint8_t *out = frame.ScanLine(v);
        for (int u = from; u < to; ++u) {
            const int column = columns[static_cast<size_t>(u)];
            out[x + u] = in != nullptr && column >= 0 ? in[column] : uint8_t{0};
        }
    }
    // The outline along the inside of the lens.
    frame.SetBrushColor(LevelColors[OutlineLevel]);
    frame.FillRect(TRect(x, 0, x + lens, 1));
    frame.FillRect(TRect(x, h - 1, x + lens, h));
    frame.FillRect(TRect(x, 0, x + 1, h));
    frame.FillRect(TRect(x + lens - 1, 0, x + lens, h));
}

} // namespace

void TEffectGenerator::GenerateMagnifier(eErrorCode &status)
{
    const TEffectCreationHelper &helper = *CreationHelper;
    int32_t size = 0;
    if (CheckOptions(helper, {"Direction", "Size"}) != ecOK || !ReadOption(helper, "Size", size) ||
        size < SmallestFactor) {
        status = ecNoEffectOptions;
        return;
    }
    const bool fromLeft = OptionOr(helper, "Direction", 0) == 1;
    const int w = Size != nullptr ? Size->widthPx : Width;
    const int lens = w / 5;
    const int64_t m = size;
    const int64_t ox = m == 2 ? m * lens / 4 : m * lens / 3;
    const int64_t oy = m == 2 ? m * Height / 4 : m * Height / 3;

    TLevelBitmap source;
    DrawSource(&source);
    TLevelBitmap frame;
    PrepareFrameBitmap(&frame);
    std::vector<int> columns(static_cast<size_t>(std::max(lens, 0)));

    int x = fromLeft ? -lens : w;
    const int step = fromLeft ? 1 : -1;
    for (int n = 0; n < w + lens; ++n) {
        frame.Assign(source);
        x += step;
        if (lens > 0)
            DrawLens(frame, source, x, lens, m, ox, oy, columns);
        if (const eErrorCode result = AddFrame(&frame); result != ecOK) {
            status = result;
            return;
        }
    }
}
