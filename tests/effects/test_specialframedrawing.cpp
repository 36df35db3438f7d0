// Special-frame elements on screen, drawn from the committed digit strips at fixed instants in
// real time zones: digit layouts, the blinking separator, strip recomposition, the analog
// clock, local time, damaged element bytes, missing strips, element boxes, fitting and the
// two surfaces.
#include <gtest/gtest.h>

#include "common/TestSupport.h"
#include "effects/Uspecialframedrawing.h"

#include <QImage>

#include <cmath>
#include <functional>
#include <numbers>
#include <sstream>
#include <stdexcept>
#include <vector>

namespace {

const QRgb Green = qRgb(0, 255, 0);
const QRgb Red = qRgb(255, 0, 0);

// The committed strips, index size - 1.
const std::array<QImage, DigitStripCount> &StripFiles()
{
    static const auto strips = [] {
        std::array<QImage, DigitStripCount> s;
        for (int n = 1; n <= DigitStripCount; ++n)
            s[static_cast<size_t>(n - 1)] =
                QImage(vx5test::SourceDir() + QStringLiteral("/resources/gfx/KRV_%1.bmp").arg(n))
                    .convertToFormat(QImage::Format_RGB32);
        return s;
    }();
    return strips;
}

void InstallStrips()
{
    for (int n = 1; n <= DigitStripCount; ++n)
        SpecialFrameStrips().SetDigitStrip(n, StripFiles()[static_cast<size_t>(n - 1)]);
}

QDateTime Utc(int year, int month, int day, int hour, int minute, int second)
{
    return QDateTime(QDate(year, month, day), QTime(hour, minute, second), Qt::UTC);
}

TFixedWallClock At(const QDateTime &utc, const char *zone = "UTC")
{
    return TFixedWallClock(utc, QTimeZone(QByteArray(zone)));
}

// A glyph of a digit element: its cell, where it starts (pitches and digit widths from the
// element's left edge) and its row.
struct TGlyph
{
    int cell;
    int pitches;
    int widths;
    int row = 0;
};

// Paints glyphs the way the strip files define them: strokes of cells 0..14 in `colour`, icon
// pixels in their own levels, the green ground leaving the picture as it is.
void PaintGlyphs(TLevelBitmap &b, int size, int colour, int x0, int y0, const std::vector<TGlyph> &glyphs)
{
    const QImage &strip = StripFiles()[static_cast<size_t>(size - 1)];
    const TDigitSize d = DigitSizes[static_cast<size_t>(size)];
    for (const TGlyph &g : glyphs) {
        const int gx = x0 + g.pitches * (d.width + d.gap) + g.widths * d.width;
        const int gy = y0 + g.row * (d.height + d.gap);
        for (int y = 0; y < d.height; ++y)
            for (int x = 0; x < d.width; ++x) {
                const QRgb p = strip.pixel(g.cell * d.width + x, y) | 0xFF000000u;
                if (p == Green)
                    continue;
                const int level = g.cell < 15 && p == Red ? colour : qRed(p) / 17;
                b.SetPixel(gx + x, gy + y, static_cast<uint8_t>(level));
            }
    }
}

// Glyphs one pitch apart: digits, '-' for the dash; a line break starts the second row.
std::vector<TGlyph> PitchGlyphs(const char *text, int icon = -1)
{
    std::vector<TGlyph> glyphs;
    const int shift = icon >= 0 ? 1 : 0;
    if (icon >= 0)
        glyphs.push_back({icon, 0, 0});
    int row = 0;
    int column = 0;
    for (const char *c = text; *c; ++c) {
        if (*c == '\n') {
            ++row;
            column = 0;
            continue;
        }
        glyphs.push_back({*c == '-' ? dcDash : *c - '0', column + shift, 0, row});
        ++column;
    }
    return glyphs;
}

// "HH:MM(:SS)": the digits of a pair one gap apart, separators touching their neighbours.
std::vector<TGlyph> TimeGlyphs(int h, int m, int s, bool seconds, bool icon, bool firstSeparator)
{
    const int i = icon ? 1 : 0;
    std::vector<TGlyph> g;
    if (icon)
        g.push_back({dcTimeIcon, 0, 0});
    g.push_back({h / 10, i, 0});
    g.push_back({h % 10, i + 1, 0});
    if (firstSeparator)
        g.push_back({dcSeparator, i + 1, 1});
    g.push_back({m / 10, i + 1, 2});
    g.push_back({m % 10, i + 2, 2});
    if (seconds) {
        g.push_back({dcSeparator, i + 2, 3});
        g.push_back({s / 10, i + 2, 4});
        g.push_back({s % 10, i + 3, 4});
    }
    return g;
}

// "+13°C" or "+13.2°C".
std::vector<TGlyph> TemperatureGlyphs(bool decimal, bool icon)
{
    const int i = icon ? 1 : 0;
    std::vector<TGlyph> g;
    if (icon)
        g.push_back({dcTemperatureIcon, 0, 0});
    g.push_back({dcDash, i, 0});
    g.push_back({1, i + 1, 0});
    g.push_back({3, i + 2, 0});
    if (decimal) {
        g.push_back({dcDecimalPoint, i + 2, 1});
        g.push_back({2, i + 2, 2});
        g.push_back({dcDegree, i + 3, 2});
        g.push_back({dcCelsius, i + 3, 3});
    } else {
        g.push_back({dcDegree, i + 3, 0});
        g.push_back({dcCelsius, i + 3, 1});
    }
    return g;
}

template <class C>
std::shared_ptr<C> Digits(int x, int y, int size, int format, int colour, bool icon, int offset = 0)
{
    auto e = std::make_shared<C>();
    e->x = static_cast<int16_t>(x);
    e->y = static_cast<int16_t>(y);
    e->size = static_cast<uint8_t>(size);
    e->format = static_cast<uint8_t>(format);
    e->colour = static_cast<uint8_t>(colour);
    e->showIcon = icon ? 1 : 0;
    e->utcOffset = static_cast<int8_t>(offset);
    return e;
}

std::shared_ptr<TSpecialFrameClockContainer> Clock(int x, int y, int size, int face = cfsRectangle, int offset = 0)
{
    auto e = std::make_shared<TSpecialFrameClockContainer>();
    e->x = static_cast<int16_t>(x);
    e->y = static_cast<int16_t>(y);
    e->SetSize(static_cast<uint8_t>(size));
    e->faceStyle = static_cast<uint8_t>(face);
    e->utcOffset = static_cast<int8_t>(offset);
    return e;
}

// Equal levels, or where and how often they differ.
::testing::AssertionResult SameLevels(const TLevelBitmap &actual, const TLevelBitmap &expected)
{
    if (actual.Width() != expected.Width() || actual.Height() != expected.Height())
        return ::testing::AssertionFailure() << "sizes differ";
    int differences = 0;
    std::ostringstream first;
    for (int y = 0; y < actual.Height(); ++y)
        for (int x = 0; x < actual.Width(); ++x)
            if (actual.Pixel(x, y) != expected.Pixel(x, y) && differences++ == 0)
                first << " first at " << x << "," << y << ": " << int(actual.Pixel(x, y)) << " instead of "
                      << int(expected.Pixel(x, y));
    if (differences == 0)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << differences << " pixels differ;" << first.str();
}

// The bounding box of the pixels that are not `ground`, as (left, top, right, bottom) with
// right and bottom excluded; empty when all are ground.
TRect Drawn(const TLevelBitmap &b, uint8_t ground)
{
    TRect r(b.Width(), b.Height(), 0, 0);
    for (int y = 0; y < b.Height(); ++y)
        for (int x = 0; x < b.Width(); ++x)
            if (b.Pixel(x, y) != ground) {
                r.left = std::min(r.left, x);
                r.top = std::min(r.top, y);
                r.right = std::max(r.right, x + 1);
                r.bottom = std::max(r.bottom, y + 1);
            }
    return r;
}

// Whether any pixel of the rectangle is not `ground`.
bool AnyDrawn(const TLevelBitmap &b, const TRect &r, uint8_t ground)
{
    for (int y = r.top; y < r.bottom; ++y)
        for (int x = r.left; x < r.right; ++x)
            if (b.Pixel(x, y) != ground)
                return true;
    return false;
}

QByteArray DeviceBytes(const TSpecialFrameBaseContainer &e)
{
    QByteArray bytes;
    qsizetype pos = 0;
    e.EncodeForDevice(bytes, pos);
    return bytes;
}

} // namespace

