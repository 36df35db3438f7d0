// The level bitmap: storage, copies, stretches, shapes, gradients and the level palette.
#include <gtest/gtest.h>

#include "platform/Ulevelbitmap.h"

#include <cstdint>
#include <iterator>
#include <numeric>
#include <vector>

namespace {

// A bitmap whose pixel (x, y) holds (x + 3 y) mod 17: every level appears.
TLevelBitmap Ramp(int w, int h)
{
    TLevelBitmap b(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            b.SetPixel(x, y, static_cast<uint8_t>((x + 3 * y) % 17));
    return b;
}

bool AllLevels(const TLevelBitmap &b)
{
    for (size_t i = 0; i < b.ByteCount(); ++i)
        if (b.Bits()[i] > 16)
            return false;
    return true;
}

} // namespace

TEST(LevelPalette, EntriesAndNearestLevel)
{
    EXPECT_EQ(LevelPaletteRgb(0), qRgb(0, 0, 0));
    EXPECT_EQ(LevelPaletteRgb(1), qRgb(17, 0, 0));
    EXPECT_EQ(LevelPaletteRgb(15), qRgb(255, 0, 0));
    EXPECT_EQ(LevelPaletteRgb(16), qRgb(0, 255, 0));
    EXPECT_EQ(LevelPaletteRgb(17), qRgb(0, 0, 0));
    EXPECT_EQ(LevelPaletteRgb(255), qRgb(0, 0, 0));
    EXPECT_EQ(LevelColorTable().size(), 256);

    for (int i = 0; i <= 16; ++i) {
        EXPECT_EQ(LevelOfColor(ColorOfLevel(i)), i);
        EXPECT_EQ(NearestLevel(LevelPaletteRgb(i)), i);
    }
    struct Case
    {
        int32_t color;
        int level;
    };
    const Case cases[] = {
        {0x000000, 0},        {0x0000FF, 15},      {0x00FF00, 16},
        {0x000008, 0},        {0x000009, 1},       {0x7F000080, 8}, // high byte ignored
        {0x00C000, 16},       {0xFFFFFF, 15},      {0xFF0000, 0},   // blue shows as black
        {0x1FFFFFFF, 15},
    };
    for (const Case &c : cases)
        EXPECT_EQ(LevelOfColor(c.color), c.level) << std::hex << c.color;
}

TEST(LevelBitmap, CreateResizeAndRows)
{
    TLevelBitmap b(5, 3, 7);
    EXPECT_EQ(b.Width(), 5);
    EXPECT_EQ(b.Height(), 3);
    EXPECT_EQ(b.ByteCount(), 15u);
    for (size_t i = 0; i < b.ByteCount(); ++i)
        EXPECT_EQ(b.Bits()[i], 7);

    // Rows run from the top and take the bytes unchanged.
    std::vector<uint8_t> bytes(15);
    std::iota(bytes.begin(), bytes.end(), uint8_t{0});
    b.WritePixels(bytes.data());
    EXPECT_EQ(b.ScanLine(1)[0], 5);
    EXPECT_EQ(b.Pixel(4, 2), 14);
    std::vector<uint8_t> back(15);
    b.ReadPixels(back.data());
    EXPECT_EQ(back, bytes);

    // Growing keeps the old top-left part; new pixels are level 0.
    ASSERT_TRUE(b.SetSize(6, 4));
    EXPECT_EQ(b.Pixel(4, 2), 14);
    EXPECT_EQ(b.Pixel(5, 0), 0);
    EXPECT_EQ(b.Pixel(0, 3), 0);
    ASSERT_TRUE(b.SetSize(2, 2));
    EXPECT_EQ(b.Pixel(1, 1), 6);

    // Outside the bitmap nothing is read or written.
    b.SetPixel(-1, 0, 9);
    b.SetPixel(2, 0, 9);
    EXPECT_EQ(b.Pixel(-1, 0), 0);
    EXPECT_EQ(b.Pixel(0, 5), 0);

    ASSERT_TRUE(b.SetSize(-3, 4));
    EXPECT_TRUE(b.IsEmpty());
    EXPECT_EQ(b.ByteCount(), 0u);
}

TEST(LevelBitmap, ImageRoundTripKeepsLevels)
{
    const TLevelBitmap b = Ramp(19, 4);
    const QImage image = b.ToImage();
    ASSERT_EQ(image.format(), QImage::Format_Indexed8);
    EXPECT_EQ(image.colorTable(), LevelColorTable());
    EXPECT_EQ(image.pixelIndex(16, 0), 16);

    TLevelBitmap back;
    ASSERT_TRUE(back.AssignImage(image));
    EXPECT_TRUE(back.SameLevels(b));

    // Any colour picture maps to the nearest levels; alpha is composed over black.
    QImage rgb(2, 1, QImage::Format_ARGB32);
    rgb.setPixel(0, 0, qRgba(255, 0, 0, 255));
    rgb.setPixel(1, 0, qRgba(255, 0, 0, 0));
    ASSERT_TRUE(back.AssignImage(rgb));
    EXPECT_EQ(back.Pixel(0, 0), 15);
    EXPECT_EQ(back.Pixel(1, 0), 0);

    EXPECT_FALSE(back.AssignImage(QImage()));
    EXPECT_TRUE(back.IsEmpty());
    EXPECT_TRUE(TLevelBitmap().ToImage().isNull());
}

TEST(LevelBitmap, CopyKeepsLevelsExactly)
{
    const TLevelBitmap src = Ramp(17, 17);
    struct Case
    {
        int x, y, w, h, sx, sy;
    };
    // Inside, partly outside the target, partly outside the source.
    const Case cases[] = {
        {0, 0, 17, 17, 0, 0}, {3, 2, 5, 4, 1, 6}, {-2, -3, 6, 6, 0, 0},
        {14, 15, 8, 8, 0, 0}, {0, 0, 6, 6, 14, -2},
    };
    for (const Case &c : cases) {
        TLevelBitmap t(17, 17, 16);
        t.Copy(c.x, c.y, c.w, c.h, src, c.sx, c.sy);
        for (int y = 0; y < 17; ++y)
            for (int x = 0; x < 17; ++x) {
                const int sx = x - c.x + c.sx;
                const int sy = y - c.y + c.sy;
                const bool inside = x >= c.x && x < c.x + c.w && y >= c.y && y < c.y + c.h &&
                                    sx >= 0 && sx < 17 && sy >= 0 && sy < 17;
                ASSERT_EQ(t.Pixel(x, y), inside ? src.Pixel(sx, sy) : 16)
                    << c.x << "," << c.y << " at " << x << "," << y;
            }
    }
}

TEST(LevelBitmap, CopyWithinOneBitmapAndAndMode)
{
    TLevelBitmap b = Ramp(8, 8);
    const TLevelBitmap before = b;
    b.Copy(1, 1, 7, 7, b, 0, 0);
    for (int y = 1; y < 8; ++y)
        for (int x = 1; x < 8; ++x)
            ASSERT_EQ(b.Pixel(x, y), before.Pixel(x - 1, y - 1));

    // AND of the levels: a level-15 mask keeps levels and clears the transparent bit, a
    // level-0 mask clears everything.
    TLevelBitmap target = Ramp(17, 1);
    TLevelBitmap mask(17, 1, 15);
    mask.SetPixel(0, 0, 0);
    target.Copy(0, 0, 17, 1, mask, 0, 0, TCopyMode::And);
    EXPECT_EQ(target.Pixel(0, 0), 0);
    for (int x = 1; x < 16; ++x)
        EXPECT_EQ(target.Pixel(x, 0), x);
    EXPECT_EQ(target.Pixel(16, 0), 0);
}

TEST(LevelBitmap, SampledStretchKeepsLevels)
{
    const TLevelBitmap src = Ramp(4, 2);
    TLevelBitmap t(8, 4, 16);
    t.Stretch(TRect(0, 0, 8, 4), src, TRect(0, 0, 4, 2));
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 8; ++x)
            ASSERT_EQ(t.Pixel(x, y), src.Pixel(x / 2, y / 2));

