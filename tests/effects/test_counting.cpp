// Counting: the value check, the frame texts up and down, the one font size of a run and
// the frames drawn over the background.
#include "effects/Ucounting.h"
#include "model/Uglobaldefs.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

// Rows and columns holding a level other than the ground.
TRect InkBox(const TLevelBitmap &b, uint8_t ground)
{
    // The box starts inverted, left at width and right at -1, so the first ink pixel sets all four
    // edges; with no ink it stays inverted.
    TRect box(b.Width(), b.Height(), -1, -1);
    for (int y = 0; y < b.Height(); ++y)
        for (int x = 0; x < b.Width(); ++x)
            if (b.Pixel(x, y) != ground) {
                box.left = std::min(box.left, x);
                box.top = std::min(box.top, y);
                // Right and bottom are one past the last ink column and row.
                box.right = std::max(box.right, x + 1);
                box.bottom = std::max(box.bottom, y + 1);
            }
    return box;
}

} // namespace

TEST(Counting, ValuesAreCheckedBeforeAnythingIsDrawn)
{
    struct Case
    {
        eCountingKind kind;
        const char *value;
        eCountingValue result;
        int count;
    };
    const auto N = eCountingKind::Numbers;
    const auto T = eCountingKind::Time;
    const auto ok = eCountingValue::Valid;
    const auto bad = eCountingValue::Invalid;
    const auto above = eCountingValue::AboveLimit;
    // Times count seconds: 18:12:15 is 18*3600 + 12*60 + 15 = 65535, the limit, and one second
    // more is above it; "10:30" is read as hours and minutes, 37800. Numbers accept spaces, a plus
    // sign and leading zeros, but not 0, negatives or fractions.
    const Case cases[] = {
        {N, "3", ok, 3},             {N, " 12 ", ok, 12},        {N, "65535", ok, 65535},
        {N, "+7", ok, 7},            {N, "0065535", ok, 65535},
        {N, "65536", above, 0},      {N, "99999999999", above, 0},
        {N, "99999999999999999999999", above, 0},
        {N, "0", bad, 0},            {N, "-5", bad, 0},          {N, "abc", bad, 0},
        {N, "1.5", bad, 0},          {N, "", bad, 0},            {N, "+", bad, 0},
        {T, "00:00:11", ok, 11},     {T, "0:00:11", ok, 11},     {T, "18:12:15", ok, 65535},
        {T, "00:00:00", ok, 0},      {T, "10:30", ok, 37800},
        {T, "18:12:16", above, 0},   {T, "23:59:59", above, 0},
        {T, "24:00:00", bad, 0},     {T, "1:60:00", bad, 0},     {T, "12", bad, 0},
        {T, "ab:cd:ef", bad, 0},     {T, "01:00:00 PM", bad, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << static_cast<int>(c.kind) << " '" << c.value << "'");
        // Starting at -1 shows whether a refused value wrote to the count.
        int count = -1;
        EXPECT_EQ(ParseCountingValue(c.kind, QString::fromLatin1(c.value), count), c.result);
        EXPECT_EQ(count, c.result == ok ? c.count : -1) << "a refused value leaves the count alone";
    }
    // The limits as the refusal names them.
    EXPECT_EQ(CountingValueText(N, CountingMaxCount), QStringLiteral("65535"));
    EXPECT_EQ(CountingValueText(T, CountingMaxCount), QStringLiteral("18:12:15"));
}

