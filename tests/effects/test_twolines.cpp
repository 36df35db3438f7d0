// The two-lines effect: the motion plan from the track table, common widths and centring of
// continuous motions, empty lines, frame counts; and the renderer's stamped frames against
// text drawn directly.
#include "effects/Utwolines.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

constexpr int W = 96;
constexpr int Gap = 9;

// The track of one line from the table, computed here on its own: width w (already the
// common one), its alignment flag.
TTwoLinesTrack Expected(uint8_t motion, int w, uint32_t format)
{
    const int a = format == DT_CENTER ? static_cast<int>((W - w) * 0.5) : format == DT_RIGHT ? W - w : 0;
    TTwoLinesTrack t;
    t.width = w;
    t.format = format;
    switch (motion) {
    case 0: t.start = a; t.end = a; t.step = 0; break;
    case 1: t.start = -w; t.end = a; t.step = 1; break;
    case 2: t.start = W; t.end = a; t.step = -1; break;
    case 3: t.start = a; t.end = -w; t.step = -1; break;
    case 4: t.start = a; t.end = W; t.step = 1; break;
    case 5: t.start = -w; t.end = W; t.step = 1; break;
    case 6: t.start = W; t.end = -w; t.step = -1; break;
    case 7:
        t.start = W - w;
        t.end = W < w ? W + Gap : 2 * W - w;
        t.step = 1;
        t.copy = true;
        t.copyOffset = W < w ? -w - Gap : -W;
        break;
    case 8:
        t.start = 1;
        t.end = W < w ? -w - Gap : -W;
        t.step = -1;
        t.copy = true;
        t.copyOffset = W < w ? w + Gap : W;
        break;
    }
    return t;
}

TTwoLinesMeasure Line(int width, uint32_t format, uint8_t motion, int gap = Gap)
{
    return TTwoLinesMeasure{width, gap, format, motion, false};
}

const TTwoLinesMeasure EmptyLine{0, Gap, DT_LEFT, tlmStatic, true};

} // namespace

TEST(TwoLinesPlan, EveryMotionByAlignmentAndWidth)
{
    for (int motion = 0; motion < TwoLinesMotionCount; ++motion)
        for (const uint32_t format : {DT_LEFT, DT_CENTER, DT_RIGHT})
            for (const int w : {40, 150}) {
                SCOPED_TRACE(testing::Message() << "motion " << motion << " format " << format << " width " << w);
                const auto m = static_cast<uint8_t>(motion);
                const TTwoLinesPlan plan = PlanTwoLines(Line(w, format, m), EmptyLine, W);
                // A continuous line with an empty partner keeps its own alignment (the
                // motions differ) and its own width (the empty line's is 0).
                EXPECT_EQ(plan.lines[0], Expected(m, w, format));
                EXPECT_EQ(plan.lines[1], (TTwoLinesTrack{.start = 0, .end = 0, .step = 0, .width = 0, .format = DT_LEFT}));
                EXPECT_EQ(plan.frames, std::max(1, std::abs(plan.lines[0].end - plan.lines[0].start)));
            }
}

TEST(TwoLinesPlan, ContinuousLinesShareTheWiderWidth)
{
    struct Case
    {
        const char *what;
        TTwoLinesMeasure top;
        TTwoLinesMeasure bottom;
        TTwoLinesTrack expectedTop;
        TTwoLinesTrack expectedBottom;
    };
    const TTwoLinesTrack loop = Expected(7, 60, DT_CENTER);
    const Case cases[] = {
        // Same motion: both centred in the common width, the bottom on the top's track with
        // its copy at the top's distance (its own gap differs: another font).
        {"both continuous from the left", Line(60, DT_LEFT, 7), Line(20, DT_RIGHT, 7, Gap + 4), loop, loop},
        // Different motions: the common width, each its own alignment and track.
        {"continuous both ways", Line(30, DT_RIGHT, 7), Line(120, DT_LEFT, 8), Expected(7, 120, DT_RIGHT),
         Expected(8, 120, DT_LEFT)},
        // A static centred line stands centred in the common width, itself centred.
        {"continuous over static", Line(120, DT_LEFT, 8), Line(30, DT_CENTER, 0), Expected(8, 120, DT_LEFT),
         Expected(0, 120, DT_CENTER)},
        // No continuous motion: widths stay.
        {"entry over exit", Line(30, DT_LEFT, 1), Line(50, DT_RIGHT, 4), Expected(1, 30, DT_LEFT),
         Expected(4, 50, DT_RIGHT)},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const TTwoLinesPlan plan = PlanTwoLines(c.top, c.bottom, W);
        EXPECT_EQ(plan.lines[0], c.expectedTop);
        EXPECT_EQ(plan.lines[1], c.expectedBottom);
        EXPECT_EQ(plan.frames, std::max({1, plan.lines[0].Length(), plan.lines[1].Length()}));
    }
}

