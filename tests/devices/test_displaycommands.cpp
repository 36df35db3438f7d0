// Payloads and checks of the display commands: the date and time block, the network block,
// the digit-font block, the configuration upload check, and the discovery and memory-estimate
// rules.
#include <gtest/gtest.h>

#include "DisplayFixtures.h"
#include "common/TestSupport.h"
#include "devices/Udiscovery.h"
#include "devices/Udisplaycommands.h"
#include "model/Ulngstrings.h"
#include "model/Utcomposition.h"

#include <QTimeZone>

#include <limits>

using namespace vx5test;

namespace {

// Message texts the checks fill in, as the English language file has them.
class MessagesLoaded : public testing::Test
{
protected:
    // Fills the message slots the checks below format, so that the Text() results can be compared
    // word for word. MsgDigitStripSize takes the expected width and height, and 188 takes a port
    // and a column:row pair, as the text "port 4 (6:1)" in the upload cases shows.
    void SetUp() override
    {
        SetMsg(184, QStringLiteral("No bitmap file"));
        SetMsg(188, QStringLiteral("To many addresses on port %d (%s:%s)"));
        SetMsg(MsgDigitStripSize, QStringLiteral("Bitmap must be %d x %d pixels:"));
        SetMsg(268, QStringLiteral("Remaining space"));
    }
    // Clears the texts again so that tests run later without this fixture do not see them.
    void TearDown() override { ResetMessages(); }
};

} // namespace

// ---- date and time ------------------------------------------------------------------------

TEST(DateTimeBlock, BytesOfDatesTimesAndOffsets)
{
    struct Case
    {
        QDate date;
        QTime time;
        int offset;
        const char *hex; // nullptr: refused
    };
    // Bytes are hour, minute, second, year minus 2000, month, day, the offset as a signed byte,
    // then a zero byte. For example, 23:59:59 gives 17 3B 3B, 2099 gives 63, and offset -12 gives
    // F4 in two's complement. Years run from 2000 to 2255, so 2255 fills the year byte with FF.
    // Offsets outside -12..14, the invalid date 29 February 2023 and the null default QTime are
    // refused.
    const Case cases[] = {
        {{2099, 12, 31}, {23, 59, 59}, 1, "17 3B 3B 63 0C 1F 01 00"},
        {{2000, 1, 1}, {0, 0, 0}, -12, "00 00 00 00 01 01 F4 00"},
        {{2255, 12, 31}, {12, 30, 15, 999}, 14, "0C 1E 0F FF 0C 1F 0E 00"}, // milliseconds dropped
        {{2024, 2, 29}, {7, 5, 3}, -5, "07 05 03 18 02 1D FB 00"},
        {{1999, 12, 31}, {23, 59, 59}, 0, nullptr},
        {{2256, 1, 1}, {0, 0, 0}, 0, nullptr},
        {{2024, 6, 1}, {0, 0, 0}, -13, nullptr},
        {{2024, 6, 1}, {0, 0, 0}, 15, nullptr},
        {{2023, 2, 29}, {0, 0, 0}, 0, nullptr},
        {{2024, 6, 1}, {}, 0, nullptr},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.date.toString(Qt::ISODate).toStdString() + " " + std::to_string(c.offset));
        // An empty optional is the only form of refusal, so a refused case never yields a partial
        // block.
        const std::optional<QByteArray> block = BuildDateTimeBlock(c.date, c.time, c.offset);
        if (!c.hex) {
            EXPECT_FALSE(block);
            continue;
        }
        ASSERT_TRUE(block);
        EXPECT_EQ(Hex(*block), c.hex);
    }
}

