/*
 * Holds a display's controller setup: its board grid and addressing, its brightness schedule and
 * its sensor curve. It converts these to and from an XML node and the controller's binary
 * configuration record. SetSize and SetKind rebuild the board grid from the board and display
 * types, and SetDefaultAddressing fills in ports and places. CheckConfig validates the boards
 * before BuildConfigImage writes a record, while ReadConfigRecord checks a whole record before
 * changing anything. ReadXml builds a copy of the display from the node and assigns it only when
 * every part was read, so a failing node leaves the display as it was.
 */
#include "model/Utvx5display.h"

#include "model/Ulngstrings.h"
#include "model/Utsizehelper.h"

#include <QXmlStreamAttributes>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

#include <algorithm>
#include <limits>

namespace {

// Offsets inside the configuration record.
constexpr int RecPixelWidth = 0;
constexpr int RecPixelHeight = 2;
constexpr int RecBoardType = 4;
constexpr int RecDisplayType = 5;
constexpr int RecAddresses = 6;
// Each board address takes two bytes, so a port's address slots span twice the number of boards it
// may drive.
constexpr int RecAddressesPerPort = 2 * MaxBoardsPerPort;
// The address table runs from RecAddresses up to here, 640 bytes; the board map then holds one
// byte per grid cell, 320 bytes up to RecSchedule.
constexpr int RecBoardMap = 646;
constexpr int RecSchedule = 966;
constexpr int RecForAllDays = 1134;
// The four J curve values occupy bytes 1135..1138 and the three P values bytes 1139..1141.
constexpr int RecBrightJ = 1135;
constexpr int RecBrightP = 1139;

// Default sensor curve, taken when a display node stores seven zeros.
constexpr std::array<uint8_t, 7> DefaultCurve = {1, 2, 3, 4, 25, 50, 75};

QString BoolText(bool v)
{
    return v ? QStringLiteral("true") : QStringLiteral("false");
}

// The attribute's value; nothing when the node has no such attribute.
std::optional<QStringView> AttributeValue(const QXmlStreamAttributes &attributes, QLatin1String name)
{
    // The qualified name must match exactly, letter case included, and the first match wins.
    for (const QXmlStreamAttribute &a : attributes)
        if (a.qualifiedName() == name)
            return a.value();
    return std::nullopt;
}

// "true" or "false" in any letter case.
bool ReadBoolAttr(const QXmlStreamAttributes &attributes, QLatin1String name, bool &out)
{
    const std::optional<QStringView> text = AttributeValue(attributes, name);
    if (!text)
        return false;
    if (text->compare(QLatin1String("true"), Qt::CaseInsensitive) == 0) {
        out = true;
        return true;
    }
    if (text->compare(QLatin1String("false"), Qt::CaseInsensitive) == 0) {
        out = false;
        return true;
    }
    // Any other text, such as "1" or "yes", counts as unreadable and leaves out untouched.
    return false;
}

// An unsigned decimal number not above max.
bool ReadUInt(std::optional<QStringView> text, uint32_t max, uint32_t &out)
{
    if (!text)
        return false;
    bool ok = false;
    // toUInt fails on an empty or non-numeric text, and a value above max is refused too; with max
    // 255, the text "300" gives false and leaves out untouched.
    const uint v = text->toUInt(&ok, 10);
    if (!ok || v > max)
        return false;
    out = v;
    return true;
}

bool ReadUIntAttr(const QXmlStreamAttributes &attributes, QLatin1String name, uint32_t max, uint32_t &out)
{
    return ReadUInt(AttributeValue(attributes, name), max, out);
}

bool ReadByteAttr(const QXmlStreamAttributes &attributes, QLatin1String name, uint8_t &out)
{
    uint32_t v = 0;
    if (!ReadUIntAttr(attributes, name, 255, v))
        return false;
    out = static_cast<uint8_t>(v);
    return true;
}

bool IsHexDigit(QChar c)
{
    return (c >= QLatin1Char('0') && c <= QLatin1Char('9')) || (c >= QLatin1Char('a') && c <= QLatin1Char('f'))
           || (c >= QLatin1Char('A') && c <= QLatin1Char('F'));
}

// Expects a hexadecimal digit; BuildConfigImage reaches this only for addresses that passed
// IsHexAddress in CheckConfig. Example: 'b' gives 11.
int HexValue(QChar c)
{
    const char16_t u = c.unicode();
    if (u >= u'0' && u <= u'9')
        return u - u'0';
    if (u >= u'a' && u <= u'f')
        return u - u'a' + 10;
    return u - u'A' + 10;
}

bool IsHexAddress(const QString &address)
{
    if (address.size() != 4)
        return false;
    for (QChar c : address)
        if (!IsHexDigit(c))
            return false;
    return true;
}

QChar ScheduleLetter(uint8_t value)
{
    if (value == BrightnessAutomatic)
        return QLatin1Char('X');
    // The text holds 'A'..'K'; anything higher is kept as the highest letter so the node
    // still reads back.
    const int v = value > MaxScheduleTextValue ? MaxScheduleTextValue : value;
    // Example: 3 becomes 'D'.
    return QChar(u'A' + v);
}

bool ScheduleValue(QChar c, uint8_t &out)
{
    if (c == QLatin1Char('X')) {
        out = BrightnessAutomatic;
        return true;
    }
    // Only upper-case letters from 'A' to 'A' + MaxScheduleTextValue are taken, so any letter
    // ScheduleLetter writes reads back; lower case or any other character fails.
    if (c >= QLatin1Char('A') && c.unicode() <= u'A' + MaxScheduleTextValue) {
        out = static_cast<uint8_t>(c.unicode() - u'A');
        return true;
    }
    return false;
}

void PutU16BE(QByteArray &a, int pos, uint32_t v)
{
    // The high byte goes first: 0x0140 is stored as 0x01, 0x40.
    a[pos] = static_cast<char>((v >> 8) & 0xFF);
    a[pos + 1] = static_cast<char>(v & 0xFF);
}

uint8_t ByteAt(const QByteArray &a, int pos)
{
    return static_cast<uint8_t>(a.at(pos));
}

QString HexByte(uint8_t v)
{
    // Two upper-case digits with a leading zero: 10 gives "0A".
    return QStringLiteral("%1").arg(v, 2, 16, QLatin1Char('0')).toUpper();
}

} // namespace

