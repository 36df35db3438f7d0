// Address, hexadecimal, display and time texts.
#include <gtest/gtest.h>

#include <limits>

#include "model/Uhelpers.h"
#include "model/Ulngstrings.h"

namespace {

class Helpers : public ::testing::Test
{
protected:
    // Fills only the message slots these tests read: 162 to 165 and 239 name display kinds, 172 is
    // the text for any other kind, and 235 is the frames time format.
    void SetUp() override
    {
        SetMsg(162, QStringLiteral("rectangle - single-sided"));
        SetMsg(163, QStringLiteral("rectangle - double-sided"));
        SetMsg(164, QStringLiteral("pharmacy cross - single-sided"));
        SetMsg(165, QStringLiteral("pharmacy cross - double-sided"));
        SetMsg(172, QStringLiteral("Error"));
        SetMsg(235, QStringLiteral("Time: %d:%.2d:%.4d,frames: %d (%d FPS)"));
        SetMsg(239, QStringLiteral("None"));
    }
    // Clears the slots again, so the next test starts from the table as a reset leaves it.
    void TearDown() override { ResetMessages(); }
};

} // namespace

TEST_F(Helpers, ParseIPv4AcceptsOnlyFourDecimalNumbersUpTo255)
{
    struct Case
    {
        const char *text;
        bool ok;
        std::array<uint8_t, 4> bytes;
    };
    // Each piece must be decimal digits worth 0 to 255. Leading zeros still read as decimal, so
    // "010" gives 10, and a piece too long for 255 fails rather than wrapping.
    const Case cases[] = {
        {"192.168.0.11", true, {192, 168, 0, 11}},
        {"0.0.0.0", true, {0, 0, 0, 0}},
        {"255.255.255.255", true, {255, 255, 255, 255}},
        {"010.001.1.1", true, {10, 1, 1, 1}},
        {"192.168.0", false, {}},      // two dots
        {"192.168.0.1.5", false, {}},  // four dots
        {"192.168.0.256", false, {}},  // over 255
        {"192.168..1", false, {}},     // empty piece
        {".1.2.3", false, {}},         // empty piece
        {"1.2.3.", false, {}},         // empty piece
        {"1.2.3.-4", false, {}},       // sign
        {"1.2.3.+4", false, {}},       // sign
        {"1.2.3. 4", false, {}},       // blank
        {"1.2.3.0x4", false, {}},      // hexadecimal form
        {"a.b.c.d", false, {}},        // not numbers
        {"1.2.3.99999999999", false, {}},
        {"", false, {}},
    };
    for (const Case &c : cases) {
        // Zeroed before each call; the bytes are compared only when parsing succeeds.
        std::array<uint8_t, 4> bytes{};
        EXPECT_EQ(ParseIPv4(QString::fromUtf8(c.text), &bytes), c.ok) << c.text;
        if (c.ok) {
            EXPECT_EQ(bytes, c.bytes) << c.text;
        }
    }
    // With nowhere to write the bytes, even a valid address is refused.
    EXPECT_FALSE(ParseIPv4(QStringLiteral("1.2.3.4"), nullptr));
}

TEST_F(Helpers, IsHexString)
{
    // The empty string counts as hexadecimal, while a blank or a sign anywhere makes the text
    // fail.
    const std::pair<const char *, bool> cases[] = {
        {"00fF", true}, {"", true}, {"0123456789abcdefABCDEF", true}, {"0G12", false}, {"12 4", false}, {"-1", false},
    };
    for (const auto &[text, hex] : cases)
        EXPECT_EQ(IsHexString(QString::fromUtf8(text)), hex) << text;
}

