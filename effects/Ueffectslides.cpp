// The Slides effect: the source cut into two halves (left and right for Direction 1, top and
// bottom for Direction 2) or four quarters (any other Direction) that slide together from
// D pixels outside until they form the source ("Show" set), or slide apart from it ("Show"
// 0). D is half the width, half the height, or half the smaller side for the quarters. Over
// the far half of the way the pieces move two pixels per frame, near the source one; the
// last drawn frame is held for half a second.
#include "effects/Ueffecthelpers.h"

#include <algorithm>

namespace {

constexpr unsigned ClosingFrameTime = 500;

// The pieces of the source at step i into a black frame.
void DrawStep(TLevelBitmap &frame, const TLevelBitmap &source, int direction, bool show, int travel, int i)
{
    frame.Fill(LevelOff);
    const int w = source.Width();
    const int h = source.Height();
    const int hw = w / 2;
    const int hh = h / 2;
    const int a = show ? i - travel : -i;   // offset of the left and top pieces
    const int far = show ? travel - i : i;  // distance of the right and bottom pieces
    switch (direction) {
    case 1:
        frame.Copy(a, 0, hw, h, source, 0, 0);
        frame.Copy(show ? w - i : hw + i, 0, hw, h, source, hw, 0);
        break;
    case 2:
        frame.Copy(0, a, w, hh, source, 0, 0);
        frame.Copy(0, show ? h - i : hh + i, w, hh, source, 0, hh);
        break;
    default:
        frame.Copy(a, a, hw, hh, source, 0, 0);
        frame.Copy(a, hh + far, hw, hh, source, 0, hh);
        frame.Copy(hw + far, a, hw, hh, source, hw, 0);
        frame.Copy(hw + far, hh + far, hw, hh, source, hw, hh);
        break;
    }
}

} // namespace

void TEffectGenerator::GenerateSlide(eErrorCode &status)
{
    const TEffectCreationHelper &helper = *CreationHelper;
    if (const eErrorCode check = CheckOptions(helper, {"Direction", "Show"}); check != ecOK) {
        status = check;
        return;
    }
    const int direction = static_cast<uint8_t>(OptionOr(helper, "Direction", 0));
    const bool show = OptionOr(helper, "Show", 0) != 0;
    const int travel = direction == 1 ? Width / 2 : direction == 2 ? Height / 2 : std::min(Width, Height) / 2;

    TLevelBitmap source;
    DrawSource(&source);
    TLevelBitmap frame;
    PrepareFrameBitmap(&frame);

    eErrorCode result = ecOK;
    for (int i = 0; i <= travel && result == ecOK; ++i) {
        const bool skipped = i % 2 != 0 && (show ? i < travel / 2 : i > travel / 2);
        if (skipped)
            continue;
        DrawStep(frame, source, direction, show, travel, i);
        result = AddFrame(&frame);
    }
    if (result == ecOK)
        result = AddFrame(&frame, ClosingFrameTime);
    if (result != ecOK)
        status = result;
}
