#pragma once
// The level bitmap: the one picture type of the effect engine. One byte per pixel, rows from
// the top, every byte a pixel level (0 off, 1..15 brightness, 16 transparent). Its screen
// colours are the level palette: red 17 x i for levels 0..15, pure green for 16, black for
// every byte above 16. Drawing works on the levels directly: a colour given to the brush, the
// pen or the font is first mapped to the nearest level (a level's own colour draws exactly
// that level), and whatever is drawn leaves only levels 0..16 behind.
//
// Conversions to QImage happen only at the edges (display, file export, picture input).

#include "platform/Ufonts.h"

#include <QImage>
#include <QRgb>
#include <QString>

#include <cstdint>
#include <utility>
#include <vector>

// ---- Level palette -------------------------------------------------------------------------

constexpr int LevelPaletteSize = 256;
constexpr uint8_t LevelPaletteTransparent = 16;
// The colour key of transparent copies: pure green, as a colour value with red in the low byte.
constexpr int32_t TransparentKeyColor = 0x00FF00;

// Screen colour of palette entry `index` (0..255): black, red 17 x i for 1..15, pure green
// for 16, black for 17..255.
constexpr QRgb LevelPaletteRgb(int index)
{
    if (index >= 1 && index <= 15)
        return qRgb(17 * index, 0, 0);
    if (index == 16)
        return qRgb(0, 255, 0);
    return qRgb(0, 0, 0);
}

// The 256 entries as a QImage colour table.
QList<QRgb> LevelColorTable();

// Nearest palette level (0..16) of a screen colour; on equal distance the lower level wins.
uint8_t NearestLevel(int red, int green, int blue);
uint8_t NearestLevel(QRgb rgb);
// Nearest level of a colour value as stored in files and options (red in the low byte, then
// green, then blue); the bits above the low 24 are ignored.
uint8_t LevelOfColor(int32_t color);
// The colour value (red in the low byte) of palette entry `index`.
int32_t ColorOfLevel(int index);

// ---- Rectangles ----------------------------------------------------------------------------

// A rectangle by its edges; right and bottom lie outside it (Width = right - left).
struct TRect
{
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;

    constexpr TRect() = default;
    constexpr TRect(int l, int t, int r, int b) : left(l), top(t), right(r), bottom(b) {}

    constexpr int Width() const { return right - left; }
    constexpr int Height() const { return bottom - top; }
    constexpr bool IsEmpty() const { return right <= left || bottom <= top; }
    constexpr void Offset(int dx, int dy)
    {
        left += dx;
        right += dx;
        top += dy;
        bottom += dy;
    }
    constexpr TRect Intersected(const TRect &o) const
    {
        return TRect(left > o.left ? left : o.left, top > o.top ? top : o.top,
                     right < o.right ? right : o.right, bottom < o.bottom ? bottom : o.bottom);
    }
    constexpr bool operator==(const TRect &) const = default;
};

// ---- Text formats --------------------------------------------------------------------------

// Format bits of DrawText, with the values the program stores (the generator's text format
// starts as DT_CENTER | DT_NOCLIP | DT_NOPREFIX = 0x901).
constexpr uint32_t DT_LEFT = 0x000;
constexpr uint32_t DT_CENTER = 0x001;
constexpr uint32_t DT_RIGHT = 0x002;
constexpr uint32_t DT_NOCLIP = 0x100;
constexpr uint32_t DT_CALCRECT = 0x400;
constexpr uint32_t DT_NOPREFIX = 0x800;

// Raster operations of Copy.
enum class TCopyMode : uint8_t {
    Copy, // the source levels replace the target's
    And,  // target = target AND source (the cross masks)
};

// Stretch modes: Sample picks one source pixel per target pixel, so levels stay exact;
// Halftone averages the covered source area in screen colours and takes the nearest level.
enum class TStretchMode : uint8_t {
    Sample,
    Halftone,
};

// ---- The bitmap ----------------------------------------------------------------------------

class TLevelBitmap
{
public:
    TLevelBitmap() = default;
    // A width x height bitmap filled with `level`.
    TLevelBitmap(int width, int height, uint8_t level = 0);