class SpecialFrameDrawing : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_FALSE(StripFiles()[0].isNull());
        InstallStrips();
    }
    void TearDown() override { InstallStrips(); }
};

TEST_F(SpecialFrameDrawing, TimeShowsItsDigitsAndBlinksTheShortSeparator)
{
    struct Case
    {
        int format;
        int second;
        bool icon;
        bool separator; // the first separator shows
    };
    const Case cases[] = {
        {0, 7, true, true},  {0, 8, true, false}, {0, 59, false, true},
        {0, 0, false, false}, {1, 8, true, true},  {1, 9, false, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << "format " << c.format << " second " << c.second);
        const auto time = Digits<TSpecialFrameTimeContainer>(3, 2, 3, c.format, 11, c.icon);
        TLevelBitmap canvas(100, 20, 2);
        DrawSpecialTime(canvas, *time, false, At(Utc(2024, 3, 5, 21, 47, c.second)));

        TLevelBitmap want(100, 20, 2);
        PaintGlyphs(want, 3, 11, 3, 2, TimeGlyphs(21, 47, c.second, c.format != 0, c.icon, c.separator));
        EXPECT_TRUE(SameLevels(canvas, want));
    }
}

TEST_F(SpecialFrameDrawing, TwoTimeElementsOfTwoColoursInOneFrame)
{
    TSpecialFrame frame;
    frame.containers[0] = Digits<TSpecialFrameTimeContainer>(0, 0, 2, 1, 9, true);
    frame.containers[5] = Digits<TSpecialFrameTimeContainer>(4, 10, 2, 0, 4, false, -3);
    const auto clock = At(Utc(2024, 3, 5, 8, 5, 31));
    const int before = SpecialFrameStrips().CacheEntry(sekTime).compositions;
    TLevelBitmap canvas(70, 20, 0);
    DrawSpecialFrame(canvas, frame, clock);

    TLevelBitmap want(70, 20, 0);
    PaintGlyphs(want, 2, 9, 0, 0, TimeGlyphs(8, 5, 31, true, true, true));
    PaintGlyphs(want, 2, 4, 4, 10, TimeGlyphs(5, 5, 31, false, false, true));
    EXPECT_TRUE(SameLevels(canvas, want));
    // The strip was composed for each of them, and is again on the next draw.
    EXPECT_EQ(SpecialFrameStrips().CacheEntry(sekTime).compositions, before + 2);
    DrawSpecialFrame(canvas, frame, clock);
    EXPECT_EQ(SpecialFrameStrips().CacheEntry(sekTime).compositions, before + 4);
    EXPECT_TRUE(SameLevels(canvas, want));
}

