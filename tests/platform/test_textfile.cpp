// Text files handed to the editors: the encoding found by the byte-order mark, else UTF-8
// when the bytes are valid UTF-8, else the configured Windows code page; line splitting; a
// file that cannot be read. And the code-page decoding twin on its own.
#include <gtest/gtest.h>

#include "platform/Ucodepage.h"
#include "platform/Utextfile.h"

#include "common/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace {

// "Zażółć gęślą jaźń" – Polish letters that windows-1250 holds and windows-1252 does not.
const QString Polish = QString::fromUtf8("Za\xC5\xBC\xC3\xB3\xC5\x82\xC4\x87 g\xC4\x99\xC5\x9Bl\xC4\x85 ja\xC5\xBA\xC5\x84");

// Writes each UTF-16 code unit of the text as two bytes, high byte first when bigEndian is set and
// low byte first otherwise, with no byte-order mark, so each case adds its own mark; for example,
// 'a' (0x0061) gives 00 61 big-endian and 61 00 little-endian.
QByteArray Utf16(const QString &text, bool bigEndian)
{
    QByteArray bytes;
    for (const QChar c : text) {
        const char hi = static_cast<char>(c.unicode() >> 8);
        const char lo = static_cast<char>(c.unicode() & 0xFF);
        bytes.append(bigEndian ? hi : lo).append(bigEndian ? lo : hi);
    }
    return bytes;
}

} // namespace

TEST(TextFile, EncodingIsFoundByMarkThenUtf8ThenCodePage)
{
    // The text joins letters outside ASCII with a CRLF, so every decoding must keep both the
    // letters and the line break, since DecodeTextFileBytes returns the whole text rather than
    // lines.
    const QString text = Polish + QStringLiteral("\r\nline 2");
    struct Case
    {
        const char *what;
        QByteArray bytes;
        const char *codePage;
        eTextFileEncoding encoding;
        QString expected;
    };
    // In the "plain ASCII" case, bytes that are valid UTF-8 count as UTF-8 even with a code page
    // configured. In "odd UTF-16 tail", the 5 bytes are the mark, then "a\0", then a lone "b", so
    // the unfinished last unit becomes one replacement character.
    const Case cases[] = {
        {"UTF-8 without mark", text.toUtf8(), "WINDOWS-1252", eTextFileEncoding::Utf8, text},
        {"UTF-8 with mark", QByteArray("\xEF\xBB\xBF") + text.toUtf8(), "WINDOWS-1252", eTextFileEncoding::Utf8WithMark, text},
        {"UTF-16 LE with mark", QByteArray("\xFF\xFE") + Utf16(text, false), "WINDOWS-1252",
         eTextFileEncoding::Utf16LittleEndian, text},
        {"UTF-16 BE with mark", QByteArray("\xFE\xFF") + Utf16(text, true), "WINDOWS-1252",
         eTextFileEncoding::Utf16BigEndian, text},
        {"windows-1250 bytes, Polish setting", ToSingleByteCodePage(text, "WINDOWS-1250"), "WINDOWS-1250",
         eTextFileEncoding::CodePage, text},
        // The same bytes read with the Western setting give its letters, not Polish ones.
        {"windows-1250 bytes, Western setting", QByteArray("\xB3\xB9"), "WINDOWS-1252", eTextFileEncoding::CodePage,
         QString::fromUtf8("\xC2\xB3\xC2\xB9")},
        {"plain ASCII", QByteArray("abc"), "WINDOWS-1250", eTextFileEncoding::Utf8, QStringLiteral("abc")},
        {"odd UTF-16 tail", QByteArray("\xFF\xFE" "a\0b", 5), "WINDOWS-1252", eTextFileEncoding::Utf16LittleEndian,
         QStringLiteral("a") + QChar(QChar::ReplacementCharacter)},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // used starts as Utf8, so a decoder that never sets it would pass only the UTF-8 cases;
        // the mark and code-page cases would catch it.
        eTextFileEncoding used = eTextFileEncoding::Utf8;
        EXPECT_EQ(DecodeTextFileBytes(c.bytes, c.codePage, &used), c.expected);
        EXPECT_EQ(used, c.encoding);
    }
}

