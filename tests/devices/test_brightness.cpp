// The brightness schedule chart and strip, and the sensor curve dialog's geometry and drags.
#include <gtest/gtest.h>

#include "devices/Ubrightnessschedule.h"
#include "devices/Ubrightnesssensor.h"

#include <QColor>

namespace {

// A plot of 480 x 200 pixels from (50, 10): 20 pixels an hour, 50 a level. The strip below
// starts at x 0, so its "auto" box is 50 wide.
const TBrightnessChartLayout Layout(QRectF(50, 10, 480, 200), QRectF(0, 0, 530, 24));

// Monday: hours 0..11 automatic, 12..23 at level 2.
TVX5Display HalfAutomatic()
{
    // Only Monday's 24 entries are set; every other day keeps whatever a default-constructed
    // display holds.
    TVX5Display d;
    for (int h = 0; h < 24; ++h)
        d.schedule[size_t(h)] = h < 12 ? BrightnessAutomatic : 2;
    return d;
}

// Renders one day as 24 characters, 'X' for an automatic hour and the level digit otherwise,
// reading entries day * 24 to day * 24 + 23; HalfAutomatic() gives "XXXXXXXXXXXX222222222222".
std::string Day(const TVX5Display &d, int day = 0)
{
    std::string out;
    for (int h = 0; h < 24; ++h) {
        const uint8_t v = d.schedule[size_t(day * 24 + h)];
        out += v == BrightnessAutomatic ? 'X' : char('0' + v);
    }
    return out;
}

// With 20 pixels an hour from x 50, hour h spans 50 + 20h up to 70 + 20h, so X(12) lies midway at
// 300.
double X(int hour) // centre of an hour's span
{
    return Layout.HourCentreX(hour);
}

} // namespace

// Hours are half-open spans: 69.9 is still hour 0 and 70 starts hour 1, with -1 left of the plot
// and 24 from x 530 on. Levels count up from the bottom at y 210 in steps of 50, and a y exactly
// on a boundary belongs to the higher level.
TEST(BrightnessChart, PixelsToHoursAndLevels)
{
    const std::pair<double, int> hours[] = {{0, -1}, {49.9, -1}, {50, 0}, {69.9, 0}, {70, 1}, {529.9, 23}, {530, 24}, {900, 24}};
    for (const auto &[x, hour] : hours)
        EXPECT_EQ(Layout.HourAt(x), hour) << x;
    // 160.1 is level 0 but 160 is level 1; y 10 is the top and gives 4, and points above or below
    // the plot are held to 4 and 0.
    const std::pair<double, int> levels[] = {{210, 0}, {160.1, 0}, {160, 1}, {10.1, 3}, {10, 4}, {-40, 4}, {300, 0}};
    for (const auto &[y, level] : levels)
        EXPECT_EQ(Layout.LevelAt(y), level) << y;

    // x = 50 + 0 * 20 + 5 and width 10 put the bar in the middle half of its hour; top = 210 - 4 *
    // 50 = 10, height 200.
    EXPECT_EQ(Layout.BarRect(0, 4), QRectF(55, 10, 10, 200)) << "centred in its hour, half as wide";
    // Hour 23 gives x = 50 + 460 + 5 = 515; level 1 gives top 160 and height 50.
    EXPECT_EQ(Layout.BarRect(23, 1), QRectF(515, 160, 10, 50));
    EXPECT_EQ(Layout.BarRect(5, 0).height(), 0);
    EXPECT_EQ(Layout.AutoBoxRect(), QRectF(0, 0, 50, 24));
    // Strip boxes share the bars' x and width (95 = 50 + 2 * 20 + 5) and fill the strip's 24-pixel
    // height.
    EXPECT_EQ(Layout.HourBoxRect(2), QRectF(95, 0, 10, 24));
    // Each level is 25 %, so the labels run "0 %", "25 %" … "100 %".
    for (int level = 0; level <= 4; ++level)
        EXPECT_EQ(TBrightnessChartLayout::LevelLabel(level), QString::number(level * 25) + QStringLiteral(" %"));
}

