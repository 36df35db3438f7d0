#pragma once
// The geometry of the special-frame editor's working area, apart from the widgets: how the
// display's pixels map to the screen at a zoom, which zoom fits, where the background
// stands in its scroll box, how a dragged element or guide moves, and the boxes of the
// elements. The editor's widgets only ask these; the tests check them as tables.
//
// A display pixel d is shown as the square of zoom x zoom screen pixels from origin +
// zoom x d, where origin is the background's edge in the working area; a screen point s
// shows the display pixel (s - origin) / zoom, the division truncating towards zero.

#include "model/Utfrm.h"

#include <QSize>
#include <QString>

#include <cstdint>

// Zoom of the working area: the track bar's range.
constexpr int SpecialFrameMinZoom = 1;
constexpr int SpecialFrameMaxZoom = 10;

// Screen coordinate of a display coordinate, and back.
constexpr int DisplayToScreen(int display, int origin, int zoom)
{
    return origin + zoom * display;
}
constexpr int ScreenToDisplay(int screen, int origin, int zoom)
{
    return zoom > 0 ? (screen - origin) / zoom : 0;
}

// The zoom the editor starts with: the largest from the maximum down whose background of
// zoom x width by zoom x height screen pixels fits inside the working area's client
// (strictly smaller on both sides); the minimum when none does.
int AutoScaleZoom(int width, int height, int clientWidth, int clientHeight);

// One axis of the background in its scroll box. A background longer than the client starts
// at 0, the scroll range is its length and the view starts in the middle (scroll position);
// a shorter one stands centred, without scrolling, and the range is the client.
struct TAxisLayout
{
    int offset = 0;   // the background's edge in the scroll box's content
    int range = 0;    // length of the scroll box's content
    int scroll = 0;   // the view's first pixel of the content

    bool operator==(const TAxisLayout &) const = default;
};
TAxisLayout WorkingAreaAxis(int client, int length);

// A drag moves by whole display pixels: the mouse's way from the point it was pressed,
// truncated to a multiple of the zoom. A way shorter than the zoom moves nothing.
constexpr int SnappedDragStep(int mouse, int pressed, int zoom)
{
    return zoom > 0 ? (mouse - pressed) / zoom * zoom : 0;
}

// The new screen position of a dragged edge: the current one moved by the snapped step,
// kept within low..high (both included).
int DraggedEdge(int current, int mouse, int pressed, int zoom, int low, int high);

// The edge that centres a length inside a span starting at origin.
constexpr int CentredEdge(int origin, int span, int length)
{
    return origin + (span - length) / 2;
}

// The box of an element in display pixels, from its kind, options and size (the box of the
// special-frame drawing; a clock is a square of side 8 x size + 15). Empty for an empty slot
// and for options no box can be made of.
QSize ElementBoxSize(const TSpecialFrameBaseContainer &element);

// The UTC offsets of the editors' offset lists: -12 to +14 hours, item index = offset + 12.
constexpr int UtcOffsetFirst = -12;
constexpr int UtcOffsetLast = 14;
constexpr int UtcOffsetItemCount = UtcOffsetLast - UtcOffsetFirst + 1;
// "UTC -05:00", "UTC", "UTC +02:00".
QString UtcOffsetText(int offsetHours);
// The item of an offset, kept inside the list.
int UtcOffsetItem(int offsetHours);

// The level whose colour a stored label font carries: the first level whose colour value
// equals it; 15 when none does.
uint8_t LabelLevelOfColour(int32_t colour);

// Size of a text label in points: the editors keep 6 to 120.
constexpr int LabelMinSize = 6;
constexpr int LabelMaxSize = 120;
constexpr int LabelSizeOf(int size)
{
    return size < LabelMinSize ? LabelMinSize : size > LabelMaxSize ? LabelMaxSize : size;
}
