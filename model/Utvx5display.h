#pragma once
// One installed display: its name and network address, its size in modules, display and
// module type, the wiring of its 16 x 16 boards to the controller's 8 ports, and the weekly
// brightness schedule with the brightness sensor curve. Written to and read from the
// display-list files as a display node, and to and from the controller as the 1,162-byte
// configuration record at the start of the configuration image.

#include "model/Uglobaldefs.h"
#include "model/Utsizehelper.h"

#include <QByteArray>
#include <QString>

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

class QXmlStreamAttributes;
class QXmlStreamReader;
class QXmlStreamWriter;

// One 16 x 16 board of a display.
class TBoard
{
public:
    // Four hexadecimal digits once the board is addressed, empty before; the cut-out
    // positions of a cross display carry "0000".
    QString address;
    // Controller output 0..7 that drives the board; ports 4..7 drive the second face of a
    // double-sided display; port 7 also marks the cut-outs of a cross.
    uint8_t port = 0;
    // Board column; the second face of a double-sided display stands in columns
    // columns .. 2 x columns - 1.
    uint32_t x = 0;
    // Board row, 0 at the top.
    int32_t y = 0;

    bool operator==(const TBoard &) const = default;

    // Sets the attributes "Adress", "Port", "x" and "y" of the element the writer has open.
    void WriteXml(QXmlStreamWriter &writer) const;
    // Reads a board node's attributes. False, with the board unchanged, when an attribute is
    // missing or is not a number, or when the port is not one of the controller's ports 0..7.
    bool ReadXml(const QXmlStreamAttributes &attributes);
    // The same from the four attribute texts ("Adress", "Port", "x", "y"; std::nullopt for
    // one that is missing), for readers that stream a file.
    bool ReadAttributes(std::optional<QStringView> adress, std::optional<QStringView> port,
                        std::optional<QStringView> x, std::optional<QStringView> y);
};

// Size of the configuration image sent to a controller, and of the configuration record at
// its start; the rest of the image is the font block.
constexpr int DisplayConfigImageSize = 34154;
constexpr int DisplayConfigRecordSize = 1162;
constexpr int DisplayConfigFontOffset = DisplayConfigRecordSize;
// Capacity of the configuration record: boards on one port and cells of the board map.
constexpr int MaxBoardsPerPort = 40;
constexpr int MaxBoardCells = 320;

// Most boards a display read from a file may have: the cells of the configuration record,
// which bound every display the program can make, configure or take from a controller. A
// larger grid could be neither configured nor sent, and would only cost memory.
constexpr int MaxReadableBoards = MaxBoardCells;

// Why a display node was not read.
enum class eDisplayNodeFault : uint8_t {
    None,
    Attribute,  // an attribute of the node is missing or not valid (TDisplayNodeFault::attribute)
    TooLarge,   // more board cells than MaxReadableBoards
    Boards,     // no Boards child, a bad board node, or more board nodes than the grid has
    Brightness, // no Brightness child, or a bad curve attribute, child or schedule text in it
};

struct TDisplayNodeFault
{
    eDisplayNodeFault kind = eDisplayNodeFault::None;
    QString attribute; // the node's attribute for Attribute
};

// Days and hours of the brightness schedule; the schedule is day-major, day 0 = Monday.
constexpr int ScheduleDays = 7;
constexpr int ScheduleHours = 24;
constexpr int ScheduleSize = ScheduleDays * ScheduleHours;
// Schedule value for "take the brightness from the sensor".
constexpr uint8_t BrightnessAutomatic = 255;
// Highest fixed brightness value a controller takes in its schedule.
constexpr uint8_t MaxScheduleBrightness = 4;
// Highest value the schedule text of a display node can hold ('K').
constexpr uint8_t MaxScheduleTextValue = 10;

// Why a display cannot be written into a configuration record.
struct TConfigProblem
{
    // 0 when the display fits; otherwise the message number to show, the first of, in this
    // order: 185 display type not chosen, 257 no boards, 256 an address that is not four
    // hexadecimal digits (or a board off the grid or without a port 0..7),
    // MsgTooManyBoardCells a grid of more than 320 cells, MsgBoardsSharePosition two boards
    // at one grid position, 188 a port's 41st board (the grid walked column by column, each
    // column from the top).
    int message = 0;
    // For 188: the port (0..7) and the position (column x, row y, from 0) of the board that
    // did not fit.
    int port = -1;
    uint32_t column = 0;
    int32_t row = 0;
};

class TVX5Display
{
public:
    TVX5Display();
    // Copies keep everything but the previous kind, which starts again as 1, 1, 255, 255.
    TVX5Display(const TVX5Display &other);
    TVX5Display &operator=(const TVX5Display &other);
    TVX5Display(TVX5Display &&) noexcept = default;
    TVX5Display &operator=(TVX5Display &&) noexcept = default;
    ~TVX5Display() = default;

