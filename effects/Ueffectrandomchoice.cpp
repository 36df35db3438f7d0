// The Random choice effect: the pixels of the source go dark one by one in random order
// until the display is black ("Show" set), or, played backwards, light up until the source
// stands complete ("Show" 0). Every pixel, in row order, draws a countdown from 0 to T - 1
// ("Treshold"; 0 or below counts as 1); the source is shown for half a second, then step
// k = 1 .. M (M the largest countdown) darkens the pixels whose countdown is k (0 counts as
// 1): M + 1 frames, the last one black.
#include "effects/Ueffecthelpers.h"

#include <algorithm>
#include <vector>

namespace {

constexpr unsigned SourceFrameTime = 500;

} // namespace

void TEffectGenerator::GenerateRandom(eErrorCode &status)
{
    const TEffectCreationHelper &helper = *CreationHelper;
    if (const eErrorCode check = CheckOptions(helper, {"Show", "Treshold"}); check != ecOK) {
        status = check;
        return;
    }
    const bool show = OptionOr(helper, "Show", 0) != 0;
    const int threshold = std::max(1, OptionOr(helper, "Treshold", 1));

    TLevelBitmap frame;
    DrawSource(&frame);
    const size_t pixelCount = static_cast<size_t>(Width) * static_cast<size_t>(Height);
    std::vector<TPixelLevel> levels(pixelCount);
    ReadFramePixels(&frame, levels.data()); // masked like every frame

    // The step in which each pixel goes dark, and the pixels of each step in row order. A
    // run holds at most 65535 frames, so steps beyond that darken nothing that is shown.
    std::vector<int> darkAt(pixelCount);
    int steps = 0;
    for (size_t p = 0; p < pixelCount; ++p) {
        const int countdown = RandomSource.Random(threshold);
        darkAt[p] = std::max(countdown, 1);
        steps = std::max(steps, countdown);
    }
    const int lastListed = std::min(steps, static_cast<int>(MaxFramesPerSpot));
    std::vector<size_t> firstOfStep(static_cast<size_t>(lastListed) + 2, 0);
    for (size_t p = 0; p < pixelCount; ++p)
        if (darkAt[p] <= lastListed)
            ++firstOfStep[static_cast<size_t>(darkAt[p]) + 1];
    for (size_t k = 1; k < firstOfStep.size(); ++k)
        firstOfStep[k] += firstOfStep[k - 1];
    std::vector<size_t> order(firstOfStep.back());
    {
        std::vector<size_t> next(firstOfStep.begin(), firstOfStep.end() - 1);
        for (size_t p = 0; p < pixelCount; ++p)
            if (darkAt[p] <= lastListed)
                order[next[static_cast<size_t>(darkAt[p])]++] = p;
    }

    TFrameRun run(*this);
    eErrorCode result = run.Add(frame, SourceFrameTime);
    for (int k = 1; k <= steps && result == ecOK; ++k) {
        if (k <= lastListed)
            for (size_t i = firstOfStep[static_cast<size_t>(k)]; i < firstOfStep[static_cast<size_t>(k) + 1]; ++i)
                levels[order[i]] = LevelOff;
        WriteFramePixels(&frame, levels.data());
        result = run.Add(frame);
    }
    if (const eErrorCode finished = run.Finish(result, !show); finished != ecOK)
        status = finished;
}
