// The image manipulator: blits in every mode, smoothing, column perspective.
#include <gtest/gtest.h>

#include "effects/Utimagemanipulator.h"
#include "model/Utsizehelper.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

namespace {

// Returns a TSizeHelper with only the pixel width and height set; Smooth and ColumnPerspective are
// tested with one of these bound through SetSize.
TSizeHelper Size(int w, int h)
{
    TSizeHelper s;
    s.widthPx = w;
    s.heightPx = h;
    return s;
}

// Bitmap from rows of level characters: '0'..'9', 'A'..'F' for 10..15, 'T' transparent.
TLevelBitmap FromRows(std::initializer_list<const char *> rows)
{
    // Every row is taken to be as long as the first, because the width comes from the first row
    // only.
    const int h = static_cast<int>(rows.size());
    const int w = static_cast<int>(std::strlen(*rows.begin()));
    TLevelBitmap b(w, h);
    int y = 0;
    for (const char *row : rows) {
        for (int x = 0; x < w; ++x) {
            const char c = row[x];
            // 'T' maps to 16, the transparent level, 'A'..'F' map to 10..15 and digits to
            // themselves; for example, "0F" gives levels 0 and 15.
            b.SetPixel(x, y, static_cast<uint8_t>(c == 'T' ? 16 : c >= 'A' ? c - 'A' + 10 : c - '0'));
        }
        ++y;
    }
    return b;
}

// Levels run through 0..16 as (x + 5y) % 17, so wide or tall ramps also hold the transparent 16;
// for example, pixel (3, 2) gets 13.
TLevelBitmap Ramp(int w, int h)
{
    TLevelBitmap b(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            b.SetPixel(x, y, static_cast<uint8_t>((x + 5 * y) % 17));
    return b;
}

} // namespace

TEST(ImageManipulator, BlitModesOnOnePixel)
{
    struct Case
    {
        // A threshold of -1 stands for passing no threshold pointer at all.
        int mode, target, source, threshold, result;
    };
    // Each row is {mode, target, source, threshold, result}. Mode 5 worked through: with target 15
    // and source 4 the result is 15 - 4/2 = 13, with target 15 and source 1 it is 15 - 0 = 15, and
    // a transparent source keeps the target. Mode 6 with no threshold, mode 7 and mode 255 leave
    // the target as it was.
    const Case cases[] = {
        {0, 5, 0, -1, 5},   {0, 5, 16, -1, 5},  {0, 5, 7, -1, 7},   {0, 16, 3, -1, 3},
        {1, 5, 0, -1, 0},   {1, 5, 16, -1, 0},  {1, 5, 7, -1, 7},
        {2, 5, 16, -1, 16}, {2, 9, 3, -1, 9},   {2, 3, 9, -1, 9},
        {3, 5, 16, -1, 16}, {4, 5, 0, -1, 0},
        {5, 15, 4, -1, 13}, {5, 3, 9, -1, 9},   {5, 16, 4, -1, 14}, {5, 7, 16, -1, 7},
        {5, 4, 4, -1, 4},   {5, 15, 15, -1, 15}, {5, 15, 1, -1, 15},
        {6, 5, 0, 0, 0},    {6, 5, 3, 0, 5},    {6, 5, 16, 16, 16}, {6, 5, 16, 15, 5},
        {6, 5, 9, -1, 5},   {7, 5, 9, -1, 5},   {255, 5, 9, -1, 5},
    };
    TImageManipulator manipulator;
    for (const Case &c : cases) {
        TLevelBitmap target(1, 1, static_cast<uint8_t>(c.target));
        const TLevelBitmap source(1, 1, static_cast<uint8_t>(c.source));
        // The cast of -1 gives 255, but that value is never read because the pointer passed below
        // is null for those rows.
        const uint8_t threshold = static_cast<uint8_t>(c.threshold);
        // The arguments are source, target, the target rectangle (x, y, w, h), the source corner
        // (sx, sy), the mode and an optional threshold pointer.
        manipulator.Blit(source, target, 0, 0, 1, 1, 0, 0, static_cast<uint8_t>(c.mode),
                         c.threshold >= 0 ? &threshold : nullptr);
        EXPECT_EQ(target.Pixel(0, 0), c.result)
            << "mode " << c.mode << " t " << c.target << " s " << c.source << " thr " << c.threshold;
    }
}

TEST(ImageManipulator, BlitOfZeroAndTransparentSource)
{
    const TLevelBitmap source = FromRows({"0T0T", "T0T0"});
    TImageManipulator m;
    TLevelBitmap keep(4, 2, 7);
    // In mode 0, both 0 and transparent source pixels leave the target's 7 in place.
    m.Blit(source, keep, 0, 0, 4, 2, 0, 0, 0);
    EXPECT_TRUE(keep.SameLevels(TLevelBitmap(4, 2, 7)));
    TLevelBitmap cleared(4, 2, 7);
    // In mode 1, both 0 and transparent source pixels write 0, so the whole target is cleared.
    m.Blit(source, cleared, 0, 0, 4, 2, 0, 0, 1);
    EXPECT_TRUE(cleared.SameLevels(TLevelBitmap(4, 2, 0)));
}

TEST(ImageManipulator, MirrorFlipAndClipping)
{
    const TLevelBitmap source = Ramp(5, 3);
    TImageManipulator m;
    TLevelBitmap mirrored(5, 3, 16);
    // Mode 3 writes each row right to left, which mirrors the picture; mode 4 writes the rows
    // bottom to top, which flips it.
    m.Blit(source, mirrored, 0, 0, 5, 3, 0, 0, 3);
    TLevelBitmap flipped(5, 3, 16);
    m.Blit(source, flipped, 0, 0, 5, 3, 0, 0, 4);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 5; ++x) {
            EXPECT_EQ(mirrored.Pixel(x, y), source.Pixel(4 - x, y));
            EXPECT_EQ(flipped.Pixel(x, y), source.Pixel(x, 2 - y));
        }

