// The two-lines dialog offscreen: F9 fills the spot with the planned frames and plays them;
// a second F9 and a Cancel during the run disturb nothing (the dialog closes after the loop);
// OK without frames warns and stays; motions past the entries switch the alignment off.
#include "GuiFixture.h"

#include "editors/text/Fr_simpletextproperties.h"
#include "editors/text/Fr_twolines.h"
#include "widgets/Fr_preview.h"

#include <QProgressBar>
#include <QTest>
#include <QTimer>

using namespace vx5test;

namespace {

// Drives the two-lines text dialog offscreen on a 128 x 32 generator and checks it against the
// line renderer. Open fills both lines, picks each line's motion and waits until the dialog is
// active. Expected draws the same lines with a separate TTwoLinesRenderer, and SameFrame compares
// a spot frame with one of those bitmaps byte by byte. The run tests call the generate action,
// then inspect the dialog's Spot, the generator's frame list, the preview and which controls are
// enabled.
class TwoLinesDialog : public TGuiFixture
{
protected:
    void SetUp() override
    {
        TGuiFixture::SetUp();
        // An ASSERT here ends the test before any dialog is built if the display size cannot be
        // set.
        ASSERT_TRUE(UseDisplaySize(8, 2)); // 128 x 32
    }

    // A dialog with both lines filled, shown and active.
    std::unique_ptr<TfTwoLines> Open(uint8_t topMotion, uint8_t bottomMotion)
    {
        auto dialog = std::make_unique<TfTwoLines>();
        dialog->FirstLine->edText->setText(QStringLiteral("Top line"));
        dialog->SecondLine->edText->setText(QStringLiteral("Bottom line text"));
        // The motion constants are used directly as combo indices.
        dialog->cbMSTopLine->setCurrentIndex(topMotion);
        dialog->cbMSBottomLine->setCurrentIndex(bottomMotion);
        // The selection handler is called by hand so each line's alignment actions already follow
        // the chosen motions when the tests look at them.
        dialog->cbMSTopLineSelect();
        dialog->show();
        dialog->activateWindow();
        // EXPECT rather than ASSERT, since gtest's ASSERT macros only work in functions returning
        // void.
        EXPECT_TRUE(QTest::qWaitForWindowActive(dialog.get()));
        return dialog;
    }

    // The frames the plan gives for the dialog's lines.
    static std::vector<TLevelBitmap> Expected(const TfTwoLines &dialog)
    {
        TTwoLinesRenderer renderer;
        renderer.Prepare(dialog.Lines(), DM->Generator.Width, DM->Generator.Height);
        std::vector<TLevelBitmap> frames(static_cast<size_t>(renderer.FrameCount()));
        for (int k = 0; k < renderer.FrameCount(); ++k) {
            frames[static_cast<size_t>(k)].SetSize(DM->Generator.Width, DM->Generator.Height);
            // DrawFrame numbers frames from 1, so bitmap k holds frame k + 1.
            renderer.DrawFrame(k + 1, frames[static_cast<size_t>(k)]);
        }
        return frames;
    }

    static bool SameFrame(const TFrm &frame, const TLevelBitmap &bitmap)
    {
        // The size check comes first so std::equal never reads past the end of the bitmap's bits.
        return frame.Pixels.size() == bitmap.ByteCount()
               && std::equal(frame.Pixels.begin(), frame.Pixels.end(), bitmap.Bits());
    }
};

} // namespace

TEST_F(TwoLinesDialog, F9FillsTheSpotWithThePlannedFramesAndPlaysThem)
{
    auto dialog = Open(tlmPassFromLeft, tlmStatic);
    EXPECT_FALSE(dialog->FirstLine->acAlignLeft->isEnabled()) << "passing ignores the alignment";
    EXPECT_TRUE(dialog->SecondLine->acAlignLeft->isEnabled());
    // This stray frame must be gone from the generator after F9, as checked below.
    DM->Generator.Frames.emplace_back(DM->Generator.NewBlankFrame()); // left over from elsewhere

    QTest::keyClick(dialog.get(), Qt::Key_F9);
    const std::vector<TLevelBitmap> expected = Expected(*dialog);
    ASSERT_EQ(dialog->Spot.Frames.size(), expected.size());
    for (size_t k = 0; k < expected.size(); ++k) {
        ASSERT_TRUE(SameFrame(dialog->Spot.Frames[k], expected[k])) << k;
        // Every generated frame gets MinFrameTime as its display time.
        ASSERT_EQ(dialog->Spot.Frames[k].DisplayTime, uint32_t(MinFrameTime));
    }
    EXPECT_TRUE(DM->Generator.Frames.empty()) << "moved into the dialog's spot";
    EXPECT_TRUE(dialog->Preview->IsPlaying());
    EXPECT_EQ(dialog->Preview->Spot(), &dialog->Spot);
    EXPECT_FALSE(dialog->pgProgress->isVisible());
    EXPECT_TRUE(dialog->acGenerate->isEnabled());
    EXPECT_TRUE(dialog->pFirstLine->isEnabled());

    // Both lines static: one frame. OK then closes with OK.
    dialog->cbMSTopLine->setCurrentIndex(tlmStatic);
    dialog->cbMSTopLineSelect();
    dialog->acGenerateExecute();
    EXPECT_EQ(dialog->Spot.Frames.size(), 1u);
    dialog->acOk->trigger();
    EXPECT_EQ(dialog->result(), QDialog::Accepted);
}

