#pragma once
// The many-lines effect: a list of independently formatted text lines stacked from a chosen
// row downwards over a background, each line standing still, entering, leaving or passing
// by one pixel per frame.
//
// TMLSingleLine is one line, kept as a picture of exactly its inked rows (so a line's height
// in the layout is the height of its ink, not of its font's cell). TMLHolder is the ordered
// list with the layout that stacks the lines: from the top offset down, each line below
// `spacing` empty rows, placed left, centred or right. TLinePos is a line's motion during a
// generation: its place in the first frame and its step per frame.
//
// A generation (PlanManyLines, then DrawManyLinesFrame for k = 0 .. N) runs in two passes
// over the lines from the top, with y starting at the top offset and growing by each line's
// spacing and height:
//   count pass     a line whose slot starts above the display (y < 0) adds no frames; a
//                  line whose slot starts below it (y > H) and every line under it are left
//                  out altogether; every other line raises N to its frame need;
//   position pass  a line whose lower edge is on or below the top row moves: its step and
//                  its start are those of its motion (tables below); the others stand at 0.
// Frame k shows every moving line at start + k x step, so an entering line reaches its
// aligned place exactly in frame N; the effect is N + 1 frames of 17 ms and the last
// picture again for 400 ms.
//
// With W the display width, w the line's width, c = (W - w) / 2 and r = W - w:
//
//   motion (value)               frame need: left  centred  right   start: left  centred  right  step
//   static (0)                               0     c        r              0     c        r       0
//   entry from the right (1)                 W     W - c    w              N     c + N    r + N  -1
//   entry from the left (2)                  w     w + c    W             -N     c - N    r - N  +1
//   exit to the right (3)                    W     w + c    w              0     c        r      +1
//   exit to the left (4)                     w     W - c    W              0     c        r      -1
//   passing left to right (5)                W + w (every alignment)      -w                     +1
//   passing right to left (6)                W + w (every alignment)       W                     -1
//
// Each entering line needs exactly the frames that bring it from beyond its edge to its
// place: a line entering from the right needs W, W - c or w (with fewer, a left-aligned line
// would appear in full at the edge, and a centred line wider than the display partly).
//
// Lines are drawn without antialiasing: each pixel of a line is its level or transparent.

#include "model/Uglobaldefs.h"
#include "platform/Ulevelbitmap.h"

#include <QPoint>
#include <QString>

#include <array>
#include <cstdint>
#include <vector>

// Motions of a many-lines line, as the line stores them. (The two-lines dialog numbers its
// motions otherwise; the two are never converted into each other.)
enum eManyLinesMotion : uint8_t {
    mlmStatic = 0,
    mlmEntryFromRight = 1,
    mlmEntryFromLeft = 2,
    mlmExitToRight = 3,
    mlmExitToLeft = 4,
    mlmPassLeftToRight = 5,
    mlmPassRightToLeft = 6,
};
constexpr int ManyLinesMotionCount = 7;

// The motion list's items in order: the value each item stores, and its caption's message.
constexpr std::array<uint8_t, ManyLinesMotionCount> ManyLinesMotionOfItem = {
    mlmStatic, mlmEntryFromLeft, mlmEntryFromRight, mlmExitToLeft, mlmExitToRight, mlmPassLeftToRight, mlmPassRightToLeft};
constexpr std::array<int, ManyLinesMotionCount> ManyLinesMotionMessage = {77, 106, 105, 110, 109, 101, 100};
// The item of a stored motion (0 for a value no item carries).
int ManyLinesItemOfMotion(uint8_t motion);

// Alignment of a line: 0 left, 1 centred, 2 right.
constexpr int ManyLinesAlignLeft = 0;
constexpr int ManyLinesAlignCentre = 1;
constexpr int ManyLinesAlignRight = 2;

// Message of the text a new line starts with.
constexpr int ManyLinesDefaultTextMessage = 286;

// Display time of the frames and of the repeated last picture.
constexpr unsigned ManyLinesHoldTime = 400;

// ---- One line ------------------------------------------------------------------------------

class TMLSingleLine
{
public:
    // A line with the defaults: `text`, spacing 1, left, "Verdana" 10 points in level 15,
    // static; rendered at once.
    explicit TMLSingleLine(const QString &text = QString());

    // Draws the text into the line's picture, cropped to its inked rows; its width is the
    // text's measured width. A text without ink keeps the height of its font's line.
    void Render();

    const TLevelBitmap &Bitmap() const { return m_bitmap; }
    int Width() const { return m_bitmap.Width(); }
    int Height() const { return m_bitmap.Height(); }

