#pragma once
// The ten digit strips: for size n (1..10) a row of 18 glyph cells of the n-th DigitSizes
// cell size. Cells 0..9 are the digits, 10 the time separator, 11 the decimal point,
// 12 and 13 the degree sign and "C", 14 the sign of a temperature and the separator of a
// date, 15..17 the time, temperature and date icons.
//
// The strokes of cells 0..14 are pure red (level 15), so that the special-frame drawing
// can recolour them; the icons use the level colours (red 17 x level); every other pixel
// is the key colour pure green. Every glyph is drawn pixel by pixel from the cell size,
// without antialiasing, in a seven-segment style whose stroke grows with the size.

#include <QByteArray>
#include <QImage>
#include <QString>

#include <vector>

constexpr int DigitStripCells = 18;
// A pixel of a glyph grid: a level 0..15, or GlyphKey for the transparent key colour.
constexpr int GlyphKey = -1;

// The glyph of a cell as a w x h grid of levels (row-major), GlyphKey outside strokes.
std::vector<int> DigitGlyph(int cell, int width, int height);

// The strip of size n (1..10) as an image: 18 x width by height, RGB.
QImage DigitStripImage(int n);

// The image as a 24-bit uncompressed BMP file (bottom-up rows padded to 4 bytes).
QByteArray Bmp24(const QImage &image);

// File name of strip n: "KRV_" + n + ".bmp".
QString DigitStripFileName(int n);
