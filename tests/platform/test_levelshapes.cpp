// Shapes of the level bitmap with a pen width (rectangle, rounded rectangle, ellipse, wide
// lines) and the copy of levels onto an RGB32 image.
#include <gtest/gtest.h>

#include "platform/Ulevelbitmap.h"

#include <functional>
#include <string>
#include <vector>

namespace {

// A picture as rows of level characters: '0'..'9', 'A'..'F' for 10..15, 'G' for 16.
std::string Picture(const TLevelBitmap &b)
{
    // Each pixel's level picks one character from the string, so level 12 becomes 'C' and level 16
    // becomes 'G'; every row ends in a newline so the result compares directly with the output of
    // Rows.
    std::string out;
    for (int y = 0; y < b.Height(); ++y) {
        for (int x = 0; x < b.Width(); ++x)
            out += "0123456789ABCDEFG"[b.Pixel(x, y)];
        out += '\n';
    }
    return out;
}

// Joins the given rows, each followed by a newline, into the same layout Picture produces, so an
// expected picture can be written as one string per row.
std::string Rows(std::initializer_list<const char *> rows)
{
    std::string out;
    for (const char *row : rows) {
        out += row;
        out += '\n';
    }
    return out;
}

} // namespace

TEST(LevelShapes, OutlineOfThePenWidthInsideTheBoxAndBrushWithin)
{
    // One drawing case: a name shown by SCOPED_TRACE, the bitmap size, the drawing action and the
    // expected picture.
    struct Case
    {
        const char *name;
        int width, height;
        std::function<void(TLevelBitmap &)> draw;
        std::string want;
    };
    // Worked example for the cut rectangle: box -3..4 with pen 2 puts the outline on columns and
    // rows -3, -2, 3 and 4. The visible columns 0..2 take brush level 9, columns 3 and 4 take pen
    // level 15, and column 5 lies outside the box and keeps ground 1. The empty box case draws a
    // zero-width ellipse and a zero-height rounded rectangle, so nothing changes.
    const Case cases[] = {
        {"rectangle, pen 2", 8, 7, [](TLevelBitmap &b) { b.SetPenWidth(2); b.Rectangle(0, 0, 8, 7); },
         Rows({"FFFFFFFF", "FFFFFFFF", "FF9999FF", "FF9999FF", "FF9999FF", "FFFFFFFF", "FFFFFFFF"})},
        {"rectangle cut by the bitmap's top left, pen 2", 6, 6,
         [](TLevelBitmap &b) { b.SetPenWidth(2); b.Rectangle(-3, -3, 5, 5); },
         Rows({"999FF1", "999FF1", "999FF1", "FFFFF1", "FFFFF1", "111111"})},
        {"pen wider than half the box", 5, 5, [](TLevelBitmap &b) { b.SetPenWidth(4); b.Rectangle(0, 0, 5, 5); },
         Rows({"FFFFF", "FFFFF", "FFFFF", "FFFFF", "FFFFF"})},
        {"ellipse, pen 1", 7, 7, [](TLevelBitmap &b) { b.Ellipse(0, 0, 7, 7); },
         Rows({"11FFF11", "1FF9FF1", "FF999FF", "F99999F", "FF999FF", "1FF9FF1", "11FFF11"})},
        {"ellipse, pen 2", 7, 7, [](TLevelBitmap &b) { b.SetPenWidth(2); b.Ellipse(0, 0, 7, 7); },
         Rows({"11FFF11", "1FFFFF1", "FFFFFFF", "FFF9FFF", "FFFFFFF", "1FFFFF1", "11FFF11"})},
        {"ellipse given right to left", 7, 7, [](TLevelBitmap &b) { b.Ellipse(7, 7, 0, 0); },
         Rows({"11FFF11", "1FF9FF1", "FF999FF", "F99999F", "FF999FF", "1FF9FF1", "11FFF11"})},
        {"rounded rectangle, 4 x 4 corners", 9, 7, [](TLevelBitmap &b) { b.RoundRect(0, 0, 9, 7, 4, 4); },
         Rows({"1FFFFFFF1", "FF99999FF", "F9999999F", "F9999999F", "F9999999F", "FF99999FF", "1FFFFFFF1"})},
        {"empty box", 3, 3, [](TLevelBitmap &b) { b.Ellipse(1, 1, 1, 3); b.RoundRect(0, 2, 3, 2, 2, 2); },
         Rows({"111", "111", "111"})},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The third constructor argument is the ground level. Untouched pixels show as '1', as in
        // the empty box case.
        TLevelBitmap b(c.width, c.height, 1);
        // Brush level 9 fills the interior and pen level 15 draws the outline; each colour made by
        // ColorOfLevel comes back as its level in the picture.
        b.SetBrushColor(ColorOfLevel(9));
        b.SetPenColor(ColorOfLevel(15));
        c.draw(b);
        EXPECT_EQ(Picture(b), c.want);
    }
}