TEST_F(Helpers, DisplayKindAndModuleTypeTexts)
{
    // Kinds 0 to 3 read slots 162 to 165 and 255 reads "None"; any other value, here 4 and 254,
    // gives "Error".
    const std::pair<int, const char *> kinds[] = {
        {0, "rectangle - single-sided"}, {1, "rectangle - double-sided"}, {2, "pharmacy cross - single-sided"},
        {3, "pharmacy cross - double-sided"}, {255, "None"}, {4, "Error"}, {254, "Error"},
    };
    for (const auto &[type, text] : kinds)
        EXPECT_EQ(DisplayKindText(uint8_t(type)), QString::fromUtf8(text)) << type;
    // Types 0 to 3 give MA to MD although no message slot was filled for them, while 255 and
    // unknown types still read the table.
    const std::pair<int, const char *> modules[] = {
        {0, "MA"}, {1, "MB"}, {2, "MC"}, {3, "MD"}, {255, "None"}, {7, "Error"},
    };
    for (const auto &[type, text] : modules)
        EXPECT_EQ(BoardTypeText(uint8_t(type)), QString::fromUtf8(text)) << type;
    EXPECT_EQ(DisplaySizeText(4, 2, 64, 32), QStringLiteral("4 x 2 (64px x 32px)"));
}

TEST_F(Helpers, FramesTimeText)
{
    struct Case
    {
        int total;
        int count;
        const char *text;
        int frameTime; // -1: left alone
    };
    // The total is split into minutes, seconds and four-digit milliseconds, so 90000 shows as
    // 1:30:0000. The frame time is 90000 / 3000 = 30 and the rate is 1000 / 30 = 33, truncated.
    // For 10 over 25 frames the frame time is 0 and the rate shows 0. A total or count of zero or
    // less gives no text.
    const Case cases[] = {
        {90000, 3000, "Time: 1:30:0000,frames: 3,000 (33 FPS)", 30},
        {65040, 1, "Time: 1:05:0040,frames: 1 (0 FPS)", 65040},
        {1000, 25, "Time: 0:01:0000,frames: 25 (25 FPS)", 40},
        {10, 25, "Time: 0:00:0010,frames: 25 (0 FPS)", 0}, // frame time below 1 ms: rate 0
        {0, 25, "", -1},
        {1000, 0, "", -1},
        {-5, 3, "", -1},
    };
    for (const Case &c : cases) {
        // -1 means not written, so the empty cases prove that frameTime is left alone.
        int frameTime = -1;
        EXPECT_EQ(FramesTimeText(c.total, c.count, &frameTime), QString::fromUtf8(c.text)) << c.total << "/" << c.count;
        EXPECT_EQ(frameTime, c.frameTime) << c.total << "/" << c.count;
    }
    EXPECT_EQ(FramesTimeText(90000, 3000), QStringLiteral("Time: 1:30:0000,frames: 3,000 (33 FPS)"));
}

TEST_F(Helpers, FramesTimeTextFromRate)
{
    struct Case
    {
        int count;
        double rate;
        const char *text;
        int frameTime;
    };
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    // The length is count / rate, truncated to milliseconds: 100 / 29.97 gives 0:03:0336, a frame
    // time of 33 and a shown rate of 29. Zero frames still give a text. A zero, negative, NaN or
    // infinite rate gives none and leaves frameTime at -1.
    const Case cases[] = {
        {120, 12.0, "Time: 0:10:0000,frames: 120 (12 FPS)", 83},
        {100, 29.97, "Time: 0:03:0336,frames: 100 (29 FPS)", 33},
        {0, 25.0, "Time: 0:00:0000,frames: 0 (25 FPS)", 40},
        {120, 0.0, "", -1}, // no rate: no length
        {120, -3.0, "", -1},
        {120, nan, "", -1},
        {120, inf, "", -1},
    };
    for (const Case &c : cases) {
        int frameTime = -1;
        EXPECT_EQ(FramesTimeTextFromRate(c.count, c.rate, &frameTime), QString::fromUtf8(c.text)) << c.rate;
        EXPECT_EQ(frameTime, c.frameTime) << c.rate;
    }
}
