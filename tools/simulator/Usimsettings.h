#pragma once
// The display controller's side of the configuration and settings commands: decoders of the
// configuration record (cmdSetConfig), the font block (cmdSetFonts), the date and time block
// (cmdSetDateTime) and the network settings block (cmdSetNetwork). Written from the
// controller's point of view and independently of the program's builders: everything is
// read from the bytes, checked, and every fault named.
//
// Configuration record (1,162 bytes, big-endian numbers):
//   0-1 pixel width, 2-3 pixel height (8 less than the modules' height with half boards),
//   4 module type 0..3, 5 display type 0..3 (cross types: 3 x 3 modules),
//   6 + 80 p: 40 address entries of port p (2 bytes each, in board-list order: rows from the
//   top, each row across both faces), unused entries 0,
//   646..965 board map: cell of each board = its port + 1, the first face row-major, then the
//   second face; cells beyond the grid 0,
//   966..1133 schedule (0..4 or 255 per hour), 1134 one schedule for all days,
//   1135..1138 sensor levels, 1139..1141 sensor thresholds.
// Font block (32,992 bytes): per font 1..10 (DigitSizes), a level group (glyphs 15..17, two
// levels per byte) and a mask group (glyphs 0..14, one bit per pixel), each byte-aligned with
// zero padding.

#include "tools/simulator/Usimdecoder.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <array>
#include <cstdint>
#include <vector>

// One board of a decoded configuration.
struct TSimConfigBoard
{
    uint32_t x = 0; // column across both faces
    int32_t y = 0;
    uint8_t port = 0;      // 0..7
    uint16_t address = 0; // the two address bytes, first in the high byte

    bool operator==(const TSimConfigBoard &) const = default;
};

struct TSimConfig
{
    int pixelWidth = 0;
    int pixelHeight = 0;
    uint8_t boardType = 0;
    uint8_t displayType = 0;
    int columns = 0; // board columns of one face
    int rows = 0;
    bool halves = false;
    bool doubleSided = false;
    // Every board in board-list order (rows from the top, each across both faces).
    std::vector<TSimConfigBoard> boards;
    std::array<int, 8> boardsPerPort{};
    QByteArray schedule; // 168 bytes, day-major
    bool forAllDays = false;
    std::array<uint8_t, 4> sensorLevels{};
    std::array<uint8_t, 3> sensorThresholds{};

    // One line for the log: size, types and boards per port.
    QString Summary() const;
    // The display this configuration drives (its boards in board-list order).
    TSimDisplay Display() const;
};
// 204 for a record that describes no display: its size, a module or display type outside
// 0..3, a pixel size that is not whole modules, a cross that is not 3 x 3 modules, more than
// 320 board cells, a map cell of the grid without a port 1..8 or one beyond it that is not 0,
// more than 40 boards on a port, a used address entry beyond a port's boards.
TSimCheck DecodeConfigRecord(QByteArrayView record, TSimConfig &out);

// One font: 18 glyphs of width x height pixels; glyphs 0..14 hold 0 or 1 per pixel, glyphs
// 15..17 levels 0..15.
struct TSimFont
{
    int width = 0;
    int height = 0;
    std::array<QByteArray, 18> glyphs; // width x height bytes each, row-major

    uint8_t Pixel(int glyph, int x, int y) const;
};
// 204 for a block of another size or padding that is not 0.
TSimCheck DecodeFontBlock(QByteArrayView block, std::vector<TSimFont> &fonts);

struct TSimDateTime
{
    int hour = 0;
    int minute = 0;
    int second = 0;
    int year = 0; // 2000 + byte 3
    int month = 0;
    int day = 0;
    int utcOffset = 0; // hours, -12..+14

    bool operator==(const TSimDateTime &) const = default;
    QString Text() const; // "2099-12-31 23:59:59 UTC+1"
};
// 204 for a time, month or day that does not exist, an offset outside -12..+14 or a last
// byte that is not 0.
TSimCheck DecodeDateTimeBlock(QByteArrayView block, TSimDateTime &out);

struct TSimNetwork
{
    std::array<uint8_t, 4> ip{};
    std::array<uint8_t, 4> mask{};
    std::array<uint8_t, 4> gateway{};
    uint16_t port = 0;

    bool operator==(const TSimNetwork &) const = default;
    QString Text() const; // "IP 10.1.2.3, mask 255.255.0.0, gateway 10.1.0.1, port 2101"
};
// 204 for a port of 0.
TSimCheck DecodeNetworkBlock(QByteArrayView block, TSimNetwork &out);
