// The main window's mouse and keys as the window system delivers them (spontaneous events
// through the application, which lets a wheel turn climb to the parents that leave it): the
// wheel's three rules (the editor page's preset tiles, the main page's effect tiles, the
// frame strip elsewhere) with one page per turn, the strip's clicks released outside it or
// on a cell that shows no frame, and Ctrl+Alt+F12.
#include "GuiFixture.h"

#include "editors/panels/Frm_effect.h"
#include "mainwin/editor/Fr_editorpage.h"
#include "mainwin/effects/Ueffectarea.h"
#include "mainwin/shell/Fr_main.h"
#include "mainwin/strip/Fr_framestrip.h"
#include "mainwin/tiles/Fr_effecttiles.h"
#include "mainwin/tiles/Ueffecttilelayout.h"
#include "mainwin/tiles/Utilebox.h"

#include <QAction>
#include <QApplication>
#include <QFileInfo>
#include <QListView>
#include <QMenu>
#include <QScrollBar>
#include <QStackedWidget>
#include <QTest>
#include <QUrl>

#include <functional>

using namespace vx5test;

namespace {

// Sixty frames; SetUp requires the strip to show between 3 and 19 cells, so scrolling a page
// either way from position 20 stays inside 0..60.
constexpr int FrameCount = 60;

class MainInput : public TGuiFixture
{
protected:
    // The main window on the whole offscreen screen over one spot of 60 frames (times 1..60),
    // the spot selected.
    void SetUp() override
    {
        TGuiFixture::SetUp();
        // A 1x1 single-rectangle composition, so each frame built below needs only `PixelCount()`
        // pixels.
        TComposition empty;
        empty.SetSize(1, 1, dtRectSingle, 0, false);
        // An ASSERT inside SetUp returns from SetUp alone; gtest then skips the test body.
        ASSERT_TRUE(Dm().Document.Replace(std::move(empty)));
        Dm().ParametersKnown = true;
        main = std::make_unique<TfMain>();
        std::vector<TFrm> frames;
        // Frame i gets time i + 1, so frame 5 has time 6.
        for (int i = 0; i < FrameCount; ++i)
            frames.emplace_back(static_cast<int>(Dm().Composition.Size.PixelCount()), static_cast<uint32_t>(i + 1));
        ASSERT_EQ(Dm().Document.AppendFrames(0, frames), ecOK);
        Dm().Document.ClearChangeFlags();
        // Placed at the origin and sized to fit the offscreen screen, so every point the tests aim
        // at lies on screen and reaches the widget under it.
        main->move(0, 0);
        main->resize(800, 600);
        main->show();
        // Waits for exposure first, so the strip has real geometry before the spot is selected and
        // its cells are measured.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(main.get()));
        main->SelectSpot(0);
        strip = main->findChild<TfFrameStrip *>();
        ASSERT_NE(strip, nullptr);
        // If several areas are effect areas, the loop keeps the last one.
        for (const auto &a : main->Areas())
            if (auto *found = dynamic_cast<TEffectArea *>(a.get()))
                effects = found;
        ASSERT_NE(effects, nullptr);
        // At least three cells, so `Cell(2)` is a shown frame. Fewer than 20 cells, so
        // `Cell(visible)` at scroll 10 still lies over a frame index below 60.
        ASSERT_GT(strip->VisibleCount(), 2);
        ASSERT_LT(strip->VisibleCount(), FrameCount / 3);
    }

    void TearDown() override
    {
        main.reset();
        TGuiFixture::TearDown();
    }

    QPoint Cell(int cell) const
    {
        // Centre x of the given cell, at a fixed y of 20 on the strip surface. `Cell(visible)` is
        // the first cell past the shown ones.
        return QPoint(strip->Geometry().CellLeft(cell) + strip->Geometry().cellWidth / 2, 20);
    }

    // In the widget's own coordinates, as `WheelAt` and QTest take them.
    static QPoint Middle(const QWidget &w) { return w.rect().center(); }

    std::vector<bool> Marks()
    {
        // The Selected flag of each frame of spot 0, in order, so it compares directly with
        // `Only()`.
        std::vector<bool> marks;
        for (const TFrm &f : Dm().Composition.Spots[0].Frames)
            marks.push_back(f.Selected);
        return marks;
    }

    // Only the frame given marked (-1: none).
    static std::vector<bool> Only(int frame)
    {
        // All false, sized to the fixture's 60 frames.
        std::vector<bool> marks(FrameCount);
        if (frame >= 0)
            marks[static_cast<size_t>(frame)] = true;
        return marks;
    }

