/*
 * Keeps an editable grid of board addresses (short hexadecimal texts) and controller ports, one
 * data cell per board, with row 0 and column 0 as headers and data cells 1-based. SetDisplay
 * copies the display's boards into per-cell arrays indexed by Index and keeps a copy as given,
 * which CellsChanged compares against. Keyboard, clipboard and port methods edit the cells through
 * SetText, and StoreGrid writes them back into the display's board list before export. Import
 * reads the addressing XML in one pass of a stream reader and refills the grid only when the
 * file's board count equals the grid's cells.
 */
#include "devices/Uaddressgrid.h"

#include "platform/Ufileio.h"

#include "model/Uhelpers.h"
#include "model/Ulngstrings.h"
#include "model/Uversion.h"

#include <QFile>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cmath>

namespace {

constexpr QRgb HeaderColor = 0xFFF0F0F0; // button face
constexpr QRgb TextColor = 0xFF000000;
constexpr QRgb SelectedTextColor = 0xFF0000FF;
constexpr QRgb IncompleteTextColor = 0xFFFF0000;
constexpr QRgb UnknownPortColor = 0xFFFFFFFF;
// A complete address has exactly this many characters; shorter texts are incomplete and longer
// ones are stored apart.
constexpr int AddressLength = 4;

struct TPortColors
{
    QRgb normal;
    QRgb selected;
};
// One normal and one selected colour per port, indexed by port number in PortCellColor.
constexpr std::array<TPortColors, PortsPerController> PortColors = {{
    {0xFFF7A5A5, 0xFFA16B6B},
    {0xFFB1F9A7, 0xFF73A26D},
    {0xFF7FB5F1, 0xFF53769D},
    {0xFFF9B883, 0xFFA27855},
    {0xFFCDB1E9, 0xFF857398},
    {0xFF9EE5EC, 0xFF67959A},
    {0xFFFFF89D, 0xFF99955E},
    {0xFFDF8CE1, 0xFF865487},
}};

// KeyDown returns gkPassOn for these keys, so they reach the caller instead of being swallowed as
// typing.
bool IsNavigationKey(int key)
{
    switch (key) {
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
    case Qt::Key_End:
    case Qt::Key_Home:
    case Qt::Key_Left:
    case Qt::Key_Up:
    case Qt::Key_Right:
    case Qt::Key_Down:
        return true;
    default:
        return false;
    }
}

// The hexadecimal digit a key types (numeric keypad digits come as the same keys); a null
// character for any other key.
QChar HexDigitOfKey(int key)
{
    // Qt's digit and letter key codes are contiguous, so the offset gives the character: Key_7
    // gives '7', Key_C gives 'C'.
    if (key >= Qt::Key_0 && key <= Qt::Key_9)
        return QChar(u'0' + (key - Qt::Key_0));
    if (key >= Qt::Key_A && key <= Qt::Key_F)
        return QChar(u'A' + (key - Qt::Key_A));
    return {};
}

// An address read from a file: 0 to 4 hexadecimal digits, else empty.
QString CleanAddress(const QString &address)
{
    if (address.size() > AddressLength || !IsHexString(address))
        return {};
    return address.toUpper();
}

} // namespace

// ---- free functions ---------------------------------------------------------------------------

QRgb PortCellColor(int port, bool selected)
{
    // Ports outside the range, such as the -1 that CellPort gives for headers, get
    // UnknownPortColor.
    if (port < 0 || port >= PortsPerController)
        return UnknownPortColor;
    const TPortColors &c = PortColors[static_cast<size_t>(port)];
    return selected ? c.selected : c.normal;
}

bool IsCompleteAddress(QStringView address)
{
    // Zeros can only be written one way, so an exact compare is enough for them; "ffff" is
    // rejected like "FFFF".
    return address.size() == AddressLength && address != QLatin1String("0000")
           && address.compare(QLatin1String("FFFF"), Qt::CaseInsensitive) != 0;
}

