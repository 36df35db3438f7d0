// The main window's side of the text dialogs: the tiles that open them, the frames of a
// confirmed dialog appended in order to the selected spot through the editing seam, a run
// that stops at the room left in the spot, a full spot told at once, and Cancel appending
// nothing.
#include "GuiFixture.h"

#include "app/Ucompositiondocument.h"
#include "app/Ugenerationcut.h"
#include "editors/text/Fr_counting.h"
#include "editors/text/Fr_manylines.h"
#include "editors/text/Fr_simpletextproperties.h"
#include "editors/text/Fr_twolines.h"
#include "editors/text/Usimpletext.h"
#include "editors/text/Utextdialogs.h"
#include "effects/Ubackgroundrenderer.h"
#include "effects/Ucounting.h"
#include "effects/Utmanylines.h"
#include "effects/Utwolines.h"
#include "platform/Ufonts.h"

#include <QTest>

using namespace vx5test;

namespace {

class TextDialogHandOver : public TGuiFixture
{
protected:
    // ASSERT_TRUE inside a void helper returns only from this helper, so if the display size
    // cannot be set, the calling test goes on with the size it had before.
    void UseDisplay(int across, int down)
    {
        ASSERT_TRUE(UseDisplaySize(across, down));
    }

    // Frames already in spot 0, frame i of level i % 16 (copies of sixteen frames: they
    // share their pixels).
    void FillSpot(int frames)
    {
        // The pixel count comes from the composition's current size, so UseDisplay must run first
        // for the seeded frames to have the display's size.
        const int pixels = static_cast<int>(DM->Composition.Size.PixelCount());
        std::vector<TFrm> levels;
        // Sixteen prototypes are filled once and then copied into the list, which spares a fill
        // per frame when a spot is seeded with 65000 or 65535 frames.
        for (int level = 0; level < 16; ++level) {
            levels.emplace_back(pixels, 100u);
            std::fill(levels.back().Pixels.begin(), levels.back().Pixels.end(), static_cast<TPixelLevel>(level));
        }
        std::vector<TFrm> list;
        list.reserve(static_cast<size_t>(frames));
        // With frames = 2, frame 0 is level 0 and frame 1 is level 1, which the ordering test
        // reads back as Frames[1].Pixels[0] == 1.
        for (int i = 0; i < frames; ++i)
            list.push_back(levels[static_cast<size_t>(i % 16)]);
        ASSERT_EQ(DM->Document.AppendFrames(0, list), ecOK);
        // Both the document's and the spot's change flags are cleared after seeding, so later
        // Modified and IsModified checks see only what the dialog's hand-over did.
        DM->Document.ClearChangeFlags();
        DM->Composition.Spots[0].ClearModified();
    }

    // Opens the dialog of `kind` as the main window does and works it with `steps`.
    TTextDialogOutcome Run(eTextDialog kind, const QString &name, const std::function<void(QWidget &)> &steps)
    {
        TTextDialogOutcome outcome;
        QString why;
        // RunTextDialog gets the fixture's document and generator and spot 0. If WorkModal fails,
        // the reason it fills in is streamed into the failure message, and the helper still
        // returns whatever outcome was assigned.
        EXPECT_TRUE(WorkModal([&] { outcome = RunTextDialog(kind, nullptr, DM->Document, DM->Generator, 0); }, name,
                              steps, 10000, &why))
            << why.toStdString();
        return outcome;
    }

    // The cast to a reference throws std::bad_cast if the modal window is not a counting dialog. A
    // value of 3 gives the three frames "1", "2", "3" that the ordering test compares.
    static void CountThree(QWidget &w)
    {
        auto &dialog = dynamic_cast<TfCounting &>(w);
        dialog.edValue->setText(QStringLiteral("3"));
        dialog.acGenerate->trigger();
        dialog.acOK->trigger();
    }
};

} // namespace

// The second argument picks the preset of a tile. For the two-lines tile, preset 0 opens the
// two-lines dialog, 1 opens many lines and 2 opens nothing. The counting tile opens its dialog,
// and the static tile has no text dialog.
TEST(TextDialogTiles, TwoLinesPresetsAndCountingOpenTheirDialogs)
{
    EXPECT_EQ(TextDialogOfTile(eefTwoLines, 0), eTextDialog::TwoLines);
    EXPECT_EQ(TextDialogOfTile(eefTwoLines, 1), eTextDialog::ManyLines);
    EXPECT_EQ(TextDialogOfTile(eefTwoLines, 2), std::nullopt);
    EXPECT_EQ(TextDialogOfTile(eefCounting, 0), eTextDialog::Counting);
    EXPECT_EQ(TextDialogOfTile(eefStatic, 0), std::nullopt);
}