TEST_F(SpecialFrameDrawing, StripIsComposedOnlyWhenItsKindsSizeOrColourChanges)
{
    // A new set of strips starts with no size and level 15 in every kind's cache.
    const TSpecialFrameStrips fresh;
    for (uint8_t kind : {sekTime, sekDate, sekTemperature}) {
        EXPECT_EQ(fresh.CacheEntry(kind).sizeIndex, 10);
        EXPECT_EQ(fresh.CacheEntry(kind).colour, 15);
        EXPECT_EQ(fresh.ComposedStrip(kind).Width(), ComposedStripWidth);
        EXPECT_EQ(fresh.ComposedStrip(kind).Height(), ComposedStripHeight);
    }

    struct Step
    {
        uint8_t kind;
        int size;
        int colour;
        bool composes;
    };
    const Step steps[] = {
        {sekTime, 4, 15, true},         {sekTime, 4, 15, false}, {sekTime, 4, 7, true},
        {sekTime, 5, 7, true},          {sekDate, 5, 7, true},   {sekTime, 5, 7, false},
        {sekTemperature, 5, 200, true}, {sekTemperature, 5, 15, false}, // 200 draws as 15
    };
    TLevelBitmap canvas(200, 40);
    const auto clock = At(Utc(2024, 3, 5, 8, 5, 31));
    for (const Step &s : steps) {
        SCOPED_TRACE(testing::Message() << int(s.kind) << " size " << s.size << " colour " << s.colour);
        const int before = SpecialFrameStrips().CacheEntry(s.kind).compositions;
        if (s.kind == sekTime)
            DrawSpecialTime(canvas, *Digits<TSpecialFrameTimeContainer>(0, 0, s.size, 0, s.colour, true), false, clock);
        else if (s.kind == sekDate)
            DrawSpecialDate(canvas, *Digits<TSpecialFrameDateContainer>(0, 0, s.size, 0, s.colour, true), false, clock);
        else
            DrawSpecialTemperature(canvas, *Digits<TSpecialFrameTempContainer>(0, 0, s.size, 0, s.colour, true), false);
        const TSpecialFrameStrips::TCacheEntry entry = SpecialFrameStrips().CacheEntry(s.kind);
        EXPECT_EQ(entry.compositions, before + (s.composes ? 1 : 0));
        EXPECT_EQ(entry.sizeIndex, s.size - 1);
        EXPECT_EQ(entry.colour, std::min(s.colour, 15));
    }
    // New strips make every kind compose again.
    InstallStrips();
    EXPECT_EQ(SpecialFrameStrips().CacheEntry(sekTime).sizeIndex, 10);
    EXPECT_EQ(SpecialFrameStrips().CacheEntry(sekTime).colour, 15);
}

TEST_F(SpecialFrameDrawing, EveryDateFormatPutsItsFieldsInTheirColumnsAndRows)
{
    const char *shown[] = {
        "05-07",      "05-07-24", "05-07-2024", "05-07\n2024", "07-05",
        "07-05-24",   "07-05-2024", "07-05\n2024", "24-07-05",  "2024-07-05",
    };
    for (int format = 0; format < 10; ++format) {
        for (bool icon : {false, true}) {
            SCOPED_TRACE(testing::Message() << "format " << format << " icon " << icon);
            const auto date = Digits<TSpecialFrameDateContainer>(1, 1, 2, format, 13, icon);
            TLevelBitmap canvas(100, 20, 1);
            DrawSpecialDate(canvas, *date, false, At(Utc(2024, 7, 5, 10, 0, 0)));
            TLevelBitmap want(100, 20, 1);
            PaintGlyphs(want, 2, 13, 1, 1, PitchGlyphs(shown[format], icon ? dcDateIcon : -1));
            EXPECT_TRUE(SameLevels(canvas, want));
        }
    }
}

TEST_F(SpecialFrameDrawing, TemperatureShowsTheSampleValue)
{
    for (int format : {0, 1}) {
        for (bool icon : {false, true}) {
            SCOPED_TRACE(testing::Message() << "format " << format << " icon " << icon);
            const auto temp = Digits<TSpecialFrameTempContainer>(2, 3, 4, format, 6, icon);
            TLevelBitmap canvas(120, 20, 0);
            DrawSpecialTemperature(canvas, *temp, false);
            TLevelBitmap want(120, 20, 0);
            PaintGlyphs(want, 4, 6, 2, 3, TemperatureGlyphs(format != 0, icon));
            EXPECT_TRUE(SameLevels(canvas, want));
        }
    }
}

TEST_F(SpecialFrameDrawing, ElementBoxesCountGlyphsGapsAndRows)
{
    struct Case
    {
        uint8_t kind;
        uint8_t format;
        bool icon;
        int size;
        TSpecialElementBox box;
    };
    const Case cases[] = {
        {sekTime, 0, false, 1, {5, 2, 1, 17, 5}},
        {sekTime, 7, true, 10, {9, 4, 1, 456, 64}}, // any format but 0 has seconds
        {sekTemperature, 0, true, 4, {6, 4, 1, 74, 16}},
        {sekTemperature, 1, false, 4, {7, 3, 1, 83, 16}},
        {sekDate, 3, true, 3, {6, 5, 2, 58, 26}},
        {sekDate, 8, false, 5, {8, 7, 1, 149, 24}},
        {sekDate, 9, true, 2, {11, 10, 1, 76, 8}},
        {sekDate, 4, false, 1, {5, 4, 1, 19, 5}},
        {sekClock, 0, false, 4, {0, 0, 0, 47, 47}},
        {sekClock, 0, false, 10, {0, 0, 0, 95, 95}},
        {sekDate, 10, false, 2, {}},
        {sekTime, 0, false, 0, {}},
        {sekTime, 0, false, 11, {}},
        {sekClock, 0, false, 0, {}},
        {sekEmpty, 0, false, 3, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << "kind " << int(c.kind) << " format " << int(c.format) << " size " << c.size);
        const TSpecialElementBox box = SpecialElementBox(c.kind, c.format, c.icon, c.size);
        EXPECT_EQ(box, c.box) << box.glyphs << " " << box.gaps << " " << box.rows << " " << box.width << "x" << box.height;
    }
    // From the element's own bytes.
    EXPECT_EQ(SpecialElementBox(*Digits<TSpecialFrameDateContainer>(9, 9, 3, 3, 1, true)),
              SpecialElementBox(sekDate, 3, true, 3));
    EXPECT_EQ(SpecialElementBox(*Clock(9, 9, 4)).width, 47);
    EXPECT_TRUE(SpecialElementBox(*NewSpecialContainer(sekEmpty)).IsEmpty());
}

