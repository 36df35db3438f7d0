// The Winter effect: snowflakes of six shapes fall over the still source, each at its own
// speed and level, starting at random moments, until the last one has left the display at
// the bottom.
//
// N = boards across one module x modules across x "Duration" x 3 flakes (three per Duration
// for every 16 pixels of width; none without a bound display or with no module type). Each
// flake draws, in order: x = R(W), shape = R(6), delay = R(H x Duration), speed = R(4) + 1,
// then level = R(5) + 10; it starts at y = 0. Every frame (17 ms) a waiting flake counts its
// delay down, a falling one moves down by its speed and is drawn at (x, y) on a snow layer
// (later flakes over earlier ones); the layer goes over the source where it is not 16: a
// flake at least as bright as the pixel replaces it, a darker one dims it by half its level.
// The run ends when every flake's top (y minus its shape's height) is at or below the
// bottom edge.
//
// Shapes, relative to (x, y); each line a-b is drawn from a to b without b:
//   0  height 1  pixel (x, y)
//   1  height 3  (x, y-3)-(x, y); (x-1, y-2)-(x+2, y-2)
//   2  height 3  (x-1, y-3)-(x+2, y); (x-1, y-1)-(x+2, y-4)
//   3  height 5  (x, y-3)-(x+5, y-3); (x+2, y-5)-(x+2, y)
//   4  height 5  shape 3, then pixels (x, y-5), (x+4, y-5), (x, y-1), (x+4, y-1)
//   5  height 7  (x, y-4)-(x+2, y-4); (x+5, y-4)-(x+7, y-4); (x+3, y-7)-(x+3, y-5);
//                (x+3, y-2)-(x+3, y); (x+1, y-6)-(x+3, y-4); (x+1, y-2)-(x+3, y-4);
//                (x+4, y-5)-(x+6, y-6); (x+4, y-3)-(x+6, y-1)
#include "effects/Ueffecthelpers.h"

#include "model/Utsizehelper.h"

#include <algorithm>
#include <array>
#include <new>
#include <vector>

namespace {

constexpr std::array<int, 6> ShapeHeights = {1, 3, 3, 5, 5, 7};

struct TFlake
{
    int x = 0;
    int shape = 0;
    int delay = 0;
    int speed = 0;
    int y = 0;
    int level = 0;
};

// Flakes of a run: three per Duration for every board across the display.
int64_t FlakeCount(const TSizeHelper *size, int duration)
{
    if (size == nullptr || duration < 1)
        return 0;
    const int64_t boards = static_cast<int64_t>(BoardDimensions(size->boardType).boardsAcross) * size->widthModules;
    return std::max<int64_t>(boards, 0) * duration * 3;
}

void Line(TLevelBitmap &layer, int x0, int y0, int x1, int y1)
{
    layer.MoveTo(x0, y0);
    layer.LineTo(x1, y1);
}

void DrawFlake(TLevelBitmap &layer, const TFlake &f)
{
    const int x = f.x;
    const int y = f.y;
    layer.SetPenColor(ColorOfLevel(f.level));
    const auto pixel = [&layer, &f](int px, int py) { layer.SetPixel(px, py, static_cast<uint8_t>(f.level)); };
    switch (f.shape) {
    case 0:
        pixel(x, y);
        break;
    case 1:
        Line(layer, x, y - 3, x, y);
        Line(layer, x - 1, y - 2, x + 2, y - 2);
        break;
    case 2:
        Line(layer, x - 1, y - 3, x + 2, y);
        Line(layer, x - 1, y - 1, x + 2, y - 4);
        break;
    case 3:
    case 4:
        Line(layer, x, y - 3, x + 5, y - 3);
        Line(layer, x + 2, y - 5, x + 2, y);
        if (f.shape == 4) {
            pixel(x, y - 5);
            pixel(x + 4, y - 5);
            pixel(x, y - 1);
            pixel(x + 4, y - 1);
        }
        break;
    default:
        Line(layer, x, y - 4, x + 2, y - 4);
        Line(layer, x + 5, y - 4, x + 7, y - 4);
        Line(layer, x + 3, y - 7, x + 3, y - 5);
        Line(layer, x + 3, y - 2, x + 3, y);
        Line(layer, x + 1, y - 6, x + 3, y - 4);
        Line(layer, x + 1, y - 2, x + 3, y - 4);
        Line(layer, x + 4, y - 5, x + 6, y - 6);
        Line(layer, x + 4, y - 3, x + 6, y - 1);
        break;
    }
}

} // namespace

void TEffectGenerator::GenerateWinter(eErrorCode &status)
{
    const TEffectCreationHelper &helper = *CreationHelper;
    if (const eErrorCode check = CheckOptions(helper, {"Duration"}); check != ecOK) {
        status = check;
        return;
    }
    const int duration = OptionOr(helper, "Duration", 0);

    // The source is drawn once; every frame starts from a copy of it.
    TLevelBitmap source;
    DrawSource(&source);
    TLevelBitmap snow;
    PrepareFrameBitmap(&snow);
    snow.SetPenWidth(1);
    TLevelBitmap frame;
    PrepareFrameBitmap(&frame);

    std::vector<TFlake> flakes;
    try {
        flakes.resize(static_cast<size_t>(FlakeCount(Size, duration)));
    } catch (const std::exception &) {
        status = ecNoMemory;
        return;
    }
    const int waitRange = static_cast<int>(std::min<int64_t>(static_cast<int64_t>(Height) * duration, INT32_MAX));
    for (TFlake &f : flakes) {
        f.x = RandomSource.Random(Width);
        f.shape = RandomSource.Random(6);
        f.delay = RandomSource.Random(waitRange);
        f.speed = RandomSource.Random(4) + 1;
        f.y = 0;
        f.level = RandomSource.Random(5) + 10;
    }

    eErrorCode result = ecOK;
    bool falling = true;
    while (falling && result == ecOK) {
        snow.Fill(LevelTransparent);
        for (TFlake &f : flakes) {
            if (f.delay > 0) {
                --f.delay;
                continue;
            }
            f.y += f.speed;
            // A shape's pixels lie in the rows y - height .. y: one fallen out shows nothing.
            if (f.y - ShapeHeights[static_cast<size_t>(f.shape)] < Height)
                DrawFlake(snow, f);
        }
        frame.Assign(source);
        Manipulator.Blit(snow, frame, 0, 0, Width, Height, 0, 0, 5);
        result = AddFrame(&frame);
        falling = std::any_of(flakes.begin(), flakes.end(), [this](const TFlake &f) {
            return f.y - ShapeHeights[static_cast<size_t>(f.shape)] < Height;
        });
    }
    if (result != ecOK)
        status = result;
}
