#pragma once
// The rules of the frame strip without the widget: the cell geometry and hit test, the
// visible cell count and scroll range, the marks of the selection actions, the drop place
// of a drag and the thumbnails and drag pictures of frames.
//
// A cell is `cellWidth` wide with 10 pixels between cells; cell i starts at x = 5 + i x pitch
// and shows frame (scroll position + i). The cell under a point is trunc((x - 5) / pitch),
// so x = 0..4 is still cell 0. A point outside the strip (a button released left or right
// of it) is in no cell, and only the visible cells show frames: a frame scrolled out of view
// is never under the pointer.

#include <QFont>
#include <QImage>
#include <QString>

#include <cstdint>
#include <vector>

class TFrm;
class TLevelBitmap;
class TRandomSource;
class TSpot;
class TWallClock;

// Cell width used while no spot is selected, and the least one otherwise.
constexpr int DefaultFrameCellWidth = 50;
// The strip's font: bold, 13 pixels high.
QFont StripFont();

struct TStripGeometry
{
    int cellWidth = DefaultFrameCellWidth;

    int Pitch() const { return cellWidth + 10; }
    int CellLeft(int cell) const { return 5 + cell * Pitch(); }
    // The cell under the strip's x (truncated toward zero: x 0..4 gives cell 0).
    int CellAt(int x) const { return (x - 5) / Pitch(); }
    // The cell under x in a strip of the width: -1 outside the strip (x < 0 or x >= width).
    int CellWithin(int x, int stripWidth) const { return x < 0 || x >= stripWidth ? -1 : CellAt(x); }
    // The frame the cell under x shows: -1 outside the strip, in a cell past the visible
    // ones, or in a cell that holds no frame.
    int ShownFrameAt(int x, int stripWidth, int scroll, int visibleCount, int frameCount) const;
    // How many cells a strip of the width shows for the frames.
    int VisibleCount(int frameCount, int stripWidth) const;
};

// Pages of the strip from wheel turns: one page per turn, in the turn's direction, whatever
// the size of the event (a fast wheel may send two notches, 240, at once: still one page).
// Finer deltas (touchpads, free-running wheels) add up until they make a turn of 120; a turn
// the other way starts afresh.
class TWheelPager
{
public:
    static constexpr int Turn = 120;

    // The pages to move for this delta: -1 (toward the first frame) for a turn away from the
    // user (positive delta), +1 for a turn toward the user, 0 while fine deltas add up.
    int Pages(int delta);

private:
    int m_rest = 0;
};

// Number of decimal digits of n (1 for 0).
int DecimalDigits(unsigned n);
// The least cell width for a spot of the frame count: the width of (digits + 5) nines in
// the bold 10-point font, plus 15.
int FrameCellWidth(unsigned frameCount);
// The cell width of a selected spot: the larger of FrameCellWidth and display width + 10.
int SpotCellWidth(unsigned frameCount, int displayWidthPx);
// Largest scroll position: frame count - visible count + 1 (never below 0).
int StripScrollMaximum(int frameCount, int visibleCount);

// The selection actions that mark every second frame.
enum class eOddEven : uint8_t {
    Odd = 0,            // frame numbers 1, 3, 5, ... of all frames
    Even = 1,           // frame numbers 2, 4, 6, ... of all frames
    EvenFromCursor = 2, // from the frame before the cursor frame: it and every second after
    OddFromCursor = 3,  // from the frame before the cursor frame: the cursor frame and every second after
};

// The marks of the spot after the action, one per frame. The frames from the start of the
// processed range on lose their marks before marking; frames before it keep theirs. The
// cursor frame counts only for the "from cursor" actions; one at or beyond the frame count
// (an empty cell) leaves the marks as they are.
std::vector<bool> OddEvenMarks(const TSpot &spot, eOddEven action, int cursorFrame);

// Indices of the marked frames, ascending.
std::vector<int> MarkedFrames(const TSpot &spot);

// A frame 1:1 through the level palette (RGB32), with a special frame's elements drawn at
// the clock's moment (its stored pixels only when clock is null). `work` is the bitmap the
// caller reuses for every frame of one paint.
QImage FrameThumbnail(const TFrm &frame, int widthPx, int heightPx, TLevelBitmap &work, const TWallClock *clock);

// The picture a drag of the marked frames carries. One frame: the frame on a blue field of
// (W + 10) x (H + 10). Several: a field of (W + 50) x (H + 80) with every frame, last one
// first, turned by a random whole angle of -20..19 degrees about the picture's centre in a
// white frame, and "Frame:" with the count under them. Null for no frame.
QImage FrameDragPicture(const TSpot &spot, const std::vector<int> &frames, int widthPx, int heightPx,
                        TRandomSource &random);

// The drop arrow's top-left corner for the drop index in a strip of the height.
QPoint DropArrowPlace(const TStripGeometry &geometry, int dropIndex, QSize arrow, int stripHeight);
