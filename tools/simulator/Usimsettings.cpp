/*
 * Decodes the setting blocks sent to a simulated controller into structs: the configuration
 * record, the font block, the date and time block and the network block. Anything out of range is
 * refused with drValueOutOfRange and a reason. Each decoder builds its result in a local and
 * assigns the out parameter only after every check passes, so a refused block leaves the caller's
 * value as it was. The configuration record yields the board grid, with a port and an address word
 * for each board. Display turns that grid into the TSimDisplay that the frame decoder uses.
 */
#include "tools/simulator/Usimsettings.h"

#include "devices/Uprotocol.h"
#include "model/Uglobaldefs.h"

#include <QDate>
#include <QStringList>

namespace {

// The record layout is 6 head bytes, then 8 ports of 40 two-byte address entries (6 + 8 * 80 =
// 646), then a 320-byte port map (646 + 320 = 966), then 168 schedule bytes, an all-days flag, 4
// sensor levels and 3 thresholds.
constexpr int MapOffset = 646;
constexpr int AddressOffset = 6;
constexpr int AddressAreaSize = 80;
constexpr int EntriesPerPort = 40;
constexpr int MaxCells = 320;
constexpr int ScheduleOffset = 966;
constexpr int ScheduleBytes = 168;
// Each font holds 18 glyphs: glyphs 0..14 as one-bit masks and glyphs 15..17 as 4-bit levels.
constexpr int Glyphs = 18;
constexpr int FirstLevelGlyph = 15;

uint8_t ByteAt(QByteArrayView bytes, qsizetype i)
{
    return static_cast<uint8_t>(bytes[i]);
}

// The word is big-endian: the byte at i is the high byte.
int WordAt(QByteArrayView bytes, qsizetype i)
{
    return ByteAt(bytes, i) << 8 | ByteAt(bytes, i + 1);
}

TSimCheck Refuse(const QString &error)
{
    return TSimCheck{drValueOutOfRange, error};
}

// Module size in pixels of a module type 0..3.
int ModulePixels(uint8_t boardType)
{
    // Types 2 and 3 use 32-pixel modules; types 0 and 1 use 16-pixel modules.
    return boardType >= 2 ? 32 : 16;
}

QString Dotted(const std::array<uint8_t, 4> &a)
{
    return QStringLiteral("%1.%2.%3.%4").arg(a[0]).arg(a[1]).arg(a[2]).arg(a[3]);
}

} // namespace

// ---- configuration record ---------------------------------------------------------------------

QString TSimConfig::Summary() const
{
    // Ports are listed from 1, and only ports with boards appear.
    QStringList ports;
    for (size_t p = 0; p < boardsPerPort.size(); ++p)
        if (boardsPerPort[p] > 0)
            ports << QStringLiteral("port %1: %2").arg(p + 1).arg(boardsPerPort[p]);
    return QStringLiteral("%1 x %2 pixels, module type %3, display type %4, %5 boards (%6)")
        .arg(pixelWidth)
        .arg(pixelHeight)
        .arg(boardType)
        .arg(displayType)
        .arg(boards.size())
        .arg(ports.join(QStringLiteral(", ")));
}

TSimDisplay TSimConfig::Display() const
{
    TSimDisplay d;
    d.widthBoards = static_cast<uint32_t>(columns);
    d.heightBoards = rows;
    d.halves = halves;
    d.doubleSided = doubleSided;
    // The board list keeps the record's grid order (row by row, front columns then back columns),
    // which is the order address entries were handed out, so each port's chain matches its
    // entries.
    for (const TSimConfigBoard &b : boards)
        d.boards.push_back(TSimBoard{b.port, b.x, b.y});
    return d;
}

