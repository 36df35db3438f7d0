#pragma once
// The digit-font block: bytes 1162..34153 of the configuration image, sent with cmdSetFonts
// right after the configuration record. It carries the ten digit strips (gfx/KRV_1.bmp ..
// KRV_10.bmp) from which the controller draws the time, date and temperature elements of
// special frames.
//
// A strip holds 18 glyphs side by side; glyph g (0..17) fills pixel columns g*w .. g*w+w-1,
// w = strip width / 18, h = strip height. For each strip, in order 1..10, two groups follow
// each other, each starting on a byte boundary:
//   level group: the pixels of glyphs 15, 16, 17 (glyph, then row from the top, then column
//                from the left), each as level = red / 17 (0..15), two per byte, the first in
//                the high nibble; an odd count leaves the last low nibble 0.
//                ceil(3 w h / 2) bytes.
//   mask group:  the pixels of glyphs 0..14 in the same order, one bit each (1 when red is
//                not 0), from bit 7 down to bit 0; the last byte is filled up with 0 bits.
//                ceil(15 w h / 8) bytes.
// With the strip sizes of DigitSizes the ten fonts fill the block exactly:
//
//   font  w x h    level  mask   image byte       font  w x h    level  mask   image byte
//    1    3 x 5      23     29    1162             6   22 x 32   1056   1320    3590
//    2    6 x 8      72     90    1214             7   30 x 40   1800   2250    5966
//    3    8 x 12    144    180    1376             8   36 x 48   2592   3240   10016
//    4   11 x 16    264    330    1700             9   42 x 56   3528   4410   15848
//    5   16 x 24    576    720    2294            10   48 x 64   4608   5760   23786
//
// The strips are checked before anything is built: all ten loaded and each exactly
// 18 w x h pixels of its DigitSizes row; the block is never built from other sizes.

#include "model/Uglobaldefs.h"

#include <QByteArray>
#include <QImage>
#include <QString>

#include <array>
#include <memory>
#include <optional>

// Glyphs in one strip, and the first glyph of the level group.
constexpr int GlyphsPerStrip = 18;
constexpr int FirstLevelGlyph = 15;

// Byte sizes of the two groups of a font of glyphs w x h.
int FontLevelGroupSize(int glyphWidth, int glyphHeight);
int FontMaskGroupSize(int glyphWidth, int glyphHeight);
// Offset in the configuration image where font n (1..10) starts; -1 for another n.
int FontBlockStart(int font);

// Appends the level group and the mask group of one strip, from the strip's own size
// (glyph width = width / 18, height = height). Only the red component is read.
void AppendStripFont(QByteArray &block, const QImage &strip);

// Why the strips cannot make the font block.
struct TStripProblem
{
    // 0: the strips are fine; 184 "No bitmap file" for a strip that is not loaded;
    // MsgDigitStripSize for a strip of another size.
    int message = 0;
    int font = 0; // 1..10
    // The size the strip must have.
    int expectedWidth = 0;
    int expectedHeight = 0;

    // "KRV_<n>.bmp".
    QString FileName() const;
    // The message and the file name, as the data module reports strips at start:
    // "No bitmap file KRV_3.bmp", or the size message filled in, then the file name.
    QString Text() const;
};

// The strips as the data module holds them: index n - 1 for strip n; null when not loaded.
using TDigitStrips = std::array<std::shared_ptr<QImage>, DigitStripCount>;

// The first strip, in order 1..10, that is missing or not exactly 18 w x h of its row.
TStripProblem CheckDigitStrips(const TDigitStrips &strips);
// The 32,992-byte font block; std::nullopt (with the reason in problem) when
// CheckDigitStrips finds a fault.
std::optional<QByteArray> BuildFontBlock(const TDigitStrips &strips, TStripProblem *problem = nullptr);
