/*
 * Draws the special elements of a frame (digital time, date, a fixed temperature sample and an
 * analog clock) onto either a level bitmap or a QImage, and picks element sizes that fit a
 * display. Each public draw call wraps its canvas in a TSurface and takes one TMoment from the
 * wall clock. The element is then drawn from glyph cells or from the clock's work bitmap. Digit
 * elements copy cells from a per-kind composed strip held in the shared SpecialFrameStrips object;
 * WithDigits rebuilds that strip whenever its cache entry names another size or colour.
 * SetDigitStrip must supply a strip for a size before any digit element of that size draws;
 * without one, nothing is drawn.
 */
#include "effects/Uspecialframedrawing.h"

#include <QPoint>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <numbers>
#include <stdexcept>

namespace {

// ---- Surfaces ------------------------------------------------------------------------------

// Where elements land: a copy of levels that leaves out the key level 16.
class TSurface
{
public:
    virtual ~TSurface() = default;
    // Copies the sourceRect cells of source so that their top-left lands at (x, y), at the same
    // size.
    virtual void Put(int x, int y, const TLevelBitmap &source, const TRect &sourceRect) = 0;

protected:
    // Protected so that only the two surfaces below create or copy the base, and a TSurface is
    // never copied on its own.
    TSurface() = default;
    TSurface(const TSurface &) = default;
    TSurface &operator=(const TSurface &) = default;
};

class TLevelSurface final : public TSurface
{
public:
    // Holds the canvas by reference; each public draw call builds the surface on its stack for the
    // length of that one call.
    explicit TLevelSurface(TLevelBitmap &canvas) : m_canvas(canvas) {}
    void Put(int x, int y, const TLevelBitmap &source, const TRect &sourceRect) override
    {
        // The target rectangle has the source rectangle's size, so nothing is stretched; pixels of
        // ComposedStripKeyColor are left out.
        m_canvas.TransparentCopy(TRect(x, y, x + sourceRect.Width(), y + sourceRect.Height()), source,
                                 sourceRect, ComposedStripKeyColor);
    }

private:
    TLevelBitmap &m_canvas;
};

class TImageSurface final : public TSurface
{
public:
    explicit TImageSurface(QImage &canvas) : m_canvas(canvas) {}
    void Put(int x, int y, const TLevelBitmap &source, const TRect &sourceRect) override
    {
        // Passes the same position and source cells to CopyLevelsToImage for a QImage canvas.
        CopyLevelsToImage(m_canvas, x, y, source, sourceRect);
    }

private:
    QImage &m_canvas;
};

// ---- Time ----------------------------------------------------------------------------------

// The moment a frame is drawn at: the UTC instant and the daylight-saving shift of the zone
// at that instant. Elements differ only by their own offsets.
struct TMoment
{
    // Seconds since the epoch, in UTC.
    qint64 utcSeconds = 0;
    // Seconds added on top of an element's own whole-hour offset.
    int daylightShift = 0;
};

TMoment MomentOf(const TWallClock &clock)
{
    // Read once per draw call, so every element of one frame shows the same instant.
    const QDateTime utc = clock.utcNow();
    return {utc.toSecsSinceEpoch(), ZoneDaylightShiftSeconds(clock.timeZone(), utc)};
}

QDateTime LocalTime(const TMoment &moment, int utcOffsetHours)
{
    // Example: an offset of +2 hours with a shift of 3600 adds 10800 seconds. The result is tagged
    // UTC, so its hour, minute and date read as the shifted wall time with no further zone
    // conversion.
    return QDateTime::fromSecsSinceEpoch(moment.utcSeconds + qint64{utcOffsetHours} * 3600 + moment.daylightShift,
                                         Qt::UTC);
}

// ---- Digits --------------------------------------------------------------------------------

int ClampedLevel(uint8_t level)
{
    // Colours above LevelMax count as LevelMax, both for drawing and for the strip cache
    // comparison.
    return std::min<int>(level, LevelMax);
}

bool ValidSize(int size)
{
    // Element sizes run from 1 to DigitStripCount; per-size arrays are indexed by size - 1.
    return size >= 1 && size <= DigitStripCount;
}

size_t KindIndex(uint8_t kind)
{
    // The distance from sekTime; callers check IsDigitKind first.
    return static_cast<size_t>(kind - sekTime);
}

bool IsDigitKind(uint8_t kind)
{
    return kind == sekTime || kind == sekDate || kind == sekTemperature;
}

// Glyph copies of one digit element from its kind's composed strip.
class TDigitWriter
{
public:
    // The pitch is the step between the starts of neighbouring glyphs that have a gap between
    // them; a width of 5 with a gap of 1 gives 6.
    TDigitWriter(TSurface &surface, const TLevelBitmap &strip, const TDigitSize &size, int x0, int y0)
        : surface(surface), strip(strip), dw(size.width), dh(size.height), gap(size.gap), pitch(size.width + size.gap),
          x0(x0), y0(y0)
    {
    }

