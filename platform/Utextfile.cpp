/*
 * Turns a file's bytes into lines of text. DecodeTextFileBytes picks the encoding from a
 * byte-order mark, then from whether the bytes are valid UTF-8, and falls back to the code page.
 * SplitTextLines breaks the decoded text at each line ending. ReadTextFileLines chains the file
 * read, the decoding and the splitting.
 */
#include "platform/Utextfile.h"

#include "platform/Ucodepage.h"

#include <QStringDecoder>

namespace {

// Pairs the bytes after the mark into 16-bit units in the given byte order. For example, 5 bytes
// after the mark give 2 units, plus one U+FFFD for the odd byte.
QString DecodeUtf16(const QByteArray &bytes, qsizetype from, bool bigEndian)
{
    QString text;
    const qsizetype units = (bytes.size() - from) / 2;
    text.reserve(units + 1);
    const auto *p = reinterpret_cast<const unsigned char *>(bytes.constData()) + from;
    for (qsizetype i = 0; i < units; ++i, p += 2)
        text.append(QChar(static_cast<char16_t>(bigEndian ? (p[0] << 8) | p[1] : (p[1] << 8) | p[0])));
    if ((bytes.size() - from) % 2 != 0)
        text.append(QChar(QChar::ReplacementCharacter));
    return text;
}

} // namespace

QString DecodeTextFileBytes(const QByteArray &bytes, const char *codePage, eTextFileEncoding *used)
{
    eTextFileEncoding encoding = eTextFileEncoding::CodePage;
    QString text;
    if (bytes.startsWith("\xEF\xBB\xBF")) {
        encoding = eTextFileEncoding::Utf8WithMark;
        text = QString::fromUtf8(bytes.constData() + 3, bytes.size() - 3);
    } else if (bytes.startsWith("\xFF\xFE")) {
        encoding = eTextFileEncoding::Utf16LittleEndian;
        text = DecodeUtf16(bytes, 2, false);
    } else if (bytes.startsWith("\xFE\xFF")) {
        encoding = eTextFileEncoding::Utf16BigEndian;
        text = DecodeUtf16(bytes, 2, true);
    } else {
        QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::ConvertInitialBom);
        text = utf8.decode(bytes);
        // Any invalid sequence sets hasError, so the whole file is decoded again in the code page
        // rather than keeping a partly decoded text. An empty file has no error and counts as
        // UTF-8.
        if (!utf8.hasError()) {
            encoding = eTextFileEncoding::Utf8;
        } else {
            text = FromSingleByteCodePage(bytes, codePage);
        }
    }
    if (used)
        *used = encoding;
    return text;
}

QStringList SplitTextLines(const QString &text)
{
    QStringList lines;
    qsizetype start = 0;
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = text.at(i);
        if (c != QLatin1Char('\r') && c != QLatin1Char('\n'))
            continue;
        lines << text.mid(start, i - start);
        // CR LF counts as one break, because skipping its LF keeps that LF from ending an empty
        // line. For example, "a\r\nb" gives "a","b" while "a\n\nb" gives "a","","b".
        if (c == QLatin1Char('\r') && i + 1 < n && text.at(i + 1) == QLatin1Char('\n'))
            ++i;
        start = i + 1;
    }
    if (start < n)
        lines << text.mid(start);
    return lines;
}

bool ReadTextFileLines(const QString &path, const char *codePage, QStringList &lines, TSystemError *why)
{
    QByteArray bytes;
    if (!ReadFileBytes(path, bytes, why))
        return false;
    lines = SplitTextLines(DecodeTextFileBytes(bytes, codePage));
    return true;
}
