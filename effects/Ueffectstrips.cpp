// The Strips effect: the source cut into equal strips that slide in from, or out to,
// alternate sides: even strips to the left (or up), odd ones to the right (or down), d
// pixels off their place. Directions 0 and 1 cut "StripesV" horizontal strips, 2 and 3
// "StripesH" vertical ones. Over the half of the way away from the display's picture the
// strips move two pixels per frame (odd offsets are skipped), near it one pixel.
//   Direction   offsets          skipped            closing frame
//   0 (in)      W down to 0      odd d < W / 2      source, 500 ms
//   1 (out)     0 up to W        odd d > W / 2      none
//   2 (out)     0 up to H        odd d > H / 2      none
//   3 (in)      H down to 0      odd d < H / 2      source, 500 ms
#include "effects/Ueffecthelpers.h"

namespace {

constexpr unsigned ClosingFrameTime = 500;

// The strips of the source d pixels off their places, on black.
void DrawOffset(TLevelBitmap &frame, const TLevelBitmap &source, bool horizontal, int count, int d)
{
    frame.Fill(LevelOff);
    const int w = source.Width();
    const int h = source.Height();
    if (horizontal) {
        const int size = h / count;
        for (int j = 0; j < count; ++j)
            frame.Copy(j % 2 == 0 ? -d : d, j * size, w, size, source, 0, j * size);
    } else {
        const int size = w / count;
        for (int j = 0; j < count; ++j)
            frame.Copy(j * size, j % 2 == 0 ? -d : d, size, h, source, j * size, 0);
    }
}

} // namespace

void TEffectGenerator::GenerateStripes(eErrorCode &status)
{
    const TEffectCreationHelper &helper = *CreationHelper;
    if (const eErrorCode check = CheckOptions(helper, {"Direction"}); check != ecOK) {
        status = check;
        return;
    }
    if (const eErrorCode check = CheckSettings(helper, {"StripesH", "StripesV"}); check != ecOK) {
        status = check;
        return;
    }
    const int direction = static_cast<uint8_t>(OptionOr(helper, "Direction", 0));
    if (direction > 3)
        return;
    const bool horizontal = direction == 0 || direction == 1;
    int count = 0;
    const eErrorCode counted = horizontal ? ReadStripCount(helper, "StripesV", Height, count)
                                          : ReadStripCount(helper, "StripesH", Width, count);
    if (counted != ecOK) {
        status = counted;
        return;
    }

    TLevelBitmap source;
    DrawSource(&source);
    TLevelBitmap frame;
    PrepareFrameBitmap(&frame);

    const int way = horizontal ? Width : Height;
    const int half = way / 2;
    const bool comingIn = direction == 0 || direction == 3;
    eErrorCode result = ecOK;
    for (int step = 0; step <= way && result == ecOK; ++step) {
        const int d = comingIn ? way - step : step;
        const bool skipped = d % 2 != 0 && (comingIn ? d < half : d > half);
        if (skipped)
            continue;
        DrawOffset(frame, source, horizontal, count, d);
        result = AddFrame(&frame);
    }
    if (result == ecOK && comingIn)
        result = AddFrame(&source, ClosingFrameTime);
    if (result != ecOK)
        status = result;
}
