#pragma once
// Written movies, one per feature, with the geometry their tests read colours from (stage
// pixels; 20 twips each). They are also the fuzzer's seeds and the benchmark's input.

#include <QByteArray>
#include <QColor>
#include <QList>
#include <QPair>
#include <QString>

namespace swftest {

// Stage 40x40: bands of gradients (rows 0-9 linear red to blue; 10-19 black to white in
// linear light; 20-24 red to blue over x 0-20 reflected; 25-29 the same repeated; 30-39 a
// radial white to black round (10, 35), radius 10, and a focal one round (30, 35) with its
// focus at (39, 35)).
QByteArray GradientMovie();
// Stage 60x20: row 0-3, 4x4 bitmaps at x = 5 k of the colours in BitmapColours(), drawn by
// clipped bitmap fills; rows 10-19: a 2x2 red/blue checker repeated without smoothing over
// x 0-19, and clipped at x 20-21.
QByteArray BitmapMovie();
QList<QColor> BitmapColours();
// Stage 40x40: 8-pixel black lines from x 8 to 28 with flat (y 6), square (y 18) and round
// (y 30) caps; a hairline on row 38; a green line of a fill style 2 pixels wide at x 35-36
// from y 2 to 20.
QByteArray LineMovie();
// Stage 40x20: red x 0-9 and blue x 10-19 (rows 0-9) from edges with a fill on each side; a
// green disc round (30, 10) of radius 8 from curves in a second style group; a black square
// at (30, 10)-(32, 12) in a third.
QByteArray StyleMovie();
// Stage 40x20, 4 frames: a sprite of three frames (red, green, blue 4x4 square) placed at
// (2, 2) scaled twice (covering 2-9); a mask over x 20-29 clipping a black box over x 10-39
// at depth 3; an orange square at (36, 16)-(39, 19) above the mask's reach.
QByteArray SpriteClipMovie();
// Stage 60x20: square glyphs 5 pixels wide and 10 high standing on row 15: red at x 2 and 12
// (DefineFont, DefineText), blue at x 30 (DefineFont3, DefineText2), green at x 45
// (DefineFont2, DefineText).
QByteArray TextMovie();
// Stage 40x20, squares 4x4 on rows 2-5: at x 2 red turned green (200) by PlaceObject's
// transform; at x 10 black at half alpha (PlaceObject3); at x 20 white tinted yellow inside a
// sprite halving red (128, 255, 0); at x 30 a red gradient turned blue; at x 35 a red bitmap
// turned green.
QByteArray CxformMovie();
// Stage 40x20, 3 frames: red (x 0), green (x 10), blue (x 20) squares; frame 1 removes red
// and green; frame 2 frees and redefines the blue one's id as black, placed at x 30.
QByteArray RemovalMovie();
// Stage 40x20, 5 frames: a red 4x4 square at (2 + i, 8) on frame i.
QByteArray MovingSquareMovie();
// Scripts, a button, a morph shape, an editable text and an unknown tag, with a red square
// at (0, 0)-(3, 3) between them.
QByteArray UnsupportedMovie();
// A sprite that places itself, holding a red square at (0, 0)-(3, 3).
QByteArray SelfNestingMovie();
// A bitmap claiming 65535 x 65535 pixels, and a red square at (0, 0)-(3, 3).
QByteArray HugeBitmapMovie();

// Every sample above by name, stored and compressed.
QList<QPair<QString, QByteArray>> AllSamples();

} // namespace swftest