// ---------------------------------------------------------------------------------------
// TBoard

void TBoard::WriteXml(QXmlStreamWriter &writer) const
{
    // The attribute is spelled "Adress" both here and in ReadXml; the two must stay the same for
    // saved files to read back.
    writer.writeAttribute(QStringLiteral("Adress"), address);
    writer.writeAttribute(QStringLiteral("Port"), QString::number(port));
    writer.writeAttribute(QStringLiteral("x"), QString::number(x));
    writer.writeAttribute(QStringLiteral("y"), QString::number(y));
}

bool TBoard::ReadXml(const QXmlStreamAttributes &attributes)
{
    // A missing attribute reaches ReadAttributes as an empty optional and fails there.
    return ReadAttributes(AttributeValue(attributes, QLatin1String("Adress")),
                          AttributeValue(attributes, QLatin1String("Port")), AttributeValue(attributes, QLatin1String("x")),
                          AttributeValue(attributes, QLatin1String("y")));
}

bool TBoard::ReadAttributes(std::optional<QStringView> adress, std::optional<QStringView> portText,
                            std::optional<QStringView> xText, std::optional<QStringView> yText)
{
    uint32_t portValue = 0;
    uint32_t xValue = 0;
    uint32_t yValue = 0;
    // All four texts are parsed before anything is stored, so a failing node leaves the board as
    // it was. The y limit is the int32_t maximum, which keeps the cast below lossless.
    if (!adress || !ReadUInt(portText, PortsPerController - 1, portValue)
        || !ReadUInt(xText, std::numeric_limits<uint32_t>::max(), xValue)
        || !ReadUInt(yText, std::numeric_limits<int32_t>::max(), yValue))
        return false;
    address = adress->toString();
    port = static_cast<uint8_t>(portValue);
    x = xValue;
    y = static_cast<int32_t>(yValue);
    return true;
}

// ---------------------------------------------------------------------------------------
// TVX5Display

TVX5Display::TVX5Display() : Name(Msg(167))
{
    // Every schedule entry starts at the highest fixed brightness; SetSize(1, 1) then builds the
    // grid for the default board type.
    schedule.fill(MaxScheduleBrightness);
    SetSize(1, 1);
}

TVX5Display::TVX5Display(const TVX5Display &other)
{
    // Members start from their in-class defaults, and CopyFrom overwrites everything but the
    // previous kind.
    CopyFrom(other);
}

TVX5Display &TVX5Display::operator=(const TVX5Display &other)
{
    if (this != &other) {
        // The previous kind is not taken from other; it is reset to fixed values before the copy.
        previousWidth = 1;
        previousHeight = 1;
        previousDisplayType = 255;
        previousBoardType = BoardTypeNone;
        CopyFrom(other);
    }
    return *this;
}

