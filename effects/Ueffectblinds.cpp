// The Blinds effect: every slat of the source is squeezed or widened in place, like the
// slats of a blind, by nearest-pixel sampling across the slat; a closing frame of the
// whole source (400 ms) follows. Directions 0 and 1 cut "StripesH" vertical slats of width
// s, the others "StripesV" horizontal slats of height s; step i = 0 .. s - 2 draws slat k:
//   Direction  Show    destination
//   0          set     columns k s .. k s + i            (grows from its left edge)
//   0          0       columns k s + i .. (k + 1) s      (shrinks towards its right edge)
//   1          set     columns k s .. (k + 1) s - i      (shrinks towards its left edge)
//   1          0       columns (k + 1) s - i .. (k + 1) s (grows from its right edge)
//   2          set     rows k s .. k s + i               (grows downwards)
//   2          0       rows k s + i .. (k + 1) s         (shrinks downwards)
//   3          set     rows (k + 1) s - i .. (k + 1) s   (grows upwards)
//   3          0       rows k s .. (k + 1) s - i         (shrinks upwards)
// Direction 1 thus gives Show the opposite sense of the others. Other directions draw no
// step, only the closing frame.
#include "effects/Ueffecthelpers.h"

namespace {

constexpr unsigned ClosingFrameTime = 400;

// Start and length of slat k's destination along its narrow axis at step i.
void SlatSpan(int direction, bool show, int k, int s, int i, int &start, int &length)
{
    switch (direction) {
    case 0:
        start = show ? k * s : k * s + i;
        length = show ? i : s - i;
        break;
    case 1:
        start = show ? k * s : (k + 1) * s - i;
        length = show ? s - i : i;
        break;
    case 2:
        start = show ? k * s : k * s + i;
        length = show ? i : s - i;
        break;
    default:
        start = show ? (k + 1) * s - i : k * s;
        length = show ? i : s - i;
        break;
    }
}

} // namespace

void TEffectGenerator::GenerateShutters(eErrorCode &status)
{
    const TEffectCreationHelper &helper = *CreationHelper;
    if (const eErrorCode check = CheckOptions(helper, {"Direction", "Show"}); check != ecOK) {
        status = check;
        return;
    }
    if (const eErrorCode check = CheckSettings(helper, {"StripesH", "StripesV"}); check != ecOK) {
        status = check;
        return;
    }
    const int direction = static_cast<uint8_t>(OptionOr(helper, "Direction", 0));
    const bool show = OptionOr(helper, "Show", 0) != 0;
    const bool vertical = direction == 0 || direction == 1; // vertical slats side by side
    int count = 0;
    if (direction <= 3) {
        const eErrorCode counted = vertical ? ReadStripCount(helper, "StripesH", Width, count)
                                            : ReadStripCount(helper, "StripesV", Height, count);
        if (counted != ecOK) {
            status = counted;
            return;
        }
    }

    TLevelBitmap source;
    DrawSource(&source);
    TLevelBitmap frame;
    PrepareFrameBitmap(&frame);

    eErrorCode result = ecOK;
    if (direction <= 3) {
        const int s = (vertical ? Width : Height) / count;
        for (int i = 0; i < s - 1 && result == ecOK; ++i) {
            frame.Fill(LevelOff);
            for (int k = 0; k < count; ++k) {
                int start = 0;
                int length = 0;
                SlatSpan(direction, show, k, s, i, start, length);
                if (length <= 0)
                    continue;
                if (vertical)
                    frame.Stretch(TRect(start, 0, start + length, Height), source,
                                  TRect(k * s, 0, (k + 1) * s, Height));
                else
                    frame.Stretch(TRect(0, start, Width, start + length), source,
                                  TRect(0, k * s, Width, (k + 1) * s));
            }
            result = AddFrame(&frame);
        }
    }
    if (result == ecOK)
        result = AddFrame(&source, ClosingFrameTime);
    if (result != ecOK)
        status = result;
}