TEST_F(SpecialFrameDrawing, DrawnDigitsFillTheirBoxUpToTheLastGlyph)
{
    struct Kind
    {
        uint8_t kind;
        int formats;
    };
    const auto clock = At(Utc(2024, 11, 28, 23, 58, 47));
    for (const Kind k : {Kind{sekTime, 2}, Kind{sekTemperature, 2}, Kind{sekDate, 10}}) {
        for (int format = 0; format < k.formats; ++format) {
            for (bool icon : {false, true}) {
                for (int size = 1; size <= DigitStripCount; ++size) {
                    SCOPED_TRACE(testing::Message()
                                 << "kind " << int(k.kind) << " format " << format << " icon " << icon << " size " << size);
                    const TSpecialElementBox box = SpecialElementBox(k.kind, static_cast<uint8_t>(format), icon, size);
                    TLevelBitmap canvas(box.width + 8, box.height + 8, LevelTransparent);
                    TSpecialFrame frame;
                    frame.containers[0] = NewSpecialContainer(k.kind);
                    auto &e = dynamic_cast<TSpecialFrameSimpleContainer &>(*frame.containers[0]);
                    e.x = e.y = 4;
                    e.size = static_cast<uint8_t>(size);
                    e.format = static_cast<uint8_t>(format);
                    e.showIcon = icon;
                    DrawSpecialFrame(canvas, frame, clock);
                    const TRect drawn = Drawn(canvas, LevelTransparent);
                    ASSERT_FALSE(drawn.IsEmpty());
                    EXPECT_GE(drawn.left, 4);
                    EXPECT_GE(drawn.top, 4);
                    EXPECT_LE(drawn.right, 4 + box.width);
                    EXPECT_LE(drawn.bottom, 4 + box.height);
                    // The last glyph stands in the box's last cell.
                    const TDigitSize d = DigitSizes[static_cast<size_t>(size)];
                    EXPECT_GT(drawn.right, 4 + box.width - d.width);
                }
            }
        }
    }
}

namespace {

// A hand end by the clock's formula: r + length r sin A, r + length r cos A, A in degrees.
QPoint HandEnd(int c, double length, double degrees)
{
    const double r = c;
    const double a = degrees * std::numbers::pi / 180.0;
    return QPoint(static_cast<int>(r + length * r * std::sin(a)), static_cast<int>(r + length * r * std::cos(a)));
}

// Distance of a point from the segment centre-end.
double FromSegment(QPointF p, QPointF a, QPointF b)
{
    const QPointF ab = b - a;
    const double t = std::clamp(QPointF::dotProduct(p - a, ab) / QPointF::dotProduct(ab, ab), 0.0, 1.0);
    const QPointF q = a + t * ab - p;
    return std::hypot(q.x(), q.y());
}

} // namespace

TEST_F(SpecialFrameDrawing, ClockHandsEndWhereTheFormulaPutsThem)
{
    struct Time
    {
        int h, m, s;
    };
    const int thickness[] = {3, 3, 5, 5, 5, 7, 7, 7, 9, 9};
    for (int size : {1, 5, 10}) {
        for (const Time t : {Time{10, 8, 37}, Time{16, 41, 52}}) {
            SCOPED_TRACE(testing::Message() << "size " << size << " at " << t.h << ":" << t.m << ":" << t.s);
            const auto clock = Clock(0, 0, size);
            const int side = 8 * size + 15;
            const int c = side / 2;
            TLevelBitmap canvas(side, side, 3);
            DrawSpecialClock(canvas, *clock, false, At(Utc(2024, 3, 5, t.h, t.m, t.s)));

            // The second hand starts from the inner cells of the hand mask only: the k - 2
            // middle ones across.
            const int k = thickness[size - 1];
            struct Hand
            {
                int level;
                QPoint end;
                double spread; // how far a pixel of the hand lies from its axis at most
            };
            const Hand hands[] = {
                {13, HandEnd(c, 0.6, 180.0 - ((t.h % 12) * 30 + t.m * 0.5)), k / 2 + 1.5},
                {14, HandEnd(c, 0.84, 180.0 - t.m * 6), k / 2 + 1.5},
                {15, HandEnd(c, 0.84, 180.0 - t.s * 6), (k - 2) / 2 * 1.42 + 0.75},
            };
            for (const Hand &hand : hands) {
                SCOPED_TRACE(hand.level);
                // The line stops one pixel short of its end.
                EXPECT_NE(canvas.Pixel(hand.end.x(), hand.end.y()), hand.level);
                bool nextToEnd = false;
                bool nearMiddle = false;
                const QPoint middle = (QPoint(c, c) + hand.end) / 2;
                for (int dy = -1; dy <= 1; ++dy)
                    for (int dx = -1; dx <= 1; ++dx) {
                        nextToEnd |= canvas.Pixel(hand.end.x() + dx, hand.end.y() + dy) == hand.level;
                        nearMiddle |= canvas.Pixel(middle.x() + dx, middle.y() + dy) == hand.level;
                    }
                EXPECT_TRUE(nextToEnd);
                EXPECT_TRUE(nearMiddle);
                // Every pixel of the hand lies along it, within its thickness.
                for (int y = 0; y < side; ++y) {
                    for (int x = 0; x < side; ++x) {
                        if (canvas.Pixel(x, y) == hand.level) {
                            ASSERT_LE(FromSegment(QPointF(x, y), QPointF(c, c), hand.end), hand.spread) << x << "," << y;
                        }
                    }
                }
            }
            EXPECT_EQ(canvas.Pixel(c, c), 0); // black centre
        }
    }
}