    void Glyph(int cell, int x, int y) const
    {
        // Cell n covers columns n*dw to (n+1)*dw of the strip; with dw 5, cell 3 covers 15 to 20.
        // Gaps come only from the positions callers pass.
        surface.Put(x, y, strip, TRect(cell * dw, 0, (cell + 1) * dw, dh));
    }
    // Draws on the element's first row.
    void Glyph(int cell, int x) const { Glyph(cell, x, y0); }

    TSurface &surface;
    const TLevelBitmap &strip;
    const int dw;
    const int dh;
    const int gap;
    const int pitch;
    const int x0;
    const int y0;
};

// Draws through `draw` when the element can be drawn: valid size, its digit strip present,
// its kind's strip composed for its size and level.
template <class Draw>
void WithDigits(TSurface &surface, const TSpecialFrameSimpleContainer &element, bool atOrigin, Draw draw)
{
    // Non-digit kinds and sizes out of range draw nothing.
    if (!IsDigitKind(element.kind) || !ValidSize(element.size))
        return;
    TSpecialFrameStrips &strips = SpecialFrameStrips();
    const TSpecialFrameStrips::TCacheEntry cached = strips.CacheEntry(element.kind);
    // The cache entry records the size index and clamped colour the kind's strip was last composed
    // for. SetDigitStrip sets the size index to DigitStripCount, which no valid size - 1 equals,
    // so a newly set strip always forces a rebuild.
    if (cached.sizeIndex != element.size - 1 || cached.colour != ClampedLevel(element.colour)) {
        // Fails, and so draws nothing, when there is no digit strip for this size.
        if (!RebuildDigitStrip(element))
            return;
    } else if (strips.DigitStrip(element.size) == nullptr) {
        return;
    }
    // DigitSizes is indexed by the size itself, here and in RebuildDigitStrip and
    // SpecialElementBox. atOrigin puts the element's top-left at 0,0 instead of at its stored
    // position.
    const TDigitWriter out(surface, strips.ComposedStrip(element.kind), DigitSizes[element.size],
                           atOrigin ? 0 : element.x, atOrigin ? 0 : element.y);
    draw(out);
}

void DrawTime(TSurface &surface, const TSpecialFrameSimpleContainer &element, bool atOrigin, const TMoment &moment)
{
    WithDigits(surface, element, atOrigin, [&](const TDigitWriter &out) {
        // Digit values 0 to 9 serve directly as cell numbers.
        const QTime t = LocalTime(moment, element.utcOffset).time();
        const int h = t.hour();
        const int m = t.minute();
        const int s = t.second();
        const int p = out.pitch;
        const int dw = out.dw;
        int x = out.x0;
        if (element.showIcon) {
            out.Glyph(dcTimeIcon, x);
            x += p;
        }
        // Example with width 5, gap 1 (pitch 6) and no icon: hours at 0 and 6, separator at 11,
        // minutes at 16 and 22. The long format adds a separator at 27 and seconds at 32 and 38,
        // ending at 43, which is the width SpecialElementBox gives for 8 glyphs and 3 gaps.
        out.Glyph(h / 10, x);
        out.Glyph(h % 10, x + p);
        x += p + dw;
        // The short format blinks its separator: shown on odd seconds.
        if (element.format != 0 || s % 2 == 1)
            out.Glyph(dcSeparator, x);
        // The separator is one glyph wide with no gaps around it, and its space is kept even on
        // the seconds it is not shown.
        x += dw;
        out.Glyph(m / 10, x);
        out.Glyph(m % 10, x + p);
        if (element.format != 0) {
            x += p + dw;
            out.Glyph(dcSeparator, x);
            x += dw;
            out.Glyph(s / 10, x);
            out.Glyph(s % 10, x + p);
        }
    });
}

void DrawTemperature(TSurface &surface, const TSpecialFrameSimpleContainer &element, bool atOrigin)
{
    WithDigits(surface, element, atOrigin, [&](const TDigitWriter &out) {
        const int p = out.pitch;
        const int dw = out.dw;
        int x = out.x0;
        if (element.showIcon) {
            out.Glyph(dcTemperatureIcon, x);
            x += p;
        }
        // The sample value +13.2.
        out.Glyph(dcDash, x);
        // Each digit starts one pitch after the previous one, so a gap separates them.
        out.Glyph(1, x + p);
        out.Glyph(3, x + 2 * p);
        x += 2 * p;
        if (element.format != 0) {
            // The decimal point and its digit follow the 3 with no gaps: 7 glyphs and 3 gaps in
            // all, against 5 and 3 without them.
            out.Glyph(dcDecimalPoint, x + dw);
            out.Glyph(2, x + 2 * dw);
            x += 2 * dw;
        }
        // The degree sign comes one pitch after the last digit, and the Celsius glyph follows it
        // with no gap.
        out.Glyph(dcDegree, x + p);
        out.Glyph(dcCelsius, x + p + dw);
    });
}

// Where the fields of a date format stand: column (in glyph pitches) and whether a dash
// follows; the year also has a row and a digit count. A column of -1: no such field.
struct TDateField
{
    int column;
    bool dash;
};
struct TDateLayout
{
    TDateField day;
    TDateField month;
    TDateField year;
    // Row 1 puts the year below the day and month, starting at its column there.
    int yearRow;
    // Two digits use only the last two digits of the year.
    int yearDigits;
};
constexpr int DateFormatCount = 10;
// Indexed by the element's format; a format beyond the table draws nothing and has an empty box.
constexpr std::array<TDateLayout, DateFormatCount> DateLayouts = {{
    {{0, true}, {3, false}, {-1, false}, 0, 0}, // DD-MM
    {{0, true}, {3, true}, {6, false}, 0, 2},   // DD-MM-YY
    {{0, true}, {3, true}, {6, false}, 0, 4},   // DD-MM-YYYY
    {{0, true}, {3, false}, {0, false}, 1, 4},  // DD-MM and YYYY below
    {{3, false}, {0, true}, {-1, false}, 0, 0}, // MM-DD
    {{3, true}, {0, true}, {6, false}, 0, 2},   // MM-DD-YY
    {{3, true}, {0, true}, {6, false}, 0, 4},   // MM-DD-YYYY
    {{3, false}, {0, true}, {0, false}, 1, 4},  // MM-DD and YYYY below
    {{6, false}, {3, true}, {0, true}, 0, 2},   // YY-MM-DD
    {{8, false}, {5, true}, {0, true}, 0, 4},   // YYYY-MM-DD
}};

// Glyphs on the first row of a date format (the widest): every glyph stands one pitch apart.
int DateGlyphs(const TDateLayout &layout)
{
    // Example: DD-MM-YYYY gives day 0+2+1 = 3, month 3+2+1 = 6 and year 6+4 = 10, so 10 glyphs.
    // DD-MM with the year below gives 5, because the year on row 1 is not counted.
    int glyphs = 0;
    auto extend = [&glyphs](const TDateField &field, int digits, int row) {
        if (field.column >= 0 && row == 0)
            glyphs = std::max(glyphs, field.column + digits + (field.dash ? 1 : 0));
    };
    extend(layout.day, 2, 0);
    extend(layout.month, 2, 0);
    extend(layout.year, layout.yearDigits, layout.yearRow);
    return glyphs;
}

void DrawDate(TSurface &surface, const TSpecialFrameSimpleContainer &element, bool atOrigin, const TMoment &moment)
{
    // Checked before the table lookup below.
    if (element.format >= DateFormatCount)
        return;
    WithDigits(surface, element, atOrigin, [&](const TDigitWriter &out) {
        const QDate date = LocalTime(moment, element.utcOffset).date();
        const TDateLayout &layout = DateLayouts[element.format];
        const int p = out.pitch;
        int start = out.x0;
        if (element.showIcon) {
            out.Glyph(dcDateIcon, out.x0);
            // With the icon, every field shifts one pitch to the right.
            start += p;
        }
        auto field = [&](const TDateField &f, int row, const int *digits, int count) {
            if (f.column < 0)
                return;
            // Row 1 lies one glyph height plus one gap below the element's top.
            const int y = out.y0 + row * (out.dh + out.gap);
            for (int i = 0; i < count; ++i)
                out.Glyph(digits[i], start + (f.column + i) * p, y);
            if (f.dash)
                out.Glyph(dcDash, start + (f.column + count) * p, y);
        };
        const int day[] = {date.day() / 10, date.day() % 10};
        const int month[] = {date.month() / 10, date.month() % 10};
        const int year = date.year();
        // Thousands down to units; a year of 1234 gives {1, 2, 3, 4}. Two-digit layouts start the
        // pointer two entries in and read {3, 4}.
        const int year4[] = {year / 1000 % 10, year % 1000 / 100, year % 100 / 10, year % 10};
        field(layout.day, 0, day, 2);
        field(layout.month, 0, month, 2);
        field(layout.year, layout.yearRow, year4 + (4 - layout.yearDigits), layout.yearDigits);
    });
}

// ---- Analog clock --------------------------------------------------------------------------

// Per clock size 1..10 (index size - 1).
constexpr std::array<int, DigitStripCount> ClockOutlineWidth = {1, 2, 2, 3, 3, 4, 4, 5, 5, 5};
// Doubled when passed to RoundRect as the corner's width and height.
constexpr std::array<int, DigitStripCount> ClockCornerRadius = {4, 7, 9, 9, 12, 16, 20, 25, 29, 33};
// The side k of the square mask a hand is drawn from; 3 uses the whole square.
constexpr std::array<int, DigitStripCount> ClockHandThickness = {3, 3, 5, 5, 5, 7, 7, 7, 9, 9};

// Hand masks: the run of set cells on each row of a k x k mask, centred (k = 3 is full).
bool HandMaskCell(int k, int row, int column)
{
    static constexpr int Runs5[] = {3, 5, 5, 5, 3};
    static constexpr int Runs7[] = {3, 5, 7, 7, 7, 5, 3};
    static constexpr int Runs9[] = {3, 5, 7, 9, 9, 9, 7, 5, 3};
    // Any other k, such as 3, sets every cell.
    const int *runs = k == 5 ? Runs5 : k == 7 ? Runs7 : k == 9 ? Runs9 : nullptr;
    if (runs == nullptr)
        return true;
    // Example: k = 7, row 0 has a run of 3, so the margin is 2 and columns 2 to 4 are set.
    const int margin = (k - runs[row]) / 2;
    return column >= margin && column < k - margin;
}

// A 1-pixel line from `from` to `to`, the end left out.
void Line(TLevelBitmap &bitmap, int x0, int y0, int x1, int y1)
{
    bitmap.MoveTo(x0, y0);
    bitmap.LineTo(x1, y1);
}

// The four hour marks just inside the outline of width w.
void DrawHourMarks(TLevelBitmap &b, int size, int side, int c, int w)
{
    // The last row and column inside an outline of width w; side 41 with w 2 gives 38.
    const int far = side - 1 - w;
    // Sizes 1 to 3 draw one short mark per side, from c-1 to c+2. Larger sizes draw a stepped
    // mark: a line from c-3 to c+4 on the outline's inner edge and one from c-2 to c+3 a pixel
    // further in.
    if (size <= 3) {
        Line(b, c - 1, w, c + 2, w);        // top
        Line(b, c - 1, far, c + 2, far);    // bottom
        Line(b, far, c - 1, far, c + 2);    // right
        Line(b, w, c - 1, w, c + 2);        // left
        return;
    }
    Line(b, c - 2, w + 1, c + 3, w + 1); // top
    Line(b, c - 3, w, c + 4, w);
    Line(b, c - 2, far - 1, c + 3, far - 1); // bottom
    Line(b, c - 3, far, c + 4, far);
    Line(b, far - 1, c - 2, far - 1, c + 3); // right
    Line(b, far, c - 3, far, c + 4);
    Line(b, w + 1, c - 2, w + 1, c + 3); // left
    Line(b, w, c - 3, w, c + 4);
}

// The end of a hand of relative length `length` at angle `degrees` (180 points up), from the
// centre r, truncated.
QPoint HandEnd(double r, double length, double degrees)
{
    // At 180 degrees sin is 0 and cos is -1, so the end lies straight above the centre; 90 degrees
    // points right. Example: r 20, length 0.84 at 180 gives (20, 3).
    const double a = degrees * std::numbers::pi / 180.0;
    return QPoint(static_cast<int>(r + length * r * std::sin(a)), static_cast<int>(r + length * r * std::cos(a)));
}

// A hand: one line from each chosen mask cell around the centre to its end.
void DrawHand(TLevelBitmap &b, int c, int k, QPoint end, bool innerCellsOnly)
{
    for (int i = 0; i < k; ++i) {
        for (int j = 0; j < k; ++j) {
            if (!HandMaskCell(k, i, j))
                continue;
            if (innerCellsOnly && (i < 1 || j < 1 || i > k - 2 || j > k - 2))
                continue;
            // Cell (i, j) sits around the centre at (c-k/2+i, c-k/2+j), and every line ends at the
            // same point, so the hand narrows to its tip. innerCellsOnly leaves out the mask's
            // outer ring, which makes the hand thinner.
            Line(b, c - k / 2 + i, c - k / 2 + j, end.x(), end.y());
        }
    }
}

// The clock's own picture, kept between draws.
TLevelBitmap &ClockWork()
{
    // A single bitmap shared by every clock drawn; it is resized only when the side changes.
    static TLevelBitmap work;
    return work;
}

void DrawClock(TSurface &surface, const TSpecialFrameClockContainer &element, bool atOrigin, const TMoment &moment)
{
    if (!ValidSize(element.size))
        return;
    const int n = element.size;
    const auto idx = static_cast<size_t>(n - 1);
    const int side = TSpecialFrameClockContainer::SideForSize(element.size);
    const int c = side / 2;
    const int w = ClockOutlineWidth[idx];
    const QTime t = LocalTime(moment, element.utcOffset).time();

    TLevelBitmap &b = ClockWork();
    if (b.Width() != side || b.Height() != side)
        b.SetSize(side, side);
    // Cleared at every draw so that nothing of the previous clock remains.
    b.Fill(LevelTransparent);

    // The brush fills the face inside the outline with LevelOff.
    b.SetBrushColor(ColorOfLevel(LevelOff));
    b.SetPenColor(ColorOfLevel(ClampedLevel(element.frameColour)));
    b.SetPenWidth(w);
    if (element.faceStyle == cfsRectangle)
        b.Rectangle(0, 0, side, side);
    else if (element.faceStyle == cfsRoundedRectangle)
        b.RoundRect(0, 0, side, side, 2 * ClockCornerRadius[idx], 2 * ClockCornerRadius[idx]);
    else
        b.Ellipse(0, 0, side, side);
    // Marks and hands are drawn with a 1-pixel pen.
    b.SetPenWidth(1);
    DrawHourMarks(b, n, side, c, w);

    const double r = c;
    // The hour hand moves 30 degrees per hour plus half a degree per minute; 3:30 gives 180 - 105
    // = 75.
    const double hourAngle = 180.0 - ((t.hour() % 12) * 30 + (t.minute() % 60) * 0.5);
    const double minuteAngle = 180.0 - (t.minute() % 60) * 6;
    const double secondAngle = 180.0 - (t.second() % 60) * 6;
    const int k = ClockHandThickness[idx];
    // Hands are drawn second, minute, hour, so where they cross, the later hand covers the
    // earlier.
    b.SetPenColor(ColorOfLevel(ClampedLevel(element.secondColour)));
    DrawHand(b, c, k, HandEnd(r, 0.84, secondAngle), true);
    b.SetPenColor(ColorOfLevel(ClampedLevel(element.minuteColour)));
    DrawHand(b, c, k, HandEnd(r, 0.84, minuteAngle), false);
    b.SetPenColor(ColorOfLevel(ClampedLevel(element.hourColour)));
    DrawHand(b, c, k, HandEnd(r, 0.6, hourAngle), false);
    // A LevelOff dot marks the centre, above all three hands.
    b.SetPixel(c, c, LevelOff);

    surface.Put(atOrigin ? 0 : element.x, atOrigin ? 0 : element.y, b, TRect(0, 0, side, side));
}

// ---- Whole frames --------------------------------------------------------------------------

void DrawElements(TSurface &surface, const TSpecialFrame &frame, const TMoment &moment)
{
    for (const TSpecialContainerPtr &slot : frame.containers) {
        // Empty slots are skipped.
        if (!slot)
            continue;
        switch (slot->kind) {
        case sekTime:
        case sekDate:
        case sekTemperature:
            // A slot whose kind says digits but whose type is not the simple container draws
            // nothing.
            if (const auto *digits = dynamic_cast<const TSpecialFrameSimpleContainer *>(slot.get())) {
                if (slot->kind == sekTime)
                    DrawTime(surface, *digits, false, moment);
                else if (slot->kind == sekDate)
                    DrawDate(surface, *digits, false, moment);
                else
                    DrawTemperature(surface, *digits, false);
            }
            break;
        case sekClock:
            if (const auto *clock = dynamic_cast<const TSpecialFrameClockContainer *>(slot.get()))
                DrawClock(surface, *clock, false, moment);
            break;
        // Other kinds are ignored.
        default:
            break;
        }
    }
}

// ---- Fitting -------------------------------------------------------------------------------

TSpecialFrameBaseContainer *FirstSlot(TSpecialFrame *frame)
{
    if (frame == nullptr)
        throw std::invalid_argument("Null special frame");
    // Fitting looks only at the first slot.
    return frame->containers[0].get();
}

int16_t Centred(int available, int used)
{
    // Example: 128 available with 100 used gives 14. Anything larger than available gives 0, so
    // the element starts at the edge.
    const int offset = std::max(0, (available - used) / 2);
    return static_cast<int16_t>(std::min(offset, int{std::numeric_limits<int16_t>::max()}));
}

void FitDigits(TSpecialFrame *frame, uint8_t kind, int width, int height, int *boxWidth, int *boxHeight)
{
    auto *element = dynamic_cast<TSpecialFrameSimpleContainer *>(FirstSlot(frame));
    // Zeroed first, so every early return reports an empty box.
    if (boxWidth != nullptr)
        *boxWidth = 0;
    if (boxHeight != nullptr)
        *boxHeight = 0;
    // A first slot of another type or kind is left unchanged.
    if (element == nullptr || element->kind != kind)
        return;
    // Tries the largest size first and keeps the first one that fits.
    for (int n = DigitStripCount; n >= 1; --n) {
        const TSpecialElementBox box = SpecialElementBox(kind, element->format, element->showIcon != 0, n);
        // An empty box means the kind or format has no box, and no size fits it.
        if (box.IsEmpty())
            return;
        // Size 1 is taken even when it does not fit, so the element always ends with a size;
        // centring then gives offset 0.
        if ((box.width <= width && box.height <= height) || n == 1) {
            element->size = static_cast<uint8_t>(n);
            element->x = Centred(width, box.width);
            element->y = Centred(height, box.height);
            if (boxWidth != nullptr)
                *boxWidth = box.width;
            if (boxHeight != nullptr)
                *boxHeight = box.height;
            return;
        }
    }
}

} // namespace

