// Message table, result-code texts and the filling of format strings.
#include <gtest/gtest.h>

#include "model/Uglobaldefs.h"
#include "model/Ulngstrings.h"

#include <optional>

namespace {

// Loads a few English texts the way the language loader does: ascending message numbers.
class MessageTable : public ::testing::Test
{
protected:
    // Returns the table to its reset state, so texts loaded here don't reach the next test.
    void TearDown() override { ResetMessages(); }

    // Every slot is blanked first, including 0 and 1, which keep texts after a reset. The slots
    // are then written in ascending order, and because some numbers share a slot, that order
    // decides which text a shared slot keeps.
    static void LoadEnglish()
    {
        // 293 and 349 get a text only to lose it: 293 shares its slot with 374 and 349 with 361,
        // so the later, higher number wins.
        const std::pair<int, const char *> texts[] = {
            {23, "OK"},
            {28, "data error"},
            {29, "file error"},
            {47, "file length incompatible with record"},
            {48, "Monday"},
            {54, "Sunday"},
            {284, "input data error"},
            {285, "unknown error"},
            {293, "(not shown)"},
            {349, "(not shown)"},
            {361, "Number of elements"},
            {374, "Choose spot before adding frames"},
            {380, "Frame limit reached: a spot holds at most 65535 frames"},
        };
        for (int n = 0; n < MessageCount; ++n)
            SetMsg(n, QString());
        for (const auto &[n, text] : texts)
            SetMsg(n, QString::fromUtf8(text));
    }
};

} // namespace

TEST_F(MessageTable, EmptyUntilALanguageIsLoaded)
{
    // A reset leaves texts only in slots 0 and 1, so every error text and weekday name reads
    // empty.
    ResetMessages();
    EXPECT_FALSE(Msg(0).isEmpty());
    EXPECT_FALSE(Msg(1).isEmpty());
    for (int n = 2; n < MessageCount; ++n)
        EXPECT_TRUE(Msg(n).isEmpty()) << n;
    EXPECT_TRUE(ErrorText(ecDataError).isEmpty());
    EXPECT_TRUE(WeekdayName(0).isEmpty());
}

TEST_F(MessageTable, WeekdaysAndSharedSlots)
{
    LoadEnglish();
    // Weekday d is message 48 + d, returned by reference: 0 is Monday at 48 and 6 is Sunday at 54.
    EXPECT_EQ(WeekdayName(0), QStringLiteral("Monday"));
    EXPECT_EQ(WeekdayName(6), QStringLiteral("Sunday"));
    // Comparing addresses shows the reference points into the table itself.
    EXPECT_EQ(&WeekdayName(3), &Msg(51)); // the very slot, not a copy
    EXPECT_EQ(Msg(293), QStringLiteral("Choose spot before adding frames"));
    EXPECT_EQ(Msg(349), QStringLiteral("Number of elements"));
    // Numbers outside the table read as empty.
    EXPECT_TRUE(Msg(-1).isEmpty());
    EXPECT_TRUE(Msg(MessageCount).isEmpty());
    EXPECT_TRUE(WeekdayName(7).isEmpty());
}

TEST_F(MessageTable, ErrorTexts)
{
    LoadEnglish();
    struct Case
    {
        int code;
        int message;
    };
    // The listed pairs lie on three runs, where the message is 23 + code, 22 + code or 20 + code.
    // Codes 6, 13 and 20 have messages of their own, and 14, 21 and 255 fall back to 285.
    const Case cases[] = {
        {0, 23},  {1, 24},  {5, 28},  {6, 284}, {7, 29},   {12, 34},  {13, 380},
        {14, 285}, {15, 35}, {19, 39}, {20, 47}, {21, 285}, {255, 285},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(ErrorMessageNumber(static_cast<uint8_t>(c.code)), c.message) << c.code;
        // ErrorText must give exactly the text of the number ErrorMessageNumber returns, so the
        // two cannot drift apart.
        EXPECT_EQ(ErrorText(static_cast<uint8_t>(c.code)), Msg(c.message)) << c.code;
    }
    EXPECT_EQ(ErrorText(ecInputDataError), QStringLiteral("input data error"));
    EXPECT_EQ(ErrorText(ecTooManyFrames), QStringLiteral("Frame limit reached: a spot holds at most 65535 frames"));
    // Too many spots has no text of its own and reads as the unknown error.
    EXPECT_EQ(ErrorText(ecTooManySpots), QStringLiteral("unknown error"));
}