    // The kind the last SetKind replaced.
    int previousWidth = 1;
    int previousHeight = 1;
    uint8_t previousDisplayType = 255;
    eBoardType previousBoardType = BoardTypeNone;
    // Whether the sending window lists the display as a target; never stored in files.
    bool listedForSending = false;

    // One schedule serves all days.
    bool BrightnessForAllDays = true;
    // Brightness of each hour, day-major (index day x 24 + hour), or 255 for automatic.
    std::array<uint8_t, ScheduleSize> schedule{};

    // Size in modules.
    int Width = 1;
    int Height = 1;
    // Board columns and rows of one face, and the size in pixels (derived by SetSize).
    uint32_t columns = 0;
    int32_t rows = 0;
    int pixelWidth = 0;
    int pixelHeight = 0;

    // Sensor curve: display brightness J1 below P1 percent of ambient light, J2 from P1 to
    // P2, J3 from P2 to P3 and J4 above P3.
    uint8_t Bright_J1 = 1;
    uint8_t Bright_J2 = 2;
    uint8_t Bright_J3 = 3;
    uint8_t Bright_J4 = 4;
    uint8_t Bright_P1 = 25;
    uint8_t Bright_P2 = 50;
    uint8_t Bright_P3 = 75;

    // Row-major: index = column + row x (columns, or 2 x columns on a double-sided display).
    std::vector<TBoard> boards;

    // 0 rectangle, 1 double-sided rectangle, 2 cross, 3 double-sided cross, 255 not chosen.
    uint8_t DisplayType = 255;
    eBoardType BoardType = BoardTypeNone;
    QString Name;
    // The controller's IPv4 address and TCP port.
    QString IP = QStringLiteral("192.168.0.11");
    int Port = 2101;
    // Ticked in the display lists (a send target).
    bool Checked = false;
    // The bottom row of boards is half height (8 pixel rows).
    bool Halves = false;

    // Sets Width and Height; when neither is 0 also recomputes the derived sizes and
    // replaces the board list by new boards (addresses are lost).
    void SetSize(int width, int height);
    // Remembers the current kind, stores the new one, resizes and applies the default
    // addressing.
    void SetKind(int width, int height, uint8_t displayType, eBoardType moduleType, bool halves);
    // The default addressing of the board grid: every board at its own cell (column x, row
    // y; the second face of a double-sided display to the right of the first), as the
    // addressing window stores the grid unedited, with the default ports; the cut-outs of a
    // cross display get "0000" and port 7, its other boards an empty address.
    void SetDefaultAddressing();

    // True when the display has boards and every address has exactly 4 characters.
    bool AddressesComplete() const;
    // True when two boards stand at the same grid position (a display whose boards were
    // never given their cells): a picture sent to it would repeat one board's pixels.
    bool BoardsSharePosition() const;
    bool IsCross() const { return DisplayType == 2 || DisplayType == 3; }
    bool IsDoubleSided() const { return DisplayType == 1 || DisplayType == 3; }
    // Number of boards the grid holds: columns x rows, doubled for a double-sided display.
    qint64 BoardCellCount() const;

    // Writes the display node's attributes and children into the element the writer has
    // open: Name, IP, Port, Width, Height, DisplayType, BoardType, Checked, Halves, then
    // Boards (BD1, BD2, ...) and Brightness.
    void WriteXml(QXmlStreamWriter &writer) const;
    // Reads a display node from the reader, which stands on the node's start element; the
    // reader is left on the node's end element, whatever the outcome, in one pass over the
    // node. False, with the display unchanged, for a missing or unconvertible attribute, a
    // size above 999 modules or MaxReadableBoards board cells, a missing Boards or Brightness
    // child, a bad board node, more board nodes than the grid has boards, or a bad schedule
    // text; fault (when given) then says which. The first Boards and the first Brightness
    // child count, other children are passed over. False without a fault when the XML
    // itself breaks off inside the node (reader.hasError()).
    bool ReadXml(QXmlStreamReader &reader, TDisplayNodeFault *fault = nullptr);

    // What keeps the display from being written into a configuration record (message 0
    // when nothing does).
    TConfigProblem CheckConfig() const;
    // Makes the 34,154-byte configuration image (zero-filled, the record in bytes
    // 0..1161). Returns 0, or the message number of CheckConfig() with the image left
    // empty.
    int BuildConfigImage(QByteArray &image) const;
    // Replaces size, kind, boards, schedule and sensor curve by those of a controller's
    // configuration record; Name, IP, Port and Checked stay. False, with the display
    // unchanged, when the record is shorter than 1,162 bytes or does not describe a display
    // the program can hold (module or display type unknown, a zero size, more than 320
    // board cells, a cell of the grid without a port 1..8, more than 40 boards on a port).
    bool ReadConfigRecord(const QByteArray &record);

private:
    void CopyFrom(const TVX5Display &other);
    // Byte offset in the configuration record of the board-map cell of a board position,
    // -1 when the position lies outside the grid.
    int BoardMapCell(uint32_t x, int32_t y) const;
};