// ---- Strips --------------------------------------------------------------------------------

TSpecialFrameStrips::TSpecialFrameStrips()
{
    // A strip whose SetSize fails is not filled.
    for (TLevelBitmap &strip : m_composed)
        if (strip.SetSize(ComposedStripWidth, ComposedStripHeight))
            strip.Fill(LevelTransparent);
}

void TSpecialFrameStrips::SetDigitStrip(int size, const QImage &strip)
{
    // Sizes out of range are ignored.
    if (!ValidSize(size))
        return;
    TLevelBitmap &digits = m_digits[static_cast<size_t>(size - 1)];
    // A null image or a failed assignment empties this size, so DigitStrip returns null for it.
    if (strip.isNull() || !digits.AssignImage(strip))
        digits.SetSize(0, 0);
    // Invalidates every kind's entry, because any kind may use this size; the next draw of each
    // kind rebuilds its strip.
    for (TCacheEntry &entry : m_cache) {
        entry.sizeIndex = DigitStripCount;
        entry.colour = LevelMax;
    }
}

const TLevelBitmap *TSpecialFrameStrips::DigitStrip(int size) const
{
    if (!ValidSize(size))
        return nullptr;
    const TLevelBitmap &digits = m_digits[static_cast<size_t>(size - 1)];
    return digits.IsEmpty() ? nullptr : &digits;
}

