#pragma once
// The picture of the spot schedule window, drawn once from the composition: in 24 h mode an
// empty grid of the day's hours, in weekly mode an empty grid of 7 days by 24 hours, and in
// the other modes a column of boxes, one per spot, laid out like the rows of the main
// window's spot list (number, name, frame count, total time, repeats in automatic mode).
//
// Sizes in pixels: an hour is 75 high, a day column 300 wide, a spot box 53 high; the
// daily grid is 610 x 1810, the weekly one 2177 x 1850, the column of boxes 300 wide and
// (spots + 5) x 53 high. A mode outside 0..4 gives no picture.

#include <QImage>

class TComposition;

QImage SpotSchedulePicture(const TComposition &composition);
