// The Las Vegas effect: the source stands still while a chain of levels runs round the
// outermost ring of pixels, like the bulbs of a marquee.
//
// The ring is walked clockwise from the top-left corner: the top row left to right, the
// right column top to bottom, the bottom row right to left, the left column bottom to top,
// N = 2 W + 2 H places with every corner twice (the later place wins). The pattern is chosen
// by the preset index AND 3:
//   0  0 1 2 .. 15 15 14 .. 0   (32 levels, 2 rounds)
//   1  0 1 2 .. 15              (16, 4 rounds)
//   2  0 2 4 .. 14              (8, 8 rounds)
//   3  16 5 10 15               (4, 16 rounds; 16 leaves the source's pixel)
// Frame j of a round puts pattern[(j + k) mod P] at place k: the chain runs anticlockwise in
// the order made. Counterclockwise presets ("Clockwise" 0) turn patterns 1 to 3 round;
// clockwise ones play the frames backwards, so the brightest level leads either way.
// 64 frames of 17 ms.
#include "effects/Ueffecthelpers.h"

#include <algorithm>
#include <vector>

namespace {

constexpr int FramesPerRun = 64;

std::vector<uint8_t> PatternOf(int index)
{
    std::vector<uint8_t> pattern;
    switch (index & 3) {
    case 0:
        for (int level = 0; level <= LevelMax; ++level)
            pattern.push_back(static_cast<uint8_t>(level));
        for (int level = LevelMax; level >= 0; --level)
            pattern.push_back(static_cast<uint8_t>(level));
        break;
    case 1:
        for (int level = 0; level <= LevelMax; ++level)
            pattern.push_back(static_cast<uint8_t>(level));
        break;
    case 2:
        for (int level = 0; level < 16; level += 2)
            pattern.push_back(static_cast<uint8_t>(level));
        break;
    default:
        pattern = {LevelTransparent, 5, 10, 15};
        break;
    }
    return pattern;
}

// Pixel offsets of the ring, clockwise from the top-left corner.
std::vector<size_t> RingOf(int width, int height)
{
    std::vector<size_t> ring;
    ring.reserve(2 * static_cast<size_t>(width) + 2 * static_cast<size_t>(height));
    const auto at = [width](int x, int y) {
        return static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x);
    };
    for (int x = 0; x < width; ++x)
        ring.push_back(at(x, 0));
    for (int y = 0; y < height; ++y)
        ring.push_back(at(width - 1, y));
    for (int x = width - 1; x >= 0; --x)
        ring.push_back(at(x, height - 1));
    for (int y = height - 1; y >= 0; --y)
        ring.push_back(at(0, y));
    return ring;
}

} // namespace

void TEffectGenerator::GenerateLasVegas(eErrorCode &status)
{
    const TEffectCreationHelper &helper = *CreationHelper;
    if (const eErrorCode check = CheckOptions(helper, {"Clockwise"}); check != ecOK) {
        status = check;
        return;
    }
    const bool clockwise = OptionOr(helper, "Clockwise", 0) != 0;
    const int index = helper.PresetIndex;
    std::vector<uint8_t> pattern = PatternOf(index);
    if ((index & 3) != 0 && !clockwise)
        std::reverse(pattern.begin(), pattern.end());
    const std::vector<size_t> ring = RingOf(Width, Height);
    const size_t p = pattern.size();

    // The source is drawn once; every frame starts from a copy of it.
    TLevelBitmap source;
    DrawSource(&source);
    TLevelBitmap frame;
    PrepareFrameBitmap(&frame);

    TFrameRun run(*this);
    eErrorCode result = ecOK;
    const int rounds = FramesPerRun / static_cast<int>(p);
    for (int round = 0; round < rounds && result == ecOK; ++round)
        for (size_t j = 0; j < p && result == ecOK; ++j) {
            frame.Assign(source);
            uint8_t *pixels = frame.Bits();
            for (size_t k = 0; k < ring.size(); ++k) {
                const uint8_t v = pattern[(j + k) % p];
                if (v != LevelTransparent)
                    pixels[ring[k]] = v;
            }
            result = run.Add(frame);
        }
    if (const eErrorCode finished = run.Finish(result, clockwise); finished != ecOK)
        status = finished;
}