TSimCheck DecodeConfigRecord(QByteArrayView record, TSimConfig &out)
{
    if (record.size() != ConfigRecordSize)
        return Refuse(QStringLiteral("configuration record of %1 bytes").arg(record.size()));
    TSimConfig c;
    c.pixelWidth = WordAt(record, 0);
    c.pixelHeight = WordAt(record, 2);
    c.boardType = ByteAt(record, 4);
    c.displayType = ByteAt(record, 5);
    if (c.boardType > 3)
        return Refuse(QStringLiteral("configuration: module type %1").arg(c.boardType));
    if (c.displayType > 3)
        return Refuse(QStringLiteral("configuration: display type %1").arg(c.displayType));
    const int module = ModulePixels(c.boardType);
    // The height may end in a short module 8 pixels under full: with 16-pixel modules, 40 leaves 8
    // = 16 - 8, so halves is set, while 44 leaves 12 and is refused.
    const int heightRest = c.pixelHeight % module;
    if (c.pixelWidth == 0 || c.pixelHeight == 0 || c.pixelWidth % module != 0
        || (heightRest != 0 && heightRest != module - 8))
        return Refuse(QStringLiteral("configuration: %1 x %2 pixels are not whole modules of type %3")
                          .arg(c.pixelWidth)
                          .arg(c.pixelHeight)
                          .arg(c.boardType));
    c.halves = heightRest != 0;
    // Display types 1 and 3 are double-sided, and types 2 and 3 are crosses.
    c.doubleSided = c.displayType == 1 || c.displayType == 3;
    c.columns = c.pixelWidth / BoardWidth;
    // A half row is counted as a full board row: with 16-pixel boards, (40 + 8) / 16 = 3 rows.
    c.rows = (c.pixelHeight + (c.halves ? 8 : 0)) / BoardHeight;
    const bool cross = c.displayType >= 2;
    // Crosses use 32-pixel modules, by the rule above, so a cross must be exactly 96 x 96 pixels.
    if (cross && (c.pixelWidth != 3 * module || c.pixelHeight != 3 * module))
        return Refuse(QStringLiteral("configuration: a cross of %1 x %2 pixels").arg(c.pixelWidth).arg(c.pixelHeight));
    // The product is taken in 64 bits and counts the back face, so an oversized grid is refused
    // instead of wrapping.
    const qint64 cells = qint64(c.columns) * c.rows * (c.doubleSided ? 2 : 1);
    if (cells > MaxCells)
        return Refuse(QStringLiteral("configuration: %1 board cells").arg(cells));

    // The map: every cell of the grid on a port, nothing beyond it.
    for (int cell = 0; cell < MaxCells; ++cell) {
        const uint8_t v = ByteAt(record, MapOffset + cell);
        // Each grid cell holds its port plus 1, and cells past the grid must hold 0.
        if (cell < cells && (v < 1 || v > 8))
            return Refuse(QStringLiteral("configuration: map cell %1 holds %2").arg(cell).arg(v));
        if (cell >= cells && v != 0)
            return Refuse(QStringLiteral("configuration: map cell %1 beyond the grid holds %2").arg(cell).arg(v));
    }
    // Boards in board-list order, each paired with the next address entry of its port.
    const int gridColumns = c.doubleSided ? 2 * c.columns : c.columns;
    for (int y = 0; y < c.rows; ++y)
        for (int x = 0; x < gridColumns; ++x) {
            // Front cells come first, then the back face's cells: with 2 columns and 1 row
            // double-sided, x 0 and 1 map to cells 0 and 1, and x 2 and 3 map to cells 2 and 3.
            const int cell = x < c.columns ? x + c.columns * y : (x - c.columns) + c.columns * (y + c.rows);
            // This turns the map values 1..8, checked above, into ports 0..7.
            const uint8_t port = static_cast<uint8_t>(ByteAt(record, MapOffset + cell) - 1);
            int &count = c.boardsPerPort[port];
            if (count >= EntriesPerPort)
                return Refuse(QStringLiteral("configuration: more than 40 boards on port %1").arg(port + 1));
            // For example, the second board on port 1 (numbered from 0) takes its entry at 6 + 80
            // + 2 = 88.
            const int entry = AddressOffset + AddressAreaSize * port + 2 * count;
            ++count;
            c.boards.push_back(TSimConfigBoard{uint32_t(x), y, port, uint16_t(WordAt(record, entry))});
        }
    // Address entries that no board took must be zero.
    for (int p = 0; p < 8; ++p)
        for (int i = c.boardsPerPort[size_t(p)]; i < EntriesPerPort; ++i)
            if (WordAt(record, AddressOffset + AddressAreaSize * p + 2 * i) != 0)
                return Refuse(QStringLiteral("configuration: address entry %1 of port %2 used by no board")
                                  .arg(i + 1)
                                  .arg(p + 1));

    // The schedule, flag, levels and thresholds are copied as they stand, without checks.
    c.schedule = record.sliced(ScheduleOffset, ScheduleBytes).toByteArray();
    c.forAllDays = ByteAt(record, ScheduleOffset + ScheduleBytes) != 0;
    for (int i = 0; i < 4; ++i)
        c.sensorLevels[size_t(i)] = ByteAt(record, ScheduleOffset + ScheduleBytes + 1 + i);
    for (int i = 0; i < 3; ++i)
        c.sensorThresholds[size_t(i)] = ByteAt(record, ScheduleOffset + ScheduleBytes + 5 + i);
    out = std::move(c);
    return {};
}