    // A rectangle partly outside target and source changes only the pixels inside both.
    struct Case
    {
        int x, y, w, h, sx, sy;
    };
    // The three rectangles start two columns left of the target, run past the target's right and
    // bottom edges, and read from one row above the source.
    const Case cases[] = {{-2, 0, 5, 3, 0, 0}, {3, 1, 9, 9, 0, 0}, {0, 0, 5, 3, 3, -1}};
    for (const Case &c : cases) {
        // Mode 2 over level 0 shows exactly the processed pairs.
        TLevelBitmap zero(5, 3, 0);
        // Mode 2 keeps the larger level, so over zeros every processed pixel shows its source
        // level and every other pixel stays 0.
        m.Blit(source, zero, c.x, c.y, c.w, c.h, c.sx, c.sy, 2);
        for (int y = 0; y < 3; ++y)
            for (int x = 0; x < 5; ++x) {
                // This maps a target pixel back to the source pixel it would be paired with when
                // the blit is not mirrored.
                const int sx = x - c.x + c.sx;
                const int sy = y - c.y + c.sy;
                const bool inside = x >= c.x && x < c.x + c.w && y >= c.y && y < c.y + c.h &&
                                    sx >= 0 && sx < 5 && sy >= 0 && sy < 3;
                EXPECT_EQ(zero.Pixel(x, y), inside ? source.Pixel(sx, sy) : 0)
                    << c.x << "," << c.y << " at " << x << "," << y;
            }
    }
}

