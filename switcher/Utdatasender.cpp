/*
 * Runs one asynchronous switch exchange per object. The constructor builds the packet and queues
 * Start. Start checks the port and opens the socket, and OnConnected writes the packet and starts
 * the reply timer. The exchange ends at whichever comes first of two reply bytes, a close, a
 * socket error or a timeout, and every handler returns at once once m_finished is set, so only
 * that first event decides the result. Stop is where m_finished is set, both timers halted and the
 * socket detached and aborted; Finish adds the Finished signal and deleteLater, while Abort and
 * the destructor stop without a result. m_connected separates failures before the write
 * (ConnectFailed) from those after it (NoReply).
 */
#include "switcher/Utdatasender.h"

#include "devices/Uprotocol.h"
#include "model/Uhelpers.h"

#include <QHostAddress>
#include <QTcpSocket>

#include <array>

namespace switcher {

namespace {

// A reply is two bytes; more are never read, so a flooding display cannot fill memory.
constexpr qint64 ReadBufferSize = 64;

} // namespace

TDataSender::TDataSender(const QString &host, const QString &port, uint8_t mode, uint16_t spot, uint16_t frame,
                         const TSwitchTimings &timings, QObject *owner)
    : QObject(owner), m_host(host), m_port(port), m_packet(BuildSwitchPacket(mode, spot, frame)), m_timings(timings)
{
    m_connectTimer.setSingleShot(true);
    m_replyTimer.setSingleShot(true);
    connect(&m_connectTimer, &QTimer::timeout, this, &TDataSender::OnConnectTimeout);
    connect(&m_replyTimer, &QTimer::timeout, this, &TDataSender::OnReplyTimeout);
    // Queued, so Finished is never emitted inside the constructor, even when the port text is bad
    // and Start fails at once; the owner can connect to Finished first.
    QMetaObject::invokeMethod(this, &TDataSender::Start, Qt::QueuedConnection);
}

TDataSender::~TDataSender()
{
    // Destroying a running exchange aborts its socket without emitting Finished; after Finish,
    // Stop returns at once.
    Stop();
}

void TDataSender::Start()
{
    if (m_finished)
        return;
    const std::optional<uint16_t> port = PortOfText(m_port);
    if (!port) {
        Finish(TSwitchResult::ConnectFailed());
        return;
    }
    m_socket = new QTcpSocket(this);
    m_socket->setReadBufferSize(ReadBufferSize);
    connect(m_socket, &QTcpSocket::connected, this, &TDataSender::OnConnected);
    connect(m_socket, &QTcpSocket::readyRead, this, &TDataSender::OnReadyRead);
    connect(m_socket, &QTcpSocket::disconnected, this, &TDataSender::OnDisconnected);
    connect(m_socket, &QTcpSocket::errorOccurred, this, [this] {
        // Errors after the connection are judged by what was read when it closes.
        if (!m_connected)
            Finish(TSwitchResult::ConnectFailed());
        else if (m_socket->state() == QAbstractSocket::UnconnectedState)
            OnDisconnected();
    });
    // The timer starts before any name lookup, so a slow lookup counts against connectTimeoutMs as
    // well.
    m_connectTimer.start(m_timings.connectTimeoutMs);
    // A dotted address is read in decimal ("010.0.0.1" is 10.0.0.1); any other text is a name.
    std::array<uint8_t, 4> ip{};
    if (ParseIPv4(m_host, &ip)) {
        const quint32 address = quint32(ip[0]) << 24 | quint32(ip[1]) << 16 | quint32(ip[2]) << 8 | quint32(ip[3]);
        m_socket->connectToHost(QHostAddress(address), *port);
    } else {
        m_socket->connectToHost(m_host, *port);
    }
}

void TDataSender::OnConnected()
{
    if (m_finished)
        return;
    m_connected = true;
    m_connectTimer.stop();
    m_socket->write(m_packet);
    m_replyTimer.start(m_timings.replyTimeoutMs);
}

void TDataSender::OnReadyRead()
{
    // Until both reply bytes are there, a single byte leaves the exchange waiting for more, for
    // the close or for the reply timeout.
    if (m_finished || !m_connected || m_socket->bytesAvailable() < DeviceReplySize)
        return;
    const QByteArray reply = m_socket->read(DeviceReplySize);
    // Only the first two bytes are used; the socket is aborted in Finish, so anything after them
    // is dropped.
    Finish(TSwitchResult::OfReply(uint8_t(reply[0]), uint8_t(reply[1])));
}

void TDataSender::OnDisconnected()
{
    if (m_finished || !m_connected)
        return;
    // Bytes that arrived before the close still count.
    OnReadyRead();
    // Fewer than two bytes arrived before the close, so there is no reply; false because the
    // connection is gone.
    if (!m_finished)
        Finish(TSwitchResult::NoReply(false));
}

void TDataSender::OnConnectTimeout()
{
    if (!m_finished && !m_connected)
        Finish(TSwitchResult::ConnectFailed());
}

void TDataSender::OnReplyTimeout()
{
    if (m_finished)
        return;
    OnReadyRead();
    if (!m_finished)
        Finish(TSwitchResult::NoReply(m_socket->state() == QAbstractSocket::ConnectedState));
}

void TDataSender::Finish(const TSwitchResult &result)
{
    // Stop runs first, so slots connected to Finished see IsFinished true, and no socket or timer
    // event can lead to a second result.
    Stop();
    emit Finished(result);
    // Deferred because Finish is always reached from inside one of this object's own slots or
    // lambdas.
    deleteLater();
}

void TDataSender::Abort()
{
    Stop();
}

void TDataSender::Stop()
{
    if (m_finished)
        return;
    m_finished = true;
    m_connectTimer.stop();
    m_replyTimer.stop();
    if (m_socket) {
        // Detached before abort, so the signals that abort may raise cannot reach the handlers
        // again.
        m_socket->disconnect(this);
        m_socket->abort();
    }
}

} // namespace switcher