const TLevelBitmap &TSpecialFrameStrips::ComposedStrip(uint8_t kind) const
{
    // Non-digit kinds get the first composed strip.
    return m_composed[IsDigitKind(kind) ? KindIndex(kind) : 0];
}

TSpecialFrameStrips::TCacheEntry TSpecialFrameStrips::CacheEntry(uint8_t kind) const
{
    // Non-digit kinds get a default entry.
    return IsDigitKind(kind) ? m_cache[KindIndex(kind)] : TCacheEntry{};
}

TSpecialFrameStrips &SpecialFrameStrips()
{
    // Created on first use and shared by every caller; its state lives for the rest of the
    // program.
    static TSpecialFrameStrips strips;
    return strips;
}

bool RebuildDigitStrip(const TSpecialFrameSimpleContainer &element)
{
    if (!IsDigitKind(element.kind) || !ValidSize(element.size))
        return false;
    TSpecialFrameStrips &strips = SpecialFrameStrips();
    const TLevelBitmap *digits = strips.DigitStrip(element.size);
    if (digits == nullptr)
        return false;
    const int colour = ClampedLevel(element.colour);
    const size_t k = KindIndex(element.kind);
    TSpecialFrameStrips::TCacheEntry &entry = strips.m_cache[k];
    // Recorded before composing; compositions counts every rebuild.
    entry.sizeIndex = element.size - 1;
    entry.colour = colour;
    ++entry.compositions;

    // The digit strip as it is, then the strokes of cells 0..14 (its level-15 pixels) in the
    // element's level over the rest of those cells.
    // Only the cells of this size are ever read; a strip file smaller than its 18 cells
    // leaves the rest of them key green.
    TLevelBitmap &composed = strips.m_composed[k];
    const TDigitSize &size = DigitSizes[element.size];
    // Only the first RecolouredCellCount cells take the element's level; the cells after them are
    // copied as they are.
    const int recoloured = RecolouredCellCount * size.width;
    const TRect cells(0, 0, DigitCellCount * size.width, size.height);
    // Pre-filled with the key so that cells the digit strip lacks are left out when glyphs are
    // copied.
    if (digits->Width() < cells.right || digits->Height() < cells.bottom) {
        composed.SetBrushColor(ComposedStripKeyColor);
        composed.FillRect(cells);
    }
    composed.Copy(0, 0, cells.right, cells.bottom, *digits, 0, 0);
    composed.SetBrushColor(ColorOfLevel(colour));
    // Fills the recoloured cells with the element's level, then copies back every strip pixel
    // except those at LevelMax. Only the former LevelMax pixels keep the new level.
    composed.FillRect(TRect(0, 0, recoloured, size.height));
    composed.TransparentCopy(TRect(0, 0, recoloured, size.height), *digits, TRect(0, 0, recoloured, size.height),
                             ColorOfLevel(LevelMax));
    return true;
}

