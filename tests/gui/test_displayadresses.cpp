// The module addressing window: keys and the in-place editor on the grid, ports set on
// selections, the status line, the check before Confirm, the addressing file exported and
// imported (and damaged files refused), the grid's pixels, and the show-ports commands to
// the simulated controller with the presentation ended however the window closes.
#include "FastSending.h"
#include "GuiFixture.h"

#include "devices/windows/Fr_displayadresses.h"
#include "devices/windows/Uaddressgridview.h"
#include "model/Ulngstrings.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QFile>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QScrollBar>
#include <QTest>
#include <QToolBar>
#include <QToolButton>

#include <functional>

using namespace vx5test;

namespace {

TVX5Display Display(int width, int height, uint8_t displayType, int moduleType = 0, bool halves = false)
{
    TVX5Display d;
    d.Name = QStringLiteral("Test");
    d.SetKind(width, height, displayType, eBoardType(moduleType), halves);
    return d;
}

class Addressing : public TGuiFixture
{
protected:
    // Builds the window in dialog or panel mode and applies the "fDisplayAdresses" translations
    // before SetDisplay, so the translated captions are in place when the display's grid is built.
    // The window is sized and shown so that cell rectangles and pixels exist. EXPECT rather than
    // ASSERT lets the helper still return the window if exposure times out.
    std::unique_ptr<TfDisplayAdresses> Open(const TVX5Display &display, bool dialogMode = true)
    {
        auto form = std::make_unique<TfDisplayAdresses>(nullptr, dialogMode);
        DM->LanguageChanger.Apply(form.get(), QStringLiteral("fDisplayAdresses"));
        form->SetDisplay(display);
        form->resize(700, 420);
        form->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(form.get()));
        return form;
    }

    // Cell centres are in viewport coordinates, which is where the mouse helpers below send their
    // clicks and moves.
    static QPoint CellCentre(TfDisplayAdresses &form, int column, int row)
    {
        return form.SG->CellRect(column, row).center();
    }
};

// Short alias so the key tables below stay on one line per case.
constexpr Qt::KeyboardModifiers None = Qt::NoModifier;

TEST_F(Addressing, TypingOnTheGridFollowsTheKeyRules)
{
    struct Case
    {
        const char *what;
        TGridCell cell;
        std::vector<std::pair<Qt::Key, Qt::KeyboardModifiers>> keys;
        QString want;
    };
    // Every case types on a fresh 3 x 2 window, where data cells run from column 1 and row 1. The
    // first two cases show the four-digit cap: the fifth key C leaves "12AB". In the fourth case G
    // and Z are not hex digits, so only F remains. In the fifth, Backspace removes E from "DE" and
    // leaves "D".
    const Case cases[] = {
        {"four digits", {2, 1}, {{Qt::Key_1, None}, {Qt::Key_2, None}, {Qt::Key_A, None}, {Qt::Key_B, None}}, "12AB"},
        {"a fifth digit is ignored", {2, 1},
         {{Qt::Key_1, None}, {Qt::Key_2, None}, {Qt::Key_A, None}, {Qt::Key_B, None}, {Qt::Key_C, None}}, "12AB"},
        {"keypad digits", {1, 2}, {{Qt::Key_4, Qt::KeypadModifier}, {Qt::Key_0, Qt::KeypadModifier}}, "40"},
        {"other letters are dropped", {1, 1}, {{Qt::Key_G, None}, {Qt::Key_F, None}, {Qt::Key_Z, None}}, "F"},
        {"Backspace takes the last", {1, 1}, {{Qt::Key_D, None}, {Qt::Key_E, None}, {Qt::Key_Backspace, None}}, "D"},
        {"Delete empties", {3, 2}, {{Qt::Key_7, None}, {Qt::Key_Delete, None}}, ""},
    };
    // A new window for each case keeps text typed in one case out of the next.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        auto form = Open(Display(3, 2, dtRectSingle));
        form->SG->SelectCell(c.cell.column, c.cell.row);
        for (const auto &[key, modifiers] : c.keys)
            QTest::keyClick(form->SG, key, modifiers);
        EXPECT_EQ(form->Grid().CellText(c.cell.column, c.cell.row), c.want);
    }
}

