// The many-lines dialog offscreen: the line list edited through its controls (Enter adds a
// line), the still preview, a generation of N + 2 frames with the last held 400 ms over the
// background drawn once, the picture background, OK without frames.
#include "GuiFixture.h"

#include "app/Ulistviewhelpers.h"
#include "editors/text/Fr_manylines.h"
#include "widgets/Fr_imagechooser.h"
#include "widgets/Fr_preview.h"
#include "widgets/Ulevelcolorbox.h"

#include <QImage>
#include <QTemporaryDir>
#include <QTest>

using namespace vx5test;

namespace {

// Fixture giving each test a shown, active many-lines dialog; the pixel arithmetic in the tests
// below depends on the 96 x 32 display set here.
class ManyLinesDialog : public TGuiFixture
{
protected:
    void SetUp() override
    {
        TGuiFixture::SetUp();
        ASSERT_TRUE(UseDisplaySize(6, 2)); // 96 x 32
        dialog = std::make_unique<TfManyLines>();
        dialog->show();
        dialog->activateWindow();
        // Later steps send keys to the dialog's widgets, so the window must be active first; the
        // ASSERT stops the test before its body if activation fails.
        ASSERT_TRUE(QTest::qWaitForWindowActive(dialog.get()));
    }

    // Selecting all first makes the typed keys replace the current line's text instead of
    // appending to it; each key passes through the edit's own handlers, so the model and the list
    // follow the typing.
    void TypeLine(const QString &text)
    {
        dialog->edText->selectAll();
        QTest::keyClicks(dialog->edText, text);
    }

    // Owned by the fixture and destroyed after the test body ends.
    std::unique_ptr<TfManyLines> dialog;
};

} // namespace

TEST_F(ManyLinesDialog, OpensWithOneLineAndEditsTheSelectedOne)
{
    // A new dialog holds exactly one line, already selected, with its default text selected, so
    // the first typing replaces it.
    ASSERT_EQ(dialog->Lines.Count(), 1);
    EXPECT_EQ(dialog->lvLines->count(), 1);
    EXPECT_EQ(dialog->SelectedLine(), 0);
    EXPECT_EQ(dialog->edText->text(), Msg(ManyLinesDefaultTextMessage));
    EXPECT_EQ(dialog->edText->selectedText(), Msg(ManyLinesDefaultTextMessage)) << "the default text is selected";
    EXPECT_TRUE(dialog->BackgroundPage->rbColor->isChecked());
    // The offset range here spans the display height in both directions, 32 rows on this display.
    EXPECT_EQ(dialog->seOffset->minimum(), -32);
    EXPECT_EQ(dialog->seOffset->maximum(), 32);
    // With a single line there is nowhere to move it, so both move actions are off.
    EXPECT_FALSE(dialog->acLineUp->isEnabled());
    EXPECT_FALSE(dialog->acLineDown->isEnabled());

    TypeLine(QStringLiteral("First"));
    // Typing writes through to the model and to the list item at once.
    EXPECT_EQ(dialog->Lines.GetText(0), QStringLiteral("First"));
    EXPECT_EQ(dialog->lvLines->item(0)->text(), QStringLiteral("First"));
    // Enter adds a line and selects it.
    QTest::keyClick(dialog->edText, Qt::Key_Return);
    ASSERT_EQ(dialog->Lines.Count(), 2);
    EXPECT_EQ(dialog->SelectedLine(), 1);
    TypeLine(QStringLiteral("Second"));
    // These control changes apply only to the selected line, index 1.
    dialog->seSize->setValue(14);
    dialog->acFontBold->trigger();
    dialog->seSpace->setValue(3);
    dialog->acTextAlignRight->trigger();
    dialog->cbEffect->setCurrentIndex(2);
    // The selection handler is called directly after changing the index, so the stored effect does
    // not wait on a signal.
    dialog->cbEffectSelect();
    EXPECT_EQ(dialog->Lines.GetFont(1).size, 14);
    EXPECT_EQ(dialog->Lines.GetFont(1).style, FontStyleBold);
    EXPECT_EQ(dialog->Lines.GetSpacing(1), 3);
    EXPECT_EQ(dialog->Lines.GetAlignment(1), ManyLinesAlignRight);
    EXPECT_EQ(dialog->Lines.GetEffect(1), mlmEntryFromRight) << "item 2 stores motion 1";
    EXPECT_EQ(dialog->Lines.GetFont(0).size, 10) << "the first line keeps its own";

    // Selecting the first line shows its values; moving it down takes them along.
    dialog->lvLines->setCurrentRow(0);
    // Selecting a row loads that line's stored values into the controls without writing anything
    // back.
    EXPECT_EQ(dialog->seSize->value(), 10);
    EXPECT_FALSE(dialog->acFontBold->isChecked());
    EXPECT_TRUE(dialog->acTextAlignLeft->isChecked());
    EXPECT_EQ(dialog->Lines.GetFont(1).size, 14) << "showing a line changes nothing";
    dialog->acLineDown->trigger();
    EXPECT_EQ(dialog->Lines.GetText(1), QStringLiteral("First"));
    EXPECT_EQ(dialog->lvLines->item(1)->text(), QStringLiteral("First"));
    EXPECT_EQ(dialog->SelectedLine(), 1);
    EXPECT_EQ(dialog->Lines.GetFont(0).size, 14);
    // Delete removes the selected line, "First" at row 1, leaving "Second" alone at index 0.
    dialog->acDeleteLine->trigger();
    ASSERT_EQ(dialog->Lines.Count(), 1);
    EXPECT_EQ(dialog->Lines.GetText(0), QStringLiteral("Second"));
}

