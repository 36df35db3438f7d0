// The main window's spot list (lvSpots and its tool bar tbSpots): rows by mode, the position
// column's digits, the totals, the enabled actions, Up and Down at the ends, Sort, Merge
// (refused and with no valid row), Duplicate (the first row and at 512 spots), the spot dialog
// on a double click and the reordering of rows by drag.
#include "GuiFixture.h"
#include "common/ShownTexts.h"

#include "mainwin/shell/Fr_main.h"
#include "mainwin/shell/Uspotlistmodel.h"
#include "mainwin/strip/Uspotrows.h"
#include "model/Ulngstrings.h"

#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QTest>
#include <QToolBar>

using namespace vx5test;

namespace {

class MainSpots : public TGuiFixture
{
protected:
    void SetUp() override
    {
        TGuiFixture::SetUp();
        Dm().ParametersKnown = true;
    }

    void TearDown() override
    {
        main.reset();
        TGuiFixture::TearDown();
    }

    // `count` spots named "S1".."Sn" (spot i at i:00, weekday i % 7, i + 1 repeats), with
    // one frame each of time 100 x (i + 1).
    void Compose(int count, uint8_t mode)
    {
        ASSERT_TRUE(UseDisplaySize(1, 1, mode));
        for (int i = 0; i < count; ++i) {
            if (i > 0) {
                ASSERT_EQ(Dm().Document.AddSpot(), ecOK);
            }
            ASSERT_EQ(Dm().Document.SetSpotFields(i, {QStringLiteral("S%1").arg(i + 1), static_cast<uint16_t>(i + 1),
                                                      static_cast<uint8_t>(i), 0, static_cast<uint8_t>(i % 7)}),
                      ecOK);
            std::vector<TFrm> frames;
            frames.emplace_back(static_cast<int>(Dm().Composition.Size.PixelCount()), static_cast<uint32_t>(100 * (i + 1)));
            ASSERT_EQ(Dm().Document.AppendFrames(i, frames), ecOK);
        }
    }

    // The started main window over the composition as it is (its start-up adds one empty
    // spot, taken away again), shown.
    void Start()
    {
        const int spots = Dm().Document.SpotCount();
        main = std::make_unique<TfMain>();
        Dm().Document.DeleteSpot(Dm().Document.SpotCount() - 1);
        ASSERT_EQ(Dm().Document.SpotCount(), spots);
        Dm().Document.ClearChangeFlags();
        main->resize(1000, 760);
        main->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(main.get()));
    }

    QAction *Action(const char *name) const { return main->findChild<QAction *>(QString::fromLatin1(name)); }

    QString Row(int row, int role) const { return main->lvSpots->model()->index(row, 0).data(role).toString(); }

    QStringList Names()
    {
        QStringList names;
        for (const TSpot &s : Dm().Composition.Spots)
            names << s.Name;
        return names;
    }

    TSpotRowsView &View() const
    {
        auto *view = dynamic_cast<TSpotRowsView *>(main->lvSpots);
        EXPECT_NE(view, nullptr);
        return *view;
    }

    std::unique_ptr<TfMain> main;
};

} // namespace

TEST_F(MainSpots, RowsTotalsAndActionsFollowTheComposition)
{
    Compose(9, cmWeekly);
    Start();
    ASSERT_EQ(main->lvSpots->model()->rowCount(), 9);
    EXPECT_EQ(Row(3, TSpotListModel::CaptionRole), QStringLiteral("4"));
    EXPECT_EQ(Row(3, TSpotListModel::SubItemRole + 0), QStringLiteral("S4"));
    EXPECT_EQ(Row(3, TSpotListModel::SubItemRole + 2), QStringLiteral("4"));
    EXPECT_EQ(Row(3, TSpotListModel::SubItemRole + 3), Dm().Composition.Spots[3].DailyTimeText());
    EXPECT_EQ(Row(3, TSpotListModel::SubItemRole + 4), Dm().Composition.Spots[3].WeeklyTimeText());
    EXPECT_EQ(Row(3, TSpotListModel::SubItemRole + 5), QStringLiteral("1"));
    EXPECT_EQ(main->SpotNumberDigits, 1);
    EXPECT_EQ(main->lbFrameCount->text(), QStringLiteral("9"));
    EXPECT_EQ(main->lbSumOfDuration->text(), FormatDuration(Dm().Composition.TotalTime()));
    EXPECT_EQ(main->lvSpots->visualRect(main->lvSpots->model()->index(0, 0)).height(), 48);
    for (const char *name : {"acSpotUp", "acSpotDown", "acSortSpots", "acSpotMerge", "acDuplicateSpot"}) {
        ASSERT_NE(Action(name), nullptr) << name;
        EXPECT_FALSE(Action(name)->text().isEmpty()) << name << ": its caption comes from [fMain]";
    }

    main->SelectSpot(0);
    Action("acDuplicateSpot")->trigger();
    EXPECT_EQ(main->SpotNumberDigits, 2) << "ten spots";
    EXPECT_EQ(Row(9, TSpotListModel::CaptionRole), QStringLiteral("10"));
    EXPECT_EQ(Row(9, TSpotListModel::SubItemRole + 0), QStringLiteral("S1"));

    // One spot left: nothing to move, sort, merge or delete.
    Compose(1, cmAutomatic);
    for (const char *name : {"acDeleteSpot", "acSpotUp", "acSpotDown", "acSortSpots", "acSpotMerge"})
        EXPECT_FALSE(Action(name)->isEnabled()) << name;
    EXPECT_TRUE(Action("acAddSpot")->isEnabled());
    EXPECT_TRUE(Action("acDuplicateSpot")->isEnabled());
}