bool IsAddressEditorChar(QChar c)
{
    const char16_t u = c.unicode();
    // Lower-case letters pass here; typing, pasting and ending an edit all upper-case them.
    return (u >= u'0' && u <= u'9') || (u >= u'A' && u <= u'F') || (u >= u'a' && u <= u'f');
}

// Gives a port 1–8 for Shift with a digit key, and 0 for anything else.
int ShowPortShortcut(int key, Qt::KeyboardModifiers modifiers, quint32 nativeScanCode)
{
    const Qt::KeyboardModifiers others = Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier;
    // Shift must be the only modifier held; keypad digits never select a port.
    if (!(modifiers & Qt::ShiftModifier) || (modifiers & others) || (modifiers & Qt::KeypadModifier))
        return 0;
    // When the key already reports the digit: Shift+3 arriving as Key_3 gives 3.
    if (key >= Qt::Key_1 && key <= Qt::Key_8)
        return key - Qt::Key_0;
    // X11 key codes of the main row's 1..8 keys, the same on every layout.
    constexpr quint32 FirstDigitRowCode = 10;
    // Codes 10 to 17 give ports 1 to 8: code 12 gives 3.
    if (nativeScanCode >= FirstDigitRowCode && nativeScanCode < FirstDigitRowCode + PortsPerController)
        return static_cast<int>(nativeScanCode - FirstDigitRowCode) + 1;
    // A key with a code outside the digit row is some other key, so the symbol table is not
    // consulted.
    if (nativeScanCode != 0)
        return 0;
    // Without a key code: the shifted digit row of the common layouts (US and Polish first,
    // then UK and German).
    static const struct
    {
        int key;
        int port;
    } symbols[] = {
        {Qt::Key_Exclam, 1},     {Qt::Key_At, 2},         {Qt::Key_QuoteDbl, 2},  {Qt::Key_NumberSign, 3},
        {Qt::Key_sterling, 3},   {Qt::Key_section, 3},    {Qt::Key_Dollar, 4},    {Qt::Key_Percent, 5},
        {Qt::Key_AsciiCircum, 6}, {Qt::Key_Ampersand, 7}, {Qt::Key_Slash, 7},
        {Qt::Key_Asterisk, 8},   {Qt::Key_ParenLeft, 8},
    };
    // Several symbols can map to one port: Key_At and Key_QuoteDbl both give 2.
    for (const auto &s : symbols)
        if (s.key == key)
            return s.port;
    return 0;
}

QString TCellStatus::Text() const
{
    return MsgFormat(241, Ungrouped(column), Ungrouped(row), Ungrouped(port), Ungrouped(moduleColumn),
                     Ungrouped(moduleRow));
}

QString TAddressCheck::OverPortText() const
{
    if (overPort < 0)
        return {};
    // overPort is 0-based and is shown 1-based.
    return MsgFormat(188, Ungrouped(overPort + 1), QString::number(overCell.column), QString::number(overCell.row));
}

QString TAddressCheck::IncompleteText() const
{
    if (incomplete.empty())
        return {};
    const size_t count = incomplete.size();
    // About the square root of the count goes on each line, so the list comes out roughly square:
    // 10 cells give lines of 4, 4 and 2. Each item ends with a space or a CR LF, so the text ends
    // with a separator.
    const auto perLine = static_cast<size_t>(std::ceil(std::sqrt(static_cast<double>(count))));
    // One message for a single cell and another for several.
    QString text = count == 1 ? Msg(169) : Msg(260);
    for (size_t i = 0; i < count; ++i) {
        text += QString::number(incomplete[i].column) + QLatin1Char(':') + QString::number(incomplete[i].row);
        text += (i + 1) % perLine == 0 ? QStringLiteral("\r\n") : QStringLiteral(" ");
    }
    return text;
}

// ---- the grid -----------------------------------------------------------------------------------