// The selection is written as {left, top, right, bottom}. Right then Down moves from (1,1) to
// (2,2). The two Shift keys keep (2,2) as the anchor and grow the range to (3,3). End jumps to the
// last column, 4, on the current row 3. Home returns to column 1 on that same row.
TEST_F(Addressing, ArrowsMoveAndShiftArrowsExtendTheSelection)
{
    auto form = Open(Display(4, 3, dtRectSingle));
    form->SG->SelectCell(1, 1);
    QTest::keyClick(form->SG, Qt::Key_Right);
    QTest::keyClick(form->SG, Qt::Key_Down);
    EXPECT_EQ(form->Grid().Selection(), (TGridRange{2, 2, 2, 2}));
    QTest::keyClick(form->SG, Qt::Key_Right, Qt::ShiftModifier);
    QTest::keyClick(form->SG, Qt::Key_Down, Qt::ShiftModifier);
    EXPECT_EQ(form->Grid().Selection(), (TGridRange{2, 2, 3, 3}));
    QTest::keyClick(form->SG, Qt::Key_End);
    EXPECT_EQ(form->Grid().Selection(), (TGridRange{4, 3, 4, 3}));
    QTest::keyClick(form->SG, Qt::Key_Home);
    EXPECT_EQ(form->Grid().CurrentCell(), (TGridCell{1, 3}));
}