void TVX5Display::CopyFrom(const TVX5Display &other)
{
    Width = other.Width;
    Height = other.Height;
    DisplayType = other.DisplayType;
    BoardType = other.BoardType;
    Name = other.Name;
    IP = other.IP;
    Port = other.Port;
    BrightnessForAllDays = other.BrightnessForAllDays;
    Bright_J1 = other.Bright_J1;
    Bright_J2 = other.Bright_J2;
    Bright_J3 = other.Bright_J3;
    Bright_J4 = other.Bright_J4;
    Bright_P1 = other.Bright_P1;
    Bright_P2 = other.Bright_P2;
    Bright_P3 = other.Bright_P3;
    Checked = other.Checked;
    listedForSending = other.listedForSending;
    Halves = other.Halves;
    // The grid comes from the copied kind; the source's boards are then laid over it. A
    // source whose list does not match its size gives what fits.
    boards.clear();
    columns = other.columns;
    rows = other.rows;
    pixelWidth = other.pixelWidth;
    pixelHeight = other.pixelHeight;
    // SetSize recomputes columns, rows and pixel size from the copied kind and refills boards with
    // default boards, so the values copied just above survive only when a dimension is zero.
    SetSize(Width, Height);
    if (Width == 0 || Height == 0) {
        // SetSize kept the grid as it was: take the source's as it stands.
        boards = other.boards;
    } else {
        // Example: a source with 6 boards whose grid needs 8 gives its 6 boards followed by 2
        // default ones; a source with 10 boards gives only its first 8.
        const size_t n = std::min(boards.size(), other.boards.size());
        std::copy_n(other.boards.begin(), n, boards.begin());
    }
    schedule = other.schedule;
}

void TVX5Display::SetSize(int width, int height)
{
    Width = width;
    Height = height;
    // A zero width or height records the dimension but keeps columns, rows, pixel size and boards
    // as they were.
    if (width == 0 || height == 0)
        return;
    const TBoardDimensions &d = BoardDimensions(BoardType);
    // Example: a board type two boards across, at width 3, gives 6 columns.
    columns = static_cast<uint32_t>(d.boardsAcross * width);
    rows = d.boardsDown * height;
    TSizeHelper::PixelSize(width, height, BoardType, Halves, pixelWidth, pixelHeight);
    // assign replaces every board with a default one, so any addressing is lost; a negative count
    // becomes 0.
    boards.assign(static_cast<size_t>(std::max<qint64>(0, BoardCellCount())), TBoard());
}

void TVX5Display::SetKind(int width, int height, uint8_t displayType, eBoardType moduleType, bool halves)
{
    // The old kind is saved before anything changes. SetSize must run before SetDefaultAddressing,
    // which reads the new columns, rows and types.
    previousWidth = Width;
    previousHeight = Height;
    previousDisplayType = DisplayType;
    previousBoardType = BoardType;
    DisplayType = displayType;
    BoardType = moduleType;
    Halves = halves;
    SetSize(width, height);
    SetDefaultAddressing();
}

void TVX5Display::SetDefaultAddressing()
{
    // A double-sided display lays its second face to the right of the first, so each grid row is
    // twice as wide.
    const uint32_t gridColumns = IsDoubleSided() ? 2 * columns : columns;
    auto boardAt = [&](uint32_t i, int32_t r) -> TBoard * {
        const qint64 index = static_cast<qint64>(i) + static_cast<qint64>(r) * gridColumns;
        // An index beyond the list gives null, so a boards list shorter than the grid is skipped
        // rather than overrun.
        return index < static_cast<qint64>(boards.size()) ? &boards[static_cast<size_t>(index)] : nullptr;
    };
    if (DisplayType == dtRectSingle || DisplayType == dtRectDouble) {
        // Each board at its own cell, as the addressing window stores the grid unedited.
        for (int32_t r = 0; r < rows; ++r)
            for (uint32_t i = 0; i < gridColumns; ++i)
                if (TBoard *b = boardAt(i, r)) {
                    // Columns of the first face go to port 0 and those of the second face to port
                    // 4; addresses keep whatever they held.
                    b->port = i < columns ? 0 : 4;
                    b->x = i;
                    b->y = r;
                }
        return;
    }
    // Display types that are neither rectangular nor a cross keep their boards unchanged.
    if (!IsCross())
        return;
    // BoardType 2 or 3 uses the double cutout table and six columns per face; other types use the
    // single table and three columns.
    const bool large = BoardType == 2 || BoardType == 3;
    const uint32_t faceColumns = large ? 6 : 3;
    for (int32_t r = 0; r < rows; ++r) {
        for (uint32_t i = 0; i < gridColumns; ++i) {
            TBoard *b = boardAt(i, r);
            if (!b)
                continue;
            // The cutout tables hold 1-based positions, hence the +1 on both coordinates.
            const TBoardPosition pos{static_cast<int>(i) + 1, r + 1};
            const bool cutout = large ? std::find(CrossCutoutsDouble.begin(), CrossCutoutsDouble.end(), pos)
                                            != CrossCutoutsDouble.end()
                                      : std::find(CrossCutoutsSingle.begin(), CrossCutoutsSingle.end(), pos)
                                            != CrossCutoutsSingle.end();
            // Cutouts get a complete dummy address and port 7. Every other board has its address
            // cleared, so AddressesComplete stays false until each address is entered. Example: i
            // = 4 goes to port 4 for small boards and to port 0 for large ones.
            if (cutout) {
                b->address = QStringLiteral("0000");
                b->port = 7;
            } else {
                b->address.clear();
                b->port = i < faceColumns ? 0 : 4;
            }
            b->x = i;
            b->y = r;
        }
    }
}

