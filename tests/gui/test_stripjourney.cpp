// A user's journey on the real main window: Shift-mark two frames in the frame strip, drag
// them elsewhere, give them a new time from the strip's menu, export the composition by
// spot from the File menu and open one of the pictures. Also the spot list's rows drawn by
// the main window and its spot actions.
#include "GuiFixture.h"

#include "mainwin/shell/Fr_main.h"
#include "mainwin/strip/Fr_framestrip.h"
#include "model/Ulngstrings.h"

#include <QAction>
#include <QDir>
#include <QImage>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QTemporaryDir>
#include <QTest>

using namespace vx5test;

namespace {

class StripJourney : public TGuiFixture
{
protected:
    // A started main window over one spot of six frames with times 1..6.
    std::unique_ptr<TfMain> StartedWindow()
    {
        DM->ParametersKnown = true;
        TComposition empty;
        empty.SetSize(1, 1, dtRectSingle, 0, false);
        EXPECT_TRUE(DM->Document.Replace(std::move(empty)));
        auto main = std::make_unique<TfMain>();
        std::vector<TFrm> frames;
        for (uint32_t t = 1; t <= 6; ++t)
            frames.emplace_back(static_cast<int>(DM->Composition.Size.PixelCount()), t);
        for (size_t i = 0; i < frames.size(); ++i)
            std::fill(frames[i].Pixels.begin(), frames[i].Pixels.end(), static_cast<TPixelLevel>(i + 1));
        EXPECT_EQ(DM->Document.AppendFrames(0, frames), ecOK);
        main->resize(1400, 900);
        main->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(main.get()));
        main->SelectSpot(0);
        return main;
    }

    static std::vector<uint32_t> Times()
    {
        std::vector<uint32_t> times;
        for (const TFrm &f : DM->Composition.Spots[0].Frames)
            times.push_back(f.DisplayTime);
        return times;
    }

    static QPoint Cell(const TfFrameStrip &strip, int cell)
    {
        return QPoint(strip.Geometry().CellLeft(cell) + strip.Geometry().cellWidth / 2, 20);
    }
};

} // namespace

TEST_F(StripJourney, MarkDragTimeAndExport)
{
    auto main = StartedWindow();
    auto *strip = main->findChild<TfFrameStrip *>();
    ASSERT_NE(strip, nullptr);
    ASSERT_EQ(strip->Spot(), 0);
    ASSERT_GE(strip->VisibleCount(), 6);

    // Frames 1 and 2 marked with a click and a Shift click.
    QTest::mouseClick(strip->pbFrames, Qt::LeftButton, {}, Cell(*strip, 0));
    QTest::mouseClick(strip->pbFrames, Qt::LeftButton, Qt::ShiftModifier, Cell(*strip, 1));
    EXPECT_EQ(DM->Composition.StripSpotIndex, 0);

    // Held on frame 2 and dragged to the gap before frame 5: 3 4 1 2 5 6.
    QTest::mousePress(strip->pbFrames, Qt::LeftButton, {}, Cell(*strip, 1));
    QTRY_VERIFY_WITH_TIMEOUT(strip->Drag() != nullptr, 2000);
    EXPECT_EQ(strip->Drag()->ImageSize().height(), DM->Composition.Size.heightPx + 80) << "a picture of two frames";
    QTest::mouseMove(strip->pbFrames, QPoint(strip->Geometry().CellLeft(4) + 2, 20));
    QTest::mouseRelease(strip->pbFrames, Qt::LeftButton, {}, QPoint(strip->Geometry().CellLeft(4) + 2, 20));
    EXPECT_EQ(Times(), (std::vector<uint32_t>{3, 4, 1, 2, 5, 6}));

    // Frames 3 and 4 (the moved ones, now unmarked) marked again and timed from the menu.
    QTest::mouseClick(strip->pbFrames, Qt::LeftButton, {}, Cell(*strip, 2));
    QTest::mouseClick(strip->pbFrames, Qt::LeftButton, Qt::ShiftModifier, Cell(*strip, 3));
    QTest::mouseClick(strip->pbFrames, Qt::RightButton, {}, Cell(*strip, 3));
    strip->PopupMenu->hide();
    QString why;
    EXPECT_TRUE(WorkModal([&] { strip->acSetFrameTime->trigger(); }, QStringLiteral("fFrameTime"),
                          [](QWidget &w) {
                              auto *edit = Find<QLineEdit>(w, QStringLiteral("edValue"));
                              ASSERT_NE(edit, nullptr);
                              edit->setText(QStringLiteral("1500"));
                              QTest::keyClick(edit, Qt::Key_Return);
                          },
                          5000, &why))
        << why.toStdString();
    EXPECT_EQ(Times(), (std::vector<uint32_t>{3, 4, 1500, 1500, 5, 6}));
    EXPECT_TRUE(DM->Document.IsModified());

    // Exported by spot; the third picture is frame 1 (level 1 everywhere).
    QTemporaryDir dir;
    Script().AnswerChooseFolder(dir.path());
    ASSERT_TRUE(main->acExportBySpot->isVisible());
    main->acExportBySpot->trigger();
    const QString folder = dir.path() + QStringLiteral("/[001] ") + DM->Composition.Spots[0].Name;
    const QImage third(folder + QStringLiteral("/3.bmp"), "BMP");
    ASSERT_FALSE(third.isNull());
    EXPECT_EQ(third.size(), QSize(DM->Composition.Size.widthPx, DM->Composition.Size.heightPx));
    EXPECT_EQ(third.pixel(0, 0), LevelPaletteRgb(1));
    EXPECT_EQ(QDir(folder).entryList(QDir::Files).size(), 6);
    EXPECT_TRUE(Script().AllAnswered());
    DM->Document.ClearChangeFlags();
}

TEST_F(StripJourney, SpotActionsOfTheMainWindow)
{
    auto main = StartedWindow();
    auto *up = main->findChild<QAction *>(QStringLiteral("acSpotUp"));
    auto *duplicate = main->findChild<QAction *>(QStringLiteral("acDuplicateSpot"));
    ASSERT_NE(up, nullptr);
    ASSERT_NE(duplicate, nullptr);
    EXPECT_EQ(up->text(), QStringLiteral("Move up"));
    duplicate->trigger();
    ASSERT_EQ(DM->Composition.Spots.size(), 2u);
    EXPECT_EQ(main->lvSpots->visualRect(main->lvSpots->model()->index(0, 0)).height(), 48);
    main->SelectSpot(1);
    DM->Composition.Spots[1].Name = QStringLiteral("Copy");
    up->trigger();
    EXPECT_EQ(DM->Composition.Spots[0].Name, QStringLiteral("Copy"));
    EXPECT_EQ(main->SelectedSpot(), 0);
    DM->Document.ClearChangeFlags();
}