    int Width() const { return m_width; }
    int Height() const { return m_height; }
    bool IsEmpty() const { return m_width <= 0 || m_height <= 0; }
    TRect ClientRect() const { return TRect(0, 0, m_width, m_height); }

    // Resizes to width x height (negative sizes count as 0). The overlapping top-left part
    // keeps its levels, new pixels are level 0. False (and a 0 x 0 bitmap) when the memory
    // for that size cannot be had.
    bool SetSize(int width, int height);
    // Every pixel becomes `level`.
    void Fill(uint8_t level);

    // Row y (0 = top), Width() bytes; y must lie inside the bitmap.
    uint8_t *ScanLine(int y) { return m_pixels.data() + static_cast<size_t>(y) * m_width; }
    const uint8_t *ScanLine(int y) const { return m_pixels.data() + static_cast<size_t>(y) * m_width; }
    // All rows, top to bottom, without padding: Width() x Height() bytes.
    uint8_t *Bits() { return m_pixels.data(); }
    const uint8_t *Bits() const { return m_pixels.data(); }
    size_t ByteCount() const { return m_pixels.size(); }

    // Pixel access; outside the bitmap Pixel gives 0 and SetPixel does nothing.
    uint8_t Pixel(int x, int y) const;
    void SetPixel(int x, int y, uint8_t level);

    // Reads all rows, top to bottom, into `pixels` (Width() x Height() bytes).
    void ReadPixels(uint8_t *pixels) const;
    // Writes all rows from `pixels` (Width() x Height() bytes).
    void WritePixels(const uint8_t *pixels);

    // Takes size and levels of `other`; the drawing state (brush, pen, font) stays.
    void Assign(const TLevelBitmap &other);

    // Same size and same levels (the drawing state is not compared).
    bool SameLevels(const TLevelBitmap &other) const;

    // An 8-bit indexed image of the levels with the 256-entry level palette.
    QImage ToImage() const;
    // Takes the size of `image` and the nearest level of each of its colours (alpha composed
    // over black). False, and a 0 x 0 bitmap, for a null image.
    bool AssignImage(const QImage &image);

    // ---- Drawing state ----
    // Colours as colour values (red in the low byte); each draws its nearest level.
    void SetBrushColor(int32_t color) { m_brushColor = color; }
    int32_t BrushColor() const { return m_brushColor; }
    void SetPenColor(int32_t color) { m_penColor = color; }
    int32_t PenColor() const { return m_penColor; }
    // Pixels across the pen: the outline of the shapes and the stroke of lines (1 on a new
    // bitmap; values below 1 count as 1).
    void SetPenWidth(int width) { m_penWidth = width < 1 ? 1 : width; }
    int PenWidth() const { return m_penWidth; }
    // The font of the text operations; its colour draws the text.
    TLevelFont &Font() { return m_font; }
    const TLevelFont &Font() const { return m_font; }
    void SetFont(const TLevelFont &font) { m_font = font; }
    // Extra pixels after every character of drawn and measured text (0 on a new bitmap).
    void SetCharacterExtra(int extra) { m_characterExtra = extra; }
    int CharacterExtra() const { return m_characterExtra; }
    // Current position of the pen (start of LineTo).
    void MoveTo(int x, int y);

    // ---- Copies ----
    // Copies the width x height rectangle at (sourceX, sourceY) of `source` to (x, y);
    // only pixels inside both bitmaps take part. `source` may be this bitmap.
    void Copy(int x, int y, int width, int height, const TLevelBitmap &source, int sourceX,
              int sourceY, TCopyMode mode = TCopyMode::Copy);
    // Stretches the source rectangle onto the target rectangle. Negative widths or heights
    // mirror. Target pixels whose source falls outside `source` read level 0.
    void Stretch(const TRect &target, const TLevelBitmap &source, const TRect &sourceRect,
                 TStretchMode mode = TStretchMode::Sample);
    // Copies (stretched when the sizes differ, by sampling) and leaves out the source pixels
    // whose screen colour is `keyColor` and those outside `source`.
    void TransparentCopy(const TRect &target, const TLevelBitmap &source, const TRect &sourceRect,
                         int32_t keyColor = TransparentKeyColor);