void TAddressGrid::SetDisplay(const TVX5Display &display)
{
    m_display = display;
    const qint64 faceColumns = m_display.columns;
    // The two faces lie side by side: 10 columns per face give 20 grid columns.
    m_columns = static_cast<int>(m_display.IsDoubleSided() ? 2 * faceColumns : faceColumns);
    // A negative row count becomes 0.
    m_rows = std::max(0, static_cast<int>(m_display.rows));
    BuildCutoutMask();
    FillGrid();
    // Taken after FillGrid, so CellsChanged compares against the display as it was loaded.
    m_givenTexts = m_texts;
    m_givenLongTexts = m_longTexts;
    m_givenPorts = m_ports;
    // Select clamps the default range into the grid, at least cell 1:1.
    m_selection = TGridRange();
    Select(m_selection);
}

void TAddressGrid::BuildCutoutMask()
{
    m_cutouts.clear();
    // An empty mask means no cut-outs; IsCutout and ValidateAddresses test for emptiness before
    // indexing it.
    if (!m_display.IsCross())
        return;
    m_cutouts.assign(static_cast<size_t>(m_columns) * static_cast<size_t>(m_rows), false);
    auto mark = [this](const auto &table) {
        // Positions outside the grid are skipped rather than indexing past the mask.
        for (const TBoardPosition &p : table)
            if (IsDataCell(p.first, p.second))
                m_cutouts[Index(p.first, p.second)] = true;
    };
    const bool doubleBoards = m_display.BoardType == 2 || m_display.BoardType == 3;
    if (doubleBoards)
        mark(CrossCutoutsDouble);
    else
        mark(CrossCutoutsSingle);
}

QStringView TAddressGrid::TextView(size_t cell) const
{
    const TCellText &t = m_texts[cell];
    // Texts up to AddressLength characters live inline in the cell; longer ones live in
    // m_longTexts under the cell's index.
    if (t.length == TCellText::Long)
        return m_longTexts.at(cell);
    return QStringView(t.chars.data(), t.length);
}

void TAddressGrid::SetText(size_t cell, QStringView text)
{
    // The text is taken before the cell's old text goes (it may be a view of it).
    TCellText &t = m_texts[cell];
    // Texts longer than a complete address keep their characters apart and mark the cell Long.
    if (text.size() > AddressLength) {
        QString copy = text.toString();
        t.length = TCellText::Long;
        m_longTexts[cell] = std::move(copy);
        return;
    }
    TCellText next;
    next.length = static_cast<uint8_t>(text.size());
    std::copy(text.utf16(), text.utf16() + text.size(), next.chars.begin());
    // The long entry is erased only after the characters are copied into next, because text may be
    // a view of that entry.
    if (t.length == TCellText::Long)
        m_longTexts.erase(cell);
    t = next;
}

void TAddressGrid::FillGrid()
{
    const size_t cells = static_cast<size_t>(m_columns) * static_cast<size_t>(m_rows);
    m_texts.assign(cells, TCellText());
    m_longTexts.clear();
    m_ports.assign(cells, 0);
    // Boards beyond the cell count are ignored; cells without a board stay empty on port 0.
    const size_t known = std::min(cells, m_display.boards.size());
    for (size_t i = 0; i < known; ++i) {
        SetText(i, m_display.boards[i].address);
        m_ports[i] = m_display.boards[i].port;
    }
}

bool TAddressGrid::CellsChanged() const
{
    // Any difference in ports, or a different cell count, already means a change.
    if (m_ports != m_givenPorts || m_texts.size() != m_givenTexts.size())
        return true;
    for (size_t i = 0; i < m_texts.size(); ++i) {
        const TCellText &now = m_texts[i];
        const TCellText &given = m_givenTexts[i];
        if (now.length != given.length)
            return true;
        // A long text keeps its characters apart; the short ones are zero past their length.
        if (now.length == TCellText::Long ? m_longTexts.at(i) != m_givenLongTexts.at(i) : now.chars != given.chars)
            return true;
    }
    return false;
}