TEST(DateTimeBlock, ZoneOffsetIsTheStandardOffsetInWholeHours)
{
    struct Case
    {
        int utcOffsetSeconds;
        bool daylight;
        int daylightSeconds;
        int hours;
        int listIndex;
        const char *item;
    };
    // The standard offset is the UTC offset minus the daylight shift when daylight is set, cut
    // toward zero to whole hours. So 19800 s is 5.5 h and gives 5, -12600 s is -3.5 h and gives
    // -3, and 39600 - 1800 = 37800 s is 10.5 h and gives 10. The list index is hours + 12, so -12
    // is item 0 and +14 is item 26.
    const Case cases[] = {
        {3600, false, 3600, 1, 13, "UTC +01:00"},
        {-18000, false, 3600, -5, 7, "UTC -05:00"},
        {19800, false, 3600, 5, 17, "UTC +05:00"},  // UTC+5:30
        {-12600, false, 3600, -3, 9, "UTC -03:00"}, // UTC-3:30: toward zero
        {20700, false, 3600, 5, 17, "UTC +05:00"},  // UTC+5:45
        {7200, true, 3600, 1, 13, "UTC +01:00"},    // central European summer time
        {-14400, true, 3600, -5, 7, "UTC -05:00"},  // eastern daylight time
        {39600, true, 1800, 10, 22, "UTC +10:00"},  // a half-hour summer shift on UTC+10:30
        {0, false, 3600, 0, 12, "UTC"},
        {-43200, false, 3600, -12, 0, "UTC -12:00"},
        {50400, false, 3600, 14, 26, "UTC +14:00"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.utcOffsetSeconds);
        const int hours = ZoneOffsetHours(c.utcOffsetSeconds, c.daylight, c.daylightSeconds);
        EXPECT_EQ(hours, c.hours);
        // Index and offset must be inverse over the list's range, so a chosen item maps back to
        // the same hours.
        EXPECT_EQ(UtcOffsetItemIndex(hours), c.listIndex);
        EXPECT_EQ(UtcOffsetOfItem(c.listIndex), hours);
        EXPECT_EQ(UtcOffsetItemText(hours), QString::fromLatin1(c.item));
    }
    // 27 items cover -12..14, and values outside that range clamp to the first or the last item.
    EXPECT_EQ(UtcOffsetItemCount, 27);
    EXPECT_EQ(UtcOffsetItemIndex(-13), 0);
    EXPECT_EQ(UtcOffsetItemIndex(15), 26);

    // A zone from the system's database on a summer and a winter date gives the same offset.
    const QTimeZone warsaw("Europe/Warsaw");
    // Skipped when the host has no database entry for the zone, so the test does not depend on the
    // system's zone data.
    if (warsaw.isValid()) {
        for (const QDateTime &at : {QDateTime(QDate(2024, 7, 1), QTime(12, 0), warsaw),
                                    QDateTime(QDate(2024, 1, 15), QTime(12, 0), warsaw)}) {
            // In summer the zone reports 7200 s with a 3600 s daylight shift, in winter 3600 s
            // without one, and both reduce to 1.
            EXPECT_EQ(ZoneOffsetHours(warsaw.offsetFromUtc(at), warsaw.isDaylightTime(at), warsaw.daylightTimeOffset(at)),
                      1)
                << at.toString(Qt::ISODate).toStdString();
        }
    }
}

// ---- network settings ---------------------------------------------------------------------

TEST(NetworkBlock, BytesAndChecksInTheDialogsOrder)
{
    // The block is four bytes each of address, mask and gateway in dotted order, then the port
    // high byte first: 2101 is 0x0835, so 14 bytes in all.
    EXPECT_EQ(Hex(BuildNetworkBlock({10, 1, 2, 3}, {255, 255, 0, 0}, {10, 1, 0, 1}, 2101)),
              "0A 01 02 03 FF FF 00 00 0A 01 00 01 08 35");

    struct Case
    {
        const char *ip;
        const char *mask;
        const char *gateway;
        const char *port;
        int message;
        eNetworkInput input;
    };
    // Fields are checked in the order IP, mask, gateway, port, and only the first fault is
    // reported with its field. A gateway fault uses the same message number as an IP fault. The
    // port must be 1..65535 in plain digits of at most five characters, so 65535 passes while 0,
    // 65536, a sign and the padded 002101 fail.
    const Case cases[] = {
        {"10.1.2.3", "255.255.0.0", "10.1.0.1", "2101", 0, niNone},
        {"10.1.2.3", "255.255.0.0", "10.1.0.1", "65535", 0, niNone},
        {"10.1.2", "255.255.0", "10.1.0", "0", 247, niIP}, // only the first is reported
        {"10.1.2.3", "255.255.0", "10.1.0.1", "2101", 248, niSubnetMask},
        {"10.1.2.3", "255.255.0.0", "10.1.0.256", "2101", 247, niGateway},
        {"10.1.2.3", "255.255.0.0", "10.1.0.1", "", 249, niPort},
        {"10.1.2.3", "255.255.0.0", "10.1.0.1", "65536", 249, niPort},
        {"10.1.2.3", "255.255.0.0", "10.1.0.1", "0", 249, niPort},
        {"10.1.2.3", "255.255.0.0", "10.1.0.1", "+80", 249, niPort},
        {"10.1.2.3", "255.255.0.0", "10.1.0.1", "002101", 249, niPort}, // more than 5 characters
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.ip) + " " + c.mask + " " + c.gateway + " " + c.port);
        const TNetworkCheck check = CheckNetworkSettings(QString::fromLatin1(c.ip), QString::fromLatin1(c.mask),
                                                         QString::fromLatin1(c.gateway), QString::fromLatin1(c.port));
        EXPECT_EQ(check.message, c.message);
        EXPECT_EQ(check.input, c.input);
        // A refused check carries an empty block and an accepted one exactly NetworkBlockSize
        // bytes.
        EXPECT_EQ(check.block.size(), c.message == 0 ? NetworkBlockSize : 0);
    }
}

