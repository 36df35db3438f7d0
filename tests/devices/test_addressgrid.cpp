// The module addressing grid: shape, keys, clipboard, ports, checks, drawing and the
// addressing file.
#include <gtest/gtest.h>

#include "DisplayFixtures.h"
#include "common/TestSupport.h"
#include "devices/Uaddressgrid.h"
#include "model/Ulngstrings.h"
#include "model/Utsizehelper.h"
#include "model/Uversion.h"
#include "platform/Ufileio.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <functional>

using namespace vx5test;

namespace {

// Sets only what SetKind takes, so each test starts from the boards SetKind lays out for that
// shape, module type and halves flag. The tests later read `boards[0]` and `boards[1]` from such a
// display.
TVX5Display Kind(int w, int h, uint8_t displayType, eBoardType boardType, bool halves = false)
{
    TVX5Display d;
    d.SetKind(w, h, displayType, boardType, halves);
    return d;
}

// The starting grid for most tests. Cell edits show in `GetDisplay().boards` once `StoreGrid` has
// run, as the store and file tests check.
TAddressGrid GridOf(const TVX5Display &display)
{
    TAddressGrid grid;
    grid.SetDisplay(display);
    return grid;
}

// Every data cell's text, row by row, cells joined by ',' and rows by '|'.
std::string Texts(const TAddressGrid &grid)
{
    // Walks rows 1..Rows and columns 1..Columns, so the header row and column 0 and anything
    // outside never appear. An empty 4 x 2 grid gives ",,,|,,,".
    QStringList rows;
    for (int r = 1; r <= grid.Rows(); ++r) {
        QStringList cells;
        for (int c = 1; c <= grid.Columns(); ++c)
            cells << grid.CellText(c, r);
        rows << cells.join(QLatin1Char(','));
    }
    return rows.join(QLatin1Char('|')).toStdString();
}

// Each data cell's port as one character `'0' + port`, rows joined by '|'. A cross with its four
// cut-outs on port 7 reads "707|000|707". Only data cells are read, so the -1 of a header never
// reaches the sum.
std::string Ports(const TAddressGrid &grid)
{
    std::string out;
    for (int r = 1; r <= grid.Rows(); ++r) {
        if (r > 1)
            out += '|';
        for (int c = 1; c <= grid.Columns(); ++c)
            out += char('0' + grid.CellPort(c, r));
    }
    return out;
}

// One key press for the key tables; the modifiers default to none, so `{Qt::Key_1}` is a plain 1.
struct TKey
{
    int key;
    Qt::KeyboardModifiers modifiers = Qt::NoModifier;
};

} // namespace

