// Text on level bitmaps: font substitution, sizes, qualities, alignment, clipping, measuring.
// The fonts come from the packaged font files the substitution table loads.
#include <gtest/gtest.h>

#include "platform/Ufonts.h"
#include "platform/Ulevelbitmap.h"

#include <QFile>

#include <set>

namespace {

// Builds a font description whose colour is the colour of the given level, so the drawn text can
// be checked by its level.
TLevelFont Font(const char *name, int size, uint8_t quality, int level, uint8_t style = 0)
{
    TLevelFont f;
    f.name = QString::fromLatin1(name);
    f.size = size;
    f.quality = quality;
    f.color = ColorOfLevel(level);
    f.style = style;
    return f;
}

// Collects every byte value stored in the bitmap, so a test can check that only the expected
// levels occur.
std::set<int> LevelsOf(const TLevelBitmap &b)
{
    std::set<int> levels;
    for (size_t i = 0; i < b.ByteCount(); ++i)
        levels.insert(b.Bits()[i]);
    return levels;
}

// Bounding box of the pixels that differ from `ground`; empty when none.
TRect Ink(const TLevelBitmap &b, uint8_t ground)
{
    // Starts with left and top at the far side and right and bottom at 0. The first ink pixel then
    // sets all four edges, and the box only grows from there.
    TRect r(b.Width(), b.Height(), 0, 0);
    for (int y = 0; y < b.Height(); ++y)
        for (int x = 0; x < b.Width(); ++x)
            if (b.Pixel(x, y) != ground) {
                r.left = std::min(r.left, x);
                r.top = std::min(r.top, y);
                r.right = std::max(r.right, x + 1);
                r.bottom = std::max(r.bottom, y + 1);
            }
    return r.IsEmpty() ? TRect() : r;
}

} // namespace