TEST(BrightnessChart, ClicksSetHoursAndDays)
{
    struct Case
    {
        const char *what;
        QPointF point;
        bool left;
        const char *monday;
    };
    // By the level bands, y 150 is level 1, 40 and 60 are level 3, 10 is 4 and 230 is 0. A click
    // at or below a bar's top sets that level with either button; above the bar only the left
    // button raises it. Automatic hours and points right of the hours are left alone, while points
    // left of the hours set every non-automatic hour of the day.
    const Case cases[] = {
        {"a bar, any button", {X(12), 150}, false, "XXXXXXXXXXXX122222222222"},
        {"above a bar, left button", {X(13), 40}, true, "XXXXXXXXXXXX232222222222"},
        {"above a bar, right button", {X(13), 40}, false, "XXXXXXXXXXXX222222222222"},
        {"the top of the plot", {X(14), 10}, true, "XXXXXXXXXXXX224222222222"},
        {"below the plot", {X(14), 230}, true, "XXXXXXXXXXXX220222222222"},
        {"an automatic hour", {X(3), 150}, true, "XXXXXXXXXXXX222222222222"},
        {"left of the hours: the whole day", {20, 60}, false, "XXXXXXXXXXXX333333333333"},
        {"left and above the plot: 4", {20, -30}, true, "XXXXXXXXXXXX444444444444"},
        {"left and below the plot: 0", {20, 260}, true, "XXXXXXXXXXXX000000000000"},
        {"right of the hours", {540, 60}, true, "XXXXXXXXXXXX222222222222"},
    };
    // Each case starts from a fresh HalfAutomatic display and editor, so no case sees another's
    // change.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        TVX5Display display = HalfAutomatic();
        TBrightnessScheduleEditor editor(&display);
        // Every editor here reads the display through LoadSchedule before it is clicked or
        // dragged.
        editor.LoadSchedule();
        editor.ChartClick(Layout, c.point, c.left);
        EXPECT_EQ(Day(display), c.monday);
    }
}

TEST(BrightnessChart, DragPaintsHourByHour)
{
    TVX5Display display = HalfAutomatic();
    TBrightnessScheduleEditor editor(&display);
    editor.LoadSchedule();
    // Hour 12 at y 60 gets 3, the left part of hour 13 at y 110 gets 2, and y -200 and 400 are
    // held to 4 and 0; the last two points, left and right of the hours, change nothing, so a drag
    // does not set a whole day the way a click left of the hours does.
    const QPointF path[] = {{X(12), 60}, {X(13) - 9, 110}, {X(14), -200}, {X(15) + 9, 400}, {40, 10}, {900, 10}};
    for (const QPointF &p : path)
        editor.ChartDrag(Layout, p);
    EXPECT_EQ(Day(display), "XXXXXXXXXXXX324022222222");
}

TEST(BrightnessChart, StoredLevelsAboveFourAreDrawnAtFourAndKept)
{
    TVX5Display display = HalfAutomatic();
    // Index 20 is Monday hour 20, stored above the top level of 4.
    display.schedule[20] = 7;
    TBrightnessScheduleEditor editor(&display);
    editor.LoadSchedule();
    EXPECT_EQ(editor.ShownLevel(20), 4);
    // Automatic hours are drawn at full height, so they report level 4 too.
    EXPECT_EQ(editor.ShownLevel(0), 4) << "automatic";
    EXPECT_TRUE(editor.IsAutomatic(0));
    EXPECT_EQ(editor.ShownLevel(12), 2);
    // A click on hour 19 changes only hour 19, and the out-of-range 7 in hour 20 stays stored.
    editor.ChartClick(Layout, {X(19), 60}, true);
    EXPECT_EQ(display.schedule[20], 7);
    // A click on hour 20 itself replaces the 7 with the clicked level, here 1 at y 160.
    editor.ChartClick(Layout, {X(20), 160}, true);
    EXPECT_EQ(display.schedule[20], 1);
    // Hours outside 0..23 are refused, while an in-range hour with a level over 4 is accepted and
    // stored as 4.
    EXPECT_FALSE(editor.SetHourValue(24, 1));
    EXPECT_FALSE(editor.SetHourValue(-1, 1));
    EXPECT_TRUE(editor.SetHourValue(21, 9));
    EXPECT_EQ(display.schedule[21], 4) << "kept to 0..4";
}

TEST(BrightnessChart, StripTogglesAutomaticHours)
{
    TVX5Display display = HalfAutomatic();
    TBrightnessScheduleEditor editor(&display);
    editor.LoadSchedule();
    // The "auto" box toggles each hour on its own: automatic hours become manual at level 4 and
    // manual hours become automatic, hence the swapped halves.
    EXPECT_TRUE(editor.StripClick(Layout, 20)); // the "auto" box: every hour by itself
    EXPECT_EQ(Day(display), "444444444444XXXXXXXXXXXX");
    // Any x within hour 12's span toggles it, not just the bar; hour 12 comes back as 4, not its
    // earlier 2.
    EXPECT_TRUE(editor.StripClick(Layout, X(12) + 8)); // within hour 12's span
    EXPECT_EQ(Day(display), "4444444444444XXXXXXXXXXX");
    EXPECT_TRUE(editor.StripClick(Layout, X(0)));
    EXPECT_EQ(Day(display), "X444444444444XXXXXXXXXXX");
    // x 531 is past hour 23's span, so the click is refused and the schedule is unchanged.
    EXPECT_FALSE(editor.StripClick(Layout, 531)); // right of the last hour
    EXPECT_EQ(Day(display), "X444444444444XXXXXXXXXXX");
}