// ---- Boxes ---------------------------------------------------------------------------------

TSpecialElementBox SpecialElementBox(uint8_t kind, uint8_t format, bool showIcon, int size)
{
    // Invalid sizes give an empty box.
    if (!ValidSize(size))
        return {};
    TSpecialElementBox box;
    if (kind == sekClock) {
        // A clock is square; format and icon do not apply to it.
        box.width = box.height = TSpecialFrameClockContainer::SideForSize(static_cast<uint8_t>(size));
        return box;
    }
    box.rows = 1;
    switch (kind) {
    case sekTime:
        box.glyphs = format == 0 ? 5 : 8;
        box.gaps = format == 0 ? 2 : 3;
        break;
    case sekTemperature:
        box.glyphs = format == 0 ? 5 : 7;
        box.gaps = 3;
        break;
    case sekDate: {
        if (format >= DateFormatCount)
            return {};
        const TDateLayout &layout = DateLayouts[format];
        box.glyphs = DateGlyphs(layout);
        // Every date glyph, dashes included, stands one pitch apart, so there is one gap fewer
        // than glyphs.
        box.gaps = box.glyphs - 1;
        box.rows = layout.yearRow + 1;
        break;
    }
    default:
        return {};
    }
    // The icon adds a glyph and a gap, just as the draw functions move one pitch past it.
    if (showIcon) {
        ++box.glyphs;
        ++box.gaps;
    }
    const TDigitSize &d = DigitSizes[static_cast<size_t>(size)];
    // Example with width 5, gap 1 and height 7: the long time format gives 8*5 + 3*1 = 43 by 7. A
    // date with the year below has two rows: 2*7 + 1 = 15 high.
    box.width = box.glyphs * d.width + box.gaps * d.gap;
    box.height = box.rows * d.height + (box.rows - 1) * d.gap;
    return box;
}