bool TVX5Display::AddressesComplete() const
{
    if (boards.empty())
        return false;
    // Only the length is tested here; CheckConfig is where the digits must also be hexadecimal.
    return std::all_of(boards.begin(), boards.end(), [](const TBoard &b) { return b.address.size() == 4; });
}

bool TVX5Display::BoardsSharePosition() const
{
    std::vector<std::pair<uint32_t, int32_t>> positions;
    positions.reserve(boards.size());
    for (const TBoard &b : boards)
        positions.emplace_back(b.x, b.y);
    // Sorting puts equal positions side by side: (1,0), (0,0), (1,0) sorts to (0,0), (1,0), (1,0),
    // and adjacent_find then finds the pair.
    std::sort(positions.begin(), positions.end());
    return std::adjacent_find(positions.begin(), positions.end()) != positions.end();
}

qint64 TVX5Display::BoardCellCount() const
{
    // Computed in 64 bits so that a large column count times rows cannot overflow.
    const qint64 n = static_cast<qint64>(columns) * rows;
    return IsDoubleSided() ? 2 * n : n;
}

void TVX5Display::WriteXml(QXmlStreamWriter &writer) const
{
    // All attributes go before the first child element, because the writer attaches them to the
    // open start element; the caller opens the display's own element.
    writer.writeAttribute(QStringLiteral("Name"), Name);
    writer.writeAttribute(QStringLiteral("IP"), IP);
    writer.writeAttribute(QStringLiteral("Port"), QString::number(static_cast<uint32_t>(Port)));
    writer.writeAttribute(QStringLiteral("Width"), QString::number(static_cast<uint32_t>(Width)));
    writer.writeAttribute(QStringLiteral("Height"), QString::number(static_cast<uint32_t>(Height)));
    writer.writeAttribute(QStringLiteral("DisplayType"), QString::number(DisplayType));
    writer.writeAttribute(QStringLiteral("BoardType"), QString::number(BoardType));
    writer.writeAttribute(QStringLiteral("Checked"), BoolText(Checked));
    writer.writeAttribute(QStringLiteral("Halves"), BoolText(Halves));

    writer.writeStartElement(QStringLiteral("Boards"));
    for (size_t k = 0; k < boards.size(); ++k) {
        // Children are named BD1, BD2 and so on in list order; ReadBoardNodes goes by order alone,
        // not by these names.
        writer.writeStartElement(QStringLiteral("BD") + QString::number(k + 1));
        boards[k].WriteXml(writer);
        writer.writeEndElement();
    }
    writer.writeEndElement();

    writer.writeStartElement(QStringLiteral("Brightness"));
    writer.writeAttribute(QStringLiteral("BrightnessForAllDays"), BoolText(BrightnessForAllDays));
    writer.writeAttribute(QStringLiteral("Bright_J1"), QString::number(Bright_J1));
    writer.writeAttribute(QStringLiteral("Bright_J2"), QString::number(Bright_J2));
    writer.writeAttribute(QStringLiteral("Bright_J3"), QString::number(Bright_J3));
    writer.writeAttribute(QStringLiteral("Bright_J4"), QString::number(Bright_J4));
    writer.writeAttribute(QStringLiteral("Bright_P1"), QString::number(Bright_P1));
    writer.writeAttribute(QStringLiteral("Bright_P2"), QString::number(Bright_P2));
    writer.writeAttribute(QStringLiteral("Bright_P3"), QString::number(Bright_P3));
    QString text;
    text.reserve(ScheduleSize);
    // One letter per schedule entry, so the text has ScheduleSize letters.
    for (uint8_t v : schedule)
        text.append(ScheduleLetter(v));
    writer.writeCharacters(text);
    writer.writeEndElement();
}