    // ---- Shapes ----
    // Fills the rectangle with the brush.
    void FillRect(const TRect &rect);
    // The closed shapes take the pixels of the box (left, top)-(right, bottom), right and
    // bottom excluded, without smoothing: the outline is every pixel of the shape that lies
    // less than the pen width from its edge (the pen stays inside the box), drawn with the
    // pen; the rest is filled with the brush. A box less than one pixel wide or high draws
    // nothing.
    // The whole box.
    void Rectangle(int left, int top, int right, int bottom);
    void Rectangle(const TRect &rect) { Rectangle(rect.left, rect.top, rect.right, rect.bottom); }
    // The box with its corners rounded by quarters of an ellipse of ellipseWidth x
    // ellipseHeight (at most the box's size; below 2 gives square corners).
    void RoundRect(int left, int top, int right, int bottom, int ellipseWidth, int ellipseHeight);
    // The ellipse that touches the four sides of the box: the pixels whose centres lie in it.
    void Ellipse(int left, int top, int right, int bottom);
    // Draws a line with the pen from the current position up to (x, y), the end point
    // excluded; (x, y) becomes the current position. A pen wider than 1 draws a square of the
    // pen width around every pixel of the 1-pixel line.
    void LineTo(int x, int y);
    // Linear gradient over the rectangle: the first column (vertical: row) has color1, the
    // last has color2, the colours between are interpolated and mapped to the nearest level.
    void GradientFill(const TRect &rect, int32_t color1, int32_t color2, bool vertical);

    // ---- Text ----
    // Draws `text` with the font on a transparent background, lines broken at CR LF, CR and
    // LF, each line aligned in `rect` by DT_LEFT / DT_CENTER / DT_RIGHT, top-aligned from
    // rect.top; clipped to `rect` unless DT_NOCLIP; "&" marks a mnemonic unless DT_NOPREFIX.
    // With DT_CALCRECT nothing is drawn: rect.right becomes left + the widest line and
    // rect.bottom top + the lines' height. Returns the height of the text.
    int DrawText(const QString &text, TRect &rect, uint32_t format);
    // Height of one line in the current font.
    int TextHeight() const;
    // Width of a one-line text in the current font, character extra included.
    int TextWidth(const QString &text) const;

    // Text measures and rendered glyph coverage are kept between calls, shared by every
    // bitmap; drawing from them gives the same pixels as rasterising afresh. Switching the
    // keeping on or off forgets what is kept (tests compare both ways).
    static void SetTextCacheEnabled(bool enabled);
    static bool TextCacheEnabled();
    static void ClearTextCache();

private:
    // Draws a closed shape given by its pixel run [a, b) on each row from `top` down.
    void DrawShape(int top, const std::vector<std::pair<int, int>> &rows);

    std::vector<uint8_t> m_pixels;
    int m_width = 0;
    int m_height = 0;

    int32_t m_brushColor = 0;
    int32_t m_penColor = 0;
    int m_penWidth = 1;
    TLevelFont m_font;
    int m_characterExtra = 0;
    int m_penX = 0;
    int m_penY = 0;
};

// The lines DrawText draws of a text: broken at CR LF, at a lone CR and at a lone LF.
QStringList TextLines(const QString &text);
// Where DrawText starts a line `width` pixels wide in `rect` by the alignment of `format`.
int LineStart(const TRect &rect, int width, uint32_t format);

// ---- The RGB32 edge ------------------------------------------------------------------------

// Copies the sourceRect part of `source` to (x, y) of an RGB32 (or ARGB32) image in the level
// palette's colours, leaving out the pixels of level 16 (pure green, the key), so the image
// keeps its own colour there. Only pixels inside both pictures take part. Any shape drawn on
// a level bitmap reaches such an image this way with its exact levels.
void CopyLevelsToImage(QImage &target, int x, int y, const TLevelBitmap &source, const TRect &sourceRect);
