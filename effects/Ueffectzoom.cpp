// The Zoom effect: the source grows or shrinks about the display's centre in steps of 4 %
// of the display's size, from the factor "From" to the factor "To" (1 = the display's size).
// The factor and its step are single-precision numbers and the factor is rounded to single
// precision after every step, which decides where a run ends: 0 to 1 gives 25 zoomed frames,
// 1 to 3 and 3 to 1 give 51, 1 to 0 gives 25. Ending at factor 1 holds the unscaled source
// for half a second.
#include "effects/Ueffecthelpers.h"

#include <algorithm>

namespace {

constexpr float ZoomStep = 0.04f;
constexpr unsigned ZoomFrameTime = 30;
constexpr unsigned RestingFrameTime = 500;

// A coordinate held within the range the stretch is given.
int ClampedCoordinate(double value)
{
    const double limit = MaxScaledExtent;
    return static_cast<int>(std::clamp(value, -limit, limit));
}

// The source scaled by z about the display's centre over the fill colour.
void DrawZoomed(TEffectGenerator &g, TLevelBitmap &target, const TLevelBitmap &source, float z)
{
    const int w = g.Width;
    const int h = g.Height;
    target.FillRect(target.ClientRect());
    const int left = ClampedCoordinate(w * 0.5 - w * 0.5 * z);
    const int top = ClampedCoordinate(h * 0.5 - h * 0.5 * z);
    const int width = ScaledExtent(z, w);
    const int height = ScaledExtent(z, h);
    if (width <= 0 || height <= 0)
        return;
    target.Stretch(TRect(left, top, left + width, top + height), source, source.ClientRect(),
                   TStretchMode::Halftone);
}

} // namespace

void TEffectGenerator::GenerateZoom(eErrorCode &status)
{
    const TEffectCreationHelper &helper = *CreationHelper;
    if (const eErrorCode check = CheckOptions(helper, {"From", "To"}); check != ecOK) {
        status = check;
        return;
    }
    const int32_t from = OptionOr(helper, "From", 0);
    const int32_t to = OptionOr(helper, "To", 0);

    TLevelBitmap source;
    DrawSource(&source);
    TLevelBitmap zoomed;
    PrepareFrameBitmap(&zoomed);
    zoomed.SetBrushColor(helper.Image1.FillColor);
    zoomed.SetPenColor(helper.Image1.FillColor);

    const float end = static_cast<float>(to);
    float z = static_cast<float>(from);
    auto next = [&]() {
        DrawZoomed(*this, zoomed, source, z);
        return AddFrame(&zoomed, ZoomFrameTime);
    };
    eErrorCode result = ecOK;
    if (from >= to) {
        for (; z >= end && result == ecOK; z = z - ZoomStep)
            result = next();
    } else {
        for (; z <= end && result == ecOK; z = z + ZoomStep)
            result = next();
    }
    if (result == ecOK && to == 1)
        result = AddFrame(&source, RestingFrameTime);
    if (result != ecOK)
        status = result;
}