// ---- font block -------------------------------------------------------------------------------

uint8_t TSimFont::Pixel(int glyph, int x, int y) const
{
    // Coordinates or a glyph out of range read as 0.
    if (glyph < 0 || glyph >= Glyphs || x < 0 || x >= width || y < 0 || y >= height)
        return 0;
    return static_cast<uint8_t>(glyphs[size_t(glyph)][y * width + x]);
}

TSimCheck DecodeFontBlock(QByteArrayView block, std::vector<TSimFont> &fonts)
{
    if (block.size() != FontBlockSize)
        return Refuse(QStringLiteral("font block of %1 bytes").arg(block.size()));
    std::vector<TSimFont> decoded;
    qsizetype at = 0;
    // Fonts 1..DigitStripCount lie back to back, each with its level group first, then its mask
    // group.
    for (int n = 1; n <= DigitStripCount; ++n) {
        TSimFont font;
        font.width = DigitSizes[size_t(n)].width;
        font.height = DigitSizes[size_t(n)].height;
        const int pixels = font.width * font.height;
        for (QByteArray &g : font.glyphs)
            g = QByteArray(pixels, '\0');
        // Level group: glyphs 15..17, two levels per byte, high nibble first.
        const int levels = (Glyphs - FirstLevelGlyph) * pixels;
        // Level index i falls in glyph 15 + i / pixels, and two levels share a byte.
        for (int i = 0; i < levels; ++i) {
            const uint8_t byte = ByteAt(block, at + i / 2);
            font.glyphs[size_t(FirstLevelGlyph + i / pixels)][i % pixels] = char(i % 2 == 0 ? byte >> 4 : byte & 0x0F);
        }
        // For example, a 5 x 7 font has 3 * 35 = 105 levels in 53 bytes, and the unused low nibble
        // of the last byte must be 0.
        if (levels % 2 != 0 && (ByteAt(block, at + levels / 2) & 0x0F) != 0)
            return Refuse(QStringLiteral("font %1: the level group's last low nibble is not 0").arg(n));
        at += (levels + 1) / 2;
        // Mask group: glyphs 0..14, one bit per pixel from bit 7 down.
        const int bits = FirstLevelGlyph * pixels;
        for (int i = 0; i < bits; ++i) {
            const uint8_t byte = ByteAt(block, at + i / 8);
            font.glyphs[size_t(i / pixels)][i % pixels] = char((byte >> (7 - i % 8)) & 1);
        }
        // With 35 pixels, 15 * 35 = 525 bits fill 66 bytes; 525 % 8 = 5 leaves the last byte's low
        // 3 bits, mask 7, which must be 0.
        if (bits % 8 != 0 && (ByteAt(block, at + bits / 8) & ((1 << (8 - bits % 8)) - 1)) != 0)
            return Refuse(QStringLiteral("font %1: the mask group's padding bits are not 0").arg(n));
        at += (bits + 7) / 8;
        decoded.push_back(std::move(font));
    }
    // The fonts must use up the block exactly.
    if (at != block.size())
        return Refuse(QStringLiteral("font block: %1 bytes after the tenth font").arg(block.size() - at));
    fonts = std::move(decoded);
    return {};
}