    // A negative width mirrors.
    TLevelBitmap m(4, 2, 16);
    m.Stretch(TRect(3, 0, -1, 2), src, TRect(0, 0, 4, 2));
    for (int x = 0; x < 4; ++x)
        EXPECT_EQ(m.Pixel(x, 0), src.Pixel(3 - x, 0));

    // Shrinking samples whole pixels; outside the source reads level 0.
    TLevelBitmap s(2, 1, 16);
    s.Stretch(TRect(0, 0, 2, 1), src, TRect(2, 0, 6, 1));
    EXPECT_EQ(s.Pixel(0, 0), src.Pixel(3, 0));
    EXPECT_EQ(s.Pixel(1, 0), 0);

    // Empty rectangles and pictures draw nothing.
    TLevelBitmap e(2, 2, 9);
    e.Stretch(TRect(0, 0, 2, 2), TLevelBitmap(), TRect(0, 0, 0, 0));
    e.Stretch(TRect(0, 0, 0, 2), src, TRect(0, 0, 4, 2), TStretchMode::Halftone);
    EXPECT_TRUE(e.SameLevels(TLevelBitmap(2, 2, 9)));
}

TEST(LevelBitmap, StretchOfUniformPictureStaysUniform)
{
    struct Case
    {
        int sw, sh, tw, th;
    };
    const Case sizes[] = {{7, 5, 96, 32}, {128, 128, 32, 32}, {3, 3, 10, 7}, {100, 30, 96, 32}};
    for (const TStretchMode mode : {TStretchMode::Sample, TStretchMode::Halftone})
        for (const Case &c : sizes)
            for (int level = 0; level <= 16; ++level) {
                const TLevelBitmap src(c.sw, c.sh, static_cast<uint8_t>(level));
                TLevelBitmap t(c.tw, c.th, 3);
                t.Stretch(t.ClientRect(), src, src.ClientRect(), mode);
                ASSERT_TRUE(t.SameLevels(TLevelBitmap(c.tw, c.th, static_cast<uint8_t>(level))))
                    << int(mode) << " " << c.sw << "x" << c.sh << " level " << level;
            }
}