void TAddressGrid::StoreGrid()
{
    std::vector<TBoard> &boards = m_display.boards;
    // The board list takes exactly one entry per cell: extra boards are dropped and missing ones
    // are added.
    boards.resize(m_texts.size());
    for (int r = 1; r <= m_rows; ++r)
        for (int c = 1; c <= m_columns; ++c) {
            const size_t i = Index(c, r);
            TBoard &b = boards[i];
            const QStringView text = TextView(i);
            // Unchanged addresses keep their existing string.
            if (b.address != text)
                b.address = text.toString();
            b.port = m_ports[i];
            // x and y are the cell's 0-based column and row.
            b.x = static_cast<uint32_t>(c - 1);
            b.y = r - 1;
        }
}

int TAddressGrid::FaceColumns() const
{
    return IsDoubleSided() ? m_columns / 2 : m_columns;
}

bool TAddressGrid::IsDataCell(int column, int row) const
{
    return column >= 1 && column <= m_columns && row >= 1 && row <= m_rows;
}

bool TAddressGrid::IsCutout(int column, int row) const
{
    return !m_cutouts.empty() && IsDataCell(column, row) && m_cutouts[Index(column, row)];
}

QString TAddressGrid::CellText(int column, int row) const
{
    if (IsDataCell(column, row))
        return TextView(Index(column, row)).toString();
    // Header row 0 shows column numbers and header column 0 shows row numbers; the corner cell 0:0
    // is empty.
    if (row == 0 && column >= 1 && column <= m_columns)
        return QString::number(column);
    if (column == 0 && row >= 1 && row <= m_rows)
        return QString::number(row);
    return {};
}

int TAddressGrid::CellPort(int column, int row) const
{
    return IsDataCell(column, row) ? m_ports[Index(column, row)] : -1;
}

void TAddressGrid::SetCellText(int column, int row, const QString &text)
{
    if (IsDataCell(column, row))
        SetText(Index(column, row), text);
}

TCellLook TAddressGrid::CellLook(int column, int row) const
{
    TCellLook look;
    look.text = TextColor;
    if (!IsDataCell(column, row)) {
        look.background = HeaderColor;
        look.bold = true;
        return look;
    }
    // The separator marks the last front column: with 20 columns, column 10.
    look.faceSeparator = IsDoubleSided() && column == FaceColumns();
    if (IsCutout(column, row)) {
        look.background = CutoutColor;
        look.drawText = false;
        return look;
    }
    const bool selected = IsSelected(column, row);
    const size_t i = Index(column, row);
    look.background = PortCellColor(m_ports[i], selected);
    // An incomplete address shows in the incomplete colour even when selected.
    if (!IsCompleteAddress(TextView(i)))
        look.text = IncompleteTextColor;
    else if (selected)
        look.text = SelectedTextColor;
    // With Halves, only the last row is drawn as half boards.
    if (m_display.Halves && row == m_rows) {
        look.lowerHalf = true;
        look.halfColor = selected ? HalfBoardSelectedColor : HalfBoardColor;
    }
    const bool modules = m_display.BoardType == 2 || m_display.BoardType == 3;
    // For board types 2 and 3, only odd columns and rows get a left or top outline, so cells are
    // framed in pairs: 1–2, 3–4 and so on.
    look.outlineLeft = !modules || column % 2 == 1;
    look.outlineTop = !modules || row % 2 == 1;
    return look;
}

std::optional<TCellStatus> TAddressGrid::StatusAt(int column, int row) const
{
    if (!IsEditable(column, row))
        return std::nullopt;
    const TBoardDimensions &dims = BoardDimensions(m_display.BoardType);
    const int across = std::max(1, dims.boardsAcross);
    const int down = std::max(1, dims.boardsDown);
    TCellStatus s;
    s.column = column;
    s.row = row;
    // Ports are stored 0-based and shown 1-based.
    s.port = m_ports[Index(column, row)] + 1;
    // Ceiling division: with 2 boards across, column 5 is module column 3.
    s.moduleColumn = (column + across - 1) / across;
    s.moduleRow = (row + down - 1) / down;
    return s;
}

