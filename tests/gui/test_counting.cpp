// The counting dialog offscreen: numbers and times up and down as one-second frames drawn as
// the counting renderer draws them, values refused with message 373 and the spot unchanged,
// a time of zero, the sample preview.
#include "GuiFixture.h"

#include "app/Ulistviewhelpers.h"
#include "editors/text/Fr_counting.h"
#include "model/Ulngstrings.h"
#include "widgets/Fr_preview.h"
#include "widgets/Ufontlist.h"

#include <QTest>

using namespace vx5test;

namespace {

// Count presses F9 on the dialog, so the fixture shows it and waits until it is the active window
// before any test runs.
class CountingDialog : public TGuiFixture
{
protected:
    void SetUp() override
    {
        TGuiFixture::SetUp();
        // The later background checks depend on this size: columns run from 0 to 95 and rows from
        // 0 to 31.
        ASSERT_TRUE(UseDisplaySize(6, 2)); // 96 x 32
        dialog = std::make_unique<TfCounting>();
        dialog->show();
        dialog->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(dialog.get()));
    }

    // The combo indices are used as they stand: type 0 is numbers and 1 is time; direction 1 is
    // handed to the reference renderer as counting down.
    void Count(int type, const QString &value, int direction)
    {
        dialog->cbCountType->setCurrentIndex(type);
        dialog->cbCountUpDown->setCurrentIndex(direction);
        dialog->edValue->setText(value);
        QTest::keyClick(dialog.get(), Qt::Key_F9);
    }

    // Each test gets a fresh dialog, created after the display size has been set.
    std::unique_ptr<TfCounting> dialog;
};

} // namespace

TEST_F(CountingDialog, NumbersAndTimesUpAndDown)
{
    struct Case
    {
        const char *what;
        int type;
        const char *value;
        int direction;
        eCountingKind kind;
        int count;
    };
    // The hour is accepted with or without a leading zero; three numbers give 3 frames and eleven
    // seconds give 11, one per second.
    const Case cases[] = {
        {"numbers up", 0, "3", 0, eCountingKind::Numbers, 3},
        {"numbers down", 0, "3", 1, eCountingKind::Numbers, 3},
        {"eleven seconds up", 1, "00:00:11", 0, eCountingKind::Time, 11},
        {"eleven seconds down", 1, "0:00:11", 1, eCountingKind::Time, 11},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        Count(c.type, QString::fromLatin1(c.value), c.direction);
        ASSERT_EQ(dialog->Spot.Frames.size(), static_cast<size_t>(c.count));
        EXPECT_TRUE(dialog->Frames.empty()) << "moved into the spot";
        // Each frame as the renderer draws it over the same background, in the run's order.
        TCountingRenderer expected;
        // The reference renderer is prepared with the dialog's own kind, count, direction, font
        // and background, so the pixels must match exactly.
        expected.Prepare(c.kind, c.count, c.direction == 1, dialog->TextFont(), dialog->Background);
        TLevelBitmap bitmap;
        // One bitmap is redrawn for each index; a mismatch prints that frame's text to name the
        // failing frame.
        for (int i = 0; i < c.count; ++i) {
            expected.DrawFrame(i, bitmap);
            const TFrm &frame = dialog->Spot.Frames[static_cast<size_t>(i)];
            ASSERT_EQ(frame.DisplayTime, CountingFrameTime);
            ASSERT_TRUE(std::equal(frame.Pixels.begin(), frame.Pixels.end(), bitmap.Bits())) << expected.FrameText(i).toStdString();
        }
        // Generating starts the preview; the sample test shows it is idle before any run.
        EXPECT_TRUE(dialog->Preview->IsPlaying());
    }
}

