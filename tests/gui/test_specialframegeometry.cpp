// The special-frame editor's geometry without a window: the element boxes (the boxes the fit
// operations place by), the zoom mapping, the starting zoom, the background's place in its
// scroll box, drags by whole display pixels kept on the display, and the small tables of the
// option lists.
#include "editors/specialframe/Uspecialframegeometry.h"
#include "effects/Uspecialframedrawing.h"

#include <gtest/gtest.h>

namespace {

// Digits builds an element of the given kind through NewSpecialContainer and casts it to
// TSpecialFrameSimpleContainer to set format, pictogram and size, so it is only used with kinds
// whose container is that type (time, date and temperature here); the pictogram flag is stored as
// 0 or 1.
TSpecialContainerPtr Digits(uint8_t kind, uint8_t format, bool icon, uint8_t size)
{
    TSpecialContainerPtr element = NewSpecialContainer(kind);
    auto *digits = static_cast<TSpecialFrameSimpleContainer *>(element.get());
    digits->format = format;
    digits->showIcon = icon ? 1 : 0;
    digits->size = size;
    return element;
}

// The clock is sized through SetSize rather than by assigning the field, so the box the cases
// below expect (23 x 23 at size 1, 95 x 95 at size 10) comes from whatever SetSize fills in along
// with the size.
TSpecialContainerPtr Clock(uint8_t size)
{
    auto clock = std::make_shared<TSpecialFrameClockContainer>();
    clock->SetSize(size);
    return clock;
}

} // namespace

TEST(SpecialFrameGeometry, ElementBoxesOfEveryKind)
{
    struct Case
    {
        const char *what;
        TSpecialContainerPtr element;
        QSize box;
    };
    // Each case names the element, builds it and gives the box ElementBoxSize must return. The
    // last three expect an empty QSize: an empty slot, a digit element whose size is still 0, and
    // a date format (10) outside the formats that have a box.
    const Case cases[] = {
        {"time HH:MM size 4 with icon", Digits(sekTime, 0, true, 4), {72, 16}},
        {"time HH:MM size 1", Digits(sekTime, 0, false, 1), {17, 5}},
        {"time HH:MM:SS size 10 with icon", Digits(sekTime, 1, true, 10), {456, 64}},
        {"date DD-MM YYYY size 1", Digits(sekDate, 3, false, 1), {19, 11}},
        {"date MM-DD YYYY size 5 with icon", Digits(sekDate, 7, true, 5), {111, 51}},
        {"date DD-MM-YYYY size 2 with icon", Digits(sekDate, 2, true, 2), {76, 8}},
        {"date YY-MM-DD size 3", Digits(sekDate, 8, false, 3), {78, 12}},
        {"temperature +SS.S size 3", Digits(sekTemperature, 1, false, 3), {62, 12}},
        {"temperature +SS size 1 with icon", Digits(sekTemperature, 0, true, 1), {22, 5}},
        {"clock size 1", Clock(1), {23, 23}},
        {"clock size 10", Clock(10), {95, 95}},
        {"empty slot", NewSpecialContainer(sekEmpty), {}},
        {"time not sized yet", Digits(sekTime, 0, true, 0), {}},
        {"date of an unknown format", Digits(sekDate, 10, true, 2), {}},
    };
    for (const Case &c : cases) {
        // The trace adds the case's label to any failure inside this iteration, so one loop can
        // check every kind and still show which one failed.
        SCOPED_TRACE(c.what);
        EXPECT_EQ(ElementBoxSize(*c.element), c.box);
    }
}