TEST(Fonts, SubstitutionTable)
{
    // The packaged fonts are loaded before any name is resolved, since the expected families come
    // from them.
    LoadPackagedFonts();
    struct Case
    {
        const char *face;
        const char *family;
    };
    // Lookup ignores case, as with "arial". An unknown face and the empty name both fall back to
    // DejaVu Sans, and a family that is already available maps to itself.
    const Case cases[] = {
        {"Arial", "Liberation Sans"},
        {"arial", "Liberation Sans"},
        {"Verdana", "DejaVu Sans"},
        {"Segoe UI", "DejaVu Sans"},
        {"MS Sans Serif", "DejaVu Sans"},
        {"Times New Roman", "Liberation Serif"},
        {"No Such Face 4711", "DejaVu Sans"},
        {"", "DejaVu Sans"},
        {"DejaVu Sans", "DejaVu Sans"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(ResolveFontFamily(QString::fromLatin1(c.face)), QString::fromLatin1(c.family)) << c.face;

    // Tahoma comes from the Wine font package where it is installed.
    if (QFile::exists(QStringLiteral("/usr/share/wine/fonts/tahoma.ttf")) ||
        QFile::exists(QStringLiteral("/usr/share/fonts/truetype/wine/tahoma.ttf"))) {
        // Checked only where a Tahoma file exists on the system.
        EXPECT_EQ(ResolveFontFamily(QStringLiteral("Tahoma")), QStringLiteral("Tahoma"));
    }
}

TEST(Fonts, PointsToPixelsAt96Dpi)
{
    // Points are scaled by 96/72 and rounded: 8 gives 10.67 and rounds to 11, 10 gives 13.33 and
    // rounds to 13, 2 gives 2.67 and rounds to 3. Zero still yields 1, and -8 yields the same 11
    // as 8.
    const std::pair<int, int> cases[] = {{8, 11}, {9, 12}, {10, 13}, {12, 16}, {72, 96},
                                         {2, 3},  {1, 1},  {0, 1},   {-8, 11}};
    for (const auto &[points, pixels] : cases)
        EXPECT_EQ(FontPixelSize(points), pixels) << points;
}

TEST(LevelText, NonAntialiasedTextHoldsOnlyTwoLevels)
{
    struct Case
    {
        const char *face;
        int size;
        int level;
        int ground;
        uint8_t style;
    };
    // The cases cover level 16 as text and as ground, and a light ground under dark text, so no
    // pair of levels may be blended.
    const Case cases[] = {
        {"Tahoma", 8, 15, 0, 0},
        {"Verdana", 14, 9, 2, FontStyleBold},
        {"Arial", 20, 16, 0, FontStyleItalic},
        {"DejaVu Sans", 30, 1, 15, FontStyleUnderline | FontStyleStrikeOut},
        {"Arial", 11, 0, 16, 0},
    };
    for (const Case &c : cases) {
        // The ground level fills the whole 160 x 48 bitmap before drawing.
        TLevelBitmap b(160, 48, static_cast<uint8_t>(c.ground));
        b.SetFont(Font(c.face, c.size, FontQualityNonAntialiased, c.level, c.style));
        TRect r(2, 2, 158, 46);
        b.DrawText(QStringLiteral("Wag 123 ÄŁ"), r, DT_LEFT | DT_NOCLIP | DT_NOPREFIX);
        // Without antialiasing, every pixel is either the text level or the ground; no in-between
        // level may appear.
        const std::set<int> want = {c.level, c.ground};
        EXPECT_EQ(LevelsOf(b), want) << c.face << " " << c.size;
    }
}

TEST(LevelText, AntialiasedTextStaysOnLevels)
{
    // Both the default quality and explicit antialiasing must produce intermediate levels.
    for (const uint8_t quality : {FontQualityDefault, FontQualityAntialiased}) {
        TLevelBitmap b(160, 48, 0);
        b.SetFont(Font("DejaVu Sans", 20, quality, 15));
        TRect r(0, 0, 160, 48);
        b.DrawText(QStringLiteral("Wag 123"), r, DT_CENTER | DT_NOCLIP | DT_NOPREFIX);
        const std::set<int> levels = LevelsOf(b);
        EXPECT_TRUE(levels.count(15)) << "full coverage draws the text level";
        EXPECT_GT(levels.size(), 2u) << "edges fall between ground and text";
        // Blended edge pixels must still map to a valid level, at most 16.
        EXPECT_LE(*levels.rbegin(), 16);
        EXPECT_FALSE(levels.count(16)) << "red over black never comes near green";
    }
}

TEST(LevelText, EachLevelColourDrawsItsLevel)
{
    for (int level = 0; level <= 16; ++level) {
        // The ground is 5, except for level 5 itself, which uses 6, so the text level always
        // differs from the ground.
        const uint8_t ground = level == 5 ? 6 : 5;
        TLevelBitmap b(40, 20, ground);
        b.SetFont(Font("DejaVu Sans", 12, FontQualityNonAntialiased, level));
        TRect r(0, 0, 40, 20);
        b.DrawText(QStringLiteral("HM"), r, DT_LEFT | DT_NOPREFIX);
        EXPECT_EQ(LevelsOf(b), (std::set<int>{level, ground})) << level;
    }
}

TEST(LevelText, ShiftedTextIsTheSamePixelsShifted)
{
    const std::pair<int, int> shifts[] = {{1, 0}, {0, 1}, {3, 2}, {-2, 5}, {7, -3}};
    for (const uint8_t quality : {FontQualityNonAntialiased, FontQualityAntialiased}) {
        // The reference drawing at (10,8) is repeated at each shift, once for each quality.
        TLevelBitmap base(120, 40, 0);
        base.SetFont(Font("Tahoma", 10, quality, 15));
        TRect r0(10, 8, 110, 30);
        base.DrawText(QStringLiteral("Shift it"), r0, DT_LEFT | DT_NOCLIP | DT_NOPREFIX);
        for (const auto &[dx, dy] : shifts) {
            TLevelBitmap moved(120, 40, 0);
            // The moved drawing reuses the reference bitmap's font, so only the position differs.
            moved.SetFont(base.Font());
            TRect r = r0;
            r.Offset(dx, dy);
            moved.DrawText(QStringLiteral("Shift it"), r, DT_LEFT | DT_NOCLIP | DT_NOPREFIX);
            // Whole-pixel shifts must move the same coverage unchanged, including antialiased edge
            // levels.
            for (int y = 0; y < 40; ++y)
                for (int x = 0; x < 120; ++x)
                    ASSERT_EQ(moved.Pixel(x + dx, y + dy), base.Pixel(x, y))
                        << "shift " << dx << "," << dy << " at " << x << "," << y;
        }
    }
}

TEST(LevelText, MeasuringTwoLinesGivesTwoLineHeights)
{
    TLevelBitmap b(64, 32, 3);
    b.SetFont(Font("Verdana", 9, FontQualityAntialiased, 15));
    // The height of one line with this font; each case below expects a whole multiple of it.
    const int line = b.TextHeight();
    ASSERT_GT(line, 0);

    struct Case
    {
        QString text;
        int lines;
    };
    // CR LF, a lone LF and a lone CR each break the line once. Two CR LF pairs in a row leave an
    // empty middle line, giving 3 lines.
    const Case cases[] = {
        {QStringLiteral("A\r\nB"), 2},
        {QStringLiteral("A\nB"), 2},
        {QStringLiteral("A\rB"), 2},
        {QStringLiteral("one line"), 1},
        {QStringLiteral("A\r\n\r\nB"), 3},
    };
    for (const Case &c : cases) {
        // With DT_CALCRECT, the 1 x 1 rectangle keeps its top-left corner (5,7) and only its size
        // changes, to the measured text.
        TRect r(5, 7, 6, 8);
        const int height = b.DrawText(c.text, r, DT_CALCRECT | DT_CENTER | DT_NOCLIP | DT_NOPREFIX);
        EXPECT_EQ(height, c.lines * line);
        EXPECT_EQ(r.top, 7);
        EXPECT_EQ(r.left, 5);
        EXPECT_EQ(r.Height(), c.lines * line);
    }
    // The width is the widest line's; measuring draws nothing.
    TRect r(0, 0, 1, 1);
    // The rectangle takes the width of the wider line, "WWWW".
    b.DrawText(QStringLiteral("ii\r\nWWWW"), r, DT_CALCRECT | DT_NOPREFIX);
    EXPECT_EQ(r.Width(), b.TextWidth(QStringLiteral("WWWW")));
    // The ground 3 is still the only level, so measuring has drawn nothing.
    EXPECT_EQ(LevelsOf(b), std::set<int>{3});
}

TEST(LevelText, AlignmentInTheRectangle)
{
    const QString text = QStringLiteral("IIII");
    // A default-constructed bitmap serves only for measuring the text width.
    TLevelBitmap probe;
    probe.SetFont(Font("DejaVu Sans", 14, FontQualityNonAntialiased, 15));
    const int w = probe.TextWidth(text);

    struct Case
    {
        uint32_t format;
        int left; // start of the text
    };
    const TRect rect(10, 4, 110, 30);
    // The rectangle is 100 wide, so centred text starts at 10 + (100 - w) / 2 and right-aligned
    // text at 110 - w.
    const Case cases[] = {
        {DT_LEFT, 10},
        {DT_CENTER, 10 + (100 - w) / 2},
        {DT_RIGHT, 110 - w},
    };
    TLevelBitmap atLeft(120, 34, 0);
    atLeft.SetFont(probe.Font());
    TRect lr = rect;
    atLeft.DrawText(text, lr, DT_LEFT | DT_NOPREFIX);
    // The ink of the left-aligned drawing is the reference. Comparing offsets from it avoids
    // depending on where a glyph's ink starts within its advance.
    const TRect inkLeft = Ink(atLeft, 0);
    ASSERT_FALSE(inkLeft.IsEmpty());
    for (const Case &c : cases) {
        TLevelBitmap b(120, 34, 0);
        b.SetFont(probe.Font());
        TRect r = rect;
        b.DrawText(text, r, c.format | DT_NOPREFIX);
        const TRect ink = Ink(b, 0);
        EXPECT_EQ(ink.left - inkLeft.left, c.left - 10) << c.format;
        EXPECT_EQ(ink.top, inkLeft.top);
        EXPECT_EQ(ink.Width(), inkLeft.Width());
    }
}

TEST(LevelText, ClippingAndPrefix)
{
    const TLevelFont font = Font("DejaVu Sans", 20, FontQualityNonAntialiased, 15);
    // Without DT_NOCLIP nothing is drawn outside the rectangle.
    TLevelBitmap clipped(100, 40, 0);
    clipped.SetFont(font);
    TRect small(10, 5, 30, 20);
    // Five W's at size 20 are wider than the 20-pixel-wide rectangle, so clipping must cut them.
    clipped.DrawText(QStringLiteral("WWWWW"), small, DT_LEFT | DT_NOPREFIX);
    const TRect ink = Ink(clipped, 0);
    ASSERT_FALSE(ink.IsEmpty());
    EXPECT_GE(ink.left, 10);
    EXPECT_LE(ink.right, 30);
    EXPECT_LE(ink.bottom, 20);

    TLevelBitmap unclipped(100, 40, 0);
    unclipped.SetFont(font);
    TRect same(10, 5, 30, 20);
    unclipped.DrawText(QStringLiteral("WWWWW"), same, DT_LEFT | DT_NOCLIP | DT_NOPREFIX);
    // With DT_NOCLIP, the same text draws past the right edge at 30.
    EXPECT_GT(Ink(unclipped, 0).right, 30);

    // "&" marks a mnemonic unless DT_NOPREFIX; "&&" shows one "&".
    TLevelBitmap b;
    b.SetFont(font);
    struct Case
    {
        const char *text;
        uint32_t format;
        const char *shown;
    };
    // A single '&' disappears from the measured width, "&&" measures as one '&', and with
    // DT_NOPREFIX the '&' is measured as written.
    const Case cases[] = {
        {"A&B", DT_LEFT, "AB"},
        {"A&&B", DT_LEFT, "A&B"},
        {"A&B", DT_NOPREFIX, "A&B"},
    };
    for (const Case &c : cases) {
        TRect r(0, 0, 1, 1);
        b.DrawText(QString::fromLatin1(c.text), r, c.format | DT_CALCRECT);
        EXPECT_EQ(r.Width(), b.TextWidth(QString::fromLatin1(c.shown))) << c.text;
    }
}

TEST(LevelText, CharacterExtraWidensEveryCharacter)
{
    TLevelBitmap b(10, 10);
    b.SetFont(Font("Tahoma", 8, FontQualityNonAntialiased, 15));
    const int plain = b.TextWidth(QStringLiteral("abcde"));
    b.SetCharacterExtra(3);
    // The extra space is added once per character: 5 characters times 3 pixels makes 15 pixels
    // more.
    EXPECT_EQ(b.TextWidth(QStringLiteral("abcde")), plain + 5 * 3);
}

TEST(LevelText, DrawingOnAnEmptyBitmapOnlyMeasures)
{
    TLevelBitmap b;
    b.SetFont(Font("Tahoma", 8, FontQualityAntialiased, 15));
    TRect r(0, 0, 50, 20);
    // On a bitmap with no pixels, DrawText still returns the line height, and the bitmap stays
    // empty.
    EXPECT_EQ(b.DrawText(QStringLiteral("x"), r, DT_LEFT), b.TextHeight());
    EXPECT_TRUE(b.IsEmpty());
}

// Kept glyph coverage draws exactly what rasterising afresh draws, whatever the font, quality,
// format and position, also when the kept block was rendered at another place and when only
// a part of the text lies on the bitmap.
TEST(LevelText, KeptCoverageDrawsTheSamePixelsAsFreshRasterising)
{
    // One text case: font face, size, quality and style, character extra, text and format.
    // Together they cover line breaks, prefixes and clipping.
    struct Case
    {
        const char *face;
        int size;
        uint8_t quality;
        uint8_t style;
        int extra;
        const char *text;
        uint32_t format;
    };
    const Case cases[] = {
        {"Tahoma", 8, FontQualityNonAntialiased, 0, 0, "Wag 123", DT_LEFT | DT_NOCLIP | DT_NOPREFIX},
        {"Arial", 12, FontQualityAntialiased, FontStyleBold, 0, "Hej\r\nWW&&x", DT_CENTER | DT_NOCLIP},
        {"Verdana", 20, FontQualityDefault, FontStyleItalic | FontStyleUnderline, 2, "jQ&y", DT_RIGHT},
        {"Times New Roman", 60, FontQualityAntialiased, 0, 0, "Big g", DT_CENTER | DT_NOPREFIX},
        {"Tahoma", 55, FontQualityNonAntialiased, FontStyleStrikeOut, 1, "M\nii\rW", DT_LEFT | DT_NOCLIP | DT_NOPREFIX},
    };
    // Rectangle corners: inside, over each edge, mostly outside.
    const std::pair<int, int> places[] = {{10, 5}, {-17, 3}, {90, -9}, {4, 50}, {-300, -200}};
    // The ground varies from pixel to pixel, with values 0..18 plus 200 on every 31st column. Any
    // pixel the text wrongly overwrites or leaves out therefore shows up in the comparison.
    auto ground = [] {
        TLevelBitmap b(140, 70);
        for (int y = 0; y < b.Height(); ++y)
            for (int x = 0; x < b.Width(); ++x)
                b.SetPixel(x, y, static_cast<uint8_t>((x * 7 + y * 13) % 19 + (x % 31 == 0 ? 200 : 0)));
        return b;
    };
    // Draws a case on a fresh ground in a 100 x 40 rectangle at (x,y). It returns the bitmap
    // together with DrawText's result, so heights are compared as well as pixels.
    auto draw = [&](const Case &c, int level, int x, int y) {
        TLevelBitmap b = ground();
        TLevelFont font = Font(c.face, c.size, c.quality, level, c.style);
        b.SetFont(font);
        b.SetCharacterExtra(c.extra);
        TRect r(x, y, x + 100, y + 40);
        const int height = b.DrawText(QString::fromLatin1(c.text), r, c.format);
        return std::pair{b, height};
    };
    for (const Case &c : cases) {
        for (const auto &[x, y] : places) {
            for (const int level : {15, 7, 16}) {
                // The reference is rasterised with kept coverage switched off.
                TLevelBitmap::SetTextCacheEnabled(false);
                const auto [fresh, freshHeight] = draw(c, level, x, y);
                // At (10,5) the text lies inside the bitmap. This check keeps both paths from
                // passing merely by drawing nothing.
                if (x == 10) {
                    EXPECT_FALSE(fresh.SameLevels(ground())) << c.face << " draws nothing";
                }
                TLevelBitmap::SetTextCacheEnabled(true);
                // Drawing at level 3, 11 pixels right and 6 pixels up, fills the kept coverage
                // first. The checks below then reuse it at another place and another level.
                draw(c, 3, x + 11, y - 6); // the block is kept from another place and level
                // Drawing twice from kept coverage checks that a later use still matches the fresh
                // pixels.
                for (int round = 0; round < 2; ++round) {
                    const auto [kept, keptHeight] = draw(c, level, x, y);
                    EXPECT_EQ(keptHeight, freshHeight);
                    ASSERT_TRUE(kept.SameLevels(fresh))
                        << c.face << " " << c.size << " at " << x << "," << y << " level " << level;
                }
            }
        }
    }
    // Clearing the kept coverage stops it from carrying into other tests.
    TLevelBitmap::ClearTextCache();
}

// Measures come out the same kept or not.
TEST(LevelText, KeptMeasuresEqualFreshOnes)
{
    TLevelBitmap b(10, 10);
    // The texts include a prefix with a line break and an empty string, with and without character
    // extra.
    const QString texts[] = {QStringLiteral("abc"), QStringLiteral("A&B\r\nlonger line"), QString()};
    for (const int extra : {0, 3}) {
        for (const QString &text : texts) {
            b.SetFont(Font("Arial", 14, FontQualityAntialiased, 15));
            b.SetCharacterExtra(extra);
            // Width, height and the DT_CALCRECT rectangle are measured first with kept coverage
            // off, as the reference.
            TLevelBitmap::SetTextCacheEnabled(false);
            const int width = b.TextWidth(text);
            const int height = b.TextHeight();
            TRect fresh(0, 0, 5, 5);
            b.DrawText(text, fresh, DT_CALCRECT);
            TLevelBitmap::SetTextCacheEnabled(true);
            // Measuring twice with kept coverage on must repeat the fresh values each time.
            for (int round = 0; round < 2; ++round) {
                EXPECT_EQ(b.TextWidth(text), width);
                EXPECT_EQ(b.TextHeight(), height);
                TRect kept(0, 0, 5, 5);
                b.DrawText(text, kept, DT_CALCRECT);
                EXPECT_EQ(kept, fresh);
            }
        }
    }
}
