// The frame strip: its geometry through the strip's own font metrics, the selection rules
// and actions as tables, the move of the marked block (through the document and by a drag
// driven with the mouse), the painting read back from the surface, the special-frame timer,
// and the frame export's names and files.
#include "GuiFixture.h"

#include "mainwin/strip/Fr_framestrip.h"
#include "mainwin/strip/Uframeexport.h"
#include "mainwin/strip/Uframeexportwindow.h"
#include "mainwin/strip/Uframestrip.h"
#include "app/Uscripteddialogs.h"
#include "model/Ulngstrings.h"
#include "platform/Uclock.h"

#include <QApplication>
#include <QDir>
#include <QLineEdit>
#include <QProgressDialog>
#include <QSignalSpy>
#include <QFile>
#include <QFontMetrics>
#include <QImage>
#include <QMenu>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>
#include <QVariantList>
#include <QVariantMap>

using namespace vx5test;

namespace {

// Frames "A".."E" are frames with display times 1..n (the time names the frame).
std::vector<TFrm> TimedFrames(const TComposition &c, int count, int firstTime = 1)
{
    // Each frame holds PixelCount pixels of level i % 16 and display time firstTime + i; for count
    // 3 and firstTime 1 the times are 1, 2, 3 and the levels 0, 1, 2.
    std::vector<TFrm> frames;
    for (int i = 0; i < count; ++i) {
        TFrm f(static_cast<int>(c.Size.PixelCount()), static_cast<uint32_t>(firstTime + i));
        std::fill(f.Pixels.begin(), f.Pixels.end(), static_cast<TPixelLevel>(i % 16));
        frames.push_back(std::move(f));
    }
    return frames;
}

// Since each display time names a frame, this list shows the order of the frames.
std::vector<uint32_t> Times(const TSpot &spot)
{
    std::vector<uint32_t> times;
    for (const TFrm &f : spot.Frames)
        times.push_back(f.DisplayTime);
    return times;
}

std::vector<bool> Marks(const TSpot &spot)
{
    std::vector<bool> marks;
    for (const TFrm &f : spot.Frames)
        marks.push_back(f.Selected);
    return marks;
}

class FrameStrip : public TGuiFixture
{
protected:
    // One spot of `frames` frames on a display of 1 x 1 modules.
    void Compose(int frames)
    {
        // A 1 x 1 module display keeps frames small, so many cells fit in the strip.
        ASSERT_TRUE(UseDisplaySize(1, 1, cmAutomatic));
        std::vector<TFrm> list = TimedFrames(Dm().Composition, frames);
        ASSERT_EQ(Dm().Document.AppendFrames(0, list), ecOK);
    }

    std::unique_ptr<TfFrameStrip> Strip(int width)
    {
        // The strip works on the data module's document, so changes made through Dm().Document
        // show on it.
        auto strip = std::make_unique<TfFrameStrip>(nullptr, Dm().Document);
        strip->resize(width, 200);
        strip->show();
        // The strip is shown and exposed before SetSpot, so its geometry uses its real size.
        EXPECT_TRUE(QTest::qWaitForWindowExposed(strip.get()));
        strip->SetSpot(0);
        return strip;
    }

    const TSpot &Spot0() { return *Dm().Document.Spot(0); }

    QPoint CellCentre(const TfFrameStrip &strip, int cell)
    {
        // x is the middle of the cell; y = 20 lies inside the cell band of a strip 200 high.
        return QPoint(strip.Geometry().CellLeft(cell) + strip.Geometry().cellWidth / 2, 20);
    }
};

} // namespace

TEST(FrameStripRules, Geometry)
{
    // A strip 1000 wide with cells of 60 shows 14 of 20 frames; x 74 is cell 0, 75 cell 1.
    const TStripGeometry g{60};
    // The pitch is the 60 px cell plus a 10 px gap.
    EXPECT_EQ(g.Pitch(), 70);
    // With cells starting at x = 5, 5 + 14 * 70 = 985 fits in 1000 but a fifteenth cell would not;
    // with fewer frames the frame count is the limit.
    EXPECT_EQ(g.VisibleCount(20, 1000), 14);
    EXPECT_EQ(g.VisibleCount(3, 1000), 3);
    EXPECT_EQ(g.VisibleCount(0, 1000), 0);
    // Cell k starts at 5 + k * 70, so x 75 is the first pixel of cell 1; the margin and the gap
    // count as part of the cell to their right.
    const struct { int x, cell; } hits[] = {{0, 0}, {4, 0}, {5, 0}, {74, 0}, {75, 1}, {144, 1}, {145, 2}};
    for (const auto &h : hits) {
        SCOPED_TRACE(h.x);
        EXPECT_EQ(g.CellAt(h.x), h.cell);
    }
    // The maximum is frames - visible + 1, never below 1: 20 - 14 + 1 = 7, and 3 - 3 + 1 = 1.
    EXPECT_EQ(StripScrollMaximum(3, 3), 1);
    EXPECT_EQ(StripScrollMaximum(20, 14), 7);
    EXPECT_EQ(StripScrollMaximum(0, 0), 1);

    // The least cell width: (digits + 5) nines in the bold 10-point font, plus 15.
    QFont font = StripFont();
    font.setPointSize(10);
    const QFontMetrics metrics(font);
    // 9 has one digit, giving six nines; 65535 has five, giving ten.
    EXPECT_EQ(FrameCellWidth(9), metrics.horizontalAdvance(QStringLiteral("999999")) + 15);
    EXPECT_EQ(FrameCellWidth(65535), metrics.horizontalAdvance(QStringLiteral("9999999999")) + 15);
    // The spot cell is the larger of the frame cell width and the second argument plus 10: 500
    // gives 510, while 2 falls back to FrameCellWidth(9).
    EXPECT_EQ(SpotCellWidth(9, 500), 510);
    EXPECT_EQ(SpotCellWidth(9, 2), FrameCellWidth(9));
    // For gap 2, x is 2 * 70 = 140 less half the arrow's 16 px width, and y is 80 less the arrow's
    // 12 px height.
    EXPECT_EQ(DropArrowPlace(g, 2, QSize(16, 12), 80), QPoint(140 - 8, 68));
}