TEST(TwoLinesPlan, FrameCountsOfTheTypicalRuns)
{
    // Both static: one frame.
    EXPECT_EQ(PlanTwoLines(Line(30, DT_LEFT, 0), Line(30, DT_RIGHT, 0), W).frames, 1);
    // Passing from the left, 40 pixels on 96: 136 frames, the first with the left edge at -39.
    TTwoLinesPlan plan = PlanTwoLines(Line(40, DT_LEFT, 5), Line(30, DT_LEFT, 0), W);
    EXPECT_EQ(plan.frames, 136);
    EXPECT_EQ(plan.lines[0].XAfter(1), -39);
    EXPECT_EQ(plan.lines[0].XAfter(136), 96);
    // Continuous from the left, narrower than the display: W frames, the last one ahead of
    // the start by exactly W, so the repeat is seamless.
    plan = PlanTwoLines(Line(40, DT_LEFT, 7), EmptyLine, W);
    EXPECT_EQ(plan.frames, W);
    EXPECT_EQ(plan.lines[0].XAfter(W) + plan.lines[0].copyOffset, plan.lines[0].start);
    // Continuous from the right, narrower: W + 1 frames from x = 0 to x = -W.
    plan = PlanTwoLines(Line(40, DT_LEFT, 8), EmptyLine, W);
    EXPECT_EQ(plan.frames, W + 1);
    EXPECT_EQ(plan.lines[0].XAfter(1), 0);
    EXPECT_EQ(plan.lines[0].XAfter(W + 1), -W);
    // An empty bottom line: the count follows the top line alone.
    plan = PlanTwoLines(Line(40, DT_LEFT, 1), TTwoLinesMeasure{0, Gap, DT_LEFT, 6, true}, W);
    EXPECT_EQ(plan.frames, 40);
    EXPECT_EQ(plan.lines[1].Length(), 0);
}

TEST(TwoLinesFont, CellOfHalfTheDisplayAndThreeMoreForTheOwnFaces)
{
    EXPECT_EQ(TwoLinesCellHeight(QStringLiteral("Verdana"), 32), 16);
    EXPECT_EQ(TwoLinesCellHeight(QStringLiteral("KRV_Digits"), 32), 19);
    EXPECT_EQ(TwoLinesCellHeight(QStringLiteral("Verdana"), 17), 8);
    for (const int height : {16, 32, 64, 128}) {
        SCOPED_TRACE(height);
        TTwoLinesLine line;
        const TLevelFont font = TwoLinesFont(line, height);
        EXPECT_EQ(font.quality, FontQualityNonAntialiased);
        TLevelBitmap measure;
        measure.SetFont(font);
        EXPECT_LE(measure.TextHeight(), height / 2);
        TLevelFont larger = font;
        ++larger.size;
        measure.SetFont(larger);
        EXPECT_GT(measure.TextHeight(), height / 2) << "the largest size that fits";
    }
    EXPECT_EQ(TwoLinesFormat(TwoLinesAlignLeft), DT_LEFT);
    EXPECT_EQ(TwoLinesFormat(TwoLinesAlignCentre), DT_CENTER);
    EXPECT_EQ(TwoLinesFormat(TwoLinesAlignRight), DT_RIGHT);
    EXPECT_EQ(TwoLinesFormat(0), DT_LEFT);
}

