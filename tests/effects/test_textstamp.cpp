// Text drawn from a stamp is the text DrawText draws, whatever lies under it and wherever
// it stands, partly outside the bitmap included.
#include "effects/Uttextstamp.h"
#include "model/Uglobaldefs.h"
#include "platform/Urandom.h"

#include <gtest/gtest.h>

namespace {

// One stamp case: the text (a "\r\n" splits it into two lines), the font, the alignment flag and
// the width of the rectangle the text is aligned in.
struct TCase
{
    const char *text;
    const char *font;
    int size;
    uint8_t quality;
    uint8_t style;
    uint32_t align;
    // Can be narrower than the text: 10 pixels for "A wide line" makes it overhang both sides of
    // the rectangle.
    int rectWidth;
};

TEST(TextStamp, SameLevelsAsDrawTextAtEveryOffset)
{
    const TCase cases[] = {
        {"Hello", "Tahoma", 10, FontQualityAntialiased, 0, DT_CENTER, 60},
        {"Wy\r\nq", "Arial", 17, FontQualityAntialiased, FontStyleItalic, DT_RIGHT, 20},
        {"VX5", "Verdana", 30, FontQualityNonAntialiased, FontStyleBold, DT_LEFT, 50},
        {"A wide line\r\nB", "Tahoma", 13, FontQualityAntialiased, 0, DT_CENTER, 10},
    };
    // Offsets on the 64 x 32 ground: {61, -2}, {-3, 25} and {-17, -9} put the text partly outside
    // the bitmap.
    const int offsets[][2] = {{0, 0}, {5, 3}, {-17, -9}, {40, 20}, {61, -2}, {-3, 25}, {1, 1}};
    // A fixed seed gives the same grounds on every run, so a failure repeats.
    TRandomSource random(5);
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.text);
        // A fresh cache per case, so Count() at the end counts only this text's stamps.
        TTextStampCache cache;
        // Text colours from full level down to transparent, over every level; within a round
        // the later offsets draw from the stamp.
        const int colours[] = {11, 1, 16, 0, 15};
        for (int round = 0; round < 5; ++round)
            for (const auto &o : offsets) {
                TLevelBitmap ground(64, 32);
                // Random levels under the text check that stamping blends with whatever lies
                // below, as DrawText does.
                random.FillRandom(ground.Bits(), ground.ByteCount(), round == 1 ? 3 : 17);
                TLevelFont font;
                font.name = QString::fromLatin1(c.font);
                font.size = c.size;
                font.quality = c.quality;
                font.style = c.style;
                font.color = LevelColors[static_cast<size_t>(colours[round])];
                ground.SetFont(font);
                // direct starts with the same levels and font as ground, so any difference can
                // only come from the two ways of drawing.
                TLevelBitmap direct;
                direct.Assign(ground);
                direct.SetFont(font);

                // DT_NOCLIP lets the text spill past the 5-pixel-high rectangle; DT_NOPREFIX keeps
                // '&' as a plain character.
                const uint32_t format = DT_NOCLIP | DT_NOPREFIX | c.align;
                TRect rect(o[0], o[1], o[0] + c.rectWidth, o[1] + 5);
                // DrawText gets its own copy, so cache.Draw receives the rectangle unchanged
                // whatever DrawText does to its argument.
                TRect r = rect;
                direct.DrawText(QString::fromLatin1(c.text), r, format);
                cache.Draw(ground, QString::fromLatin1(c.text), rect, format);
                ASSERT_TRUE(ground.SameLevels(direct)) << o[0] << "," << o[1] << " round " << round;
            }
        // 5 rounds times 7 offsets make 35 draws, yet only one stamp per colour: moving the text
        // adds no stamps.
        EXPECT_EQ(cache.Count(), 5u); // one stamp per colour
    }
}