TSpecialElementBox SpecialElementBox(const TSpecialFrameBaseContainer &element)
{
    // The clock type is checked first and drawn without format or icon.
    if (const auto *clock = dynamic_cast<const TSpecialFrameClockContainer *>(&element))
        return SpecialElementBox(sekClock, 0, false, clock->size);
    if (const auto *digits = dynamic_cast<const TSpecialFrameSimpleContainer *>(&element))
        return SpecialElementBox(digits->kind, digits->format, digits->showIcon != 0, digits->size);
    return {};
}

// ---- Local time ----------------------------------------------------------------------------

QDateTime SpecialElementLocalTime(const QDateTime &utc, const QTimeZone &zone, int utcOffsetHours)
{
    // Builds the same moment as MomentOf, but for a given instant and zone instead of a wall
    // clock.
    const TMoment moment{utc.toSecsSinceEpoch(), ZoneDaylightShiftSeconds(zone, utc)};
    return LocalTime(moment, utcOffsetHours);
}

// ---- Drawing -------------------------------------------------------------------------------

void DrawSpecialFrame(TLevelBitmap &canvas, const TSpecialFrame &frame, const TWallClock &clock)
{
    TLevelSurface surface(canvas);
    DrawElements(surface, frame, MomentOf(clock));
}

void DrawSpecialFrame(QImage &canvas, const TSpecialFrame &frame, const TWallClock &clock)
{
    TImageSurface surface(canvas);
    DrawElements(surface, frame, MomentOf(clock));
}

