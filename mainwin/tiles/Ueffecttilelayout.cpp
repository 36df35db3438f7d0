/*
 * Computes tile names, left edges and tops from fixed constants and the sizes the caller passes
 * in, without touching any widget. The caller measures the tiles and passes their heights or
 * sizes, and each function returns one position per input, in input order.
 */
#include "mainwin/tiles/Ueffecttilelayout.h"

#include "model/Uteffect.h"

#include <algorithm>

const std::array<TSpecialTileLayout, 5> &SpecialTileLayouts()
{
    // Built once on first call, so the reference returned stays valid for the rest of the program.
    static const std::array<TSpecialTileLayout, 5> tiles = {{
        {"FRMES01", 4, 150, 221, 0},   // Temperature
        {"FRMES02", 154, 150, 220, 1}, // Date
        {"FRMES03", 304, 150, 219, 2}, // Time
        {"FRMES04", 454, 150, 254, 3}, // Analog clock
        {"FRMES05", 604, 300, 255, 4}, // Advanced special frame addition
    }};
    return tiles;
}

QString EffectTileName(int entry, int preset)
{
    return QStringLiteral("FRM") + QString::number(entry) + QString::number(preset);
}

QString PresetTileName(int preset)
{
    return QStringLiteral("FRM") + QString::number(preset);
}

int EffectTileLeft(int preset)
{
    return TileRowLeft + preset * EffectTileWidth;
}

int TileTitleMessage(const TEffect &effect, const TEffectVar &preset)
{
    return preset.Title != NoMessage ? preset.Title : effect.Caption;
}

std::vector<int> EffectRowTops(int specialTileHeight, const std::vector<int> &rowHeights)
{
    std::vector<int> tops;
    tops.reserve(rowHeights.size());
    // The first effect row starts SpecialTileTop below the special tile's height and the rows
    // touch: a special height of 60 and row heights 50 and 70 give tops 64 and 114.
    int y = specialTileHeight + SpecialTileTop;
    for (const int h : rowHeights) {
        tops.push_back(y);
        y += h;
    }
    return tops;
}

std::vector<QPoint> FlowTiles(const std::vector<QSize> &sizes, int left, int top, int width, int *bottom)
{
    std::vector<QPoint> places;
    places.reserve(sizes.size());
    int x = left;
    int y = top;
    int lineHeight = 0;
    for (const QSize &size : sizes) {
        // The x > left test keeps a tile that opens a line from wrapping even when it is wider
        // than the box. With left 4, width 300 and 150-wide tiles, the first tile goes to x 4; the
        // second would end at 304, past 300, so it starts a new line at x 4.
        if (x > left && x + size.width() > width) {
            y += lineHeight;
            x = left;
            lineHeight = 0;
        }
        places.emplace_back(x, y);
        x += size.width();
        lineHeight = std::max(lineHeight, size.height());
    }
    // With no sizes the loop never runs and bottom equals top.
    if (bottom)
        *bottom = y + lineHeight;
    return places;
}

std::vector<int> PresetTileTops(const std::vector<int> &tileHeights)
{
    std::vector<int> tops;
    tops.reserve(tileHeights.size());
    int y = PresetTileTop;
    for (const int h : tileHeights) {
        tops.push_back(y);
        // Heights 40 and 60 give tops 4 and 48.
        y += h + PresetTileGap;
    }
    return tops;
}