// Every mode over pictures wider than a few pixels, mirrored, flipped and clipped, against
// the rule pair by pair.
TEST(ImageManipulator, BlitOfWholeRowsFollowsThePairRule)
{
    // Builds a mixed picture of levels 0..16 that changes with the seed, so every mode meets every
    // kind of pair.
    auto levels = [](int w, int h, int seed) {
        TLevelBitmap b(w, h);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                b.SetPixel(x, y, static_cast<uint8_t>((x * 7 + y * 13 + seed * (x ^ y)) % 17));
        return b;
    };
    // The reference result of one target/source pair. Modes 3 and 4 copy the source even when it
    // is 0 or 16, and every mode above 5 falls to the threshold test.
    auto rule = [](int mode, uint8_t t, uint8_t s, uint8_t threshold) -> uint8_t {
        switch (mode) {
        case 0:
            return s != 0 && s != 16 ? s : t;
        case 1:
            return s != 0 && s != 16 ? s : 0;
        case 2:
            return std::max(t, s);
        case 3:
        case 4:
            return s;
        case 5:
            // For example, target 9 and source 4 give 9 - 2 = 7, while a source at or above the
            // target replaces it.
            return s == 16 ? t : s < t ? static_cast<uint8_t>(t - s / 2) : s;
        default:
            return s <= threshold ? s : t;
        }
    };
    struct Rect
    {
        int x, y, w, h, sx, sy;
    };
    // The rectangles cover the full source, clipping left with the source shifted right and up,
    // overrunning the smaller target down and right, a source corner deep inside the source, and a
    // zero width that must change nothing.
    const Rect rects[] = {
        {0, 0, 53, 9, 0, 0}, {-5, 2, 50, 9, 3, -1}, {20, -3, 40, 20, 0, 0}, {1, 1, 17, 3, 30, 5}, {0, 0, 0, 5, 0, 0},
    };
    TImageManipulator m;
    const TLevelBitmap source = levels(53, 9, 3);
    for (int mode = 0; mode <= 6; ++mode)
        for (const uint8_t threshold : {uint8_t{0}, uint8_t{7}, uint8_t{16}})
            for (const Rect &r : rects) {
                SCOPED_TRACE(testing::Message() << "mode " << mode << " thr " << int(threshold) << " rect " << r.x
                                                << "," << r.y << " " << r.w << "x" << r.h);
                // The target, 47x8, is smaller than the 53x9 source, so clipping against each of
                // them is exercised separately.
                const TLevelBitmap before = levels(47, 8, 5);
                TLevelBitmap target = before;
                m.Blit(source, target, r.x, r.y, r.w, r.h, r.sx, r.sy, static_cast<uint8_t>(mode), &threshold);
                TLevelBitmap expected = before;
                for (int k = 0; k < r.h; ++k)
                    for (int j = 0; j < r.w; ++j) {
                        // When mirroring or flipping, the target position counts back from the
                        // rectangle's far edge while the source position still counts forward.
                        const int tx = mode == 3 ? r.x + r.w - 1 - j : r.x + j;
                        const int ty = mode == 4 ? r.y + r.h - 1 - k : r.y + k;
                        const int sx = r.sx + j;
                        const int sy = r.sy + k;
                        // A pair is skipped when either of its pixels falls outside its own
                        // bitmap; this is the per-pair clipping the blit is expected to follow.
                        if (tx < 0 || ty < 0 || tx >= 47 || ty >= 8 || sx < 0 || sy < 0 || sx >= 53 || sy >= 9)
                            continue;
                        expected.SetPixel(tx, ty, rule(mode, before.Pixel(tx, ty), source.Pixel(sx, sy), threshold));
                    }
                // ASSERT stops at the first failing combination, so one fault does not flood the
                // output for the remaining modes and rectangles.
                ASSERT_TRUE(target.SameLevels(expected));
            }
}

TEST(ImageManipulator, SmoothKeepsUniformPictures)
{
    const std::pair<int, int> sizes[] = {{1, 1}, {5, 4}, {96, 32}};
    for (const auto &[w, h] : sizes)
        for (const int level : {0, 9, 15, 16}) {
            const TSizeHelper size = Size(w, h);
            TImageManipulator m;
            m.SetSize(&size);
            TLevelBitmap b(w, h, static_cast<uint8_t>(level));
            m.Smooth(b);
            EXPECT_TRUE(b.SameLevels(TLevelBitmap(w, h, static_cast<uint8_t>(level))))
                << w << "x" << h << " level " << level;
        }
}

TEST(ImageManipulator, SmoothWorksInPlaceTopDownLeftToRight)
{
    const TSizeHelper size = Size(5, 5);
    TImageManipulator m;
    m.SetSize(&size);
    // Worked through in place: row 1 sees the 15 below it as 2*15 = 30, and 30/24 gives 1. The
    // pixel (1,2) sees 2*(1+1+15) = 34, giving 1. The spot itself sees 8*15 plus four smoothed 1s
    // times 2, which is 128 and gives 5. The pixel (3,2) then sees 2*(1+1+5) = 14, giving 0.
    TLevelBitmap b = FromRows({"00000", "00000", "00F00", "00000", "00000"});
    m.Smooth(b);
    // Above and to the left the spot still sees the original 15; to the right and below it
    // sees the smoothed 5 and comes out lower.
    EXPECT_TRUE(b.SameLevels(FromRows({"00000", "01110", "01500", "00000", "00000"})));
}

TEST(ImageManipulator, SmoothTransparencyCascades)
{
    const TSizeHelper size = Size(6, 4);
    TImageManipulator m;
    m.SetSize(&size);
    // One transparent pixel among zeros: every 0 next to a transparent pixel becomes
    // transparent, and the pixels are worked in place, so it spreads over the whole picture.
    TLevelBitmap zeros = FromRows({"T00000", "000000", "000000", "000000"});
    m.Smooth(zeros);
    EXPECT_TRUE(zeros.SameLevels(TLevelBitmap(6, 4, 16)));

    // Levels above 0 next to transparency stay levels.
    TLevelBitmap nines = FromRows({"999999", "99T999", "999999", "999999"});
    m.Smooth(nines);
    for (size_t i = 0; i < nines.ByteCount(); ++i) {
        EXPECT_GT(nines.Bits()[i], 0);
        EXPECT_LT(nines.Bits()[i], 16);
    }
}

