// Schedule block and spot header sent ahead of a composition's frames.
#include <gtest/gtest.h>

#include "common/TestSupport.h"
#include "model/Utcomposition.h"
#include "model/Utsendblocks.h"
#include "platform/Ucodepage.h"

using vx5test::FromHex;
using vx5test::Hex;

namespace {

// Overwrites as many bytes as the hex decodes to, starting at pos, so an expected block keeps its
// fixed length.
void Put(QByteArray &a, int pos, const char *hex)
{
    const QByteArray bytes = FromHex(hex);
    a.replace(pos, bytes.size(), bytes);
}

// A composition of 32 x 16 pixels with spots of the given frame counts.
TComposition Composition(uint8_t mode, std::initializer_list<int> frameCounts)
{
    TComposition c;
    c.SetSize(2, 1, dtRectSingle, 0, false);
    c.SetModeQuietly(mode);
    for (int n : frameCounts) {
        c.AddSpot();
        for (int k = 0; k < n; ++k)
            c.Spots.back().Frames.emplace_back(32 * 16, 17);
    }
    return c;
}

QByteArray Block(const TComposition &c)
{
    // Starts non-empty, so the size check shows the builder replaces the content instead of
    // appending to it.
    QByteArray block("stale");
    EXPECT_TRUE(BuildCompositionScheduleBlock(c, block));
    // Every composition built here gives this length, from one spot to 300.
    EXPECT_EQ(block.size(), 8761);
    return block;
}

} // namespace

TEST(ScheduleBlock, WeeklyCompositionWithTwoSpots)
{
    TComposition c = Composition(cmWeekly, {3, 0});
    c.Spots[0].Weekday = 2; // Wednesday 07:30
    c.Spots[0].Hour = 7;
    c.Spots[0].Minute = 30;
    c.Spots[1].Weekday = 6; // Sunday 23:59
    c.Spots[1].Hour = 23;
    c.Spots[1].Minute = 59;

    // 00 20 and 00 10 match the 32 x 16 pixels, 00 02 is the spot count and 02 the mode byte,
    // followed by each spot's frame count (3, then 0); the remaining bytes other than timing are
    // zero.
    QByteArray expected(8761, 0);
    Put(expected, 0, "00 20 00 10 00 02 02  00 03 00 00");
    // Each day d has an area from 1031 + 1024 * d with two bytes per spot. A spot's hour and
    // minute (7 and 30 as 07 1E) appear only on its weekday, and its other days hold FF FF.
    for (int d = 0; d < 7; ++d) {
        Put(expected, 1031 + 1024 * d, d == 2 ? "07 1E" : "FF FF");
        Put(expected, 1033 + 1024 * d, d == 6 ? "17 3B" : "FF FF");
    }
    EXPECT_EQ(Block(c), expected);
}

TEST(ScheduleBlock, TimingOfTheOtherModes)
{
    struct Case {
        uint8_t mode;
        const char *timing; // bytes from 1031 for spots 0 and 1
    };
    // Automatic mode writes each spot's repeats high byte first: 258 as 01 02, and 00 01 for spot
    // 1 as built. Daily mode writes hour and minute (12:30 as 0C 1E). Both manual modes leave the
    // timing zero.
    const Case cases[] = {
        {cmAutomatic, "01 02 00 01"},
        {cmDaily, "0C 1E 00 00"},
        {cmManualSpots, "00 00 00 00"},
        {cmManualFrames, "00 00 00 00"},
    };
    for (const Case &k : cases) {
        TComposition c = Composition(k.mode, {1, 2});
        c.Spots[0].Repeats = 258;
        c.Spots[0].Hour = 12;
        c.Spots[0].Minute = 30;
        c.Spots[0].Weekday = 3;
        QByteArray expected(8761, 0);
        Put(expected, 0, "00 20 00 10 00 02");
        // Byte 6 is the mode value itself.
        expected[6] = static_cast<char>(k.mode);
        Put(expected, 7, "00 01 00 02");
        Put(expected, 1031, k.timing);
        EXPECT_EQ(Block(c), expected) << "mode " << int(k.mode);
    }
}

TEST(ScheduleBlock, SpotCountAndItsLimit)
{
    TComposition c = Composition(cmAutomatic, {});
    for (int i = 0; i < 300; ++i)
        c.AddSpot();
    const QByteArray block = Block(c);
    EXPECT_EQ(Hex(block.mid(4, 2)), QStringLiteral("01 2C"));
    // The four bytes span spot 299's count and the first pair past the last spot, which stays
    // zero.
    EXPECT_EQ(Hex(block.mid(1031 + 2 * 299, 4)), QStringLiteral("00 01 00 00")); // last spot plays once

    // More spots than the block describes: refused.
    for (int i = 300; i < 513; ++i)
        c.AddSpot();
    // A refusal returns false and empties the array rather than keeping its old content.
    QByteArray refused("stale");
    EXPECT_FALSE(BuildCompositionScheduleBlock(c, refused));
    EXPECT_TRUE(refused.isEmpty());
}

