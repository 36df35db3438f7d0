#pragma once
// The module addressing grid: the rules of the addressing window as a plain model, so the
// window only maps mouse and key events onto it and paints what it says.
//
// The grid works on its own copy of a display. Cell (c, r), with c and r counted from 1 (row
// and column 0 are the fixed header cells), stands for board (c - 1) + (r - 1) x n of the
// board list, n = board columns of the grid (both faces side by side on a double-sided
// display). A cell holds the board's address text and its port (0..7, shown as 1..8); ports
// 0..3 serve the front face and 4..7 the back face of a double-sided display. On a cross,
// the cut-out positions (CrossCutoutsSingle or CrossCutoutsDouble by module type) hold no
// board the user may address: typing, deleting and pasting skip them.
//
// The cells live in two flat arrays (texts and ports); nothing is allocated per cell beyond
// its text. SetDisplay fills them from the board list, StoreGrid writes them back (with each
// board's x and y), and the addressing file is read into and written from them.
//
// Typical use by the window:
//     grid.SetDisplay(display);                 // then paint CellLook(c, r) for every cell
//     switch (grid.KeyDown(key, modifiers)) {   // from the grid view's key press
//     case gkCopy: clipboard->setText(grid.CopySelection()); break;
//     case gkPaste: grid.PasteSelection(clipboard->text()); break;
//     case gkBeginEdit: open the editor on grid.CurrentCell(); break;
//     ...
//     }
//     if (const auto check = grid.ValidateAddresses(); !check.ok) ...

#include "model/Utvx5display.h"
#include "platform/Ufileio.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QRgb>
#include <QtCore/qnamespace.h>
#include <QString>
#include <QStringList>

#include <array>
#include <cstdint>
#include <optional>
#include <unordered_map>
#include <vector>

// A cell of the grid: column and row, data cells from 1.
struct TGridCell
{
    int column = 0;
    int row = 0;

    bool operator==(const TGridCell &) const = default;
};

// A rectangle of cells, corners included.
struct TGridRange
{
    int left = 1;
    int top = 1;
    int right = 1;
    int bottom = 1;

    bool Contains(int column, int row) const { return column >= left && column <= right && row >= top && row <= bottom; }
    bool operator==(const TGridRange &) const = default;
};

// What a key press on the grid leads to.
enum eGridKey : uint8_t {
    gkPassOn = 0,    // not handled here: the grid view's own handling (navigation) goes on
    gkConsumed = 1,  // handled or dropped; repaint
    gkBeginEdit = 2, // open the in-place editor on CurrentCell()
    gkCopy = 3,      // put CopySelection() on the clipboard
    gkPaste = 4,     // PasteSelection() with the clipboard text
};

// How one cell is drawn.
struct TCellLook
{
    QRgb background = 0;
    QRgb text = 0;        // black, blue when selected, red for an incomplete address
    bool bold = false;    // the header cells
    bool drawText = true; // false on a cross's cut-outs
    // Lower half filled with halfColor (the half-height boards of the last row).
    bool lowerHalf = false;
    QRgb halfColor = 0;
    // Black dotted board outlines on the left and top edge.
    bool outlineLeft = false;
    bool outlineTop = false;
    // A 2-pixel black line on the right edge: the end of the front face.
    bool faceSeparator = false;
};

// The values of the status line over a cell (message 241).
struct TCellStatus
{
    int column = 0;
    int row = 0;
    int port = 0; // 1..8
    int moduleColumn = 0;
    int moduleRow = 0;

    // Message 241 filled.
    QString Text() const;
};

// The result of ValidateAddresses.
struct TAddressCheck
{
    // False only when a port got a 41st cell; incomplete addresses alone do not refuse.
    bool ok = true;
    int overPort = -1;   // 0..7: the port that got its 41st cell
    TGridCell overCell;  // that cell
    // Incomplete cells that are not cut-outs, in column order (up to where the walk stopped).
    std::vector<TGridCell> incomplete;

    // Message 188 for the port's 41st cell (port 1..8, column, row); empty when ok.
    QString OverPortText() const;
    // Message 169 (one cell) or 260 (several) followed by the cells as "column:row" in a
    // block of about square shape: a space between them, a line break after every k-th (k = ceil(sqrt of
    // the count)), and a separator after the last; empty when every address is complete.
    QString IncompleteText() const;
};

// Port colours of the cells and the port squares (port 0..7); a port outside 0..7 (damaged
// data) is drawn white, and never indexes the table.
QRgb PortCellColor(int port, bool selected);
constexpr QRgb PortIconBorderColor = 0xFF808080;
constexpr QRgb CutoutColor = 0xFF505050;
constexpr QRgb HalfBoardColor = 0xFFC0C0C0;
constexpr QRgb HalfBoardSelectedColor = 0xFF808080;
// Cell size of the grid in pixels.
constexpr int AddressCellWidth = 50;
constexpr int AddressCellHeight = 20;

