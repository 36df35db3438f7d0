#pragma once
// Reading of plain text files the user hands to the editors (a line of text to show). The
// encoding is found the way the user expects: a byte-order mark decides (UTF-8, UTF-16 LE,
// UTF-16 BE); without one, bytes that are valid UTF-8 are UTF-8 (the system's own
// encoding); anything else was written in the single-byte Windows code page the program is
// set to (windows-1250 for Polish, windows-1252 otherwise), decoded through iconv.

#include "platform/Ufileio.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <cstdint>

enum class eTextFileEncoding : uint8_t {
    Utf8WithMark,
    Utf16LittleEndian,
    Utf16BigEndian,
    Utf8,
    CodePage,
};

// The text of a file's bytes; the byte-order mark is not part of it. `codePage` is iconv's
// name of the fallback ("WINDOWS-1250"). `used` (when given) tells which encoding decided.
// An odd trailing byte of UTF-16 text becomes U+FFFD.
QString DecodeTextFileBytes(const QByteArray &bytes, const char *codePage, eTextFileEncoding *used = nullptr);

// The lines of a text, broken at CR LF, lone CR and lone LF; a line break at the very end
// ends the last line (no empty line after it). An empty text has no lines.
QStringList SplitTextLines(const QString &text);

// Reads the whole file and gives its lines (DecodeTextFileBytes, then SplitTextLines).
// False, `lines` unchanged, when the file cannot be opened or read (ReadFileBytes), with the
// reason.
bool ReadTextFileLines(const QString &path, const char *codePage, QStringList &lines, TSystemError *why = nullptr);