    // Reset in TearDown before the base TearDown, so the window is gone before the fixture's own
    // cleanup.
    std::unique_ptr<TfMain> main;
    // Children of main, found in SetUp; they dangle once main is reset.
    TfFrameStrip *strip = nullptr;
    TEffectArea *effects = nullptr;
};

} // namespace

TEST_F(MainInput, TheWheelMovesOnlyWhatTheRuleForItsPlaceSays)
{
    QScrollBar *tiles = effects->Tiles->verticalScrollBar();
    // Above 200 so that 100 ± 60 never hits either end of the bar.
    ASSERT_GT(tiles->maximum(), 200);
    const int page = strip->VisibleCount();
    struct Case
    {
        const char *what;
        std::function<QWidget &()> over;
        std::vector<int> deltas;
        // The strip moves one page per event whatever the delta. Here -120 gives 20 + page and
        // +240 gives only 20 - page. Fine deltas add up: three of -40 make one notch, while -30
        // alone moves nothing.
        int strip; // from 20
        // The tiles move half the delta in the opposite direction: -120 takes 100 to 160, and +120
        // takes it to 40.
        int tiles; // from 100
    };
    const Case cases[] = {
        {"a notch toward the user over the effect tiles", [&]() -> QWidget & { return *effects->Tiles->viewport(); },
         {-120}, 20, 160},
        {"a notch away over the effect tiles", [&]() -> QWidget & { return *effects->Tiles->viewport(); }, {120}, 20, 40},
        {"a notch over the strip's cells", [&]() -> QWidget & { return *strip->pbFrames; }, {-120}, 20 + page, 100},
        {"a notch over the strip's scroll bar", [&]() -> QWidget & { return *strip->sbFrames; }, {-120}, 20 + page, 100},
        {"two notches at once over the strip", [&]() -> QWidget & { return *strip->pbFrames; }, {240}, 20 - page, 100},
        {"fine deltas over the strip", [&]() -> QWidget & { return *strip->pbFrames; }, {-40, -40, -40}, 20 + page, 100},
        {"a fine delta alone", [&]() -> QWidget & { return *strip->pbFrames; }, {-30}, 20, 100},
        {"a notch over the spot list", [&]() -> QWidget & { return *main->lvSpots->viewport(); }, {120}, 20 - page, 100},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // Both positions are reset before each case, so the expected values are absolute.
        strip->sbFrames->setValue(20);
        tiles->setValue(100);
        // Called only after the reset, so the lambda's widget is looked up in the current state.
        QWidget &over = c.over();
        for (int delta : c.deltas)
            ASSERT_NE(WheelAt(over, Middle(over), delta), nullptr);
        EXPECT_EQ(strip->ScrollPosition(), c.strip);
        EXPECT_EQ(tiles->value(), c.tiles);
    }
}

TEST_F(MainInput, TheWheelOverThePresetTilesScrollsThemAlone)
{
    // A shorter window, so the preset tiles overflow their box (maximum above 100).
    main->resize(800, 420);
    QTest::qWait(20);
    TEditorPage &page = effects->EditorPage();
    // Opens the editor page for the move effect; the next line checks that the editor page is
    // current.
    page.OnEffectTileClick(Dm().Generator.EntryOf(eefMove) + 1, 0);
    ASSERT_EQ(main->pcMain->currentWidget(), main->tbEditor);
    QScrollBar *presets = page.sbEditorEffects->verticalScrollBar();
    ASSERT_GT(presets->maximum(), 100);
    strip->sbFrames->setValue(20);
    // From 10, a -120 notch gives 10 + 60 = 70, half the delta. The strip stays at 20.
    presets->setValue(10);
    auto *tile = page.sbEditorEffects->Content()->findChild<TfrmEffect *>(PresetTileName(0));
    ASSERT_NE(tile, nullptr);
    QWidget *under = WheelAt(*tile, QPoint(10, 10), -120);
    ASSERT_NE(under, nullptr);
    // The wheel must land on the tile or a child of it, not on the box beside it.
    EXPECT_TRUE(under == tile || tile->isAncestorOf(under));
    EXPECT_EQ(presets->value(), 70);
    EXPECT_EQ(strip->ScrollPosition(), 20);
    // Leaves the editor page so teardown starts from the main page.
    page.acInsertFramesCancelExecute();
}