// An address is complete with 4 characters that are neither "0000" nor "FFFF".
bool IsCompleteAddress(QStringView address);
// The characters the in-place editor takes: 0-9, A-F, a-f (upper-cased when typed).
bool IsAddressEditorChar(QChar c);
// Port 1..8 of a Shift+digit press on the main digit row (Shift+1 .. Shift+8), whatever the
// keyboard layout puts on those keys; 0 for any other press. The digit is taken from the Qt
// key when it is one, else from the X11 key code of the digit row (10..17 for 1..8; 0 when
// unknown), else from the symbols of the common layouts' shifted digit row.
int ShowPortShortcut(int key, Qt::KeyboardModifiers modifiers, quint32 nativeScanCode = 0);

struct TSystemError;

class TAddressGrid
{
public:
    // Copies the display and fills the grid from its board list.
    void SetDisplay(const TVX5Display &display);
    // The cells from the working copy's board list (the list is read only where it has
    // boards; missing boards show empty on port 0).
    void FillGrid();
    // Every cell back into the working copy's boards: address, port, x = column - 1,
    // y = row - 1. The board list is made exactly as long as the grid.
    void StoreGrid();
    const TVX5Display &GetDisplay() const { return m_display; }
    TVX5Display &GetDisplay() { return m_display; }
    // A cell's text or port differs from what SetDisplay filled in: typed, pasted, deleted,
    // a port set, an addressing file read. Taking a text back to what it was is no change.
    bool CellsChanged() const;

    // ---- shape ----
    // Data columns (n) and rows; the grid view has one more of each for the headers.
    int Columns() const { return m_columns; }
    int Rows() const { return m_rows; }
    // Board columns of one face.
    int FaceColumns() const;
    bool IsCross() const { return m_display.IsCross(); }
    bool IsDoubleSided() const { return m_display.IsDoubleSided(); }
    // The set-port buttons and their hint are shown except on a cross.
    bool ShowsPortButtons() const { return !IsCross(); }
    bool IsDataCell(int column, int row) const;
    bool IsCutout(int column, int row) const;
    // A data cell that is not a cut-out: it may be typed into and edited.
    bool IsEditable(int column, int row) const { return IsDataCell(column, row) && !IsCutout(column, row); }

    // ---- cells ----
    QString CellText(int column, int row) const;
    int CellPort(int column, int row) const; // -1 outside the data cells
    void SetCellText(int column, int row, const QString &text);
    TCellLook CellLook(int column, int row) const;
    // The status line over a cell; std::nullopt for header cells, cut-outs and outside.
    std::optional<TCellStatus> StatusAt(int column, int row) const;

    // ---- selection ----
    // Clipped to the data cells.
    void Select(const TGridRange &range);
    void SelectAll();
    const TGridRange &Selection() const { return m_selection; }
    bool IsSelected(int column, int row) const { return m_selection.Contains(column, row); }
    // The top-left cell of the selection.
    TGridCell CurrentCell() const { return {m_selection.left, m_selection.top}; }

    // ---- editing ----
    // Port (0..7) of every selected cell; on a double-sided display ports 0..3 reach only
    // front-face cells and 4..7 only back-face cells. Cut-outs keep theirs.
    void SetPortOnSelection(int port);
    // The grid's key handling (key = Qt::Key, numeric keypad digits as digits). Esc is passed
    // on from every cell: it belongs to the window (Cancel), never to a cell.
    eGridKey KeyDown(int key, Qt::KeyboardModifiers modifiers);
    // Empties every selected cell but the cut-outs.
    void DeleteSelection();
    // The selected cells, row by row: cells joined by TAB, rows ended by CR LF; a selection
    // of one row has no line end.
    QString CopySelection() const;
    // Clipboard text onto the grid from the current cell: rows at CR LF, CR or LF, items at
    // TAB (a space does not split); an item goes into its cell only when it is 4
    // hexadecimal digits (upper-cased) and the cell is an editable cell of the grid; the rest
    // leave their cells. Ports stay. True when a cell changed.
    bool PasteSelection(const QString &text);
    // The in-place editor's text into a cell (not checked for completeness; the port
    // stays). Nothing for a cell that is not editable.
    void EndCellEdit(int column, int row, const QString &text);

    // ---- ports shown on the LED surface ----
    // -1, or the port (0..7) last shown; a complete address typed on a non-cross display
    // gets it.
    int CurrentPort() const { return m_currentPort; }
    // The cmdShowPorts payload for "show port p" (p 0..7 gives 1..8); the port becomes the
    // current port and a presentation runs.
    uint8_t ShowPort(int port);
    // The payload for "show the division into ports" (254); a presentation runs.
    uint8_t ShowAllPorts();
    bool PresentationRunning() const { return m_presenting; }
    // True when the end of the presentation (payload 255) must be sent; the presentation
    // then counts as ended.
    bool EndPresentation();

