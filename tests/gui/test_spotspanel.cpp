// The spot list of the edit page: rows by mode, the position column's digits, the enabled
// actions, Up and Down at the ends, Sort, Merge (refused and with no valid row), Duplicate
// (the first row and at 512 spots), the spot dialog on a double click and the reordering
// of rows by drag.
#include "GuiFixture.h"

#include "app/Uscripteddialogs.h"
#include "mainwin/strip/Fr_spotspanel.h"
#include "model/Ulngstrings.h"

#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>

using namespace vx5test;

namespace {

// Fixture for the spot-panel tests. Compose builds spots through the document's own calls, Panel
// shows a panel over the result, and Names reads the spot names back in order so tests can compare
// whole lists.
class SpotsPanel : public TGuiFixture
{
protected:
    // `count` spots named "S1".."Sn" (spot i at i:00, weekday i % 7, i + 1 repeats), with
    // one frame each of time 100 x (i + 1).
    void Compose(int count, uint8_t mode)
    {
        // The display is set up anew in the given mode before any spot is written; the later
        // Compose calls on a live panel rely on this to leave exactly `count` spots.
        ASSERT_TRUE(UseDisplaySize(1, 1, mode));
        for (int i = 0; i < count; ++i) {
            // Spot 0 already exists after UseDisplaySize, so only the later spots are added.
            if (i > 0) {
                ASSERT_EQ(Dm().Document.AddSpot(), ecOK);
            }
            // The fields are name, repeats, hour, 0 and weekday. For i = 3 that gives "S4", 4
            // repeats, 3:00 and weekday 3, which the first test reads back from row 3.
            ASSERT_EQ(Dm().Document.SetSpotFields(i, {QStringLiteral("S%1").arg(i + 1), static_cast<uint16_t>(i + 1),
                                                      static_cast<uint8_t>(i), 0, static_cast<uint8_t>(i % 7)}),
                      ecOK);
            std::vector<TFrm> frames;
            // Each frame has the display's pixel count, so it fits the composition. Its time grows
            // with the spot: spot 3's frame lasts 400.
            frames.emplace_back(static_cast<int>(Dm().Composition.Size.PixelCount()), static_cast<uint32_t>(100 * (i + 1)));
            ASSERT_EQ(Dm().Document.AppendFrames(i, frames), ecOK);
        }
    }

    std::unique_ptr<TfSpotsPanel> Panel()
    {
        // With no parent, the panel is a top-level window, and the returned unique_ptr owns it.
        auto panel = std::make_unique<TfSpotsPanel>(nullptr, Dm().Document);
        panel->resize(320, 500);
        panel->show();
        // EXPECT rather than ASSERT, because gtest's ASSERT macros can only be used in functions
        // that return void.
        EXPECT_TRUE(QTest::qWaitForWindowExposed(panel.get()));
        return panel;
    }

    QStringList Names()
    {
        QStringList names;
        for (const TSpot &s : Dm().Composition.Spots)
            names << s.Name;
        return names;
    }
};

} // namespace

TEST_F(SpotsPanel, RowsAndActionsFollowTheComposition)
{
    Compose(9, cmWeekly);
    auto panel = Panel();
    ASSERT_EQ(panel->Rows()->rowCount(), 9);
    // Row 3 holds the fourth spot. Its display text is the 1-based position, and its repeat count
    // is i + 1 = 4.
    const QStandardItem &row = *panel->Rows()->item(3);
    EXPECT_EQ(row.data(Qt::DisplayRole).toString(), QStringLiteral("4"));
    EXPECT_EQ(row.data(srName).toString(), QStringLiteral("S4"));
    EXPECT_EQ(row.data(srFrameCount).toString(), QStringLiteral("1"));
    EXPECT_EQ(row.data(srRepeats).toString(), QStringLiteral("4"));
    EXPECT_EQ(row.data(srWeeklyTime).toString(), Dm().Composition.Spots[3].WeeklyTimeText());
    EXPECT_EQ(row.data(srDailyTime).toString(), Dm().Composition.Spots[3].DailyTimeText());
    // Nine spots need one digit. After the duplicate below, ten spots need two.
    EXPECT_EQ(panel->SpotNumberDigits(), 1);
    EXPECT_EQ(panel->lbFrameCount->text(), QStringLiteral("9"));
    EXPECT_EQ(panel->lbSumOfDuration->text(), FormatDuration(Dm().Composition.TotalTime()));
    EXPECT_EQ(panel->lvSpots->visualRect(panel->Rows()->index(0, 0)).height(), 48);

    // The copy is added at the end, so row 9 appears, showing "10".
    panel->acDuplicateSpot->trigger();
    EXPECT_EQ(panel->SpotNumberDigits(), 2) << "ten spots";
    EXPECT_EQ(panel->Rows()->item(9)->data(Qt::DisplayRole).toString(), QStringLiteral("10"));

    // One spot left: nothing to move, sort, merge or delete.
    Compose(1, cmAutomatic);
    for (QAction *a : {panel->acDeleteSpot, panel->acSpotUp, panel->acSpotDown, panel->acSortSpots, panel->acSpotMerge})
        EXPECT_FALSE(a->isEnabled()) << a->objectName().toStdString();
    EXPECT_TRUE(panel->acAddSpot->isEnabled());
    EXPECT_TRUE(panel->acDuplicateSpot->isEnabled());
}