// ---- digit-font block ---------------------------------------------------------------------

TEST(FontBlock, GroupSizesAndStartsOfTheTenFonts)
{
    // Each font holds levels of three glyphs at 4 bits and mask bits of fifteen glyphs, as the
    // small-strip test pins. Font 2 is 6 x 8 pixels, so it takes 3 x 48 / 2 = 72 level bytes and
    // 15 x 48 / 8 = 90 mask bytes. Font 1 (3 x 5) rounds 22.5 up to 23.
    const int level[] = {23, 72, 144, 264, 576, 1056, 1800, 2592, 3528, 4608};
    const int mask[] = {29, 90, 180, 330, 720, 1320, 2250, 3240, 4410, 5760};
    // Fonts follow one another from byte 1162, the end of the record: 1162 + 23 + 29 = 1214 is the
    // start of font 2.
    const int start[] = {1162, 1214, 1376, 1700, 2294, 3590, 5966, 10016, 15848, 23786};
    for (int n = 1; n <= DigitStripCount; ++n) {
        const TDigitSize &s = DigitSizes[size_t(n)];
        EXPECT_EQ(FontLevelGroupSize(s.width, s.height), level[n - 1]) << n;
        EXPECT_EQ(FontMaskGroupSize(s.width, s.height), mask[n - 1]) << n;
        EXPECT_EQ(FontBlockStart(n), start[n - 1]) << n;
    }
    EXPECT_EQ(FontBlockStart(10) + 4608 + 5760, ConfigImageSize) << "the last font ends at byte 34153";
    // Font numbers run 1..10; any other number gives -1 rather than an offset.
    EXPECT_EQ(FontBlockStart(0), -1);
    EXPECT_EQ(FontBlockStart(11), -1);
}

TEST(FontBlock, SmallStripPinsGlyphOrderAndPacking)
{
    // Glyphs of 2 x 2 pixels; glyph g's pixel (x, y) has the red value 17 x ((g + 2y + x) % 16).
    QImage strip(GlyphsPerStrip * 2, 2, QImage::Format_RGB32);
    // Values cycle through 0..15 inside each glyph, so every packed nibble and bit position
    // differs from its neighbours and a swapped order would show.
    for (int g = 0; g < GlyphsPerStrip; ++g)
        for (int y = 0; y < 2; ++y)
            for (int x = 0; x < 2; ++x)
                strip.setPixel(g * 2 + x, y, qRgb(17 * ((g + 2 * y + x) % 16), 0xFF, 0xFF));
    QByteArray block;
    // The block begins with the levels of the last three glyphs, two pixels per byte, high nibble
    // first, row by row. Then come the lit-or-dark bits of the first fifteen glyphs, most
    // significant bit first: glyph 0 (0111) and glyph 1 (1111) make 7F.
    AppendStripFont(block, strip);
    // Levels of glyph 15: 15 0 1 2, glyph 16: 0 1 2 3, glyph 17: 1 2 3 4 (wrapping at 16).
    // Bits: a pixel of value 0 is dark: glyph 0 0111, glyphs 1..12 1111, glyph 13 1110,
    // glyph 14 1101; 60 bits in 8 bytes, the last four bits 0.
    EXPECT_EQ(Hex(block).toStdString(), "F0 12 01 23 12 34 7F FF FF FF FF FF FE D0");
}