TEST(TwoLinesRenderer, StampedFramesAreTheTextDrawnInPlace)
{
    const int width = 128;
    const int height = 32;
    TTwoLinesRenderer renderer;
    std::array<TTwoLinesLine, 2> lines;
    lines[0].text = QStringLiteral("Top line");
    lines[0].motion = tlmContinuousFromLeft;
    lines[0].level = 15;
    lines[1].text = QStringLiteral("Bottom, wider line");
    lines[1].motion = tlmContinuousFromRight;
    lines[1].level = 7;
    lines[1].style = FontStyleBold;
    renderer.Prepare(lines, width, height);
    ASSERT_GT(renderer.FrameCount(), 10);

    TLevelBitmap stamped(width, height);
    TLevelBitmap direct(width, height);
    for (const int k : {1, 5, renderer.FrameCount() / 2, renderer.FrameCount()}) {
        SCOPED_TRACE(k);
        renderer.DrawFrame(k, stamped);
        direct.Fill(0);
        // Top line, the continuous copies, then the bottom line, each drawn afresh.
        const auto draw = [&](int i, int x) {
            const TTwoLinesTrack &t = renderer.Plan().lines[static_cast<size_t>(i)];
            const TRect band = TwoLinesBand(i, width, height);
            direct.SetFont(TwoLinesFont(lines[static_cast<size_t>(i)], height));
            const int top = band.top + (band.Height() - direct.TextHeight()) / 2;
            TRect box(x, top, x + t.width, top + direct.TextHeight());
            direct.DrawText(lines[static_cast<size_t>(i)].text, box, t.format | DT_NOCLIP | DT_NOPREFIX);
        };
        const TTwoLinesTrack &top = renderer.Plan().lines[0];
        const TTwoLinesTrack &bottom = renderer.Plan().lines[1];
        draw(0, top.XAfter(k));
        draw(0, top.XAfter(k) + top.copyOffset);
        draw(1, bottom.XAfter(k) + bottom.copyOffset);
        draw(1, bottom.XAfter(k));
        EXPECT_TRUE(stamped.SameLevels(direct));
        // Only the lines' two levels and the black ground.
        for (size_t p = 0; p < stamped.ByteCount(); ++p)
            ASSERT_TRUE(stamped.Bits()[p] == 0 || stamped.Bits()[p] == 15 || stamped.Bits()[p] == 7) << p;
    }
    // Both continuous lines of a seamless run: the last frame is the picture before the
    // first, for the longer track.
    TLevelBitmap last(width, height);
    TLevelBitmap start(width, height);
    lines[1].motion = tlmContinuousFromLeft;
    renderer.Prepare(lines, width, height);
    renderer.DrawFrame(renderer.FrameCount(), last);
    renderer.DrawFrame(0, start);
    EXPECT_TRUE(last.SameLevels(start));
}

TEST(TwoLinesRenderer, StillLinesStandAtTheirAlignedPlacesInTheirBands)
{
    std::array<TTwoLinesLine, 2> lines;
    lines[0].text = QStringLiteral("AB");
    lines[0].textAlign = TwoLinesAlignRight;
    lines[0].motion = tlmPassFromLeft; // the still picture ignores the motion
    lines[1].text = QString();
    TTwoLinesRenderer renderer;
    renderer.Prepare(lines, 64, 32);
    TLevelBitmap still(64, 32, LevelPaletteTransparent);
    renderer.DrawStillLine(0, still);
    renderer.DrawStillLine(1, still);
    int left = 64, right = -1, bottom = -1;
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 64; ++x)
            if (still.Pixel(x, y) != LevelPaletteTransparent) {
                left = std::min(left, x);
                right = std::max(right, x);
                bottom = std::max(bottom, y);
            }
    ASSERT_GE(right, 0);
    EXPECT_GE(right, 60) << "right-aligned";
    EXPECT_GT(left, 40);
    EXPECT_LT(bottom, 17) << "inside the top band (and the empty bottom line draws nothing)";
}
