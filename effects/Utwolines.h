#pragma once
// The two-lines effect: the display split into an upper and a lower band, each showing one
// line of text in its own font, style, alignment and level, each with its own motion. The
// frames move every moving line by one pixel; the two-lines dialog makes them, and its still
// preview shows the lines at their aligned places.
//
// The motion plan (PlanTwoLines) is pure: from the display width and each line's measured
// width, gap, alignment and motion it gives each line's start, end and step, the width of the
// box the line is drawn in and the offset of its second copy (continuous motions), and the
// frame count. Frame k (1 .. FrameCount) shows every line moved k steps from its start, but
// never beyond its end:
//
//   motion                        start        end                         step
//   0 static                      a            a                            0
//   1 entry from left             -w           a                           +1
//   2 entry from right            W            a                           -1
//   3 exit to left                a            -w                          -1
//   4 exit to right               a            W                           +1
//   5 passing from left           -w           W                           +1
//   6 passing from right          W            -w                          -1
//   7 continuous from left        W - w        W + gap (W < w), else 2W - w +1   copy at x - (w + gap), else x - W
//   8 continuous from right       1            -w - gap (W < w), else -W   -1   copy at x + (w + gap), else x + W
//
// with W the display width, w the line's width and a its aligned place (0, centred
// trunc((W - w) / 2), or W - w). When either line moves continuously both lines take the
// larger width; when both move continuously the same way, both are centred in it and the
// bottom line runs the top line's track (its copy at the top line's distance), so two texts
// of different lengths stay centred on each other. An empty line stands at 0 and draws nothing. The frame count is the longest
// track, at least 1.
//
// TTwoLinesRenderer draws the frames: each line's text is drawn once, without antialiasing,
// into a picture of its ink, which every frame then stamps at the line's place.

#include "platform/Ulevelbitmap.h"

#include <QString>

#include <array>
#include <cstdint>

// Motions of a two-lines line, in the order of the dialog's motion lists. (The many-lines
// dialog numbers its motions otherwise; the two are never converted into each other.)
enum eTwoLinesMotion : uint8_t {
    tlmStatic = 0,
    tlmEntryFromLeft = 1,
    tlmEntryFromRight = 2,
    tlmExitToLeft = 3,
    tlmExitToRight = 4,
    tlmPassFromLeft = 5,
    tlmPassFromRight = 6,
    tlmContinuousFromLeft = 7,
    tlmContinuousFromRight = 8,
};
constexpr int TwoLinesMotionCount = 9;

// Stored alignments of a line (the middle row of the 3 x 3 placement grid).
constexpr uint8_t TwoLinesAlignLeft = 1;
constexpr uint8_t TwoLinesAlignCentre = 4;
constexpr uint8_t TwoLinesAlignRight = 7;

// The motions that ignore the alignment (the passing ones): 5 and above.
constexpr bool TwoLinesMotionUsesAlignment(uint8_t motion)
{
    return motion < tlmPassFromLeft;
}

// The horizontal DrawText flag of a stored alignment: 4 centre, 7 right, anything else left.
uint32_t TwoLinesFormat(uint8_t textAlign);

// Cell height, in pixels, of a line's font on a display `displayHeight` pixels high: half
// the height (rounded down), 3 more for the program's own "KRV_" faces.
int TwoLinesCellHeight(const QString &faceName, int displayHeight);

// The bands: the top line takes rows [0, trunc(H / 2)), the bottom line the rest.
TRect TwoLinesBand(int line, int displayWidth, int displayHeight);

// ---- The motion plan -----------------------------------------------------------------------

// What the plan needs of a line.
struct TTwoLinesMeasure
{
    int width = 0;            // the text's width in its font
    int gap = 0;              // width of three blanks in its font
    uint32_t format = DT_LEFT; // DT_LEFT, DT_CENTER or DT_RIGHT
    uint8_t motion = tlmStatic;
    bool empty = false;       // no text
};

// A line's track.
struct TTwoLinesTrack
{
    int start = 0;
    int end = 0;
    int step = 0;
    int width = 0;            // the box the text is drawn in: [x, x + width)
    uint32_t format = DT_LEFT; // the text's alignment in that box
    bool copy = false;        // a second copy is drawn (continuous motions)
    int copyOffset = 0;       // its place: x + copyOffset

    int Length() const { return end > start ? end - start : start - end; }
    // The left edge of the box after k moves.
    int XAfter(int k) const;
    bool operator==(const TTwoLinesTrack &) const = default;
};

struct TTwoLinesPlan
{
    std::array<TTwoLinesTrack, 2> lines;
    int frames = 1;
    bool operator==(const TTwoLinesPlan &) const = default;
};

TTwoLinesPlan PlanTwoLines(const TTwoLinesMeasure &top, const TTwoLinesMeasure &bottom, int displayWidth);

// ---- Drawing -------------------------------------------------------------------------------

// A line as the dialog describes it.
struct TTwoLinesLine
{
    QString text;
    QString fontName = QStringLiteral("Verdana");
    uint8_t style = 0;                   // FontStyle bits
    uint8_t textAlign = TwoLinesAlignLeft;
    uint8_t level = 15;                  // 0..15
    uint8_t motion = tlmStatic;
};

// The line's font on a display of that height: face and style of the line, the size whose
// cell is TwoLinesCellHeight pixels high (the largest not above it), drawn without
// antialiasing, in the line's level.
TLevelFont TwoLinesFont(const TTwoLinesLine &line, int displayHeight);

// The text as one line: each line break (CR LF, CR, LF) becomes a blank.
QString TwoLinesSingleLine(const QString &text);

class TTwoLinesRenderer
{
public:
    // Measures both lines on a display of width x height, plans their motion and draws each
    // line's stamp.
    void Prepare(const std::array<TTwoLinesLine, 2> &lines, int width, int height);

    const TTwoLinesPlan &Plan() const { return m_plan; }
    int FrameCount() const { return m_plan.frames; }

    // Frame k (1 .. FrameCount): level 0, the top line, the continuous copies, the bottom
    // line. The bitmap must be width x height.
    void DrawFrame(int k, TLevelBitmap &bitmap) const;

    // The still picture of one line: its text at its aligned place across the whole width,
    // in its band, over what the bitmap holds (width x height). A preview draws each line
    // into a picture of its own to colour it in the line's own LED colours.
    void DrawStillLine(int line, TLevelBitmap &bitmap) const;

private:
    struct TStamp
    {
        TLevelBitmap ink;  // the text's ink (16 elsewhere), cropped
        int dx = 0;        // the ink's place relative to the box's left edge
        int dy = 0;        // and to the display's top row
    };

    // The stamp of a line's text drawn in a box `boxWidth` wide with `format`.
    TStamp MakeStamp(int line, int boxWidth, uint32_t format) const;
    static void Stamp(TLevelBitmap &bitmap, const TStamp &stamp, int x);

    std::array<TTwoLinesLine, 2> m_lines;
    std::array<TLevelFont, 2> m_fonts;
    int m_width = 0;
    int m_height = 0;
    TTwoLinesPlan m_plan;
    std::array<TStamp, 2> m_stamps;       // in the plan's boxes
    std::array<TStamp, 2> m_stillStamps;  // across the whole width
};
