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
inline constexpr std::array<int32_t, LevelCount> LevelColors = [] {
    std::array<int32_t, LevelCount> colors{};
    for (size_t i = 0; i < 16; ++i)
        colors[i] = static_cast<int32_t>(17 * i);
    colors[LevelTransparent] = 0x00FF00;
    return colors;
}();

// Size of one character cell of digit strip n (1..10) and the gap between characters.
struct TDigitSize
{
    int width;
    int height;
    int gap;
};
constexpr int DigitStripCount = 10;
// Indexed 1..10; entry 0 is unused and all zero.
inline constexpr std::array<TDigitSize, DigitStripCount + 1> DigitSizes = {{
    {0, 0, 0},
    {3, 5, 1},
    {6, 8, 1},
    {8, 12, 2},
    {11, 16, 2},
    {16, 24, 3},
    {22, 32, 4},
    {30, 40, 4},
    {36, 48, 5},
    {42, 56, 5},
    {48, 64, 6},
}};

// Format lists of the special-frame elements; an element stores the position in its list.
extern const QStringList TimeFormats;
extern const QStringList DateFormats;
extern const QStringList TemperatureFormats;

// Board positions (column, row), counted from 1, outside the cross of a 3 x 3 module cross
// display, both faces (the second face to the right of the first).
// Every pair of the given columns and rows, by column and, within a column, by row.
using TBoardPosition = std::pair<int, int>;
template <size_t C, size_t R>
constexpr std::array<TBoardPosition, C * R> CrossCutouts(const std::array<int, C> &columns,
                                                         const std::array<int, R> &rows)
{
    std::array<TBoardPosition, C * R> out{};
    size_t k = 0;
    for (int c : columns)
        for (int r : rows)
            out[k++] = {c, r};
    return out;
}
// Module types 0 and 1 (one board per module).
inline constexpr std::array<TBoardPosition, 8> CrossCutoutsSingle =
    CrossCutouts(std::array<int, 4>{1, 3, 4, 6}, std::array<int, 2>{1, 3});
// Module types 2 and 3 (2 x 2 boards per module).
inline constexpr std::array<TBoardPosition, 32> CrossCutoutsDouble =
    CrossCutouts(std::array<int, 8>{1, 2, 5, 6, 7, 8, 11, 12}, std::array<int, 4>{1, 2, 5, 6});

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

// The module-type table, ordered by module type.
inline constexpr std::array<std::pair<eBoardType, TBoardDimensions>, 5> BoardDimensionsTable = {{
    {0, {1, 1, 16, 16}},
    {1, {1, 1, 16, 16}},
    {2, {2, 2, 32, 32}},
    {3, {2, 2, 32, 32}},
    {BoardTypeNone, {0, 0, 0, 0}},
}};

// Looks a module type up in the table. An unknown type gives all zeros; the table never
// grows.
const TBoardDimensions &BoardDimensions(eBoardType type);
// True for the module types 0..3.
bool IsKnownBoardType(int type);