TEST_F(TextDialogHandOver, ConfirmedFramesAreAppendedInOrder)
{
    // A module is 16 pixels here, so 6 x 2 modules give the 96 x 32 background rendered below.
    UseDisplay(6, 2);
    // Two frames held (levels 0 and 1), so the three new frames land at indices 2 to 4 and the
    // count becomes 5.
    FillSpot(2);
    bool modifiedSignal = false;
    // The flag is left as the spot of the last FramesChanged emission: it is true only if that
    // emission was for spot 0.
    QObject::connect(&DM->Document, &TCompositionDocument::FramesChanged, [&](int spot) { modifiedSignal = spot == 0; });
    const TTextDialogOutcome outcome = Run(eTextDialog::Counting, QStringLiteral("fCounting"), CountThree);
    EXPECT_TRUE(outcome.confirmed);
    EXPECT_EQ(outcome.result, ecOK);
    EXPECT_EQ(outcome.framesAppended, 3);
    const TSpot &spot = DM->Composition.Spots[0];
    ASSERT_EQ(spot.FrameCount(), 5u);
    EXPECT_TRUE(spot.Modified);
    EXPECT_TRUE(modifiedSignal);
    EXPECT_TRUE(DM->Document.IsModified());
    // "1", "2", "3" in that order after the frames that were there: as the counting
    // renderer draws them over the dialog's default background.
    TBackgroundRenderer background;
    TLevelBitmap ground;
    TBackgroundLook look;
    look.Kind = bkGradient;
    // The expected frames are rebuilt from scratch: a gradient background of the display's size,
    // Verdana resolved as on this machine and the colour of level 15.
    background.Render(look, 96, 32, ground);
    TLevelFont font;
    font.name = ResolveFontFamily(QStringLiteral("Verdana"));
    font.color = LevelColors[15];
    TCountingRenderer expected;
    expected.Prepare(eCountingKind::Numbers, 3, false, font, ground);
    TLevelBitmap bitmap;
    for (int i = 0; i < 3; ++i) {
        // DrawFrame(i) fills bitmap with count i + 1, which must equal, pixel for pixel, the
        // spot's frame 2 + i, after the two held frames.
        expected.DrawFrame(i, bitmap);
        EXPECT_TRUE(std::equal(spot.Frames[static_cast<size_t>(2 + i)].Pixels.begin(),
                               spot.Frames[static_cast<size_t>(2 + i)].Pixels.end(), bitmap.Bits()))
            << i;
    }
    EXPECT_EQ(spot.Frames[1].Pixels[0], 1) << "the frames that were there stay first";
    // After the hand-over the generator's own frame list is empty again.
    EXPECT_TRUE(DM->Generator.Frames.empty());
}

