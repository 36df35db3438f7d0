// The Changeable space effect: the letters of text 1 run together from far apart (preset 0)
// or fly apart (preset 1). The spacing is the bitmap's character extra, stepped by one pixel
// per frame between the display's width and its starting value, while the text's rectangle
// narrows or widens by one pixel on each side. A rectangle that has narrowed past its own
// middle is inverted and keeps its meaning for the text's alignment.
#include "effects/Ueffecthelpers.h"

namespace {

constexpr unsigned RestingFrameTime = 500;
// Room the rectangle gets on each side beyond the text's width.
constexpr int SideMargin = 5;

eErrorCode SpaceIn(TEffectGenerator &g, TLevelBitmap &frame, TRect rect, int firstExtra)
{
    for (int e = g.Width; e >= firstExtra; --e) {
        ++rect.left;
        --rect.right;
        frame.SetCharacterExtra(e);
        g.DrawBackground(&frame);
        g.DrawEffectTextInRect(&frame, rect);
        if (const eErrorCode result = g.AddFrame(&frame); result != ecOK)
            return result;
    }
    // The text in its normal layout, the spacing back at its start.
    g.DrawSource(&frame);
    return g.AddFrame(&frame, RestingFrameTime);
}

eErrorCode SpaceOut(TEffectGenerator &g, TLevelBitmap &frame, TRect rect, int firstExtra)
{
    for (int e = firstExtra; e <= g.Width; ++e) {
        --rect.left;
        ++rect.right;
        frame.SetCharacterExtra(e);
        g.DrawBackground(&frame);
        g.DrawEffectTextInRect(&frame, rect);
        if (const eErrorCode result = g.AddFrame(&frame); result != ecOK)
            return result;
    }
    return ecOK;
}

} // namespace

void TEffectGenerator::GenerateSpace(eErrorCode &status)
{
    // Only the option's presence counts; the preset index gives the direction.
    if (const eErrorCode check = CheckOptions(*CreationHelper, {"Show"}); check != ecOK) {
        status = check;
        return;
    }
    TLevelBitmap frame;
    PrepareFrameBitmap(&frame);
    const int firstExtra = frame.CharacterExtra();
    const int grow = SideMargin + SourceBitmap.TextWidth(CreationHelper->Text1.Text);
    const TRect rect(TextRect.left - grow, TextRect.top, TextRect.right + grow, TextRect.bottom);

    eErrorCode result = ecOK;
    switch (CreationHelper->PresetIndex) {
    case 0:
        result = SpaceIn(*this, frame, rect, firstExtra);
        break;
    case 1:
        result = SpaceOut(*this, frame, rect, firstExtra);
        break;
    default:
        break;
    }
    if (result != ecOK)
        status = result;
}
