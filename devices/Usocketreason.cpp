/*
 * Turns the network library's socket error kinds into eSocketReason values and a reason into words
 * of the current language. A worker thread passes on SocketReasonOf's value as a number. The
 * user-interface thread turns it back with SocketReasonFromNumber, then SocketReasonText looks up
 * its message and falls back to the library's wording for None, Other or an empty message.
 * SocketErrorText does both steps for a socket read on the user-interface thread.
 */
#include "devices/Usocketreason.h"

#include "model/Ulngstrings.h"

#include <iterator>

eSocketReason SocketReasonOf(QAbstractSocket::SocketError error)
{
    switch (error) {
    case QAbstractSocket::ConnectionRefusedError:
        return eSocketReason::Refused;
    case QAbstractSocket::RemoteHostClosedError:
        return eSocketReason::ClosedByPeer;
    case QAbstractSocket::HostNotFoundError:
        return eSocketReason::HostNotFound;
    case QAbstractSocket::SocketAccessError:
        return eSocketReason::AccessDenied;
    case QAbstractSocket::SocketResourceError:
        return eSocketReason::OutOfResources;
    case QAbstractSocket::SocketTimeoutError:
        return eSocketReason::TimedOut;
    case QAbstractSocket::NetworkError:
        return eSocketReason::Unreachable;
    case QAbstractSocket::AddressInUseError:
        return eSocketReason::AddressInUse;
    case QAbstractSocket::SocketAddressNotAvailableError:
        return eSocketReason::AddressNotAvailable;
    // Every error kind without a case of its own, such as an unknown or proxy error, becomes
    // Other.
    default:
        return eSocketReason::Other;
    }
}

eSocketReason SocketReasonFromNumber(uint32_t number)
{
    // Other is 10, so 10 maps to itself while 11 or 255 becomes Other.
    return number <= uint32_t(eSocketReason::Other) ? eSocketReason(number) : eSocketReason::Other;
}

QString SocketReasonText(eSocketReason reason, const QString &libraryText)
{
    // The message of each reason the table names, in the order of eSocketReason.
    constexpr int ReasonMessages[] = {
        MsgSocketRefused,        MsgSocketClosedByPeer, MsgSocketHostNotFound,
        MsgSocketAccessDenied,   MsgSocketOutOfResources, MsgSocketTimeout,
        MsgSocketUnreachable,    MsgSocketAddressInUse, MsgSocketAddressNotAvailable,
    };
    // There are nine entries, Refused (1) through AddressNotAvailable (9), so a reason added
    // without its message stops the build.
    static_assert(std::size(ReasonMessages) == size_t(eSocketReason::Other) - size_t(eSocketReason::Refused));
    if (reason == eSocketReason::None || reason == eSocketReason::Other)
        return libraryText;
    // Refused (1) reads entry 0 and AddressNotAvailable (9) reads entry 8.
    const QString &words = Msg(ReasonMessages[size_t(reason) - size_t(eSocketReason::Refused)]);
    // A language file without the text still says something.
    return words.isEmpty() ? libraryText : words;
}

QString SocketErrorText(const QAbstractSocket &socket)
{
    return SocketReasonText(SocketReasonOf(socket.error()), socket.errorString());
}
