#pragma once
// Special-frame elements on the computer's screen. A display's controller draws the elements
// of a special frame itself (time, date and temperature in digits, an analog clock) from its
// own clock and sensor; the frame strip, the preview player and the special-frame editors
// show the same here:
//
// - drawing: a whole special frame or one element, onto a level bitmap (frame strip, preview
//   player; level 16 is the key and never drawn) or an RGB32 image (editors; the key leaves
//   the image's own colour). One element gives the same levels on both.
// - boxes: the size of an element's box from its kind, format, icon flag and size. The fit
//   operations and the editors place elements by it.
// - fitting: the largest size of the element in slot 0 that fits a display, centred.
//
// The digits are copied from the ten digit strips (sizes 1..10; cells of DigitSizes side by
// side, roles below) after their strokes have been recoloured to the element's level in a
// composed strip kept per element kind. The program hands the strips over at start
// (TSpecialFrameStrips); a missing strip leaves the elements of its size undrawn.
//
// Local time, the same for all four kinds of element: the wall clock's UTC instant plus the
// element's UTC offset in hours plus the zone's daylight-saving shift when daylight saving is
// in effect at that instant; the date is the date of that same local instant. Only the
// screen works so; the stored offset and what the controller receives are unchanged.
//
// Element bytes come from files and are drawn defensively: a digit size or clock size
// outside 1..10 and a date format above 9 draw nothing, a level above 15 draws as 15, a face
// style above 1 is an ellipse. Drawing never changes an element.
//
// User-interface thread only: the composed strips and their cache are program-wide and
// unlocked.

#include "model/Uglobaldefs.h"
#include "model/Utfrm.h"
#include "platform/Uclock.h"
#include "platform/Ulevelbitmap.h"

#include <QDateTime>
#include <QImage>
#include <QTimeZone>

#include <array>
#include <cstdint>

// ---- Digit strips --------------------------------------------------------------------------

// Cells of a digit strip: 0..9 the digits, then these.
enum eDigitCell : int {
    dcSeparator = 10,       // between hours, minutes and seconds
    dcDecimalPoint = 11,    // of the temperature
    dcDegree = 12,          // first unit character after the temperature
    dcCelsius = 13,         // second unit character
    dcDash = 14,            // sign of the temperature, separator of the date
    dcTimeIcon = 15,
    dcTemperatureIcon = 16,
    dcDateIcon = 17,
};
constexpr int DigitCellCount = 18;
// Cells 0..14 are recoloured to the element's level; the icons keep their own levels.
constexpr int RecolouredCellCount = 15;

// One composed strip per digit element kind (time, date, temperature), large enough for the
// largest size.
constexpr int ComposedStripCount = 3;
constexpr int ComposedStripWidth = DigitCellCount * DigitSizes[DigitStripCount].width;
constexpr int ComposedStripHeight = DigitSizes[DigitStripCount].height;
// Ground of the composed strips and key of every copy onto a canvas: pure green (level 16),
// as a colour value with red in the low byte.
constexpr int32_t ComposedStripKeyColor = TransparentKeyColor;

// The digit strips the drawing reads and the strips it composes from them, with the cache
// of what each composed strip holds. One object for the program (SpecialFrameStrips()).
class TSpecialFrameStrips
{
public:
    // What the composed strip of a kind holds: size index (size - 1; 10 = nothing yet) and
    // level, and how often it has been composed.
    struct TCacheEntry
    {
        int sizeIndex = DigitStripCount;
        int colour = LevelMax;
        int compositions = 0;
    };

    TSpecialFrameStrips();

    // Takes the digit strip of size n (1..10): a 24-bit picture of 18 cells whose strokes in
    // cells 0..14 are pure red and whose ground is pure green. A null or empty picture marks
    // the size missing. Every composed strip is composed afresh at its next use.
    void SetDigitStrip(int size, const QImage &strip);
    // The strip of size n in levels; null when missing (or n outside 1..10).
    const TLevelBitmap *DigitStrip(int size) const;

    // The composed strip of an element kind (sekTime, sekDate, sekTemperature).
    const TLevelBitmap &ComposedStrip(uint8_t kind) const;
    TCacheEntry CacheEntry(uint8_t kind) const;

private:
    friend bool RebuildDigitStrip(const TSpecialFrameSimpleContainer &element);

    std::array<TLevelBitmap, DigitStripCount> m_digits;
    std::array<TLevelBitmap, ComposedStripCount> m_composed;
    std::array<TCacheEntry, ComposedStripCount> m_cache;
};

// The program's strips. The data module fills them at start from TDM::DigitStrips.
TSpecialFrameStrips &SpecialFrameStrips();

// Composes the strip of the element's kind for its size and level (above 15: 15) and notes
// both in the cache. False, with nothing changed, when the element is no time, date or
// temperature, its size lies outside 1..10 or the digit strip of its size is missing. The
// digit drawers call it when the cache differs from their element.
bool RebuildDigitStrip(const TSpecialFrameSimpleContainer &element);

// ---- Element boxes -------------------------------------------------------------------------

