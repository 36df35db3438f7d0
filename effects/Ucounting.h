#pragma once
// The counting effect: one-second frames that count numbers (1, 2, 3, ...) or time in
// seconds (00:00:00, 00:00:01, ...), upwards or downwards, in one font over a background.
//
// The value the user gives is checked before anything is drawn: a whole number from 1 to
// 65535, or a time of day "H:mm:ss" (seconds may be left out) of at most 18:12:15, which is
// 65535 seconds; a spot holds no more frames than that. A time of 00:00:00 counts nothing.
// A number or a time of day beyond the limit is told apart from a value that is no count at
// all, so that the refusal can name the limit.
// Times are written "HH:mm:ss" whatever the system's time format is.
//
// The font size is fitted once, to the text of the value itself (the largest number, or the
// whole time), from 100 points down in steps of 2 until the text fits the display, and no
// further than 2 points; every frame uses that size, so "1" is drawn as large as "100".

#include "platform/Ulevelbitmap.h"

#include <QString>

#include <cstdint>

enum class eCountingKind : uint8_t {
    Numbers = 0,
    Time = 1,
};

// Largest count: numbers up to it, times up to as many seconds.
constexpr int CountingMaxCount = 65535;
// Display time of a counting frame.
constexpr unsigned CountingFrameTime = 1000;
// Font sizes of the fitting.
constexpr int CountingLargestFontSize = 100;
constexpr int CountingSmallestFontSize = 2;

enum class eCountingValue : uint8_t {
    Valid = 0,      // the count is set
    Invalid = 1,    // no whole number above 0, or no time of day
    AboveLimit = 2, // a number above CountingMaxCount, or a time of more seconds than that
};

// The number of frames the value asks for (the number, or the seconds of the time). The
// count is changed only for a valid value.
eCountingValue ParseCountingValue(eCountingKind kind, const QString &value, int &count);

// The text of the value whose count is given: the number, or "HH:mm:ss" of the seconds
// (the limit: "65535" or "18:12:15").
QString CountingValueText(eCountingKind kind, int count);
// Text of frame i (0-based) of a count counting up: i + 1, or "HH:mm:ss" of i seconds.
QString CountingFrameText(eCountingKind kind, int i);
// The sample the preview shows: "123" or "01:00:00".
QString CountingSampleText(eCountingKind kind);

// The size of `font` (from 100 down by 2, not below 2) at which `text` fits width x height.
int FitCountingFontSize(const TLevelFont &font, const QString &text, int width, int height);

// Draws `text` centred across and down over the whole bitmap in its font, on one line,
// without clipping.
void DrawCountingText(TLevelBitmap &bitmap, const QString &text);

// The frames of one count.
class TCountingRenderer
{
public:
    // A count of `count` frames in `font` (its size is fitted here to the value's text)
    // over `background` (the display's size), upwards or downwards.
    void Prepare(eCountingKind kind, int count, bool down, const TLevelFont &font, const TLevelBitmap &background);

    int FrameCount() const { return m_count; }
    const TLevelFont &Font() const { return m_font; }
    // The text of frame i (0 .. FrameCount - 1) in the order the frames are shown.
    QString FrameText(int i) const;
    // Frame i: the background and the frame's text. The bitmap takes the background's size.
    void DrawFrame(int i, TLevelBitmap &bitmap) const;

private:
    eCountingKind m_kind = eCountingKind::Numbers;
    int m_count = 0;
    bool m_down = false;
    TLevelFont m_font;
    const TLevelBitmap *m_background = nullptr;
};
