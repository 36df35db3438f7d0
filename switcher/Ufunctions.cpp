/*
 * Plain functions for the keypad's rules. AddDigit builds the number field's text, and
 * NumberFieldAccepts and SpotIndexOfField check it. PortOfText checks the display's port, and
 * StatusText turns a TSwitchResult into the status line's text.
 */
#include "switcher/Ufunctions.h"

#include "devices/Uprotocol.h"

namespace switcher {

QString AddDigit(const QString &text, int digit)
{
    const QString d = QString::number(digit);
    // Examples: "12" plus 3 gives "123", "123" plus 4 restarts as "4", and "0" plus 5 gives "5"
    // rather than "05".
    if (text.isEmpty() || text.size() == NumberFieldLength || text == QStringLiteral("0") || text == NoNumber)
        return d;
    return text + d;
}

bool NumberFieldAccepts(const QString &text)
{
    return text.isEmpty() || text == NoNumber || SpotIndexOfField(text).has_value();
}

std::optional<uint16_t> SpotIndexOfField(const QString &text)
{
    if (text.isEmpty() || text.size() > NumberFieldLength)
        return std::nullopt;
    // The digit-only check rejects signs and spaces, such as "+5" or " 7", which toInt alone would
    // accept.
    for (QChar c : text)
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return std::nullopt;
    const int number = text.toInt();
    if (number < 1 || number > MaxSpotNumber)
        return std::nullopt;
    // "1" gives index 0 and "512" gives 511.
    return uint16_t(number - 1);
}

std::optional<uint16_t> PortOfText(const QString &text)
{
    bool ok = false;
    // Surrounding spaces are allowed, so " 2101 " gives 2101. Text with a minus sign fails the
    // conversion.
    const uint value = text.trimmed().toUInt(&ok);
    if (!ok || value < 1 || value > 65535)
        return std::nullopt;
    return uint16_t(value);
}

bool TSwitchResult::IsOk() const
{
    return outcome == eSwitchOutcome::Reply && first == drOk;
}

QString StatusText(const TSwitchResult &result, const TSwitcherTexts &texts)
{
    switch (result.outcome) {
    case eSwitchOutcome::ConnectFailed:
        return texts.connectFailed;
    case eSwitchOutcome::Reply:
        if (result.first == drOk)
            return OkText;
        if (result.first == drValueOutOfRange)
            return texts.reply204;
        if (result.first == drWrongPlaybackMode)
            return texts.reply206;
        // Any other equal code shows as its decimal value, for example 5 gives "5".
        return QString::number(result.first);
    case eSwitchOutcome::UnequalReply:
        return texts.unequalReply.arg(result.first).arg(result.second);
    case eSwitchOutcome::NoReplyOpen:
        return QStringLiteral("1");
    case eSwitchOutcome::NoReplyClosed:
        return QStringLiteral("666");
    }
    // Reached only for a value outside the enum's listed outcomes.
    return QString();
}

} // namespace switcher
