#pragma once
// The rows of the display lists of the display windows (the display list, the export and
// import checklist, discovery): one row per display with its name, IP address, port, kind,
// size and module type, coloured by how complete the display is, the size drawn bold.

#include <QIcon>

#include <cstdint>

class QTreeWidget;
class QTreeWidgetItem;
class TVX5Display;

// Columns of a display row.
enum eDisplayColumn : int {
    dcName = 0,
    dcIP = 1,
    dcPort = 2,
    dcKind = 3,
    dcSize = 4,
    dcModule = 5,
    DisplayColumnCount = 6,
};

// Writes the six texts of the display into the row.
void SetDisplayRowTexts(QTreeWidgetItem *item, const TVX5Display &display);

// Writes the six texts of the display into the row, its text colour (red for an incomplete
// display, navy for a double-sided one, black otherwise) and the bold size column.
void SetDisplayRow(QTreeWidgetItem *item, const TVX5Display &display);

// The row picture of a display kind: the four display formats, the warning display for a
// kind not chosen (255); none for any other value.
QIcon DisplayKindIcon(uint8_t displayType);

// A list view as the display windows show displays: report style without tree lines, whole
// rows selected one at a time, 16 x 16 pictures, not sortable.
void SetUpDisplayListView(QTreeWidget *view, int columns);