TEST(LevelShapes, RoundedCornersBetweenSquareAndElliptic)
{
    // Each equivalence is checked for pen widths 1 to 3, so wide outlines must also reduce to the
    // rectangle and the ellipse.
    for (int pen = 1; pen <= 3; ++pen) {
        SCOPED_TRACE(pen);
        // Draws one shape on a fresh 23 x 17 bitmap with ground 2, brush level 0 and pen level 12,
        // and returns its picture for comparison.
        auto draw = [pen](const std::function<void(TLevelBitmap &)> &shape) {
            TLevelBitmap b(23, 17, 2);
            b.SetBrushColor(ColorOfLevel(0));
            b.SetPenColor(ColorOfLevel(12));
            b.SetPenWidth(pen);
            shape(b);
            return Picture(b);
        };
        // The box spans columns 1..21 and rows 2..15, so it is 21 pixels wide and 14 high.
        const std::string rectangle = draw([](TLevelBitmap &b) { b.Rectangle(1, 2, 22, 16); });
        const std::string ellipse = draw([](TLevelBitmap &b) { b.Ellipse(1, 2, 22, 16); });
        // Corners below 2 pixels are square; corners as large as the box make the ellipse.
        EXPECT_EQ(draw([](TLevelBitmap &b) { b.RoundRect(1, 2, 22, 16, 1, 9); }), rectangle);
        // Corners of 21 x 14 equal the box size. The 500 x 500 case below shows that larger
        // corners give the same ellipse.
        EXPECT_EQ(draw([](TLevelBitmap &b) { b.RoundRect(1, 2, 22, 16, 21, 14); }), ellipse);
        EXPECT_EQ(draw([](TLevelBitmap &b) { b.RoundRect(1, 2, 22, 16, 500, 500); }), ellipse);

        // In between: square middles of the sides, cut corners, symmetric both ways.
        TLevelBitmap b(23, 17, 2);
        b.SetPenColor(ColorOfLevel(12));
        b.SetPenWidth(pen);
        b.RoundRect(1, 2, 22, 16, 8, 8);
        // With 8 x 8 corners, the box corner pixel (1,2) is cut away and keeps ground 2. The
        // middles of the top side (11,2) and the left side (1,9) take pen level 12.
        EXPECT_EQ(b.Pixel(1, 2), 2);
        EXPECT_EQ(b.Pixel(11, 2), 12);
        EXPECT_EQ(b.Pixel(1, 9), 12);
        // Mirroring: columns 1..21 pair as x and 22 - x (1 with 21, 11 with itself), and rows
        // 2..15 pair as y and 17 - y (2 with 15).
        for (int y = 2; y < 16; ++y)
            for (int x = 1; x < 22; ++x) {
                ASSERT_EQ(b.Pixel(x, y), b.Pixel(22 - x, y)) << x << "," << y;
                ASSERT_EQ(b.Pixel(x, y), b.Pixel(x, 17 - y)) << x << "," << y;
            }
    }
}

