#pragma once
// Program-wide constants and fixed tables: frame and composition limits, board size, the
// colours of the brightness levels, digit-strip sizes, special-frame format strings, the
// cut-out corners of cross displays and the module-type table.

#include <QString>
#include <QStringList>

#include <array>
#include <cstdint>
#include <utility>

// Shortest display time of a frame in milliseconds, and the time of every new blank frame.
constexpr int MinFrameTime = 17;
// Output ports of one display controller.
constexpr int PortsPerController = 8;
// One LED board in pixels.
constexpr int BoardWidth = 16;
constexpr int BoardHeight = 16;
// Limits of a composition.
constexpr uint16_t MaxFramesPerSpot = 65535;
constexpr uint16_t MaxSpots = 512;
// First bytes of a composition file; the tenth byte is replaced when written.
constexpr char CompositionMagic[] = "KRVT-VX5-K";
constexpr int CompositionMagicLength = 10;
// Format version written into composition files.
constexpr uint8_t CompositionFormatVersion = 2;

// A pixel byte: 0 off, 1..15 brightness levels, 16 transparent. 17..255 show black.
using TPixelLevel = uint8_t;
constexpr TPixelLevel LevelOff = 0;
constexpr TPixelLevel LevelMax = 15;
constexpr TPixelLevel LevelTransparent = 16;
constexpr int LevelCount = 17;

// Screen colour of each pixel value, red in the low byte, then green, then blue:
// levels 0..15 are red 17 x i, the transparent value 16 is pure green.
extern const std::array<int32_t, LevelCount> LevelColors;

// Size of one character cell of digit strip n (1..10) and the gap between characters.
struct TDigitSize
{
    int width;
    int height;
    int gap;
};
constexpr int DigitStripCount = 10;
// Indexed 1..10; entry 0 is unused and all zero.
extern const std::array<TDigitSize, DigitStripCount + 1> DigitSizes;

// Format lists of the special-frame elements; an element stores the position in its list.
extern const QStringList TimeFormats;
extern const QStringList DateFormats;
extern const QStringList TemperatureFormats;

// Board positions (column, row), counted from 1, outside the cross of a 3 x 3 module cross
// display, both faces (the second face to the right of the first).
using TBoardPosition = std::pair<int, int>;
extern const std::array<TBoardPosition, 8> CrossCutoutsSingle;  // module types 0 and 1
extern const std::array<TBoardPosition, 32> CrossCutoutsDouble; // module types 2 and 3

// The LED module type: 0..3 (shown as "MA".."MD"), 255 not chosen.
using eBoardType = uint8_t;
constexpr eBoardType BoardTypeNone = 255;

// One module type: boards across and down one module, module size in pixels.
struct TBoardDimensions
{
    int boardsAcross = 0;
    int boardsDown = 0;
    int widthPx = 0;
    int heightPx = 0;

    bool operator==(const TBoardDimensions &) const = default;
};

// The module-type table. An unknown type gives all zeros and is never added to the table.
const TBoardDimensions &BoardDimensions(eBoardType type);
// True for the module types 0..3.
bool IsKnownBoardType(int type);
