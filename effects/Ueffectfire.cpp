// The Fire effect: the lit pixels of the source catch fire, flames climb upwards with a
// random sideways flicker and die down until nothing burns.
//
// "Show" set: the picture first flares up out of sparks. Every lit pixel of the source (level
// 1..15, row order) draws its spark value R(17), every other pixel is 16; with m the largest
// value, frame t = 1 .. m (30 ms) shows the smoothed sparks whose value is at most t over the
// background. "Show" 0: the source for 500 ms instead.
//
// Then the last frame burns, pass after pass (17 ms each, the flames on black): every cell,
// rows from the top and each row from the left, draws r = R(6) - 3 first; a cell of 0 or 1
// (or 16) goes out (16); a hotter cell v passes v - 1 to the cell one row up and r columns
// aside when that one is cooler or out (a hotter one there cools by one when R(5) is 0),
// then cools by one itself when R(5) is 0. The run ends after the first pass that leaves
// nothing burning.
#include "effects/Ueffecthelpers.h"

#include <algorithm>
#include <vector>

namespace {

constexpr unsigned IgnitionFrameTime = 30;
constexpr unsigned SourceFrameTime = 500;
constexpr int Out = LevelTransparent;
constexpr int SparkValues = 17;

// One burning pass over the heat cells, in place.
void Burn(TRandomSource &random, std::vector<TPixelLevel> &heat, int width, int height)
{
    size_t p = 0;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x, ++p) {
            const int r = random.Random(6) - 3;
            const int v = heat[p];
            if (v <= 1 || v >= Out) {
                heat[p] = Out;
                continue;
            }
            const int ax = x + r;
            if (y > 0 && ax >= 0 && ax < width) {
                TPixelLevel &above = heat[p - static_cast<size_t>(width) + static_cast<size_t>(r)];
                if (v > above || above == Out)
                    above = static_cast<TPixelLevel>(v - 1);
                else if (random.Random(5) == 0)
                    --above;
            }
            if (random.Random(5) == 0)
                --heat[p];
        }
}

} // namespace

void TEffectGenerator::GenerateFire(eErrorCode &status)
{
    const TEffectCreationHelper &helper = *CreationHelper;
    if (const eErrorCode check = CheckOptions(helper, {"Show"}); check != ecOK) {
        status = check;
        return;
    }
    const bool show = OptionOr(helper, "Show", 0) != 0;

    TLevelBitmap picture; // what burns: the source, then the last frame added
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
    picture.Assign(frame);

    std::vector<TPixelLevel> heat(count);
    bool burning = true;
    while (burning && result == ecOK) {
        ReadFramePixels(&picture, heat.data());
        Burn(RandomSource, heat, Width, Height);
        WriteFramePixels(&picture, heat.data());
        // The flames on black: out (16) and 0 show 0.
        Manipulator.Blit(picture, frame, 0, 0, Width, Height, 0, 0, 1);
        result = AddFrame(&frame);
        burning = std::any_of(heat.begin(), heat.end(), [](TPixelLevel v) { return v != 0 && v != Out; });
    }
    if (result != ecOK)
        status = result;
}