namespace {

// What the Brightness child of a display node held.
struct TBrightnessNode
{
    // A set seen stops a second Brightness child from being read; ReadXml rejects the node when
    // seen stays false.
    bool seen = false;
    // Every attribute readable and nothing but text inside.
    bool valid = true;
    bool forAllDays = true;
    std::array<uint8_t, 7> curve{};
    // The schedule text; no longer than one letter beyond the schedule (it is wrong then).
    QString text;
};

// The board nodes of a Boards child, laid over the grid's boards in order; the reader goes
// from the child's start element to its end element. False when a board node cannot be
// read or there are more of them than boards.
bool ReadBoardNodes(QXmlStreamReader &reader, std::vector<TBoard> &boards)
{
    // After the first failure valid stays false, but the remaining children are still skipped, so
    // the reader ends at the Boards end element. A failing node is read into a temporary, so
    // boards[k] keeps its content. Fewer nodes than boards is accepted, and the rest keep their
    // defaults. Example: 8 boards and 9 nodes fail on the ninth, as k is then 8.
    size_t k = 0;
    bool valid = true;
    while (reader.readNextStartElement()) {
        if (valid) {
            TBoard board;
            valid = k < boards.size() && board.ReadXml(reader.attributes());
            if (valid)
                boards[k++] = std::move(board);
        }
        reader.skipCurrentElement();
    }
    return valid;
}

// The Brightness child: its curve attributes and its text; any element, comment or other
// node inside it makes it invalid. Whitespace-only text between other nodes does not count,
// as it does not in the file's document tree.
void ReadBrightnessNode(QXmlStreamReader &reader, TBrightnessNode &node)
{
    node.seen = true;
    const QXmlStreamAttributes attributes = reader.attributes();
    static const char *const curveNames[7] = {"Bright_J1", "Bright_J2", "Bright_J3", "Bright_J4",
                                              "Bright_P1", "Bright_P2", "Bright_P3"};
    node.valid = ReadBoolAttr(attributes, QLatin1String("BrightnessForAllDays"), node.forAllDays);
    // Curve reading stops at the first unreadable value, in the order of curveNames.
    for (size_t i = 0; i < node.curve.size() && node.valid; ++i)
        node.valid = ReadByteAttr(attributes, QLatin1String(curveNames[i]), node.curve[i]);
    while (!reader.atEnd()) {
        switch (reader.readNext()) {
        case QXmlStreamReader::EndElement:
        // An Invalid token ends the read; the error stays on the reader for ReadXml's hasError
        // check.
        case QXmlStreamReader::Invalid:
            return;
        case QXmlStreamReader::Characters:
            // The text stops growing once it passes ScheduleSize; ReadXml rejects any length other
            // than ScheduleSize.
            if (!reader.isWhitespace() && node.text.size() <= ScheduleSize)
                node.text.append(reader.text());
            break;
        case QXmlStreamReader::StartElement:
            node.valid = false;
            // A nested element is skipped whole, so its end element cannot end this loop early.
            reader.skipCurrentElement();
            break;
        default:
            node.valid = false;
            break;
        }
    }
}

// The display node's own attributes.
struct TNodeAttributes
{
    // These views point into the attributes passed to ReadNodeAttributes, which must outlive them.
    QStringView name;
    QStringView ip;
    uint32_t port = 0;
    uint32_t width = 0;
    uint32_t height = 0;
    uint8_t displayType = 0;
    uint8_t boardType = 0;
    bool checked = false;
    bool halves = false;
};

// Reads Name, IP, Port, Width, Height, DisplayType, BoardType, Checked and Halves: the fault
// of the first that is missing or cannot be read, or TooLarge for a grid beyond
// MaxReadableBoards. The texts point into the attributes.
TDisplayNodeFault ReadNodeAttributes(const QXmlStreamAttributes &attributes, TNodeAttributes &out)
{
    const auto fault = [](const char *attribute) {
        return TDisplayNodeFault{eDisplayNodeFault::Attribute, QString::fromLatin1(attribute)};
    };
    const std::optional<QStringView> name = AttributeValue(attributes, QLatin1String("Name"));
    if (!name)
        return fault("Name");
    const std::optional<QStringView> ip = AttributeValue(attributes, QLatin1String("IP"));
    if (!ip)
        return fault("IP");
    out.name = *name;
    out.ip = *ip;
    if (!ReadUIntAttr(attributes, QLatin1String("Port"), 65535, out.port))
        return fault("Port");
    if (!ReadUIntAttr(attributes, QLatin1String("Width"), MaxModulesPerSide, out.width))
        return fault("Width");
    if (!ReadUIntAttr(attributes, QLatin1String("Height"), MaxModulesPerSide, out.height))
        return fault("Height");
    if (!ReadByteAttr(attributes, QLatin1String("DisplayType"), out.displayType))
        return fault("DisplayType");
    if (!ReadByteAttr(attributes, QLatin1String("BoardType"), out.boardType))
        return fault("BoardType");
    if (!ReadBoolAttr(attributes, QLatin1String("Checked"), out.checked))
        return fault("Checked");
    if (!ReadBoolAttr(attributes, QLatin1String("Halves"), out.halves))
        return fault("Halves");

    // A grid the configuration record cannot hold is not taken from a file: no controller
    // could be configured for it, and its boards would only cost memory.
    const TBoardDimensions &dim = BoardDimensions(out.boardType);
    // Display types 1 and 3 count as double-sided here, doubling the cells. Example: boards 2
    // across and 1 down, width 10, height 4, double-sided gives 2·10·1·4·2 = 160 cells.
    const bool doubleSided = out.displayType == 1 || out.displayType == 3;
    const qint64 cells =
        static_cast<qint64>(dim.boardsAcross) * out.width * dim.boardsDown * out.height * (doubleSided ? 2 : 1);
    if (cells > MaxReadableBoards)
        return TDisplayNodeFault{eDisplayNodeFault::TooLarge, QString()};
    return TDisplayNodeFault{};
}

} // namespace