TEST_F(SpecialFrameDrawing, ClockFacesAndHourMarks)
{
    const auto at = At(Utc(2024, 3, 5, 10, 8, 37));
    const int outline[] = {1, 2, 2, 3, 3, 4, 4, 5, 5, 5};
    auto draw = [&](int size, int face) {
        const int side = 8 * size + 15;
        TLevelBitmap canvas(side, side, 3);
        DrawSpecialClock(canvas, *Clock(0, 0, size, face), false, at);
        return canvas;
    };
    for (int size : {1, 2, 3, 4, 6, 10}) {
        const int side = 8 * size + 15;
        const int c = side / 2;
        const int w = outline[size - 1];
        // The marks of the top, as runs (x from, x to, y); the others are the same turned.
        struct TRun
        {
            int x0, x1, y;
        };
        std::vector<TRun> top;
        if (size <= 3)
            top = {{c - 1, c + 1, w}};
        else
            top = {{c - 3, c + 3, w}, {c - 2, c + 2, w + 1}};
        for (int face : {cfsRectangle, cfsRoundedRectangle, cfsEllipse}) {
            SCOPED_TRACE(testing::Message() << "size " << size << " face " << face);
            const TLevelBitmap b = draw(size, face);
            EXPECT_EQ(b.Pixel(c, c), 0);
            for (const TRun &run : top) {
                for (int x = run.x0; x <= run.x1; ++x) {
                    EXPECT_EQ(b.Pixel(x, run.y), 12) << "top " << x;
                    EXPECT_EQ(b.Pixel(x, side - 1 - run.y), 12) << "bottom " << x;
                    EXPECT_EQ(b.Pixel(run.y, x), 12) << "left " << x;
                    EXPECT_EQ(b.Pixel(side - 1 - run.y, x), 12) << "right " << x;
                }
            }
            // The outline at the middle of the sides is w pixels thick.
            for (int i = 0; i < w; ++i) {
                EXPECT_EQ(b.Pixel(c, i), 12);
                EXPECT_EQ(b.Pixel(i, c), 12);
                EXPECT_EQ(b.Pixel(c, side - 1 - i), 12);
                EXPECT_EQ(b.Pixel(side - 1 - i, c), 12);
            }
            if (face == cfsRectangle) {
                for (int i = 0; i < w; ++i)
                    EXPECT_EQ(b.Pixel(c + 5, i), 12);
                EXPECT_EQ(b.Pixel(c + 5, w), 0);
                EXPECT_EQ(b.Pixel(0, 0), 12);
                EXPECT_EQ(b.Pixel(side - 1, side - 1), 12);
                EXPECT_EQ(b.Pixel(top.back().x0 - 1, top.back().y), 0); // the mark ends
            } else {
                // Outside a round face the canvas stays.
                EXPECT_EQ(b.Pixel(0, 0), 3);
                EXPECT_EQ(b.Pixel(side - 1, 0), 3);
            }
        }
        // Rounded corners are not the ellipse; any style above 1 is the ellipse.
        const TLevelBitmap ellipse = draw(size, cfsEllipse);
        EXPECT_FALSE(SameLevels(draw(size, cfsRoundedRectangle), ellipse));
        for (int face : {3, 7, 255})
            EXPECT_TRUE(SameLevels(draw(size, face), ellipse)) << face;
    }
}

TEST_F(SpecialFrameDrawing, EveryKindShowsUtcPlusItsOffsetPlusTheDaylightShift)
{
    // One frame of all four kinds; its pictures at an instant in a zone must equal those of
    // the same frame with offset 0 at the expected local time in UTC.
    auto frameWithOffset = [](int offset) {
        TSpecialFrame frame;
        frame.containers[0] = Digits<TSpecialFrameTimeContainer>(0, 0, 2, 1, 15, false, offset);
        frame.containers[1] = Digits<TSpecialFrameDateContainer>(0, 10, 2, 2, 15, false, offset);
        frame.containers[2] = Digits<TSpecialFrameTempContainer>(0, 20, 2, 1, 15, false, offset);
        frame.containers[3] = Clock(80, 0, 2, cfsEllipse, offset);
        return frame;
    };
    struct Case
    {
        const char *name;
        const char *zone;
        int offset;
        QDateTime utc;
        QDateTime local;
    };
    const Case cases[] = {
        {"winter in Warsaw", "Europe/Warsaw", 1, Utc(2024, 1, 15, 11, 22, 33), Utc(2024, 1, 15, 12, 22, 33)},
        {"summer in Warsaw", "Europe/Warsaw", 1, Utc(2024, 7, 15, 11, 22, 33), Utc(2024, 7, 15, 13, 22, 33)},
        {"summer midnight", "Europe/Warsaw", 1, Utc(2024, 7, 15, 22, 30, 0), Utc(2024, 7, 16, 0, 30, 0)},
        {"negative offset, same day", "America/New_York", -5, Utc(2024, 1, 15, 12, 0, 0), Utc(2024, 1, 15, 7, 0, 0)},
        {"negative offset, day before", "America/New_York", -5, Utc(2024, 1, 15, 3, 0, 0), Utc(2024, 1, 14, 22, 0, 0)},
        {"no daylight saving", "Asia/Tokyo", 9, Utc(2024, 7, 15, 20, 1, 2), Utc(2024, 7, 16, 5, 1, 2)},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        TLevelBitmap shown(120, 40, 0);
        DrawSpecialFrame(shown, frameWithOffset(c.offset), At(c.utc, c.zone));
        TLevelBitmap expected(120, 40, 0);
        DrawSpecialFrame(expected, frameWithOffset(0), At(c.local));
        EXPECT_TRUE(SameLevels(shown, expected));
        EXPECT_EQ(SpecialElementLocalTime(c.utc, QTimeZone(QByteArray(c.zone)), c.offset), c.local);
    }

    // The digits themselves: July in Warsaw shows 13:22:33; a negative offset shows today.
    TLevelBitmap summer(120, 40, 0);
    DrawSpecialFrame(summer, frameWithOffset(1), At(Utc(2024, 7, 15, 11, 22, 33), "Europe/Warsaw"));
    TLevelBitmap want(120, 40, 0);
    PaintGlyphs(want, 2, 15, 0, 0, TimeGlyphs(13, 22, 33, true, false, true));
    PaintGlyphs(want, 2, 15, 0, 10, PitchGlyphs("15-07-2024"));
    PaintGlyphs(want, 2, 15, 0, 20, TemperatureGlyphs(true, false));
    DrawSpecialClock(want, *Clock(80, 0, 2, cfsEllipse), false, At(Utc(2024, 7, 15, 13, 22, 33)));
    EXPECT_TRUE(SameLevels(summer, want));

    TLevelBitmap newYork(120, 40, 0);
    const auto date = Digits<TSpecialFrameDateContainer>(0, 0, 2, 2, 15, false, -5);
    DrawSpecialDate(newYork, *date, false, At(Utc(2024, 1, 15, 12, 0, 0), "America/New_York"));
    TLevelBitmap today(120, 40, 0);
    PaintGlyphs(today, 2, 15, 0, 0, PitchGlyphs("15-01-2024"));
    EXPECT_TRUE(SameLevels(newYork, today));
}

