#pragma once
// Rules of the simple text panel that need no window: the LED colour schemes in which the
// panel shows a line's level, and the text a text file gives the panel's single-line edit.

#include <QColor>
#include <QString>
#include <QStringList>

#include <array>
#include <cstdint>

// The LED colour schemes: the colours of a display's 16 levels for diodes of each colour.
// Level i has, in each channel, i x (the scheme's full value / 15), so level 0 is black.
struct TLedScheme
{
    int message; // names the scheme in the scheme list
    int red;     // full channel values
    int green;
    int blue;
};
constexpr int LedSchemeCount = 6;
constexpr std::array<TLedScheme, LedSchemeCount> LedColorSchemes = {{
    {287, 255, 0, 0},     // red diodes
    {288, 0, 255, 0},     // green diodes
    {289, 0, 120, 255},   // blue diodes
    {290, 255, 255, 0},   // yellow diodes
    {291, 255, 120, 0},   // amber diodes
    {292, 255, 255, 255}, // white diodes
}};

// The colour of `level` (0..15) in `scheme` (0..5), as a colour value (red in the low byte).
// Out-of-range arguments are held to the nearest valid one.
int32_t LedSchemeColor(int scheme, int level);
// The same as a QColor, and the scheme's full colour.
QColor LedSchemeQColor(int scheme, int level);
QColor LedSchemeFullColor(int scheme);

// Most characters of the panel's text.
constexpr int SimpleTextMaxLength = 2000;

// Length of the lines as one comma-separated text, each line in double quotes (with its
// quotes doubled) when it is empty or holds a blank, a control character, a comma or a quote.
qsizetype DelimitedTextLength(const QStringList &lines);

// The edit's text from a file's lines: the lines joined by CR LF; when their comma-separated
// form is longer than 2000 characters, the joined text is cut to its first 2000 characters
// and stripped of trailing blanks and control characters.
QString SimpleTextFromLines(const QStringList &lines);
