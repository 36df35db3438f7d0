#pragma once
// The program's version text: major number, a dot, then the minor and patch numbers
// written one after the other ("5.08" for file version 5.0.8.90). It names the per-version
// configuration and documents folders and the "ver" attribute of the settings files.

#include <QString>

#include <cstdint>

// Version text of the four numbers of a file version; the fourth is not part of it.
QString VersionText(uint16_t major, uint16_t minor, uint16_t patch, uint16_t tweak);

// Version text of the running program, from the file version it was built with.
QString GetRunningProgramVersion();

// The program-wide version text; the data module sets it once at start.
extern QString ProgramVersion;