// SplitTextLines treats CRLF, a lone LF and a lone CR each as one break. A final break adds no
// empty line, and an empty text gives no lines. "\n\r" is an LF followed by a CR, so it makes two
// breaks with an empty line between them.
TEST(TextFile, LinesBreakAtEveryKindOfLineEnd)
{
    struct Case
    {
        const char *text;
        QStringList lines;
    };
    const Case cases[] = {
        {"", {}},
        {"one", {"one"}},
        {"one\r\ntwo\nthree\rfour", {"one", "two", "three", "four"}},
        {"last break\r\n", {"last break"}},
        {"\r\n\r\nx", {"", "", "x"}},
        {"a\n\rb", {"a", "", "b"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(SplitTextLines(QString::fromLatin1(c.text)), c.lines);
    }
}

TEST(TextFile, FilesAreReadWholeAndUnreadableOnesReported)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("polish.txt"));
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(ToSingleByteCodePage(Polish + QStringLiteral("\r\nsecond\r\n"), "WINDOWS-1250"));
    }
    // lines starts with an entry, so the check below shows that a successful read replaces the
    // list instead of appending to it, and that the trailing CRLF adds no empty third line.
    QStringList lines{QStringLiteral("kept")};
    TSystemError why;
    ASSERT_TRUE(ReadTextFileLines(path, "WINDOWS-1250", lines, &why));
    EXPECT_EQ(lines, (QStringList{Polish, QStringLiteral("second")}));

    // A named pipe is refused, never waited on.
    const vx5test::TNamedPipe pipe(dir.filePath(QStringLiteral("pipe.txt")));
    ASSERT_TRUE(pipe.Made());
    struct Case
    {
        QString path;
        eSystemReason reason;
    };
    const Case cases[] = {
        {dir.filePath(QStringLiteral("missing.txt")), eSystemReason::NotFound},
        {dir.path(), eSystemReason::IsFolder},
        {dir.filePath(QStringLiteral("pipe.txt")), eSystemReason::NotRegularFile},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.path.toStdString());
        // lines and why are reset for each case, so the checks show that a failed read leaves the
        // caller's list untouched and that why holds only this case's reason.
        lines = QStringList{QStringLiteral("kept")};
        why = {};
        EXPECT_FALSE(ReadTextFileLines(c.path, "WINDOWS-1250", lines, &why));
        EXPECT_EQ(lines, QStringList{QStringLiteral("kept")});
        EXPECT_EQ(why.Reason(), c.reason);
    }
    // The pipe fixture counts no reader that blocked waiting for a writer.
    EXPECT_EQ(pipe.ReadersThatWaited(), 0);
}

// Text that both pages hold must survive a round trip through ToSingleByteCodePage and back.
TEST(CodePage, DecodingIsTheTwinOfEncoding)
{
    for (const char *page : {"WINDOWS-1250", "WINDOWS-1252"}) {
        SCOPED_TRACE(page);
        const QString text = QString::fromUtf8("caf\xC3\xA9 \xE2\x82\xAC 100"); // café € 100: both pages hold them
        EXPECT_EQ(FromSingleByteCodePage(ToSingleByteCodePage(text, page), page), text);
    }
    // A byte the page leaves undefined, and a page iconv does not know.
    EXPECT_EQ(FromSingleByteCodePage(QByteArray("a\x81z"), "WINDOWS-1252"),
              QStringLiteral("a") + QChar(QChar::ReplacementCharacter) + QStringLiteral("z"));
    // With an unknown page name, the ASCII byte stays as it is and the other byte becomes a
    // replacement character.
    EXPECT_EQ(FromSingleByteCodePage(QByteArray("a\xE9"), "NO-SUCH-PAGE"),
              QStringLiteral("a") + QChar(QChar::ReplacementCharacter));
    // Empty input decodes to an empty QString.
    EXPECT_EQ(FromSingleByteCodePage(QByteArray(), "WINDOWS-1250"), QString());
}