TEST(Counting, FrameTextsUpAndDown)
{
    struct Case
    {
        eCountingKind kind;
        int count;
        bool down;
        QStringList texts;
    };
    const Case cases[] = {
        {eCountingKind::Numbers, 3, false, {"1", "2", "3"}},
        {eCountingKind::Numbers, 3, true, {"3", "2", "1"}},
        {eCountingKind::Time, 3, false, {"00:00:00", "00:00:01", "00:00:02"}},
        {eCountingKind::Time, 3, true, {"00:00:02", "00:00:01", "00:00:00"}},
    };
    const TLevelBitmap background(64, 16);
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << static_cast<int>(c.kind) << (c.down ? " down" : " up"));
        TCountingRenderer renderer;
        // Number frames run from 1 to count, time frames from 0 to count-1 seconds, reversed when
        // counting down.
        renderer.Prepare(c.kind, c.count, c.down, TLevelFont{}, background);
        ASSERT_EQ(renderer.FrameCount(), c.count);
        QStringList texts;
        for (int i = 0; i < renderer.FrameCount(); ++i)
            texts << renderer.FrameText(i);
        EXPECT_EQ(texts, c.texts);
    }
    // Eleven seconds: 0 to 10; the last hour of the limit.
    EXPECT_EQ(CountingFrameText(eCountingKind::Time, 10), QStringLiteral("00:00:10"));
    EXPECT_EQ(CountingFrameText(eCountingKind::Time, 65534), QStringLiteral("18:12:14"));
    EXPECT_EQ(CountingValueText(eCountingKind::Time, 65535), QStringLiteral("18:12:15"));
    EXPECT_EQ(CountingValueText(eCountingKind::Numbers, 100), QStringLiteral("100"));
    EXPECT_EQ(CountingSampleText(eCountingKind::Numbers), QStringLiteral("123"));
    EXPECT_EQ(CountingSampleText(eCountingKind::Time), QStringLiteral("01:00:00"));
}

TEST(Counting, FontFittedOnceToTheValueAndNeverBelowTwoPoints)
{
    TLevelFont font;
    font.name = QStringLiteral("Verdana");
    font.color = LevelColors[15];
    // The size that fits is the largest of 100, 98, ... that fits.
    const int size = FitCountingFontSize(font, QStringLiteral("100"), 96, 32);
    EXPECT_LT(size, 100);
    EXPECT_EQ(size % 2, 0);
    TLevelBitmap measure;
    for (const int s : {size, size + 2}) {
        // Measured at the fitted size and two points above: only the fitted size fits 96x32, so it
        // is the largest even size that fits.
        font.size = s;
        measure.SetFont(font);
        TRect extent;
        // DT_CALCRECT only measures the text into extent and draws nothing.
        measure.DrawText(QStringLiteral("100"), extent, DT_CALCRECT | DT_NOCLIP | DT_NOPREFIX);
        EXPECT_EQ(extent.Width() <= 96 && extent.Height() <= 32, s == size) << s;
    }
    // Text that fits at no size still gets 2 points, and text that fits at any size is capped at
    // 100.
    EXPECT_EQ(FitCountingFontSize(font, QStringLiteral("a text far too long for a display this small"), 8, 4), 2);
    EXPECT_EQ(FitCountingFontSize(font, QStringLiteral("1"), 4000, 4000), 100);

    // Counting to 100: "1" is drawn in the size that fits "100".
    TLevelBitmap background(96, 32, 2);
    TCountingRenderer renderer;
    renderer.Prepare(eCountingKind::Numbers, 100, false, font, background);
    // The size is fixed once in Prepare from the widest value, "100", and not refitted for each
    // frame.
    EXPECT_EQ(renderer.Font().size, size);
    TLevelBitmap first;
    TLevelBitmap last;
    renderer.DrawFrame(0, first);
    // Counting up to 100, frame 99 draws "100" and frame 0 draws "1", so the first ink box is less
    // than half as wide at the same height.
    renderer.DrawFrame(99, last);
    EXPECT_EQ(InkBox(first, 2).Height(), InkBox(last, 2).Height()) << "the same digit height";
    EXPECT_LT(InkBox(first, 2).Width(), InkBox(last, 2).Width() / 2);
    // Centred across and down over the background.
    const TRect box = InkBox(first, 2);
    EXPECT_NEAR((box.left + box.right) / 2.0, 48, 2);
    EXPECT_NEAR((box.top + box.bottom) / 2.0, 16, 3);
    // The corner keeps the background level: the frame is drawn over the background and keeps its
    // width.
    EXPECT_EQ(first.Pixel(0, 0), 2);
    EXPECT_EQ(first.Width(), 96);
}
