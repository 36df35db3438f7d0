/*
 * Builds the version text from the four file-version numbers: major, a dot, then minor and patch
 * run together.
 */
#include "model/Uversion.h"

#include "Vx5Version.h"

QString ProgramVersion;

QString VersionText(uint16_t major, uint16_t minor, uint16_t patch, uint16_t tweak)
{
    Q_UNUSED(tweak);
    // Major 5, minor 0 and patch 8 give "5.08".
    return QString::number(major) + QLatin1Char('.') + QString::number(minor) + QString::number(patch);
}

QString GetRunningProgramVersion()
{
    return VersionText(VX5_FILE_VERSION_MAJOR, VX5_FILE_VERSION_MINOR, VX5_FILE_VERSION_PATCH,
                       VX5_FILE_VERSION_TWEAK);
}