TEST(LevelBitmap, HalftoneAveragesThenTakesNearestLevel)
{
    // Two columns of levels 2 and 12 averaged into one: red 119, level 7.
    TLevelBitmap src(2, 2);
    for (int y = 0; y < 2; ++y) {
        src.SetPixel(0, y, 2);
        src.SetPixel(1, y, 12);
    }
    TLevelBitmap t(1, 1);
    t.Stretch(TRect(0, 0, 1, 1), src, TRect(0, 0, 2, 2), TStretchMode::Halftone);
    EXPECT_EQ(t.Pixel(0, 0), 7);

    // A checkerboard of 0 and 15 averages to a middle level.
    TLevelBitmap cb(8, 8);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x)
            cb.SetPixel(x, y, (x + y) % 2 ? 15 : 0);
    TLevelBitmap half(4, 4);
    half.Stretch(half.ClientRect(), cb, cb.ClientRect(), TStretchMode::Halftone);
    for (size_t i = 0; i < half.ByteCount(); ++i)
        EXPECT_EQ(half.Bits()[i], 7); // red 127.5: equal distance to 7 and 8, the lower wins

    // Results are levels even when green and red pixels mix.
    TLevelBitmap mixed = Ramp(23, 11);
    TLevelBitmap out(9, 5);
    out.Stretch(out.ClientRect(), mixed, mixed.ClientRect(), TStretchMode::Halftone);
    EXPECT_TRUE(AllLevels(out));
}

// A picture scaled far beyond the bitmap (a thin strip fitted to a tall display) costs only
// the pixels that show, in both directions and mirrored.
TEST(LevelBitmap, HalftoneStretchFarBeyondTheBitmap)
{
    TLevelBitmap src(3, 1);
    src.SetPixel(0, 0, 3);
    src.SetPixel(1, 0, 9);
    src.SetPixel(2, 0, 12);
    constexpr int Half = 1 << 29;
    const TRect targets[] = {
        TRect(-Half, 0, Half, 4),  // left to right
        TRect(Half, 0, -Half, 4),  // mirrored
    };
    for (const TRect &target : targets) {
        TLevelBitmap t(16, 4);
        t.Stretch(target, src, src.ClientRect(), TStretchMode::Halftone);
        for (size_t i = 0; i < t.ByteCount(); ++i)
            ASSERT_EQ(t.Bits()[i], 9) << target.left << " " << i;
    }
    // The same along the rows.
    TLevelBitmap column(1, 3);
    column.SetPixel(0, 0, 3);
    column.SetPixel(0, 1, 9);
    column.SetPixel(0, 2, 12);
    TLevelBitmap t(4, 16);
    t.Stretch(TRect(0, -Half, 4, Half), column, column.ClientRect(), TStretchMode::Halftone);
    for (size_t i = 0; i < t.ByteCount(); ++i)
        ASSERT_EQ(t.Bits()[i], 9) << i;
}