bool TVX5Display::ReadXml(QXmlStreamReader &reader, TDisplayNodeFault *fault)
{
    // fault is optional; with a null pointer the lambda just returns false.
    const auto fail = [fault](eDisplayNodeFault kind, const QString &attribute = QString()) {
        if (fault)
            *fault = TDisplayNodeFault{kind, attribute};
        return false;
    };
    // The attributes come first: a node that fails on them is passed over at once. The rest
    // is read into a copy, so a node that fails leaves this display as it was.
    const QXmlStreamAttributes attributes = reader.attributes();
    TNodeAttributes node;
    const TDisplayNodeFault attributesFault = ReadNodeAttributes(attributes, node);
    if (attributesFault.kind != eDisplayNodeFault::None) {
        // Skipping the element keeps the reader in step, so the caller can go on with the next
        // node.
        reader.skipCurrentElement();
        return fail(attributesFault.kind, attributesFault.attribute);
    }
    // d starts as a copy of this display, so the fields the node does not set carry over.
    TVX5Display d(*this);
    d.Name = node.name.toString();
    d.IP = node.ip.toString();
    d.Port = static_cast<int>(node.port);
    d.DisplayType = node.displayType;
    d.BoardType = static_cast<eBoardType>(node.boardType);
    d.Checked = node.checked;
    d.Halves = node.halves;
    // Clearing first means a zero width or height leaves no boards, since SetSize then keeps the
    // grid; otherwise SetSize builds default boards for ReadBoardNodes to fill.
    d.boards.clear();
    d.SetSize(static_cast<int>(node.width), static_cast<int>(node.height));

    bool boardsSeen = false;
    bool boardsValid = false;
    TBrightnessNode bright;
    while (reader.readNextStartElement()) {
        const QStringView child = reader.qualifiedName();
        // Only the first Boards child and the first Brightness child are read; any later or
        // unknown child is skipped.
        if (!boardsSeen && child == QLatin1String("Boards")) {
            boardsSeen = true;
            boardsValid = ReadBoardNodes(reader, d.boards);
        } else if (!bright.seen && child == QLatin1String("Brightness")) {
            ReadBrightnessNode(reader, bright);
        } else {
            reader.skipCurrentElement();
        }
    }
    // A malformed document returns false without setting fault.
    if (reader.hasError())
        return false;
    // A node without a Boards child also fails here, since boardsValid starts false.
    if (!boardsValid)
        return fail(eDisplayNodeFault::Boards);
    if (!bright.seen || !bright.valid || bright.text.size() != ScheduleSize)
        return fail(eDisplayNodeFault::Brightness);
    // One bad letter rejects the node; whatever part of the schedule d already holds is discarded
    // along with d.
    for (int i = 0; i < ScheduleSize; ++i)
        if (!ScheduleValue(bright.text[i], d.schedule[static_cast<size_t>(i)]))
            return fail(eDisplayNodeFault::Brightness);

    std::array<uint8_t, 7> curve = bright.curve;
    if (std::all_of(curve.begin(), curve.end(), [](uint8_t v) { return v == 0; }))
        curve = DefaultCurve;
    d.BrightnessForAllDays = bright.forAllDays;
    d.Bright_J1 = curve[0];
    d.Bright_J2 = curve[1];
    d.Bright_J3 = curve[2];
    d.Bright_J4 = curve[3];
    d.Bright_P1 = curve[4];
    d.Bright_P2 = curve[5];
    d.Bright_P3 = curve[6];

    d.previousWidth = previousWidth;
    d.previousHeight = previousHeight;
    d.previousDisplayType = previousDisplayType;
    d.previousBoardType = previousBoardType;
    *this = std::move(d);
    return true;
}

// ---------------------------------------------------------------------------------------
// Configuration record

int TVX5Display::BoardMapCell(uint32_t x, int32_t y) const
{
    // Front-face cells come first, row by row, and back-face cells follow after all of them.
    // Example: 4 columns, 2 rows, double-sided, x = 5, y = 1 gives (5 − 4) + 4·(1 + 2) = 13. A
    // position outside the grid or beyond MaxBoardCells gives −1.
    if (y < 0 || y >= rows)
        return -1;
    qint64 cell;
    if (x < columns)
        cell = static_cast<qint64>(x) + static_cast<qint64>(columns) * y;
    else if (IsDoubleSided() && x < 2 * static_cast<qint64>(columns))
        cell = static_cast<qint64>(x - columns) + static_cast<qint64>(columns) * (y + static_cast<qint64>(rows));
    else
        return -1;
    if (cell >= MaxBoardCells)
        return -1;
    return RecBoardMap + static_cast<int>(cell);
}