// ---- date and time, network ---------------------------------------------------------------------

QString TSimDateTime::Text() const
{
    // The offset is printed as a sign and a whole number, so 0 prints as UTC+0 and -10 as UTC-10.
    return QStringLiteral("%1-%2-%3 %4:%5:%6 UTC%7%8")
        .arg(year)
        .arg(month, 2, 10, QLatin1Char('0'))
        .arg(day, 2, 10, QLatin1Char('0'))
        .arg(hour, 2, 10, QLatin1Char('0'))
        .arg(minute, 2, 10, QLatin1Char('0'))
        .arg(second, 2, 10, QLatin1Char('0'))
        .arg(utcOffset < 0 ? QStringLiteral("-") : QStringLiteral("+"))
        .arg(qAbs(utcOffset));
}

TSimCheck DecodeDateTimeBlock(QByteArrayView block, TSimDateTime &out)
{
    if (block.size() != DateTimeBlockSize)
        return Refuse(QStringLiteral("date and time block of %1 bytes").arg(block.size()));
    TSimDateTime t;
    t.hour = ByteAt(block, 0);
    t.minute = ByteAt(block, 1);
    t.second = ByteAt(block, 2);
    // The year byte counts from 2000, so 0x18 gives 2024.
    t.year = 2000 + ByteAt(block, 3);
    t.month = ByteAt(block, 4);
    t.day = ByteAt(block, 5);
    // The offset byte is signed: 0xF6 gives -10.
    t.utcOffset = static_cast<int8_t>(ByteAt(block, 6));
    // The block's bytes in hex are quoted in each refusal message.
    const QString bytes = QString::fromLatin1(block.toByteArray().toHex(' ')).toUpper();
    if (t.hour > 23 || t.minute > 59 || t.second > 59)
        return Refuse(QStringLiteral("date and time %1: no such time").arg(bytes));
    // QDate::isValid refuses month 0, day 31 in a 30-day month, and 29 February outside leap
    // years.
    if (!QDate::isValid(t.year, t.month, t.day))
        return Refuse(QStringLiteral("date and time %1: no such date").arg(bytes));
    if (t.utcOffset < -12 || t.utcOffset > 14)
        return Refuse(QStringLiteral("date and time %1: UTC offset %2").arg(bytes).arg(t.utcOffset));
    if (ByteAt(block, 7) != 0)
        return Refuse(QStringLiteral("date and time %1: byte 7 is not 0").arg(bytes));
    out = t;
    return {};
}

QString TSimNetwork::Text() const
{
    return QStringLiteral("IP %1, mask %2, gateway %3, port %4").arg(Dotted(ip), Dotted(mask), Dotted(gateway)).arg(port);
}

TSimCheck DecodeNetworkBlock(QByteArrayView block, TSimNetwork &out)
{
    if (block.size() != NetworkBlockSize)
        return Refuse(QStringLiteral("network block of %1 bytes").arg(block.size()));
    TSimNetwork n;
    for (int i = 0; i < 4; ++i) {
        n.ip[size_t(i)] = ByteAt(block, i);
        n.mask[size_t(i)] = ByteAt(block, 4 + i);
        n.gateway[size_t(i)] = ByteAt(block, 8 + i);
    }
    // The port is a big-endian word at bytes 12 and 13; the addresses are not checked, and only
    // port 0 is refused.
    n.port = static_cast<uint16_t>(WordAt(block, 12));
    if (n.port == 0)
        return Refuse(QStringLiteral("network settings with port 0"));
    out = n;
    return {};
}