TEST_F(ManyLinesDialog, GeneratesNPlusTwoFramesTheLastHeld)
{
    TypeLine(QStringLiteral("Stay"));
    QTest::keyClick(dialog->edText, Qt::Key_Return);
    TypeLine(QStringLiteral("Enter"));
    // ManyLinesItemOfMotion gives the combo row of a motion, so the test does not depend on the
    // order of the combo's items.
    dialog->cbEffect->setCurrentIndex(ManyLinesItemOfMotion(mlmEntryFromLeft));
    dialog->cbEffectSelect();
    // The colour is applied by calling cbColor1Select after setting cbColor3; frame 0's empty rows
    // are then expected at level 4.
    dialog->BackgroundPage->cbColor3->setCurrentIndex(4);
    dialog->BackgroundPage->cbColor1Select();
    // The entering line moves one column per frame, so its bitmap width sets the frame count.
    const int w = dialog->Lines.GetLineBitmap(1).Width();
    const int stay = dialog->Lines.GetLineBitmap(0).Width();
    ASSERT_GT(w, stay / 2);

    // F9 on the dialog starts generation.
    QTest::keyClick(dialog.get(), Qt::Key_F9);
    // Entry from the left, left-aligned: N = w, frames 0 .. N and the last again.
    const std::vector<TFrm> &frames = dialog->Spot.Frames;
    // For example, w = 40 gives frames 0 to 40, which is 41 frames, plus the repeated last one, 42
    // in all.
    ASSERT_EQ(frames.size(), static_cast<size_t>(w + 2));
    for (size_t k = 0; k + 1 < frames.size(); ++k)
        ASSERT_EQ(frames[k].DisplayTime, uint32_t(MinFrameTime)) << k;
    EXPECT_EQ(frames.back().DisplayTime, ManyLinesHoldTime);
    EXPECT_EQ(frames.back().Pixels, frames[frames.size() - 2].Pixels);
    // Frame 0: the background and the standing line; the entering line is beyond the edge.
    const int firstRowOfSecond = dialog->Lines.GetSpacing(0) + dialog->Lines.GetLineBitmap(0).Height()
                                 + dialog->Lines.GetSpacing(1);
    const auto lower = frames[0].Pixels.begin() + firstRowOfSecond * 96;
    // Everything from that row down is background level 4, so the entering line is not yet drawn;
    // somewhere above it a level-15 pixel shows the standing line.
    EXPECT_TRUE(std::all_of(lower, frames[0].Pixels.end(), [](TPixelLevel p) { return p == 4; }));
    EXPECT_TRUE(std::any_of(frames[0].Pixels.begin(), lower, [](TPixelLevel p) { return p == 15; }));
    // The dialog keeps its frames in Spot and starts the preview; the generator's own frame list
    // is left empty.
    EXPECT_TRUE(dialog->Preview->IsPlaying());
    EXPECT_TRUE(DM->Generator.Frames.empty());

    // The entering line's slot now starts below the display: it adds nothing, and the
    // standing line makes one frame and the hold.
    dialog->seOffset->setValue(30);
    // Regenerates through the action handler directly, with the new offset.
    dialog->acGenerateExecute();
    EXPECT_EQ(dialog->Spot.Frames.size(), 3u);

    dialog->acOK->trigger();
    EXPECT_EQ(dialog->result(), QDialog::Accepted);
}

TEST_F(ManyLinesDialog, PictureBackgroundAndGuides)
{
    // The temporary directory, and the 8 x 8 white picture saved in it, are removed when the test
    // ends.
    QTemporaryDir dir;
    QImage white(8, 8, QImage::Format_RGB32);
    white.fill(Qt::white);
    const QString path = dir.filePath(QStringLiteral("white.png"));
    ASSERT_TRUE(white.save(path));
    TBackgroundPage &page = *dialog->BackgroundPage;
    // Level colour 3 around a centred picture; the chooser must accept the saved file.
    ASSERT_TRUE(page.Chooser->SetValues(LevelColors[3], idmCentre, path));
    page.rbPicture->setChecked(true);
    // rbGradientClick is called by hand after checking rbPicture, so the page switches and the
    // background is rebuilt.
    page.rbGradientClick();
    EXPECT_EQ(page.pcBkg->currentWidget(), page.tbPicture);
    // (0, 0) lies outside the centred 8 x 8 picture on the 96 x 32 display; (48, 16) is inside it,
    // where white becomes level 15.
    EXPECT_EQ(dialog->Background.Pixel(0, 0), 3) << "the chooser's level around the picture";
    EXPECT_EQ(dialog->Background.Pixel(48, 16), 15);

    // The guides follow the lines (drawn only when asked).
    QImage overlay(96, 32, QImage::Format_ARGB32_Premultiplied);
    // With cbShowLine off, nothing is drawn, so the corner stays fully transparent.
    dialog->DrawOverlay(nullptr, overlay);
    EXPECT_EQ(qAlpha(overlay.pixel(0, 0)), 0);
    dialog->cbShowLine->setChecked(true);
    // With guides on and an offset of 2, the top of the first slot is drawn in green on row 2.
    dialog->seOffset->setValue(2);
    dialog->DrawOverlay(nullptr, overlay);
    EXPECT_EQ(overlay.pixel(0, 2), qRgb(0, 255, 0)) << "the top of the first slot";
}

TEST_F(ManyLinesDialog, OkWithoutFramesClosesWithAnEmptySpot)
{
    dialog->acOK->trigger();
    EXPECT_EQ(dialog->result(), QDialog::Accepted);
    // Accepting without ever generating leaves Spot with no frames.
    EXPECT_TRUE(dialog->Spot.Frames.empty());
}