// Smoothing worked out pixel by pixel as the kernel defines it (single-precision sum, divided
// by 24 and truncated), in place, on pictures of every level with transparent pixels.
TEST(ImageManipulator, SmoothOfAnyPictureFollowsTheKernelInPlace)
{
    const std::pair<int, int> sizes[] = {{1, 1}, {2, 3}, {17, 5}, {64, 16}};
    for (const auto &[w, h] : sizes)
        for (const int seed : {1, 2, 3}) {
            SCOPED_TRACE(testing::Message() << w << "x" << h << " seed " << seed);
            TLevelBitmap b(w, h);
            for (int y = 0; y < h; ++y)
                for (int x = 0; x < w; ++x) {
                    // v runs from 0 to 22. Values above 16 become 10..15, or the transparent 16
                    // when the seed is 3, so levels 0..15 and transparency are both present.
                    const int v = (x * 31 + y * 17 + seed * x * y) % 23; // some above 16
                    b.SetPixel(x, y, static_cast<uint8_t>(v > 16 ? (seed == 3 ? 16 : v - 7) : v));
                }
            // The work picture: the bitmap with its edge pixels repeated around it.
            std::vector<int> work(static_cast<size_t>((w + 2) * (h + 2)));
            // Gives a writable reference into the padded work picture, whose rows are w + 2 wide.
            auto at = [&](int x, int y) -> int & { return work[static_cast<size_t>(y * (w + 2) + x)]; };
            // The one-pixel border copies the nearest edge pixel of the original. It is filled
            // once and never rewritten, so edge pixels see unsmoothed border values.
            for (int y = 0; y < h + 2; ++y)
                for (int x = 0; x < w + 2; ++x)
                    at(x, y) = b.Pixel(std::clamp(x - 1, 0, w - 1), std::clamp(y - 1, 0, h - 1));
            // The weights add up to 24, which is the divisor below, so a uniform neighbourhood
            // keeps its level.
            const float kernel[9] = {2, 2, 2, 2, 8, 2, 2, 2, 2};
            for (int r = 1; r <= h; ++r)
                for (int c = 1; c <= w; ++c) {
                    float sum = 0;
                    bool touches = false;
                    for (int i = 0; i < 3; ++i)
                        for (int j = 0; j < 3; ++j) {
                            int v = at(c - 1 + j, r - 1 + i);
                            // Transparent or out-of-range levels add nothing to the sum but mark
                            // the pixel as touching transparency.
                            if (v > 15) {
                                v = 0;
                                touches = true;
                            }
                            sum += kernel[i * 3 + j] * static_cast<float>(v);
                        }
                    // The result is truncated toward zero, then held to 0..15 before the
                    // transparency rule below is applied.
                    const int value = std::clamp(static_cast<int>(std::trunc(sum / 24.0f)), 0, 15);
                    // The result is written back into the work picture, so later pixels on this
                    // row and the next rows read smoothed values, as an in-place pass would.
                    at(c, r) = touches && value == 0 ? 16 : value;
                }
            const TSizeHelper size = Size(w, h);
            TImageManipulator m;
            m.SetSize(&size);
            m.Smooth(b);
            for (int y = 0; y < h; ++y)
                for (int x = 0; x < w; ++x)
                    ASSERT_EQ(b.Pixel(x, y), at(x + 1, y + 1)) << x << "," << y;
        }
}

TEST(ImageManipulator, SmoothNeedsABoundDisplay)
{
    // No size is bound, so Smooth must leave the bitmap as it was; binding a null size must do the
    // same for ColumnPerspective.
    TImageManipulator m;
    TLevelBitmap b = FromRows({"0F", "F0"});
    const TLevelBitmap before = b;
    m.Smooth(b);
    EXPECT_TRUE(b.SameLevels(before));
    m.SetSize(nullptr);
    m.ColumnPerspective(b, 0, 1, true);
    EXPECT_TRUE(b.SameLevels(before));
}