TEST_F(SpecialFrameDrawing, DamagedElementBytesDrawNothingOrClampAndStayAsStored)
{
    enum eExpect { Nothing, AsReference };
    struct Case
    {
        const char *name;
        uint8_t kind;
        std::function<void(TSpecialFrameBaseContainer &)> damage;
        eExpect expect;
        std::function<void(TSpecialFrameBaseContainer &)> reference; // for AsReference
    };
    auto digits = [](auto f) {
        return [f](TSpecialFrameBaseContainer &e) { f(dynamic_cast<TSpecialFrameSimpleContainer &>(e)); };
    };
    auto clock = [](auto f) {
        return [f](TSpecialFrameBaseContainer &e) { f(dynamic_cast<TSpecialFrameClockContainer &>(e)); };
    };
    const Case cases[] = {
        {"time of size 0", sekTime, digits([](auto &e) { e.size = 0; }), Nothing, {}},
        {"time of size 11", sekTime, digits([](auto &e) { e.size = 11; }), Nothing, {}},
        {"temperature of size 255", sekTemperature, digits([](auto &e) { e.size = 255; }), Nothing, {}},
        {"date format 10", sekDate, digits([](auto &e) { e.format = 10; }), Nothing, {}},
        {"date format 255", sekDate, digits([](auto &e) { e.format = 255; }), Nothing, {}},
        {"clock of size 0", sekClock, clock([](auto &e) { e.size = 0; }), Nothing, {}},
        {"clock of size 11", sekClock, clock([](auto &e) { e.size = 11; }), Nothing, {}},
        {"time level 16", sekTime, digits([](auto &e) { e.colour = 16; }), AsReference,
         digits([](auto &e) { e.colour = 15; })},
        {"date level 200", sekDate, digits([](auto &e) { e.colour = 200; }), AsReference,
         digits([](auto &e) { e.colour = 15; })},
        {"clock levels 99", sekClock,
         clock([](auto &e) { e.secondColour = e.minuteColour = e.hourColour = e.frameColour = 99; }), AsReference,
         clock([](auto &e) { e.secondColour = e.minuteColour = e.hourColour = e.frameColour = 15; })},
        {"clock face 200", sekClock, clock([](auto &e) { e.faceStyle = 200; }), AsReference,
         clock([](auto &e) { e.faceStyle = cfsEllipse; })},
        {"clock side out of step with its size", sekClock, clock([](auto &e) { e.width = e.height = 9; }),
         AsReference, clock([](auto &) {})},
    };
    const auto at = At(Utc(2024, 3, 5, 10, 8, 37));
    auto element = [](uint8_t kind) {
        TSpecialFrame frame;
        frame.containers[0] = NewSpecialContainer(kind);
        TSpecialFrameBaseContainer &e = *frame.containers[0];
        e.x = 2;
        e.y = 1;
        if (auto *d = dynamic_cast<TSpecialFrameSimpleContainer *>(&e)) {
            d->size = 3;
            d->colour = 9;
            d->utcOffset = 0;
        } else if (auto *k = dynamic_cast<TSpecialFrameClockContainer *>(&e)) {
            k->SetSize(3);
            k->utcOffset = 0;
        }
        return frame;
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        TSpecialFrame frame = element(c.kind);
        c.damage(*frame.containers[0]);
        const QByteArray stored = DeviceBytes(*frame.containers[0]);
        TLevelBitmap canvas(120, 50, 5);
        DrawSpecialFrame(canvas, frame, at);
        EXPECT_EQ(DeviceBytes(*frame.containers[0]), stored);
        if (c.expect == Nothing) {
            EXPECT_TRUE(SameLevels(canvas, TLevelBitmap(120, 50, 5)));
            continue;
        }
        TSpecialFrame reference = element(c.kind);
        c.reference(*reference.containers[0]);
        TLevelBitmap want(120, 50, 5);
        DrawSpecialFrame(want, reference, at);
        EXPECT_TRUE(SameLevels(canvas, want));
        EXPECT_FALSE(SameLevels(want, TLevelBitmap(120, 50, 5)));
    }
}

TEST_F(SpecialFrameDrawing, MissingStripLeavesTheElementsOfItsSizeUndrawn)
{
    SpecialFrameStrips().SetDigitStrip(3, QImage());
    EXPECT_EQ(SpecialFrameStrips().DigitStrip(3), nullptr);
    TSpecialFrame frame;
    frame.containers[0] = Digits<TSpecialFrameTimeContainer>(0, 0, 3, 1, 15, true);
    frame.containers[1] = Digits<TSpecialFrameTempContainer>(0, 20, 3, 1, 15, true);
    frame.containers[2] = Digits<TSpecialFrameDateContainer>(0, 40, 2, 0, 15, true);
    frame.containers[3] = Clock(100, 0, 2);
    const auto at = At(Utc(2024, 3, 5, 10, 8, 37));
    TLevelBitmap canvas(140, 60, 0);
    DrawSpecialFrame(canvas, frame, at);
    // Nothing of size 3; the date of size 2 and the clock are there.
    EXPECT_FALSE(AnyDrawn(canvas, TRect(0, 0, 100, 40), 0));
    EXPECT_TRUE(AnyDrawn(canvas, TRect(0, 40, 100, 60), 0));
    EXPECT_TRUE(AnyDrawn(canvas, TRect(100, 0, 140, 40), 0));

    // With the strip back the same frame draws whole.
    InstallStrips();
    DrawSpecialFrame(canvas, frame, at);
    EXPECT_TRUE(AnyDrawn(canvas, TRect(0, 0, 100, 20), 0));
    EXPECT_TRUE(AnyDrawn(canvas, TRect(0, 20, 100, 40), 0));
}