TConfigProblem TVX5Display::CheckConfig() const
{
    TConfigProblem problem;
    // The checks run in this order and the first that fails decides the message; message 0 means
    // the display can be sent.
    if (DisplayType > dtCrossDouble) {
        problem.message = 185;
        return problem;
    }
    if (boards.empty()) {
        problem.message = 257;
        return problem;
    }
    // Every board needs four hexadecimal digits, a controller port and a place in the grid.
    const qint64 gridColumns = IsDoubleSided() ? 2 * static_cast<qint64>(columns) : static_cast<qint64>(columns);
    for (const TBoard &b : boards) {
        if (b.port >= PortsPerController || !IsHexAddress(b.address) || b.x >= gridColumns || b.y < 0 || b.y >= rows) {
            problem.message = 256;
            return problem;
        }
    }
    // Checked before the ports: a grid above 320 cells always has a port above 40 boards,
    // and no addressing can make such a display fit.
    if (BoardCellCount() > MaxBoardCells) {
        problem.message = MsgTooManyBoardCells;
        return problem;
    }
    // Boards that share a cell would leave the others of the board map empty: the display
    // needs its addressing first (the sender refuses it for the same reason).
    if (BoardsSharePosition()) {
        problem.message = MsgBoardsSharePosition;
        return problem;
    }
    // Port capacity in column order (each column from the top), as the addressing window
    // walks the grid, so both name the same board.
    std::vector<size_t> order(boards.size());
    for (size_t i = 0; i < order.size(); ++i)
        order[i] = i;
    // The stable sort goes by column and then row, so the board reported for an overfull port is
    // the first one in column order.
    std::stable_sort(order.begin(), order.end(), [this](size_t a, size_t b) {
        return std::pair(boards[a].x, boards[a].y) < std::pair(boards[b].x, boards[b].y);
    });
    std::array<int, PortsPerController> perPort{};
    for (size_t i : order) {
        const TBoard &b = boards[i];
        // The first board to push its port past MaxBoardsPerPort is reported with that port, its
        // column and its row.
        if (++perPort[b.port] > MaxBoardsPerPort) {
            problem.message = 188;
            problem.port = b.port;
            problem.column = b.x;
            problem.row = b.y;
            return problem;
        }
    }
    return problem;
}

int TVX5Display::BuildConfigImage(QByteArray &image) const
{
    // Nothing is written for a display that fails CheckConfig: the image is emptied and the
    // message returned.
    const TConfigProblem problem = CheckConfig();
    if (problem.message != 0) {
        image.clear();
        return problem.message;
    }
    // The zero fill leaves unused address slots and board-map cells at 0; a used cell holds port +
    // 1, so 0 marks an empty cell.
    image.fill(0, DisplayConfigImageSize);
    PutU16BE(image, RecPixelWidth, static_cast<uint32_t>(pixelWidth) & 0xFFFF);
    PutU16BE(image, RecPixelHeight, static_cast<uint32_t>(pixelHeight) & 0xFFFF);
    image[RecBoardType] = static_cast<char>(BoardType);
    image[RecDisplayType] = static_cast<char>(DisplayType);

    std::array<int, PortsPerController> perPort{};
    for (const TBoard &b : boards) {
        const int p = b.port;
        // Slots within a port are handed out in board-list order, and CheckConfig has limited each
        // port to MaxBoardsPerPort, so entry stays within that port's slots. The address "12AB"
        // becomes the bytes 0x12, 0xAB.
        const int entry = RecAddresses + RecAddressesPerPort * p + 2 * perPort[static_cast<size_t>(p)]++;
        image[entry] = static_cast<char>(HexValue(b.address[0]) * 16 + HexValue(b.address[1]));
        image[entry + 1] = static_cast<char>(HexValue(b.address[2]) * 16 + HexValue(b.address[3]));
        // BoardMapCell cannot give −1 here: CheckConfig kept every board inside the grid and the
        // cell count within MaxBoardCells.
        image[BoardMapCell(b.x, b.y)] = static_cast<char>(p + 1);
    }

    // The controller takes fixed levels 0..4 or automatic.
    for (int k = 0; k < ScheduleSize; ++k) {
        uint8_t v = schedule[static_cast<size_t>(k)];
        if (v != BrightnessAutomatic && v > MaxScheduleBrightness)
            v = MaxScheduleBrightness;
        image[RecSchedule + k] = static_cast<char>(v);
    }
    image[RecForAllDays] = BrightnessForAllDays ? 1 : 0;
    image[RecBrightJ] = static_cast<char>(Bright_J1);
    image[RecBrightJ + 1] = static_cast<char>(Bright_J2);
    image[RecBrightJ + 2] = static_cast<char>(Bright_J3);
    image[RecBrightJ + 3] = static_cast<char>(Bright_J4);
    image[RecBrightP] = static_cast<char>(Bright_P1);
    image[RecBrightP + 1] = static_cast<char>(Bright_P2);
    image[RecBrightP + 2] = static_cast<char>(Bright_P3);
    return 0;
}

