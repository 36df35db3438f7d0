// The Zip effect: the source cut into "StripesH" vertical strips; each strip opens from the
// display's middle line outwards, one strip five frames after the other like the teeth of
// a zip. Strip k has the opening height t, starting at -5 k and growing by one per step up
// to h = H / 2; it shows the whole strip squeezed (with smoothing) into the 2 t rows around
// the middle line. T = h + 5 (n - 1) steps of 17 ms, then the open picture for 500 ms.
// "Show" 0 plays the frames backwards (zipping up).
#include "effects/Ueffecthelpers.h"

#include <vector>

namespace {

constexpr int StripDelay = 5;
constexpr unsigned ClosingFrameTime = 500;

} // namespace

void TEffectGenerator::GenerateZipper(eErrorCode &status)
{
    const TEffectCreationHelper &helper = *CreationHelper;
    if (const eErrorCode check = CheckSettings(helper, {"StripesH"}); check != ecOK) {
        status = check;
        return;
    }
    if (const eErrorCode check = CheckOptions(helper, {"Show"}); check != ecOK) {
        status = check;
        return;
    }
    int count = 0;
    if (const eErrorCode counted = ReadStripCount(helper, "StripesH", Width, count); counted != ecOK) {
        status = counted;
        return;
    }
    const bool show = OptionOr(helper, "Show", 0) != 0;
    const int s = Width / count;
    const int h = Height / 2;
    const int steps = h + StripDelay * (count - 1);
    std::vector<int> opening(static_cast<size_t>(count));
    for (int k = 0; k < count; ++k)
        opening[static_cast<size_t>(k)] = -StripDelay * k;

    TLevelBitmap source;
    DrawSource(&source);
    TLevelBitmap frame;
    PrepareFrameBitmap(&frame);

    TFrameRun run(*this);
    eErrorCode result = ecOK;
    for (int step = 0; step < steps && result == ecOK; ++step) {
        frame.Fill(LevelOff);
        for (int k = 0; k < count; ++k) {
            int &t = opening[static_cast<size_t>(k)];
            if (t < h)
                ++t;
            if (t <= 0)
                continue;
            const TRect strip(k * s, 0, (k + 1) * s, Height);
            if (2 * t == Height)
                frame.Copy(strip.left, 0, s, Height, source, strip.left, 0); // the strip at its own size
            else
                frame.Stretch(TRect(k * s, h - t, (k + 1) * s, h + t), source, strip, TStretchMode::Halftone);
        }
        result = run.Add(frame);
    }
    if (result == ecOK)
        result = run.Add(frame, ClosingFrameTime);
    if (const eErrorCode finished = run.Finish(result, !show); finished != ecOK)
        status = finished;
}
