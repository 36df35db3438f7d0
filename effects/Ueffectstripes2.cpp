// The Stripes 2 effect: the picture is cut into equal stripes that slide into place one after
// another, each from outside the display, until the whole picture stands; a 400 ms frame of
// the finished picture closes the run ("Show" set plays it backwards).
//
// Options "Direction1" (0 horizontal stripes from the left, 1 from the right, 2 vertical
// stripes from the top, any other value from the bottom) and "Direction2" (horizontal
// stripes: 2 the bottom stripe first, else the top one; vertical: 0 the leftmost first, else
// the rightmost); "Show" is read without a test. Settings of the entry: "StripesV" (stripes
// down the height) or "StripesH" (across the width) gives n, stripes of s = H / n rows or
// W / n columns that travel E = W or H pixels; "EffectOn" what slides (0 the source over
// level 0, 1 the background under the standing text, 2 the text over the standing
// background; other values count as 0); "SpeedUp"; "MoveMethod" [method, step, seconds, ...].
//
// Each stripe starts one extent away (-E for Direction1 0 and 2, +E otherwise) and moves by
// the step d towards its place: method 1 ("move in time") d = trunc(E / f) with f =
// (seconds x 1000 / 17 + 7) / n frames in single precision; other methods the step element
// (below 1 counting as 1). Frames show the stripe at i d for i = 0, 1, .. while E + 1 - i |d|
// is not negative, so a step of 1 ends one pixel beyond the place. When the time gives a
// step of 0 (a long time on a short extent), frame i shows the stripe at trunc(i E / f) of
// the way instead, the last one in place: the stripe arrives in about f frames. With
// "SpeedUp" the odd frames of the last half of the way are left out. A stripe with no pixel
// of level 1..15 in the layer makes no frames. Frames last 17 ms.
#include "effects/Ueffecthelpers.h"

#include <QVariant>
#include <QVariantList>

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace {

constexpr unsigned ClosingFrameTime = 400;

enum eStripesLayer : int {
    slContent = 0,
    slBackground = 1,
    slText = 2,
};

// The move-method array: method, step in pixels, time in seconds. The settings panel writes
// four or five elements; fewer than three or one that is no integer make it unusable.
struct TMoveMethod
{
    int method = 0;
    int step = 1;
    int seconds = 8;
};

bool ReadMoveMethod(const QVariant &value, TMoveMethod &out)
{
    if (value.isNull() || !value.canConvert<QVariantList>())
        return false;
    const QVariantList list = value.toList();
    if (list.size() < 3)
        return false;
    int elements[3] = {};
    for (int i = 0; i < 3; ++i) {
        bool ok = false;
        elements[i] = list.at(i).toInt(&ok);
        if (!ok)
            return false;
    }
    out.method = elements[0];
    out.step = elements[1];
    out.seconds = elements[2];
    return true;
}

const QVariant &SettingValue(const TEffectCreationHelper &helper, const char *key)
{
    return helper.Settings->at(key).Value;
}

// How one stripe travels: by a whole step, or (step 0) by a fraction of the way per frame.
class TTravel
{
public:
    TTravel(int extent, const TMoveMethod &move, int stripes) : m_extent(extent)
    {
        if (move.method != 1) {
            m_step = std::max(move.step, 1);
            return;
        }
        auto frames = static_cast<float>((static_cast<double>(move.seconds) * 1000.0 / 17.0 + 7.0) / stripes);
        if (!(frames > 0.0f))
            frames = 1.0f; // no time at all: in place at once
        m_frames = frames;
        // Every step beyond E + 1 shows the stripe once, at its start: held there, so that
        // a tiny f cannot overflow the step.
        const float step = std::min(static_cast<float>(extent) / frames, static_cast<float>(extent) + 2.0f);
        m_step = static_cast<int>(step);
    }

    // The way made in frame i (0 first); false after the last frame.
    bool WayAt(int64_t i, int64_t &way) const
    {
        if (m_step > 0) {
            way = i * m_step;
            return way <= static_cast<int64_t>(m_extent) + 1;
        }
        // Frames up to the first one that reaches the place.
        if (i > 0 && std::floor(static_cast<double>(i - 1) * m_extent / m_frames) >= m_extent)
            return false;
        way = std::min(static_cast<int64_t>(std::floor(static_cast<double>(i) * m_extent / m_frames)),
                       static_cast<int64_t>(m_extent));
        return true;
    }

private:
    const int m_extent;
    int m_step = 0;
    float m_frames = 1.0f;
};

// Whether the rectangle of the layer holds a pixel of level 1..15.
bool HasLitPixel(const TLevelBitmap &layer, const TRect &rect)
{
    const TRect r = rect.Intersected(layer.ClientRect());
    for (int y = r.top; y < r.bottom; ++y) {
        const uint8_t *row = layer.ScanLine(y);
        for (int x = r.left; x < r.right; ++x)
            if (row[x] >= 1 && row[x] <= LevelMax)
                return true;
    }
    return false;
}

// What slides (the layer), what stands, and the frames composed of them.
class TStripes
{
public:
    TStripes(TEffectGenerator &g, int layerKind, bool horizontal, int stripeSize)
        : m_g(g), m_kind(layerKind), m_horizontal(horizontal), m_size(stripeSize)
    {
        g.PrepareFrameBitmap(&m_layer);
        switch (layerKind) {
        case slBackground:
            g.DrawBackground(&m_layer);
            break;
        case slText:
            m_layer.Fill(LevelTransparent);
            g.DrawEffectText(&m_layer);
            g.PrepareFrameBitmap(&m_background);
            g.DrawBackground(&m_background);
            break;
        default:
            g.DrawBackground(&m_layer);
            g.DrawEffectText(&m_layer);
            break;
        }
        g.PrepareFrameBitmap(&m_frame);
    }

    // The band of stripes first .. first + count - 1, counted from the top or the left.
    TRect Band(int first, int count) const
    {
        return m_horizontal ? TRect(0, first * m_size, m_g.Width, (first + count) * m_size)
                            : TRect(first * m_size, 0, (first + count) * m_size, m_g.Height);
    }

    bool Lit(const TRect &stripe) const { return HasLitPixel(m_layer, stripe); }
    const TLevelBitmap &Layer() const { return m_layer; }

    // The frame with the placed part of the layer in place and the stripe `shift` pixels
    // along its way (right or down for positive shifts).
    const TLevelBitmap &Compose(const TRect &placed, const TRect &stripe, int shift)
    {
        if (m_kind == slText)
            m_frame.Assign(m_background);
        else
            m_frame.Fill(LevelOff);
        Put(placed, 0, 0);
        Put(stripe, m_horizontal ? shift : 0, m_horizontal ? 0 : shift);
        if (m_kind == slBackground)
            m_g.DrawEffectText(&m_frame); // the text stands over the sliding background
        return m_frame;
    }

private:
    void Put(const TRect &from, int dx, int dy)
    {
        if (m_kind == slText) // the text's pixels over the background
            m_g.Manipulator.Blit(m_layer, m_frame, from.left + dx, from.top + dy, from.Width(), from.Height(),
                                 from.left, from.top, 0);
        else
            m_frame.Copy(from.left + dx, from.top + dy, from.Width(), from.Height(), m_layer, from.left, from.top);
    }

    TEffectGenerator &m_g;
    const int m_kind;
    const bool m_horizontal;
    const int m_size;
    TLevelBitmap m_layer;
    TLevelBitmap m_background;
    TLevelBitmap m_frame;
};

} // namespace