void DrawSpecialTime(TLevelBitmap &canvas, const TSpecialFrameTimeContainer &element, bool atOrigin,
                     const TWallClock &clock)
{
    TLevelSurface surface(canvas);
    DrawTime(surface, element, atOrigin, MomentOf(clock));
}

void DrawSpecialTime(QImage &canvas, const TSpecialFrameTimeContainer &element, bool atOrigin, const TWallClock &clock)
{
    TImageSurface surface(canvas);
    DrawTime(surface, element, atOrigin, MomentOf(clock));
}

void DrawSpecialDate(TLevelBitmap &canvas, const TSpecialFrameDateContainer &element, bool atOrigin,
                     const TWallClock &clock)
{
    TLevelSurface surface(canvas);
    DrawDate(surface, element, atOrigin, MomentOf(clock));
}

void DrawSpecialDate(QImage &canvas, const TSpecialFrameDateContainer &element, bool atOrigin, const TWallClock &clock)
{
    TImageSurface surface(canvas);
    DrawDate(surface, element, atOrigin, MomentOf(clock));
}

void DrawSpecialTemperature(TLevelBitmap &canvas, const TSpecialFrameTempContainer &element, bool atOrigin)
{
    TLevelSurface surface(canvas);
    DrawTemperature(surface, element, atOrigin);
}