TEST_F(SpecialFrameDrawing, BothSurfacesShowTheSameLevels)
{
    TSpecialFrame frame;
    frame.containers[0] = Digits<TSpecialFrameTimeContainer>(3, 2, 3, 0, 11, true);
    frame.containers[1] = Digits<TSpecialFrameDateContainer>(-6, 20, 2, 3, 4, true);
    frame.containers[2] = Digits<TSpecialFrameTempContainer>(60, 58, 2, 1, 0, true); // cut at the bottom
    frame.containers[4] = Clock(100, 3, 3, cfsRoundedRectangle);
    frame.containers[7] = Clock(130, -5, 2, cfsEllipse);
    frame.containers[11] = Digits<TSpecialFrameTimeContainer>(70, 30, 1, 1, 15, false, -7);
    const auto at = At(Utc(2024, 3, 5, 10, 8, 37), "Europe/Warsaw");

    TLevelBitmap levels(150, 64);
    for (int y = 0; y < levels.Height(); ++y)
        for (int x = 0; x < levels.Width(); ++x)
            levels.SetPixel(x, y, static_cast<uint8_t>((x / 3 + y) % 16));
    QImage image = levels.ToImage().convertToFormat(QImage::Format_RGB32);
    DrawSpecialFrame(levels, frame, at);
    DrawSpecialFrame(image, frame, at);
    TLevelBitmap back;
    ASSERT_TRUE(back.AssignImage(image));
    EXPECT_TRUE(SameLevels(back, levels));

    // Over a colour of no level the key leaves the image's own colour, one element at a time.
    const QRgb blue = qRgb(0, 0, 200);
    QImage plain(150, 64, QImage::Format_RGB32);
    plain.fill(blue);
    TLevelBitmap keyed(150, 64, LevelTransparent);
    for (const TSpecialContainerPtr &slot : frame.containers) {
        if (auto *t = dynamic_cast<TSpecialFrameTimeContainer *>(slot.get())) {
            DrawSpecialTime(plain, *t, false, at);
            DrawSpecialTime(keyed, *t, false, at);
        } else if (auto *d = dynamic_cast<TSpecialFrameDateContainer *>(slot.get())) {
            DrawSpecialDate(plain, *d, false, at);
            DrawSpecialDate(keyed, *d, false, at);
        } else if (auto *p = dynamic_cast<TSpecialFrameTempContainer *>(slot.get())) {
            DrawSpecialTemperature(plain, *p, false);
            DrawSpecialTemperature(keyed, *p, false);
        } else if (auto *k = dynamic_cast<TSpecialFrameClockContainer *>(slot.get())) {
            DrawSpecialClock(plain, *k, false, at);
            DrawSpecialClock(keyed, *k, false, at);
        }
    }
    int kept = 0;
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 150; ++x) {
            const uint8_t level = keyed.Pixel(x, y);
            kept += level == LevelTransparent;
            ASSERT_EQ(plain.pixel(x, y), level == LevelTransparent ? blue : LevelPaletteRgb(level)) << x << "," << y;
        }
    EXPECT_GT(kept, 0);
}

TEST_F(SpecialFrameDrawing, AtOriginDrawsTheElementAtTheCanvasCorner)
{
    const auto at = At(Utc(2024, 3, 5, 10, 8, 37));
    auto both = [&](auto element, auto draw) {
        TLevelBitmap moved(60, 60, 1);
        draw(moved, *element, true);
        element->x = 0;
        element->y = 0;
        TLevelBitmap placed(60, 60, 1);
        draw(placed, *element, false);
        EXPECT_TRUE(SameLevels(moved, placed));
        EXPECT_FALSE(SameLevels(placed, TLevelBitmap(60, 60, 1)));
    };
    both(Digits<TSpecialFrameTimeContainer>(13, 7, 2, 1, 8, true),
         [&](TLevelBitmap &b, const TSpecialFrameTimeContainer &e, bool o) { DrawSpecialTime(b, e, o, at); });
    both(Digits<TSpecialFrameDateContainer>(13, 7, 2, 7, 8, true),
         [&](TLevelBitmap &b, const TSpecialFrameDateContainer &e, bool o) { DrawSpecialDate(b, e, o, at); });
    both(Digits<TSpecialFrameTempContainer>(13, 7, 2, 0, 8, true),
         [&](TLevelBitmap &b, const TSpecialFrameTempContainer &e, bool o) { DrawSpecialTemperature(b, e, o); });
    both(Clock(13, 7, 3, cfsRoundedRectangle),
         [&](TLevelBitmap &b, const TSpecialFrameClockContainer &e, bool o) { DrawSpecialClock(b, e, o, at); });
}

TEST_F(SpecialFrameDrawing, FitTakesTheLargestSizeThatFitsAndCentres)
{
    struct Case
    {
        const char *name;
        uint8_t kind;
        int format;
        bool icon;
        int width, height;
        int size, x, y, boxWidth, boxHeight;
    };
    const Case cases[] = {
        {"time with icon", sekTime, 0, true, 128, 32, 5, 11, 4, 105, 24},
        {"time with seconds", sekTime, 1, false, 64, 16, 2, 6, 4, 51, 8},
        {"too wide even at size 1", sekTime, 1, true, 20, 8, 1, 0, 1, 31, 5},
        {"temperature exactly fitting", sekTemperature, 1, true, 96, 16, 4, 0, 0, 96, 16},
        {"two-row date", sekDate, 3, false, 64, 32, 3, 8, 3, 48, 26},
        {"long date", sekDate, 9, true, 128, 64, 3, 10, 26, 108, 12},
        {"large display", sekDate, 0, false, 1000, 200, 10, 368, 68, 264, 64},
        {"too high even at size 1", sekTemperature, 0, false, 200, 3, 1, 91, 0, 18, 5},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        TSpecialFrame frame;
        frame.SetType(c.kind);
        auto &e = dynamic_cast<TSpecialFrameSimpleContainer &>(*frame.containers[0]);
        e.format = static_cast<uint8_t>(c.format);
        e.showIcon = c.icon;
        e.x = e.y = 77;
        int w = -1, h = -1;
        if (c.kind == sekTime)
            FitTimeToDisplay(&frame, c.width, c.height, &w, &h);
        else if (c.kind == sekDate)
            FitDateToDisplay(&frame, c.width, c.height, &w, &h);
        else
            FitTemperatureToDisplay(&frame, c.width, c.height, &w, &h);
        EXPECT_EQ(e.size, c.size);
        EXPECT_EQ(e.x, c.x);
        EXPECT_EQ(e.y, c.y);
        EXPECT_EQ(w, c.boxWidth);
        EXPECT_EQ(h, c.boxHeight);
        EXPECT_EQ(SpecialElementBox(e), SpecialElementBox(c.kind, e.format, c.icon, c.size));
        // The outputs may be left out.
        FitTimeToDisplay(&frame, c.width, c.height);
        FitDateToDisplay(&frame, c.width, c.height, nullptr, &h);
        FitTemperatureToDisplay(&frame, c.width, c.height, &w, nullptr);
        EXPECT_EQ(e.size, c.size);
    }
}