void TAddressGrid::Select(const TGridRange &range)
{
    // At least 1, so clamp's upper bound never falls below its lower one on an empty grid.
    const int maxColumn = std::max(1, m_columns);
    const int maxRow = std::max(1, m_rows);
    TGridRange r;
    // Corners may come in any order: left 5 and right 2 on a 4-column grid give columns 2 to 4.
    r.left = std::clamp(std::min(range.left, range.right), 1, maxColumn);
    r.right = std::clamp(std::max(range.left, range.right), 1, maxColumn);
    r.top = std::clamp(std::min(range.top, range.bottom), 1, maxRow);
    r.bottom = std::clamp(std::max(range.top, range.bottom), 1, maxRow);
    m_selection = r;
}

void TAddressGrid::SelectAll()
{
    Select({1, 1, m_columns, m_rows});
}

void TAddressGrid::SetPortOnSelection(int port)
{
    // Ports outside the range are ignored.
    if (port < 0 || port >= PortsPerController)
        return;
    const bool doubleSided = IsDoubleSided();
    const int face = FaceColumns();
    constexpr int FrontPorts = PortsPerController / 2;
    for (int r = m_selection.top; r <= m_selection.bottom; ++r)
        for (int c = m_selection.left; c <= m_selection.right; ++c) {
            if (!IsEditable(c, r))
                continue;
            // On a double-sided display the lower half of the ports serves the front face and the
            // upper half the back. With 8 ports, ports 0–3 go only to columns up to FaceColumns();
            // other cells are left alone.
            if (doubleSided && (port < FrontPorts) != (c <= face))
                continue;
            m_ports[Index(c, r)] = static_cast<uint8_t>(port);
        }
}

eGridKey TAddressGrid::KeyDown(int key, Qt::KeyboardModifiers modifiers)
{
    const TGridCell current = CurrentCell();
    // Escape, and any key while the current cell is a header, go back to the caller.
    if (key == Qt::Key_Escape || !IsDataCell(current.column, current.row))
        return gkPassOn;
    const bool control = modifiers & Qt::ControlModifier;
    const bool command = modifiers & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier);
    // Ctrl+A, Ctrl+C and Ctrl+V; other modifiers held with Control do not stop them.
    const bool clipboardKey = control && (key == Qt::Key_A || key == Qt::Key_C || key == Qt::Key_V);
    // A cross's cut-out takes only Delete and the selection and clipboard keys.
    if (IsCutout(current.column, current.row) && key != Qt::Key_Delete && !clipboardKey)
        return gkPassOn;
    const size_t cell = Index(current.column, current.row);
    const QStringView text = TextView(cell);
    switch (key) {
    case Qt::Key_F2:
        return gkBeginEdit;
    case Qt::Key_Backspace:
        // Backspace trims the current cell only, not the selection.
        if (!text.isEmpty())
            SetText(cell, text.chopped(1).toString());
        return gkConsumed;
    case Qt::Key_Delete:
        DeleteSelection();
        return gkConsumed;
    default:
        break;
    }
    if (clipboardKey) {
        if (key == Qt::Key_A) {
            SelectAll();
            return gkConsumed;
        }
        return key == Qt::Key_C ? gkCopy : gkPaste;
    }
    // A full cell takes no more digits, and the key goes to the caller like a navigation key.
    if (text.size() >= AddressLength || IsNavigationKey(key))
        return gkPassOn;
    const QChar digit = HexDigitOfKey(key);
    // Non-hex keys and modifier combinations are swallowed, so they never reach the caller as
    // text.
    if (command || digit.isNull())
        return gkConsumed;
    TypeDigit(digit);
    return gkConsumed;
}

bool TAddressGrid::TypeDigit(QChar digit)
{
    const TGridCell current = CurrentCell();
    const size_t i = Index(current.column, current.row);
    SetText(i, TextView(i).toString() + digit.toUpper());
    // Completing an address also puts the cell on the port last set by ShowPort; on a cross
    // display the port is never changed this way.
    if (IsCompleteAddress(TextView(i)) && m_currentPort >= 0 && !IsCross())
        m_ports[i] = static_cast<uint8_t>(m_currentPort);
    return true;
}