TEST(ImageManipulator, ColumnPerspective)
{
    const int w = 20, h = 16;
    const TSizeHelper size = Size(w, h);
    TImageManipulator m;
    m.SetSize(&size);
    TLevelBitmap source(w, h);
    // Every level is in 1..15 and none is 0, so any 0 in the output marks a row that no column
    // sample reached.
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            source.SetPixel(x, y, static_cast<uint8_t>(y % 15 + 1));

    TLevelBitmap same = source;
    // An amount of 0 leaves every column at full height.
    m.ColumnPerspective(same, 2, 0, true);
    EXPECT_TRUE(same.SameLevels(source));

    TLevelBitmap grown = source;
    // With margin 2 the span is 16 columns and the slope is 4/16. Column 2 gets top 2 and height
    // 12, which leaves rows 0, 1, 14 and 15 black. Column 17 gets f = 3, top -1 and height 18,
    // which overfills the column.
    m.ColumnPerspective(grown, 2, 2, true);
    for (int y = 0; y < h; ++y)
        for (const int x : {0, 1, 18, 19})
            EXPECT_EQ(grown.Pixel(x, y), source.Pixel(x, y));
    // The first column of the span is squeezed to h - 4 rows about the middle ...
    for (int y = 0; y < h; ++y)
        EXPECT_EQ(grown.Pixel(2, y) == 0, y < 2 || y >= h - 2) << y;
    EXPECT_EQ(grown.Pixel(2, 2), source.Pixel(2, 0));
    EXPECT_EQ(grown.Pixel(2, h - 3), source.Pixel(2, h - 1));
    // ... and the last one is stretched beyond the height: no black rows.
    for (int y = 0; y < h; ++y)
        EXPECT_NE(grown.Pixel(17, y), 0) << y;

    // The other direction: the first column is stretched, the last squeezed.
    TLevelBitmap shrunk = source;
    // In this direction column 2 gets top -2 and height 20. Column 17 gets top 1 and height 14,
    // which leaves rows 0 and 15 black.
    m.ColumnPerspective(shrunk, 2, 2, false);
    for (int y = 0; y < h; ++y)
        EXPECT_NE(shrunk.Pixel(2, y), 0) << y;
    EXPECT_EQ(shrunk.Pixel(17, 0), 0);
    EXPECT_EQ(shrunk.Pixel(17, h - 1), 0);
}

// The perspective of every column as one stretch of its own: the column's levels, sampled
// into its new rows, the rest of the column 0.
TEST(ImageManipulator, ColumnPerspectiveStretchesEachColumnAlone)
{
    const int w = 37, h = 19;
    const TSizeHelper size = Size(w, h);
    TImageManipulator m;
    m.SetSize(&size);
    const TLevelBitmap source = Ramp(w, h);
    struct Case
    {
        int margin, amount;
    };
    // Amounts beyond a quarter of the height turn the shortest columns upside down.
    const Case cases[] = {{0, 0}, {3, 4}, {10, 1}, {18, 4}, {5, 7}, {1, 12}, {-2, 3}, {4, -3}, {19, 2}};
    for (const Case &c : cases)
        for (const bool direction : {true, false}) {
            SCOPED_TRACE(testing::Message() << "margin " << c.margin << " amount " << c.amount << " " << direction);
            TLevelBitmap expected = source;
            const int span = w - 2 * c.margin;
            if (span > 0) {
                // f grows from 0 at the span's first column to about 2 * amount at its far end,
                // truncated per column.
                const float slope = static_cast<float>(2 * c.amount) / static_cast<float>(span);
                // The loop is held to the bitmap's columns when the margin is negative.
                for (int e = std::max(c.margin, 0); e < std::min(w - c.margin, w); ++e) {
                    const int f = static_cast<int>(std::trunc(static_cast<float>(e - c.margin) * slope));
                    TLevelBitmap column(1, h);
                    column.Copy(0, 0, 1, h, source, e, 0);
                    for (int y = 0; y < h; ++y)
                        expected.SetPixel(e, y, 0);
                    // In the first direction, columns start amount rows down and climb as f grows;
                    // in the other, they start amount rows up and descend.
                    const int top = direction ? c.amount - f : f - c.amount;
                    // The height changes by 2f, so the column keeps its middle row fixed while it
                    // grows or shrinks.
                    const int height = direction ? h - 2 * c.amount + 2 * f : h + 2 * c.amount - 2 * f;
                    expected.Stretch(TRect(e, top, e + 1, top + height), column, column.ClientRect());
                }
            }
            TLevelBitmap out = source;
            m.ColumnPerspective(out, c.margin, c.amount, direction);
            ASSERT_TRUE(out.SameLevels(expected));
        }
}
