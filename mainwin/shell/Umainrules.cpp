/*
 * Rules of the main window that need no widget: which spot actions are enabled, the width of a
 * status panel, the caption message and picture of the mode button, the spot-list picture by mode,
 * and the help files to try.
 */
#include "mainwin/shell/Umainrules.h"

#include "app/Uimagelists.h"

#include <QDir>

TSpotActionStates SpotActionStates(int spotCount, int selectedRow)
{
    TSpotActionStates s;
    s.deleteUpDownSort = spotCount > 1;
    // Row 0 has no spot before it, and -1 or a row at or past the count is no spot; with 3 spots,
    // row 2 may merge but row 0 may not.
    s.merge = spotCount > 1 && selectedRow > 0 && selectedRow < spotCount;
    return s;
}

int StatusPanelWidth(int textWidth, int spaceBetween)
{
    // The truncation drops any fraction: 90 + 10 gives 120, and 11 + 0 gives 13.2, so 13.
    return static_cast<int>((textWidth + spaceBetween) * 1.2);
}

bool CompoModeLook(uint8_t mode, TCompoModeLook &look)
{
    // Modes 3 and 4 share the manual picture but keep their own caption messages; on false the
    // look is left untouched.
    switch (mode) {
    case 0:
        look = {261, Img24::ModeAutomatic};
        return true;
    case 1:
        look = {262, Img24::ModeDay};
        return true;
    case 2:
        look = {263, Img24::ModeWeek};
        return true;
    case 3:
        look = {264, Img24::ModeManual};
        return true;
    case 4:
        look = {265, Img24::ModeManual};
        return true;
    default:
        return false;
    }
}

int SpotListImage(uint8_t mode)
{
    // Only the day and week modes have pictures of their own; 0, 3 and 4 share the plain one.
    switch (mode) {
    case 1:
        return Img32::SpotListDay;
    case 2:
        return Img32::SpotListWeek;
    case 0:
    case 3:
    case 4:
        return Img32::SpotList;
    default:
        return -1;
    }
}

QStringList HelpPdfCandidates(const QString &programFolder, const QString &languageCode)
{
    const QDir folder(programFolder);
    // Each candidate is the guide's file name with the code put in, joined to the program folder.
    const auto path = [&](const QString &code) { return folder.filePath(QStringLiteral("KRV VexoStudio %1.pdf").arg(code)); };
    QStringList candidates{path(languageCode)};
    // The comparison is case-sensitive, so any code other than exactly EN gives two entries (the
    // language's, then English), and EN alone gives one.
    if (languageCode != QLatin1String("EN"))
        candidates << path(QStringLiteral("EN"));
    return candidates;
}