TEST(FontBlock, LevelsFromRedAndBitsFromAnyRed)
{
    // Font 1 is 3 x 5: 45 level pixels (23 bytes, the last low nibble 0) and 225 mask bits
    // (29 bytes, the last with bit 7 only).
    struct Case
    {
        int red;
        uint8_t level; // nibble
        bool bit;
    };
    // The level follows red divided by 17, rounded down, in these cases: 16 gives 0, 17 gives 1
    // and 254 gives 14. A mask bit is set for any red above 0, so red 1 gives level 0 but a lit
    // bit.
    const Case cases[] = {{255, 15, true}, {16, 0, true}, {17, 1, true}, {1, 0, true}, {0, 0, false}, {254, 14, true}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.red);
        // Every pixel of every strip gets the same red, so each level byte repeats one nibble
        // twice and each full mask byte is all ones or all zeros.
        const TDigitStrips strips = MakeStrips([&](int, int, int) { return c.red; });
        QByteArray font;
        AppendStripFont(font, *strips[0]);
        ASSERT_EQ(font.size(), 23 + 29);
        const uint8_t levels = uint8_t(c.level << 4 | c.level);
        EXPECT_EQ(uint8_t(font[0]), levels);
        EXPECT_EQ(uint8_t(font[22]), uint8_t(c.level << 4)) << "one level in the last byte";
        EXPECT_EQ(uint8_t(font[23]), c.bit ? 0xFF : 0x00);
        EXPECT_EQ(uint8_t(font[51]), c.bit ? 0x80 : 0x00) << "bit 7 only in the last mask byte";
    }
    // Green and blue are not read.
    QImage green(54, 5, QImage::Format_RGB32);
    green.fill(qRgb(0, 255, 255));
    QByteArray dark;
    AppendStripFont(dark, green);
    EXPECT_EQ(dark, QByteArray(52, '\0'));
}

