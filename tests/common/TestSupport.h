#pragma once
// Small helpers shared by the tests: temporary folders, fixture paths, pinned fonts, hex.

#include <QByteArray>
#include <QString>

namespace vx5test {

// Loads the packaged font files the tests rely on into the application font database,
// so text pixels do not depend on the machine's font configuration.
void PinFonts();

// Path of a packaged font file used by tests that look at text pixels.
QString PinnedFontFile();

// Folder of the source tree (for committed fixtures).
QString SourceDir();

// "06 00 00 00 61" style text of bytes, for readable failures.
QString Hex(const QByteArray &bytes);

// Bytes from "06 00 00 00 61" style text (spaces optional).
QByteArray FromHex(const char *text);

} // namespace vx5test
