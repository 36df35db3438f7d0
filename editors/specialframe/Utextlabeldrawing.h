#pragma once
// Text labels of a special frame as the editor shows them and as OK burns them into the
// frame's picture: the label's font without smoothing (hard pixel edges), in the level of
// its colour, its text's top-left corner at the label's position. The editor's picture of a
// label is the same pixels, so what the user places is what the display shows.

#include "model/Utfrm.h"
#include "platform/Ulevelbitmap.h"

#include <QImage>
#include <QSize>

// The level font of a label: its face, size, style, character set and colour, never
// smoothed.
TLevelFont TextLabelFont(const TTextLabelContainer &label);

// The size of the label's text in display pixels (at least 1 x 1).
QSize TextLabelSize(const TTextLabelContainer &label);

// Draws the label's text onto the canvas at its position.
void DrawTextLabel(TLevelBitmap &canvas, const TTextLabelContainer &label);

// The label at zoom x zoom screen pixels per display pixel: its letters in their level's
// colour, everything else transparent (so a label of level 0 still shows over a lit
// background).
QImage TextLabelImage(const TTextLabelContainer &label, int zoom);