// The cell starts as "0102" so each case can tell a written value from a kept one. With Enter,
// "a1x-b" becomes "A1B": a and b are upper-cased, while x and - are dropped. Up caps "12345" at
// "1234" and moves from row 2 to row 1.
TEST_F(Addressing, TheInPlaceEditorTakesHexDigitsAndEndsAsTheKeysSay)
{
    struct Case
    {
        const char *what;
        QString typed;
        Qt::Key end;
        QString want;
        TGridCell selectedAfter;
    };
    const Case cases[] = {
        {"Enter writes, letters upper-cased, others dropped", QStringLiteral("a1x-b"), Qt::Key_Return,
         QStringLiteral("A1B"), {2, 2}},
        {"Esc keeps the cell", QStringLiteral("ffff"), Qt::Key_Escape, QStringLiteral("0102"), {2, 2}},
        {"Up writes and selects the cell above", QStringLiteral("12345"), Qt::Key_Up, QStringLiteral("1234"), {2, 1}},
        {"Down writes and selects the cell below", QStringLiteral("c"), Qt::Key_Down, QStringLiteral("C"), {2, 3}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        auto form = Open(Display(3, 3, dtRectSingle));
        form->Grid().SetCellText(2, 2, QStringLiteral("0102"));
        form->SG->SelectCell(2, 2);
        // F2 opens the editor with the cell's current text and puts the caret after its fourth
        // character.
        QTest::keyClick(form->SG, Qt::Key_F2);
        ASSERT_TRUE(form->edCell->isVisible());
        EXPECT_EQ(form->edCell->text(), QStringLiteral("0102"));
        EXPECT_EQ(form->edCell->cursorPosition(), 4);
        // Placed over the cell with its lines.
        EXPECT_EQ(form->edCell->geometry(), form->SG->CellRect(2, 2).adjusted(-1, -1, 1, 1));
        // Clearing first makes the typed text replace the old value instead of being appended to
        // it.
        form->edCell->clear();
        QTest::keyClicks(form->edCell, c.typed);
        QTest::keyClick(form->edCell, c.end);
        EXPECT_FALSE(form->edCell->isVisible());
        // No cell is left marked as being edited once the editor closes, whichever key closed it.
        EXPECT_FALSE(form->EditedCell().has_value());
        EXPECT_EQ(form->Grid().CellText(2, 2), c.want);
        EXPECT_EQ(form->Grid().CurrentCell(), c.selectedAfter);
        // A result of 0 means the window was neither accepted nor rejected by the key that ended
        // the edit.
        EXPECT_EQ(form->result(), 0) << "the window stays open";
        EXPECT_TRUE(form->isVisible());
    }
}

// In a 3 x 3 cross, cell (1,1) is a cut-out corner and (2,1) is a data cell, so only the second
// double-click opens the editor.
TEST_F(Addressing, DoubleClickEditsButNotACutOutAndScrollingEndsTheEdit)
{
    auto cross = Open(Display(3, 3, dtCrossSingle));
    QTest::mouseDClick(cross->SG->viewport(), Qt::LeftButton, Qt::NoModifier, CellCentre(*cross, 1, 1));
    EXPECT_FALSE(cross->edCell->isVisible()) << "a corner of the cross";
    QTest::mouseDClick(cross->SG->viewport(), Qt::LeftButton, Qt::NoModifier, CellCentre(*cross, 2, 1));
    EXPECT_TRUE(cross->edCell->isVisible());
    QTest::keyClicks(cross->edCell, QStringLiteral("9"));
    // A click on another data cell ends the edit with writing.
    QTest::mouseClick(cross->SG->viewport(), Qt::LeftButton, Qt::NoModifier, CellCentre(*cross, 2, 2));
    EXPECT_FALSE(cross->edCell->isVisible());
    EXPECT_EQ(cross->Grid().CellText(2, 1), QStringLiteral("9"));

    // A 40 x 40 grid is large enough to scroll. Moving the vertical bar ends the open edit and
    // writes "AB", just as a click elsewhere does.
    auto wide = Open(Display(40, 40, dtRectSingle));
    wide->SG->SelectCell(3, 3);
    QTest::keyClick(wide->SG, Qt::Key_F2);
    QTest::keyClicks(wide->edCell, QStringLiteral("AB"));
    wide->SG->verticalScrollBar()->setValue(5);
    EXPECT_FALSE(wide->edCell->isVisible());
    EXPECT_EQ(wide->Grid().CellText(3, 3), QStringLiteral("AB"));
}

// Copy writes the selected 2 x 2 block with a tab between cells and CRLF after each row.
TEST_F(Addressing, CopyAndPasteGoThroughTheClipboard)
{
    auto form = Open(Display(4, 2, dtRectSingle));
    form->Grid().SetCellText(1, 1, QStringLiteral("1111"));
    form->Grid().SetCellText(2, 1, QStringLiteral("2222"));
    form->Grid().SetCellText(1, 2, QStringLiteral("3333"));
    form->Grid().SetCellText(2, 2, QStringLiteral("4444"));
    form->SG->SelectCell(1, 1);
    form->SG->SelectCell(2, 2, true);
    QTest::keyClick(form->SG, Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("1111\t2222\r\n3333\t4444\r\n"));

    // Pasting starts at the current cell (2,1) and fills columns 2 to 4. The short field "12"
    // leaves its cell (3,1) empty, while the four-digit fields are written.
    QApplication::clipboard()->setText(QStringLiteral("1234\t12\tABCD\r\n"));
    form->SG->SelectCell(2, 1);
    QTest::keyClick(form->SG, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(form->Grid().CellText(2, 1), QStringLiteral("1234"));
    EXPECT_EQ(form->Grid().CellText(3, 1), QString());
    EXPECT_EQ(form->Grid().CellText(4, 1), QStringLiteral("ABCD"));

    // Ctrl+A selects every data cell.
    QTest::keyClick(form->SG, Qt::Key_A, Qt::ControlModifier);
    // The selection covers data cells only, from (1,1) to (4,2), and not column 0 or row 0.
    EXPECT_EQ(form->Grid().Selection(), (TGridRange{1, 1, 4, 2}));
}

// A double-sided display doubles the 3 columns to 6, the front face first. The action at index 5
// is captioned "Port 6", so captions are one-based. Over the whole selection, index 5 lands only
// on back-face columns 4 to 6 and index 1 only on front columns 1 to 3. The other face's cells
// keep what they had.
TEST_F(Addressing, PortButtonsSetThePortOfTheSelectionOnTheirFace)
{
    auto form = Open(Display(3, 2, dtRectDouble));
    EXPECT_EQ(form->Grid().Columns(), 6);
    EXPECT_TRUE(form->tbPorts->isVisible());
    EXPECT_TRUE(form->lbDesc->isVisible());
    EXPECT_EQ(form->alSetPorts[5]->text(), QStringLiteral("Port 6"));
    form->SG->SelectCell(1, 1);
    form->SG->SelectCell(6, 2, true);
    form->alSetPorts[5]->trigger();
    for (int c = 1; c <= 6; ++c)
        EXPECT_EQ(form->Grid().CellPort(c, 2), c <= 3 ? 0 : 5) << c;
    form->alSetPorts[1]->trigger();
    for (int c = 1; c <= 6; ++c)
        EXPECT_EQ(form->Grid().CellPort(c, 1), c <= 3 ? 1 : 5) << c;

    // A cross shows neither the port tool bar nor its description.
    auto cross = Open(Display(3, 3, dtCrossSingle));
    EXPECT_FALSE(cross->tbPorts->isVisible());
    EXPECT_FALSE(cross->lbDesc->isVisible());
}

TEST_F(Addressing, TheStatusLineNamesCellPortAndModule)
{
    // Every cell gets port index 1, which the status line shows one-based as "port: 2". The mouse
    // is moved over cell (3,4). Moving over column 0, outside the data cells, clears the line.
    auto form = Open(Display(2, 2, dtRectSingle, 2)); // 4 x 4 boards
    form->Grid().SelectAll();
    form->SetPortOnSelection(1);
    QTest::mouseMove(form->SG->viewport(), CellCentre(*form, 3, 4));
    EXPECT_EQ(form->lbStatus->text(), QStringLiteral("Address: 3:4, port: 2, module: 2:2"));
    QTest::mouseMove(form->SG->viewport(), CellCentre(*form, 0, 2));
    EXPECT_EQ(form->lbStatus->text(), QString());
}

// Each cell gets c*16+r as four upper-case hex digits; for example (2,3) is 35, giving "0023".
// Cell (2,3) is then cut to "12", which makes it incomplete. All 44 cells are on port index 0. In
// column order, columns 1 to 10 hold 40 of them, so the 41st is (11,1).
TEST_F(Addressing, TheCheckStopsAtAPortsFortyFirstCellAndListsIncompleteCells)
{
    // 41 boards on port 1: the 41st in column order is column 11, row 1.
    auto form = Open(Display(11, 4, dtRectSingle));
    for (int c = 1; c <= 11; ++c)
        for (int r = 1; r <= 4; ++r)
            form->Grid().SetCellText(c, r, QStringLiteral("%1").arg(c * 16 + r, 4, 16, QLatin1Char('0')).toUpper());
    form->Grid().SetCellText(2, 3, QStringLiteral("12"));
    // Two answers are queued: one for the too-many warning and one for the list of incomplete
    // cells. Both are expected to appear during a single check.
    Script().AnswerMessageBox(dbOk);
    Script().AnswerMessageBox(dbOk);
    EXPECT_FALSE(form->ValidateAddresses());
    ASSERT_EQ(Script().Asked().size(), 2u);
    EXPECT_EQ(Script().Asked()[0].text, QStringLiteral("To many addresses on port 1 (11:1)"));
    EXPECT_EQ(Script().Asked()[0].icon, TDialogIcon::Warning);
    EXPECT_EQ(Script().Asked()[1].text, Msg(169) + QStringLiteral("2:3\r\n"));
    // After the warning, the check selects the offending cell and gives the grid focus.
    EXPECT_EQ(form->Grid().Selection(), (TGridRange{11, 1, 11, 1}));
    EXPECT_TRUE(form->SG->hasFocus());

    // 40 on a port pass; the window can be confirmed with incomplete cells.
    Script().Clear();
    // Moving column 11's four cells to port index 2 leaves exactly 40 on port 0. Only the
    // incomplete-cell message is left, and the check passes.
    form->Grid().Select({11, 1, 11, 4});
    form->SetPortOnSelection(2);
    Script().AnswerMessageBox(dbOk);
    EXPECT_TRUE(form->ValidateAddresses());
    EXPECT_EQ(Script().Asked().size(), 1u);
}

TEST_F(Addressing, ExportThenImportRestoresTheGrid)
{
    // Texts are 0xA000 + c*16 + r; for example (1,1) gives "A011". The back face, columns 4 to 6,
    // gets port index 6, so the file carries more than one port.
    auto form = Open(Display(3, 2, dtRectDouble));
    for (int c = 1; c <= 6; ++c)
        for (int r = 1; r <= 2; ++r)
            form->Grid().SetCellText(c, r, QStringLiteral("%1").arg(0xA000 + c * 16 + r, 4, 16).toUpper());
    form->Grid().Select({4, 1, 6, 2});
    form->SetPortOnSelection(6);
    const QString path = DocumentsHome() + QStringLiteral("/front.krvvx5a");
    Script().AnswerSaveFile(path);
    form->acExport->trigger();
    ASSERT_TRUE(QFile::exists(path));
    // The save dialog is expected with filter text 160, the documents folder and the "krvvx5a"
    // suffix.
    EXPECT_EQ(Script().Asked().back().filter, Msg(160));
    EXPECT_EQ(Script().Asked().back().folder, DM->DocumentsFolder);
    EXPECT_EQ(Script().Asked().back().defaultSuffix, QStringLiteral("krvvx5a"));

    // This copy is the reference for the round trip, taken before Delete and port 0 wipe the grid.
    const TAddressGrid exported = form->Grid();
    form->Grid().SelectAll();
    QTest::keyClick(form->SG, Qt::Key_Delete);
    form->SetPortOnSelection(0);
    Script().AnswerOpenFile(path);
    form->acImport->trigger();
    for (int c = 1; c <= 6; ++c)
        for (int r = 1; r <= 2; ++r) {
            EXPECT_EQ(form->Grid().CellText(c, r), exported.CellText(c, r)) << c << ":" << r;
            EXPECT_EQ(form->Grid().CellPort(c, r), exported.CellPort(c, r)) << c << ":" << r;
        }
}

TEST_F(Addressing, DamagedFilesChangeNothingAndSayWhy)
{
    // Two boards named BD1 and BD2 with x and y positions match the 2 x 1 display opened in every
    // case.
    const QByteArray boards2x1 = "<Boards><BD1 Adress=\"1111\" Port=\"1\" x=\"0\" y=\"0\"/>"
                                 "<BD2 Adress=\"2222\" Port=\"2\" x=\"1\" y=\"0\"/></Boards>";
    struct Case
    {
        const char *what;
        QByteArray bytes;
        bool error;       // an error box with message 172
        QString first;    // cell (1, 1) afterwards
    };
    // Cases marked as errors expect a message box. A wrong root or a missing Settings element is
    // refused silently. A board count that differs from the display is an error. A non-hex address
    // such as "12G4" imports as an empty cell, while the rest of the file is still read.
    const Case cases[] = {
        {"not XML", "<KRVVX5ADR><Settings>", true, "ABCD"},
        {"a document type", "<!DOCTYPE x [<!ENTITY a \"b\">]><KRVVX5ADR><Settings/>" + boards2x1 + "</KRVVX5ADR>", true,
         "ABCD"},
        {"another root", "<OTHER><Settings/>" + boards2x1 + "</OTHER>", false, "ABCD"},
        {"no settings", "<KRVVX5ADR>" + boards2x1 + "</KRVVX5ADR>", false, "ABCD"},
        {"another board count",
         "<KRVVX5ADR><Settings/><Boards><BD1 Adress=\"1111\" Port=\"1\" x=\"0\" y=\"0\"/></Boards></KRVVX5ADR>", true,
         "ABCD"},
        {"a bad address reads empty",
         "<KRVVX5ADR><Settings/><Boards><BD1 Adress=\"12G4\" Port=\"1\" x=\"0\" y=\"0\"/>"
         "<BD2 Adress=\"2222\" Port=\"2\" x=\"1\" y=\"0\"/></Boards></KRVVX5ADR>",
         false, ""},
        {"a good file", "<KRVVX5ADR ver=\"5\"><Settings Width=\"2\" Height=\"1\"/>" + boards2x1 + "</KRVVX5ADR>", false,
         "1111"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        Script().Clear();
        auto form = Open(Display(2, 1, dtRectSingle));
        form->Grid().SetCellText(1, 1, QStringLiteral("ABCD"));
        const QString path = DocumentsHome() + QStringLiteral("/damaged.krvvx5a");
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(c.bytes);
        file.close();
        Script().AnswerOpenFile(path);
        // An answer is queued only when an error box is expected. AllAnswered below then shows
        // that the box appeared exactly in those cases.
        if (c.error)
            Script().AnswerMessageBox(dbOk);
        form->acImport->trigger();
        EXPECT_TRUE(Script().AllAnswered());
        if (c.error) {
            // The first recorded dialog is the open-file dialog and the second is the error box.
            // Its text only has to start with message 172, because a reason may follow.
            ASSERT_EQ(Script().Asked().size(), 2u);
            EXPECT_TRUE(Script().Asked()[1].text.startsWith(Msg(172))) << Script().Asked()[1].text.toStdString();
            EXPECT_EQ(Script().Asked()[1].icon, TDialogIcon::Error);
        } else {
            EXPECT_EQ(Script().Asked().size(), 1u);
        }
        EXPECT_EQ(form->Grid().CellText(1, 1), c.first);
    }
}

// A file the system does not let the import read: the reason in the language's words after the
// language's own colon, never the system's English text.
TEST_F(Addressing, AnImportTheSystemRefusesSaysWhyInTheLanguage)
{
    // Each case names a language, a path the system will not read, and the message number of the
    // expected reason.
    struct Case
    {
        const char *what;
        const char *language;
        QString path;
        int reason;
    };
    const Case cases[] = {
        {"a file that does not exist", "EN", DocumentsHome() + QStringLiteral("/no such grid.krvvx5a"),
         MsgReasonNotFound},
        {"a file that does not exist, in French", "FR", DocumentsHome() + QStringLiteral("/no such grid.krvvx5a"),
         MsgReasonNotFound},
        {"a folder, in Polish", "PL", DocumentsHome(), MsgReasonIsFolder},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        Script().Clear();
        // The language is switched before the window is built so that its texts and the error
        // message use it.
        UseLanguage(QString::fromLatin1(c.language));
        auto form = Open(Display(2, 1, dtRectSingle));
        form->Grid().SetCellText(1, 1, QStringLiteral("ABCD"));
        Script().AnswerOpenFile(c.path);
        Script().AnswerMessageBox(dbOk);
        form->acImport->trigger();
        ASSERT_EQ(Script().Asked().size(), 2u);
        // Labelled joins message 172 and the reason in the form of the current language, so the
        // test compares against the translated reason.
        EXPECT_EQ(Script().Asked()[1].text, Labelled(Msg(172), Msg(c.reason)));
        EXPECT_EQ(Script().Asked()[1].icon, TDialogIcon::Error);
        EXPECT_EQ(form->Grid().CellText(1, 1), QStringLiteral("ABCD"));
    }
}

// The folder in the path does not exist, so writing the file fails.
TEST_F(Addressing, AFailedExportNamesThePathAndWhy)
{
    auto form = Open(Display(2, 1, dtRectSingle));
    const QString path = DocumentsHome() + QStringLiteral("/no such folder/grid.krvvx5a");
    Script().AnswerSaveFile(path);
    Script().AnswerMessageBox(dbOk);
    form->acExport->trigger();
    ASSERT_EQ(Script().Asked().size(), 2u);
    // The error reads message 175, a space, the full path, ": " and the translated not-found
    // reason. No file is left behind.
    EXPECT_EQ(Script().Asked()[1].text, Msg(175) + QLatin1Char(' ') + path + QStringLiteral(": ") + Msg(MsgReasonNotFound));
    EXPECT_FALSE(QFile::exists(path));
}

TEST_F(Addressing, TheGridShowsFacesPortsHalvesAndCutOuts)
{
    // Double-sided, 3 x 2 boards per face, half-height lower boards: front port 1, back port 5.
    auto form = Open(Display(3, 2, dtRectDouble, 0, true));
    // Selecting (1,1) gives the test one cell drawn in the selected colour. Cells (2,1) and (5,1)
    // stay unselected.
    form->Grid().Select({1, 1, 1, 1});
    form->Grid().SetCellText(2, 1, QStringLiteral("12AB"));
    form->SG->viewport()->update();
    QWidget &view = *form->SG->viewport();
    const QRect front = form->SG->CellRect(2, 1);
    const QRect back = form->SG->CellRect(5, 1);
    // The sample point (4,3) from a cell's top-left corner lies inside the cell, clear of its grid
    // lines.
    EXPECT_TRUE(ColourNear(PixelAt(view, front.topLeft() + QPoint(4, 3)), QColor::fromRgb(PortCellColor(0, false))));
    EXPECT_TRUE(ColourNear(PixelAt(view, back.topLeft() + QPoint(4, 3)), QColor::fromRgb(PortCellColor(4, false))));
    EXPECT_TRUE(ColourNear(PixelAt(view, form->SG->CellRect(1, 1).topLeft() + QPoint(4, 3)),
                           QColor::fromRgb(PortCellColor(0, true))))
        << "selected";
    // The separator after the front face's last column, in every data row.
    for (int r = 1; r <= 2; ++r) {
        const QRect last = form->SG->CellRect(3, r);
        EXPECT_TRUE(ColourNear(PixelAt(view, QPoint(last.right(), last.center().y())), Qt::black)) << r;
        EXPECT_TRUE(ColourNear(PixelAt(view, QPoint(last.right() + 1, last.center().y())), Qt::black)) << r;
    }
    // Half-height boards: the lower half of the last row grey, the upper half the port's.
    const QRect lower = form->SG->CellRect(2, 2);
    EXPECT_TRUE(ColourNear(PixelAt(view, QPoint(lower.left() + 4, lower.bottom() - 2)), QColor::fromRgb(HalfBoardColor)));
    EXPECT_TRUE(ColourNear(PixelAt(view, QPoint(lower.left() + 4, lower.top() + 3)),
                           QColor::fromRgb(PortCellColor(0, false))));
    // A cross's corners are dark grey.
    auto cross = Open(Display(3, 3, dtCrossSingle));
    const QRect corner = cross->SG->CellRect(3, 3);
    EXPECT_TRUE(ColourNear(PixelAt(*cross->SG->viewport(), corner.center()), QColor::fromRgb(CutoutColor)));
}

TEST_F(Addressing, ThePanelHasNoBottomPanel)
{
    // Passing false opens the window as a panel, which has no bottom button panel and does not
    // close on Esc.
    auto form = Open(Display(2, 1, dtRectSingle), false);
    EXPECT_FALSE(form->pnlBottom->isVisible());
    QTest::keyClick(form->SG, Qt::Key_Escape);
    EXPECT_TRUE(form->isVisible());
}

// Esc (from the grid, whatever its current cell holds) and the title bar act as Cancel; after a
// change of the cells they ask first, and No keeps the window with its cells. Cancel itself is
// the user's own choice and does not ask.
TEST_F(Addressing, EscAndTheTitleBarCancelAndAskFirstWhenCellsChanged)
{
    // NotAsked means no answer is queued, so any question that did appear would be left without an
    // answer and the count check would fail.
    enum eAnswer : uint8_t { NotAsked, Yes, No };
    using TStep = std::function<void(TfDisplayAdresses &)>;
    const TStep esc = [](TfDisplayAdresses &w) { QTest::keyClick(w.SG, Qt::Key_Escape); };
    const TStep titleBar = [](TfDisplayAdresses &w) { w.close(); };
    const TStep cancel = [](TfDisplayAdresses &w) { EXPECT_TRUE(ClickButton(w, QStringLiteral("btnCancel"))); };
    const TStep typed = [](TfDisplayAdresses &w) {
        w.SG->SelectCell(2, 1);
        QTest::keyClick(w.SG, Qt::Key_7);
    };
    const TStep ported = [](TfDisplayAdresses &w) {
        w.SG->SelectCell(1, 2);
        w.alSetPorts[3]->trigger();
    };
    // The cell goes back to its original empty text. The case expects no question, so what is
    // compared is the cells' contents, not whether a key was pressed.
    const TStep typedAndTakenBack = [](TfDisplayAdresses &w) {
        w.SG->SelectCell(2, 1);
        QTest::keyClick(w.SG, Qt::Key_7);
        QTest::keyClick(w.SG, Qt::Key_Backspace);
    };
    // A Case with an empty change closes the window on cells exactly as they were loaded.
    struct Case
    {
        const char *what;
        TStep change; // none: the cells as they came
        TStep close;
        eAnswer answer;
    };
    const Case cases[] = {
        {"nothing changed, Esc on an empty cell", {}, esc, NotAsked},
        {"an address begun, Esc, Yes", typed, esc, Yes},
        {"an address begun, Esc, No", typed, esc, No},
        {"a port set, title bar, Yes", ported, titleBar, Yes},
        {"a port set, title bar, No", ported, titleBar, No},
        {"a digit typed and taken back, Esc", typedAndTakenBack, esc, NotAsked},
        {"an address begun, Cancel", typed, cancel, NotAsked},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        auto form = Open(Display(3, 2, dtRectSingle));
        // Focus on the grid makes Esc reach the grid's own handling.
        form->SG->setFocus();
        if (c.change)
            c.change(*form);
        // These values are taken after the change. Whether the window closes or stays, the cells
        // must still hold them afterwards.
        const QString text = form->Grid().CellText(2, 1);
        const int port = form->Grid().CellPort(1, 2);
        const size_t asked = Script().Asked().size();
        if (c.answer != NotAsked)
            Script().AnswerMessageBox(c.answer == Yes ? dbYes : dbNo);
        c.close(*form);
        // Exactly one question is added when an answer was queued, and none otherwise.
        ASSERT_EQ(Script().Asked().size(), asked + (c.answer == NotAsked ? 0 : 1));
        if (c.answer != NotAsked) {
            const TAskedDialog &question = Script().Asked().back();
            EXPECT_EQ(question.text, Msg(MsgDropAddressChanges));
            EXPECT_EQ(question.buttons, uint32_t(dbYes | dbNo));
            EXPECT_EQ(question.icon, TDialogIcon::Question);
        }
        // Only a No answer keeps the window open. Every other case rejects it with result 2, while
        // an open window keeps result 0.
        const bool closed = c.answer != No;
        EXPECT_EQ(form->isVisible(), !closed);
        EXPECT_EQ(form->result(), closed ? 2 : 0);
        EXPECT_EQ(form->Grid().CellText(2, 1), text);
        EXPECT_EQ(form->Grid().CellPort(1, 2), port);
    }
    EXPECT_TRUE(Script().AllAnswered());
}

// ---- the LED surface ----------------------------------------------------------------------------

class ShowPorts : public Addressing
{
protected:
    // A display of the simulator.
    TVX5Display Simulated(int width, int height, uint8_t displayType)
    {
        // Loopback address and the simulator's TCP port, so that commands sent by the window reach
        // the simulated controller.
        TVX5Display d = Display(width, height, displayType);
        d.IP = QStringLiteral("127.0.0.1");
        d.Port = Simulator().TcpPort();
        return d;
    }

    // The payloads of every show-ports command the simulator has recorded, in order. Byte builds a
    // one-byte payload to compare with them.
    std::vector<QByteArray> Shown() { return Simulator().Record().PayloadsOf(cmdShowPorts); }
    static QByteArray Byte(int b) { return QByteArray(1, static_cast<char>(b)); }
};

TEST_F(ShowPorts, APortIsShownAndBecomesTheCurrentPort)
{
    TFastSending fast;
    auto form = Open(Simulated(3, 2, dtRectSingle));
    // Action index 2 sends byte 3 and the simulator's LEDs show 3. The grid's current port becomes
    // index 2, while the caption and the Shift+3 shortcut are one-based.
    form->alShowPorts[2]->trigger();
    EXPECT_EQ(Shown(), std::vector<QByteArray>{Byte(3)});
    EXPECT_EQ(Simulator().Record().ledShows, 3);
    EXPECT_EQ(form->Grid().CurrentPort(), 2);
    EXPECT_EQ(form->ToolButton4->text(), QStringLiteral("Show addresses - port 3"));
    EXPECT_EQ(form->alShowPorts[2]->shortcut(), QKeySequence(Qt::ShiftModifier | Qt::Key_3));

    // A complete address typed into a cell takes the port shown.
    form->SG->SelectCell(2, 1);
    // Only the cell that receives a complete address takes the shown port. The other cells keep
    // port 0.
    for (const Qt::Key key : {Qt::Key_1, Qt::Key_2, Qt::Key_A, Qt::Key_B})
        QTest::keyClick(form->SG, key);
    EXPECT_EQ(form->Grid().CellText(2, 1), QStringLiteral("12AB"));
    EXPECT_EQ(form->Grid().CellPort(2, 1), 2);
    EXPECT_EQ(form->Grid().CellPort(1, 1), 0);

    // The division into ports leaves the current port and the caption.
    form->acShowAllPorts->trigger();
    EXPECT_EQ(Shown(), (std::vector<QByteArray>{Byte(3), Byte(ShowAllPorts)}));
    EXPECT_EQ(Simulator().Record().ledShows, ShowAllPorts);
    EXPECT_EQ(form->Grid().CurrentPort(), 2);
    EXPECT_EQ(form->ToolButton4->text(), QStringLiteral("Show addresses - port 3"));
    EXPECT_EQ(fast.Windows(), 2);
    // The presentation is ended before the window is destroyed at the end of the test.
    form->StopPortDisplay();
}

TEST_F(ShowPorts, ShiftDigitShowsAPortWhateverTheLayoutPutsThere)
{
    TFastSending fast;
    auto form = Open(Simulated(2, 1, dtRectSingle));
    // Shift+1 on a layout that gives "!" there, seen by the X11 key code of the digit row.
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Exclam, Qt::ShiftModifier, 10, 0, 0, QStringLiteral("!"));
    // Both key events reach the grid directly. Between them they are expected to send ports 1 and
    // 4 and to type nothing into the cell.
    QApplication::sendEvent(form->SG, &press);
    // Shift+4 without a key code, from the symbol of the common layouts.
    QKeyEvent dollar(QEvent::KeyPress, Qt::Key_Dollar, Qt::ShiftModifier, QStringLiteral("$"));
    QApplication::sendEvent(form->SG, &dollar);
    EXPECT_EQ(Shown(), (std::vector<QByteArray>{Byte(1), Byte(4)}));
    EXPECT_EQ(form->Grid().CellText(1, 1), QString()) << "no digit typed";
    form->StopPortDisplay();
}

TEST_F(ShowPorts, OnACrossTheShownPortIsNotTakenByATypedAddress)
{
    TFastSending fast;
    // Even with port index 4 shown, an address typed on a cross keeps port 0.
    auto form = Open(Simulated(3, 3, dtCrossSingle));
    form->alShowPorts[4]->trigger();
    form->SG->SelectCell(2, 2);
    for (const Qt::Key key : {Qt::Key_1, Qt::Key_2, Qt::Key_A, Qt::Key_B})
        QTest::keyClick(form->SG, key);
    EXPECT_EQ(form->Grid().CellText(2, 2), QStringLiteral("12AB"));
    EXPECT_EQ(form->Grid().CellPort(2, 2), 0);
    form->StopPortDisplay();
}

TEST_F(ShowPorts, ThePresentationEndsHoweverTheWindowCloses)
{
    struct Case
    {
        const char *what;
        std::function<void(TfDisplayAdresses &)> close;
        int result;
    };
    const Case cases[] = {
        {"Confirm", [](TfDisplayAdresses &w) { EXPECT_TRUE(ClickButton(w, QStringLiteral("btnOk"))); }, 1},
        {"Cancel", [](TfDisplayAdresses &w) { EXPECT_TRUE(ClickButton(w, QStringLiteral("btnCancel"))); }, 2},
        {"Esc", [](TfDisplayAdresses &w) { QTest::keyClick(w.SG, Qt::Key_Escape); }, 2},
        {"title bar", [](TfDisplayAdresses &w) { w.close(); }, 2},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // Clearing the record per case makes Shown hold only this case's two payloads.
        Simulator().ClearRecord();
        TFastSending fast;
        TVX5Display display = Simulated(2, 1, dtRectSingle);
        // Both boards of the 2 x 1 display are given complete four-digit addresses before the
        // window opens.
        display.boards[0].address = QStringLiteral("1111");
        display.boards[1].address = QStringLiteral("2222");
        auto form = Open(display);
        form->alShowPorts[0]->trigger();
        c.close(*form);
        EXPECT_EQ(form->result(), c.result);
        EXPECT_FALSE(form->isVisible());
        // Every way of closing sends the end byte after the port byte, and the LEDs return to
        // lsPicture. Confirm gives result 1; the other ways give 2.
        EXPECT_EQ(Shown(), (std::vector<QByteArray>{Byte(1), Byte(EndPortPresentation)}));
        EXPECT_EQ(Simulator().Record().ledShows, lsPicture);
        // Ended once: nothing more is sent.
        form->StopPortDisplay();
        EXPECT_EQ(Shown().size(), 2u);
    }
    // Without a presentation nothing is sent.
    Simulator().ClearRecord();
    // This window never showed a port, so closing it makes no connection to the simulator at all.
    auto quiet = Open(Simulated(2, 1, dtRectSingle));
    quiet->close();
    EXPECT_EQ(Simulator().Record().connections, 0);
}

} // namespace
