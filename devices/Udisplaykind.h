#pragma once
// The rules of the kind-and-size dialog, without the window: what its summary shows (the
// number of modules and the display surface), the board cells a controller would have to
// address, how the dialog reads a module count from its edits, and the checks a confirmed
// kind and size must pass.
//
// Display formats are the display types 0..3 (rectangle, rectangle double-sided, cross,
// cross double-sided); -1 means none chosen. Module types are 0..3, -1 none.

#include <QLocale>
#include <QString>

#include <cstdint>

// Side in metres of a square module of the type: 0.432 (type 0), 0.288 (type 1), 0.32
// (types 2 and 3); 0 for none or an unknown type.
double ModuleSide(int boardType);

// The module count and the surface in square metres that the dialog shows.
struct TKindAndSizeSummary
{
    int64_t modules = 0;
    double surface = 0.0;
};

// Count: w x h for a rectangle, twice that double-sided, 5 for a cross and 10 for a
// double-sided cross (whatever w and h); 0 with no format. Surface: the faces side by side
// (w doubled double-sided) times the module side, less the four corners of each cross face
// and, for a rectangle of halves, half a board of type 0 per column of the lowest row;
// 0 with no format or no module type.
TKindAndSizeSummary KindAndSizeSummary(int widthModules, int heightModules, int displayFormat, int boardType,
                                       bool halves);

// Board cells of the grid the controller addresses: boards across times boards down of the
// module type, doubled for a double-sided format; a cross counts its full 3 x 3 modules
// (the cut-outs are cells too). 0 with no module type.
int64_t KindBoardCells(int widthModules, int heightModules, int displayFormat, int boardType);

// A module-count edit's text as a number, as the count and surface take it: the integer, 1
// when the text is not one.
int ModulesFromText(const QString &text);

// The control a refused kind and size sends the user to.
enum eKindAndSizeField : uint8_t {
    kfNone = 0,
    kfFormat,
    kfBoardType,
    kfWidth,
    kfHeight,
};

struct TKindAndSizeProblem
{
    int message = 0; // 0: the values may be taken
    eKindAndSizeField field = kfNone;
};

// Checks, in this order, stopping at the first problem: a display format is chosen
// (MsgChooseDisplayFormat), a module type is chosen (187), the width is a whole number of
// 1..999 modules (205), the height too (204), the grid holds at most MaxBoardCells cells
// (MsgTooManyBoardCells, sent to the width).
TKindAndSizeProblem CheckKindAndSize(const QString &widthText, const QString &heightText, int displayFormat,
                                     int boardType);

// The surface as the dialog shows it: three decimals with the decimal point of the given
// locale's language, no group separators ("0.840", "0,840").
QString SurfaceText(double surface, const QLocale &locale);
