#pragma once
// Connections that fail at once on this computer, without a packet leaving it: a port of
// 127.0.0.1 nobody listens on (refused), and a broadcast address the kernel will not connect
// to (unreachable).
//
//   const uint16_t port = ClosedLocalPort();
//   ASSERT_NE(port, 0);
//   for (const TFailingTarget &t : FailingTargets) socket.connectToHost(QHostAddress(t.host), port);

#include "devices/Usocketreason.h"
#include "model/Ulngstrings.h"

#include <QHostAddress>
#include <QTcpServer>

#include <cstdint>

namespace vx5test {

// A port of 127.0.0.1 nobody listens on: one a server had, closed again; 0 when no server
// could listen.
inline uint16_t ClosedLocalPort()
{
    QTcpServer server;
    return server.listen(QHostAddress::LocalHost) ? server.serverPort() : 0;
}

struct TFailingTarget
{
    const char *what;
    const char *host; // connected to at ClosedLocalPort()
    eSocketReason reason;
    int message; // the message that names the reason
};

inline constexpr TFailingTarget FailingTargets[] = {
    {"a closed port", "127.0.0.1", eSocketReason::Refused, MsgSocketRefused},
    {"a broadcast address", "127.255.255.255", eSocketReason::Unreachable, MsgSocketUnreachable},
};

} // namespace vx5test
