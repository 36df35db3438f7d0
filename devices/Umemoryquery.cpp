/*
 * Runs one UDP discovery query as a small state machine. Start goes straight to Waiting for a
 * dotted address, or to LookingUp for a name; LookedUp moves a finished lookup on to Waiting;
 * Received or TimedOut ends the query through Finish. A single single-shot timer serves both
 * steps, restarted with the lookup or the answer time-out. Abort resets the state, cancels the
 * lookup and drops the socket without emitting.
 */
#include "devices/Umemoryquery.h"

#include "devices/Uhostaddress.h"
#include "devices/Uprotocol.h"

#include <QHostInfo>
#include <QNetworkDatagram>
#include <QTimer>
#include <QUdpSocket>

namespace {

// Two addresses name the same IPv4 host (an answer may come as an IPv4-mapped address).
bool SameHost(const QHostAddress &a, const QHostAddress &b)
{
    // IPv4 and IPv4-mapped addresses both convert, so they compare by their 32-bit value.
    bool aIs4 = false;
    bool bIs4 = false;
    const quint32 a4 = a.toIPv4Address(&aIs4);
    const quint32 b4 = b.toIPv4Address(&bIs4);
    if (aIs4 && bIs4)
        return a4 == b4;
    return a.isEqual(b, QHostAddress::TolerantConversion);
}

} // namespace

TMemoryQuery::TMemoryQuery(QObject *parent) : QObject(parent), m_timer(new QTimer(this))
{
    m_timer->setSingleShot(true);
    connect(m_timer, &QTimer::timeout, this, &TMemoryQuery::TimedOut);
}

TMemoryQuery::~TMemoryQuery()
{
    // Clears any lookup and socket; Finished is not emitted from the destructor.
    Abort();
}

void TMemoryQuery::Start(const QString &host, uint16_t port, int answerTimeoutMs, int lookupTimeoutMs)
{
    // A running query ends silently before the new one begins.
    Abort();
    m_port = port;
    m_answerTimeoutMs = answerTimeoutMs;
    if (const std::optional<QHostAddress> address = HostAddressOf(host)) {
        m_step = eStep::Waiting;
        Send(*address);
        return;
    }
    m_step = eStep::LookingUp;
    m_timer->start(lookupTimeoutMs);
    // The trimmed name is looked up while the timer runs; if the timer fires first, the query ends
    // as unreachable.
    m_lookupId = QHostInfo::lookupHost(host.trimmed(), this, &TMemoryQuery::LookedUp);
}

void TMemoryQuery::Abort()
{
    m_timer->stop();
    m_step = eStep::Idle;
    // -1 marks that no lookup is pending.
    if (m_lookupId >= 0) {
        QHostInfo::abortHostLookup(m_lookupId);
        m_lookupId = -1;
    }
    if (m_socket) {
        // Disconnecting first keeps queued readyRead signals from reaching this object.
        // deleteLater is used because Abort can run inside the socket's own readyRead through
        // Received and Finish.
        m_socket->disconnect(this);
        m_socket->abort();
        m_socket->deleteLater();
        m_socket = nullptr;
    }
}

void TMemoryQuery::LookedUp(const QHostInfo &info)
{
    // A result for an aborted or replaced lookup is recognised by its id and ignored.
    if (m_step != eStep::LookingUp || info.lookupId() != m_lookupId)
        return;
    m_lookupId = -1;
    m_timer->stop();
    // Only the first IPv4 address is tried; a name that resolves to no IPv4 address is
    // unreachable.
    for (const QHostAddress &address : info.addresses()) {
        if (address.protocol() == QAbstractSocket::IPv4Protocol) {
            m_step = eStep::Waiting;
            Send(address);
            return;
        }
    }
    Finish(mqUnreachable);
}

void TMemoryQuery::Send(const QHostAddress &address)
{
    m_address = address;
    m_socket = new QUdpSocket(this);
    connect(m_socket, &QUdpSocket::readyRead, this, &TMemoryQuery::Received);
    // A failed bind or a short or failed write both count as a failure to send.
    if (!m_socket->bind(QHostAddress::AnyIPv4, 0)
        || m_socket->writeDatagram(BuildDiscoveryQuery(), address, m_port) != ProbeRequestSize) {
        // Signalled from the event loop, as every other outcome.
        QTimer::singleShot(0, this, [this] {
            if (m_step == eStep::Waiting)
                Finish(mqUnreachable);
        });
        m_step = eStep::Waiting;
        return;
    }
    // The answer timer starts only after a complete datagram has gone out.
    m_timer->start(m_answerTimeoutMs);
}

void TMemoryQuery::Received()
{
    // Datagrams from other senders are read and dropped; the first one from the queried host ends
    // the query.
    while (m_step == eStep::Waiting && m_socket && m_socket->hasPendingDatagrams()) {
        const QNetworkDatagram datagram = m_socket->receiveDatagram(MemoryQueryBufferSize);
        if (datagram.isValid() && SameHost(datagram.senderAddress(), m_address)) {
            Finish(mqAnswered, datagram.data());
            return;
        }
    }
}

void TMemoryQuery::TimedOut()
{
    // Which step is running decides the outcome: no lookup result in time is unreachable, and no
    // answer in time is no answer.
    switch (m_step) {
    case eStep::LookingUp:
        Finish(mqUnreachable);
        break;
    case eStep::Waiting:
        Finish(mqNoAnswer);
        break;
    case eStep::Idle:
        break;
    }
}

void TMemoryQuery::Finish(eMemoryQueryOutcome outcome, const QByteArray &answer)
{
    // State is cleared before the signal, so IsRunning is false in connected slots and each query
    // emits Finished once.
    Abort();
    emit Finished(outcome, answer);
}