TEST(SpotHeader, NameAndNumber)
{
    QByteArray header;
    // 70 bytes: the name in a 68-byte field padded with zeros, then the number high byte first (3
    // as 00 03).
    BuildSpotHeader(QStringLiteral("Spot"), 3, dcpWindows1252, header);
    QByteArray expected(70, 0);
    Put(expected, 0, "53 70 6F 74");
    Put(expected, 68, "00 03");
    EXPECT_EQ(Hex(header), Hex(expected));
}

TEST(SpotHeader, SpotAndCompositionBuildTheirBlocks)
{
    TComposition c = Composition(cmDaily, {2});
    c.Spots[0].Name = QStringLiteral("Spot");
    c.Spots[0].Number = 3;
    c.Spots[0].Hour = 23;
    QByteArray block;
    // The composition's own method matches the free builder, and daily hour 23 lands at 1031 as 17
    // 00.
    ASSERT_TRUE(c.BuildScheduleBlock(block));
    EXPECT_EQ(block, Block(c));
    EXPECT_EQ(Hex(block.mid(1031, 2)), QStringLiteral("17 00"));

    QByteArray header;
    c.Spots[0].BuildSendHeader(header);
    QByteArray expected;
    BuildSpotHeader(QStringLiteral("Spot"), 3, dcpWindows1252, expected);
    EXPECT_EQ(header, expected);
    // The name goes out in the code page of the setting.
    c.Spots[0].Name = QStringLiteral("ż");
    // The code page is one setting for the whole process, so it is set back at once;
    // CodePageSetting expects Windows-1252 as the default.
    SetDeviceCodePage(dcpWindows1250);
    c.Spots[0].BuildSendHeader(header);
    SetDeviceCodePage(dcpWindows1252);
    EXPECT_EQ(static_cast<uint8_t>(header[0]), 0xBF);
}

TEST(SpotHeader, CodePagesAndLongNames)
{
    struct Case {
        const char *what;
        QString name;
        eDeviceCodePage page;
        QByteArray field; // the name bytes; the rest of the 68 is 0
    };
    const QString polish = QStringLiteral("Zażółć €");
    // Each character becomes one byte, or '?' where the page has none. A surrogate pair gives a
    // single '?', as does an unpaired surrogate. A long name is cut to 67 bytes, so the field's
    // last byte stays zero.
    const Case cases[] = {
        {"Polish in Windows-1250", polish, dcpWindows1250, FromHex("5A 61 BF F3 B3 E6 20 80")},
        {"Polish in Windows-1252", polish, dcpWindows1252, FromHex("5A 61 3F F3 3F 3F 20 80")},
        {"characters of no single-byte page", QStringLiteral("a\u4E2D\U0001F600b"), dcpWindows1252, QByteArray("a??b")},
        {"unpaired surrogate", QStringLiteral("a") + QChar(0xD800) + QStringLiteral("b"), dcpWindows1250, QByteArray("a?b")},
        {"100 letters", QString(100, QLatin1Char('x')), dcpWindows1252, QByteArray(67, 'x')},
        {"empty", QString(), dcpWindows1252, QByteArray()},
    };
    for (const Case &c : cases) {
        QByteArray header;
        BuildSpotHeader(c.name, 0xBEEF, c.page, header);
        ASSERT_EQ(header.size(), 70) << c.what;
        EXPECT_EQ(Hex(header.left(68)), Hex(c.field + QByteArray(68 - c.field.size(), 0))) << c.what;
        // The number goes out high byte first.
        EXPECT_EQ(Hex(header.mid(68)), QStringLiteral("BE EF")) << c.what;
    }
}

TEST(SpotHeader, CodePageSetting)
{
    // Until something sets it, the page is Windows-1252. PL picks 1250, and the other languages
    // tried pick 1252.
    EXPECT_EQ(DeviceCodePage(), dcpWindows1252);
    EXPECT_EQ(DeviceCodePageForLanguage(QStringLiteral("PL")), dcpWindows1250);
    EXPECT_EQ(DeviceCodePageForLanguage(QStringLiteral("EN")), dcpWindows1252);
    EXPECT_EQ(DeviceCodePageForLanguage(QStringLiteral("FR")), dcpWindows1252);
    eDeviceCodePage page = dcpWindows1252;
    // A name that is not a supported page returns false and leaves page unchanged.
    EXPECT_TRUE(DeviceCodePageFromName(QStringLiteral("windows-1250"), page));
    EXPECT_EQ(page, dcpWindows1250);
    EXPECT_FALSE(DeviceCodePageFromName(QStringLiteral("utf-8"), page));
    EXPECT_EQ(page, dcpWindows1250);
    SetDeviceCodePage(dcpWindows1250);
    EXPECT_EQ(DeviceCodePage(), dcpWindows1250);
    SetDeviceCodePage(dcpWindows1252);
    // The availability check takes upper-case names.
    EXPECT_TRUE(CodePageAvailable("WINDOWS-1250"));
    EXPECT_TRUE(CodePageAvailable("WINDOWS-1252"));
    // An unknown page keeps ASCII and marks the rest.
    EXPECT_EQ(ToSingleByteCodePage(QStringLiteral("aż"), "NO-SUCH-PAGE"), QByteArray("a?"));
}
