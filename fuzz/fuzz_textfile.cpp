// Text files a user hands to a text field: the bytes are decoded by their byte-order mark,
// as UTF-8, or in either of the two Windows code pages, and split into lines. Whatever the
// bytes, a code page gives one character per byte, no line holds a line break, and the
// lines joined again by their breaks give back the decoded text (up to a last break).
#include "platform/Utextfile.h"

#include <QByteArray>
#include <QStringList>

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray input = QByteArray::fromRawData(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));
    for (const char *page : {"WINDOWS-1250", "WINDOWS-1252"}) {
        eTextFileEncoding used = eTextFileEncoding::Utf8;
        const QString text = DecodeTextFileBytes(input, page, &used);
        if (used == eTextFileEncoding::CodePage && text.size() != input.size())
            std::abort();
        const QStringList lines = SplitTextLines(text);
        qsizetype characters = 0;
        for (const QString &line : lines) {
            if (line.contains(QLatin1Char('\r')) || line.contains(QLatin1Char('\n')))
                std::abort();
            characters += line.size();
        }
        qsizetype breaks = 0;
        for (const QChar c : text)
            breaks += c == QLatin1Char('\r') || c == QLatin1Char('\n') ? 1 : 0;
        if (characters + breaks != text.size())
            std::abort();
    }
    return 0;
}
