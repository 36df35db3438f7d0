/*
 * Turns sender events into one-line console entries and gives each entry kind an image index and a
 * text colour. SenderConsoleLine dispatches on the event message, using SenderErrorText for
 * exceptions and SenderHostText for the connect line, while the command argument decides how
 * device replies read. Every text passes through OneConsoleLine. Events that need no line give
 * std::nullopt.
 */
#include "devices/Usenderconsole.h"

#include "devices/Usocketreason.h"

#include "devices/Uhostaddress.h"
#include "devices/Uprotocol.h"
#include "model/Ulngstrings.h"

namespace {

// Messages of the console.
constexpr int MsgOk = 23;
constexpr int MsgAborted = 25;
constexpr int MsgException = 27;
constexpr int MsgDataError = 28;
constexpr int MsgConnectionFailure = 32;
constexpr int MsgFrameSizeMismatch = 67;
constexpr int MsgFrameNumberError = 70;
constexpr int MsgTimeout = 72;
constexpr int MsgRetry = 75;
constexpr int MsgCheckingDevice = 182;
constexpr int MsgConnectTo = 196;
constexpr int MsgSpotSent = 201;

QString DottedAddress(uint32_t address)
{
    // Highest byte first: 0xC0A80001 prints as 192.168.0.1.
    return QStringLiteral("%1.%2.%3.%4")
        .arg(address >> 24)
        .arg((address >> 16) & 0xFF)
        .arg((address >> 8) & 0xFF)
        .arg(address & 0xFF);
}

// "name: reason", or the reason alone without a name.
QString Named(const QString &name, const QString &reason)
{
    return name.isEmpty() ? reason : Labelled(name, reason);
}

} // namespace

QString OneConsoleLine(const QString &text)
{
    QString line = text;
    // The pair is replaced before the lone characters, so CRLF gives one "; " and not two:
    // "a\r\nb\nc" becomes "a; b; c".
    line.replace(QStringLiteral("\r\n"), QStringLiteral("; "));
    line.replace(QLatin1Char('\r'), QStringLiteral("; "));
    line.replace(QLatin1Char('\n'), QStringLiteral("; "));
    return line;
}

QString SenderHostText(const TSenderEvent &event)
{
    // An IPv4 address read from the text is shown dotted, other non-empty text as it is, and only
    // an empty text falls back to wParam as the address.
    if (const std::optional<uint32_t> address = HostIPv4(event.text))
        return DottedAddress(*address);
    if (!event.text.isEmpty())
        return event.text;
    return DottedAddress(event.wParam);
}

QString SenderErrorText(const TSenderEvent &event)
{
    switch (event.error) {
    case seNetwork: {
        const QString reason = SocketReasonText(SocketReasonFromNumber(event.wParam), event.text);
        // When the socket error yields no reason text, the generic connection-failure message
        // keeps the line from being empty.
        return reason.isEmpty() ? Msg(MsgConnectionFailure) : reason;
    }
    case seTimeout:
        return Msg(MsgTimeout);
    case seStopped:
        return Msg(MsgAborted);
    case seDataError:
        return Msg(MsgDataError);
    case seFrameSize:
        return Named(event.text, Msg(MsgFrameSizeMismatch).trimmed());
    case seScheduleRange:
        return Named(event.text, ErrorText(ecRangeExceeded));
    case seBoardPositions:
        return MsgFormat(MsgBoardsSharePosition, event.text);
    case seResumePoint:
        // A negative lParam gives the bare message; otherwise wParam and lParam follow it as "w,
        // l".
        if (event.lParam < 0)
            return Msg(MsgFrameNumberError);
        return Labelled(Msg(MsgFrameNumberError), QStringLiteral("%1, %2").arg(event.wParam).arg(event.lParam));
    case seException:
    case seNone:
    default:
        // The event's own text may be empty, which SenderConsoleLine turns into the bare exception
        // message.
        return event.text;
    }
}

std::optional<TConsoleLine> SenderConsoleLine(const TSenderEvent &event, uint8_t command)
{
    auto line = [](const QString &text, eConsoleKind kind) {
        return std::optional<TConsoleLine>(TConsoleLine{OneConsoleLine(text), kind});
    };
    switch (event.message) {
    case WM_SENDER_CHECKING_DEVICE:
        return line(Msg(MsgCheckingDevice), ckInfo);
    case WM_SENDER_DEVICE_REPLY: {
        const uint8_t code = uint8_t(event.wParam);
        if (code == drOk) {
            // An OK reply prints a line only after cmdComposition; for any other command it gives
            // no line.
            if (command != cmdComposition)
                return std::nullopt;
            return line(Msg(MsgOk), ckSuccess);
        }
        // The guard value a controller checks before it erases is not known: a refusal says
        // where to set the one it expects.
        if (command == cmdErase)
            return line(ReplyText(code).trimmed() + QStringLiteral(". ") + Msg(MsgEraseGuardUnknown), ckError);
        return line(ReplyText(code), ckError);
    }
    case WM_SENDER_STATUS: {
        const int n = SenderStatusMessageNumber(int(event.wParam));
        if (n < 0)
            return std::nullopt;
        // A negative message number means the status has no line; lParam carries the console kind
        // to use.
        return line(Msg(n), eConsoleKind(uint8_t(event.lParam)));
    }
    case WM_SENDER_BAD_REPLY:
        return line(BadReplyText(uint8_t(event.wParam), uint8_t(event.lParam)), ckError);
    case WM_SENDER_CONNECTING:
        return line(QStringLiteral("%1 %2:%3").arg(Msg(MsgConnectTo), SenderHostText(event)).arg(event.lParam), ckNormal);
    case WM_SENDER_EXCEPTION: {
        const QString detail = SenderErrorText(event);
        return line(detail.isEmpty() ? Msg(MsgException) : Labelled(Msg(MsgException), detail), ckError);
    }
    case WM_SENDER_RETRY:
        return line(MsgFormat(MsgRetry, event.wParam, event.lParam), ckError);
    case WM_SENDER_SPOT_SENT:
        return line(Labelled(Msg(MsgSpotSent), event.text), ckSuccess);
    default:
        return std::nullopt;
    }
}

int ConsoleImageIndex(int kind)
{
    // Kinds map to images 4 to 6; any other kind, ckNormal included, gets 7.
    switch (kind) {
    case ckError:
        return 4;
    case ckSuccess:
        return 5;
    case ckInfo:
        return 6;
    default:
        return 7;
    }
}

std::optional<QColor> ConsoleTextColour(int kind)
{
    // ckNormal gives no colour at all, while an unknown kind gets black.
    switch (kind) {
    case ckNormal:
        return std::nullopt;
    case ckError:
        return QColor(0xFF, 0, 0);
    case ckSuccess:
        return QColor(0, 0x80, 0);
    case ckInfo:
        return QColor(0, 0, 0xFF);
    default:
        return QColor(0, 0, 0);
    }
}