    // ---- checks ----
    // Walks the data cells column by column (each from the top): lists incomplete addresses
    // (not the cut-outs) and counts every cell for its port; the walk stops at a port's
    // 41st cell. Cells with a port outside 0..7 are counted for none.
    TAddressCheck ValidateAddresses() const;

    // ---- addressing file ----
    // The file's bytes for the grid as it is (StoreGrid runs first).
    QByteArray ExportBytes();
    // Writes the file atomically; false with the system's reason.
    bool ExportFile(const QString &path, TSystemError *why = nullptr);

private:
    size_t Index(int column, int row) const
    {
        return static_cast<size_t>(row - 1) * static_cast<size_t>(m_columns) + static_cast<size_t>(column - 1);
    }
    bool TypeDigit(QChar digit);
    void BuildCutoutMask();

    // A cell's text held in place: every text the grid itself makes has at most four
    // characters. A longer one (from a damaged display record) lives in m_longTexts.
    struct TCellText
    {
        static constexpr uint8_t Long = 0xFF;
        std::array<char16_t, 4> chars{};
        uint8_t length = 0; // 0..4, or Long
    };
    QStringView TextView(size_t cell) const;
    void SetText(size_t cell, QStringView text);

    TVX5Display m_display;
    int m_columns = 0;
    int m_rows = 0;
    std::vector<TCellText> m_texts;
    std::unordered_map<size_t, QString> m_longTexts;
    std::vector<uint8_t> m_ports;
    // The cells as SetDisplay filled them, for CellsChanged.
    std::vector<TCellText> m_givenTexts;
    std::unordered_map<size_t, QString> m_givenLongTexts;
    std::vector<uint8_t> m_givenPorts;
    std::vector<bool> m_cutouts; // per cell; empty unless a cross
    TGridRange m_selection;
    int m_currentPort = -1;
    bool m_presenting = false;
};

// ---- addressing file "*.krvvx5a" ----------------------------------------------------------
//
// <?xml version="1.0" encoding="utf-8"?>
// <KRVVX5ADR ver="5.08">
//   <Settings Width="board columns of the grid" Height="board rows"/>
//   <Boards><BD1 Adress="12AB" Port="0" x="0" y="0"/> ... </Boards>
// </KRVVX5ADR>

// The largest file read: the largest grid the program holds (MaxReadableBoards) at a
// generous line per board.
constexpr qint64 MaxAddressingFileSize = qint64(MaxReadableBoards) * 160 + 65536;

// The bytes of an addressing file for a board list.
QByteArray AddressingFileBytes(const std::vector<TBoard> &boards, int gridColumns, int gridRows);

struct TAddressFileRead
{
    enum eOutcome : uint8_t {
        afBoards = 0,   // boards were read
        afNoChange = 1, // no KRVVX5ADR root, no Settings or no Boards: nothing changes, silently
        afError = 2,    // not readable: show message 172 with the reason
    };
    // Why a file was refused.
    enum eReason : uint8_t {
        arNone = 0,
        arUnreadable = 1,   // the file could not be opened or read (why: the system's reason)
        arTooLarge = 2,     // more than MaxAddressingFileSize bytes
        arDocumentType = 3, // a document type declaration
        arNotXml = 4,       // not well-formed (error: the XML reader's text, line and column)
        arBoardCount = 5,   // another number of boards than the grid has cells
    };
    eOutcome outcome = afNoChange;
    eReason reason = arNone;
    QString error;              // the XML reader's text, when there is one
    TSystemError why;           // why the system did not let the file be read, when it did not
    std::vector<TBoard> boards; // the accepted board children, in document order

    // Message 172, then the language's ": " (Labelled) and the XML reader's text when there is
    // one. The window adds the system's reason in the language's words (WithSystemReason).
    QString Text() const;
};
// Reads an addressing file's bytes. Refused (afError): more than MaxAddressingFileSize
// bytes, a document type declaration, XML that is not well-formed. Board children without
// all four attributes or with a port outside 0..7 are skipped; an address that is not 0 to 4
// hexadecimal digits reads as empty, the others in upper case.
TAddressFileRead ReadAddressingFile(const QByteArray &bytes);

// Import into a grid: the file read as above; its accepted boards replace the grid's cells
// only when there are exactly as many as the grid has cells (else afError, message 172, the
// grid unchanged).
TAddressFileRead ImportAddressingFile(TAddressGrid &grid, const QString &path);
TAddressFileRead ImportAddressingBytes(TAddressGrid &grid, const QByteArray &bytes);