TEST_F(SpotsPanel, UpDownAndSort)
{
    Compose(3, cmDaily);
    auto panel = Panel();
    QSignalSpy selected(panel.get(), &TfSpotsPanel::SpotSelected);
    // This is set to a non-default value so the test can check that a move resets it to -1.
    Dm().Composition.StripSpotIndex = 1;
    panel->SelectSpot(0);
    // Row 0 has nothing above it, so the order must stay as it is.
    panel->acSpotUp->trigger();
    EXPECT_EQ(Names(), (QStringList{"S1", "S2", "S3"})) << "the first spot cannot go up";
    panel->acSpotDown->trigger();
    EXPECT_EQ(Names(), (QStringList{"S2", "S1", "S3"}));
    EXPECT_EQ(panel->SelectedSpot(), 1) << "the moved spot stays selected";
    EXPECT_EQ(Dm().Composition.StripSpotIndex, -1);
    panel->SelectSpot(2);
    panel->acSpotDown->trigger();
    EXPECT_EQ(Names(), (QStringList{"S2", "S1", "S3"})) << "the last spot cannot go down";
    panel->acSpotUp->trigger();
    EXPECT_EQ(Names(), (QStringList{"S2", "S3", "S1"}));
    EXPECT_EQ(panel->SelectedSpot(), 1);
    ASSERT_FALSE(selected.isEmpty());
    // The last SpotSelected signal carries the row the moved spot now occupies.
    EXPECT_EQ(selected.last().first().toInt(), 1);

    // Daily mode sorts by the start time (S1 0:00, S2 1:00, S3 2:00).
    panel->acSortSpots->trigger();
    EXPECT_EQ(Names(), (QStringList{"S1", "S2", "S3"}));
}

TEST_F(SpotsPanel, MergeAndDuplicate)
{
    Compose(3, cmAutomatic);
    auto panel = Panel();
    // The action's state comes from the last rebuild (row 1 selected then), so it still
    // runs after the first row is clicked, and says to select a spot.
    panel->SelectSpot(1);
    panel->RefreshSpotList();
    panel->SelectSpot(0);
    // The answer is queued before the trigger, so the modal message box is answered rather than
    // left waiting.
    Script().AnswerMessageBox(dbOk);
    panel->acSpotMerge->trigger();
    ASSERT_EQ(Script().Asked().size(), 1u);
    EXPECT_EQ(Script().Asked().back().text, Msg(273));

    panel->SelectSpot(2);
    // Row 2 merges into the row above it: S3 disappears, and its single frame joins S2's, giving 2
    // frames.
    panel->acSpotMerge->trigger();
    EXPECT_EQ(Names(), (QStringList{"S1", "S2"}));
    EXPECT_EQ(Dm().Composition.Spots[1].FrameCount(), 2u);

    // Two spots that together pass 65535 frames stay as they are.
    std::vector<TFrm> many;
    // 65534 frames plus the one already there make 65535 in spot 0. Adding spot 1's 2 frames would
    // make 65537, over the limit.
    for (int i = 0; i < 65534; ++i)
        many.emplace_back(static_cast<int>(Dm().Composition.Size.PixelCount()), 100u);
    ASSERT_EQ(Dm().Document.AppendFrames(0, many), ecOK);
    panel->SelectSpot(1);
    Script().AnswerMessageBox(dbOk);
    panel->acSpotMerge->trigger();
    EXPECT_EQ(Script().Asked().back().text, Msg(MsgFrameLimitReached));
    EXPECT_EQ(Dm().Composition.Spots.size(), 2u);
    // After the refusal, spot 0 still holds its 65535 frames.
    EXPECT_EQ(Dm().Composition.Spots[0].FrameCount(), 65535u);

    // The first row duplicates; at 512 spots the refusal is told.
    Compose(2, cmAutomatic);
    panel->SelectSpot(0);
    panel->acDuplicateSpot->trigger();
    EXPECT_EQ(Names(), (QStringList{"S1", "S2", "S1"}));
    // Spots are filled up to 512 so that the next duplicate is refused.
    while (Dm().Composition.Spots.size() < 512) {
        ASSERT_EQ(Dm().Document.AddSpot(), ecOK);
    }
    Script().AnswerMessageBox(dbOk);
    panel->acDuplicateSpot->trigger();
    EXPECT_EQ(Dm().Composition.Spots.size(), 512u);
    EXPECT_EQ(Script().Asked().back().text, Msg(179));
    // Every answer queued in this test must have been used by a dialog.
    EXPECT_TRUE(Script().AllAnswered());
}

