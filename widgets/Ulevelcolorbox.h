#pragma once
// Level colour boxes: the colour boxes in which the user picks one of the 16 brightness
// levels. Every panel binds its boxes here, so they all list "1" to "16" through the data
// module's colour handler (entry k showing level k - 1) and read and select colours as the
// colour values the effect options store (red in the low byte).
//
//   BindLevelColorBox(cbTextColor);                       // level 0 selected
//   SelectLevelColor(cbTextColor, options.TextColor);     // no change event
//   options.TextColor = SelectedLevelColor(cbTextColor);

#include <QColor>

#include <cstdint>

class TColorBox;

// Installs the data module's level-colour handler (the same 16 entries without a data
// module) and selects the first entry (level 0). The box is filled with its change signals
// blocked, so binding reports no change.
void BindLevelColorBox(TColorBox *box);

// Selects the first entry whose colour is the colour value, with the box's signals blocked
// (no change is reported). False, and the selection kept, when no entry has that colour.
bool SelectLevelColor(TColorBox *box, int32_t colorValue);

// The colour value of the selected entry; level 0's when nothing is selected.
int32_t SelectedLevelColor(const TColorBox *box);

// A colour value (red in the low byte) as a QColor, and back.
QColor ColorOfValue(int32_t colorValue);
int32_t ValueOfColor(const QColor &color);