TEST(LevelShapes, WidePenDrawsASquareAroundEveryPixelOfTheLine)
{
    // One line case: pen width, the line's start and end, and the half-open rectangle of pixels
    // that must take pen level 7.
    struct Case
    {
        int width;
        int x0, y0, x1, y1;
        // Checked as left <= x < right and top <= y < bottom.
        TRect covered; // exactly these pixels take the pen
    };
    // A width-1 line from x 1 to 6 covers columns 1..5, so the end point is left out. Width 2 adds
    // a square reaching one pixel right and down, giving columns 1..6 and rows 3..4. Width 3
    // reaches one pixel each way, giving columns 0..6 and rows 2..4.
    const Case cases[] = {
        {1, 1, 3, 6, 3, TRect(1, 3, 6, 4)},
        {2, 1, 3, 6, 3, TRect(1, 3, 7, 5)},
        {3, 1, 3, 6, 3, TRect(0, 2, 7, 5)},
        {3, 4, 0, 4, 5, TRect(3, 0, 6, 6)}, // clipped at the top
        {0, 1, 3, 6, 3, TRect(1, 3, 6, 4)}, // below 1 counts as 1
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.width);
        // No ground level is given; the expected 0 outside the covered rectangle shows the default
        // ground is level 0.
        TLevelBitmap b(8, 8);
        b.SetPenColor(ColorOfLevel(7));
        b.SetPenWidth(c.width);
        // PenWidth reports the clamped width, so setting 0 reads back as 1.
        EXPECT_EQ(b.PenWidth(), c.width < 1 ? 1 : c.width);
        b.MoveTo(c.x0, c.y0);
        b.LineTo(c.x1, c.y1);
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 8; ++x) {
                const bool inside = x >= c.covered.left && x < c.covered.right && y >= c.covered.top && y < c.covered.bottom;
                EXPECT_EQ(b.Pixel(x, y), inside ? 7 : 0) << x << "," << y;
            }
    }
}

TEST(LevelShapes, LevelsReachAnRgbImageInPaletteColoursAndTheKeyLeavesItsColour)
{
    TLevelBitmap src(3, 2);
    // Two pixels hold level 16, the key, so the copy must leave the image's colour there in every
    // case.
    const uint8_t levels[] = {16, 5, 15, 0, 16, 9};
    src.WritePixels(levels);
    // The ground colour is no palette colour, so a pixel the copy left alone can never match a
    // copied level by chance.
    const QRgb ground = qRgb(10, 20, 200); // no palette colour

    struct Case
    {
        const char *name;
        QImage::Format format;
        int x, y;
        TRect sourceRect;
    };
    const Case cases[] = {
        {"inside", QImage::Format_RGB32, 2, 1, TRect(0, 0, 3, 2)},
        {"cut by the image's top left", QImage::Format_RGB32, -1, -1, TRect(0, 0, 3, 2)},
        {"source rectangle beyond the source", QImage::Format_ARGB32, 1, 1, TRect(-1, 0, 3, 3)},
        {"another format", QImage::Format_RGB888, 2, 1, TRect(0, 0, 3, 2)},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // A 5 x 4 image of each format is filled with the ground colour before every copy.
        QImage image(5, 4, c.format);
        image.fill(ground);
        CopyLevelsToImage(image, c.x, c.y, src, c.sourceRect);
        for (int y = 0; y < 4; ++y)
            for (int x = 0; x < 5; ++x) {
                // Maps each image pixel back to a source pixel. In the inside case, the copy is
                // placed at (2,1), so image pixel (4,2) reads source (2,1), which holds level 9.
                const int sx = x - c.x + c.sourceRect.left;
                const int sy = y - c.y + c.sourceRect.top;
                // The source rectangle is clipped to the 3 x 2 source. For TRect(-1,0,3,3) placed
                // at (1,1), image column 1 maps to source column -1 and stays untouched, while
                // image column 2 maps to source column 0.
                const bool fromSource = sx >= std::max(0, c.sourceRect.left) && sx < std::min(3, c.sourceRect.right)
                                        && sy >= std::max(0, c.sourceRect.top) && sy < std::min(2, c.sourceRect.bottom);
                // Pixels outside the clipped source count as the key, since they must keep the
                // ground colour.
                const int level = fromSource ? src.Pixel(sx, sy) : 16;
                const QRgb want = level == 16 ? ground : LevelPaletteRgb(level);
                // Setting the alpha bits on both sides compares only the colour, whatever alpha
                // each format stores.
                EXPECT_EQ(image.pixel(x, y) | 0xFF000000u, want | 0xFF000000u) << x << "," << y;
            }
    }
}