TEST(BrightnessChart, DaysAndOneScheduleForAllDays)
{
    TVX5Display display = HalfAutomatic();
    // With the flag cleared the editor keeps one schedule per day, and Thursday (day 3) is filled
    // with level 1.
    display.BrightnessForAllDays = false;
    for (int h = 0; h < 24; ++h)
        display.schedule[size_t(3 * 24 + h)] = 1; // Thursday
    TBrightnessScheduleEditor editor(&display);
    editor.LoadSchedule();
    EXPECT_TRUE(editor.SeparateDays());
    // SetDay picks the day that Value, clicks and drags work on.
    editor.SetDay(3);
    EXPECT_EQ(editor.Day(), 3);
    EXPECT_EQ(editor.Value(5), 1);
    // y 60 is level 3, so Thursday's hour 5 becomes 3.
    editor.ChartClick(Layout, {X(5), 60}, true);
    EXPECT_EQ(Day(display, 3), "111113111111111111111111");

    // Separate days kept: Confirm changes no other day.
    editor.ApplySameForAllDays();
    EXPECT_EQ(Day(display, 1), "444444444444444444444444");
    EXPECT_FALSE(display.BrightnessForAllDays);

    // One schedule: back to Monday, and Confirm copies Monday to every day.
    editor.SetSeparateDays(false);
    EXPECT_EQ(editor.Day(), 0);
    EXPECT_TRUE(display.BrightnessForAllDays);
    // Without separate days SetDay is ignored and the editor stays on Monday.
    editor.SetDay(4);
    EXPECT_EQ(editor.Day(), 0) << "no day selector without separate days";
    // Apply now copies Monday into all seven days.
    editor.ApplySameForAllDays();
    for (int d = 0; d < 7; ++d)
        EXPECT_EQ(Day(display, d), "XXXXXXXXXXXX222222222222") << d;

    // A display with one schedule starts without separate days, on Monday.
    TBrightnessScheduleEditor again(&display);
    again.LoadSchedule();
    EXPECT_FALSE(again.SeparateDays());
}

TEST(BrightnessChart, RestoreBringsBackTheLoadedValues)
{
    TVX5Display display = HalfAutomatic();
    // Bright_P2 gets a non-default value so Restore has to bring back what was loaded, not a
    // default.
    display.Bright_P2 = 60;
    const TVX5Display before = display;
    TBrightnessScheduleEditor editor(&display);
    editor.LoadSchedule();
    editor.SetSeparateDays(true);
    editor.SetDay(2);
    // On day 2, a click left of the hours sets the whole day, and the strip click then toggles
    // every hour.
    editor.ChartClick(Layout, {20, 60}, true);
    editor.StripClick(Layout, 20);
    // Brightness fields changed directly on the display after LoadSchedule are put back by Restore
    // as well.
    display.Bright_J1 = 0;
    display.Bright_P2 = 30;
    editor.Restore();
    EXPECT_EQ(display.schedule, before.schedule);
    EXPECT_EQ(display.BrightnessForAllDays, before.BrightnessForAllDays);
    EXPECT_EQ(display.Bright_J1, 1);
    EXPECT_EQ(display.Bright_P2, 60);
    // Restore also ends the separate-days mode that was switched on after loading.
    EXPECT_FALSE(editor.SeparateDays());
}

// ---- sensor curve -------------------------------------------------------------------------

TEST(SensorCurve, DefaultBars)
{
    // A default editor holds levels 1, 2, 3, 4 for J1..J4 and 25, 50, 75 % for P1..P3.
    const TSensorCurveEditor editor;
    // Each level is 75 pixels above the axis row at 340, so level 1 has top 265 and QRect height
    // 340 - 265 + 1 = 76. Each percent is 4 pixels from x 80, so 25 % is x 180. A bar ends one
    // pixel short of the next bar's start, giving width 99, while the last bar runs to x 480 with
    // width 101.
    const QRect expected[] = {{80, 265, 99, 76}, {180, 190, 99, 151}, {280, 115, 99, 226}, {380, 40, 101, 301}};
    for (int k = 0; k < 4; ++k)
        EXPECT_EQ(editor.BarRect(k), expected[k]) << k;
    EXPECT_EQ(editor.Values(), TSensorCurveEditor::DefaultLevels);
    for (int k = 0; k < 4; ++k)
        EXPECT_EQ(editor.BarRect(k).bottom(), 340) << "every bar stands on the ambient axis";
}