TEST(FrameStripRules, OnlyShownCellsHoldAFrameUnderThePointer)
{
    // Cells of 60 (pitch 70) in a strip 1000 wide: 14 visible cells of 20 frames, scrolled
    // by 3, show frames 3..16.
    const TStripGeometry g{60};
    const struct
    {
        const char *what;
        int x, scroll, visible, frames, cell, frame;
    } cases[] = {
        {"first cell", 10, 3, 14, 20, 0, 3},
        {"left margin is the first cell", 2, 3, 14, 20, 0, 3},
        {"last visible cell", 5 + 13 * 70, 3, 14, 20, 13, 16},
        {"left of the strip, near", -10, 3, 14, 20, -1, -1},
        {"left of the strip, a cell away", -100, 3, 14, 20, -1, -1},
        {"left of the strip, not scrolled", -100, 0, 14, 20, -1, -1},
        {"right of the strip", 1000, 3, 14, 20, -1, -1},
        {"the cell after the visible ones", 5 + 14 * 70, 3, 14, 20, 14, -1},
        {"an empty cell at the end", 5 + 2 * 70, 1, 3, 3, 2, -1},
        {"no frame at all", 10, 0, 0, 0, 0, -1},
    };
    // CellWithin gives -1 only outside the strip's 0..999; ShownFrameAt adds the scroll only for a
    // visible cell whose frame exists: cell 13 scrolled by 3 is frame 16, cell 14 is past the 14
    // visible cells, and frame 1 + 2 = 3 does not exist among 3 frames.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(g.CellWithin(c.x, 1000), c.cell);
        EXPECT_EQ(g.ShownFrameAt(c.x, 1000, c.scroll, c.visible, c.frames), c.frame);
    }
}

