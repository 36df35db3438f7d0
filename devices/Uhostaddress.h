#pragma once
// Where a connection to a display goes. Displays are entered as dotted IPv4 texts, which the
// program reads as four decimal numbers (ParseIPv4): "010.0.0.1" is 10.0.0.1. The network
// library would read a leading zero as an octal number and go to 8.0.0.1 instead, so no
// address text is ever handed to a socket: every connect of the program (the sender, the
// connection test, discovery, the memory query, the keypad) goes through these helpers,
// which turn a dotted text into the address and pass anything else on as a host name.

#include <QHostAddress>
#include <QString>

#include <cstdint>
#include <optional>

class QAbstractSocket;

// The IPv4 address of a dotted text, first octet in the top byte; none for a host name.
std::optional<uint32_t> HostIPv4(const QString &host);

// The address of a dotted text; none for a host name.
std::optional<QHostAddress> HostAddressOf(const QString &host);

// Starts connecting socket to host:port: a dotted text connects to its decimal address, any
// other text is looked up as a host name. The socket's connected and errorOccurred signals
// tell the outcome, as for QAbstractSocket::connectToHost.
void ConnectToHost(QAbstractSocket &socket, const QString &host, uint16_t port);