void TEffectGenerator::GenerateStripes2(eErrorCode &status)
{
    const TEffectCreationHelper &helper = *CreationHelper;
    if (const eErrorCode check = CheckSettings(helper, {"StripesH", "StripesV", "EffectOn", "SpeedUp", "MoveMethod"});
        check != ecOK) {
        status = check;
        return;
    }
    if (const eErrorCode check = CheckOptions(helper, {"Direction1", "Direction2"}); check != ecOK) {
        status = check;
        return;
    }
    const int direction1 = static_cast<uint8_t>(OptionOr(helper, "Direction1", 0));
    const int direction2 = static_cast<uint8_t>(OptionOr(helper, "Direction2", 0));
    const bool show = OptionOr(helper, "Show", 0) != 0;
    const bool speedUp = SettingValue(helper, "SpeedUp").toBool();
    bool layerOk = false;
    int layerKind = SettingValue(helper, "EffectOn").toInt(&layerOk);
    if (!layerOk || layerKind < slContent || layerKind > slText)
        layerKind = slContent;
    TMoveMethod move;
    if (!ReadMoveMethod(SettingValue(helper, "MoveMethod"), move)) {
        status = ecNoEffectSettings;
        return;
    }
    const bool horizontal = direction1 == 0 || direction1 == 1;
    int n = 0;
    if (const eErrorCode counted = horizontal ? ReadStripCount(helper, "StripesV", Height, n)
                                              : ReadStripCount(helper, "StripesH", Width, n);
        counted != ecOK) {
        status = counted;
        return;
    }
    const int extent = horizontal ? Width : Height;
    // From the left or the top the stripes start at -E and move by +; otherwise at +E, by -.
    const int sign = direction1 == 0 || direction1 == 2 ? 1 : -1;
    // Horizontal stripes: the bottom one first with Direction2 2; vertical: the rightmost
    // first unless Direction2 is 0.
    const bool fromFar = horizontal ? direction2 == 2 : direction2 != 0;
    const TTravel travel(extent, move, n);
    TStripes stripes(*this, layerKind, horizontal, (horizontal ? Height : Width) / n);

    TFrameRun run(*this);
    eErrorCode result = ecOK;
    for (int k = 0; k < n && result == ecOK; ++k) {
        const TRect placed = fromFar ? stripes.Band(n - k, k) : stripes.Band(0, k);
        const TRect stripe = stripes.Band(fromFar ? n - 1 - k : k, 1);
        if (!stripes.Lit(stripe))
            continue;
        int64_t way = 0;
        for (int64_t i = 0; result == ecOK && travel.WayAt(i, way); ++i) {
            const int64_t left = static_cast<int64_t>(extent) + 1 - way;
            if (speedUp && extent / 2 > left && i % 2 != 0)
                continue;
            result = run.Add(stripes.Compose(placed, stripe, static_cast<int>(sign * (way - extent))));
        }
    }
    // Every stripe in place, and the rows or columns no stripe covers.
    if (result == ecOK)
        result = run.Add(stripes.Compose(stripes.Layer().ClientRect(), TRect(), 0), ClosingFrameTime);
    if (const eErrorCode finished = run.Finish(result, show); finished != ecOK)
        status = finished;
}
