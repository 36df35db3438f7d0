// The image manipulator: blits in every mode, smoothing, column perspective.
#include <gtest/gtest.h>

#include "effects/Utimagemanipulator.h"
#include "model/Utsizehelper.h"

#include <cstring>

namespace {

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
    const int h = static_cast<int>(rows.size());
    const int w = static_cast<int>(std::strlen(*rows.begin()));
    TLevelBitmap b(w, h);
    int y = 0;
    for (const char *row : rows) {
        for (int x = 0; x < w; ++x) {
            const char c = row[x];
            b.SetPixel(x, y, static_cast<uint8_t>(c == 'T' ? 16 : c >= 'A' ? c - 'A' + 10 : c - '0'));
        }
        ++y;
    }
    return b;
}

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
        int mode, target, source, threshold, result;
    };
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
        const uint8_t threshold = static_cast<uint8_t>(c.threshold);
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
    m.Blit(source, keep, 0, 0, 4, 2, 0, 0, 0);
    EXPECT_TRUE(keep.SameLevels(TLevelBitmap(4, 2, 7)));
    TLevelBitmap cleared(4, 2, 7);
    m.Blit(source, cleared, 0, 0, 4, 2, 0, 0, 1);
    EXPECT_TRUE(cleared.SameLevels(TLevelBitmap(4, 2, 0)));
}

TEST(ImageManipulator, MirrorFlipAndClipping)
{
    const TLevelBitmap source = Ramp(5, 3);
    TImageManipulator m;
    TLevelBitmap mirrored(5, 3, 16);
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
    const Case cases[] = {{-2, 0, 5, 3, 0, 0}, {3, 1, 9, 9, 0, 0}, {0, 0, 5, 3, 3, -1}};
    for (const Case &c : cases) {
        // Mode 2 over level 0 shows exactly the processed pairs.
        TLevelBitmap zero(5, 3, 0);
        m.Blit(source, zero, c.x, c.y, c.w, c.h, c.sx, c.sy, 2);
        for (int y = 0; y < 3; ++y)
            for (int x = 0; x < 5; ++x) {
                const int sx = x - c.x + c.sx;
                const int sy = y - c.y + c.sy;
                const bool inside = x >= c.x && x < c.x + c.w && y >= c.y && y < c.y + c.h &&
                                    sx >= 0 && sx < 5 && sy >= 0 && sy < 3;
                EXPECT_EQ(zero.Pixel(x, y), inside ? source.Pixel(sx, sy) : 0)
                    << c.x << "," << c.y << " at " << x << "," << y;
            }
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

TEST(ImageManipulator, SmoothNeedsABoundDisplay)
{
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
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            source.SetPixel(x, y, static_cast<uint8_t>(y % 15 + 1));

    TLevelBitmap same = source;
    m.ColumnPerspective(same, 2, 0, true);
    EXPECT_TRUE(same.SameLevels(source));

    TLevelBitmap grown = source;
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
    m.ColumnPerspective(shrunk, 2, 2, false);
    for (int y = 0; y < h; ++y)
        EXPECT_NE(shrunk.Pixel(2, y), 0) << y;
    EXPECT_EQ(shrunk.Pixel(17, 0), 0);
    EXPECT_EQ(shrunk.Pixel(17, h - 1), 0);
}