TEST(SpecialFrameGeometry, TheFitOperationsPlaceByTheSameBoxes)
{
    struct Case
    {
        uint8_t kind;
        uint8_t format;
        bool icon;
        int width;
        int height;
    };
    // Each case is a kind, a format, the pictogram flag and the display size the fit operation
    // works on; the two clock cases only vary the display, since the clock fit takes no format.
    const Case cases[] = {
        {sekTime, 0, true, 128, 32}, {sekTime, 1, true, 128, 32}, {sekTime, 0, false, 32, 16},
        {sekDate, 3, true, 96, 48},  {sekDate, 9, false, 64, 16}, {sekTemperature, 1, true, 160, 64},
        {sekClock, 0, false, 64, 32}, {sekClock, 2, false, 200, 120},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << int(c.kind) << " format " << int(c.format) << " on " << c.width << " x "
                                        << c.height);
        TSpecialFrame frame;
        frame.SetType(c.kind);
        int w = 0;
        int h = 0;
        // The clock fit reports only a width because the clock's box is square, so the height is
        // copied from it before the box is compared.
        if (c.kind == sekClock) {
            FitClockToDisplay(&frame, c.width, c.height, &w);
            h = w;
        } else {
            // SetType left one element of the kind at containers[0]; its format and pictogram flag
            // are set before fitting because both change which size the fit can choose.
            auto *digits = static_cast<TSpecialFrameSimpleContainer *>(frame.containers[0].get());
            digits->format = c.format;
            digits->showIcon = c.icon ? 1 : 0;
            if (c.kind == sekTime)
                FitTimeToDisplay(&frame, c.width, c.height, &w, &h);
            else if (c.kind == sekDate)
                FitDateToDisplay(&frame, c.width, c.height, &w, &h);
            else
                FitTemperatureToDisplay(&frame, c.width, c.height, &w, &h);
        }
        // The fit must leave the element at exactly the box ElementBoxSize reports for it, and
        // centred by integer division: a 105 x 24 box on 128 x 32 lands at x = 23 / 2 = 11, y = 8
        // / 2 = 4.
        EXPECT_EQ(ElementBoxSize(*frame.containers[0]), QSize(w, h));
        EXPECT_EQ(frame.containers[0]->x, (c.width - w) / 2);
        EXPECT_EQ(frame.containers[0]->y, (c.height - h) / 2);
    }
}

TEST(SpecialFrameGeometry, ZoomMapsDisplayPixelsToSquaresOfTheScreen)
{
    struct Case
    {
        int display;
        int origin;
        int zoom;
        int screen;
    };
    // Each case follows screen = origin + display * zoom: display 5 at origin 10 and zoom 4 gives
    // 10 + 20 = 30, and 127 at origin 3 and zoom 10 gives 1273.
    const Case cases[] = {{0, 0, 1, 0}, {5, 10, 1, 15}, {5, 10, 4, 30}, {127, 3, 10, 1273}, {0, 40, 7, 40}};
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.display << " at zoom " << c.zoom);
        EXPECT_EQ(DisplayToScreen(c.display, c.origin, c.zoom), c.screen);
        // Every screen pixel of the square shows the same display pixel.
        for (int inside = 0; inside < c.zoom; ++inside)
            EXPECT_EQ(ScreenToDisplay(c.screen + inside, c.origin, c.zoom), c.display);
    }
    // The way back subtracts the origin and divides by the zoom, truncating, so screen pixel 33
    // falls in the square that starts at 30 and reads display pixel 5.
    EXPECT_EQ(ScreenToDisplay(33, 10, 4), 5) << "(33 - 10) / 4 truncates";
}

TEST(SpecialFrameGeometry, AutoScaleTakesTheLargestZoomThatFits)
{
    struct Case
    {
        int width;
        int height;
        int clientWidth;
        int clientHeight;
        int zoom;
    };
    // The expected zoom is the largest for which both width * zoom and height * zoom stay strictly
    // below the client size, with 10 as the ceiling and 1 as the fallback; for 96 x 32 in 300 x
    // 300, 3 gives 288 but 4 gives 384.
    const Case cases[] = {
        {128, 32, 700, 300, 5},  // 640 < 700, 160 < 300; 6 would give 768
        {32, 16, 700, 300, 10},  // the largest zoom
        {70, 30, 700, 300, 9},   // 700 is not smaller than the client
        {96, 32, 300, 300, 3},   // the width decides
        {64, 64, 1000, 250, 3},  // the height decides
        {640, 480, 700, 300, 1}, // nothing fits: the smallest
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << " x " << c.height << " in " << c.clientWidth << " x "
                                        << c.clientHeight);
        EXPECT_EQ(AutoScaleZoom(c.width, c.height, c.clientWidth, c.clientHeight), c.zoom);
    }
}