TEST(LevelBitmap, TransparentCopyLeavesKeyColourOut)
{
    TLevelBitmap src(4, 1);
    const uint8_t levels[] = {16, 5, 15, 16};
    src.WritePixels(levels);
    {
        TLevelBitmap t(4, 1, 9);
        t.TransparentCopy(TRect(0, 0, 4, 1), src, TRect(0, 0, 4, 1));
        const uint8_t want[] = {9, 5, 15, 9};
        for (int x = 0; x < 4; ++x)
            EXPECT_EQ(t.Pixel(x, 0), want[x]);
    }
    {
        // Pure red as the key leaves out level 15.
        TLevelBitmap t(4, 1, 9);
        t.TransparentCopy(TRect(0, 0, 4, 1), src, TRect(0, 0, 4, 1), 0x0000FF);
        const uint8_t want[] = {16, 5, 9, 16};
        for (int x = 0; x < 4; ++x)
            EXPECT_EQ(t.Pixel(x, 0), want[x]);
    }
    {
        // Stretched by sampling, clipped to the target.
        TLevelBitmap t(8, 2, 9);
        t.TransparentCopy(TRect(-2, 0, 6, 2), src, TRect(0, 0, 4, 1));
        const uint8_t want[] = {5, 5, 15, 15, 9, 9, 9, 9};
        for (int y = 0; y < 2; ++y)
            for (int x = 0; x < 8; ++x)
                EXPECT_EQ(t.Pixel(x, y), want[x]) << x;
    }
}

TEST(LevelBitmap, EachLevelColourDrawsItsLevel)
{
    for (int level = 0; level <= 16; ++level) {
        const int32_t color = ColorOfLevel(level);
        TLevelBitmap b(6, 5, level == 3 ? 4 : 3);
        b.SetBrushColor(color);
        b.FillRect(TRect(1, 1, 3, 3));
        EXPECT_EQ(b.Pixel(1, 1), level);
        EXPECT_EQ(b.Pixel(2, 2), level);

        b.SetPenColor(color);
        b.MoveTo(0, 4);
        b.LineTo(6, 4);
        EXPECT_EQ(b.Pixel(5, 4), level);

        b.GradientFill(TRect(4, 0, 6, 2), color, color, level % 2 == 0);
        EXPECT_EQ(b.Pixel(4, 0), level);
        EXPECT_EQ(b.Pixel(5, 1), level);
    }
}

TEST(LevelBitmap, RectangleFillsWithBrushAndOutlinesWithPen)
{
    TLevelBitmap b(7, 6, 1);
    b.SetBrushColor(ColorOfLevel(9));
    b.SetPenColor(ColorOfLevel(15));
    b.Rectangle(1, 1, 6, 5); // right and bottom excluded
    const char *want[] = {
        "1111111",
        "1FFFFF1",
        "1F999F1",
        "1F999F1",
        "1FFFFF1",
        "1111111",
    };
    for (int y = 0; y < 6; ++y)
        for (int x = 0; x < 7; ++x) {
            const char c = want[y][x];
            const int level = c == 'F' ? 15 : c - '0';
            EXPECT_EQ(b.Pixel(x, y), level) << x << "," << y;
        }
}

TEST(LevelBitmap, LineToLeavesOutItsEndPoint)
{
    struct Case
    {
        int x0, y0, x1, y1;
        int pixels; // pixels drawn
    };
    const Case cases[] = {
        {0, 0, 5, 0, 5}, {5, 0, 0, 0, 5}, {0, 0, 0, 4, 4}, {0, 0, 4, 4, 4},
        {1, 1, 1, 1, 0}, {0, 0, 7, 3, 7}, {6, 5, 0, 2, 6},
    };
    for (const Case &c : cases) {
        TLevelBitmap b(8, 8);
        b.SetPenColor(ColorOfLevel(12));
        b.MoveTo(c.x0, c.y0);
        b.LineTo(c.x1, c.y1);
        int drawn = 0;
        for (size_t i = 0; i < b.ByteCount(); ++i)
            drawn += b.Bits()[i] == 12;
        EXPECT_EQ(drawn, c.pixels) << c.x0 << "," << c.y0 << " -> " << c.x1 << "," << c.y1;
        EXPECT_EQ(b.Pixel(c.x1, c.y1), 0);
        if (c.pixels > 0) {
            EXPECT_EQ(b.Pixel(c.x0, c.y0), 12);
        }
        // The pen stays at the end point: the next line starts there.
        b.LineTo(c.x1, c.y1 + 1 < 8 ? c.y1 + 1 : c.y1 - 1);
        EXPECT_EQ(b.Pixel(c.x1, c.y1), 12);
    }
}

