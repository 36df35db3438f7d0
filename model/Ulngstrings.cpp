/*
 * Keeps one process-wide table of message texts and one number format, and fills printf-style
 * formats. Msg and SetMsg map each number through SlotOf into the table; ResetMessages restores
 * the built-in texts and the English number format, and SetMessageNumbers installs a loaded
 * locale. Fill walks a format once: it parses each directive into a TDirective, converts the next
 * argument through Convert, then pads the result to its width. FormatMessage passes the number
 * format so that decimal integers get group separators; FormatText passes none.
 */
#include "model/Ulngstrings.h"

#include <array>
#include <charconv>
#include <cmath>
#include <iterator>
#include <limits>
#include <system_error>
#include <vector>

namespace {

// Two message numbers share one slot each; the loader fills slots in ascending order,
// so the higher number's text stands.
int SlotOf(int n)
{
    // Msg(374) and Msg(293) therefore return the same text, and setting either number replaces the
    // text of both.
    if (n == 374)
        return 293;
    if (n == 361)
        return 349;
    return n;
}

void FillBuiltIn(std::array<QString, MessageCount> &t)
{
    // Every slot is cleared first, so no text of an earlier language remains after a reset.
    for (QString &s : t)
        s.clear();
    t[0] = QStringLiteral("KRV - software for LED message displays");
    t[1] = QStringLiteral("All rights reserved");
}

std::array<QString, MessageCount> &Table()
{
    // The initializer runs once, on first use.
    static std::array<QString, MessageCount> table = [] {
        std::array<QString, MessageCount> t;
        FillBuiltIn(t);
        return t;
    }();
    return table;
}

// The number format of the built-in texts, which are English: group separators on.
QLocale BuiltInNumbers()
{
    QLocale numbers(QLocale::English, QLocale::UnitedKingdom);
    numbers.setNumberOptions(QLocale::DefaultNumberOptions);
    return numbers;
}

QLocale &Numbers()
{
    static QLocale numbers = BuiltInNumbers();
    return numbers;
}

} // namespace

const QString &Msg(int n)
{
    static const QString empty;
    // A number out of range gives a shared empty string, so the caller always gets a valid
    // reference.
    if (n < 0 || n >= MessageCount)
        return empty;
    return Table()[static_cast<size_t>(SlotOf(n))];
}

const QString &WeekdayName(int day)
{
    static const QString empty;
    if (day < 0 || day > 6)
        return empty;
    // Days 0..6 read messages 48..54.
    return Msg(48 + day);
}

void SetMsg(int n, const QString &text)
{
    if (n < 0 || n >= MessageCount)
        return;
    Table()[static_cast<size_t>(SlotOf(n))] = text;
}

void ResetMessages()
{
    FillBuiltIn(Table());
    Numbers() = BuiltInNumbers();
}

void SetMessageNumbers(const QLocale &locale)
{
    Numbers() = locale;
    // The options are set after the locale is assigned, so a loaded locale that omits group
    // separators still groups.
    Numbers().setNumberOptions(QLocale::DefaultNumberOptions);
}

int ErrorMessageNumber(uint8_t code)
{
    // Message number of codes 0..20, in code order.
    static constexpr int numbers[] = {
        23, 24, 25, 26, 27, 28, 284, 29, 30, 31, 32, 33, 34,
        MsgFrameLimitReached, // 13: a spot would pass 65535 frames
        285,                  // 14: a composition would pass 512 spots
        35, 36, 37, 38, 39, 47,
    };
    // Codes above 20 fall back to message 285, the same message as code 14.
    if (code < std::size(numbers))
        return numbers[code];
    return 285;
}

QString ErrorText(uint8_t code)
{
    return Msg(ErrorMessageNumber(code));
}