TEST_F(SpecialFrameDrawing, FitClockTakesTheLargestSideFromTheClockMinimumUp)
{
    struct Case
    {
        int width, height;
        int size, side, x, y;
    };
    const Case cases[] = {
        {128, 22, 0, 0, 5, 6}, // below the minimum: size 0, the rest as it was
        {22, 200, 0, 0, 5, 6},
        {23, 23, 1, 23, 0, 0},
        {128, 32, 2, 31, 48, 0},
        {200, 100, 10, 95, 52, 2},
        {94, 94, 9, 87, 3, 3},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << "x" << c.height);
        TSpecialFrame frame;
        frame.containers[0] = Clock(5, 6, 4);
        auto &clock = dynamic_cast<TSpecialFrameClockContainer &>(*frame.containers[0]);
        int side = -1;
        FitClockToDisplay(&frame, c.width, c.height, &side);
        EXPECT_EQ(clock.size, c.size);
        EXPECT_EQ(side, c.side);
        EXPECT_EQ(clock.x, c.x);
        EXPECT_EQ(clock.y, c.y);
        if (c.size > 0) {
            EXPECT_EQ(clock.width, c.side);
            EXPECT_EQ(clock.height, c.side);
        }
        FitClockToDisplay(&frame, c.width, c.height);
        EXPECT_EQ(clock.size, c.size);
    }
}

TEST_F(SpecialFrameDrawing, FitNeedsAFrameAndAnElementOfItsKindInSlotZero)
{
    using TFit = std::function<void(TSpecialFrame *, int *)>;
    const TFit fits[] = {
        [](TSpecialFrame *f, int *out) { FitTimeToDisplay(f, 100, 50, out, out); },
        [](TSpecialFrame *f, int *out) { FitDateToDisplay(f, 100, 50, out, out); },
        [](TSpecialFrame *f, int *out) { FitTemperatureToDisplay(f, 100, 50, out, out); },
        [](TSpecialFrame *f, int *out) { FitClockToDisplay(f, 100, 50, out); },
    };
    const uint8_t kinds[] = {sekTime, sekDate, sekTemperature, sekClock};
    for (size_t i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        int out = -1;
        try {
            fits[i](nullptr, &out);
            ADD_FAILURE() << "no exception";
        } catch (const std::invalid_argument &e) {
            EXPECT_STREQ(e.what(), "Null special frame");
        }
        // Another kind in slot 0 (or none, or the fit's kind in another slot): nothing changes.
        for (uint8_t other : {uint8_t{sekEmpty}, kinds[(i + 1) % 4]}) {
            TSpecialFrame frame;
            frame.SetType(other);
            frame.containers[3] = NewSpecialContainer(kinds[i]);
            const TSpecialFrame before = frame;
            fits[i](&frame, &out);
            EXPECT_EQ(out, 0);
            for (int slot : {0, 3})
                EXPECT_EQ(DeviceBytes(*frame.containers[slot]), DeviceBytes(*before.containers[slot]));
        }
    }
    // A date of an unknown format has no box and stays as it is.
    TSpecialFrame frame;
    frame.containers[0] = Digits<TSpecialFrameDateContainer>(4, 4, 2, 12, 15, true);
    int w = -1;
    FitDateToDisplay(&frame, 100, 50, &w);
    EXPECT_EQ(w, 0);
    EXPECT_EQ(dynamic_cast<TSpecialFrameDateContainer &>(*frame.containers[0]).size, 2);
}

TEST_F(SpecialFrameDrawing, RenderFrameDrawsThePixelsThenTheElements)
{
    const int w = 60, h = 12;
    TFrm frame(w * h, 1000);
    for (int i = 0; i < w * h; ++i)
        frame.Pixels[static_cast<size_t>(i)] = static_cast<TPixelLevel>(i % 7);
    const auto at = At(Utc(2024, 3, 5, 10, 8, 37));

    TLevelBitmap plain;
    ASSERT_TRUE(RenderFrame(plain, frame, w, h, at));
    TLevelBitmap pixels(w, h);
    pixels.WritePixels(frame.Pixels.data());
    EXPECT_TRUE(SameLevels(plain, pixels));

    frame.SetSpecial(true);
    frame.SpecialFrame->containers[2] = Digits<TSpecialFrameTimeContainer>(1, 1, 2, 1, 15, true);
    TLevelBitmap special(3, 3, 9); // any former size
    ASSERT_TRUE(RenderFrame(special, frame, w, h, at));
    TLevelBitmap want = pixels;
    DrawSpecialFrame(want, *frame.SpecialFrame, at);
    EXPECT_TRUE(SameLevels(special, want));
    EXPECT_FALSE(SameLevels(special, pixels));

    // A frame with fewer pixels than the display: the rest is level 0.
    frame.Pixels.resize(static_cast<size_t>(w * 2));
    ASSERT_TRUE(RenderFrame(special, frame, w, h, at));
    for (int y = 2; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            if (x >= 59 || y >= 9) { // beside and below the time element
                ASSERT_EQ(special.Pixel(x, y), 0) << x << "," << y;
            }
        }
    }
    EXPECT_EQ(special.Pixel(5, 0), pixels.Pixel(5, 0));
}
