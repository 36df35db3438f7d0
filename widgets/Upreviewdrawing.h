#pragma once
// The picture work of the preview player, as plain functions: how large a display picture
// is shown, where it stands in its scroll box, and the drawing of a frame enlarged onto the
// screen picture with the LED grid over it.
//
// The screen picture is an RGB32 image of zoom x width by zoom x height. A frame is drawn
// into it straight from its level bytes: every level is looked up once in the level palette
// and repeated zoom times across, and every finished row is copied zoom - 1 times down;
// nothing is smoothed, nothing is allocated and no intermediate picture is made.
//
// The grid is a mask of the screen picture's size that holds only darkness (alpha) per
// pixel, built from one tile of the grid resource ("ID_PREVIEW_MASK": 4 styles across, tiles
// of 20 x 20 pixels, zooms 2..20 down, the top-left zoom x zoom square of a tile used)
// repeated once per display pixel. Drawing it darkens each screen pixel by its alpha, as an
// alpha-blended black picture does. At zoom 1 a cell is one screen pixel and there is no grid.

#include <QImage>
#include <QRgb>

#include <cstdint>

// Zooms of the player: screen pixels per display pixel.
constexpr int PreviewMinZoom = 1;
constexpr int PreviewMaxZoom = 20;
// Grid styles: 0 none, 1..4 the tiles of the grid resource.
constexpr int PreviewGridStyles = 4;
// Side of a tile of the grid resource.
constexpr int PreviewMaskTile = 20;

// The largest zoom from 20 down to 2 at which a width x height picture lies strictly inside
// a client area of clientWidth x clientHeight; 1 when none does.
int PreviewAutoZoom(int width, int height, int clientWidth, int clientHeight);

// Where a picture stands along one axis of its scroll box.
struct TPreviewAxis
{
    int offset = 0;   // of the picture from the box's start
    int range = 0;    // of the scroll bar
    int position = 0; // of the scroll bar
    bool operator==(const TPreviewAxis &) const = default;
};
// A picture larger than the client area starts at 0 and the view at its middle
// ((size - client) / 2); a smaller one is centred in the box ((box - size) / 2), and the
// range is the client size. Halves are truncated toward zero.
TPreviewAxis PreviewLayoutAxis(int imageSize, int clientSize, int boxSize);

// Draws width x height levels (rows from the top, `stride` bytes apart) enlarged zoom times
// into the top-left of `target` (RGB32, at least zoom x width by zoom x height) in the
// colours of `palette` (256 entries). Parts that would fall outside target are left out.
void DrawLevelsZoomed(const uint8_t *levels, int width, int height, qsizetype stride, const QRgb *palette, int zoom,
                      QImage &target);
// The same for an RGB32 picture in its own colours.
void DrawRgbZoomed(const QImage &source, int zoom, QImage &target);

// Builds the grid mask of a width x height display at the zoom and style into `mask`
// (Format_Alpha8, zoom x width by zoom x height) from the grid resource `tiles`. False, and a
// null mask, when there is nothing to draw: style outside 1..4, zoom outside 2..20, an empty
// display, or a resource too small for the tile.
bool BuildPreviewGridMask(QImage &mask, const QImage &tiles, int style, int zoom, int width, int height);

// Darkens every pixel of `target` (RGB32) by the alpha of the mask pixel at the same place:
// colour x (255 - alpha) / 255, rounded. Pixels outside either picture stay.
void DrawGridMask(QImage &target, const QImage &mask);
