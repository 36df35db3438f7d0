// The Flashing effect: the text, the background or both flash in 200 ms steps. Frames come
// in pairs of a first and a second phase:
//   BKG FRG   first phase            second phase
//    1   0    background and text    text on black
//    0   1    background             background and text
//    1   1    background             text on black
//    0   0    black                  black
#include "effects/Ueffecthelpers.h"

namespace {

constexpr unsigned FlashFrameTime = 200;

// One frame of a phase into `frame`.
void DrawPhase(TEffectGenerator &g, TLevelBitmap &frame, bool background, bool foreground, bool first)
{
    const bool drawBackground = (background && first) || (foreground && !background);
    const bool drawText = (background && !foreground) || (foreground && !first);
    if (drawBackground && drawText) {
        g.DrawSource(&frame);
        return;
    }
    frame.Fill(LevelOff);
    if (drawBackground)
        g.DrawBackground(&frame);
    if (drawText)
        g.DrawEffectText(&frame);
}

} // namespace

void TEffectGenerator::GenerateBlink(eErrorCode &status)
{
    const TEffectCreationHelper &helper = *CreationHelper;
    if (const eErrorCode check = CheckOptions(helper, {"Repeats", "BKG", "FRG"}); check != ecOK) {
        status = check;
        return;
    }
    const int repeats = OptionOr(helper, "Repeats", 0);
    const bool background = OptionOr(helper, "BKG", 0) != 0;
    const bool foreground = OptionOr(helper, "FRG", 0) != 0;

    TLevelBitmap frame;
    PrepareFrameBitmap(&frame);
    bool first = true;
    for (int k = 0; k < repeats; ++k) {
        DrawPhase(*this, frame, background, foreground, first);
        if (const eErrorCode result = AddFrame(&frame, FlashFrameTime); result != ecOK) {
            status = result;
            return;
        }
        first = !first;
    }
}