// No fixture and no loaded language: these values hold whatever the table contains.
TEST(FixedStrings, NeverTranslated)
{
    EXPECT_EQ(CompanyName, QStringLiteral("KRV"));
    EXPECT_EQ(ProductCode, QStringLiteral("VX5"));
    EXPECT_EQ(SecondProductCode, QStringLiteral("krvvn5"));
    EXPECT_EQ(ModuleCodes[0], QStringLiteral("MA"));
    EXPECT_EQ(ModuleCodes[3], QStringLiteral("MD"));
}

TEST(FormatText, AsPrintfDoes)
{
    struct Case
    {
        const char *format;
        QString got;
        const char *want;
    };
    // The first field only names a case in failure output. Each result is formatted while the
    // array is built. %x of -1 prints all 32 bits, %.3d pads after the sign, and %f rounds ties to
    // the even digit (3.25 to 3.2, 2.5 to 2). %s prints an int, and %d drops 2.9's fraction.
    const Case cases[] = {
        {"Time: %d:%.2d:%.4d,frames: %d (%d FPS)", FormatText(QStringLiteral("Time: %d:%.2d:%.4d,frames: %d (%d FPS)"), 1, 5, 42, 300, 25),
         "Time: 1:05:0042,frames: 300 (25 FPS)"},
        {"%s", FormatText(QStringLiteral("To many addresses on port %d (%s:%s)"), 3, QStringLiteral("10.0.0.5"), "2101"),
         "To many addresses on port 3 (10.0.0.5:2101)"},
        {"%x", FormatText(QStringLiteral("%x %X %.4X"), 255, 255, 10), "ff FF 000A"},
        {"%x negative", FormatText(QStringLiteral("%x"), -1), "ffffffff"},
        {"%%", FormatText(QStringLiteral("100%% at %d%%"), 50), "100% at 50%"},
        {"qint64", FormatText(QStringLiteral("%d"), qint64(5000000000)), "5000000000"},
        {"negative precision", FormatText(QStringLiteral("%.3d"), -7), "-007"},
        {"width", FormatText(QStringLiteral("[%5d|%-4d|%05d|%+d]"), 42, 7, -3, 9), "[   42|7   |-0003|+9]"},
        {"%f", FormatText(QStringLiteral("%.2f %f"), 3.14159, 0.5), "3.14 0.500000"},
        {"%f halfway", FormatText(QStringLiteral("%.1f|%+.1f|%-7.1f|%.0f"), 3.25, -3.25, -0.25, 2.5), "3.2|-3.2|-0.2   |2"},
        {"%.3s", FormatText(QStringLiteral("%.3s|%6s"), QStringLiteral("abcdef"), "ab"), "abc|    ab"},
        {"mixed types", FormatText(QStringLiteral("%s %d"), 17, 2.9), "17 2"},
        {"no directives", FormatText(QStringLiteral("Plain text")), "Plain text"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(c.got, QString::fromUtf8(c.want)) << c.format;
}

TEST(FormatText, FaultyFormatsShowAsTheyStand)
{
    struct Case
    {
        QString got;
        const char *want;
    };
    // A directive that cannot be filled is copied as written. An unknown conversion uses no
    // argument, so 4 fills the following %d; a null format gives an empty text.
    const Case cases[] = {
        {FormatText(QStringLiteral("%d and %d"), 1), "1 and %d"},  // missing argument
        {FormatText(QStringLiteral("50% off")), "50% off"},         // not a directive
        {FormatText(QStringLiteral("%q %d"), 4), "%q 4"},           // unknown conversion
        {FormatText(QStringLiteral("end %")), "end %"},             // cut off
        {FormatText(QStringLiteral("%99999999999d"), 1), "%99999999999d"}, // absurd width
        {FormatText(QString()), ""},
    };
    for (const Case &c : cases)
        EXPECT_EQ(c.got, QString::fromUtf8(c.want)) << c.want;
}

TEST_F(MessageTable, MsgFormatFillsAMessage)
{
    // MsgFormat fills the format stored in slot 93; the expected text shows MinFrameTime is 17.
    SetMsg(93, QStringLiteral("Add many pictures - the fastest (%d ms)"));
    EXPECT_EQ(MsgFormat(93, MinFrameTime), QStringLiteral("Add many pictures - the fastest (17 ms)"));
}

// A message writes its whole numbers as the messages' language does, grouped by thousands
// with Qt's separator of that language; a number that names something stays as it is, and so
// does a number with a digit count of its own, a hexadecimal one and every number of
// FormatText, which fills texts that are not messages (file names, stored names).
TEST_F(MessageTable, MessagesGroupTheirNumbersAsTheLanguageDoes)
{
    struct Case
    {
        const char *what;
        std::optional<QLocale> numbers; // none: as built in
        const char *want;
    };
    // %6d and %-8d count the separators in their width, while %.6d, %08d, %x, the Ungrouped value
    // and the %s text keep bare digits.
    const QString format = QStringLiteral("%d|%u|%i|%d|%6d|%-8d|%.6d|%08d|%x|%d|%s");
    // Takes any formatter, so the same eleven arguments go through FormatMessage, MsgFormat and
    // FormatText alike.
    const auto fill = [&format](const auto &formatter) {
        return formatter(format, 100000, 123456u, -25000, 999, 12345, 65535, 12345, 12345, 100000,
                         Ungrouped(100000), QStringLiteral("100000"));
    };
    const Case cases[] = {
        {"built in: English", std::nullopt,
         "100,000|123,456|-25,000|999|12,345|65,535  |012345|00012345|186a0|100000|100000"},
        {"English", QLocale(QLocale::English, QLocale::UnitedKingdom),
         "100,000|123,456|-25,000|999|12,345|65,535  |012345|00012345|186a0|100000|100000"},
        {"French", QLocale(QLocale::French, QLocale::France),
         "100\u202F000|123\u202F456|-25\u202F000|999|12\u202F345|65\u202F535  "
         "|012345|00012345|186a0|100000|100000"},
        {"Polish: four digits stay together", QLocale(QLocale::Polish, QLocale::Poland),
         "100\u00A0000|123\u00A0456|-25\u00A0000|999|12\u00A0345|65\u00A0535  "
         "|012345|00012345|186a0|100000|100000"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // Each case starts from the built-in numbers, so the previous case's language doesn't
        // carry over.
        ResetMessages();
        if (c.numbers)
            SetMessageNumbers(*c.numbers);
        EXPECT_EQ(fill([](const QString &f, const auto &...args) { return FormatMessage(f, args...); }),
                  QString::fromUtf8(c.want));
        // Slot 484 holds the same format, so MsgFormat must match FormatMessage.
        SetMsg(484, format);
        EXPECT_EQ(fill([](const QString &, const auto &...args) { return MsgFormat(484, args...); }),
                  QString::fromUtf8(c.want));
        // FormatText never groups, so %6d pads 12345 with one blank where a message fills the six
        // places with "12,345".
        EXPECT_EQ(fill([](const QString &f, const auto &...args) { return FormatText(f, args...); }),
                  QStringLiteral("100000|123456|-25000|999| 12345|65535   |012345|00012345|186a0|100000|100000"));
    }
    SetMessageNumbers(QLocale(QLocale::Polish, QLocale::Poland));
    // Polish leaves a four-digit number unseparated, so 1000 stays bare.
    EXPECT_EQ(FormatMessage(QStringLiteral("%d"), 1000), QStringLiteral("1000"));
    ResetMessages();
    // A reset drops the chosen language and brings back the built-in grouping.
    EXPECT_EQ(FormatMessage(QStringLiteral("%d"), 1000), QStringLiteral("1,000")) << "English again";
}
