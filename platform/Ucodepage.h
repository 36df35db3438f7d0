#pragma once
// Text in the single-byte code pages that display controllers and older files use, converted
// with the C library's iconv. Code page names are iconv's ("WINDOWS-1250", "WINDOWS-1252").

#include <QByteArray>
#include <QString>

// The bytes of text in the code page. A character the code page cannot hold becomes '?'.
// At most maxBytes bytes are returned when maxBytes is 0 or more. An unknown code page
// gives every character that is not 7-bit ASCII as '?'.
QByteArray ToSingleByteCodePage(const QString &text, const char *codePage, qsizetype maxBytes = -1);

// The text of bytes in the code page (the twin of ToSingleByteCodePage). A byte the code
// page does not define becomes U+FFFD. An unknown code page gives every byte above 7-bit
// ASCII as U+FFFD.
QString FromSingleByteCodePage(const QByteArray &bytes, const char *codePage);

// True when iconv knows the code page.
bool CodePageAvailable(const char *codePage);
