// The many-lines model and its passes: lines cropped to their ink, the list's editing, the
// layout, the count and position passes, frame needs and start places, and the frames of a
// run.
#include "effects/Utmanylines.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

// This is the display size used both for the holder's composed picture and for every layout and
// plan below.
constexpr int W = 96;
constexpr int H = 32;

// The fields are given in the order width, height, spacing, alignment, motion. Lines default to
// left alignment and no motion.
TMLLineGeometry Geo(int width, int height, int spacing, int alignment = ManyLinesAlignLeft, uint8_t motion = mlmStatic)
{
    return TMLLineGeometry{width, height, spacing, alignment, motion};
}

// Leftmost column holding a level other than the background's.
int InkLeft(const TLevelBitmap &frame, uint8_t ground)
{
    // Scans column by column, so the first hit is the leftmost column holding anything but the
    // background; it returns -1 when there is none.
    for (int x = 0; x < frame.Width(); ++x)
        for (int y = 0; y < frame.Height(); ++y)
            if (frame.Pixel(x, y) != ground)
                return x;
    return -1;
}

} // namespace

TEST(ManyLinesLine, CroppedToItsInkedRows)
{
    TMLSingleLine caps(QStringLiteral("ABC"));
    TMLSingleLine descenders(QStringLiteral("Agjp"));
    TMLSingleLine empty{QString()};
    TLevelBitmap measure;
    // The full text height of the line's font is the yardstick the cropped line heights are
    // compared against.
    measure.SetFont(caps.Font);
    const int cell = measure.TextHeight();

    EXPECT_GT(caps.Width(), 10);
    EXPECT_LT(caps.Height(), cell) << "the ink of capitals is lower than the font's cell";
    EXPECT_GT(descenders.Height(), caps.Height()) << "descenders add rows";
    // The first and last rows hold ink.
    for (const TMLSingleLine *line : {&caps, &descenders}) {
        const TLevelBitmap &b = line->Bitmap();
        // A row counts as inked when any of its pixels holds level 15.
        const auto rowInked = [&](int y) {
            return std::any_of(b.ScanLine(y), b.ScanLine(y) + b.Width(), [](uint8_t p) { return p == 15; });
        };
        EXPECT_TRUE(rowInked(0));
        EXPECT_TRUE(rowInked(b.Height() - 1));
        // Only the line's level and the transparent key.
        EXPECT_TRUE(std::all_of(b.Bits(), b.Bits() + b.ByteCount(), [](uint8_t p) { return p == 15 || p == 16; }));
    }
    // An empty text: no width, the height of the font's line.
    EXPECT_EQ(empty.Width(), 0);
    EXPECT_EQ(empty.Height(), cell);
    // A blank has width but no ink: the height of the line too.
    TMLSingleLine blank(QStringLiteral("  "));
    EXPECT_GT(blank.Width(), 0);
    EXPECT_EQ(blank.Height(), cell);
}

TEST(ManyLinesHolder, EditingKeepsEveryLineItsOwn)
{
    TMLHolder holder(W, H);
    // AddLine returns the index of the new line, which is its place at the end of the list.
    EXPECT_EQ(holder.AddLine(QStringLiteral("one")), 0);
    EXPECT_EQ(holder.AddLine(QStringLiteral("two")), 1);
    EXPECT_EQ(holder.AddLine(QStringLiteral("three")), 2);
    // SetSpacing takes the line index first, then the spacing.
    holder.SetSpacing(2, 5);
    TLevelFont big = holder.GetFont(2);
    big.size = 14;
    big.color = LevelColors[9];
    holder.SetFont(2, big);
    EXPECT_EQ(holder.GetFont(2).size, 14);
    // Lines that are not set keep the default font, expected here to have size 10.
    EXPECT_EQ(holder.GetFont(0).size, 10) << "the others keep theirs";

    // Moving copies the whole line with it; the neighbour's picture stays its own.
    EXPECT_FALSE(holder.MoveUp(0));
    EXPECT_FALSE(holder.MoveDown(2));
    EXPECT_TRUE(holder.MoveUp(2));
    EXPECT_EQ(holder.GetText(1), QStringLiteral("three"));
    EXPECT_EQ(holder.GetSpacing(1), 5);
    EXPECT_EQ(holder.GetFont(1).color, LevelColors[9]);
    EXPECT_EQ(holder.GetText(2), QStringLiteral("two"));
    holder.SetText(2, QStringLiteral("changed"));
    EXPECT_EQ(holder.GetText(1), QStringLiteral("three"));
    // Different widths show that each index owns its own rendered bitmap after the swap and the
    // text change.
    EXPECT_NE(holder.GetLineBitmap(1).Width(), holder.GetLineBitmap(2).Width());

    // Deleting the middle line moves the last one up.
    holder.DeleteLine(1);
    ASSERT_EQ(holder.Count(), 2);
    EXPECT_EQ(holder.GetText(0), QStringLiteral("one"));
    EXPECT_EQ(holder.GetText(1), QStringLiteral("changed"));
    // Indexes outside the list change nothing.
    holder.DeleteLine(5);
    // A negative index is ignored, as an index past the end is.
    holder.SetText(-1, QStringLiteral("x"));
    EXPECT_EQ(holder.Count(), 2);
    // Asking for a bitmap past the end yields an empty bitmap rather than another line's.
    EXPECT_TRUE(holder.GetLineBitmap(7).IsEmpty());

    // A copied line is independent of its original.
    TMLSingleLine original(QStringLiteral("same"));
    TMLSingleLine copy = original;
    copy.Text = QStringLiteral("other text");
    // Render is called after the text is set directly, so the copy's bitmap follows its new text.
    copy.Render();
    EXPECT_EQ(original.Text, QStringLiteral("same"));
    EXPECT_NE(original.Width(), copy.Width());
}

