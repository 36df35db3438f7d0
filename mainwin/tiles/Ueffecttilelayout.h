#pragma once
// Where the effect tiles of the main window stand; no window needed.
//
// Main page (sbEffects): a row of five special-frame tiles at the top, then one row per
// catalogue effect with one tile per preset, 150 pixels wide, left-aligned from x = 4. A row
// is as high as its highest tile; the first effect row starts 4 pixels below the special
// row's first tile and the rows touch. A row wider than the box goes on in further lines
// below, each as high as its highest tile (FlowTiles), so that every tile stays in view.
// Effect tiles are named "FRM" + entry + preset (the decimal numbers joined, so entry 10,
// preset 3 is "FRM103").
//
// Editor page (sbEditorEffects): the presets of the chosen effect in one column, 4 pixels
// apart from y = 4, as wide as the box less 20 pixels.

#include <QPoint>
#include <QSize>
#include <QString>

#include <array>
#include <vector>

class TEffect;
class TEffectVar;

struct TSpecialTileLayout
{
    const char *name;
    int left;
    int width;
    int description; // message number
    int kind;        // the special-frame kind, 0..4 (the tile's preset index)
};

// The five special tiles in the order they are made.
const std::array<TSpecialTileLayout, 5> &SpecialTileLayouts();

constexpr int SpecialTileTop = 4;
constexpr int SpecialTileTitle = 253; // "Special frame"
constexpr int TileRowLeft = 4;
constexpr int EffectTileWidth = 150;
constexpr int PresetTileTop = 4;
constexpr int PresetTileGap = 4;
constexpr int PresetTileMargin = 20;

// "FRM" + entry + preset.
QString EffectTileName(int entry, int preset);
// "FRM" + preset (the editor page's tiles).
QString PresetTileName(int preset);
// Left edge of the tile of a preset on the main page.
int EffectTileLeft(int preset);
// Message number of a tile's title: the preset's own title when it has one, else the
// effect's caption.
int TileTitleMessage(const TEffect &effect, const TEffectVar &preset);

// Top of every effect row, given the height of the special row's first tile and the height
// of each row (its highest tile).
std::vector<int> EffectRowTops(int specialTileHeight, const std::vector<int> &rowHeights);
// Places of tiles of these sizes in lines from (left, top): side by side, a tile that would
// pass the right edge (x = width) starting the next line at `left` (the first tile of a line
// stays there even when it is wider); a line is as high as its highest tile. *bottom: the y
// below the last line (top without tiles).
std::vector<QPoint> FlowTiles(const std::vector<QSize> &sizes, int left, int top, int width, int *bottom);
// Top of every preset tile of the editor page, given their heights.
std::vector<int> PresetTileTops(const std::vector<int> &tileHeights);
