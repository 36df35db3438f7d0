/*
 * Computes what the kind-and-size dialog shows and accepts from a display format, a module type
 * and module counts. KindAndSizeSummary and KindBoardCells share the format helpers.
 * CheckKindAndSize parses the edits with WholeNumber and uses KindBoardCells for its last limit.
 * Module side lengths come from the fixed table in ModuleSide, board layouts from BoardDimensions.
 */
#include "devices/Udisplaykind.h"

#include "model/Uglobaldefs.h"
#include "model/Ulngstrings.h"
#include "model/Utsizehelper.h"
#include "model/Utvx5display.h"

namespace {

// A half board of type 0 is 0.432 m by 0.216 m.
constexpr double HalfBoardWidth = 0.432;
// Used only to take off the halves row of a rectangle.
constexpr double HalfBoardHeight = 0.216;

bool IsCrossFormat(int format)
{
    return format == dtCrossSingle || format == dtCrossDouble;
}

bool IsDoubleSidedFormat(int format)
{
    return format == dtRectDouble || format == dtCrossDouble;
}

// The whole number of the text, or nothing: optional sign and decimal digits only.
bool WholeNumber(const QString &text, int &value)
{
    bool ok = false;
    // toInt in base 10 refuses letters, spaces inside the number and decimal points; value is 0
    // then.
    value = text.toInt(&ok);
    return ok;
}

} // namespace

double ModuleSide(int boardType)
{
    switch (boardType) {
    case 0:
        return 0.432;
    case 1:
        return 0.288;
    case 2:
    case 3:
        return 0.32;
    default:
        return 0.0;
    }
}

TKindAndSizeSummary KindAndSizeSummary(int widthModules, int heightModules, int displayFormat, int boardType,
                                       bool halves)
{
    TKindAndSizeSummary summary;
    // Corner modules cut out of the cross faces, taken off the bounding area below.
    int64_t cutouts = 0;
    switch (displayFormat) {
    case dtRectSingle:
        summary.modules = int64_t{widthModules} * heightModules;
        break;
    case dtRectDouble:
        summary.modules = 2 * int64_t{widthModules} * heightModules;
        break;
    case dtCrossSingle:
        // The cross count ignores width and height, but the surface below still uses them.
        summary.modules = 5;
        cutouts = 4;
        break;
    case dtCrossDouble:
        summary.modules = 10;
        cutouts = 8;
        break;
    default:
        // An unknown format leaves both count and surface at 0.
        return summary;
    }
    // Double-sided faces are laid side by side, so the width in modules doubles.
    const double w = IsDoubleSidedFormat(displayFormat) ? 2.0 * widthModules : widthModules;
    const double s = ModuleSide(boardType);
    // With no module type the count stands but the surface stays 0.
    if (s == 0.0)
        return summary;
    // A single-sided 2 x 1 of type 0 with halves: 0.864 * 0.432 = 0.373248, less 2 * 0.432 * 0.216
    // = 0.186624, gives 0.186624.
    double area = (w * s) * (heightModules * s) - static_cast<double>(cutouts) * s * s;
    // Halves apply to rectangles only, never to a cross.
    if (!IsCrossFormat(displayFormat) && halves)
        area -= w * HalfBoardWidth * HalfBoardHeight;
    summary.surface = area;
    return summary;
}

int64_t KindBoardCells(int widthModules, int heightModules, int displayFormat, int boardType)
{
    if (!IsKnownBoardType(boardType))
        return 0;
    const TBoardDimensions &d = BoardDimensions(static_cast<eBoardType>(boardType));
    // Multiplying in 64 bits keeps large counts of up to MaxModulesPerSide per side from
    // overflowing int.
    const int64_t cells = int64_t{d.boardsAcross} * widthModules * d.boardsDown * heightModules;
    return IsDoubleSidedFormat(displayFormat) ? 2 * cells : cells;
}

int ModulesFromText(const QString &text)
{
    int value = 0;
    // Falls back to 1, not 0, so an empty or partly typed edit still gives a non-zero count.
    return WholeNumber(text, value) ? value : 1;
}

TKindAndSizeProblem CheckKindAndSize(const QString &widthText, const QString &heightText, int displayFormat,
                                     int boardType)
{
    // Relies on the formats being consecutive values; -1 (none chosen) and anything outside the
    // range are refused.
    if (displayFormat < dtRectSingle || displayFormat > dtCrossDouble)
        return {MsgChooseDisplayFormat, kfFormat};
    if (!IsKnownBoardType(boardType))
        return {187, kfBoardType};
    int width = 0;
    if (!WholeNumber(widthText, width) || width < 1 || width > MaxModulesPerSide)
        return {205, kfWidth};
    int height = 0;
    if (!WholeNumber(heightText, height) || height < 1 || height > MaxModulesPerSide)
        return {204, kfHeight};
    // Width and height are in range here, so the cell count is exact; this problem is sent to the
    // width edit.
    if (KindBoardCells(width, height, displayFormat, boardType) > MaxBoardCells)
        return {MsgTooManyBoardCells, kfWidth};
    return {};
}

QString SurfaceText(double surface, const QLocale &locale)
{
    // Works on a copy, so the caller's locale keeps its number options.
    QLocale l(locale);
    l.setNumberOptions(QLocale::OmitGroupSeparator);
    // Fixed notation with three decimals: 0.186624 shows as "0.187".
    return l.toString(surface, 'f', 3);
}
