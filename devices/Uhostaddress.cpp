/*
 * Turns dotted IPv4 texts into addresses with the program's decimal parser and connects sockets to
 * them. Any text ParseIPv4 refuses goes to the socket as a host name.
 */
#include "devices/Uhostaddress.h"

#include "model/Uhelpers.h"

#include <QAbstractSocket>

#include <array>

std::optional<uint32_t> HostIPv4(const QString &host)
{
    std::array<uint8_t, 4> octets{};
    if (!ParseIPv4(host, &octets))
        return std::nullopt;
    return uint32_t(octets[0]) << 24 | uint32_t(octets[1]) << 16 | uint32_t(octets[2]) << 8 | octets[3];
}

std::optional<QHostAddress> HostAddressOf(const QString &host)
{
    const std::optional<uint32_t> ipv4 = HostIPv4(host);
    if (!ipv4)
        return std::nullopt;
    return QHostAddress(quint32(*ipv4));
}

void ConnectToHost(QAbstractSocket &socket, const QString &host, uint16_t port)
{
    if (const std::optional<QHostAddress> address = HostAddressOf(host))
        socket.connectToHost(*address, port);
    else
        socket.connectToHost(host, port);
}
