// The Text rotating effect: the source turns once about a vertical axis through the middle
// of the display, as if painted on both sides of a plate; its back is the source mirrored,
// and a simple perspective makes the nearer edge taller than the farther one.
//
// For the angles n = 0 .. 90 degrees, with half = W x 0.5 and quarter = H / 4:
//   X[n] = trunc(sin(a) x half), a = n pi / 180 held in single precision (so X[90] is
//          W / 2 - 1 for an even W: the sine of the rounded angle stays below 1);
//   Y[n] = trunc(quarter X[n] / half), the perspective in pixels;
//   Wd[n] = W - 2 X[n], the width of the squeezed picture.
// Four quarter turns of 45 frames (17 ms each):
//   angles            picture  right side taller when
//   0, 2, .. 88       front    Direction is not 1
//   90, 88, .. 2      back     Direction is 1
//   0, 2, .. 88       back     Direction is not 1
//   90, 88, .. 2      front    Direction is 1
// A frame is the picture squeezed (nearest pixel) into columns X[n] .. X[n] + Wd[n] - 1 on
// level 0, its columns then stretched about the middle row from H - 2 Y[n] on one side to
// H + 2 Y[n] on the other (skipped while X[n] is 0). "Change" must be given; its value plays
// no part.
#include "effects/Ueffecthelpers.h"

#include <array>
#include <cmath>
#include <numbers>

namespace {

constexpr int Angles = 91;

struct TTurnTables
{
    std::array<int, Angles> x{};
    std::array<int, Angles> y{};
    std::array<int, Angles> width{};
};

TTurnTables TurnTables(int width, int height)
{
    TTurnTables t;
    const float half = static_cast<float>(width) * 0.5f;
    const int quarter = height / 4;
    for (int n = 0; n < Angles; ++n) {
        const auto angle = static_cast<float>(n * std::numbers::pi / 180.0);
        const size_t i = static_cast<size_t>(n);
        t.x[i] = static_cast<int>(std::sin(static_cast<double>(angle)) * half);
        t.y[i] = half > 0 ? static_cast<int>(static_cast<double>(quarter) * t.x[i] / half) : 0;
        t.width[i] = width - 2 * t.x[i];
    }
    return t;
}

struct TQuarter
{
    bool rising;     // angles 0, 2, .. 88; else 90, 88, .. 2
    bool back;       // the mirrored picture
    bool directionIs1; // the right side is taller when Direction is 1 (else when it is not)
};

constexpr std::array<TQuarter, 4> Quarters = {{
    {true, false, false},
    {false, true, true},
    {true, true, false},
    {false, false, true},
}};

} // namespace

void TEffectGenerator::GenerateRotateChangeZ(eErrorCode &status)
{
    const TEffectCreationHelper &helper = *CreationHelper;
    if (const eErrorCode check = CheckOptions(helper, {"Direction", "Change"}); check != ecOK) {
        status = check;
        return;
    }
    const bool direction1 = static_cast<uint8_t>(OptionOr(helper, "Direction", 0)) == 1;

    TLevelBitmap front;
    DrawSource(&front);
    TLevelBitmap back;
    PrepareFrameBitmap(&back);
    Manipulator.Blit(front, back, 0, 0, Width, Height, 0, 0, 3);
    TLevelBitmap frame;
    PrepareFrameBitmap(&frame);
    const TTurnTables turn = TurnTables(Width, Height);

    eErrorCode result = ecOK;
    for (const TQuarter &q : Quarters) {
        const TLevelBitmap &picture = q.back ? back : front;
        const bool rightTaller = q.directionIs1 ? direction1 : !direction1;
        for (int step = 0; step < 45 && result == ecOK; ++step) {
            const auto n = static_cast<size_t>(q.rising ? 2 * step : 90 - 2 * step);
            const int x = turn.x[n];
            frame.Fill(LevelOff);
            frame.Stretch(TRect(x, 0, x + turn.width[n], Height), picture, picture.ClientRect());
            if (x != 0)
                Manipulator.ColumnPerspective(frame, x, turn.y[n], rightTaller);
            result = AddFrame(&frame);
        }
    }
    if (result != ecOK)
        status = result;
}