TEST(FrameStripRules, WheelTurnsToPages)
{
    // One page per turn in its direction; fine deltas add up; a turn back starts afresh.
    const struct
    {
        const char *what;
        std::vector<int> deltas;
        std::vector<int> pages;
    } cases[] = {
        {"a notch away", {120}, {-1}},
        {"a notch toward", {-120}, {1}},
        {"two notches in one event", {240}, {-1}},
        {"two notches in two events", {-120, -120}, {1, 1}},
        {"fine deltas make a turn", {40, 40, 40}, {0, 0, -1}},
        {"a rest carries on", {60, 100, 60}, {0, -1, 0}},
        {"a turn back starts afresh", {60, -60, -60}, {0, 0, 1}},
        {"no delta", {0}, {0}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        // Each case takes a new pager, because a pager keeps the rest of earlier deltas.
        TWheelPager pager;
        std::vector<int> pages;
        for (int delta : c.deltas)
            pages.push_back(pager.Pages(delta));
        EXPECT_EQ(pages, c.pages);
    }
}

TEST(FrameStripRules, OddAndEvenMarks)
{
    TSpot spot;
    // Eight frames of one pixel, each shown for 100.
    for (int i = 0; i < 8; ++i)
        spot.Frames.emplace_back(1, 100);
    spot.Frames[0].Selected = true; // frames 1 and 2 (numbers) marked beforehand
    spot.Frames[1].Selected = true;
    spot.Frames[5].Selected = true;
    using M = std::vector<bool>;
    const struct {
        eOddEven action;
        int cursor;
        M marks;
    } cases[] = {
        {eOddEven::Odd, 3, M{1, 0, 1, 0, 1, 0, 1, 0}},
        {eOddEven::Even, 3, M{0, 1, 0, 1, 0, 1, 0, 1}},
        // Cursor on number 4 (index 3): 3..8 cleared; 4, 6, 8 marked; 1 and 2 keep theirs.
        {eOddEven::OddFromCursor, 3, M{1, 1, 0, 1, 0, 1, 0, 1}},
        {eOddEven::EvenFromCursor, 3, M{1, 1, 1, 0, 1, 0, 1, 0}},
        // On the first frame the range starts at it.
        {eOddEven::EvenFromCursor, 0, M{1, 0, 1, 0, 1, 0, 1, 0}},
        {eOddEven::OddFromCursor, 0, M{1, 0, 1, 0, 1, 0, 1, 0}},
        // Beyond the last frame: nothing changes.
        {eOddEven::OddFromCursor, 9, M{1, 1, 0, 0, 0, 1, 0, 0}},
    };
    for (const auto &c : cases) {
        // The trace code is action * 100 + cursor, which tells the rows apart.
        SCOPED_TRACE(static_cast<int>(c.action) * 100 + c.cursor);
        // Every row expects a result built from the marks set above, so OddEvenMarks must return
        // the marks without writing them into the spot.
        EXPECT_EQ(OddEvenMarks(spot, c.action, c.cursor), c.marks);
    }
}

TEST_F(FrameStrip, MovesOfTheMarkedBlock)
{
    // Frames A..E have times 1..5.
    using T = std::vector<uint32_t>;
    const struct {
        std::vector<int> marked;
        int gap;
        T result;
    } cases[] = {
        {{2}, 4, T{1, 2, 4, 3, 5}},
        {{0, 1}, 3, T{3, 1, 2, 4, 5}},
        {{1, 2}, 2, T{1, 2, 3, 4, 5}},
        {{4}, 0, T{5, 1, 2, 3, 4}},
        {{0, 4}, 2, T{2, 1, 5, 3, 4}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.gap);
        Compose(5);
        for (int m : c.marked)
            Dm().Document.ToggleFrameMark(0, m);
        ASSERT_EQ(Dm().Document.MoveMarkedFrames(0, c.gap), ecOK);
        // Gaps count in the order before the move, and marked frames keep their order: marking A
        // and E and moving to gap 2 (before C) gives B, A, E, C, D, which is times 2, 1, 5, 3, 4.
        EXPECT_EQ(Times(Spot0()), c.result);
        // After the move no frame is marked.
        EXPECT_EQ(Marks(Spot0()), std::vector<bool>(5, false));
    }
}

TEST_F(FrameStrip, ClickSelection)
{
    using M = std::vector<bool>;
    struct Click
    {
        Qt::MouseButton button;
        Qt::KeyboardModifiers keys;
        int cell;
    };
    const struct {
        const char *name;
        M before;
        uint32_t anchor;
        std::vector<Click> clicks;
        M after;
        uint32_t anchorAfter;
    } cases[] = {
        {"plain", M{1, 0, 1, 0, 0}, 0, {{Qt::LeftButton, {}, 1}}, M{0, 1, 0, 0, 0}, 1},
        {"plain on the only marked", M{0, 1, 0, 0, 0}, 0, {{Qt::LeftButton, {}, 1}}, M{0, 1, 0, 0, 0}, 1},
        {"ctrl on marked", M{0, 1, 1, 0, 0}, 0, {{Qt::LeftButton, Qt::ControlModifier, 1}}, M{0, 0, 1, 0, 0}, 1},
        {"ctrl keeps others", M{1, 0, 1, 0, 0}, 0, {{Qt::LeftButton, Qt::ControlModifier, 2}}, M{1, 0, 0, 0, 0}, 2},
        {"ctrl then shift", M{1, 0, 1, 0, 0}, 0,
         {{Qt::LeftButton, Qt::ControlModifier, 2}, {Qt::LeftButton, Qt::ShiftModifier, 4}}, M{1, 0, 1, 1, 1}, 2},
        {"shift backwards", M{0, 0, 0, 0, 0}, 3, {{Qt::LeftButton, Qt::ShiftModifier, 1}}, M{0, 1, 1, 1, 0}, 3},
        {"stale anchor", M{0, 0, 0, 0, 0}, 40, {{Qt::LeftButton, Qt::ShiftModifier, 2}}, M{0, 0, 1, 1, 1}, 40},
        {"empty cell clears", M{1, 1, 0, 0, 0}, 0, {{Qt::LeftButton, {}, 5}}, M{0, 0, 0, 0, 0}, 0},
        {"beyond the next cell ignored", M{1, 1, 0, 0, 0}, 0, {{Qt::LeftButton, {}, 6}}, M{1, 1, 0, 0, 0}, 0},
        {"right on unmarked", M{1, 0, 0, 0, 0}, 0, {{Qt::RightButton, {}, 3}}, M{0, 0, 0, 1, 0}, 3},
        {"right on marked", M{1, 0, 0, 1, 0}, 0, {{Qt::RightButton, {}, 3}}, M{1, 0, 0, 1, 0}, 3},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        Compose(5);
        Dm().Document.SetMarks(0, c.before);
        // The anchor is written straight into the composition, before the strip is made.
        Dm().Composition.Spots[0].Anchor = c.anchor;
        auto strip = Strip(1200);
        // All five frames must be visible so that a cell number is also a frame index; cell 5 is
        // the empty cell after the last frame, and cell 6 is beyond it.
        ASSERT_GE(strip->VisibleCount(), 5);
        for (const Click &k : c.clicks)
            QTest::mouseClick(strip->pbFrames, k.button, k.keys, CellCentre(*strip, k.cell));
        EXPECT_EQ(Marks(Spot0()), c.after);
        EXPECT_EQ(Spot0().Anchor, c.anchorAfter);
        // The right clicks open the popup menu; hiding it keeps it from lingering into the next
        // case.
        strip->PopupMenu->hide();
    }
}

TEST_F(FrameStrip, MiddleClickDeletesTheFrameAfterTheQuestion)
{
    Compose(5);
    auto strip = Strip(1200);
    // The first delete is answered No, so all five frames stay; the second, answered Yes, removes
    // B (time 2).
    Script().AnswerMessageBox(dbNo);
    QTest::mouseClick(strip->pbFrames, Qt::MiddleButton, {}, CellCentre(*strip, 1));
    EXPECT_EQ(Spot0().FrameCount(), 5u);
    Script().AnswerMessageBox(dbYes);
    QTest::mouseClick(strip->pbFrames, Qt::MiddleButton, {}, CellCentre(*strip, 1));
    EXPECT_EQ(Times(Spot0()), (std::vector<uint32_t>{1, 3, 4, 5}));
    EXPECT_EQ(Dm().Composition.StripSpotIndex, -1);
    // Both scripted answers were used, so the question was asked each time.
    EXPECT_TRUE(Script().AllAnswered());
}

TEST_F(FrameStrip, ContextMenuUsesTheRememberedFrame)
{
    Compose(8);
    auto strip = Strip(1200);
    ASSERT_GE(strip->VisibleCount(), 8);
    QTest::mouseClick(strip->pbFrames, Qt::RightButton, {}, CellCentre(*strip, 3));
    // The right click on cell 3 is remembered as frame 3.
    EXPECT_EQ(strip->RememberedFrame(), 3);
    EXPECT_TRUE(strip->acSetFrameTime->isVisible());
    // TimedFrames makes no frame special, so the action for editing a special frame stays hidden.
    EXPECT_FALSE(strip->acEditSpecialFrame->isVisible());
    strip->PopupMenu->hide();
    // The mouse has moved on; the action still counts from the frame under the right click.
    QTest::mouseMove(strip->pbFrames, CellCentre(*strip, 6));
    strip->acSelectOddFromCursor->trigger();
    // Counting from frame index 3 with nothing marked, indices 3, 5 and 7 are marked.
    EXPECT_EQ(Marks(Spot0()), (std::vector<bool>{0, 0, 0, 1, 0, 1, 0, 1}));
    strip->acSelectAllFrames->trigger();
    EXPECT_EQ(Marks(Spot0()), std::vector<bool>(8, true));
}

TEST_F(FrameStrip, CtrlAAfterAClickOnAFrameMarksEveryFrame)
{
    // The strip beside a line edit that has the focus, as the spot list or a text field of
    // the main window may have it when the user turns to the strip.
    Compose(4);
    QWidget window;
    auto *layout = new QVBoxLayout(&window);
    auto *edit = new QLineEdit(QStringLiteral("text"), &window);
    layout->addWidget(edit);
    auto *strip = new TfFrameStrip(&window, Dm().Document);
    layout->addWidget(strip);
    window.resize(900, 300);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    edit->setFocus();
    strip->SetSpot(0);

    QTest::mouseClick(strip->pbFrames, Qt::LeftButton, {}, CellCentre(*strip, 1));
    // The key goes to the window, so it reaches whichever widget handles the shortcut after the
    // click on the strip.
    QTest::keyClick(window.windowHandle(), Qt::Key_A, Qt::ControlModifier);
    EXPECT_EQ(Marks(Spot0()), std::vector<bool>(4, true));
    EXPECT_FALSE(edit->hasSelectedText()) << "the shortcut went to the strip, not to the edit";
}

TEST_F(FrameStrip, DuplicateAndTimeOfTheMarkedFrames)
{
    Compose(3);
    auto strip = Strip(1200);
    QSignalSpy rows(strip.get(), &TfFrameStrip::SpotRowChanged);
    Dm().Document.SetMarks(0, {false, true, true});
    strip->acDuplicateSelectedFrames->trigger();
    // The marked B and C are copied to the end, and the copies are left unmarked.
    EXPECT_EQ(Times(Spot0()), (std::vector<uint32_t>{1, 2, 3, 2, 3}));
    EXPECT_EQ(Marks(Spot0()), (std::vector<bool>{0, 1, 1, 0, 0}));
    // After the duplicate the scroll bar's maximum matches five frames.
    EXPECT_EQ(strip->sbFrames->maximum(), StripScrollMaximum(5, strip->VisibleCount()));

    // Past 65535 frames the duplicate is refused as a whole with message 380.
    std::vector<TFrm> many = TimedFrames(Dm().Composition, 65535 - 5, 10);
    // 5 + 65530 frames makes exactly 65535; duplicating two more would pass the limit, so neither
    // copy is made.
    ASSERT_EQ(Dm().Document.AppendFrames(0, many), ecOK);
    Script().AnswerMessageBox(dbOk);
    strip->acDuplicateSelectedFrames->trigger();
    EXPECT_EQ(Spot0().FrameCount(), 65535u);
    ASSERT_EQ(Script().Asked().size(), 1u);
    EXPECT_EQ(Script().Asked().front().text, Msg(MsgFrameLimitReached));

    // Set time: the dialog starts at the largest marked time and its OK times every marked frame.
    bool ran = false;
    QString why;
    // After the duplicate the marked times are 2 and 3, so the dialog "fFrameTime" opens at 3;
    // Return in the edit accepts it.
    EXPECT_TRUE(WorkModal([&] { strip->acSetFrameTime->trigger(); ran = true; }, QStringLiteral("fFrameTime"),
                          [](QWidget &w) {
                              auto *edit = Find<QLineEdit>(w, QStringLiteral("edValue"));
                              ASSERT_NE(edit, nullptr);
                              EXPECT_EQ(edit->text(), QStringLiteral("3"));
                              edit->setText(QStringLiteral("750"));
                              QTest::keyClick(edit, Qt::Key_Return);
                          },
                          5000, &why))
        << why.toStdString();
    EXPECT_TRUE(ran);
    // Only the marked frames 1 and 2 take the new time; frame 0 keeps 1.
    EXPECT_EQ(Spot0().Frames[1].DisplayTime, 750u);
    EXPECT_EQ(Spot0().Frames[2].DisplayTime, 750u);
    EXPECT_EQ(Spot0().Frames[0].DisplayTime, 1u);
    EXPECT_GE(rows.size(), 2);
}

TEST_F(FrameStrip, PaintsMessagesCellsAndTheSpecialTimer)
{
    Compose(0);
    auto strip = Strip(900);
    strip->SetSpot(-1);
    // No spot at all and a spot without frames each show only a message, and the two messages
    // differ.
    QImage none = strip->pbFrames->grab().toImage();
    strip->SetSpot(0);
    QImage empty = strip->pbFrames->grab().toImage();
    EXPECT_NE(none, empty) << "message 273 and message 178 differ";

    std::vector<TFrm> frames = TimedFrames(Dm().Composition, 3);
    // Frame 0 is special, frame 1 marked and frame 2 plain, which gives the three fill colours
    // checked below.
    frames[0].SetSpecial(true);
    ASSERT_EQ(Dm().Document.AppendFrames(0, frames), ecOK);
    Dm().Document.ToggleFrameMark(0, 1);
    strip->SetSpot(0);
    ASSERT_EQ(strip->VisibleCount(), 3);
    const TStripGeometry &g = strip->Geometry();
    // A point inside each cell's fill, right of the thumbnail, above the text line.
    const int y = 10 + Dm().Composition.Size.heightPx + 1;
    // The sample point is 4 px in from each cell's right edge, one row below the thumbnail's
    // height plus its 10 px top.
    auto fillOf = [&](int cell) { return PixelAt(*strip->pbFrames, QPoint(g.CellLeft(cell) + g.cellWidth - 4, y)); };
    EXPECT_TRUE(ColourNear(fillOf(0), QColor(229, 120, 109)));
    EXPECT_TRUE(ColourNear(fillOf(1), QColor(127, 127, 127)));
    EXPECT_TRUE(ColourNear(fillOf(2), QColor(0, 0, 0)));
    // The timer runs while a special frame is on screen.
    EXPECT_TRUE(strip->FramesTimer->isActive()) << "a special frame is on screen";

    // Scrolled so that the special frame leaves the strip: the timer stops at the next paint.
    strip->sbFrames->setValue(strip->sbFrames->maximum());
    // grab() forces the paint at which the timer is checked.
    strip->pbFrames->grab();
    EXPECT_FALSE(strip->FramesTimer->isActive());
}

TEST_F(FrameStrip, ListsItsShownCellsAsPainted)
{
    Compose(5);
    Dm().Document.ToggleFrameMark(0, 2);
    auto strip = Strip(0);
    const TStripGeometry &g = strip->Geometry();
    // Three pitches plus 4 px fit exactly three cells; QTRY waits until the resize takes effect.
    strip->resize(3 * g.Pitch() + 4, 200);
    QTRY_COMPARE(strip->VisibleCount(), 3);
    // The range is updated first, so the scroll bar accepts a value of 1 (five frames, three
    // visible).
    strip->UpdateStripRange();
    strip->sbFrames->setValue(1);

    QVariantList cells;
    // ShownCells is called by name through the meta-object system, and DirectConnection runs it at
    // once in this thread.
    ASSERT_TRUE(QMetaObject::invokeMethod(strip->pbFrames, "ShownCells", Qt::DirectConnection,
                                          Q_RETURN_ARG(QVariantList, cells)));
    // Frames 2..4 in cells 0..2; frame 3 is the marked one.
    ASSERT_EQ(cells.size(), 3);
    for (int cell = 0; cell < 3; ++cell) {
        SCOPED_TRACE(cell);
        const QVariantMap m = cells[cell].toMap();
        // Scrolled by 1, cell k shows frame k + 1; the expected text is "2 2", "3 3", "4 4" for
        // the three cells.
        EXPECT_EQ(m.value(QStringLiteral("row")).toInt(), cell + 1);
        EXPECT_EQ(m.value(QStringLiteral("col")).toInt(), 0);
        EXPECT_EQ(m.value(QStringLiteral("rect")).toRect(),
                  QRect(g.CellLeft(cell), 5, g.cellWidth, strip->pbFrames->height() - 10));
        EXPECT_EQ(m.value(QStringLiteral("text")).toString(), QStringLiteral("%1 %1").arg(cell + 2));
        // The marked frame index 2 sits in cell 1.
        EXPECT_EQ(m.value(QStringLiteral("selected")).toBool(), cell == 1);
    }

    strip->SetSpot(-1);
    ASSERT_TRUE(QMetaObject::invokeMethod(strip->pbFrames, "ShownCells", Qt::DirectConnection,
                                          Q_RETURN_ARG(QVariantList, cells)));
    EXPECT_TRUE(cells.isEmpty()) << "no spot: the strip shows only its message";
}

// The look-in report finds the frames by the cells the surface lists: each shown cell with
// its frame's index and the rectangle it is painted in, cut by the surface's right edge.
TEST_F(FrameStrip, TheSurfaceListsItsShownCellsByFrame)
{
    Compose(6);
    // At 300 wide only a few cells fit, and the last one may be cut at the right edge.
    auto strip = Strip(300);
    const TStripGeometry &g = strip->Geometry();
    strip->sbFrames->setValue(2);
    QVariantList cells;
    ASSERT_TRUE(QMetaObject::invokeMethod(strip->pbFrames, "ShownCells", Qt::DirectConnection,
                                          Q_RETURN_ARG(QVariantList, cells)));
    ASSERT_FALSE(cells.isEmpty());
    const QRect surface = strip->pbFrames->rect();
    for (qsizetype k = 0; k < cells.size(); ++k) {
        SCOPED_TRACE(k);
        const QVariantMap cell = cells[k].toMap();
        const int left = g.CellLeft(static_cast<int>(k));
        // Scrolled by 2, cell k shows frame 2 + k.
        EXPECT_EQ(cell.value(QStringLiteral("row")).toInt(), 2 + k);
        EXPECT_EQ(cell.value(QStringLiteral("col")).toInt(), 0);
        EXPECT_EQ(cell.value(QStringLiteral("rect")).toRect(),
                  QRect(left, 5, g.cellWidth, surface.height() - 10).intersected(surface));
    }
    // A double click in the middle of a listed cell opens that frame.
    int edited = -1;
    // The hook receives the frame of a double click; the centre of listed cell 1 is frame 2 + 1 =
    // 3.
    strip->OnEditSpecialFrame = [&edited](int, int frame) { edited = frame; };
    QTest::mouseDClick(strip->pbFrames, Qt::LeftButton, Qt::NoModifier,
                       cells[1].toMap().value(QStringLiteral("rect")).toRect().center());
    EXPECT_EQ(edited, 3);
    const QRect last = cells.back().toMap().value(QStringLiteral("rect")).toRect();
    EXPECT_LE(last.right(), surface.right());
}

TEST_F(FrameStrip, DragMovesTheMarkedFramesToTheArrow)
{
    Compose(6);
    auto strip = Strip(1200);
    ASSERT_EQ(strip->VisibleCount(), 6);
    // A release before 400 ms is a click.
    QTest::mousePress(strip->pbFrames, Qt::LeftButton, {}, CellCentre(*strip, 2));
    QTest::mouseRelease(strip->pbFrames, Qt::LeftButton, {}, CellCentre(*strip, 2));
    // The hold timer has stopped and no drag exists, so the press only marked C.
    EXPECT_FALSE(strip->tmpbFrames->isActive());
    EXPECT_EQ(strip->Drag(), nullptr);
    EXPECT_EQ(Marks(Spot0()), (std::vector<bool>{0, 0, 1, 0, 0, 0}));

    // Held on the marked frame C: the drag starts, the arrow follows to the gap before E.
    QTest::mousePress(strip->pbFrames, Qt::LeftButton, {}, CellCentre(*strip, 2));
    // Held past the delay, the drag starts; the wait allows up to 2 s.
    QTRY_VERIFY_WITH_TIMEOUT(strip->Drag() != nullptr, 2000);
    // The drag picture of one frame is the thumbnail plus 10 px each way, as in the picture test
    // below.
    EXPECT_EQ(strip->Drag()->ImageSize(), QSize(Dm().Composition.Size.widthPx + 10, Dm().Composition.Size.heightPx + 10));
    // Three pixels into cell 4 puts the arrow in the gap before E.
    QTest::mouseMove(strip->pbFrames, QPoint(strip->Geometry().CellLeft(4) + 3, 20));
    EXPECT_EQ(strip->DropIndex(), 4);
    // The last visible cell never takes the arrow.
    QTest::mouseMove(strip->pbFrames, QPoint(strip->Geometry().CellLeft(5) + 3, 20));
    EXPECT_EQ(strip->DropIndex(), 4);
    // Released outside the strip: the frames still go to the arrow.
    QTest::mouseRelease(strip->pbFrames, Qt::LeftButton, {}, QPoint(-500, -500));
    EXPECT_EQ(strip->DropIndex(), -1);
    // C moves before E: 1, 2, 4, 3, 5, 6; the drop index is cleared once the drag ends.
    EXPECT_EQ(Times(Spot0()), (std::vector<uint32_t>{1, 2, 4, 3, 5, 6}));
}

TEST_F(FrameStrip, DragPictureOfSeveralFrames)
{
    Compose(4);
    // A fixed seed makes the picture the same on every run.
    TRandomSource random(7);
    const int w = Dm().Composition.Size.widthPx;
    const int h = Dm().Composition.Size.heightPx;
    // No frames give a null image; one frame gives the thumbnail plus 10; three frames give w + 50
    // by h + 80.
    EXPECT_TRUE(FrameDragPicture(Spot0(), {}, w, h, random).isNull());
    EXPECT_EQ(FrameDragPicture(Spot0(), {1}, w, h, random).size(), QSize(w + 10, h + 10));
    const QImage several = FrameDragPicture(Spot0(), {0, 2, 3}, w, h, random);
    EXPECT_EQ(several.size(), QSize(w + 50, h + 80));
    EXPECT_EQ(several.pixelColor(0, 0), QColor(192, 192, 192));
    EXPECT_EQ(several.pixelColor(2, several.height() / 2), QColor(0, 128, 255));
}

// ---- export --------------------------------------------------------------------------------

TEST(FrameExportNames, OneFolderComponentPerSpot)
{
    const struct { const char *name, *folder; } cases[] = {
        {"Morning", "Morning"}, {"a/../%s", "a_.._%s"}, {"..", nullptr}, {".x. ", "x"}, {" x", " x"},
        {"c:\\w*?\"<>|", "c__w______"}, {"trail. . ", "trail"}, {"", nullptr},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(SpotFolderName(QString::fromUtf8(c.name)), c.folder ? QString::fromUtf8(c.folder) : Msg(170));
    }
    EXPECT_EQ(SpotFolderName(QStringLiteral("a\nb")), QStringLiteral("a_b"));
    EXPECT_EQ(PaddedNumber(6, 1), QStringLiteral("6"));
    // Padding never cuts digits: 17 at width 1 stays "17".
    EXPECT_EQ(PaddedNumber(17, 1), QStringLiteral("17"));
    EXPECT_EQ(PaddedNumber(7, 4), QStringLiteral("0007"));
    EXPECT_EQ(SpotFolderOf(2, QStringLiteral("a/../%s")), QStringLiteral("[002] a_.._%s"));
}

TEST_F(FrameStrip, ExportsBmpFilesInBothModes)
{
    Compose(5);
    ASSERT_EQ(Dm().Document.AddSpot(), ecOK);
    ASSERT_EQ(Dm().Document.AddSpot(), ecOK);
    // Spot 1 stays empty and spot 2 gets 12 frames from time 100, the first special, so 5 + 0 + 12
    // = 17 frames in all.
    std::vector<TFrm> more = TimedFrames(Dm().Composition, 12, 100);
    more[0].SetSpecial(true);
    ASSERT_EQ(Dm().Document.AppendFrames(2, more), ecOK);
    TSpotFields fields = SpotFieldsOf(*Dm().Document.Spot(2));
    fields.name = QStringLiteral("a/../%s");
    ASSERT_EQ(Dm().Document.SetSpotFields(2, fields), ecOK);
    const TComposition &c = Dm().Composition;
    const int w = c.Size.widthPx;
    const int h = c.Size.heightPx;

    QTemporaryDir dir;
    // The chosen folder path holds "%d"; the files still land in it.
    Script().AnswerChooseFolder(dir.path() + QStringLiteral("/%d"));
    ASSERT_TRUE(QDir().mkpath(dir.path() + QStringLiteral("/%d")));
    EXPECT_EQ(ExportFrames(nullptr, c, false, 100000), eExportOutcome::Done);
    QStringList all = QDir(dir.path() + QStringLiteral("/%d")).entryList(QDir::Files, QDir::Name);
    // In one folder the files are numbered 01 to 17, padded to the two digits of 17.
    ASSERT_EQ(all.size(), 17);
    EXPECT_EQ(all.front(), QStringLiteral("01.bmp"));
    EXPECT_EQ(all.back(), QStringLiteral("17.bmp"));
    QImage second(dir.path() + QStringLiteral("/%d/02.bmp"), "BMP");
    ASSERT_EQ(second.size(), QSize(w, h));
    EXPECT_EQ(second.depth(), 32) << "read back from 24 bits";
    // The second frame was filled with level 1.
    EXPECT_EQ(second.pixel(0, 0), LevelPaletteRgb(1));

    QTemporaryDir bySpot;
    Script().AnswerChooseFolder(bySpot.path());
    EXPECT_EQ(ExportFrames(nullptr, c, true, 100000), eExportOutcome::Done);
    const QStringList folders = QDir(bySpot.path()).entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
    const QString first = QStringLiteral("[001] ") + SpotFolderName(c.Spots[0].Name);
    const QString third = QStringLiteral("[003] a_.._%s");
    // The empty spot still gets a folder, which makes three.
    ASSERT_EQ(folders.size(), 3);
    EXPECT_TRUE(folders.contains(first));
    EXPECT_TRUE(folders.contains(third));
    EXPECT_EQ(QDir(bySpot.path() + QLatin1Char('/') + first).entryList(QDir::Files, QDir::Name),
              (QStringList{QStringLiteral("1.bmp"), QStringLiteral("2.bmp"), QStringLiteral("3.bmp"),
                           QStringLiteral("4.bmp"), QStringLiteral("5.bmp")}));
    const QStringList thirdFiles = QDir(bySpot.path() + QLatin1Char('/') + third).entryList(QDir::Files, QDir::Name);
    ASSERT_EQ(thirdFiles.size(), 12);
    // Numbers go on across spots: the third spot's files run from 06 to 17 and are padded to two
    // digits, while the first spot's 1 to 5 are not padded.
    EXPECT_EQ(thirdFiles.front(), QStringLiteral("06.bmp"));
    EXPECT_EQ(thirdFiles.back(), QStringLiteral("17.bmp"));
    // The special frame is its stored pixels.
    QImage special(bySpot.path() + QLatin1Char('/') + third + QStringLiteral("/06.bmp"), "BMP");
    // TimedFrames filled the special frame 0 with level 0.
    EXPECT_EQ(special.pixel(0, 0), LevelPaletteRgb(0));
    EXPECT_TRUE(Script().AllAnswered());
}

TEST_F(FrameStrip, ExportRefusalsAndFailures)
{
    Compose(0);
    const TComposition &c = Dm().Composition;
    Script().AnswerMessageBox(dbOk);
    // Without frames the export stops at message 42, before any folder is asked for.
    EXPECT_EQ(ExportFrames(nullptr, c, false), eExportOutcome::NoFrames);
    ASSERT_EQ(Script().Asked().size(), 1u);
    EXPECT_EQ(Script().Asked().front().text, Msg(42));

    std::vector<TFrm> frames = TimedFrames(c, 3);
    ASSERT_EQ(Dm().Document.AppendFrames(0, frames), ecOK);
    // An empty folder answer counts as a cancel.
    Script().AnswerChooseFolder(QString());
    EXPECT_EQ(ExportFrames(nullptr, c, false), eExportOutcome::Cancelled);

    QTemporaryDir dir;
    const QString missing = dir.path() + QStringLiteral("/not/there");
    Script().AnswerChooseFolder(missing);
    Script().AnswerMessageBox(dbOk);
    EXPECT_EQ(ExportFrames(nullptr, c, false), eExportOutcome::Failed);
    // The failure message names the first file it could not write, 1.bmp under the missing folder.
    EXPECT_TRUE(Script().Asked().back().text.contains(missing + QStringLiteral("/1.bmp")));
    EXPECT_TRUE(Script().AllAnswered());
}

TEST_F(FrameStrip, ExportCancelledInItsProgressWindow)
{
    Compose(3000);
    QTemporaryDir dir;
    Script().AnswerChooseFolder(dir.path());
    QTimer watch;
    watch.setInterval(5);
    // Every 5 ms the timer cancels the progress dialog if it is the active modal window, which
    // ends the export partway.
    QObject::connect(&watch, &QTimer::timeout, [] {
        if (auto *p = qobject_cast<QProgressDialog *>(QApplication::activeModalWidget()))
            p->cancel();
    });
    watch.start();
    EXPECT_EQ(ExportFrames(nullptr, Dm().Composition, false, 0), eExportOutcome::Stopped);
    const int written = static_cast<int>(QDir(dir.path()).entryList(QDir::Files).size());
    // Some files, but not all 3000, were written before the cancel.
    EXPECT_GT(written, 0);
    EXPECT_LT(written, 3000);
}