TEST_F(MessagesLoaded, StripsAreCheckedBeforeTheBlockIsBuilt)
{
    // PatternStrips has the size each font expects, and the built block must equal the strips
    // appended one by one in font order.
    const TDigitStrips good = PatternStrips();
    TStripProblem problem;
    const std::optional<QByteArray> block = BuildFontBlock(good, &problem);
    ASSERT_TRUE(block);
    EXPECT_EQ(problem.message, 0);
    EXPECT_EQ(block->size(), FontBlockSize);
    QByteArray own;
    for (const auto &strip : good)
        AppendStripFont(own, *strip);
    EXPECT_EQ(*block, own);

    struct Case
    {
        const char *what;
        std::function<void(TDigitStrips &)> change;
        int message;
        int font;
        const char *text;
    };
    // A null pointer and an empty image give the same missing-file text. A size fault names the
    // size expected, such as 144 x 12 for font 3. With faults in fonts 2 and 5, only font 2 is
    // reported, so strips are checked from font 1 upward. The file name in the text is built from
    // the font number.
    const Case cases[] = {
        {"strip 3 missing", [](TDigitStrips &s) { s[2].reset(); }, 184, 3, "No bitmap file KRV_3.bmp"},
        {"strip 3 empty", [](TDigitStrips &s) { s[2] = std::make_shared<QImage>(); }, 184, 3, "No bitmap file KRV_3.bmp"},
        {"strip 3 one column wider",
         [](TDigitStrips &s) { s[2] = std::make_shared<QImage>(145, 12, QImage::Format_RGB32); }, MsgDigitStripSize, 3,
         "Bitmap must be 144 x 12 pixels: KRV_3.bmp"},
        {"strip 10 one row shorter",
         [](TDigitStrips &s) { s[9] = std::make_shared<QImage>(864, 63, QImage::Format_RGB32); }, MsgDigitStripSize, 10,
         "Bitmap must be 864 x 64 pixels: KRV_10.bmp"},
        {"the first fault in order",
         [](TDigitStrips &s) {
             s[1] = std::make_shared<QImage>(100, 8, QImage::Format_RGB32);
             s[4].reset();
         },
         MsgDigitStripSize, 2, "Bitmap must be 108 x 8 pixels: KRV_2.bmp"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // Each case starts from a copy of the good array and replaces or resets an element rather
        // than editing a shared image, so later cases see the good strips.
        TDigitStrips strips = good;
        c.change(strips);
        // problem is reused across cases, so each refusal has to set both the message and the font
        // for these checks to hold.
        EXPECT_FALSE(BuildFontBlock(strips, &problem));
        EXPECT_EQ(problem.message, c.message);
        EXPECT_EQ(problem.font, c.font);
        EXPECT_EQ(problem.Text(), QString::fromUtf8(c.text));
    }
}

TEST(FontBlock, CommittedStripsFillTheBlockExactly)
{
    TDigitStrips strips;
    for (int n = 1; n <= DigitStripCount; ++n) {
        // Loads the ten strip bitmaps kept in the source tree; a missing file stops the test at
        // that font number.
        auto image = std::make_shared<QImage>(SourceDir() + QStringLiteral("/resources/gfx/KRV_%1.bmp").arg(n));
        ASSERT_FALSE(image->isNull()) << n;
        strips[size_t(n - 1)] = image;
    }
    const std::optional<QByteArray> block = BuildFontBlock(strips);
    ASSERT_TRUE(block);
    EXPECT_EQ(block->size(), FontBlockSize);
}

// ---- configuration upload -----------------------------------------------------------------

TEST_F(MessagesLoaded, UploadRefusalsInTheirOrder)
{
    // 6 x 8 boards on port 0: the walk goes column by column, so the 41st is the top of
    // column 6 (row by row it would be row 6 of column 5).
    auto onePort = [](TVX5Display &d) {
        // Replaces the 2 x 2 test display with 48 boards, all given port field 3.
        d = AddressedDisplay(6, 8);
        for (TBoard &b : d.boards)
            b.port = 3;
    };
    struct Case
    {
        const char *what;
        std::function<void(TVX5Display &)> change;
        std::function<void(TDigitStrips &)> strips;
        int message;
        bool addressing;
        const char *text; // nullptr: not compared
    };
    const auto keep = [](TDigitStrips &) {};
    // Cases follow the order the upload checks run in: display kind, presence of boards,
    // addresses, boards per port, cell count, then strips. Only the address and per-port faults
    // open addressing. 21 x 16 boards make 336 cells, over 320. With both an address fault and a
    // missing strip, the address fault wins.
    const Case cases[] = {
        {"kind not chosen", [](TVX5Display &d) { d.DisplayType = 255; }, keep, 185, false, nullptr},
        {"no boards", [](TVX5Display &d) { d.boards.clear(); }, keep, 257, false, nullptr},
        {"an empty address", [](TVX5Display &d) { d.boards[1].address.clear(); }, keep, 256, true, nullptr},
        {"an address that is not hexadecimal", [](TVX5Display &d) { d.boards[0].address = QStringLiteral("12G4"); },
         keep, 256, true, nullptr},
        {"41 boards on a port", onePort, keep, 188, true, "To many addresses on port 4 (6:1)"},
        {"more than 320 cells", [](TVX5Display &d) { d = AddressedDisplay(21, 16); }, keep, MsgTooManyBoardCells, false,
         nullptr},
        {"addresses before the strips", [](TVX5Display &d) { d.boards[1].address.clear(); },
         [](TDigitStrips &s) { s[0].reset(); }, 256, true, nullptr},
        {"a strip missing", [](TVX5Display &) {}, [](TDigitStrips &s) { s[6].reset(); }, 184, false,
         "No bitmap file KRV_7.bmp"},
        {"a strip of another size", [](TVX5Display &) {},
         [](TDigitStrips &s) { s[0] = std::make_shared<QImage>(54, 6, QImage::Format_RGB32); }, MsgDigitStripSize,
         false, "Bitmap must be 54 x 5 pixels: KRV_1.bmp"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        TVX5Display display = AddressedDisplay(2, 2, 1);
        c.change(display);
        TDigitStrips strips = PatternStrips();
        c.strips(strips);
        TUploadCheck check;
        // Any refusal yields an empty image, and the reason is read back from check.
        EXPECT_TRUE(BuildUploadImage(display, strips, &check).isEmpty());
        EXPECT_EQ(check.Message(), c.message);
        EXPECT_EQ(check.OpensAddressing(), c.addressing);
        if (c.text) {
            EXPECT_EQ(check.Text(), QString::fromUtf8(c.text));
        }
    }

    // A display that fits: the record, then the font block from byte 1162.
    const TVX5Display display = AddressedDisplay(2, 2, 1);
    TUploadCheck check;
    // The accepted image is the 1162-byte record from BuildConfigImage followed by the font block:
    // 1162 + FontBlockSize bytes, ending at ConfigImageSize.
    const QByteArray image = BuildUploadImage(display, PatternStrips(), &check);
    EXPECT_EQ(check.Message(), 0);
    ASSERT_EQ(image.size(), ConfigImageSize);
    QByteArray record;
    // A zero return from BuildConfigImage is the success needed before the record bytes can be
    // compared.
    ASSERT_EQ(display.BuildConfigImage(record), 0);
    EXPECT_EQ(image.left(ConfigRecordSize), record.left(ConfigRecordSize));
    EXPECT_EQ(image.mid(ConfigRecordSize), *BuildFontBlock(PatternStrips()));
}

// ---- discovery ----------------------------------------------------------------------------

TEST(Discovery, CommandPortOfAnAnswer)
{
    constexpr uint16_t probe = 2101;
    struct Case
    {
        const char *hex;
        uint16_t port;
    };
    // An answer is a walk of records, each a tag byte, a length byte and that many value bytes.
    // Tag 04 carries the command port high byte first, so 1F 90 is 8080. When there is no usable
    // port the probe port is kept instead: port 0, a value above 65535, a record running past the
    // end, or an answer of four bytes or none.
    const Case cases[] = {
        {"01 01 07 04 02 1F 90", 8080},       // the first record skipped by its length
        {"04 02 1F 90 04 02 08 36", 8080},    // only the first port record counts
        {"0A 02 10 00 0A 01 01", probe},      // no port record
        {"04 02 00 00 0A 02 02 00", probe},   // port 0 counts as none
        {"04 02 1F 90", probe},               // four bytes are not walked
        {"01 01 07 04 02 1F", probe},         // the port record runs past the end
        {"01 01 07 04", probe},               // ends after a tag byte
        {"04 03 01 00 00 0A 01 01", probe},   // above 65535
        {"04 00 0A 02 02 00", probe},         // a port record of no bytes
        {"04 01 05 0A 02 02 00", 5},          // a one-byte port
        {"", probe},
    };
    for (const Case &c : cases)
        EXPECT_EQ(DiscoveryCommandPort(FromHex(c.hex), probe), c.port) << c.hex;
}

TEST(Discovery, ProbeAndDeviceInformation)
{
    struct Case
    {
        const char *hex;
        eDiscoveryProbe verdict;
    };
    // Only a three-byte answer starting 4F 6B is accepted. A third byte of 01 marks the
    // version-one reply, while 00 and 02 both lead to asking for device information.
    const Case cases[] = {
        {"4F 6B 02", dpAskInfo}, {"4F 6B 00", dpAskInfo},   {"4F 6B 01", dpVersionOne},
        {"4E 6F 02", dpRefused}, {"4F 6B", dpRefused},      {"4F 6B 02 00", dpRefused},
    };
    for (const Case &c : cases)
        EXPECT_EQ(JudgeDiscoveryProbe(FromHex(c.hex)), c.verdict) << c.hex;

    // A listed answer starts with the tag Vn5G and is DiscoveryInfoSize bytes long, whatever the
    // remaining bytes hold. An answer two bytes short is refused.
    const QByteArray tail(DiscoveryInfoSize - DeviceTagSize, '\0');
    EXPECT_TRUE(IsListedDeviceInfo(QByteArray("Vn5G") + tail));
    EXPECT_TRUE(IsListedDeviceInfo(QByteArray("Vn5G") + QByteArray(19, 'x')));
    EXPECT_FALSE(IsListedDeviceInfo(QByteArray("Vn5G") + tail.left(17))) << "a version 1 answer";
    EXPECT_FALSE(IsListedDeviceInfo(QByteArray("Vn4X") + tail));
    EXPECT_FALSE(IsListedDeviceInfo(QByteArray(" Vn5") + tail));
}

TEST(Discovery, ConfigurationAndStatusOfAFoundController)
{
    // A record built from a real 2 x 1 display, whose pixel width reads back as 64.
    QByteArray good;
    ASSERT_EQ(AddressedDisplay(2, 1, 0, 2).BuildConfigImage(good), 0);
    good.truncate(ConfigRecordSize);
    struct Case
    {
        const char *what;
        std::function<void(QByteArray &)> change;
        bool configured;
    };
    // Zero pixel width or height, a byte 4 the reader rejects, one byte too few, or all zeros
    // leave the display unconfigured. On refusal pixelWidth stays 0, and the name already set is
    // kept in every case.
    const Case cases[] = {
        {"a record", [](QByteArray &) {}, true},
        {"pixel width 0", [](QByteArray &r) { r[0] = r[1] = 0; }, false},
        {"pixel height 0", [](QByteArray &r) { r[2] = r[3] = 0; }, false},
        {"a record the reader refuses", [](QByteArray &r) { r[4] = 7; }, false},
        {"a short record", [](QByteArray &r) { r.chop(1); }, false},
        {"a failed download (zeros)", [](QByteArray &r) { r.fill('\0'); }, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        QByteArray record = good;
        c.change(record);
        TVX5Display display;
        display.Name = QStringLiteral("Found");
        EXPECT_EQ(ReadDownloadedConfiguration(record, display), c.configured);
        EXPECT_EQ(display.pixelWidth, c.configured ? 64 : 0);
        EXPECT_EQ(display.Name, QStringLiteral("Found"));
    }

    TDeviceStatus complete;
    complete.uploadState = usComplete;
    TDeviceStatus partly;
    partly.uploadState = usPartlyUploaded;
    // dsOk needs both a successful download and a full status with upload state complete. A
    // partial upload, a failed download or a status cut to 12 bytes all give dsNoComposition.
    EXPECT_EQ(DiscoveryStateOf(true, BuildDeviceStatus(complete)), dsOk);
    EXPECT_EQ(DiscoveryStateOf(true, BuildDeviceStatus(partly)), dsNoComposition);
    EXPECT_EQ(DiscoveryStateOf(false, BuildDeviceStatus(complete)), dsNoComposition) << "OK only from a success";
    EXPECT_EQ(DiscoveryStateOf(true, BuildDeviceStatus(complete).left(12)), dsNoComposition);
    // Each state maps to its own message number for the discovery list.
    EXPECT_EQ(DiscoveryStateMessage(dsOk), 23);
    EXPECT_EQ(DiscoveryStateMessage(dsNoComposition), 63);
    EXPECT_EQ(DiscoveryStateMessage(dsNoConfiguration), 62);
}

TEST(Discovery, EachAddressIsTakenOncePerSearchAndTheQueueIsBounded)
{
    using Queue = TDiscoveryAnswerQueue;
    Queue queue;
    struct Step
    {
        const char *what;
        const char *peer;
        Queue::eOffer offer;
    };
    // Offer refuses an address already seen in this search, whether it is waiting, being handled
    // or already handled. Answers come out of Take in the order they were queued.
    const Step steps[] = {
        {"a first answer", "10.0.0.5", Queue::aoQueued},
        {"the same controller again while it waits", "10.0.0.5", Queue::aoKnownAddress},
        {"another controller", "10.0.0.6", Queue::aoQueued},
    };
    for (const Step &s : steps) {
        SCOPED_TRACE(s.what);
        EXPECT_EQ(queue.Offer(QByteArray("answer"), QString::fromLatin1(s.peer)), s.offer);
    }
    EXPECT_EQ(queue.Waiting(), 2);
    std::optional<Queue::TAnswer> next = queue.Take();
    ASSERT_TRUE(next);
    EXPECT_EQ(next->peer, QStringLiteral("10.0.0.5"));
    EXPECT_EQ(next->data, QByteArray("answer"));
    EXPECT_EQ(queue.Offer({}, QStringLiteral("10.0.0.5")), Queue::aoKnownAddress) << "being handled";
    EXPECT_EQ(queue.Take()->peer, QStringLiteral("10.0.0.6"));
    EXPECT_FALSE(queue.Take());
    EXPECT_EQ(queue.Offer({}, QStringLiteral("10.0.0.6")), Queue::aoKnownAddress) << "handled in this search";

    // A flood of controllers: no more than the bound wait; one that came too late may
    // answer again once there is room.
    for (int i = 0; i < Queue::MaxWaitingAnswers; ++i)
        ASSERT_EQ(queue.Offer({}, QStringLiteral("10.1.%1.%2").arg(i / 256).arg(i % 256)), Queue::aoQueued);
    // A full queue refuses the answer without remembering its address, which is why the same
    // address is queued later.
    EXPECT_EQ(queue.Offer({}, QStringLiteral("10.2.0.1")), Queue::aoQueueFull);
    EXPECT_EQ(queue.Waiting(), Queue::MaxWaitingAnswers);
    ASSERT_TRUE(queue.Take());
    // One Take freed a slot, so the address refused a moment ago now gets in.
    EXPECT_EQ(queue.Offer({}, QStringLiteral("10.2.0.1")), Queue::aoQueued);

    // A new search forgets everything.
    queue.Clear();
    // Clear empties the queue and forgets the seen addresses, so the first controller is queued
    // again.
    EXPECT_EQ(queue.Waiting(), 0);
    EXPECT_EQ(queue.Offer({}, QStringLiteral("10.0.0.5")), Queue::aoQueued);
}

// ---- memory estimate ----------------------------------------------------------------------

TEST(MemoryEstimate, CapacityOfCardSizes)
{
    constexpr uint64_t max = std::numeric_limits<uint64_t>::max();
    struct Case
    {
        uint64_t megabytes;
        uint64_t frames;
    };
    // Capacity is (megabytes x 2048 sectors - 80) / 81 frames. For 512 MB that is 1048576 sectors,
    // and 1048496 / 81 = 12944. The sector count saturates at the largest uint64_t instead of
    // wrapping, and 0 MB gives 0 rather than an underflow.
    const Case cases[] = {
        {512, 12944},    {1024, 25889}, {2048, 51780}, {4096, 103562}, {8192, 207125},
        {0, 0},          {1, 24},       // 2,048 sectors: (2048 - 80) / 81
        {max / 2048, ((max / 2048) * 2048 - 80) / 81}, // the last size that does not saturate
        {max / 2048 + 1, (max - 80) / 81},               // saturated, not wrapped
        {max, (max - 80) / 81},
    };
    for (const Case &c : cases)
        EXPECT_EQ(CardCapacityFrames(c.megabytes), c.frames) << c.megabytes;
    // Every size in the card size list leaves room for at least one frame.
    for (const TCardSizeChoice &choice : CardSizeChoices)
        EXPECT_GT(CardCapacityFrames(choice.megabytes), 0u) << choice.text;

    // The card size of an answer, through the record walk.
    EXPECT_EQ(CardCapacityFrames(DiscoveryCardSizeMB(FromHex("0A 02 10 00"))), 103562u);
    EXPECT_EQ(CardCapacityFrames(DiscoveryCardSizeMB(FromHex("04 02 08 35 0A 02 02 00"))), 12944u);
}

TEST_F(MessagesLoaded, EstimateSlicesAtTheCapacityBoundary)
{
    TComposition composition;
    // Starts from no spots, so that only the two spots added below count toward the total.
    composition.Spots.clear();
    for (const auto &[name, frames] : {std::pair{"Morning", 10000u}, std::pair{"Evening", 2944u}}) {
        TSpot spot;
        spot.Name = QString::fromLatin1(name);
        spot.Frames.assign(frames, TFrm(1, 100));
        composition.Spots.push_back(std::move(spot));
    }
    // 10000 + 2944 = 12944 frames fill a 512 MB card exactly. The result has one slice per spot
    // plus a Remaining space slice of 0 frames.
    TMemoryEstimate estimate = EstimateMemory(512, composition);
    EXPECT_EQ(estimate.message, 0);
    EXPECT_EQ(estimate.capacity, 12944u);
    ASSERT_EQ(estimate.slices.size(), 3u);
    EXPECT_EQ(estimate.slices[0].label, QStringLiteral("Morning"));
    EXPECT_EQ(estimate.slices[1].frames, 2944u);
    EXPECT_EQ(estimate.slices[2].label, QStringLiteral("Remaining space"));
    EXPECT_EQ(estimate.slices[2].frames, 0u);

    // One frame more gives 12945 > 12944: message 216, with the total still set and no slices
    // built.
    composition.Spots[1].Frames.emplace_back(1, 100);
    estimate = EstimateMemory(512, composition);
    EXPECT_EQ(estimate.message, 216);
    EXPECT_EQ(estimate.total, 12945u);
    EXPECT_TRUE(estimate.slices.empty());

    // On 1024 MB the same composition fits, and the last slice holds the 12944 frames still free.
    estimate = EstimateMemory(1024, composition);
    EXPECT_EQ(estimate.slices.back().frames, 25889u - 12945u);
}
