#pragma once
// A blocking TCP client for driving the simulated controller from a test's own thread:
// exact-length reads with a deadline, flushed writes, loopback only.

#include "devices/Uprotocol.h"

#include <QDeadlineTimer>
#include <QHostAddress>
#include <QTcpSocket>
#include <QUdpSocket>

namespace vx5test {

class TSimClient
{
public:
    bool Connect(uint16_t port, int timeoutMs = 2000)
    {
        m_socket.abort();
        m_socket.connectToHost(QHostAddress::LocalHost, port);
        if (!m_socket.waitForConnected(timeoutMs))
            return false;
        // Head and payload go in two writes; without this each command waits for a delayed ACK.
        m_socket.setSocketOption(QAbstractSocket::LowDelayOption, 1);
        return true;
    }

    bool Send(const QByteArray &bytes)
    {
        if (m_socket.write(bytes) != bytes.size())
            return false;
        while (m_socket.bytesToWrite() > 0)
            if (!m_socket.waitForBytesWritten(2000))
                return false;
        return true;
    }

    // Exactly count bytes, or what came before the deadline or the hang-up.
    QByteArray Read(qsizetype count, int timeoutMs = 2000)
    {
        QByteArray data;
        QDeadlineTimer deadline(timeoutMs);
        while (data.size() < count) {
            if (m_socket.bytesAvailable() == 0 && !m_socket.waitForReadyRead(int(deadline.remainingTime())))
                break;
            data += m_socket.read(count - data.size());
        }
        return data;
    }

    // "KRV?" then "KRVi"; the device information, or what came.
    QByteArray Probe()
    {
        if (!Send(BuildProbe()))
            return {};
        const QByteArray answer = Read(ProbeAnswerSize);
        const auto probe = ParseProbeAnswer(answer);
        if (!probe || !probe->ok)
            return answer;
        if (!Send(BuildDeviceInfoRequest()))
            return {};
        return Read(DeviceInfoAnswerSize(probe->version));
    }

    // Head, payload, and the answer of answerSize bytes (default: the command's own).
    QByteArray Command(uint8_t command, const QByteArray &payload = {}, int answerSize = -1)
    {
        if (!Send(BuildCommandHead(command)))
            return {};
        if (!payload.isEmpty() && !Send(payload))
            return {};
        if (answerSize < 0) {
            const int fixed = CommandFixedAnswerSize(command);
            answerSize = fixed > 0 ? fixed : DeviceReplySize;
        }
        return Read(answerSize);
    }

    // True when the controller closes the connection within the time.
    bool WaitClosed(int timeoutMs = 2000)
    {
        QDeadlineTimer deadline(timeoutMs);
        while (m_socket.state() == QAbstractSocket::ConnectedState && !deadline.hasExpired()) {
            m_socket.waitForReadyRead(int(qMax<qint64>(1, deadline.remainingTime())));
            m_socket.readAll();
        }
        return m_socket.state() != QAbstractSocket::ConnectedState;
    }

    QTcpSocket &Socket() { return m_socket; }

private:
    QTcpSocket m_socket;
};

// One datagram to a loopback UDP port and the answer, if one comes within the time.
inline QByteArray UdpExchange(uint16_t port, const QByteArray &query, int timeoutMs = 1000)
{
    QUdpSocket udp;
    if (!udp.bind(QHostAddress::LocalHost, 0))
        return {};
    udp.writeDatagram(query, QHostAddress::LocalHost, port);
    if (!udp.waitForReadyRead(timeoutMs))
        return {};
    QByteArray data(int(udp.pendingDatagramSize()), '\0');
    udp.readDatagram(data.data(), data.size());
    return data;
}

} // namespace vx5test