namespace {

struct TDirective
{
    bool left = false;   // '-'
    bool zero = false;   // '0'
    bool plus = false;   // '+'
    bool space = false;  // ' '
    int width = 0;
    int precision = -1;
    QChar conversion;
};

qint64 AsInteger(const TFormatArg &arg)
{
    const auto &v = arg.value();
    if (const qint64 *i = std::get_if<qint64>(&v))
        return *i;
    if (const double *d = std::get_if<double>(&v)) {
        // NaN fails the comparison with itself and gives 0; the ±9.2e18 bounds keep the cast below
        // within the range of qint64.
        if (!(*d == *d))
            return 0;
        if (*d >= 9.2e18)
            return std::numeric_limits<qint64>::max();
        if (*d <= -9.2e18)
            return std::numeric_limits<qint64>::min();
        return static_cast<qint64>(*d);
    }
    bool ok = false;
    // A text argument is parsed after trimming; text that does not parse gives 0.
    const qint64 parsed = std::get<QString>(v).trimmed().toLongLong(&ok);
    return ok ? parsed : 0;
}

double AsReal(const TFormatArg &arg)
{
    const auto &v = arg.value();
    if (const qint64 *i = std::get_if<qint64>(&v))
        return static_cast<double>(*i);
    if (const double *d = std::get_if<double>(&v))
        return *d;
    bool ok = false;
    const double parsed = std::get<QString>(v).trimmed().toDouble(&ok);
    return ok ? parsed : 0.0;
}

QString AsText(const TFormatArg &arg)
{
    const auto &v = arg.value();
    if (const qint64 *i = std::get_if<qint64>(&v))
        return QString::number(*i);
    if (const double *d = std::get_if<double>(&v))
        return QString::number(*d);
    return std::get<QString>(v);
}

// Digits of a whole number with the sign and the minimum digit count of the precision; a
// decimal one without either written with the group separators of the number format, when
// one is given.
QString Integer(const TDirective &d, const TFormatArg &arg, const QLocale *numbers)
{
    const qint64 value = AsInteger(arg);
    const QChar c = d.conversion;
    // Grouping needs a number format and an argument that asks for it. It is skipped under a
    // precision or the 0 flag, because those count padding digits without separators.
    const bool grouped = numbers && arg.grouped() && d.precision < 0 && !d.zero;
    QString digits;
    QString sign;
    if (c == u'x' || c == u'X' || c == u'u') {
        // Negative numbers show as the unsigned 32-bit value, as for an int argument.
        quint64 u = static_cast<quint64>(value);
        if (value < 0 && value >= std::numeric_limits<qint32>::min())
            u = static_cast<quint32>(static_cast<qint32>(value));
        digits = QString::number(u, c == u'u' ? 10 : 16);
        if (c == u'X')
            digits = digits.toUpper();
        if (c == u'u' && grouped)
            digits = numbers->toString(u);
    } else {
        // Negating in unsigned arithmetic keeps the qint64 minimum from overflowing.
        const quint64 magnitude = value < 0 ? 0 - static_cast<quint64>(value) : static_cast<quint64>(value);
        digits = grouped ? numbers->toString(magnitude) : QString::number(magnitude);
        if (value < 0)
            sign = QStringLiteral("-");
        else if (d.plus)
            sign = QStringLiteral("+");
        else if (d.space)
            sign = QStringLiteral(" ");
    }
    // As in printf, a precision of 0 prints nothing for the value 0.
    if (d.precision == 0 && value == 0)
        digits.clear();
    // The precision pads with zeros first; the 0 flag pads only when there is no precision and no
    // left alignment. "%05d" of -42 gives sign "-", digits "42" and 5 - 1 - 2 = 2 zeros, so
    // "-0042".
    if (d.precision > digits.size())
        digits = QString(d.precision - digits.size(), u'0') + digits;
    else if (d.zero && !d.left && d.precision < 0 && sign.size() + digits.size() < d.width)
        digits = QString(d.width - sign.size() - digits.size(), u'0') + digits;
    return sign + digits;
}

QString Real(const TDirective &d, const TFormatArg &arg)
{
    const double value = AsReal(arg);
    // Rounded from the exact binary value as printf rounds (3.25 gives 3.2 at one place),
    // which QString::number does not do; the decimal point does not follow the locale.
    QString text;
    if (std::isfinite(value)) {
        // Fixed notation of the largest double needs about 309 integer digits, plus the sign, the
        // point and the precision digits.
        std::vector<char> digits(static_cast<size_t>(330 + (d.precision < 0 ? 6 : d.precision)));
        const auto [end, error] = std::to_chars(digits.data(), digits.data() + digits.size(), value,
                                                std::chars_format::fixed, d.precision < 0 ? 6 : d.precision);
        // On failure the text stays empty.
        if (error == std::errc())
            text = QString::fromLatin1(digits.data(), end - digits.data());
    } else {
        text = std::isnan(value) ? QStringLiteral("nan") : value < 0 ? QStringLiteral("-inf") : QStringLiteral("inf");
    }
    QString sign;
    if (text.startsWith(u'-')) {
        sign = QStringLiteral("-");
        text.remove(0, 1);
    } else if (d.plus) {
        sign = QStringLiteral("+");
    } else if (d.space) {
        sign = QStringLiteral(" ");
    }
    if (d.zero && !d.left && sign.size() + text.size() < d.width)
        text = QString(d.width - sign.size() - text.size(), u'0') + text;
    return sign + text;
}

QString Convert(const TDirective &d, const TFormatArg &arg, const QLocale *numbers)
{
    switch (d.conversion.unicode()) {
    case u'd':
    case u'i':
    case u'u':
        return Integer(d, arg, numbers);
    case u'x':
    case u'X':
        return Integer(d, arg, nullptr);
    case u'f':
        return Real(d, arg);
    case u'c': {
        const auto &v = arg.value();
        if (const QString *s = std::get_if<QString>(&v))
            return s->left(1);
        const qint64 code = AsInteger(arg);
        // An integer argument gives that UTF-16 unit; 0, negative values and values above 0xFFFF
        // give the empty text.
        return code > 0 && code <= 0xFFFF ? QString(QChar(static_cast<char16_t>(code))) : QString();
    }
    default: { // 's'
        const QString text = AsText(arg);
        // The precision cuts the text to at most that many characters.
        return d.precision >= 0 ? text.left(d.precision) : text;
    }
    }
}

// Fills a format string as printf does; the whole numbers with the group separators of the
// number format when one is given.
QString Fill(const QString &format, std::span<const TFormatArg> args, const QLocale *numbers)
{
    static const QString conversions = QStringLiteral("diuxXfcs");
    // The width and precision accumulators stop at 1001, so they cannot overflow, and any field
    // above 1000 marks the directive invalid.
    constexpr int maxField = 1000; // widths and precisions beyond this are not a format
    QString out;
    out.reserve(format.size() + 16);
    size_t next = 0;
    const qsizetype n = format.size();
    qsizetype i = 0;
    while (i < n) {
        const QChar ch = format[i];
        if (ch != u'%') {
            out.append(ch);
            ++i;
            continue;
        }
        // "%%" gives one percent sign.
        if (i + 1 < n && format[i + 1] == u'%') {
            out.append(u'%');
            i += 2;
            continue;
        }
        // Parse one directive; on anything unexpected copy it as it stands.
        const qsizetype start = i;
        qsizetype j = i + 1;
        TDirective d;
        for (; j < n; ++j) {
            const QChar f = format[j];
            if (f == u'-')
                d.left = true;
            else if (f == u'0')
                d.zero = true;
            else if (f == u'+')
                d.plus = true;
            else if (f == u' ')
                d.space = true;
            else
                break;
        }
        bool valid = true;
        while (j < n && format[j].isDigit() && format[j].unicode() < 128) {
            // isDigit alone accepts non-ASCII digits; the < 128 test keeps the parse to 0..9.
            d.width = qMin(d.width * 10 + (format[j].unicode() - u'0'), maxField + 1);
            valid = valid && d.width <= maxField;
            ++j;
        }
        if (j < n && format[j] == u'.') {
            d.precision = 0;
            ++j;
            while (j < n && format[j].isDigit() && format[j].unicode() < 128) {
                d.precision = qMin(d.precision * 10 + (format[j].unicode() - u'0'), maxField + 1);
                valid = valid && d.precision <= maxField;
                ++j;
            }
        }
        // Length modifiers of C are accepted and ignored.
        while (j < n && (format[j] == u'l' || format[j] == u'h'))
            ++j;
        // An invalid field, the end of the format, an unknown conversion or no argument left
        // copies the directive as text, including its conversion character: "%d %d" with one
        // argument 5 gives "5 %d".
        if (!valid || j >= n || !conversions.contains(format[j]) || next >= args.size()) {
            const qsizetype end = j < n ? j + 1 : n;
            out.append(QStringView(format).mid(start, end - start));
            i = end;
            continue;
        }
        d.conversion = format[j];
        QString field = Convert(d, args[next++], numbers);
        // Space padding to the width is added here; Convert has already done any zero padding.
        if (field.size() < d.width) {
            const QString pad(d.width - field.size(), u' ');
            field = d.left ? field + pad : pad + field;
        }
        out.append(field);
        i = j + 1;
    }
    return out;
}

} // namespace

QString FormatText(const QString &format, std::span<const TFormatArg> args)
{
    return Fill(format, args, nullptr);
}

QString FormatMessage(const QString &format, std::span<const TFormatArg> args)
{
    // The loaded number format makes %d, %i and %u arguments that ask for grouping show the
    // language's separators.
    return Fill(format, args, &Numbers());
}

QString Labelled(const QString &label, const QString &text)
{
    const QString &format = Msg(MsgLabelled);
    // Without a loaded MsgLabelled format the label and text are joined with ": ".
    if (format.isEmpty())
        return label + QStringLiteral(": ") + text;
    return FormatText(format, label, text);
}