// A run for a spot that already holds frames stops at the room left in it: the frames kept
// are said, with their number, and OK appends every one of them (65535 in the spot). A spot
// that is full is told at once: no dialog, nothing generated.
TEST_F(TextDialogHandOver, ARunStopsAtTheRoomLeftInTheSpotAndAFullSpotIsToldAtOnce)
{
    struct Dialog
    {
        eTextDialog kind;
        const char *name;
        int across, down; // display in modules
        // Fills the dialog for a run of more than 65535 frames, generates and confirms.
        std::function<void(QWidget &)> run;
    };
    // Displays are kept small so that frames are small. The two-lines case is 1 x 5 modules, so
    // its frames are tall, as the comment beside it says.
    const Dialog dialogs[] = {
        {eTextDialog::Counting, "fCounting", 1, 1,
         [](QWidget &w) {
             auto &dialog = dynamic_cast<TfCounting &>(w);
             // A count up to 65535 exceeds the room left whenever at least one frame is already
             // held.
             dialog.edValue->setText(QStringLiteral("65535"));
             dialog.acGenerate->trigger();
             dialog.acOK->trigger();
         }},
        {eTextDialog::TwoLines, "fTwoLines", 1, 5, // 16 x 80: a tall font passes in many frames
         [](QWidget &w) {
             auto &dialog = dynamic_cast<TfTwoLines &>(w);
             dialog.FirstLine->edText->setText(QString(SimpleTextMaxLength, QLatin1Char('W')));
             dialog.cbMSTopLine->setCurrentIndex(tlmPassFromLeft);
             dialog.cbMSTopLineSelect();
             TTwoLinesRenderer plan;
             // The plan is prepared at the generator's size, as the dialog's run would be. A
             // failed ASSERT here leaves only the lambda, skipping Generate and OK, and the
             // missing message is then caught by the "said once" check.
             plan.Prepare(dialog.Lines(), DM->Generator.Width, DM->Generator.Height);
             ASSERT_GT(plan.FrameCount(), int(MaxFramesPerSpot)) << "a run longer than a spot";
             dialog.acGenerate->trigger();
             dialog.acOk->trigger();
         }},
        {eTextDialog::ManyLines, "fManyLines", 1, 1,
         [](QWidget &w) {
             auto &dialog = dynamic_cast<TfManyLines &>(w);
             dialog.edText->setText(QString(12000, QLatin1Char('W')));
             dialog.edTextChange();
             dialog.cbEffect->setCurrentIndex(ManyLinesItemOfMotion(mlmEntryFromLeft));
             dialog.cbEffectSelect();
             // A line bitmap wider than MaxFramesPerSpot pixels is taken as proof that the entry
             // motion runs longer than a spot.
             ASSERT_GT(dialog.Lines.GetLineBitmap(0).Width(), int(MaxFramesPerSpot)) << "a run longer than a spot";
             dialog.acGenerate->trigger();
             dialog.acOK->trigger();
         }},
    };
    for (const Dialog &d : dialogs) {
        // Holding 1 frame leaves room for 65534 and holding 65000 leaves 535; holding
        // MaxFramesPerSpot leaves none, which is the full-spot case.
        for (const int held : {1, 65000, int(MaxFramesPerSpot)}) {
            SCOPED_TRACE(std::string(d.name) + ", frames held: " + std::to_string(held));
            UseDisplay(d.across, d.down);
            FillSpot(held);
            // The message box is answered with OK in advance, and asked records how many messages
            // came before, so exactly one new message is checked per pass.
            Script().AnswerMessageBox(dbOk);
            const size_t asked = Script().Asked().size();
            TTextDialogOutcome outcome;
            QString why;
            // The wait is 60000 rather than Run's 10000, since these runs make up to 65534 frames.
            const bool opened = WorkModal(
                [&] { outcome = RunTextDialog(d.kind, nullptr, DM->Document, DM->Generator, 0); },
                QString::fromLatin1(d.name), d.run, 60000, &why);
            const TSpot &spot = DM->Composition.Spots[0];
            // In every pass the spot ends full: the frames held plus the frames kept equal
            // MaxFramesPerSpot.
            EXPECT_EQ(spot.FrameCount(), unsigned(MaxFramesPerSpot));
            ASSERT_EQ(Script().Asked().size(), asked + 1) << "said once";
            EXPECT_TRUE(DM->Generator.Frames.empty());
            // With a full spot, RunTextDialog shows only the limit message, so WorkModal never
            // finds the dialog and the spot's Modified flag stays as FillSpot left it.
            if (held == MaxFramesPerSpot) {
                EXPECT_FALSE(opened) << "told at once, no dialog";
                EXPECT_EQ(Script().Asked().back().text, Msg(MsgFrameLimitReached));
                EXPECT_EQ(outcome.framesAppended, 0);
                EXPECT_FALSE(spot.Modified);
                continue;
            }
            EXPECT_TRUE(opened) << why.toStdString();
            // For 65000 held, kept is 535, and the warning text must equal
            // GenerationCutText(ecTooManyFrames, 535).
            const int kept = MaxFramesPerSpot - held;
            EXPECT_EQ(Script().Asked().back().icon, TDialogIcon::Warning);
            EXPECT_EQ(Script().Asked().back().text.toStdString(), GenerationCutText(ecTooManyFrames, kept).toStdString());
            EXPECT_TRUE(outcome.confirmed);
            EXPECT_EQ(outcome.result, ecOK);
            EXPECT_EQ(outcome.framesAppended, kept);
            EXPECT_TRUE(spot.Modified);
        }
    }
}

TEST_F(TextDialogHandOver, CancelAppendsNothingAndEmptiesTheGeneratorList)
{
    UseDisplay(8, 2);
    FillSpot(1);
    const TTextDialogOutcome outcome = Run(eTextDialog::TwoLines, QStringLiteral("fTwoLines"), [](QWidget &w) {
        auto &dialog = dynamic_cast<TfTwoLines &>(w);
        dialog.FirstLine->edText->setText(QStringLiteral("Cancelled"));
        dialog.acGenerate->trigger();
        // Generate fills the dialog's own Spot; the document's spot is untouched until OK.
        EXPECT_FALSE(dialog.Spot.Frames.empty());
        // A frame is pushed into the generator's list so the check after Cancel shows the list
        // being emptied, not just left empty.
        DM->Generator.Frames.push_back(DM->Generator.NewBlankFrame()); // the list the main window empties
        dialog.acCancel->trigger();
    });
    EXPECT_FALSE(outcome.confirmed);
    EXPECT_EQ(outcome.framesAppended, 0);
    // Only the one seeded frame remains: Cancel appended nothing.
    EXPECT_EQ(DM->Composition.Spots[0].FrameCount(), 1u);
    EXPECT_TRUE(DM->Generator.Frames.empty());

    // Two lines confirmed: its frames follow the one already there.
    const TTextDialogOutcome confirmed = Run(eTextDialog::TwoLines, QStringLiteral("fTwoLines"), [](QWidget &w) {
        auto &dialog = dynamic_cast<TfTwoLines &>(w);
        dialog.FirstLine->edText->setText(QStringLiteral("Kept"));
        dialog.acGenerate->trigger();
        dialog.acOk->trigger();
    });
    EXPECT_TRUE(confirmed.confirmed);
    EXPECT_EQ(confirmed.framesAppended, 1);
    // The one seeded frame plus the one frame from "Kept" gives 2.
    EXPECT_EQ(DM->Composition.Spots[0].FrameCount(), 2u);
}

