// The Rolling effect: the source unrolls across the display like a sheet from a roll, or,
// played backwards, is rolled up again. The roll is a band R = 16 lines thick that shows the
// next part of the sheet mirrored, brightened towards its edges by a shading band (levels
// 8 7 6 5 4 3 3 3 3 3 3 4 5 6 7 8 across the roll, per-pixel maximum).
//
// Step i = 0 .. T (T the width or height along the rolling axis; odd i below T / 2 make no
// frame, so the first half goes two lines per frame). Measured from the edge the sheet
// starts at: in the final phase (i >= T - 16) the uncovered length is E = 2i - T and the
// roll w = T - i lines wide, before it E = i - 16 and w = 16. Horizontally (vertically the
// same with rows; Direction 2 as 1, 3 as 0, any other value as 2):
//                          Direction 1 (from the left)   Direction 0 (from the right)
//   uncovered, in place    0 .. E - 1                    W - E .. W - 1
//   roll in the frame      E .. E + w - 1                W - i .. W - i + w - 1
//   source in the roll     i .. i + w - 1, mirrored      W - i - 16 .. W - i - 16 + w - 1, mirrored
//   shading lines          16 - w .. 15                  0 .. w - 1
// A closing frame of the whole source (500 ms) follows; "Show" 0 reverses the run.
#include "effects/Ueffecthelpers.h"

#include <array>

namespace {

constexpr int RollThickness = 16;
constexpr unsigned ClosingFrameTime = 500;

// Levels of the shading band across the roll.
constexpr std::array<uint8_t, RollThickness> ShadingLevels = {8, 7, 6, 5, 4, 3, 3, 3, 3, 3, 3, 4, 5, 6, 7, 8};

enum class TRollFrom { Left, Right, Top, Bottom };

TRollFrom RollFromOf(int direction)
{
    switch (direction) {
    case 1:
        return TRollFrom::Left;
    case 0:
        return TRollFrom::Right;
    case 3:
        return TRollFrom::Bottom;
    default:
        return TRollFrom::Top;
    }
}

// The shading band: 16 columns of the display's height, or 16 rows of its width.
void DrawShading(TLevelBitmap &shading, bool vertical)
{
    for (int y = 0; y < shading.Height(); ++y) {
        uint8_t *row = shading.ScanLine(y);
        for (int x = 0; x < shading.Width(); ++x)
            row[x] = ShadingLevels[static_cast<size_t>(vertical ? y : x)];
    }
}

struct TRollStep
{
    int uncovered = 0; // E
    int roll = 0;      // w
};

TRollStep StepAt(int i, int travel)
{
    if (i >= travel - RollThickness)
        return {2 * i - travel, travel - i};
    return {i - RollThickness, RollThickness};
}

// Draws step i into `frame` (cleared first).
void DrawStep(TImageManipulator &manipulator, const TLevelBitmap &source, const TLevelBitmap &shading,
              TLevelBitmap &frame, TRollFrom from, int i)
{
    const int w = frame.Width();
    const int h = frame.Height();
    const bool vertical = from == TRollFrom::Top || from == TRollFrom::Bottom;
    const int travel = vertical ? h : w;
    const TRollStep step = StepAt(i, travel);
    const int e = step.uncovered;
    const int roll = step.roll;
    frame.Fill(LevelOff);

    // Along the rolling axis: where the uncovered part, the roll, its source lines and its
    // shading lines start.
    int uncoveredAt = 0;
    int rollAt = 0;
    int sourceAt = 0;
    int shadingAt = 0;
    if (from == TRollFrom::Left || from == TRollFrom::Top) {
        uncoveredAt = 0;
        rollAt = e;
        sourceAt = i;
        shadingAt = RollThickness - roll;
    } else {
        uncoveredAt = travel - e;
        rollAt = travel - i;
        sourceAt = travel - i - RollThickness;
        shadingAt = 0;
    }
    if (vertical) {
        if (e > 0)
            frame.Copy(0, uncoveredAt, w, e, source, 0, uncoveredAt);
        manipulator.Blit(source, frame, 0, rollAt, w, roll, 0, sourceAt, 4);
        manipulator.Blit(shading, frame, 0, rollAt, w, roll, 0, shadingAt, 2);
    } else {
        if (e > 0)
            frame.Copy(uncoveredAt, 0, e, h, source, uncoveredAt, 0);
        manipulator.Blit(source, frame, rollAt, 0, roll, h, sourceAt, 0, 3);
        manipulator.Blit(shading, frame, rollAt, 0, roll, h, shadingAt, 0, 2);
    }
}

} // namespace

void TEffectGenerator::GenerateRolling(eErrorCode &status)
{
    const TEffectCreationHelper &helper = *CreationHelper;
    if (const eErrorCode check = CheckOptions(helper, {"Show", "Direction"}); check != ecOK) {
        status = check;
        return;
    }
    const bool show = OptionOr(helper, "Show", 0) != 0;
    const TRollFrom from = RollFromOf(OptionOr(helper, "Direction", 2));
    const bool vertical = from == TRollFrom::Top || from == TRollFrom::Bottom;
    const int travel = vertical ? Height : Width;

    TLevelBitmap source;
    DrawSource(&source);
    TLevelBitmap frame;
    PrepareFrameBitmap(&frame);
    TLevelBitmap shading;
    if (vertical)
        PrepareBitmap(&shading, Width, RollThickness);
    else
        PrepareBitmap(&shading, RollThickness, Height);
    DrawShading(shading, vertical);

    TFrameRun run(*this);
    eErrorCode result = ecOK;
    for (int i = 0; i <= travel && result == ecOK; ++i) {
        if (i % 2 != 0 && i < travel / 2)
            continue;
        DrawStep(Manipulator, source, shading, frame, from, i);
        result = run.Add(frame);
    }
    if (result == ecOK)
        result = run.Add(source, ClosingFrameTime);
    if (const eErrorCode finished = run.Finish(result, !show); finished != ecOK)
        status = finished;
}
