/*
 * Helpers for a zoomed preview: choosing the zoom and each axis's placement, drawing level
 * pictures through a palette or 32-bit pictures as zoom x zoom blocks of one colour, and darkening
 * a grid over them through an alpha mask built from a tile sheet. The drawing functions write into
 * a caller's 32-bit QImage, clip to it, and return without drawing on unusable arguments.
 */
#include "widgets/Upreviewdrawing.h"

#include <algorithm>
#include <cstring>

namespace {

bool IsRgb32(const QImage &image)
{
    return image.format() == QImage::Format_RGB32 || image.format() == QImage::Format_ARGB32
           || image.format() == QImage::Format_ARGB32_Premultiplied;
}

// Repeats row `first` of target into the rows after it up to `count` rows in all.
void RepeatRow(QImage &target, int first, int count, int bytes)
{
    const uchar *source = target.constScanLine(first);
    // A block is drawn by filling its first row only; the later rows get the same bytes.
    for (int r = 1; r < count; ++r)
        std::memcpy(target.scanLine(first + r), source, static_cast<size_t>(bytes));
}

// colour x keep / 255 on the red and blue bytes (and green and alpha shifted), rounded.
inline uint32_t ScaleChannels(uint32_t pair, uint32_t keep)
{
    // Keep 128 on a channel of 200: 200 x 128 + 128 = 25728, plus 25728 >> 8 = 100 gives 25828,
    // and >> 8 gives 100, the rounded 200 x 128 / 255. The mask keeps the two bytes apart, so both
    // are scaled at once.
    uint32_t t = (pair & 0x00FF00FFu) * keep + 0x00800080u;
    t = (t + ((t >> 8) & 0x00FF00FFu)) >> 8;
    return t & 0x00FF00FFu;
}

} // namespace

int PreviewAutoZoom(int width, int height, int clientWidth, int clientHeight)
{
    if (width <= 0 || height <= 0)
        return PreviewMinZoom;
    for (int n = PreviewMaxZoom; n >= 2; --n) {
        // The zoomed picture must be strictly smaller than the client area both ways: 100 x 50 in
        // 450 x 300 gives 4 when PreviewMaxZoom is at least 4, as 5 x 100 is not below 450.
        if (qint64(n) * height < clientHeight && qint64(n) * width < clientWidth)
            return n;
    }
    return PreviewMinZoom;
}

TPreviewAxis PreviewLayoutAxis(int imageSize, int clientSize, int boxSize)
{
    TPreviewAxis axis;
    // Image 800, client 600: offset 0, range 800, position 100. Image 200, client 600, box 640:
    // offset 220, range 600, position 0.
    if (clientSize < imageSize) {
        axis.offset = 0;
        axis.range = imageSize;
        axis.position = (imageSize - clientSize) / 2;
    } else {
        axis.offset = (boxSize - imageSize) / 2;
        axis.range = clientSize;
        axis.position = 0;
    }
    return axis;
}

void DrawLevelsZoomed(const uint8_t *levels, int width, int height, qsizetype stride, const QRgb *palette, int zoom,
                      QImage &target)
{
    if (!levels || !palette || width <= 0 || height <= 0 || zoom < 1 || !IsRgb32(target))
        return;
    // Only source columns that reach the target are read: a target 100 wide at zoom 3 takes 34
    // columns, and outWidth 100 clips the last block to one pixel.
    const int columns = std::min(width, (target.width() + zoom - 1) / zoom);
    const int outWidth = std::min(target.width(), columns * zoom);
    for (int y = 0; y < height; ++y) {
        const int top = y * zoom;
        if (top >= target.height())
            break;
        const uint8_t *in = levels + y * stride;
        auto *out = reinterpret_cast<QRgb *>(target.scanLine(top));
        if (zoom == 1) {
            for (int x = 0; x < columns; ++x)
                out[x] = palette[in[x]];
        } else {
            QRgb *end = out + outWidth;
            for (int x = 0; x < columns; ++x) {
                const QRgb colour = palette[in[x]];
                QRgb *cell = out + x * zoom;
                QRgb *cellEnd = std::min(cell + zoom, end);
                std::fill(cell, cellEnd, colour);
            }
        }
        // Copies the finished top row into the block's other rows, fewer at the target's bottom
        // edge; 4 bytes per pixel.
        RepeatRow(target, top, std::min(zoom, target.height() - top), outWidth * 4);
    }
}