TEST_F(MainInput, StripClicksReleasedOutsideItOrOnACellWithoutAFrameMarkNothingHidden)
{
    const int visible = strip->VisibleCount();
    std::vector<int> edited;
    // Records every edit request; no case here may raise one.
    strip->OnEditSpecialFrame = [&](int, int frame) { edited.push_back(frame); };
    enum class eGesture { Click, PressHereReleaseThere, DoubleClick, Hold };
    struct Case
    {
        const char *what;
        int scroll;
        Qt::MouseButton button;
        eGesture gesture;
        QPoint press;   // on the strip's surface
        QPoint release; // for PressHereReleaseThere
        std::vector<bool> after;
        bool menu;
    };
    // Both points are left of the strip surface: `left` is far from it, `nearLeft` only 10 pixels
    // out.
    const QPoint left(-100, 20);
    const QPoint nearLeft(-10, 20);
    const QPoint pastVisible = Cell(visible);
    const Case cases[] = {
        {"right button released left of the strip, scrolled", 10, Qt::RightButton, eGesture::PressHereReleaseThere,
         Cell(0), left, Only(5), false},
        {"right button released left of the strip", 0, Qt::RightButton, eGesture::PressHereReleaseThere, Cell(0), left,
         Only(5), false},
        {"right button released just left of the strip", 10, Qt::RightButton, eGesture::PressHereReleaseThere, Cell(0),
         nearLeft, Only(5), false},
        {"left button released left of the strip, scrolled", 10, Qt::LeftButton, eGesture::PressHereReleaseThere,
         Cell(1), left, Only(5), false},
        {"right click past the visible cells, scrolled", 10, Qt::RightButton, eGesture::Click, pastVisible, {},
         Only(5), false},
        {"left click past the visible cells, scrolled: clears only", 10, Qt::LeftButton, eGesture::Click, pastVisible, {},
         Only(-1), false},
        {"double click past the visible cells, scrolled", 10, Qt::LeftButton, eGesture::DoubleClick, pastVisible, {},
         Only(-1), false},
        {"held past the visible cells, scrolled: no frame dragged", 10, Qt::LeftButton, eGesture::Hold, pastVisible, {},
         Only(-1), false},
        {"right click on a shown frame", 10, Qt::RightButton, eGesture::Click, Cell(2), {}, Only(12), true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // Hold starts with nothing marked, so any mark afterwards would come from a drag; every
        // other gesture starts with only frame 5 marked.
        Dm().Document.SetMarks(0, Only(c.gesture == eGesture::Hold ? -1 : 5));
        edited.clear();
        // At scroll 10, `Cell(2)` shows frame 12, which is why the last case expects `Only(12)`.
        strip->sbFrames->setValue(c.scroll);
        QWidget *surface = strip->pbFrames;
        switch (c.gesture) {
        case eGesture::Click:
            QTest::mouseClick(surface, c.button, {}, c.press);
            break;
        case eGesture::PressHereReleaseThere:
            QTest::mousePress(surface, c.button, {}, c.press);
            // The move comes before the release, so the strip sees the pointer leave before the
            // button comes up.
            QTest::mouseMove(surface, c.release);
            QTest::mouseRelease(surface, c.button, {}, c.release);
            break;
        case eGesture::DoubleClick:
            QTest::mouseClick(surface, c.button, {}, c.press);
            QTest::mouseDClick(surface, c.button, {}, c.press);
            break;
        case eGesture::Hold:
            QTest::mousePress(surface, c.button, {}, c.press);
            // Waits 150 ms past the strip timer's interval, so the hold has outlasted that timer.
            QTest::qWait(strip->tmpbFrames->interval() + 150);
            EXPECT_EQ(strip->Drag(), nullptr);
            QTest::mouseRelease(surface, c.button, {}, c.press);
            break;
        }
        EXPECT_EQ(Marks(), c.after);
        EXPECT_EQ(strip->PopupMenu->isVisible(), c.menu);
        EXPECT_TRUE(edited.empty());
        // Hidden so the next case's menu check starts from a closed menu.
        strip->PopupMenu->hide();
    }
}

TEST_F(MainInput, CtrlAltF12OpensTheConfigurationFolder)
{
    // The key click needs the window active; keys sent to an inactive window may not reach its
    // shortcuts.
    main->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(main.get()));
    QTest::keyClick(main->lvSpots, Qt::Key_F12, Qt::ControlModifier | Qt::AltModifier);
    ASSERT_EQ(ShellOpens().size(), 1);
    // The opened URL is the config folder's absolute path as a local-file URL.
    EXPECT_EQ(ShellOpens().front(), QUrl::fromLocalFile(QFileInfo(Dm().ConfigFolder).absoluteFilePath()));
    // F12 alone, or with one of the two keys, opens nothing.
    QTest::keyClick(main->lvSpots, Qt::Key_F12, Qt::ControlModifier);
    QTest::keyClick(main->lvSpots, Qt::Key_F12, Qt::AltModifier);
    // Still one, so neither Ctrl+F12 nor Alt+F12 opened anything.
    EXPECT_EQ(ShellOpens().size(), 1);
}