void TAddressGrid::DeleteSelection()
{
    for (int r = m_selection.top; r <= m_selection.bottom; ++r)
        for (int c = m_selection.left; c <= m_selection.right; ++c)
            if (IsEditable(c, r))
                SetText(Index(c, r), QStringView());
}

QString TAddressGrid::CopySelection() const
{
    // Nothing is copied when the selection is outside the grid, as on an empty one.
    if (!IsDataCell(m_selection.left, m_selection.top))
        return {};
    QString text;
    const bool severalRows = m_selection.bottom > m_selection.top;
    const qsizetype cells = qsizetype(m_selection.right - m_selection.left + 1) * (m_selection.bottom - m_selection.top + 1);
    // Reserves four characters and a separator per cell, plus two per row for CR LF.
    text.reserve(cells * (AddressLength + 1) + 2 * (m_selection.bottom - m_selection.top + 1));
    for (int r = m_selection.top; r <= m_selection.bottom; ++r) {
        if (r > m_selection.top)
            text += QStringLiteral("\r\n");
        for (int c = m_selection.left; c <= m_selection.right; ++c) {
            if (c > m_selection.left)
                text += QLatin1Char('\t');
            text += TextView(Index(c, r));
        }
    }
    if (severalRows)
        text += QStringLiteral("\r\n");
    return text;
}

bool TAddressGrid::PasteSelection(const QString &text)
{
    if (text.isEmpty())
        return false;
    // Rows end with CR LF, CR or LF (text from this program, and from programs of this
    // system, which end lines with LF alone); items end with TAB.
    const TGridCell origin = CurrentCell();
    const qsizetype size = text.size();
    const QChar *chars = text.constData();
    bool changed = false;
    int row = origin.row;
    qsizetype at = 0;
    // at may equal size, so the end of the text is handled as a line end. Text ending in a line
    // break produces one more empty row, which changes nothing; rows past the grid are dropped.
    while (at <= size && row <= m_rows) {
        int column = origin.column;
        qsizetype itemStart = at;
        bool lineEnd = false;
        while (!lineEnd) {
            // Past the end, a virtual LF closes the last item.
            const QChar c = at < size ? chars[at] : QChar(u'\n');
            lineEnd = c == u'\r' || c == u'\n';
            if (lineEnd || c == u'\t') {
                const QStringView item(chars + itemStart, at - itemStart);
                // Only items of exactly four hex characters land, and only in editable cells; any
                // other item leaves its cell alone but still moves to the next column.
                if (item.size() == AddressLength && IsEditable(column, row)
                    && std::all_of(item.begin(), item.end(), [](QChar d) { return IsAddressEditorChar(d); })) {
                    const size_t cell = Index(column, row);
                    std::array<char16_t, AddressLength> upper{};
                    for (int k = 0; k < AddressLength; ++k)
                        upper[size_t(k)] = item[k].toUpper().unicode();
                    const QStringView address(upper.data(), AddressLength);
                    // changed is set only when the cell's text actually differs.
                    if (TextView(cell) != address) {
                        SetText(cell, address);
                        changed = true;
                    }
                }
                ++column;
                itemStart = at + 1;
            }
            // CR LF counts as a single line end.
            if (lineEnd && c == u'\r' && at + 1 < size && chars[at + 1] == u'\n')
                ++at;
            ++at;
        }
        ++row;
    }
    return changed;
}

void TAddressGrid::EndCellEdit(int column, int row, const QString &text)
{
    // The edited text is cut to four characters and upper-cased.
    if (IsEditable(column, row))
        SetText(Index(column, row), text.left(AddressLength).toUpper());
}

uint8_t TAddressGrid::ShowPort(int port)
{
    // Out-of-range ports are clamped into range; the value returned is 1-based.
    m_currentPort = std::clamp(port, 0, PortsPerController - 1);
    m_presenting = true;
    return static_cast<uint8_t>(m_currentPort + 1);
}