bool TVX5Display::ReadConfigRecord(const QByteArray &record)
{
    // A record that is too short is refused before any byte is read.
    if (record.size() < DisplayConfigRecordSize)
        return false;
    const uint32_t pw = ByteAt(record, RecPixelWidth) * 256u + ByteAt(record, RecPixelWidth + 1);
    const uint32_t ph = ByteAt(record, RecPixelHeight) * 256u + ByteAt(record, RecPixelHeight + 1);
    const uint8_t boardType = ByteAt(record, RecBoardType);
    const uint8_t displayType = ByteAt(record, RecDisplayType);

    // Everything is checked before the display changes.
    if (!IsKnownBoardType(boardType) || displayType > dtCrossDouble || pw == 0 || ph == 0)
        return false;
    const TBoardDimensions &dim = BoardDimensions(boardType);
    // Height rounds up and width rounds down: with heightPx 16, a pixel height of 40 gives height
    // 3; with widthPx 32, a pixel width of 100 gives width 3.
    const int height = static_cast<int>((ph + static_cast<uint32_t>(dim.heightPx) - 1) / static_cast<uint32_t>(dim.heightPx));
    const int width = static_cast<int>(pw / static_cast<uint32_t>(dim.widthPx));
    if (width < 1 || height < 1)
        return false;
    const bool doubleSided = displayType == dtRectDouble || displayType == dtCrossDouble;
    const qint64 gridColumns = static_cast<qint64>(dim.boardsAcross) * width;
    const qint64 gridRows = static_cast<qint64>(dim.boardsDown) * height;
    const qint64 cells = gridColumns * gridRows * (doubleSided ? 2 : 1);
    // A grid that the board map cannot hold is refused before the map is read.
    if (cells > MaxBoardCells)
        return false;
    std::array<int, PortsPerController> perPort{};
    // Each map cell must name a port from 1 to PortsPerController, and no port may exceed
    // MaxBoardsPerPort, so the address reads below stay within each port's slots.
    for (int j = 0; j < cells; ++j) {
        const uint8_t c = ByteAt(record, RecBoardMap + j);
        if (c < 1 || c > PortsPerController)
            return false;
        if (++perPort[c - 1u] > MaxBoardsPerPort)
            return false;
    }

    BoardType = boardType;
    DisplayType = displayType;
    // Halves is set when the pixel height is not a whole multiple of BoardHeight.
    Halves = ph % BoardHeight != 0;
    // SetSize replaces the boards with defaults sized for the new grid, which the loops below then
    // fill.
    SetSize(width, height);

    // Turns the stored port + 1 back into a 0-based port; the checks above guarantee a stored
    // value from 1 to PortsPerController.
    auto portOfCell = [&](qint64 j) { return static_cast<uint8_t>(ByteAt(record, RecBoardMap + static_cast<int>(j)) - 1); };
    const qint64 n = static_cast<qint64>(columns) * rows;
    if (!doubleSided) {
        for (int32_t r = 0; r < rows; ++r)
            for (uint32_t c = 0; c < columns; ++c) {
                // Single-sided boards sit at the row-major index that matches map cell c +
                // columns·r.
                TBoard &b = boards[c + static_cast<size_t>(columns) * static_cast<size_t>(r)];
                b.port = portOfCell(c + static_cast<qint64>(columns) * r);
                b.x = c;
                b.y = r;
            }
    } else {
        // Record cells 0..n−1 are the front face and n..2n−1 the back face, while the board list
        // runs row by row across both faces. Example: 3 columns, 2 rows, n = 6: j = 7 is back-face
        // k = 1, so r = 0, c = 1, index 0·6 + 3 + 1 = 4 and x = 4.
        for (qint64 j = 0; j < 2 * n; ++j) {
            const bool second = j >= n;
            const qint64 k = second ? j - n : j;
            const auto r = static_cast<int32_t>(k / columns);
            const auto c = static_cast<uint32_t>(k % columns);
            const size_t index = static_cast<size_t>(r) * 2 * columns + (second ? columns : 0) + c;
            TBoard &b = boards[index];
            b.port = portOfCell(j);
            b.x = second ? columns + c : c;
            b.y = r;
        }
    }

    // Addresses are taken per port in board-list order, the order in which BuildConfigImage writes
    // them; each pair of bytes becomes four upper-case hex digits.
    perPort.fill(0);
    for (TBoard &b : boards) {
        const int entry = RecAddresses + RecAddressesPerPort * b.port + 2 * perPort[b.port]++;
        b.address = HexByte(ByteAt(record, entry)) + HexByte(ByteAt(record, entry + 1));
    }

    // Schedule bytes are taken as stored, without the clamping that BuildConfigImage applies.
    for (int k = 0; k < ScheduleSize; ++k)
        schedule[static_cast<size_t>(k)] = ByteAt(record, RecSchedule + k);
    BrightnessForAllDays = ByteAt(record, RecForAllDays) != 0;
    Bright_J1 = ByteAt(record, RecBrightJ);
    Bright_J2 = ByteAt(record, RecBrightJ + 1);
    Bright_J3 = ByteAt(record, RecBrightJ + 2);
    Bright_J4 = ByteAt(record, RecBrightJ + 3);
    Bright_P1 = ByteAt(record, RecBrightP);
    Bright_P2 = ByteAt(record, RecBrightP + 1);
    Bright_P3 = ByteAt(record, RecBrightP + 2);
    return true;
}
