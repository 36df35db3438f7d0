#pragma once
// Why a socket failed, as the message table can name it.
//
// The network library reports an error kind and its own wording (English, or Qt's
// translation of the moment). A worker thread hands over the reason (a number) with that
// wording and never reads the message table; the user-interface thread turns it into the
// words of the current language, with the library's wording only for a kind the table
// does not name:
//
//   Notify(..., uint32_t(SocketReasonOf(socket.error())), socket.errorString());   // thread
//   SocketReasonText(eSocketReason(wParam), text);                                // window

#include <QAbstractSocket>
#include <QString>

#include <cstdint>

enum class eSocketReason : uint8_t {
    None,                // no error is known
    Refused,             // the connection was refused
    ClosedByPeer,        // the other side closed the connection
    HostNotFound,        // the host name could not be looked up
    AccessDenied,        // the system denied the operation
    OutOfResources,      // the system has no sockets or memory left
    TimedOut,            // the operation timed out
    Unreachable,         // the network or the host cannot be reached
    AddressInUse,        // the local address is taken
    AddressNotAvailable, // the local address is not this computer's
    Other,               // a kind the library names in its own words
};

// The reason of an error kind of the network library.
eSocketReason SocketReasonOf(QAbstractSocket::SocketError error);
// The reason a number of a thread's report stands for; Other for a number out of range.
eSocketReason SocketReasonFromNumber(uint32_t number);

// The reason in the current language; the library's wording for Other and None.
// User-interface thread only.
QString SocketReasonText(eSocketReason reason, const QString &libraryText);
// The last error of a socket in the current language. User-interface thread only.
QString SocketErrorText(const QAbstractSocket &socket);