TEST_F(SpotsPanel, DoubleClickEditsTheSpot)
{
    Compose(2, cmAutomatic);
    auto panel = Panel();
    panel->SelectSpot(1);
    // The change flags are cleared so that IsModified at the end reflects only the dialog's edit.
    Dm().Document.ClearChangeFlags();
    const QPoint centre = panel->lvSpots->visualRect(panel->Rows()->index(1, 0)).center();
    QString why;
    // The double click runs, the test waits up to 5000 ms for the window named fSpotEdit, and the
    // lambda then works inside it. On failure, `why` holds the reason.
    EXPECT_TRUE(WorkModal([&] { QTest::mouseDClick(panel->lvSpots->viewport(), Qt::LeftButton, {}, centre); },
                          QStringLiteral("fSpotEdit"),
                          [](QWidget &w) {
                              auto *name = Find<QLineEdit>(w, QStringLiteral("edSpotName"));
                              ASSERT_NE(name, nullptr);
                              name->setText(QStringLiteral("Evening"));
                              // Return accepts the dialog and applies the new name.
                              QTest::keyClick(name, Qt::Key_Return);
                          },
                          5000, &why))
        << why.toStdString();
    EXPECT_EQ(Names(), (QStringList{"S1", "Evening"}));
    EXPECT_EQ(panel->Rows()->item(1)->data(srName).toString(), QStringLiteral("Evening"));
    EXPECT_TRUE(Dm().Document.IsModified()) << "closing asks the saving question";
}

TEST_F(SpotsPanel, DragsARowOntoAnother)
{
    Compose(7, cmAutomatic);
    auto panel = Panel();
    panel->SelectSpot(2);
    QWidget *viewport = panel->lvSpots->viewport();
    const QPoint from = panel->lvSpots->visualRect(panel->Rows()->index(2, 0)).center();
    const QPoint to = panel->lvSpots->visualRect(panel->Rows()->index(5, 0)).center();
    QTest::mousePress(viewport, Qt::LeftButton, {}, from);
    // A 20-pixel move while the button is held is what starts the drag, before it reaches its
    // target.
    QTest::mouseMove(viewport, from + QPoint(0, 20));
    ASSERT_NE(panel->Drag(), nullptr);
    EXPECT_EQ(panel->Drag()->ImageSize(), QSize(30, 50));
    QTest::mouseMove(viewport, to);
    EXPECT_NE(panel->Drag()->Target(), nullptr);
    QTest::mouseRelease(viewport, Qt::LeftButton, {}, to);
    // S3 is taken from row 2 and placed at row 5: S1 S2 S4 S5 S6 S3 S7.
    EXPECT_EQ(Names(), (QStringList{"S1", "S2", "S4", "S5", "S6", "S3", "S7"}));
    // Row 2 stays selected, and it now holds S4.
    EXPECT_EQ(panel->SelectedSpot(), 2) << "the selection stays at its row";
    EXPECT_EQ(Dm().Composition.StripSpotIndex, -1);
}