TEST(SpecialFrameGeometry, TheBackgroundStandsCentredOrScrollsFromTheMiddle)
{
    // A client wider than the background gives an offset of half the spare room (60 / 2 = 30, and
    // 61 / 2 also truncates to 30) and an extent of the client. A narrower client keeps the
    // background's extent and starts the third value at half the overflow, (640 - 300) / 2 = 170,
    // so the view opens on the middle.
    EXPECT_EQ(WorkingAreaAxis(700, 640), (TAxisLayout{30, 700, 0}));
    EXPECT_EQ(WorkingAreaAxis(701, 640), (TAxisLayout{30, 701, 0}));
    EXPECT_EQ(WorkingAreaAxis(640, 640), (TAxisLayout{0, 640, 0}));
    EXPECT_EQ(WorkingAreaAxis(300, 640), (TAxisLayout{0, 640, 170}));
    EXPECT_EQ(WorkingAreaAxis(301, 640), (TAxisLayout{0, 640, 169}));
}

TEST(SpecialFrameGeometry, DragsMoveByWholeDisplayPixelsAndStayOnTheDisplay)
{
    struct Case
    {
        const char *what;
        int current;
        int mouse;
        int pressed;
        int zoom;
        int result;
    };
    // The background spans screen pixels 10..50 (a display 10 pixels wide at zoom 4).
    const Case cases[] = {
        {"7 pixels at zoom 4 move one display pixel", 20, 17, 10, 4, 24},
        {"3 pixels at zoom 4 do not move", 20, 13, 10, 4, 20},
        {"backwards", 30, 3, 10, 4, 26},
        {"zoom 1 follows the mouse", 20, 11, 10, 1, 21},
        {"stops at the left edge", 14, -90, 10, 4, 10},
        {"stops one display width on, at the right edge", 44, 200, 10, 4, 50},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(DraggedEdge(c.current, c.mouse, c.pressed, c.zoom, 10, 50), c.result);
    }
    // The step truncates toward zero to a multiple of the zoom, so 7 and -7 give 4 and -4 while 3
    // gives nothing.
    EXPECT_EQ(SnappedDragStep(7, 0, 4), 4);
    EXPECT_EQ(SnappedDragStep(-7, 0, 4), -4);
    EXPECT_EQ(SnappedDragStep(3, 0, 4), 0);
}

TEST(SpecialFrameGeometry, OffsetListsLabelColoursAndSizes)
{
    // The list holds one item per whole hour from -12 to +14, 27 in all, at index offset + 12;
    // texts carry a sign and two-digit hours, and offset 0 is plain "UTC".
    EXPECT_EQ(UtcOffsetItemCount, 27);
    EXPECT_EQ(UtcOffsetText(-12), QStringLiteral("UTC -12:00"));
    EXPECT_EQ(UtcOffsetText(-5), QStringLiteral("UTC -05:00"));
    EXPECT_EQ(UtcOffsetText(0), QStringLiteral("UTC"));
    EXPECT_EQ(UtcOffsetText(2), QStringLiteral("UTC +02:00"));
    EXPECT_EQ(UtcOffsetText(14), QStringLiteral("UTC +14:00"));
    EXPECT_EQ(UtcOffsetItem(-12), 0);
    EXPECT_EQ(UtcOffsetItem(0), 12);
    EXPECT_EQ(UtcOffsetItem(14), 26);
    EXPECT_EQ(UtcOffsetItem(-20), 0) << "a stored offset outside the list is shown at its end";

    // The level is found by matching the colour against LevelColors; a colour that matches none
    // gives 15.
    EXPECT_EQ(LabelLevelOfColour(LevelColors[0]), 0);
    EXPECT_EQ(LabelLevelOfColour(LevelColors[7]), 7);
    EXPECT_EQ(LabelLevelOfColour(0x123456), 15) << "no level's colour";

    // Small and large inputs come back as 6 and 120, while 10 passes through unchanged.
    EXPECT_EQ(LabelSizeOf(3), 6);
    EXPECT_EQ(LabelSizeOf(10), 10);
    EXPECT_EQ(LabelSizeOf(500), 120);
}