TEST_F(CountingDialog, InvalidValuesAreRefusedWithTheSpotUnchanged)
{
    // A valid run of two frames comes first, so each refusal can be checked to leave those frames
    // untouched.
    Count(0, QStringLiteral("2"), 0);
    ASSERT_EQ(dialog->Spot.Frames.size(), 2u);
    const std::vector<TFrm> before = dialog->Spot.Frames;
    struct Case
    {
        int type;
        const char *value;
        QString message;
    };
    // Beyond the limit the message names it; anything else is an invalid value.
    const QString largestNumber = MsgFormat(MsgCountingAboveLimit, QStringLiteral("65535"));
    // Both limits are 65535: 18:12:15 is 18 x 3600 + 12 x 60 + 15 = 65535 seconds, so 18:12:16 is
    // one second too many.
    const QString longestTime = MsgFormat(MsgCountingAboveLimit, QStringLiteral("18:12:15"));
    ASSERT_TRUE(largestNumber.contains(QStringLiteral("65535")));
    // Zero, negative and non-numeric values, an hour of 25 and a word all give message 373; only
    // values past the limit give the limit message.
    const Case cases[] = {
        {0, "0", Msg(373)},          {0, "-4", Msg(373)},          {0, "text", Msg(373)},
        {0, "65536", largestNumber}, {0, "1000000", largestNumber}, {1, "18:12:16", longestTime},
        {1, "25:00:00", Msg(373)},   {1, "noon", Msg(373)},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.value);
        Script().AnswerMessageBox(dbOk);
        const size_t asked = Script().Asked().size();
        Count(c.type, QString::fromLatin1(c.value), 0);
        ASSERT_EQ(Script().Asked().size(), asked + 1);
        EXPECT_EQ(Script().Asked().back().text.toStdString(), c.message.toStdString());
        EXPECT_EQ(Script().Asked().back().icon, TDialogIcon::Error);
        // A refusal keeps the earlier frames: same count, and the second frame's pixels are equal.
        ASSERT_EQ(dialog->Spot.Frames.size(), before.size());
        EXPECT_EQ(dialog->Spot.Frames[1].Pixels, before[1].Pixels);
    }

    // A time of zero: no frame and no message.
    const size_t asked = Script().Asked().size();
    // Unlike a refused value, a zero time does replace the frames, leaving the spot empty without
    // any box.
    Count(1, QStringLiteral("00:00:00"), 0);
    EXPECT_TRUE(dialog->Spot.Frames.empty());
    EXPECT_EQ(Script().Asked().size(), asked);

    // OK hands over whatever the spot holds (here nothing).
    dialog->acOK->trigger();
    // Confirming is accepted even though the spot now holds no frame.
    EXPECT_EQ(dialog->result(), QDialog::Accepted);
}

TEST_F(CountingDialog, TheSampleShowsTheTextOverTheBackground)
{
    // Default: gradient from level 0 at the top to 15 at the bottom.
    EXPECT_TRUE(dialog->BackgroundPage->rbGradient->isChecked());
    // The default gradient puts level 0 on the top row and 15 on the bottom row, row 31.
    EXPECT_EQ(dialog->Background.Pixel(0, 0), 0);
    EXPECT_EQ(dialog->Background.Pixel(0, 31), 15);
    // One press turns the gradient to run from left to right, so column 0 holds 0 and column 95
    // holds 15.
    dialog->BackgroundPage->acGradient->trigger();
    EXPECT_EQ(dialog->Background.Pixel(0, 16), 0) << "one press: left to right";
    EXPECT_EQ(dialog->Background.Pixel(95, 16), 15);
    // Flip swaps the ends, so the left edge becomes 15 while the second colour combo stays at
    // index 0.
    dialog->BackgroundPage->acFlip->trigger();
    EXPECT_EQ(dialog->Background.Pixel(0, 16), 15);
    EXPECT_EQ(dialog->BackgroundPage->cbColor2->currentIndex(), 0);

    // The text font follows the font combo's face and is drawn in level 15's colour.
    EXPECT_EQ(dialog->TextFont().name, dialog->cbFont->FaceName());
    EXPECT_EQ(dialog->TextFont().color, LevelColors[15]);
    // Nothing has been generated in this test, so the preview is not playing.
    EXPECT_FALSE(dialog->Preview->IsPlaying());
}