TEST(SensorCurve, InputIsNormalised)
{
    using L = TSensorCurveEditor::TLevels;
    // Levels are held to 0..4 and raised to at least the one before (5, 0, 9, 3 become 4, 4, 4,
    // 4). Percents are held to 1..99 and made strictly increasing: 60, 40, 40 become 60, 61, 62,
    // and a run over 99 pushes earlier ones down (99, 99, 99 become 97, 98, 99; 0, 0, 0 become 1,
    // 2, 3).
    const std::pair<L, L> cases[] = {
        {{1, 2, 3, 4, 25, 50, 75}, {1, 2, 3, 4, 25, 50, 75}},
        {{5, 0, 9, 3, 0, 50, 200}, {4, 4, 4, 4, 1, 50, 99}},
        {{3, 1, 2, 0, 60, 40, 40}, {3, 3, 3, 3, 60, 61, 62}},
        {{0, 0, 0, 0, 99, 99, 99}, {0, 0, 0, 0, 97, 98, 99}},
        {{0, 0, 0, 0, 0, 0, 0}, {0, 0, 0, 0, 1, 2, 3}},
    };
    for (const auto &[in, out] : cases) {
        EXPECT_EQ(TSensorCurveEditor::Normalised(in), out);
        // The constructor normalises the same way, and every bar then stays within the plot's
        // 80..480 by 40..340.
        const TSensorCurveEditor editor({in[0], in[1], in[2], in[3]}, {in[4], in[5], in[6]});
        EXPECT_EQ(editor.Values(), out);
        for (int k = 0; k < 4; ++k) {
            const QRect bar = editor.BarRect(k);
            EXPECT_TRUE(QRect(80, 40, 401, 301).contains(bar)) << k;
        }
    }
}

TEST(SensorCurve, PressBandsChooseTheDrag)
{
    using E = TSensorCurveEditor;
    struct Case
    {
        int bar;
        QPoint relative;
        E::eDrag drag;
    };
    // Coordinates are relative to the bar. The top 5 rows (y 0..4) drag the level, and the first
    // and last 4 columns drag the left and right edges. Bar 0 has no left edge to drag and bar 3
    // no right edge. Where the top band and an edge band overlap, the level wins.
    const Case cases[] = {
        {1, {50, 0}, E::dgLevel},     {1, {50, 4}, E::dgLevel},     {1, {50, 5}, E::dgNone},
        {1, {95, 50}, E::dgRightEdge}, {1, {94, 50}, E::dgNone},     {1, {4, 50}, E::dgLeftEdge},
        {1, {5, 50}, E::dgNone},      {0, {2, 50}, E::dgNone},      {0, {96, 50}, E::dgRightEdge},
        {3, {100, 50}, E::dgNone},    {3, {1, 50}, E::dgLeftEdge},  {3, {1, 2}, E::dgLevel},
    };
    const TSensorCurveEditor editor;
    for (const Case &c : cases)
        EXPECT_EQ(editor.HitTest(c.bar, c.relative), c.drag) << c.bar << " " << c.relative.x() << "," << c.relative.y();
}