uint8_t TAddressGrid::ShowAllPorts()
{
    m_presenting = true;
    return 254;
}

bool TAddressGrid::EndPresentation()
{
    // Tells the caller whether a presentation was running.
    const bool wasRunning = m_presenting;
    m_presenting = false;
    return wasRunning;
}

TAddressCheck TAddressGrid::ValidateAddresses() const
{
    TAddressCheck check;
    std::array<int, PortsPerController> perPort{};
    // Scans column by column and stops at the first port over the limit, so incomplete then lists
    // only the cells scanned before it.
    for (int c = 1; c <= m_columns; ++c)
        for (int r = 1; r <= m_rows; ++r) {
            const size_t i = Index(c, r);
            const bool cutout = !m_cutouts.empty() && m_cutouts[i];
            if (!cutout && !IsCompleteAddress(TextView(i)))
                check.incomplete.push_back({c, r});
            const uint8_t port = m_ports[i];
            // Ports outside the range are not counted against any port.
            if (port >= PortsPerController)
                continue;
            // The check fails on the board that goes one past MaxBoardsPerPort.
            if (++perPort[port] > MaxBoardsPerPort) {
                check.ok = false;
                check.overPort = port;
                check.overCell = {c, r};
                return check;
            }
        }
    return check;
}

QByteArray TAddressGrid::ExportBytes()
{
    // StoreGrid runs first, so the exported bytes include the edits.
    StoreGrid();
    return AddressingFileBytes(m_display.boards, m_columns, m_rows);
}

bool TAddressGrid::ExportFile(const QString &path, TSystemError *why)
{
    return SaveFileBytes(path, ExportBytes(), why);
}

// ---- addressing file ------------------------------------------------------------------------

QByteArray AddressingFileBytes(const std::vector<TBoard> &boards, int gridColumns, int gridRows)
{
    QByteArray body;
    {
        QXmlStreamWriter w(&body);
        w.setAutoFormatting(true);
        w.writeStartElement(QStringLiteral("KRVVX5ADR"));
        w.writeAttribute(QStringLiteral("ver"), ProgramVersion);
        w.writeEmptyElement(QStringLiteral("Settings"));
        w.writeAttribute(QStringLiteral("Width"), QString::number(gridColumns));
        w.writeAttribute(QStringLiteral("Height"), QString::number(gridRows));
        w.writeStartElement(QStringLiteral("Boards"));
        for (size_t i = 0; i < boards.size(); ++i) {
            // Boards are written as BD1, BD2 and onwards, in list order.
            w.writeEmptyElement(QStringLiteral("BD") + QString::number(i + 1));
            boards[i].WriteXml(w);
        }
        w.writeEndElement();
        w.writeEndElement();
    }
    // No document start is written, so the declaration is added here; the body is trimmed and ends
    // with a single newline.
    return QByteArrayLiteral("<?xml version=\"1.0\" encoding=\"utf-8\"?>\n") + body.trimmed() + '\n';
}

QString TAddressFileRead::Text() const
{
    // The parser's message is added only when there is one.
    return error.isEmpty() ? Msg(172) : Labelled(Msg(172), error);
}