TEST(LevelShapes, SameSizeTransparentCopyClipsSourceAndTarget)
{
    // The source holds 1 + x + 4y, and the key 16 fills all of column 1. Row 1 reads 5, 16, 7, 8
    // and row 2 reads 9, 16, 11, 12.
    TLevelBitmap src(4, 3);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 4; ++x)
            src.SetPixel(x, y, static_cast<uint8_t>(x == 1 ? 16 : 1 + x + 4 * y));
    TLevelBitmap t(5, 4, 0);
    // The rectangles reach past the source on the right and bottom and past the target on
    // the left and bottom.
    t.TransparentCopy(TRect(-1, 2, 4, 6), src, TRect(0, 1, 5, 5));
    // Both rectangles are 5 x 4, and target column -1 pairs with source column 0. Target row 2
    // reads source row 1: column 0 gets the key and stays 0, columns 1 and 2 get 7 and 8. Target
    // row 3 reads source row 2: 11 and 12 ('B', 'C'). Source columns 4 and beyond and target rows
    // 4 and beyond fall away.
    EXPECT_EQ(Picture(t), Rows({"00000", "00000", "07800", "0BC00"}));

    // Long rows, every byte value, runs of the key: only the bytes of 16 keep the target's.
    const int rows = 9;
    TLevelBitmap bytes(61, rows);
    TLevelBitmap ground(61, rows);
    int next = 0;
    for (int y = 0; y < rows; ++y)
        for (int x = 0; x < 61; ++x) {
            // Keys stand alone at every third column and also form the run over columns 21..32. In
            // that run, the columns that are not multiples of 3 are keyed as well.
            const bool key = x % 3 == 0 || (x > 20 && x < 33);
            // Non-key bytes count up modulo 256, so bytes above 16, including 255, must be copied
            // like any other.
            bytes.SetPixel(x, y, static_cast<uint8_t>(key ? 16 : next++ % 256));
            // The ground holds values 151..200, so a kept ground byte never equals its neighbours'
            // pattern by accident.
            ground.SetPixel(x, y, static_cast<uint8_t>(200 - (x + y) % 50));
        }
    // Each row has 32 non-key columns, so the 9 rows write 288 bytes; this exceeds 256 and every
    // byte value occurs.
    ASSERT_GT(next, 256);
    // Shift 3 moves the target rectangle right, so source column 0 lands on target column 3 and
    // the part past column 60 is clipped.
    for (int shift : {0, 3}) {
        SCOPED_TRACE(shift);
        TLevelBitmap copy = ground;
        copy.TransparentCopy(TRect(shift, 0, 61 + shift, rows), bytes, bytes.ClientRect());
        for (int y = 0; y < rows; ++y)
            for (int x = 0; x < 61; ++x) {
                const int sx = x - shift;
                // Target columns left of the shift have no source pixel and must keep the ground,
                // just as key pixels do.
                const uint8_t want = sx < 0 || bytes.Pixel(sx, y) == 16 ? ground.Pixel(x, y) : bytes.Pixel(sx, y);
                ASSERT_EQ(copy.Pixel(x, y), want) << x << "," << y;
            }
    }
}
