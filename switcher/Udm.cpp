#include "switcher/Udm.h"

#include "app/Umsgroutines.h"

#include "model/Ulngstrings.h"
#include "model/Uversion.h"
#include "platform/Ufileio.h"
#include "platform/Ufolders.h"

#include <QFileInfo>
#include <QSettings>

#include <algorithm>
#include <optional>
#include <utility>
#include <vector>

namespace switcher {

namespace {

const QString MainSection = QStringLiteral("Main");
const QString IPName = QStringLiteral("DisplayIP");
const QString PortName = QStringLiteral("DisplayPort");
const QString IPKey = MainSection + QLatin1Char('/') + IPName;
const QString PortKey = MainSection + QLatin1Char('/') + PortName;

// ---- The settings file as QSettings (IniFormat) reads it --------------------------------
//
// The file is read as logical lines: blanks and line breaks before a line are skipped, a line
// starting with ';' is a comment; a line ends at a line break outside double quotes or at a
// ';' outside quotes (the rest of that line is a comment); a backslash takes the next byte
// along, a line break included. A line starting with '[' opens a section whose name runs to
// the first ']' (or the end of the line), trimmed; a line with an '=' outside quotes holds a
// key. Names go through %XX, %UXXXX and backslash-to-slash unescaping and are compared with
// their letter case. Sections of one name are merged in file order and read in the order of
// their names (the keys above the first section, section "", first); a key read again
// replaces what was read before, so the last occurrence in that order is the one that counts.

const QByteArray Utf8Bom = QByteArrayLiteral("\xEF\xBB\xBF");

// One logical line: its bytes [start, end).
struct TIniLine
{
    qsizetype start = 0;
    qsizetype end = 0;
    qsizetype equals = -1; // the first '=' outside quotes; -1: none
    bool header = false;
    // The key prefix of the section the line lies in ("" above every section, "Main/"); for a
    // header, the one it opens.
    QString group;
};

bool IsIniBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

bool IsLineBreak(char c)
{
    return c == '\n' || c == '\r';
}

// The next logical line from pos (moved past it); false when none is left.
bool NextIniLine(const QByteArray &text, qsizetype &pos, TIniLine &line)
{
    const qsizetype size = text.size();
    qsizetype start = pos;
    while (start < size && IsIniBlank(text[start]))
        ++start;
    line = TIniLine();
    bool quoted = false;
    qsizetype i = start;
    while (i < size) {
        const char c = text[i++];
        if (c == '=') {
            if (!quoted && line.equals < 0)
                line.equals = i - 1;
        } else if (IsLineBreak(c)) {
            if (i == start + 1) {
                ++start;
            } else if (!quoted) {
                --i;
                break;
            }
        } else if (c == '\\') {
            if (i < size) {
                const char escaped = text[i++];
                // "\r\n" and "\n\r" after a backslash are one line break
                if (i < size && IsLineBreak(escaped) && IsLineBreak(text[i]) && text[i] != escaped)
                    ++i;
            }
        } else if (c == '"') {
            quoted = !quoted;
        } else if (c == ';') {
            if (i == start + 1) {
                while (i < size && !IsLineBreak(text[i]))
                    ++i;
                while (i < size && IsIniBlank(text[i]))
                    ++i;
                start = i;
            } else if (!quoted) {
                --i;
                break;
            }
        }
    }
    pos = i;
    line.start = start;
    line.end = i;
    return i > start;
}

// A section or key name as QSettings unescapes it.
QString IniUnescapedName(const QByteArray &name)
{
    const QString decoded = QString::fromUtf8(name);
    const qsizetype size = decoded.size();
    QString result;
    qsizetype i = 0;
    while (i < size) {
        const QChar c = decoded[i];
        if (c == QLatin1Char('\\')) {
            result += QLatin1Char('/');
            ++i;
            continue;
        }
        if (c != QLatin1Char('%') || i == size - 1) {
            result += c;
            ++i;
            continue;
        }
        qsizetype first = i + 1;
        qsizetype digits = 2;
        if (decoded[first] == QLatin1Char('U')) {
            ++first;
            digits = 4;
        }
        bool ok = false;
        const ushort code = first + digits <= size ? QStringView(decoded).sliced(first, digits).toUShort(&ok, 16) : 0;
        if (!ok) {
            result += QLatin1Char('%');
            ++i;
            continue;
        }
        result += QChar(code);
        i = first + digits;
    }
    return result;
}

// The key prefix a section header line opens.
QString IniGroup(const QByteArray &header)
{
    qsizetype close = header.indexOf(']');
    if (close < 0)
        close = header.size();
    const QByteArray name = header.left(close).mid(1).trimmed();
    if (name.compare("general", Qt::CaseInsensitive) == 0)
        return QString();
    if (name.compare("%general", Qt::CaseInsensitive) == 0)
        return QString::fromLatin1(name.mid(1)) + QLatin1Char('/');
    return IniUnescapedName(name) + QLatin1Char('/');
}

std::vector<TIniLine> IniLines(const QByteArray &text)
{
    std::vector<TIniLine> lines;
    qsizetype pos = text.startsWith(Utf8Bom) ? Utf8Bom.size() : 0;
    QString group;
    TIniLine line;
    while (NextIniLine(text, pos, line)) {
        line.header = text[line.start] == '[';
        if (line.header)
            group = IniGroup(text.mid(line.start, line.end - line.start));
        line.group = group;
        lines.push_back(line);
    }
    return lines;
}

// The line QSettings takes the key's value from (full key "Main/DisplayIP"), or null.
const TIniLine *ReadLineOfKey(const QByteArray &text, const std::vector<TIniLine> &lines, const QString &key)
{
    const TIniLine *found = nullptr;
    for (const TIniLine &line : lines) {
        if (line.header || line.equals < 0)
            continue;
        const QByteArray name = text.mid(line.start, line.equals - line.start).trimmed();
        if (line.group + IniUnescapedName(name) == key && (!found || !(line.group < found->group)))
            found = &line;
    }
    return found;
}

// The value bytes of a key line, without the blanks around them: [first, second).
std::pair<qsizetype, qsizetype> ValueSpan(const QByteArray &text, const TIniLine &line)
{
    qsizetype first = line.equals + 1;
    qsizetype last = line.end;
    while (first < last && (text[first] == ' ' || text[first] == '\t'))
        ++first;
    while (last > first && (text[last - 1] == ' ' || text[last - 1] == '\t'))
        --last;
    return {first, last};
}

bool IsHexDigit(char16_t c)
{
    return (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F');
}

// A text value as QSettings writes it, so that it reads back as itself: a leading '@'
// doubled, quotes and backslashes escaped, control characters as \x escapes (a hex digit
// right after one escaped too), the whole in double quotes when it holds ';', ',' or '=' or
// starts or ends with a space; UTF-8.
QByteArray IniValueBytes(const QString &value)
{
    const QString text = value.startsWith(QLatin1Char('@')) ? QLatin1Char('@') + value : value;
    QString escaped;
    bool quote = text.startsWith(QLatin1Char(' ')) || text.endsWith(QLatin1Char(' '));
    bool afterHexEscape = false;
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        quote = quote || u == u';' || u == u',' || u == u'=';
        if (u < 0x20 || (afterHexEscape && IsHexDigit(u))) {
            escaped += QStringLiteral("\\x") + QString::number(u, 16);
            afterHexEscape = true;
            continue;
        }
        afterHexEscape = false;
        if (u == u'"' || u == u'\\')
            escaped += QLatin1Char('\\');
        escaped += c;
    }
    if (quote)
        escaped = QLatin1Char('"') + escaped + QLatin1Char('"');
    return escaped.toUtf8();
}

// The line break the file uses ("\n" for a file without one).
QByteArray LineBreakOf(const QByteArray &text)
{
    const qsizetype feed = text.indexOf('\n');
    const qsizetype ret = text.indexOf('\r');
    if (ret < 0 || (feed >= 0 && feed < ret))
        return QByteArrayLiteral("\n");
    return feed == ret + 1 ? QByteArrayLiteral("\r\n") : QByteArrayLiteral("\r");
}

// Where a line is added after the given one: at the start of the next line of text (after
// the comment that may end the logical line); -1 at the end of a file without a final break.
qsizetype AfterLine(const QByteArray &text, const TIniLine &line)
{
    qsizetype pos = line.end;
    while (pos < text.size() && !IsLineBreak(text[pos]))
        ++pos;
    if (pos == text.size())
        return -1;
    if (text[pos] == '\r' && pos + 1 < text.size() && text[pos + 1] == '\n')
        return pos + 2;
    return pos + 1;
}

// Appends a section header at the end, after a blank line unless the file ends in one.
void AppendSection(QByteArray &text, const QString &section, const QByteArray &lineBreak)
{
    const qsizetype body = text.startsWith(Utf8Bom) ? Utf8Bom.size() : 0;
    qsizetype last = text.size() - 1;
    while (last >= body && IsIniBlank(text[last]))
        --last;
    if (last >= body) {
        if (!IsLineBreak(text.back()))
            text += lineBreak;
        const QByteArray tail = text.mid(last + 1);
        if (std::max(tail.count('\n'), tail.count('\r')) < 2)
            text += lineBreak;
    }
    text += '[' + section.toUtf8() + ']' + lineBreak;
}

// Sets one key: the occurrence read gets the value, or a line is added after the last line
// of the section's last block (the section added at the end when missing).
void SetIniValue(QByteArray &text, const QString &section, const QString &key, const QString &value)
{
    const QString group = section + QLatin1Char('/');
    const QByteArray lineBreak = LineBreakOf(text);
    std::vector<TIniLine> lines = IniLines(text);
    if (const TIniLine *line = ReadLineOfKey(text, lines, group + key)) {
        const auto [first, last] = ValueSpan(text, *line);
        text.replace(first, last - first, IniValueBytes(value));
        return;
    }
    const TIniLine *anchor = nullptr;
    bool inSection = false;
    for (const TIniLine &line : lines) {
        if (line.header)
            inSection = line.group == group;
        if (inSection)
            anchor = &line;
    }
    if (!anchor) {
        AppendSection(text, section, lineBreak);
        text += key.toUtf8() + '=' + IniValueBytes(value) + lineBreak;
        return;
    }
    const qsizetype at = AfterLine(text, *anchor);
    const QByteArray added = key.toUtf8() + '=' + IniValueBytes(value) + lineBreak;
    if (at < 0)
        text += lineBreak + added;
    else
        text.insert(at, added);
}

} // namespace

std::optional<QByteArray> WithIniValues(const QByteArray &text, const QString &section,
                                        const std::vector<std::pair<QString, QString>> &values)
{
    QByteArray edited = text;
    for (const auto &[key, value] : values)
        SetIniValue(edited, section, key, value);
    // A line added after one that runs on to the end of the file (an open quote, a backslash
    // before the end) would be read as part of it: such a file is not written.
    const std::vector<TIniLine> lines = IniLines(edited);
    for (const auto &[key, value] : values) {
        const TIniLine *line = ReadLineOfKey(edited, lines, section + QLatin1Char('/') + key);
        if (!line)
            return std::nullopt;
        const auto [first, last] = ValueSpan(edited, *line);
        if (edited.mid(first, last - first) != IniValueBytes(value))
            return std::nullopt;
    }
    return edited;
}

TDM::TDM() : m_version(GetRunningProgramVersion())
{
    const QString base = BaseFolder(eFolderKind::ConfigBase);
    const QString folder = base.isEmpty() ? BaseFolder(eFolderKind::Program) : PathInFolder(base, CompanyName);
    m_settingsPath = PathInFolder(folder, SettingsFileName);
}

bool TDM::LoadSettings()
{
    if (m_settingsPath.isEmpty())
        return false;
    // QSettings opens the file itself, and would wait on a named pipe: it is given only a
    // regular file. One it cannot read leaves the defaults, as a missing one does.
    if (QFileInfo::exists(m_settingsPath) && !CanReadFile(m_settingsPath)) {
        DisplayIP = DefaultDisplayIP;
        DisplayPort = DefaultDisplayPort;
        return true;
    }
    const QSettings ini(m_settingsPath, QSettings::IniFormat);
    DisplayIP = ini.value(IPKey, DefaultDisplayIP).toString();
    DisplayPort = ini.value(PortKey, DefaultDisplayPort).toString();
    return true;
}

bool TDM::SaveSettings(TSystemError *why)
{
    if (m_settingsPath.isEmpty() || !EnsureFolder(QFileInfo(m_settingsPath).absolutePath(), why))
        return false;
    // Written whole through the one file seam, which keeps the old file when the system
    // refuses the bytes; a missing file is made, an unreadable one is not written over.
    QByteArray text;
    if (QFileInfo::exists(m_settingsPath) && !ReadFileBytes(m_settingsPath, text, why))
        return false;
    const std::optional<QByteArray> edited =
        WithIniValues(text, MainSection, {{IPName, DisplayIP}, {PortName, DisplayPort}});
    return edited && SaveFileBytes(m_settingsPath, *edited, why);
}

void TDM::SetPolishTexts()
{
    SetLanguage(eLanguage::Polish);
}

void TDM::SetEnglishTexts()
{
    SetLanguage(eLanguage::English);
}

void TDM::SetLanguage(eLanguage language)
{
    m_language = language;
    UseLanguageInQt(Texts().languageCode);
}

} // namespace switcher