TAddressFileRead ReadAddressingFile(const QByteArray &bytes)
{
    TAddressFileRead result;
    result.outcome = TAddressFileRead::afError;
    // Oversized input is rejected before any parsing.
    if (bytes.size() > MaxAddressingFileSize) {
        result.reason = TAddressFileRead::arTooLarge;
        return result;
    }
    // One pass of a stream reader (a document tree of a large grid costs more than linear
    // time); each board child is read by the board node's own rules.
    QXmlStreamReader reader(bytes);
    int depth = 0;
    bool knownRoot = false;
    bool settings = false;
    bool boardsSeen = false;
    bool inBoards = false;
    std::vector<TBoard> boards;
    while (!reader.atEnd()) {
        switch (reader.readNext()) {
        // Any document type declaration rejects the file.
        case QXmlStreamReader::DTD:
            result.reason = TAddressFileRead::arDocumentType;
            return result;
        case QXmlStreamReader::StartElement: {
            ++depth;
            const QStringView name = reader.qualifiedName();
            // Only a KRVVX5ADR root makes its children count.
            if (depth == 1) {
                knownRoot = name == QLatin1String("KRVVX5ADR");
            } else if (depth == 2 && knownRoot) {
                settings = settings || name == QLatin1String("Settings");
                // Only the first Boards element is read; later ones are ignored.
                inBoards = !boardsSeen && name == QLatin1String("Boards");
                boardsSeen = boardsSeen || inBoards;
            } else if (depth == 3 && inBoards) {
                const QXmlStreamAttributes attributes = reader.attributes();
                // Gives nullopt for an attribute the element does not have.
                auto value = [&attributes](QLatin1String wanted) -> std::optional<QStringView> {
                    for (const QXmlStreamAttribute &a : attributes)
                        if (a.qualifiedName() == wanted)
                            return a.value();
                    return std::nullopt;
                };
                TBoard board;
                // A board whose attributes fail to read is dropped, which then fails the
                // board-count check on import.
                if (board.ReadAttributes(value(QLatin1String("Adress")), value(QLatin1String("Port")),
                                         value(QLatin1String("x")), value(QLatin1String("y")))) {
                    // A malformed address becomes empty rather than rejecting the board.
                    board.address = CleanAddress(board.address);
                    boards.push_back(std::move(board));
                }
            }
            break;
        }
        case QXmlStreamReader::EndElement:
            // Leaving any element at depth 2 ends the Boards section.
            if (depth == 2)
                inBoards = false;
            --depth;
            break;
        default:
            break;
        }
    }
    if (reader.hasError()) {
        result.reason = TAddressFileRead::arNotXml;
        result.error = QStringLiteral("%1 (%2:%3)").arg(reader.errorString()).arg(reader.lineNumber()).arg(reader.columnNumber());
        return result;
    }
    result.outcome = TAddressFileRead::afNoChange;
    // Well-formed XML without the root, Settings and Boards gives afNoChange rather than an error.
    if (!knownRoot || !settings || !boardsSeen)
        return result;
    result.outcome = TAddressFileRead::afBoards;
    result.boards = std::move(boards);
    return result;
}

TAddressFileRead ImportAddressingBytes(TAddressGrid &grid, const QByteArray &bytes)
{
    TAddressFileRead read = ReadAddressingFile(bytes);
    if (read.outcome != TAddressFileRead::afBoards)
        return read;
    const size_t cells = static_cast<size_t>(grid.Columns()) * static_cast<size_t>(grid.Rows());
    // The count must match the grid exactly: a 10×4 grid needs 40 boards.
    if (read.boards.size() != cells) {
        read.outcome = TAddressFileRead::afError;
        read.reason = TAddressFileRead::arBoardCount;
        read.boards.clear();
        return read;
    }
    grid.GetDisplay().boards = read.boards;
    // The given copies are left as they were, so CellsChanged reports the import as a change.
    grid.FillGrid();
    return read;
}

TAddressFileRead ImportAddressingFile(TAddressGrid &grid, const QString &path)
{
    QFile file(path);
    TAddressFileRead result;
    result.outcome = TAddressFileRead::afError;
    if (!OpenFileForReading(file, QIODevice::ReadOnly, &result.why)) {
        result.reason = TAddressFileRead::arUnreadable;
        return result;
    }
    // The size is checked before any read.
    if (file.size() > MaxAddressingFileSize) {
        result.reason = TAddressFileRead::arTooLarge;
        return result;
    }
    errno = 0;
    // Reads one byte past the limit, so a file that grew after the size check is still rejected as
    // too large when the bytes are read.
    const QByteArray bytes = file.read(MaxAddressingFileSize + 1);
    if (file.error() != QFileDevice::NoError) {
        result.reason = TAddressFileRead::arUnreadable;
        result.why = LastSystemError();
        return result;
    }
    return ImportAddressingBytes(grid, bytes);
}