TEST(SensorCurve, DragsStopAtTheirLimits)
{
    struct Case
    {
        const char *what;
        int bar;
        QPoint press; // relative to the bar
        QPoint by;    // pointer movement
        TSensorCurveEditor::TLevels after;
    };
    // Levels move in whole steps of 75 pixels: 225 pixels is 3 levels, 74 is none, and a level
    // stays between its neighbours and within 0..4. Edges move in whole percents of 4 pixels, so
    // -30 pixels takes P1 from 25 to 18, and 3 pixels does nothing. A percent stays at least 1
    // away from its neighbours and within 1..99.
    const Case cases[] = {
        {"J2 down past J1 stops at J1", 1, {50, 2}, {0, 225}, {1, 1, 3, 4, 25, 50, 75}},
        {"J1 down to level 0", 0, {50, 2}, {0, 400}, {0, 2, 3, 4, 25, 50, 75}},
        {"J4 up stops at level 4", 3, {50, 2}, {0, -400}, {1, 2, 3, 4, 25, 50, 75}},
        {"J3 up stops at J4", 2, {50, 2}, {0, -160}, {1, 2, 4, 4, 25, 50, 75}},
        {"less than a level changes nothing", 1, {50, 2}, {0, -74}, {1, 2, 3, 4, 25, 50, 75}},
        {"J3's right edge to the far right: 99 %", 2, {97, 50}, {1000, 0}, {1, 2, 3, 4, 25, 50, 99}},
        {"J1's right edge to the far left: 1 %", 0, {97, 50}, {-1000, 0}, {1, 2, 3, 4, 1, 50, 75}},
        {"J1's right edge stops 1 % before P2", 0, {97, 50}, {200, 0}, {1, 2, 3, 4, 49, 50, 75}},
        {"J2's left edge by whole percents", 1, {2, 50}, {-30, 0}, {1, 2, 3, 4, 18, 50, 75}},
        {"J4's left edge to the far right: 99 %", 3, {2, 50}, {1000, 0}, {1, 2, 3, 4, 25, 50, 99}},
        {"J3's left edge stops 1 % after P1", 2, {2, 50}, {-1000, 0}, {1, 2, 3, 4, 25, 26, 75}},
        {"a press and release without a move", 1, {97, 50}, {0, 0}, {1, 2, 3, 4, 25, 50, 75}},
        {"a move within a percent", 1, {97, 50}, {3, 0}, {1, 2, 3, 4, 25, 50, 75}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        TSensorCurveEditor editor;
        const QPoint at = editor.BarRect(c.bar).topLeft() + c.press;
        ASSERT_TRUE(editor.Press(c.bar, at));
        // Two moves, half-way and then the full way, with the stored values checked unchanged
        // until Release.
        editor.Move(at + c.by / 2);
        editor.Move(at + c.by);
        EXPECT_EQ(editor.Values(), TSensorCurveEditor::DefaultLevels) << "stored on release";
        editor.Release();
        EXPECT_EQ(editor.Values(), c.after);
        EXPECT_EQ(editor.Dragging(), TSensorCurveEditor::dgNone);
    }

    // J3's right edge at 99 % leaves J4 1 % wide.
    TSensorCurveEditor editor;
    editor.Press(2, editor.BarRect(2).topLeft() + QPoint(97, 50));
    editor.Move(QPoint(2000, 0));
    editor.Release();
    EXPECT_EQ(editor.BarRect(3), QRect(476, 40, 5, 301));
    EXPECT_EQ(editor.BarRect(2).right() + 2, editor.BarRect(3).left());

    // Default settings after drags; a press outside the bands drags nothing.
    editor.SetDefault();
    EXPECT_EQ(editor.Values(), TSensorCurveEditor::DefaultLevels);
    EXPECT_EQ(editor.BarRect(3), QRect(380, 40, 101, 301));
    // (50, 50) lies in none of bar 1's bands, so Press refuses it, and Move then has no drag to
    // act on.
    EXPECT_FALSE(editor.Press(1, editor.BarRect(1).topLeft() + QPoint(50, 50)));
    EXPECT_FALSE(editor.Move({0, 0}));
}

TEST(SensorCurve, Background)
{
    // A 500 x 400 image with a black frame, white inside and grey (0xFF808080) axes, grid lines
    // and ticks.
    const QImage image = TSensorCurveEditor::DrawBackground(QStringLiteral("Ambient"), QStringLiteral("Display"));
    ASSERT_EQ(image.size(), QSize(500, 400));
    EXPECT_EQ(QColor(image.pixel(0, 0)), QColor(Qt::black)) << "frame";
    EXPECT_EQ(QColor(image.pixel(499, 399)), QColor(Qt::black));
    EXPECT_EQ(QColor(image.pixel(250, 140)), QColor(Qt::white));
    EXPECT_EQ(image.pixel(70, 200), 0xFF808080u) << "vertical axis";
    EXPECT_EQ(image.pixel(300, 330), 0xFF808080u) << "ambient axis";
    // The ambient axis is at y 330 and the 100 % line at y 30, so 75 % falls at 330 - 0.75 * 300 =
    // 105.
    EXPECT_EQ(image.pixel(300, 105), 0xFF808080u) << "the 75 % grid line";
    EXPECT_EQ(image.pixel(68, 30), 0xFF808080u) << "grid lines start 3 pixels left of the axis";
    // The display axis is at x 70 and percents step 4 pixels, so the 10 % tick is at x 110, just
    // below the ambient axis.
    EXPECT_EQ(image.pixel(110, 332), 0xFF808080u) << "the 10 % tick";
}
