#pragma once
// The sensor curve of a display and its chart, as the brightness sensor dialog edits it.
//
// In automatic hours a controller takes its brightness from an ambient-light sensor by a
// step curve: thresholds P1 < P2 < P3 (percent of ambient light) split 0..100 % into four
// intervals with the display levels J1 <= J2 <= J3 <= J4 (0..4, level n = n x 25 %).
//
// Chart (window pixels): a 500 x 400 background image at (10, 10); the origin, 0 % of both,
// lies 70 from its left and 330 from its top, so at (80, 340) in the window. Ambient light
// runs right at 4 pixels per percent, display brightness up at 3 pixels per percent (75 per
// level). The four bars stand on the ambient axis:
//   J1: left 80, width 4 P1 - 1;       J2: left 80 + 4 P1, width 4 (P2 - P1) - 1;
//   J3: left 80 + 4 P2, width 4 (P3 - P2) - 1;   J4: left 80 + 4 P3, width 4 (100 - P3) + 1;
//   bar k: top 40 + 75 (4 - Jk), height 75 Jk + 1.
//
// Dragging: a press in the top 5 pixels of a bar drags its level; within 5 pixels of its
// right edge (not J4) the threshold to the next bar; within 5 pixels of its left edge (not
// J1) the threshold to the previous bar. A drag moves by whole levels (75 pixels) and whole
// percents (4 pixels) from where it was pressed, and keeps the curve within its rules:
// a level between its neighbours' (J1 down to 0, J4 up to 4), a threshold at least 1 %
// from its neighbours (P1 from 1 %, P3 up to 99 %). The bars always stand where their values
// put them; a press and release without a move keeps every value. Release stores the values.

#include <QImage>
#include <QPoint>
#include <QRect>
#include <QString>

#include <array>
#include <cstdint>

class TSensorCurveEditor
{
public:
    // J1..J4, then P1..P3 (TfDisplayBrightnessSensor::Levels).
    using TLevels = std::array<uint8_t, 7>;
    static constexpr TLevels DefaultLevels = {1, 2, 3, 4, 25, 50, 75};

    // Window geometry.
    static constexpr int ImageLeft = 10;
    static constexpr int ImageTop = 10;
    static constexpr int ImageWidth = 500;
    static constexpr int ImageHeight = 400;
    static constexpr int OriginX = 70; // in the image
    static constexpr int OriginY = 330;
    static constexpr int PixelsPerAmbientPercent = 4;
    static constexpr int PixelsPerLevel = 75;
    static constexpr int Levels = 4;
    static constexpr int AxisLeft = ImageLeft + OriginX;          // 80
    static constexpr int AxisTop = ImageTop + OriginY - 300;      // 40: 100 % of display brightness
    static constexpr int AxisBottom = ImageTop + OriginY;         // 340
    static constexpr int EdgeBand = 5;                            // pixels that grab an edge or the top

    enum eDrag : uint8_t {
        dgNone = 0,
        dgLevel = 1,     // vertical resize cursor
        dgRightEdge = 2, // horizontal resize cursor
        dgLeftEdge = 3,  // horizontal resize cursor
    };

    TSensorCurveEditor();
    // The display's four levels and three thresholds, normalised.
    TSensorCurveEditor(const std::array<uint8_t, 4> &levels, const std::array<uint8_t, 3> &thresholds);

    // Levels 0..4 and not decreasing, 1 <= P1 < P2 < P3 <= 99: each value kept to what its
    // predecessors leave.
    static TLevels Normalised(const TLevels &values);

    // The stored values (what OK hands back).
    const TLevels &Values() const { return m_values; }
    // acSetDefault: 1, 2, 3, 4 and 25, 50, 75; a drag in progress ends.
    void SetDefault();

    // Bar k (0..3, J1..J4) in window pixels, as it is drawn now (during a drag with the
    // dragged values).
    QRect BarRect(int bar) const;
    // What a press at a point relative to bar k's top-left corner would drag (the cursor).
    eDrag HitTest(int bar, const QPoint &relative) const;

    // A press on bar k at a window point: starts the drag HitTest names; false for none.
    bool Press(int bar, const QPoint &point);
    // The pointer moved to a window point; true when a bar moved.
    bool Move(const QPoint &point);
    // Release: the dragged values are stored and the drag ends.
    void Release();
    eDrag Dragging() const { return m_drag; }

    // The chart's background: white with a black frame, grey axes and grid, the scale
    // labels and the two axis titles (messages 277 and 278 are passed in).
    static QImage DrawBackground(const QString &ambientTitle, const QString &displayTitle);

private:
    // Threshold index 0..4 with P0 = 0 and P4 = 100.
    static int Threshold(const TLevels &v, int index);
    static QRect BarRectOf(const TLevels &v, int bar);

    TLevels m_values = DefaultLevels;
    TLevels m_live = DefaultLevels; // the values shown, changed during a drag
    eDrag m_drag = dgNone;
    int m_bar = 0;
    QPoint m_pressPoint;
    TLevels m_pressValues = DefaultLevels;
};