void DrawSpecialTemperature(QImage &canvas, const TSpecialFrameTempContainer &element, bool atOrigin)
{
    TImageSurface surface(canvas);
    DrawTemperature(surface, element, atOrigin);
}

void DrawSpecialClock(TLevelBitmap &canvas, const TSpecialFrameClockContainer &element, bool atOrigin,
                      const TWallClock &clock)
{
    TLevelSurface surface(canvas);
    DrawClock(surface, element, atOrigin, MomentOf(clock));
}

void DrawSpecialClock(QImage &canvas, const TSpecialFrameClockContainer &element, bool atOrigin,
                      const TWallClock &clock)
{
    TImageSurface surface(canvas);
    DrawClock(surface, element, atOrigin, MomentOf(clock));
}

bool RenderFrame(TLevelBitmap &target, const TFrm &frame, int width, int height, const TWallClock &clock)
{
    if (!target.SetSize(width, height))
        return false;
    // Copies as many bytes as both hold; a short pixel buffer leaves the rest set to LevelOff
    // below.
    const size_t count = std::min(target.ByteCount(), frame.Pixels.size());
    if (count > 0)
        std::memcpy(target.Bits(), frame.Pixels.data(), count);
    if (count < target.ByteCount())
        std::memset(target.Bits() + count, LevelOff, target.ByteCount() - count);
    // Special elements are drawn over the copied pixels only when the flag is set and a special
    // frame is present.
    if (frame.Special && frame.SpecialFrame)
        DrawSpecialFrame(target, *frame.SpecialFrame, clock);
    return true;
}

// ---- Fitting -------------------------------------------------------------------------------

void FitTimeToDisplay(TSpecialFrame *frame, int width, int height, int *boxWidth, int *boxHeight)
{
    FitDigits(frame, sekTime, width, height, boxWidth, boxHeight);
}

void FitDateToDisplay(TSpecialFrame *frame, int width, int height, int *boxWidth, int *boxHeight)
{
    FitDigits(frame, sekDate, width, height, boxWidth, boxHeight);
}

void FitTemperatureToDisplay(TSpecialFrame *frame, int width, int height, int *boxWidth, int *boxHeight)
{
    FitDigits(frame, sekTemperature, width, height, boxWidth, boxHeight);
}

void FitClockToDisplay(TSpecialFrame *frame, int width, int height, int *side)
{
    auto *clock = dynamic_cast<TSpecialFrameClockContainer *>(FirstSlot(frame));
    if (side != nullptr)
        *side = 0;
    if (clock == nullptr)
        return;
    // A display smaller than size 1 sets the size to 0 directly and reports a side of 0.
    const int smallest = TSpecialFrameClockContainer::SideForSize(1);
    if (width < smallest || height < smallest) {
        clock->size = 0;
        return;
    }
    // The largest size whose square side fits both dimensions wins; size 1 always fits after the
    // check above.
    for (int n = DigitStripCount; n >= 1; --n) {
        const int s = TSpecialFrameClockContainer::SideForSize(static_cast<uint8_t>(n));
        if (s <= width && s <= height) {
            clock->SetSize(static_cast<uint8_t>(n));
            clock->x = Centred(width, s);
            clock->y = Centred(height, s);
            if (side != nullptr)
                *side = s;
            return;
        }
    }
}