TEST(ManyLinesLayout, PlacesByAlignmentSpacingAndOffset)
{
    struct Case
    {
        const char *what;
        std::vector<TMLLineGeometry> lines;
        int offset;
        std::vector<QPoint> places;
    };
    // Spacing goes above each line, and each next line starts height + spacing lower. With 30-wide
    // lines on 96 columns, centre is (96-30)/2 = 33 and right is 66; a 31-wide line centres at
    // 65/2 = 32. The rows are 1, 10, 19 and 28.
    const Case cases[] = {
        {"alignments", {Geo(30, 8, 1, 0), Geo(30, 8, 1, 1), Geo(30, 8, 1, 2), Geo(31, 8, 1, 1)}, 0,
         {{0, 1}, {33, 10}, {66, 19}, {32, 28}}},
        {"spacing", {Geo(10, 5, 0), Geo(10, 7, 3), Geo(10, 4, 0)}, 2, {{0, 2}, {0, 10}, {0, 17}}},
        {"negative offset: the first line's ink starts at -4, the second right under it",
         {Geo(10, 9, 1), Geo(10, 9, 0)}, -5, {{0, -4}, {0, 5}}},
        {"wider than the display", {Geo(120, 8, 0, 1), Geo(120, 8, 0, 2)}, 0, {{-12, 0}, {-24, 8}}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(ManyLinesLayout(c.lines, W, c.offset), c.places);
    }
    // Guide rows mark the slot boundaries, starting at the offset: 3, then 3 + 1 + 9 = 13, then 13
    // + 2 + 4 = 19, one more entry than there are lines.
    EXPECT_EQ(ManyLinesGuideRows({Geo(10, 9, 1), Geo(10, 4, 2)}, 3), (std::vector<int>{3, 13, 19}));

    // The composed picture has each line's ink at its place.
    TMLHolder holder(W, H);
    holder.AddLine(QStringLiteral("I"));
    holder.AddLine(QStringLiteral("I"));
    holder.SetAlignment(1, ManyLinesAlignRight);
    holder.SetSpacing(1, 3);
    holder.SetTopOffset(2);
    // The layout is computed with the same offset of 2 that was given to the holder, so its places
    // match the composed picture.
    const std::vector<QPoint> places = ManyLinesLayout(holder.Geometry(), W, 2);
    const TLevelBitmap &composed = holder.GetBitmap();
    ASSERT_EQ(composed.Width(), W);
    ASSERT_EQ(composed.Height(), H);
    for (int i = 0; i < 2; ++i) {
        const TLevelBitmap &line = holder.GetLineBitmap(i);
        for (int y = 0; y < line.Height(); ++y)
            for (int x = 0; x < line.Width(); ++x)
                ASSERT_EQ(composed.Pixel(places[static_cast<size_t>(i)].x() + x, places[static_cast<size_t>(i)].y() + y),
                          line.Pixel(x, y))
                    << i << " " << x << "," << y;
    }
    // Where no line is drawn, the composed picture holds the transparent level.
    EXPECT_EQ(composed.Pixel(0, 0), LevelPaletteTransparent);
}

TEST(ManyLinesPlan, FrameNeedAndStartByMotionAndAlignment)
{
    for (const int w : {30, 120})
        for (int motion = 0; motion < ManyLinesMotionCount; ++motion)
            for (int alignment = 0; alignment < 3; ++alignment) {
                SCOPED_TRACE(testing::Message() << "w " << w << " motion " << motion << " alignment " << alignment);
                // These are the x of a w-wide line when centred and when right-aligned; for
                // example, with w = 30, c = 33 and r = 66.
                const int c = (W - w) / 2;
                const int r = W - w;
                // N is any frame count; the start x of a moving line is measured back from it.
                const int N = 77;
                const int aligned[] = {0, c, r};
                int need = 0;
                int start = aligned[alignment];
                int step = 0;
                switch (motion) {
                // A static line needs as many frames as its aligned x.
                case 0: need = aligned[alignment]; break;
                // Motion 1 starts N columns right of its place and steps left one column per
                // frame. Motion 2 starts N columns left of its place and steps right.
                case 1: need = std::array{W, W - c, w}[static_cast<size_t>(alignment)]; start += N; step = -1; break;
                case 2: need = std::array{w, w + c, W}[static_cast<size_t>(alignment)]; start -= N; step = 1; break;
                // Motions 3 and 4 start at the aligned place and step away. Motions 5 and 6 cross
                // the whole display from beyond one edge in W + w frames.
                case 3: need = std::array{W, w + c, w}[static_cast<size_t>(alignment)]; step = 1; break;
                case 4: need = std::array{w, W - c, W}[static_cast<size_t>(alignment)]; step = -1; break;
                case 5: need = W + w; start = -w; step = 1; break;
                case 6: need = W + w; start = W; step = -1; break;
                }
                const auto m = static_cast<uint8_t>(motion);
                EXPECT_EQ(ManyLinesFrameNeed(m, alignment, W, w), need);
                EXPECT_EQ(ManyLinesStartX(m, alignment, W, w, N), start);
                EXPECT_EQ(ManyLinesStep(m), step);
                // An entering line stands at its aligned place in frame N; a line that
                // leaves or passes is gone from the display by then.
                const int end = start + N * step;
                // After N steps, motions 1 and 2 land exactly on their aligned x.
                if (motion == 1 || motion == 2) {
                    EXPECT_EQ(end, aligned[alignment]);
                }
                // For example, motion 3 centred with w = 30 needs 30 + 33 = 63 frames: 33 + 63 =
                // 96, which is off the right edge.
                if (motion >= 3) {
                    const int needed = ManyLinesFrameNeed(m, alignment, W, w);
                    const int gone = ManyLinesStartX(m, alignment, W, w, needed) + needed * step;
                    EXPECT_TRUE(gone >= W - 1 || gone + w <= 1) << gone;
                }
                // With its own frame need as N, an entering line begins wholly outside the
                // display; for example, motion 1 left-aligned starts at 0 + 96 = 96.
                if (motion == 1 || motion == 2) {
                    const int needed = ManyLinesFrameNeed(m, alignment, W, w);
                    const int first = ManyLinesStartX(m, alignment, W, w, needed);
                    EXPECT_TRUE(first >= W || first + w <= 0) << "comes in from beyond the edge: " << first;
                }
            }
    // The motion list's items and the values they store.
    EXPECT_EQ(ManyLinesMotionOfItem[1], mlmEntryFromLeft);
    EXPECT_EQ(ManyLinesMotionOfItem[2], mlmEntryFromRight);
    EXPECT_EQ(ManyLinesMotionOfItem[3], mlmExitToLeft);
    EXPECT_EQ(ManyLinesMotionOfItem[4], mlmExitToRight);
    for (int item = 0; item < ManyLinesMotionCount; ++item)
        EXPECT_EQ(ManyLinesItemOfMotion(ManyLinesMotionOfItem[static_cast<size_t>(item)]), item);
}

TEST(ManyLinesPlan, CountAndPositionPasses)
{
    struct Case
    {
        const char *what;
        std::vector<TMLLineGeometry> lines;
        int offset;
        TManyLinesPlan plan;
    };
    const uint8_t pass = mlmPassLeftToRight;
    // Each plan is {frames, line count, and per line a pair whose second value is the start x}.
    // Going by these cases, the first value is 1 for lines that move and 0 for those that stand.
    // The frame count is at least 1.
    const Case cases[] = {
        {"one static left line: N = 1", {Geo(30, 8, 1)}, 0, {1, 1, {{0, 0}}}},
        {"one static right line 30 wide: N = 66", {Geo(30, 8, 1, 2)}, 0, {66, 1, {{0, 66}}}},
        {"entry from the left, 40 wide", {Geo(40, 8, 1, 0, mlmEntryFromLeft)}, 0, {40, 1, {{1, -40}}}},
        // A line whose slot starts above the display adds no frames but moves when its lower
        // edge shows; one wholly above stands.
        {"lines above the display",
         {Geo(40, 8, 0, 0, pass), Geo(50, 8, 0, 0, pass), Geo(20, 8, 0, 0, mlmEntryFromLeft)}, -12,
         {20, 3, {{0, 0}, {1, -50}, {1, -20}}}},
        // The slot of the third line starts below the display: it and the fourth are left out.
        {"lines below the display",
         {Geo(40, 14, 1), Geo(30, 14, 4), Geo(90, 10, 0, 0, pass), Geo(90, 10, 0, 0, pass)}, 0,
         {1, 2, {{0, 0}, {0, 0}}}},
        {"a slot starting on the last row still counts", {Geo(10, 4, 0), Geo(10, 4, 0, 0, pass)}, H - 4,
         {W + 10, 2, {{0, 0}, {1, -10}}}},
        {"an offset of minus the height hides everything above", {Geo(30, 8, 1, 0, pass), Geo(30, 8, 1, 0, pass)}, -H,
         {1, 2, {{0, 0}, {0, 0}}}},
        {"no lines", {}, 0, {1, 0, {}}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(PlanManyLines(c.lines, W, H, c.offset), c.plan);
    }
}

TEST(ManyLinesPlan, FramesMoveTheLinesOverTheBackground)
{
    TMLHolder holder(W, H);
    holder.AddLine(QStringLiteral("Enter"));
    holder.SetAlignment(0, ManyLinesAlignRight);
    holder.SetEffect(0, mlmEntryFromLeft);
    holder.AddLine(QStringLiteral("Centred"));
    holder.SetAlignment(1, ManyLinesAlignCentre);
    holder.SetEffect(1, mlmEntryFromRight);
    TLevelBitmap background(W, H, 3);
    const TManyLinesPlan plan = PlanManyLines(holder.Geometry(), W, H, 0);
    const int w0 = holder.GetLineBitmap(0).Width();
    const int w1 = holder.GetLineBitmap(1).Width();
    const int inkLeft0 = InkLeft(holder.GetLineBitmap(0), LevelPaletteTransparent);
    // Going by this expectation, the slowest line's need sets the frame count to the display
    // width.
    ASSERT_EQ(plan.frames, W);

    TLevelBitmap frame;
    // At frame 0 no line ink is on the display, so only the background level 3 shows.
    DrawManyLinesFrame(frame, background, holder, plan, 0);
    ASSERT_EQ(frame.Width(), W);
    EXPECT_EQ(InkLeft(frame, 3), -1) << "both lines still beyond the edges";

    // Frame N: both at their places, over the background.
    const int y1 = holder.GetSpacing(0) + holder.GetLineBitmap(0).Height() + holder.GetSpacing(1);
    TLevelBitmap top(W, y1, 3);
    DrawManyLinesFrame(frame, background, holder, plan, plan.frames);
    EXPECT_EQ(frame.Pixel(0, 0), 3);
    for (int y = 0; y < holder.GetLineBitmap(1).Height(); ++y)
        for (int x = 0; x < w1; ++x)
            if (holder.GetLineBitmap(1).Pixel(x, y) == 15) {
                ASSERT_EQ(frame.Pixel((W - w1) / 2 + x, y1 + y), 15) << "the centred line ends centred";
            }
    // Only the rows above the second line are copied, so InkLeft sees the first line alone.
    top.Copy(0, 0, W, y1, frame, 0, 0);
    // The right-aligned line starts at W - w0, and its first inked column lies inkLeft0 columns
    // further in.
    EXPECT_EQ(InkLeft(top, 3), W - w0 + inkLeft0) << "the entering line ends right-aligned";
    // Ten frames earlier it stood ten pixels further left.
    DrawManyLinesFrame(frame, background, holder, plan, plan.frames - 10);
    top.Copy(0, 0, W, y1, frame, 0, 0);
    EXPECT_EQ(InkLeft(top, 3), W - w0 + inkLeft0 - 10);
}