TEST_F(TextDialogHandOver, ARunCutByTheFrameMemoryKeepsItsFramesInEachDialog)
{
    UseDisplay(8, 2);
    TEffectGenerator &g = DM->Generator;
    // The original budget is saved so it can be restored before OK and after every case.
    const qint64 budget = g.FrameMemoryBudget;
    // Each frame is charged its composition pixel count plus sizeof(TFrm); a budget of Kept times
    // that amount lets the run stop after four frames.
    const qint64 perFrame = qint64(DM->Composition.Size.PixelCount()) + qint64(sizeof(TFrm));
    constexpr int Kept = 4;
    struct Case
    {
        eTextDialog kind;
        const char *name;
        // Fills the dialog for a run of more than Kept frames and starts it.
        std::function<void(QWidget &)> generate;
        // OK of the dialog.
        std::function<void(QWidget &)> confirm;
    };
    const Case cases[] = {
        {eTextDialog::TwoLines, "fTwoLines",
         [](QWidget &w) {
             auto &dialog = dynamic_cast<TfTwoLines &>(w);
             dialog.FirstLine->edText->setText(QStringLiteral("Passing"));
             dialog.cbMSTopLine->setCurrentIndex(tlmPassFromLeft);
             dialog.cbMSTopLineSelect();
             dialog.acGenerate->trigger();
         },
         [](QWidget &w) { dynamic_cast<TfTwoLines &>(w).acOk->trigger(); }},
        {eTextDialog::ManyLines, "fManyLines",
         [](QWidget &w) {
             auto &dialog = dynamic_cast<TfManyLines &>(w);
             dialog.cbEffect->setCurrentIndex(ManyLinesItemOfMotion(mlmEntryFromLeft));
             dialog.cbEffectSelect();
             dialog.acGenerate->trigger();
         },
         [](QWidget &w) { dynamic_cast<TfManyLines &>(w).acOK->trigger(); }},
        {eTextDialog::Counting, "fCounting",
         [](QWidget &w) {
             auto &dialog = dynamic_cast<TfCounting &>(w);
             dialog.edValue->setText(QStringLiteral("10"));
             dialog.acGenerate->trigger();
         },
         [](QWidget &w) { dynamic_cast<TfCounting &>(w).acOK->trigger(); }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const unsigned before = DM->Composition.Spots[0].FrameCount();
        const size_t asked = Script().Asked().size();
        Script().AnswerMessageBox(dbOk);
        size_t made = 0;
        const TTextDialogOutcome outcome = Run(c.kind, QString::fromLatin1(c.name), [&](QWidget &w) {
            // The budget is lowered only around Generate and restored before OK, so only the run
            // is cut and the hand-over is not.
            g.FrameMemoryBudget = Kept * perFrame;
            c.generate(w);
            g.FrameMemoryBudget = budget;
            // The frames made are read through the dialogs' common base TTextDialog, before OK
            // hands them over.
            made = dynamic_cast<TTextDialog &>(w).Spot.Frames.size();
            c.confirm(w);
        });
        // The budget is restored here as well, since the lambda does not get to restore it when
        // the dialog never opens.
        g.FrameMemoryBudget = budget;
        EXPECT_EQ(made, size_t(Kept)) << "the frames made until then stay in the dialog";
        ASSERT_EQ(Script().Asked().size(), asked + 1) << "said once";
        EXPECT_EQ(Script().Asked().back().icon, TDialogIcon::Warning);
        // The cut by memory is told with ecNoMemory and the four frames kept.
        EXPECT_EQ(Script().Asked().back().text.toStdString(), GenerationCutText(ecNoMemory, Kept).toStdString());
        EXPECT_TRUE(outcome.confirmed);
        EXPECT_EQ(outcome.framesAppended, Kept);
        // before is read per case because the spot keeps the frames of the earlier cases: each
        // case adds four.
        EXPECT_EQ(DM->Composition.Spots[0].FrameCount(), before + Kept);
        EXPECT_TRUE(g.Frames.empty());
    }
}