// Spread text (a character extra) drawn glyph by glyph where it can be: the levels DrawText
// draws at that extra, for narrow and wide spreads, letters that close up until their glyphs
// touch, several lines, and the texts that are always drawn whole.
TEST(TextStamp, SpreadTextHasTheLevelsOfDrawTextAtEveryExtra)
{
    struct TSpreadCase
    {
        const char *what;
        QString text;
        const char *font;
        int size;
        uint8_t quality;
        uint8_t style;
        uint32_t align;
        bool byGlyphs; // placed glyph by glyph at some of the extras
    };
    const TSpreadCase cases[] = {
        {"plain", QStringLiteral("VX5 message"), "Tahoma", 10, FontQualityAntialiased, 0, DT_CENTER, true},
        {"accents, italic, two lines", QStringLiteral("Za\u017C\u00F3\u0142\u0107 g\u0119\u015Bl\u0105\r\nja\u017A\u0144"),
         "Arial", 17, FontQualityAntialiased, FontStyleItalic, DT_RIGHT, true},
        {"ligature letters, bold, sharp", QStringLiteral("AV fi ffl Wy"), "Verdana", 30, FontQualityNonAntialiased,
         FontStyleBold, DT_LEFT, true},
        {"overhanging serif italic", QStringLiteral("fjTf"), "Times New Roman", 24, FontQualityAntialiased,
         FontStyleItalic, DT_CENTER, true},
        {"Cyrillic and Greek", QStringLiteral("\u0416\u0438\u0442 \u03A9\u03BB"), "Tahoma", 12, FontQualityAntialiased, 0,
         DT_CENTER, true},
        {"accents reaching into the line above", QStringLiteral("\u0104\u0118\r\n\u0106\u00D3\u0143"), "Tahoma", 12,
         FontQualityAntialiased, 0, DT_CENTER, true},
        {"underlined", QStringLiteral("Under"), "Tahoma", 12, FontQualityAntialiased, FontStyleUnderline, DT_CENTER,
         false},
        {"joined script", QStringLiteral("\u0645\u0631\u062D\u0628\u0627"), "Tahoma", 14, FontQualityAntialiased, 0,
         DT_CENTER, false},
        {"combining mark", QStringLiteral("e\u0301a"), "Tahoma", 14, FontQualityAntialiased, 0, DT_LEFT, false},
    };
    // From a spread of one pixel up to far wider than the text, plus a negative extra.
    const int extras[] = {1, 2, 4, 9, 23, 64, 301, -1};
    // On the 160 x 48 ground {-40, 3} and {90, 20} leave part of the 70-pixel rectangle's text
    // outside.
    const int offsets[][2] = {{0, 0}, {-40, 3}, {37, -6}, {90, 20}};
    TRandomSource random(8);
    for (const TSpreadCase &c : cases) {
        SCOPED_TRACE(c.what);
        TTextStampCache cache;
        for (const int extra : extras)
            for (const auto &o : offsets) {
                SCOPED_TRACE(testing::Message() << "extra " << extra << " at " << o[0] << "," << o[1]);
                TLevelBitmap ground(160, 48);
                random.FillRandom(ground.Bits(), ground.ByteCount(), 17);
                TLevelFont font;
                font.name = QString::fromLatin1(c.font);
                font.size = c.size;
                font.quality = c.quality;
                font.style = c.style;
                // Odd levels 1..15 chosen by the extra's low three bits: extra 4 gives index 9,
                // extra 9 gives 3, extra -1 gives 15.
                font.color = LevelColors[static_cast<size_t>(1 + (extra & 7) * 2)];
                ground.SetFont(font);
                // Both bitmaps draw at the same extra; DrawText spreads the letters by it.
                ground.SetCharacterExtra(extra);
                TLevelBitmap direct;
                direct.Assign(ground);
                direct.SetFont(font);
                direct.SetCharacterExtra(extra);

                const uint32_t format = DT_NOCLIP | DT_NOPREFIX | c.align;
                TRect rect(o[0], o[1], o[0] + 70, o[1] + 5);
                TRect r = rect;
                direct.DrawText(c.text, r, format);
                cache.Draw(ground, c.text, rect, format);
                ASSERT_TRUE(ground.SameLevels(direct));
                // cache.Draw must leave the bitmap's character extra as it found it.
                EXPECT_EQ(ground.CharacterExtra(), extra);
            }
        // Glyph-by-glyph placement must happen at least once for these texts, and never for the
        // underlined, joined and combining ones.
        if (c.byGlyphs) {
            EXPECT_GT(cache.GlyphPlacements(), 0u);
        } else {
            EXPECT_EQ(cache.GlyphPlacements(), 0u);
        }
    }
}

// Without DT_NOCLIP the text is cut to its rectangle; the cache hands such a call to DrawText and
// keeps no stamp.
TEST(TextStamp, ClippedTextGoesStraightToDrawText)
{
    TTextStampCache cache;
    TLevelBitmap a(32, 16);
    TLevelBitmap b(32, 16);
    a.Font().color = LevelColors[15];
    b.Font().color = LevelColors[15];
    // 10 x 6 pixels, smaller than "Clip", so the clipping shows in the result.
    TRect rect(2, 2, 12, 8);
    TRect r = rect;
    b.DrawText(QStringLiteral("Clip"), r, DT_NOPREFIX);
    cache.Draw(a, QStringLiteral("Clip"), rect, DT_NOPREFIX);
    EXPECT_TRUE(a.SameLevels(b));
    EXPECT_EQ(cache.Count(), 0u);
}

} // namespace