TEST_F(TwoLinesDialog, ASecondF9DuringTheRunDisturbsNothing)
{
    auto dialog = Open(tlmContinuousFromLeft, tlmContinuousFromRight);
    bool seenLocked = false;
    // A zero-delay single shot only fires once the generation loop lets events through, so it sees
    // the dialog mid-run; it records whether the controls are locked, then tries F9, a direct
    // generate call and OK.
    QTimer::singleShot(0, dialog.get(), [&] {
        seenLocked = !dialog->acGenerate->isEnabled() && !dialog->acOk->isEnabled() && !dialog->pFirstLine->isEnabled()
                     && dialog->pgProgress->isVisible();
        QTest::keyClick(dialog.get(), Qt::Key_F9);
        dialog->acGenerateExecute(); // also straight, as a stray call would
        dialog->acOkExecute();
    });
    // Returns only after the whole run; seenLocked then shows the timer fired inside it.
    dialog->acGenerateExecute();
    EXPECT_TRUE(seenLocked) << "inputs, Generate and OK are off while it runs";
    EXPECT_TRUE(dialog->isVisible()) << "OK during the run closes nothing";
    const std::vector<TLevelBitmap> expected = Expected(*dialog);
    // Equal counts and an equal last frame show that neither the queued F9 nor the direct call
    // started a second run.
    ASSERT_EQ(dialog->Spot.Frames.size(), expected.size()) << "one whole run, not two";
    EXPECT_TRUE(SameFrame(dialog->Spot.Frames.back(), expected.back()));
    EXPECT_TRUE(dialog->acOk->isEnabled());
}

TEST_F(TwoLinesDialog, CancelDuringTheRunStopsAtTheNextFrameAndClosesAfterTheLoop)
{
    auto dialog = Open(tlmPassFromRight, tlmPassFromLeft);
    int framesAtCancel = -1;
    // Esc after a few frames, while the loop lets events through.
    QTimer poll;
    // The zero-interval timer polls on every pass of the loop until the generator holds at least
    // five frames, then stops itself and presses Esc once.
    QObject::connect(&poll, &QTimer::timeout, dialog.get(), [&] {
        if (DM->Generator.Frames.size() < 5)
            return;
        poll.stop();
        framesAtCancel = static_cast<int>(DM->Generator.Frames.size());
        QTest::keyClick(dialog.get(), Qt::Key_Escape);
        EXPECT_TRUE(dialog->isVisible()) << "still open while the loop runs";
    });
    poll.start(0);
    // The dialog is only hidden after this call returns, as the check inside the timer and the
    // checks below bear out.
    dialog->acGenerateExecute();
    EXPECT_GE(framesAtCancel, 5);
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_EQ(dialog->result(), QDialog::Rejected);
    // A cancelled run leaves neither the spot nor the generator with frames.
    EXPECT_TRUE(dialog->Spot.Frames.empty());
    EXPECT_TRUE(DM->Generator.Frames.empty());
}

TEST_F(TwoLinesDialog, OkWithoutFramesWarnsAndStays)
{
    auto dialog = Open(tlmStatic, tlmStatic);
    // Queues the answer dbOk for the next message box so the warning does not block the test.
    Script().AnswerMessageBox(dbOk);
    dialog->acOk->trigger();
    ASSERT_EQ(Script().Asked().size(), 1u);
    EXPECT_EQ(Script().Asked()[0].text, Msg(294));
    EXPECT_EQ(Script().Asked()[0].icon, TDialogIcon::Warning);
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_NE(dialog->result(), QDialog::Accepted);
}