// Each row names the expected cell columns and rows, the columns of one face, whether port buttons
// show, and how many cells are cut out.
TEST(AddressGrid, ShapeOfEachKind)
{
    struct Case
    {
        const char *what;
        TVX5Display display;
        int columns;
        int rows;
        int faceColumns;
        bool portButtons;
        int cutouts;
    };
    // Type 0 and type 1 modules take one cell and type 2 and type 3 take 2 x 2. A double-sided
    // display puts both faces side by side. So a double-sided 3 x 3 cross of type 3 is 12 x 6
    // cells, and it has 2 faces x 4 corners x 4 cells = 32 cut-outs. A display never given a kind
    // has no cells at all, yet still shows port buttons.
    const Case cases[] = {
        {"rectangle 3 x 2 of type 0", Kind(3, 2, dtRectSingle, 0), 3, 2, 3, true, 0},
        {"double-sided 3 x 2 of type 0", Kind(3, 2, dtRectDouble, 0), 6, 2, 3, true, 0},
        {"rectangle 2 x 1 of type 2", Kind(2, 1, dtRectSingle, 2), 4, 2, 4, true, 0},
        {"cross of type 0", Kind(3, 3, dtCrossSingle, 0), 3, 3, 3, false, 4},
        {"double-sided cross of type 0", Kind(3, 3, dtCrossDouble, 1), 6, 3, 3, false, 8},
        {"double-sided cross of type 3", Kind(3, 3, dtCrossDouble, 3), 12, 6, 6, false, 32},
        {"no module type", TVX5Display(), 0, 0, 0, true, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const TAddressGrid grid = GridOf(c.display);
        EXPECT_EQ(grid.Columns(), c.columns);
        EXPECT_EQ(grid.Rows(), c.rows);
        EXPECT_EQ(grid.FaceColumns(), c.faceColumns);
        EXPECT_EQ(grid.ShowsPortButtons(), c.portButtons);
        // Counts over the header row and column 0 and one step beyond the last row and column.
        // This proves that headers and outside places are never reported as cut-outs.
        int cutouts = 0;
        for (int r = 0; r <= grid.Rows() + 1; ++r)
            for (int col = 0; col <= grid.Columns() + 1; ++col)
                cutouts += grid.IsCutout(col, r) ? 1 : 0;
        EXPECT_EQ(cutouts, c.cutouts);
    }
    // The corners of a single-sided cross, counted from 1.
    const TAddressGrid cross = GridOf(Kind(3, 3, dtCrossSingle, 0));
    // A single-sided cross of type 0 cuts out exactly its four corner cells.
    for (auto [c, r] : {std::pair{1, 1}, {3, 1}, {1, 3}, {3, 3}})
        EXPECT_TRUE(cross.IsCutout(c, r)) << c << "," << r;
    // A cut-out cell still has a text and a port, "0000" on port 7. Row 0 carries column numbers
    // and column 0 carries row numbers; headers have port -1.
    EXPECT_EQ(cross.CellText(1, 1), QStringLiteral("0000"));
    EXPECT_EQ(cross.CellPort(1, 1), 7);
    EXPECT_EQ(cross.CellText(2, 0), QStringLiteral("2")) << "header numbers";
    EXPECT_EQ(cross.CellText(0, 3), QStringLiteral("3"));
    EXPECT_EQ(cross.CellPort(0, 1), -1);
}

TEST(AddressGrid, StoreGridWritesCellsWithTheirPlaces)
{
    // Ports read "0040": the front face starts on port 0, and the back face's board has port 4.
    // The cell left without a board shows empty with port 0.
    TVX5Display display = Kind(2, 1, dtRectDouble, 0); // 4 x 1 cells, both faces
    display.boards.resize(3);                           // one board short: shown empty
    TAddressGrid grid = GridOf(display);
    EXPECT_EQ(Ports(grid), "0040");
    grid.SetCellText(4, 1, QStringLiteral("ABCD"));
    // `StoreGrid` rebuilds one board per cell, so the short list grows back to 4. Each board gets
    // its zero-based column as x and 0 as y, keeps its port, and takes the cell's text.
    grid.StoreGrid();
    const std::vector<TBoard> &boards = grid.GetDisplay().boards;
    ASSERT_EQ(boards.size(), 4u);
    for (size_t i = 0; i < boards.size(); ++i) {
        EXPECT_EQ(boards[i].x, i);
        EXPECT_EQ(boards[i].y, 0);
    }
    EXPECT_EQ(boards[3].address, QStringLiteral("ABCD"));
    EXPECT_EQ(boards[2].port, 4);

    // A longer text from a damaged display is shown and kept until it is edited.
    display = Kind(2, 1, dtRectSingle, 0);
    display.boards[0].address = QStringLiteral("12345");
    grid = GridOf(display);
    EXPECT_EQ(grid.CellText(1, 1), QStringLiteral("12345"));
    EXPECT_EQ(grid.ValidateAddresses().incomplete, (std::vector<TGridCell>{{1, 1}, {2, 1}}));
    grid.StoreGrid();
    EXPECT_EQ(grid.GetDisplay().boards[0].address, QStringLiteral("12345"));
    // With no `Select` call the keys act on (1,1), as the backspace result shows. A digit into a
    // cell of four or more characters is passed on instead of being added.
    EXPECT_EQ(grid.KeyDown(Qt::Key_6, Qt::NoModifier), gkPassOn) << "a full cell takes no digit";
    EXPECT_EQ(grid.KeyDown(Qt::Key_Backspace, Qt::NoModifier), gkConsumed);
    EXPECT_EQ(grid.CellText(1, 1), QStringLiteral("1234"));
    // `SetCellText` takes a text of any length, and only the last text set is checked.
    grid.SetCellText(2, 1, QStringLiteral("ABCDEF"));
    grid.SetCellText(2, 1, QStringLiteral("AB"));
    EXPECT_EQ(grid.CellText(2, 1), QStringLiteral("AB"));
}

// Each case sets a cell's text, optionally shows a port, selects just that cell, presses its keys
// and checks the last key's result, the text and the port.
TEST(AddressGrid, KeySteps)
{
    // Three shapes are used: a plain rectangle, a cross whose corner cells are cut-outs, and a
    // double-sided rectangle whose back face is columns 4..6.
    const TVX5Display rectangle = Kind(3, 2, dtRectSingle, 0);
    const TVX5Display cross = Kind(3, 3, dtCrossSingle, 0);
    const TVX5Display twoSided = Kind(3, 2, dtRectDouble, 0);
    const auto ctrl = Qt::ControlModifier;
    struct Case
    {
        const char *what;
        const TVX5Display &display;
        TGridCell cell;
        const char *start;
        // -1 means no port is being shown. Otherwise typing the fourth digit of a valid address
        // gives the cell the shown port, on either face of a rectangle. It does not do so on a
        // cross, or when the result is the incomplete "0000".
        int currentPort;
        std::vector<TKey> keys;
        const char *text;
        int port;
        eGridKey last;
    };
    // Keys that are not hex digits, and Ctrl with a letter, are swallowed without changing the
    // text. Arrows are passed on. F2 asks for the editor, and Ctrl+C and Ctrl+V become copy and
    // paste. Delete empties a data cell but leaves a cut-out as it was. On a cut-out, digits,
    // Backspace, F2 and a plain C are all passed on, and the text "0000" and port 7 never change.
    const Case cases[] = {
        {"four digits", rectangle, {2, 1}, "", -1, {{Qt::Key_1}, {Qt::Key_2}, {Qt::Key_A}, {Qt::Key_B}}, "12AB", 0,
         gkConsumed},
        {"a fifth digit", rectangle, {2, 1}, "12AB", -1, {{Qt::Key_C}}, "12AB", 0, gkPassOn},
        {"completed with a port shown", rectangle, {2, 1}, "12A", 2, {{Qt::Key_B}}, "12AB", 2, gkConsumed},
        {"port shown, back face", twoSided, {5, 1}, "12A", 2, {{Qt::Key_B}}, "12AB", 2, gkConsumed},
        {"port shown, cross", cross, {2, 1}, "12A", 2, {{Qt::Key_B}}, "12AB", 0, gkConsumed},
        {"port shown, incomplete 0000", rectangle, {1, 1}, "000", 2, {{Qt::Key_0}}, "0000", 0, gkConsumed},
        {"keypad digits", rectangle, {1, 1}, "", -1, {{Qt::Key_5, Qt::KeypadModifier}}, "5", 0, gkConsumed},
        {"shift letter", rectangle, {1, 1}, "", -1, {{Qt::Key_F, Qt::ShiftModifier}}, "F", 0, gkConsumed},
        {"not a hex digit", rectangle, {1, 1}, "1", -1, {{Qt::Key_G}, {Qt::Key_Space}, {Qt::Key_Exclam}}, "1", 0,
         gkConsumed},
        {"control letter", rectangle, {1, 1}, "1", -1, {{Qt::Key_B, ctrl}}, "1", 0, gkConsumed},
        {"backspace", rectangle, {1, 1}, "12A", -1, {{Qt::Key_Backspace}}, "12", 0, gkConsumed},
        {"backspace on empty", rectangle, {1, 1}, "", -1, {{Qt::Key_Backspace}}, "", 0, gkConsumed},
        {"navigation", rectangle, {1, 1}, "1", -1, {{Qt::Key_Right}}, "1", 0, gkPassOn},
        {"F2", rectangle, {1, 1}, "1", -1, {{Qt::Key_F2}}, "1", 0, gkBeginEdit},
        {"copy", rectangle, {1, 1}, "1", -1, {{Qt::Key_C, ctrl}}, "1", 0, gkCopy},
        {"paste", rectangle, {1, 1}, "1", -1, {{Qt::Key_V, ctrl}}, "1", 0, gkPaste},
        {"delete", rectangle, {1, 1}, "12AB", -1, {{Qt::Key_Delete}}, "", 0, gkConsumed},
        {"cut-out: digits", cross, {1, 1}, "0000", 2, {{Qt::Key_1}, {Qt::Key_Backspace}}, "0000", 7, gkPassOn},
        {"cut-out: F2", cross, {1, 1}, "0000", -1, {{Qt::Key_F2}}, "0000", 7, gkPassOn},
        {"cut-out: plain C", cross, {1, 1}, "0000", -1, {{Qt::Key_C}}, "0000", 7, gkPassOn},
        {"cut-out: copy", cross, {1, 1}, "0000", -1, {{Qt::Key_C, ctrl}}, "0000", 7, gkCopy},
        {"cut-out: delete", cross, {1, 1}, "0000", -1, {{Qt::Key_Delete}}, "0000", 7, gkConsumed},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        TAddressGrid grid = GridOf(c.display);
        grid.SetCellText(c.cell.column, c.cell.row, QString::fromLatin1(c.start));
        if (c.currentPort >= 0)
            grid.ShowPort(c.currentPort);
        grid.Select({c.cell.column, c.cell.row, c.cell.column, c.cell.row});
        // Starts at gkPassOn so that a case with no keys would compare against that value; each
        // key overwrites `result`, so only the last key's answer is checked.
        eGridKey result = gkPassOn;
        for (const TKey &k : c.keys)
            result = grid.KeyDown(k.key, k.modifiers);
        EXPECT_EQ(result, c.last);
        EXPECT_EQ(grid.CellText(c.cell.column, c.cell.row), QString::fromLatin1(c.text));
        EXPECT_EQ(grid.CellPort(c.cell.column, c.cell.row), c.port);
    }

    // Ctrl+A selects every data cell.
    TAddressGrid grid = GridOf(rectangle);
    // Ctrl+A is handled by the grid itself and selects the data area without headers: columns 1..3
    // and rows 1..2 here.
    EXPECT_EQ(grid.KeyDown(Qt::Key_A, ctrl), gkConsumed);
    EXPECT_EQ(grid.Selection(), (TGridRange{1, 1, 3, 2}));
}

TEST(AddressGrid, DeleteAndPasteSkipCutouts)
{
    // The cross comes from the shared fixture with addresses filled in. Select all plus Delete
    // then empties every cell except the four corners.
    TAddressGrid grid = GridOf(AddressedDisplay(3, 3, dtCrossSingle, 0));
    grid.SelectAll();
    EXPECT_EQ(grid.KeyDown(Qt::Key_Delete, Qt::NoModifier), gkConsumed);
    EXPECT_EQ(Texts(grid), "0000,,0000|,,|0000,,0000");

    // The paste starts at the cut-out (1,1). Items that land on cut-outs are dropped, not moved to
    // the next cell, so 1111 and 3333 vanish. 7777 falls past column 3 and is clipped. Row 3 is
    // not reached, and no port changes.
    grid.Select({1, 1, 1, 1});
    EXPECT_TRUE(grid.PasteSelection(QStringLiteral("1111\t2222\t3333\r\n4444\t5555\t6666\t7777\r\n")));
    EXPECT_EQ(Texts(grid), "0000,2222,0000|4444,5555,6666|0000,,0000");
    EXPECT_EQ(Ports(grid), "707|000|707");
}

// A port is shown before every paste, and the ports still stay 0. Unlike typing a fourth digit,
// pasting never assigns the shown port.
TEST(AddressGrid, PasteTakesOnlyFourHexDigitsWithinTheGrid)
{
    struct Case
    {
        const char *what;
        TGridCell at;
        QString text;
        const char *texts;
        bool changed;
    };
    // Items split on tab, and rows on CRLF, LF or CR alone. Each item must be exactly four hex
    // digits; lower case is made upper case. A short item, an empty item or an invalid item sets
    // nothing in its cell, but the items after it keep their columns. A space does not split
    // items, so "1111 2222" is one invalid item. The bool is true only when some cell changed.
    const Case cases[] = {
        {"items of a row, one too short", {2, 1}, QStringLiteral("1234\t12\tABCD\r\n"), ",1234,,ABCD|,,,", true},
        {"clipped at the right and bottom", {3, 2}, QStringLiteral("1111\t2222\t3333\r\n4444\r\n"), ",,,|,,1111,2222",
         true},
        {"lower case and LF rows", {1, 1}, QStringLiteral("abcd\n00ff"), "ABCD,,,|00FF,,,", true},
        {"CR rows", {1, 1}, QStringLiteral("1111\r2222"), "1111,,,|2222,,,", true},
        {"a space does not split", {1, 1}, QStringLiteral("1111 2222"), ",,,|,,,", false},
        {"not hexadecimal, signs, five digits", {1, 1}, QStringLiteral("12G4\t+123\t12345\t0x12"), ",,,|,,,", false},
        {"empty", {1, 1}, QString(), ",,,|,,,", false},
        {"an empty item skips its cell", {1, 1}, QStringLiteral("\t2222"), ",2222,,|,,,", true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        TAddressGrid grid = GridOf(Kind(4, 2, dtRectSingle, 0));
        grid.ShowPort(3);
        grid.Select({c.at.column, c.at.row, c.at.column, c.at.row});
        EXPECT_EQ(grid.PasteSelection(c.text), c.changed);
        EXPECT_EQ(Texts(grid), c.texts);
        EXPECT_EQ(Ports(grid), "0000|0000") << "ports stay";
    }
}

TEST(AddressGrid, CopyShapes)
{
    // The fixture numbers the boards row by row: 1000..1002 on row 1 and 1003..1005 on row 2.
    TAddressGrid grid = GridOf(AddressedDisplay(3, 2));
    struct Case
    {
        TGridRange range;
        QString text;
    };
    // Cells are joined by tabs. A selection with more than one row ends every row with CRLF, the
    // last one included. A single row, or a single cell, ends with no line break.
    const Case cases[] = {
        {{1, 1, 2, 2}, QStringLiteral("1000\t1001\r\n1003\t1004\r\n")},
        {{1, 2, 3, 2}, QStringLiteral("1003\t1004\t1005")},
        {{3, 1, 3, 1}, QStringLiteral("1002")},
        {{3, 1, 3, 2}, QStringLiteral("1002\r\n1005\r\n")},
    };
    for (const Case &c : cases) {
        grid.Select(c.range);
        EXPECT_EQ(grid.CopySelection(), c.text);
        // What is copied pastes back the same.
        TAddressGrid other = GridOf(Kind(3, 2, dtRectSingle, 0));
        other.Select(c.range);
        // Pasting into an empty grid changes it and so returns true. Pasting the same text again
        // returns false, because the addresses are already there.
        EXPECT_TRUE(other.PasteSelection(c.text));
        EXPECT_FALSE(other.PasteSelection(c.text)) << "the same addresses again change nothing";
        other.Select(c.range);
        EXPECT_EQ(other.CopySelection(), c.text);
    }
}

// `SetPortOnSelection` takes a port index, shown to the user as the index plus 1. That is why
// index 5 is called port 6 in the case names.
TEST(AddressGrid, PortsFollowTheFaceRule)
{
    struct Case
    {
        const char *what;
        TVX5Display display;
        int port;
        const char *ports;
    };
    // On a double-sided display, select all with index 1 changes only the front columns, and index
    // 5 changes only the back columns. The other face shows 0 in front or 4 at the back. Index 8
    // is out of range, and every cell stays at 0.
    const Case cases[] = {
        {"single-sided, port 6", Kind(3, 2, dtRectSingle, 0), 5, "555|555"},
        {"double-sided, port 6 reaches the back face", Kind(3, 2, dtRectDouble, 0), 5, "000555|000555"},
        {"double-sided, port 2 reaches the front face", Kind(3, 2, dtRectDouble, 0), 1, "111444|111444"},
        {"port 9 is no port", Kind(3, 2, dtRectSingle, 0), 8, "000|000"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        TAddressGrid grid = GridOf(c.display);
        grid.SelectAll();
        grid.SetPortOnSelection(c.port);
        EXPECT_EQ(Ports(grid), c.ports);
    }
    // Only the selection.
    TAddressGrid grid = GridOf(Kind(3, 2, dtRectSingle, 0));
    // Only the two selected cells on row 2 get index 7; row 1 keeps port 0.
    grid.Select({2, 2, 3, 2});
    grid.SetPortOnSelection(7);
    EXPECT_EQ(Ports(grid), "000|077");
}

TEST(AddressGrid, ValidationCountsPortsInColumnOrder)
{
    // Puts known texts behind message numbers 169, 188 and 260, so that the built texts can be
    // compared. `ResetMessages` at the end undoes this for later tests.
    SetMsg(169, QStringLiteral("Fill up cell"));
    SetMsg(188, QStringLiteral("To many addresses on port %d (%s:%s)"));
    SetMsg(260, QStringLiteral("Complete cells:\r\n"));

    // 6 x 8 addressed boards; port 1 on all of them: the 41st in column order is (6, 1).
    TVX5Display many = AddressedDisplay(6, 8);
    TAddressGrid grid = GridOf(many);
    TAddressCheck check = grid.ValidateAddresses();
    EXPECT_FALSE(check.ok);
    EXPECT_EQ(check.overPort, 0);
    EXPECT_EQ(check.overCell, (TGridCell{6, 1}));
    EXPECT_EQ(check.OverPortText(), QStringLiteral("To many addresses on port 1 (6:1)"));
    EXPECT_TRUE(check.incomplete.empty());

    // 40 on one port pass; a port outside 0..7 counts for none.
    grid.Select({6, 1, 6, 8});
    grid.SetPortOnSelection(1);
    // In the damaged grid only rows 1..7 of column 6 move. Of 48 cells, 7 are on index 1 and one
    // holds port 9, which counts toward no port. That leaves 40 on index 0, so this grid passes
    // too.
    many.boards[47].port = 9;
    TAddressGrid damaged = GridOf(many);
    damaged.Select({6, 1, 6, 7});
    damaged.SetPortOnSelection(1);
    for (const TAddressGrid *g : {&grid, &damaged}) {
        check = g->ValidateAddresses();
        EXPECT_TRUE(check.ok);
        EXPECT_EQ(check.overPort, -1);
        EXPECT_TRUE(check.OverPortText().isEmpty());
    }

    // Incomplete cells (0000 and FFFF too) are listed but do not refuse; cut-outs are not.
    TAddressGrid cross = GridOf(Kind(3, 3, dtCrossSingle, 0));
    check = cross.ValidateAddresses();
    EXPECT_TRUE(check.ok);
    EXPECT_EQ(check.incomplete, (std::vector<TGridCell>{{1, 2}, {2, 1}, {2, 2}, {2, 3}, {3, 2}}));
    // The list after the header puts up to three "column:row" entries on a line, followed by CRLF,
    // with the five-cell case ending in a trailing space.
    EXPECT_EQ(check.IncompleteText(), QStringLiteral("Complete cells:\r\n1:2 2:1 2:2\r\n2:3 3:2 "));
    // "0000" and "FFFF" (entered here as lower-case "ffff") still count as incomplete; "FFFE" does
    // not.
    cross.SetCellText(2, 1, QStringLiteral("1234"));
    cross.SetCellText(1, 2, QStringLiteral("0000"));
    cross.SetCellText(2, 2, QStringLiteral("ffff"));
    cross.SetCellText(2, 3, QStringLiteral("5678"));
    cross.SetCellText(3, 2, QStringLiteral("9ABC"));
    check = cross.ValidateAddresses();
    EXPECT_EQ(check.incomplete, (std::vector<TGridCell>{{1, 2}, {2, 2}}));
    EXPECT_EQ(check.IncompleteText(), QStringLiteral("Complete cells:\r\n1:2 2:2\r\n"));
    cross.SetCellText(2, 2, QStringLiteral("FFFE"));
    // With one incomplete cell, message 169 is used instead of 260, and the cell follows it
    // directly.
    EXPECT_EQ(cross.ValidateAddresses().IncompleteText(), QStringLiteral("Fill up cell1:2\r\n"));
    ResetMessages();
}

TEST(AddressGrid, StatusLineByModuleType)
{
    // Message 241 takes the cell's column and row, the port shown as index plus 1, and the
    // module's column and row.
    SetMsg(241, QStringLiteral("Address: %d:%d, port: %d, module: %d:%d"));
    struct Case
    {
        const char *what;
        TVX5Display display;
        TGridCell cell;
        std::optional<std::array<int, 5>> values;
    };
    // Type 2 modules cover 2 x 2 cells, so cell (3,4) lies in module (2,2). On a double-sided type
    // 3 display the module column counts across both faces side by side, so cell (4,1) is in
    // module 2. Index 1 does not reach that back-face cell, and it keeps port 5. Cut-outs, headers
    // and cells outside the grid give no status.
    const Case cases[] = {
        {"type 2, cell (3, 4) on port index 1", Kind(2, 2, dtRectSingle, 2), {3, 4}, std::array{3, 4, 2, 2, 2}},
        {"type 0, cell (3, 2)", Kind(3, 2, dtRectSingle, 0), {3, 2}, std::array{3, 2, 2, 3, 2}},
        {"type 3 back face keeps port 5", Kind(1, 1, dtRectDouble, 3), {4, 1}, std::array{4, 1, 5, 2, 1}},
        {"a cut-out", Kind(3, 3, dtCrossSingle, 0), {1, 1}, std::nullopt},
        {"a header", Kind(3, 2, dtRectSingle, 0), {0, 1}, std::nullopt},
        {"outside", Kind(3, 2, dtRectSingle, 0), {4, 1}, std::nullopt},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        TAddressGrid grid = GridOf(c.display);
        grid.Select({c.cell.column, c.cell.row, c.cell.column, c.cell.row});
        // Sets port index 1 on the cell itself, so the front-face cases report port 2.
        grid.SetPortOnSelection(1);
        const std::optional<TCellStatus> status = grid.StatusAt(c.cell.column, c.cell.row);
        ASSERT_EQ(status.has_value(), c.values.has_value());
        if (!status)
            continue;
        const std::array<int, 5> got = {status->column, status->row, status->port, status->moduleColumn,
                                        status->moduleRow};
        EXPECT_EQ(got, *c.values);
    }
    TAddressGrid grid = GridOf(Kind(2, 2, dtRectSingle, 2));
    // On a grid left unchanged the status names port 1, the default index 0 plus 1.
    EXPECT_EQ(grid.StatusAt(3, 4)->Text(), QStringLiteral("Address: 3:4, port: 1, module: 2:2"));
    ResetMessages();
}

TEST(AddressGrid, CellLooks)
{
    // Column 4 is the last front column and column 5 the first back column. Row 2 is the lower
    // half row.
    TVX5Display display = Kind(2, 1, dtRectDouble, 2, true); // 8 x 2 cells, half lower row
    display.boards[0].address = QStringLiteral("12AB");
    display.boards[1].address = QStringLiteral("0000");
    TAddressGrid grid = GridOf(display);
    // Selects (1,1) and (1,2), so one upper cell and one lower-half cell are selected.
    grid.Select({1, 1, 1, 2});

    const TCellLook header = grid.CellLook(0, 1);
    EXPECT_TRUE(header.bold);
    // A selected cell's background comes from `PortCellColor` with `selected` true. A complete
    // address is drawn in the blue text colour and "0000" in red.
    const TCellLook selectedComplete = grid.CellLook(1, 1);
    EXPECT_EQ(selectedComplete.background, PortCellColor(0, true));
    EXPECT_EQ(selectedComplete.background, 0xFFA16B6Bu);
    EXPECT_EQ(selectedComplete.text, 0xFF0000FFu) << "blue";
    EXPECT_TRUE(selectedComplete.outlineLeft && selectedComplete.outlineTop);
    const TCellLook incomplete = grid.CellLook(2, 1);
    EXPECT_EQ(incomplete.text, 0xFFFF0000u) << "0000 is red";
    // Type 2 modules are two cells wide, so only odd columns get a left outline. The lower half
    // row gets no top outline.
    EXPECT_FALSE(incomplete.outlineLeft) << "type 2 modules are outlined every second column";
    EXPECT_TRUE(incomplete.outlineTop);
    // The face separator is drawn on the last front column only.
    EXPECT_TRUE(grid.CellLook(4, 1).faceSeparator);
    EXPECT_FALSE(grid.CellLook(5, 1).faceSeparator);
    EXPECT_EQ(grid.CellLook(5, 1).background, 0xFFCDB1E9u) << "back face on port 5";
    const TCellLook half = grid.CellLook(3, 2);
    EXPECT_TRUE(half.lowerHalf);
    EXPECT_EQ(half.halfColor, HalfBoardColor);
    EXPECT_FALSE(half.outlineTop);
    // A selected lower-half cell uses the selected half colour instead of `HalfBoardColor`.
    EXPECT_EQ(grid.CellLook(1, 2).halfColor, HalfBoardSelectedColor);
    EXPECT_FALSE(grid.CellLook(3, 1).lowerHalf);

    const TAddressGrid cross = GridOf(Kind(3, 3, dtCrossDouble, 0));
    // A cut-out is filled with `CutoutColor`, shows no text and has no outline. Column 3 of a
    // double-sided cross still draws the face separator even where it is cut out.
    const TCellLook cutout = cross.CellLook(1, 1);
    EXPECT_EQ(cutout.background, CutoutColor);
    EXPECT_FALSE(cutout.drawText);
    EXPECT_FALSE(cutout.outlineLeft);
    EXPECT_TRUE(cross.CellLook(3, 3).faceSeparator) << "the separator also on a cut-out";

    EXPECT_EQ(PortCellColor(7, false), 0xFFDF8CE1u);
    // Index 8 and index -1 both get the same colour, even when selected.
    EXPECT_EQ(PortCellColor(8, false), 0xFFFFFFFFu);
    EXPECT_EQ(PortCellColor(-1, true), 0xFFFFFFFFu);
}

TEST(AddressGrid, PresentationOnTheLedSurface)
{
    // Nothing is running before the first call, so `EndPresentation` reports false.
    TAddressGrid grid = GridOf(Kind(2, 1, dtRectSingle, 0));
    EXPECT_FALSE(grid.EndPresentation()) << "nothing to end";
    // Showing all ports returns 254 and sets no current port. `ShowPort(2)` returns the index plus
    // 1 and makes index 2 current.
    EXPECT_EQ(grid.ShowAllPorts(), 254);
    EXPECT_EQ(grid.CurrentPort(), -1);
    EXPECT_EQ(grid.ShowPort(2), 3);
    EXPECT_EQ(grid.CurrentPort(), 2);
    EXPECT_TRUE(grid.PresentationRunning());
    // Ending reports true once and false after that. The port shown last stays current, so typing
    // a fourth digit can still assign it.
    EXPECT_TRUE(grid.EndPresentation());
    EXPECT_FALSE(grid.EndPresentation());
    EXPECT_EQ(grid.CurrentPort(), 2) << "the port stays current";
}

TEST(AddressGrid, ShowPortShortcutOnAnyLayout)
{
    struct Case
    {
        const char *what;
        int key;
        Qt::KeyboardModifiers modifiers;
        quint32 scanCode;
        int port;
    };
    const auto shift = Qt::ShiftModifier;
    // With Shift alone, the key codes 10..17 give ports 1..8, whatever symbol the keyboard layout
    // produced. Key code 18, a missing Shift, an added Ctrl, the keypad or any other code give 0.
    // With key code 0 the key itself decides: a digit gives itself, a US or German shifted symbol
    // gives the digit under it, and a letter gives 0.
    const Case cases[] = {
        {"US Shift+1", Qt::Key_Exclam, shift, 10, 1},
        {"US Shift+8", Qt::Key_Asterisk, shift, 17, 8},
        {"German Shift+7 by its key code", Qt::Key_Slash, shift, 16, 7},
        {"French Shift+& gives the digit", Qt::Key_3, shift, 12, 3},
        {"Shift+9", Qt::Key_ParenLeft, shift, 18, 0},
        {"no Shift", Qt::Key_1, Qt::NoModifier, 10, 0},
        {"Ctrl+Shift+1", Qt::Key_Exclam, shift | Qt::ControlModifier, 10, 0},
        {"keypad", Qt::Key_1, shift | Qt::KeypadModifier, 87, 0},
        {"no key code: US symbols", Qt::Key_At, shift, 0, 2},
        {"no key code: German Shift+2", Qt::Key_QuoteDbl, shift, 0, 2},
        {"no key code: a digit", Qt::Key_5, shift, 0, 5},
        {"no key code: a letter", Qt::Key_A, shift, 0, 0},
        {"another key code", Qt::Key_Exclam, shift, 61, 0},
    };
    for (const Case &c : cases)
        EXPECT_EQ(ShowPortShortcut(c.key, c.modifiers, c.scanCode), c.port) << c.what;
}

TEST(AddressGrid, EditorTextGoesIntoEditableCells)
{
    TAddressGrid grid = GridOf(Kind(3, 3, dtCrossSingle, 0));
    // Editor text is upper-cased into an editable cell. A cut-out and a place outside the grid
    // ignore it.
    grid.EndCellEdit(2, 1, QStringLiteral("ab"));
    grid.EndCellEdit(1, 1, QStringLiteral("1234"));
    grid.EndCellEdit(4, 1, QStringLiteral("1234"));
    EXPECT_EQ(grid.CellText(2, 1), QStringLiteral("AB"));
    EXPECT_EQ(grid.CellText(1, 1), QStringLiteral("0000"));
    // The editor accepts only hex digits in either case; letters past F, spaces, '-' and 'x' are
    // refused.
    for (QChar c : QStringLiteral("09afAF"))
        EXPECT_TRUE(IsAddressEditorChar(c)) << int(c.unicode());
    for (QChar c : QStringLiteral("gG -x"))
        EXPECT_FALSE(IsAddressEditorChar(c)) << int(c.unicode());
}

// ---- addressing file ----------------------------------------------------------------------

TEST(AddressingFile, ExportThenImportRestoresTheGrid)
{
    // The file records `ProgramVersion` as its `ver` attribute, so it is pinned here for the check
    // below.
    ProgramVersion = QStringLiteral("5.08");
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("front.krvvx5a"));

    TAddressGrid grid = GridOf(AddressedDisplay(3, 2, dtRectDouble, 0));
    // Puts the back face's row 2 on index 6. The file stores that index as Port, with zero-based x
    // and y.
    grid.Select({4, 2, 6, 2});
    grid.SetPortOnSelection(6);
    TSystemError why;
    ASSERT_TRUE(grid.ExportFile(path, &why)) << why.code;

    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    EXPECT_TRUE(bytes.startsWith("<?xml version=\"1.0\" encoding=\"utf-8\"?>"));
    EXPECT_TRUE(bytes.contains("<KRVVX5ADR ver=\"5.08\">"));
    // Width counts the cells of both faces (2 x 3), and the twelfth board is written as BD12.
    EXPECT_TRUE(bytes.contains("<Settings Width=\"6\" Height=\"2\"/>"));
    EXPECT_TRUE(bytes.contains("<BD12 Adress=\"100B\" Port=\"6\" x=\"5\" y=\"1\"/>"));

    // Importing into an unaddressed display of the same kind brings back every address and port.
    // Row 1's back face keeps 4 and row 2's back face gets 6. After `StoreGrid`, both board lists
    // are equal.
    TAddressGrid other = GridOf(Kind(3, 2, dtRectDouble, 0));
    const TAddressFileRead read = ImportAddressingFile(other, path);
    EXPECT_EQ(read.outcome, TAddressFileRead::afBoards);
    EXPECT_EQ(Texts(other), Texts(grid));
    EXPECT_EQ(Ports(other), "000444|000666");
    other.StoreGrid();
    grid.StoreGrid();
    EXPECT_EQ(other.GetDisplay().boards, grid.GetDisplay().boards);

    // A failed write names the reason and leaves nothing behind.
    EXPECT_FALSE(grid.ExportFile(dir.filePath(QStringLiteral("missing/x.krvvx5a")), &why));
    EXPECT_EQ(why.Reason(), eSystemReason::NotFound);
    EXPECT_FALSE(QFileInfo::exists(dir.filePath(QStringLiteral("missing"))));
}

TEST(AddressingFile, DamagedFiles)
{
    // Builds a document with no XML declaration, which is still accepted, around a given `Boards`
    // content. By default the head has a version and `Settings` for 2 x 1.
    auto file = [](const QString &boards, const char *head = "<KRVVX5ADR ver=\"5.08\"><Settings Width=\"2\" Height=\"1\"/>") {
        return QByteArray(head) + "<Boards>" + boards.toUtf8() + "</Boards></KRVVX5ADR>";
    };
    const QString two = QStringLiteral("<BD1 Adress=\"12AB\" Port=\"1\" x=\"0\" y=\"0\"/>"
                                       "<BD2 Adress=\"CDEF\" Port=\"2\" x=\"1\" y=\"0\"/>");
    using R = TAddressFileRead;
    struct Case
    {
        const char *what;
        QByteArray bytes;
        R::eOutcome outcome;
        R::eReason reason;
        const char *texts; // the grid afterwards
    };
    // The grid starts as "9999,8888", so every refused import can be seen to leave it as it was.
    // An invalid address is read as empty rather than refusing the file, and a short one is
    // upper-cased but not padded. A bad XML text or a document type is an error. A different root,
    // or a missing `Settings` or `Boards`, changes nothing without an error. A board count that
    // differs from the grid's is refused; a board with port 8, or with an attribute missing, is
    // dropped and so makes the count short.
    const Case cases[] = {
        {"good", file(two), R::afBoards, R::arNone, "12AB,CDEF"},
        {"names of children are not compared",
         file(QStringLiteral("<X Adress=\"1111\" Port=\"0\" x=\"0\" y=\"0\"/><Y Adress=\"2222\" Port=\"0\" x=\"1\" y=\"0\"/>")),
         R::afBoards, R::arNone, "1111,2222"},
        {"bad addresses read empty",
         file(QStringLiteral("<BD1 Adress=\"12345\" Port=\"1\" x=\"0\" y=\"0\"/><BD2 Adress=\"1G\" Port=\"2\" x=\"1\" y=\"0\"/>")),
         R::afBoards, R::arNone, ","},
        {"short and lower-case addresses",
         file(QStringLiteral("<BD1 Adress=\"ab\" Port=\"1\" x=\"0\" y=\"0\"/><BD2 Adress=\"\" Port=\"2\" x=\"1\" y=\"0\"/>")),
         R::afBoards, R::arNone, "AB,"},
        {"not XML", QByteArray("<KRVVX5ADR><Settings>"), R::afError, R::arNotXml, "9999,8888"},
        {"a document type", QByteArray("<!DOCTYPE KRVVX5ADR>") + file(two), R::afError, R::arDocumentType,
         "9999,8888"},
        {"another root", QByteArray("<KRVVX5C><Settings/><Boards/></KRVVX5C>"), R::afNoChange, R::arNone,
         "9999,8888"},
        {"no Settings", file(two, "<KRVVX5ADR ver=\"5.08\">"), R::afNoChange, R::arNone, "9999,8888"},
        {"no Boards", QByteArray("<KRVVX5ADR><Settings/></KRVVX5ADR>"), R::afNoChange, R::arNone, "9999,8888"},
        {"one board too few", file(two.left(two.indexOf(QLatin1String("<BD2")))), R::afError, R::arBoardCount,
         "9999,8888"},
        {"one board too many", file(two + two), R::afError, R::arBoardCount, "9999,8888"},
        {"port 8 is skipped, so one too few",
         file(QStringLiteral("<BD1 Adress=\"12AB\" Port=\"8\" x=\"0\" y=\"0\"/><BD2 Adress=\"CDEF\" Port=\"2\" x=\"1\" y=\"0\"/>")),
         R::afError, R::arBoardCount, "9999,8888"},
        {"an attribute missing",
         file(QStringLiteral("<BD1 Adress=\"12AB\" x=\"0\" y=\"0\"/><BD2 Adress=\"CDEF\" Port=\"2\" x=\"1\" y=\"0\"/>")),
         R::afError, R::arBoardCount, "9999,8888"},
        {"too large", QByteArray(MaxAddressingFileSize + 1, ' '), R::afError, R::arTooLarge, "9999,8888"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        TVX5Display display = Kind(2, 1, dtRectSingle, 0);
        display.boards[0].address = QStringLiteral("9999");
        display.boards[1].address = QStringLiteral("8888");
        TAddressGrid grid = GridOf(display);
        const TAddressFileRead read = ImportAddressingBytes(grid, c.bytes);
        EXPECT_EQ(read.outcome, c.outcome);
        EXPECT_EQ(read.reason, c.reason);
        EXPECT_EQ(Texts(grid), c.texts);
        if (c.reason == R::arNotXml) {
            EXPECT_FALSE(read.error.isEmpty()) << "the XML reader's text";
        }
    }

    TAddressGrid grid = GridOf(Kind(2, 1, dtRectSingle, 0));
    // A path that cannot be opened reports arUnreadable, with the system's NotFound kept in `why`.
    const TAddressFileRead missing = ImportAddressingFile(grid, QStringLiteral("/nonexistent/a.krvvx5a"));
    EXPECT_EQ(missing.reason, TAddressFileRead::arUnreadable);
    EXPECT_EQ(missing.why.Reason(), eSystemReason::NotFound);
    SetMsg(172, QStringLiteral("Error"));
    // The system's reason is the window's to word (WithSystemReason).
    EXPECT_EQ(missing.Text(), QStringLiteral("Error"));
    EXPECT_EQ(TAddressFileRead().Text(), QStringLiteral("Error"));

    // A named pipe is refused with its reason, never waited on.
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // The pipe is made inside the temporary folder. `ReadersThatWaited` staying 0 shows that the
    // import refuses it as not a regular file without ever blocking on a read.
    const vx5test::TNamedPipe pipe(dir.filePath(QStringLiteral("pipe.krvvx5a")));
    ASSERT_TRUE(pipe.Made());
    const TAddressFileRead piped = ImportAddressingFile(grid, dir.filePath(QStringLiteral("pipe.krvvx5a")));
    EXPECT_EQ(piped.outcome, TAddressFileRead::afError);
    EXPECT_EQ(piped.reason, TAddressFileRead::arUnreadable);
    EXPECT_EQ(piped.why.Reason(), eSystemReason::NotRegularFile);
    EXPECT_EQ(pipe.ReadersThatWaited(), 0);
    ResetMessages();
}