TEST(LevelBitmap, GradientEndpointsAndMonotone)
{
    struct Case
    {
        int from, to, length;
        bool vertical;
    };
    const Case cases[] = {
        {0, 15, 96, false}, {15, 0, 32, true}, {3, 9, 5, false}, {0, 15, 2, true}, {7, 7, 10, false},
        {0, 15, 1, false},
    };
    for (const Case &c : cases) {
        const int w = c.vertical ? 3 : c.length;
        const int h = c.vertical ? c.length : 3;
        TLevelBitmap b(w, h, 16);
        b.GradientFill(b.ClientRect(), ColorOfLevel(c.from), ColorOfLevel(c.to), c.vertical);
        auto at = [&](int k) { return c.vertical ? b.Pixel(1, k) : b.Pixel(k, 1); };
        EXPECT_EQ(at(0), c.from);
        if (c.length > 1) {
            EXPECT_EQ(at(c.length - 1), c.to);
        }
        for (int k = 1; k < c.length; ++k) {
            if (c.to >= c.from)
                EXPECT_GE(at(k), at(k - 1));
            else
                EXPECT_LE(at(k), at(k - 1));
        }
        // Every row (column) across the gradient is the same.
        for (int k = 0; k < c.length; ++k)
            for (int o = 0; o < 3; ++o)
                ASSERT_EQ(c.vertical ? b.Pixel(o, k) : b.Pixel(k, o), at(k));
    }
    // A gradient of 0 to 15 over 16 columns steps through every level.
    TLevelBitmap b(16, 1);
    b.GradientFill(b.ClientRect(), ColorOfLevel(0), ColorOfLevel(15), false);
    for (int x = 0; x < 16; ++x)
        EXPECT_EQ(b.Pixel(x, 0), x);
}

namespace {

// Levels of a noisy picture: every byte value of a level bitmap, 0..16 mostly and a few
// bytes above 16 (shown black).
TLevelBitmap Noise(int w, int h, uint32_t seed)
{
    TLevelBitmap b(w, h);
    uint32_t x = seed;
    for (size_t i = 0; i < b.ByteCount(); ++i) {
        x ^= x << 13;
        x ^= x >> 17;
        x ^= x << 5;
        const uint32_t v = x % 40;
        b.Bits()[i] = static_cast<uint8_t>(v < 34 ? v / 2 : v == 39 ? 200 : v - 17);
    }
    return b;
}

uint64_t Fnv1a(const TLevelBitmap &b)
{
    uint64_t h = 1469598103934665603ULL;
    for (size_t i = 0; i < b.ByteCount(); ++i) {
        h ^= b.Bits()[i];
        h *= 1099511628211ULL;
    }
    return h;
}

} // namespace