    QString Text;
    int Spacing = 1;   // empty rows above the line
    int Alignment = ManyLinesAlignLeft;
    int Reserved = 0;  // kept with the line, never used
    TLevelFont Font{QStringLiteral("Verdana"), 10, 0, LevelColors[15], FontQualityNonAntialiased, 1};
    uint8_t Effect = mlmStatic;

private:
    TLevelBitmap m_bitmap;
};

// ---- The list and its layout ---------------------------------------------------------------

// What the layout and the passes need of a line.
struct TMLLineGeometry
{
    int width = 0;
    int height = 0;
    int spacing = 0;
    int alignment = ManyLinesAlignLeft;
    uint8_t motion = mlmStatic;
};

// The top-left corner of every line in the composed picture: y runs from the top offset,
// each line below its spacing; x is 0, (W - w) / 2 or W - w by alignment.
std::vector<QPoint> ManyLinesLayout(const std::vector<TMLLineGeometry> &lines, int width, int topOffset);

// The rows of the guide lines: the top offset, then the lower edge of every line's slot.
std::vector<int> ManyLinesGuideRows(const std::vector<TMLLineGeometry> &lines, int topOffset);

class TMLHolder
{
public:
    // A holder for a display of width x height pixels, without lines.
    explicit TMLHolder(int width = 1, int height = 1);

    int DisplayWidth() const { return m_width; }
    int DisplayHeight() const { return m_height; }

    // Appends a line with the defaults and `text`; returns its index.
    int AddLine(const QString &text = QString());
    // The operations below do nothing for an index outside 0 .. Count() - 1.
    void DeleteLine(int index);
    // Exchanges the line with the one above / below it; false at the top / bottom.
    bool MoveUp(int index);
    bool MoveDown(int index);

    void SetText(int index, const QString &text);
    QString GetText(int index) const;
    // Face, size, style and colour of the line (its quality is always non-antialiased).
    void SetFont(int index, const TLevelFont &font);
    TLevelFont GetFont(int index) const;
    void SetAlignment(int index, int alignment);
    int GetAlignment(int index) const;
    void SetSpacing(int index, int spacing);
    int GetSpacing(int index) const;
    void SetEffect(int index, uint8_t effect);
    uint8_t GetEffect(int index) const;
    // The line's picture (empty for an index outside the list).
    const TLevelBitmap &GetLineBitmap(int index) const;
    int Count() const { return static_cast<int>(m_lines.size()); }

    void SetTopOffset(int offset) { m_topOffset = offset; }
    int GetTopOffset() const { return m_topOffset; }

    // The lines stacked on a picture of the display's size, transparent (16) elsewhere.
    const TLevelBitmap &GetBitmap();

    std::vector<TMLLineGeometry> Geometry() const;

private:
    bool Valid(int index) const { return index >= 0 && index < Count(); }
    void Compose();

    std::vector<TMLSingleLine> m_lines;
    TLevelBitmap m_composed;
    int m_width = 1;
    int m_height = 1;
    int m_topOffset = 0;
};

// ---- Generation ----------------------------------------------------------------------------

struct TLinePos
{
    int Step = 0; // pixels per frame: -1, 0 or +1
    int X = 0;    // left edge in frame 0
    bool operator==(const TLinePos &) const = default;
};

// The step of a motion.
int ManyLinesStep(uint8_t motion);
// Frames a line of width w needs for its motion and alignment on a display W wide.
int ManyLinesFrameNeed(uint8_t motion, int alignment, int displayWidth, int lineWidth);
// Left edge in frame 0 of a line of width w, for a run of N + 1 frames.
int ManyLinesStartX(uint8_t motion, int alignment, int displayWidth, int lineWidth, int frames);

struct TManyLinesPlan
{
    int frames = 1;                 // N: the run is frames 0 .. N
    int included = 0;               // lines drawn: the first `included` of the list
    std::vector<TLinePos> positions; // one per included line
    bool operator==(const TManyLinesPlan &) const = default;
};

TManyLinesPlan PlanManyLines(const std::vector<TMLLineGeometry> &lines, int displayWidth, int displayHeight,
                             int topOffset);

// Frame k of a run: the background (display size), then each included line's picture with
// its transparent pixels left out, at its place in frame k. `frame` takes the background's
// size.
void DrawManyLinesFrame(TLevelBitmap &frame, const TLevelBitmap &background, const TMLHolder &lines,
                        const TManyLinesPlan &plan, int k);
