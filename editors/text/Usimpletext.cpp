/*
 * Holds the LED scheme colours and the rule that cuts a file's lines down to the simple text
 * panel's length limit.
 */
#include "editors/text/Usimpletext.h"

#include "platform/Utextfile.h"

#include <algorithm>

namespace {

const TLedScheme &SchemeAt(int scheme)
{
    // An out-of-range scheme takes the first or the last scheme.
    return LedColorSchemes[static_cast<size_t>(std::clamp(scheme, 0, LedSchemeCount - 1))];
}

int Channel(int full, int level)
{
    // The integer division comes first: full 255 gives 17 per level (level 15 is 255), and full
    // 120 gives 8 per level (level 15 is 120).
    return std::clamp(level, 0, 15) * (full / 15);
}

} // namespace

int32_t LedSchemeColor(int scheme, int level)
{
    const TLedScheme &s = SchemeAt(scheme);
    // Red fills the low byte, green the next and blue the third; the red scheme at level 2 gives
    // 34.
    return Channel(s.red, level) | (Channel(s.green, level) << 8) | (Channel(s.blue, level) << 16);
}

QColor LedSchemeQColor(int scheme, int level)
{
    const TLedScheme &s = SchemeAt(scheme);
    return QColor(Channel(s.red, level), Channel(s.green, level), Channel(s.blue, level));
}

QColor LedSchemeFullColor(int scheme)
{
    const TLedScheme &s = SchemeAt(scheme);
    return QColor(s.red, s.green, s.blue);
}

qsizetype DelimitedTextLength(const QStringList &lines)
{
    // An empty list has length 0; n lines need n - 1 commas.
    qsizetype length = lines.isEmpty() ? 0 : lines.size() - 1; // the commas
    for (const QString &line : lines) {
        // A quoted line adds two quotes and one more for each quote it holds, so a"b counts 3 + 2
        // + 1 = 6.
        const bool quoted = line.isEmpty() || std::any_of(line.begin(), line.end(), [](QChar c) {
                                return c.unicode() <= ' ' || c == QLatin1Char(',') || c == QLatin1Char('"');
                            });
        length += line.size();
        if (quoted)
            length += 2 + line.count(QLatin1Char('"'));
    }
    return length;
}

QString SimpleTextFromLines(const QStringList &lines)
{
    const QString crlf = QStringLiteral("\r\n");
    if (DelimitedTextLength(lines) <= SimpleTextMaxLength)
        return lines.join(crlf);
    // The limit is tested on the comma form, but the CR LF-joined text is what gets cut to 2000
    // characters before it passes through SplitTextLines and is joined again.
    QString text = SplitTextLines(lines.join(crlf).left(SimpleTextMaxLength)).join(crlf);
    qsizetype end = text.size();
    // Drops trailing characters up to U+0020, such as a lone CR left where the cut fell.
    while (end > 0 && text.at(end - 1).unicode() <= ' ')
        --end;
    text.truncate(end);
    return text;
}