// A row's frame count reads as the language writes a label and its number: the word, the
// language's colon, a space, the number.
TEST_F(MainSpots, ARowsFrameCountIsTheLabelASpaceAndTheNumber)
{
    // The frame count and the repeats: each its label, the language's colon, a space, the number.
    const struct
    {
        const char *code;
        const char *frames;
        const char *repeats;
    } cases[] = {{"EN", "Frame: 1", "repeats: 1"},
                 {"FR", "Image\u00A0: 1", "répétitions\u00A0: 1"},
                 {"PL", "Klatka: 1", "powtórzenia: 1"}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.code);
        UseLanguage(QString::fromLatin1(c.code));
        Compose(1, cmAutomatic);
        Start();
        TTextCapture capture(main->lvSpots->viewport()->size());
        main->lvSpots->viewport()->render(&capture);
        for (const char *shown : {c.frames, c.repeats})
            EXPECT_TRUE(capture.Texts().contains(QString::fromUtf8(shown)))
                << shown << " in " << capture.Texts().join(QLatin1Char('|')).toStdString();
    }
}

TEST_F(MainSpots, EveryButtonOfTheSpotToolBarShowsAtTheWindowsFirstSize)
{
    Compose(2, cmAutomatic);
    main = std::make_unique<TfMain>();
    main->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(main.get()));
    int shown = 0;
    for (QAction *action : main->tbSpots->actions()) {
        if (!action->isVisible() || action->isSeparator())
            continue;
        QWidget *button = main->tbSpots->widgetForAction(action);
        ASSERT_NE(button, nullptr) << action->objectName().toStdString();
        EXPECT_TRUE(button->isVisible()) << action->objectName().toStdString() << " is behind the tool bar's extension";
        ++shown;
    }
    EXPECT_EQ(shown, 7) << "add, delete, up, down, sort, merge, duplicate";
}