// The box of an element on the display, in pixels. Digit elements count their glyphs and
// the gaps between them on one row, and their rows: width = glyphs x digit width + gaps x
// gap, height = rows x digit height + (rows - 1) x gap, from the DigitSizes entry of the size.
// The icon adds one glyph and one gap. A clock is a square of side 8 x size + 15.
//
//   time         format 0 "HH:MM" 5 glyphs, 2 gaps; any other "HH:MM:SS" 8, 3
//   temperature  format 0 "+SS°C" 5, 3;         any other "+SS.S°C" 7, 3
//   date         formats 0, 4: 5, 4;  1, 5, 8: 8, 7;  2, 6, 9: 10, 9;  3, 7: 5, 4 on two rows
//
// An empty box (all 0) for the empty kind, a size outside 1..10 or a date format above 9.
struct TSpecialElementBox
{
    int glyphs = 0;
    int gaps = 0;
    int rows = 0;
    int width = 0;
    int height = 0;

    bool IsEmpty() const { return width <= 0 || height <= 0; }
    bool operator==(const TSpecialElementBox &) const = default;
};

TSpecialElementBox SpecialElementBox(uint8_t kind, uint8_t format, bool showIcon, int size);
// The box of an element with its own kind, format, icon flag and size.
TSpecialElementBox SpecialElementBox(const TSpecialFrameBaseContainer &element);

// ---- Local time ----------------------------------------------------------------------------

// The local date and time an element with the given UTC offset shows at a UTC instant in a
// zone (see the top of this file). The result's fields are the local ones, given as if in
// UTC.
QDateTime SpecialElementLocalTime(const QDateTime &utc, const QTimeZone &zone, int utcOffsetHours);

// ---- Drawing -------------------------------------------------------------------------------

// Draws the elements of all twelve slots in slot order, each at its position, at the moment
// the clock gives (read once for the whole frame). Only the elements: the caller draws the
// frame's pixels first.
void DrawSpecialFrame(TLevelBitmap &canvas, const TSpecialFrame &frame,
                      const TWallClock &clock = SystemWallClock());
void DrawSpecialFrame(QImage &canvas, const TSpecialFrame &frame, const TWallClock &clock = SystemWallClock());

// One element at its position, or at (0, 0) with atOrigin (an editor drawing each element
// into a picture of the element's own box).
void DrawSpecialTime(TLevelBitmap &canvas, const TSpecialFrameTimeContainer &element, bool atOrigin,
                     const TWallClock &clock = SystemWallClock());
void DrawSpecialTime(QImage &canvas, const TSpecialFrameTimeContainer &element, bool atOrigin,
                     const TWallClock &clock = SystemWallClock());
void DrawSpecialDate(TLevelBitmap &canvas, const TSpecialFrameDateContainer &element, bool atOrigin,
                     const TWallClock &clock = SystemWallClock());
void DrawSpecialDate(QImage &canvas, const TSpecialFrameDateContainer &element, bool atOrigin,
                     const TWallClock &clock = SystemWallClock());
// The computer has no sensor: the temperature shows the sample value +13.2.
void DrawSpecialTemperature(TLevelBitmap &canvas, const TSpecialFrameTempContainer &element, bool atOrigin);
void DrawSpecialTemperature(QImage &canvas, const TSpecialFrameTempContainer &element, bool atOrigin);
void DrawSpecialClock(TLevelBitmap &canvas, const TSpecialFrameClockContainer &element, bool atOrigin,
                      const TWallClock &clock = SystemWallClock());
void DrawSpecialClock(QImage &canvas, const TSpecialFrameClockContainer &element, bool atOrigin,
                      const TWallClock &clock = SystemWallClock());

// A frame as the display shows it, into `target` resized to width x height: the frame's
// pixels (background with its labels) and, for a special frame, its elements at the moment
// the clock gives. Pixels a damaged frame lacks are level 0. False when the bitmap cannot
// take the size.
bool RenderFrame(TLevelBitmap &target, const TFrm &frame, int width, int height,
                 const TWallClock &clock = SystemWallClock());

// ---- Fitting -------------------------------------------------------------------------------

// For the element in slot 0, which must be of the function's kind (otherwise nothing
// changes and the box outputs are 0): the largest size 10..1 whose box fits width x height
// (size 1 when none does), centred (x = (width - box width) / 2, y likewise, neither below
// 0). The box goes to the outputs that are given. A date of a format above 9 has no box and
// is left as it is. A null frame throws std::invalid_argument("Null special frame").
void FitTimeToDisplay(TSpecialFrame *frame, int width, int height, int *boxWidth = nullptr,
                      int *boxHeight = nullptr);
void FitDateToDisplay(TSpecialFrame *frame, int width, int height, int *boxWidth = nullptr,
                      int *boxHeight = nullptr);
void FitTemperatureToDisplay(TSpecialFrame *frame, int width, int height, int *boxWidth = nullptr,
                             int *boxHeight = nullptr);
// For the clock in slot 0 (another kind changes nothing; the side output is 0): below 23
// pixels of width or height size 0 and side 0 and nothing else changed; otherwise the largest size whose side 8 x size + 15 fits both, with width
// and height set to the side, centred. The side goes to the output when given.
void FitClockToDisplay(TSpecialFrame *frame, int width, int height, int *side = nullptr);