void DrawRgbZoomed(const QImage &source, int zoom, QImage &target)
{
    if (source.isNull() || zoom < 1 || !IsRgb32(source) || !IsRgb32(target))
        return;
    const int columns = std::min(source.width(), (target.width() + zoom - 1) / zoom);
    const int outWidth = std::min(target.width(), columns * zoom);
    for (int y = 0; y < source.height(); ++y) {
        const int top = y * zoom;
        if (top >= target.height())
            break;
        const auto *in = reinterpret_cast<const QRgb *>(source.constScanLine(y));
        auto *out = reinterpret_cast<QRgb *>(target.scanLine(top));
        QRgb *end = out + outWidth;
        for (int x = 0; x < columns; ++x) {
            // The top byte is set to 0xFF, so every pixel is drawn opaque.
            const QRgb colour = in[x] | 0xFF000000u;
            QRgb *cell = out + x * zoom;
            std::fill(cell, std::min(cell + zoom, end), colour);
        }
        RepeatRow(target, top, std::min(zoom, target.height() - top), outWidth * 4);
    }
}

bool BuildPreviewGridMask(QImage &mask, const QImage &tiles, int style, int zoom, int width, int height)
{
    // Reset first, so every false return leaves a null mask.
    mask = QImage();
    if (style < 1 || style > PreviewGridStyles || zoom < 2 || zoom > PreviewMaxZoom || width <= 0 || height <= 0)
        return false;
    // Tiles lie PreviewMaskTile pixels apart, one column per style from 1 and one row per zoom
    // from 2; only the top-left zoom x zoom pixels of a tile are used.
    const int tileX = PreviewMaskTile * (style - 1);
    const int tileY = PreviewMaskTile * (zoom - 2);
    if (tiles.width() < tileX + zoom || tiles.height() < tileY + zoom)
        return false;
    const QImage source = tiles.convertToFormat(QImage::Format_ARGB32);
    const qint64 maskWidth = qint64(zoom) * width;
    const qint64 maskHeight = qint64(zoom) * height;
    if (maskWidth > 32767 || maskHeight > 32767)
        return false;
    mask = QImage(int(maskWidth), int(maskHeight), QImage::Format_Alpha8);
    if (mask.isNull())
        return false;
    // One row of cells per tile row, then that row copied to every display row.
    for (int r = 0; r < zoom; ++r) {
        const auto *tile = reinterpret_cast<const QRgb *>(source.constScanLine(tileY + r)) + tileX;
        uchar *out = mask.scanLine(r);
        for (int x = 0; x < zoom; ++x)
            out[x] = uchar(qAlpha(tile[x]));
        for (int cell = 1; cell < width; ++cell)
            std::memcpy(out + cell * zoom, out, static_cast<size_t>(zoom));
    }
    for (int y = 1; y < height; ++y)
        for (int r = 0; r < zoom; ++r)
            std::memcpy(mask.scanLine(y * zoom + r), mask.constScanLine(r), static_cast<size_t>(mask.width()));
    return true;
}

void DrawGridMask(QImage &target, const QImage &mask)
{
    if (mask.isNull() || mask.format() != QImage::Format_Alpha8 || !IsRgb32(target))
        return;
    const int width = std::min(target.width(), mask.width());
    const int height = std::min(target.height(), mask.height());
    for (int y = 0; y < height; ++y) {
        const uchar *alpha = mask.constScanLine(y);
        auto *out = reinterpret_cast<uint32_t *>(target.scanLine(y));
        for (int x = 0; x < width; ++x) {
            const uint32_t a = alpha[x];
            if (a == 0)
                continue;
            // A mask alpha of 255 turns the pixel black; 128 about halves each channel.
            const uint32_t keep = 255 - a;
            const uint32_t p = out[x];
            // Colour channels darkened, the top byte kept.
            out[x] = (p & 0xFF000000u) | ScaleChannels(p, keep) | (ScaleChannels(p >> 8, keep) << 8 & 0x0000FF00u);
        }
    }
}