TEST_F(MainSpots, UpDownAndSort)
{
    Compose(3, cmDaily);
    Start();
    Dm().Composition.StripSpotIndex = 1;
    struct Case
    {
        const char *what;
        int selected;
        const char *action;
        QStringList names;
        int selectedAfter;
    };
    const Case cases[] = {
        {"the first spot cannot go up", 0, "acSpotUp", {"S1", "S2", "S3"}, 0},
        {"down: the moved spot stays selected", 0, "acSpotDown", {"S2", "S1", "S3"}, 1},
        {"the last spot cannot go down", 2, "acSpotDown", {"S2", "S1", "S3"}, 2},
        {"up", 2, "acSpotUp", {"S2", "S3", "S1"}, 1},
        // Daily mode sorts by the start time (S1 0:00, S2 1:00, S3 2:00); the row stays.
        {"sort", 1, "acSortSpots", {"S1", "S2", "S3"}, 1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        main->SelectSpot(c.selected);
        Action(c.action)->trigger();
        EXPECT_EQ(Names(), c.names);
        EXPECT_EQ(main->SelectedSpot(), c.selectedAfter);
        EXPECT_EQ(main->lvSpots->currentIndex().row(), c.selectedAfter);
        EXPECT_EQ(Row(c.selectedAfter, TSpotListModel::SubItemRole + 0), c.names[c.selectedAfter]);
    }
    EXPECT_EQ(Dm().Composition.StripSpotIndex, -1);
}

TEST_F(MainSpots, MergeAndDuplicate)
{
    Compose(3, cmAutomatic);
    Start();
    // The action's state comes from the last rebuild (row 1 selected then), so it still
    // runs after the first row is clicked, and says to select a spot.
    main->SelectSpot(1);
    main->RefreshSpotList();
    QTest::mouseClick(main->lvSpots->viewport(), Qt::LeftButton, {},
                      main->lvSpots->visualRect(main->lvSpots->model()->index(0, 0)).center());
    ASSERT_EQ(main->SelectedSpot(), 0);
    ASSERT_TRUE(Action("acSpotMerge")->isEnabled());
    Script().AnswerMessageBox(dbOk);
    Action("acSpotMerge")->trigger();
    ASSERT_EQ(Script().Asked().size(), 1u);
    EXPECT_EQ(Script().Asked().back().text, Msg(273));
    EXPECT_EQ(Names(), (QStringList{"S1", "S2", "S3"}));

    main->SelectSpot(2);
    Action("acSpotMerge")->trigger();
    EXPECT_EQ(Names(), (QStringList{"S1", "S2"}));
    EXPECT_EQ(Dm().Composition.Spots[1].FrameCount(), 2u);
    EXPECT_EQ(main->lvSpots->model()->rowCount(), 2);
    EXPECT_EQ(Row(1, TSpotListModel::SubItemRole + 5), QStringLiteral("2"));

    // Two spots that together pass 65535 frames stay as they are.
    std::vector<TFrm> many;
    for (int i = 0; i < 65534; ++i)
        many.emplace_back(static_cast<int>(Dm().Composition.Size.PixelCount()), 100u);
    ASSERT_EQ(Dm().Document.AppendFrames(0, many), ecOK);
    // The merge of the last row left no row selected; the action follows at the next rebuild.
    main->SelectSpot(1);
    main->RefreshSpotList();
    ASSERT_TRUE(Action("acSpotMerge")->isEnabled());
    Script().AnswerMessageBox(dbOk);
    Action("acSpotMerge")->trigger();
    EXPECT_EQ(Script().Asked().back().text, Msg(MsgFrameLimitReached));
    EXPECT_EQ(Dm().Composition.Spots.size(), 2u);
    EXPECT_EQ(Dm().Composition.Spots[0].FrameCount(), 65535u);

    // The first row duplicates; at 512 spots the refusal is told.
    Compose(2, cmAutomatic);
    main->SelectSpot(0);
    Action("acDuplicateSpot")->trigger();
    EXPECT_EQ(Names(), (QStringList{"S1", "S2", "S1"}));
    while (Dm().Composition.Spots.size() < 512) {
        ASSERT_EQ(Dm().Document.AddSpot(), ecOK);
    }
    Script().AnswerMessageBox(dbOk);
    Action("acDuplicateSpot")->trigger();
    EXPECT_EQ(Dm().Composition.Spots.size(), 512u);
    EXPECT_EQ(Script().Asked().back().text, Msg(179));
    EXPECT_TRUE(Script().AllAnswered());
}

TEST_F(MainSpots, DoubleClickEditsTheSpot)
{
    Compose(2, cmAutomatic);
    Start();
    main->SelectSpot(1);
    Dm().Document.ClearChangeFlags();
    const QPoint centre = main->lvSpots->visualRect(main->lvSpots->model()->index(1, 0)).center();
    QString why;
    EXPECT_TRUE(WorkModal([&] { DoubleClick(main->lvSpots->viewport(), centre); }, QStringLiteral("fSpotEdit"),
                          [](QWidget &w) {
                              auto *name = Find<QLineEdit>(w, QStringLiteral("edSpotName"));
                              ASSERT_NE(name, nullptr);
                              name->setText(QStringLiteral("Evening"));
                              QTest::keyClick(name, Qt::Key_Return);
                          },
                          5000, &why))
        << why.toStdString();
    EXPECT_EQ(Names(), (QStringList{"S1", "Evening"}));
    EXPECT_EQ(Row(1, TSpotListModel::SubItemRole + 0), QStringLiteral("Evening"));
    EXPECT_EQ(main->SelectedSpot(), 1);
    EXPECT_TRUE(Dm().Document.IsModified()) << "closing asks the saving question";
}

TEST_F(MainSpots, DragsARowOntoAnother)
{
    Compose(7, cmAutomatic);
    Start();
    Dm().Composition.StripSpotIndex = 2;
    TSpotRowsView &view = View();
    QWidget *viewport = view.viewport();
    const QPoint from = view.visualRect(view.model()->index(2, 0)).center();
    const QPoint to = view.visualRect(view.model()->index(5, 0)).center();
    QTest::mousePress(viewport, Qt::LeftButton, {}, from);
    QTest::mouseMove(viewport, from + QPoint(0, 20));
    ASSERT_NE(view.Drag(), nullptr);
    EXPECT_EQ(view.Drag()->ImageSize(), QSize(30, 50));
    QTest::mouseMove(viewport, to);
    EXPECT_NE(view.Drag()->Target(), nullptr);
    QTest::mouseRelease(viewport, Qt::LeftButton, {}, to);
    EXPECT_EQ(Names(), (QStringList{"S1", "S2", "S4", "S5", "S6", "S3", "S7"}));
    EXPECT_EQ(main->SelectedSpot(), 2) << "the selection stays at its row";
    EXPECT_EQ(Row(2, TSpotListModel::SubItemRole + 0), QStringLiteral("S4"));
    EXPECT_EQ(Dm().Composition.StripSpotIndex, -1);
}
