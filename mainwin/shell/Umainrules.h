#pragma once
// Rules of the main window that need no window: which spot actions are enabled, the width
// of a status panel, the look of the composition-mode button, the help file to open.

#include <QString>
#include <QStringList>

#include <cstdint>

// The spot actions by the spot count and the selected row (-1 none): Delete, Up, Down and
// Sort need more than one spot; Merge also a selected row that is not the first.
struct TSpotActionStates
{
    bool deleteUpDownSort = false;
    bool merge = false;

    bool operator==(const TSpotActionStates &) const = default;
};
TSpotActionStates SpotActionStates(int spotCount, int selectedRow);

// Width of a status panel for its text: (text width + the space between panels) x 1.2,
// truncated.
int StatusPanelWidth(int textWidth, int spaceBetween);

// The composition-mode button: the caption's message and the picture (of the 24 x 24 list)
// of a mode; false for a mode outside 0..4 (the button then stays as it is).
struct TCompoModeLook
{
    int message = 0;
    int image = 0;
};
bool CompoModeLook(uint8_t mode, TCompoModeLook &look);

// The picture (of the 32 x 32 list) of the spot-schedule action by mode; -1 for a mode
// outside 0..4 (the picture stays).
int SpotListImage(uint8_t mode);

// The help files to try, in order: the guide of the language, then the English one (once,
// when the language is English), beside the program.
QStringList HelpPdfCandidates(const QString &programFolder, const QString &languageCode);
