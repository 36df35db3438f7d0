// Text drawn from a stamp is the text DrawText draws, whatever lies under it and wherever
// it stands, partly outside the bitmap included.
#include "effects/Uttextstamp.h"
#include "model/Uglobaldefs.h"
#include "platform/Urandom.h"

#include <gtest/gtest.h>

namespace {

struct TCase
{
    const char *text;
    const char *font;
    int size;
    uint8_t quality;
    uint8_t style;
    uint32_t align;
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
    const int offsets[][2] = {{0, 0}, {5, 3}, {-17, -9}, {40, 20}, {61, -2}, {-3, 25}, {1, 1}};
    TRandomSource random(5);
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.text);
        TTextStampCache cache;
        // Text colours from full level down to transparent, over every level; within a round
        // the later offsets draw from the stamp.
        const int colours[] = {11, 1, 16, 0, 15};
        for (int round = 0; round < 5; ++round)
            for (const auto &o : offsets) {
                TLevelBitmap ground(64, 32);
                random.FillRandom(ground.Bits(), ground.ByteCount(), round == 1 ? 3 : 17);
                TLevelFont font;
                font.name = QString::fromLatin1(c.font);
                font.size = c.size;
                font.quality = c.quality;
                font.style = c.style;
                font.color = LevelColors[static_cast<size_t>(colours[round])];
                ground.SetFont(font);
                TLevelBitmap direct;
                direct.Assign(ground);
                direct.SetFont(font);

                const uint32_t format = DT_NOCLIP | DT_NOPREFIX | c.align;
                TRect rect(o[0], o[1], o[0] + c.rectWidth, o[1] + 5);
                TRect r = rect;
                direct.DrawText(QString::fromLatin1(c.text), r, format);
                cache.Draw(ground, QString::fromLatin1(c.text), rect, format);
                ASSERT_TRUE(ground.SameLevels(direct)) << o[0] << "," << o[1] << " round " << round;
            }
        EXPECT_EQ(cache.Count(), 5u); // one stamp per colour
    }
}

TEST(TextStamp, ClippedTextGoesStraightToDrawText)
{
    TTextStampCache cache;
    TLevelBitmap a(32, 16);
    TLevelBitmap b(32, 16);
    a.Font().color = LevelColors[15];
    b.Font().color = LevelColors[15];
    TRect rect(2, 2, 12, 8);
    TRect r = rect;
    b.DrawText(QStringLiteral("Clip"), r, DT_NOPREFIX);
    cache.Draw(a, QStringLiteral("Clip"), rect, DT_NOPREFIX);
    EXPECT_TRUE(a.SameLevels(b));
    EXPECT_EQ(cache.Count(), 0u);
}

} // namespace
