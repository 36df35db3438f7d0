/*
 * Implements the working-area geometry declared in the header. Each function is a pure calculation
 * on its arguments and calls none of the others in this file, apart from the shared constants and
 * the snapped drag step.
 */
#include "editors/specialframe/Uspecialframegeometry.h"

#include "effects/Uspecialframedrawing.h"

#include <algorithm>

int AutoScaleZoom(int width, int height, int clientWidth, int clientHeight)
{
    // The loop stops above the minimum, so the minimum is the fallback. For example, 100x50 in a
    // 700x400 client: zoom 7 gives 700, which is not below 700, so 6 is returned.
    for (int zoom = SpecialFrameMaxZoom; zoom > SpecialFrameMinZoom; --zoom)
        if (zoom * width < clientWidth && zoom * height < clientHeight)
            return zoom;
    return SpecialFrameMinZoom;
}

TAxisLayout WorkingAreaAxis(int client, int length)
{
    TAxisLayout axis;
    if (client < length) {
        axis.offset = 0;
        axis.range = length;
        // Example: a client of 300 and a length of 500 gives a scroll of 100, which centres the
        // view on the background.
        axis.scroll = (length - client) / 2;
    } else {
        axis.offset = (client - length) / 2;
        axis.range = client;
        axis.scroll = 0;
    }
    return axis;
}

int DraggedEdge(int current, int mouse, int pressed, int zoom, int low, int high)
{
    const int moved = current + SnappedDragStep(mouse, pressed, zoom);
    // std::max keeps the upper bound no lower than low, which std::clamp requires. When high is
    // below low, the result is low.
    return std::clamp(moved, low, std::max(low, high));
}

QSize ElementBoxSize(const TSpecialFrameBaseContainer &element)
{
    if (element.kind == sekClock) {
        const auto &clock = static_cast<const TSpecialFrameClockContainer &>(element);
        // A size outside 1..DigitStripCount yields an empty box rather than a side computed from
        // SideForSize.
        if (clock.size < 1 || clock.size > DigitStripCount)
            return {};
        const int side = TSpecialFrameClockContainer::SideForSize(clock.size);
        return {side, side};
    }
    const TSpecialElementBox box = SpecialElementBox(element);
    if (box.IsEmpty())
        return {};
    return {box.width, box.height};
}

QString UtcOffsetText(int offsetHours)
{
    if (offsetHours == 0)
        return QStringLiteral("UTC");
    const QChar sign = offsetHours < 0 ? QLatin1Char('-') : QLatin1Char('+');
    // The hours are zero-padded to two digits, so -5 gives "UTC -05:00".
    return QStringLiteral("UTC %1%2:00").arg(sign).arg(std::abs(offsetHours), 2, 10, QLatin1Char('0'));
}

int UtcOffsetItem(int offsetHours)
{
    // Example: 20 is clamped to 14, giving item 26; -12 gives item 0.
    return std::clamp(offsetHours, UtcOffsetFirst, UtcOffsetLast) - UtcOffsetFirst;
}

uint8_t LabelLevelOfColour(int32_t colour)
{
    for (int level = 0; level <= LevelMax; ++level)
        if (LevelColors[level] == colour)
            return static_cast<uint8_t>(level);
    return LevelMax;
}