// Stretches of every kind, sampled and averaged, fingerprinted as the stretch has always
// drawn them: work on the stretch must leave every pixel as it was.
TEST(LevelBitmap, StretchesKeepTheirPixels)
{
    const TLevelBitmap sources[] = {Noise(53, 29, 7), Ramp(1, 1), Noise(300, 200, 11), Ramp(17, 3)};
    struct Case
    {
        TRect target;
        TRect source; // relative to the source's size: right and bottom 0 mean its width and height
    };
    const Case cases[] = {
        {TRect(0, 0, 40, 30), TRect()},                  // to the target's size
        {TRect(3, 2, 21, 13), TRect()},                  // shrunk into a part
        {TRect(-7, -3, 90, 71), TRect()},                // enlarged beyond every edge
        {TRect(39, 0, -1, 30), TRect()},                 // mirrored
        {TRect(0, 29, 40, -1), TRect()},                 // upside down
        {TRect(30, 20, 5, 2), TRect()},                  // both, shrunk
        {TRect(0, 0, 40, 30), TRect(-5, -4, 60, 35)},    // beyond the source
        {TRect(5, 5, 6, 6), TRect()},                    // one pixel of everything
        {TRect(0, 0, 40, 1), TRect(2, 1, 9, 2)},         // a row from a row
        {TRect(0, 0, 40, 30), TRect(9, 7, 3, 2)},        // a mirrored source rectangle
        {TRect(-1000000, 0, 1000000, 30), TRect()},      // far beyond the bitmap
    };
    std::vector<uint64_t> prints;
    for (const TStretchMode mode : {TStretchMode::Sample, TStretchMode::Halftone})
        for (const TLevelBitmap &source : sources)
            for (const Case &c : cases) {
                TRect from = c.source;
                if (from.right == 0 && from.bottom == 0)
                    from = source.ClientRect();
                TLevelBitmap target(40, 30, 3);
                target.Stretch(c.target, source, from, mode);
                prints.push_back(Fnv1a(target));
            }
    // Fingerprints of the stretch as it has always drawn these, in the order above.
    const std::vector<uint64_t> expected = {
        0xbacaf13fded607c6ULL, 0x85a5e85917ec85e0ULL, 0xa74b880f7dbc2d15ULL, 0x96840f741c27e6ecULL,
        0x9c9e9e088b78f5ceULL, 0xab8c1336d2c71cb0ULL, 0x54720ffd01dd12e7ULL, 0xabe3fcc08f7bd071ULL,
        0xddc07d0dc9af0b52ULL, 0xec08e768a8e6140fULL, 0xf5da3863088378c3ULL, 0xccab01a4440d43c3ULL,
        0xbb59edd29a89d061ULL, 0xccab01a4440d43c3ULL, 0xccab01a4440d43c3ULL, 0xccab01a4440d43c3ULL,
        0x803bb50d961d3c43ULL, 0xccab01a4440d43c3ULL, 0x2f286f270ac18f6aULL, 0x8a492ee0a24faa0bULL,
        0xccab01a4440d43c3ULL, 0xccab01a4440d43c3ULL, 0xacb07f68c53cc978ULL, 0x578d0386f17f08e5ULL,
        0x1c3258e9ad6c3da7ULL, 0xbe25059e6b951322ULL, 0xf3f440cadb458fe8ULL, 0x21f15a89ae7046deULL,
        0xef2cd84c1b88b540ULL, 0xabe3fcc08f7bd071ULL, 0x9ab0d19b6fd9e207ULL, 0x4f2c683385a9e687ULL,
        0x474955f55db36213ULL, 0x5d7623f4d9790e7fULL, 0x2c43834482345dd2ULL, 0xe396e9362ffb63d3ULL,
        0x7812375403cc967fULL, 0x167bedb01fc065cfULL, 0x8896ae4bada9386bULL, 0x7972dc83873b4762ULL,
        0xa7983013ab905f4bULL, 0x0048be31b05af0ffULL, 0xccab01a4440d43c3ULL, 0x2e50243c3e96acd3ULL,
        0x02583fa55d69230eULL, 0xf3c739232e857203ULL, 0x0d29495a4141b198ULL, 0x4bbd44f5b296ffc4ULL,
        0x4abd7265905d3652ULL, 0xebe584a0c9ff788bULL, 0x1343f7c831dc5e38ULL, 0x96dace07f68915a4ULL,
        0xada8e164928d98e7ULL, 0xd223fcc52c1cbefbULL, 0xde42ceff61c36c13ULL, 0xccab01a4440d43c3ULL,
        0xbb59edd29a89d061ULL, 0xccab01a4440d43c3ULL, 0xccab01a4440d43c3ULL, 0xccab01a4440d43c3ULL,
        0x803bb50d961d3c43ULL, 0xccab01a4440d43c3ULL, 0x2f286f270ac18f6aULL, 0x8a492ee0a24faa0bULL,
        0xccab01a4440d43c3ULL, 0xccab01a4440d43c3ULL, 0xd8367cf53be47a7aULL, 0x151fe85f085b25c8ULL,
        0x033c708a955e95b8ULL, 0x222316d3d5cda668ULL, 0x0fc82bdac4d0bf1aULL, 0x7fe1f5680539fdd8ULL,
        0x1d3239bcf4750a91ULL, 0x96dace07f68915a4ULL, 0xf2d17eb69ead9070ULL, 0x702762f65d8fb527ULL,
        0x94334976678170e3ULL, 0xaefa5701986e9a6fULL, 0x04eaa6edbba828eeULL, 0x1ad97e537610a1c9ULL,
        0x5bab40e8ca4ff67fULL, 0x017672a39ccb8aefULL, 0x85471fda4e7fbd8fULL, 0x9ab05981f6610e9fULL,
        0x61938630a0103147ULL, 0x0048be31b05af0ffULL, 0xccab01a4440d43c3ULL, 0x2e50243c3e96acd3ULL,
    };
    ASSERT_EQ(prints.size(), expected.size());
    for (size_t i = 0; i < prints.size(); ++i)
        EXPECT_EQ(prints[i], expected[i]) << "case " << i % std::size(cases) << " source " << i / std::size(cases) % 4
                                          << (i < 44 ? " sampled" : " averaged");
}
