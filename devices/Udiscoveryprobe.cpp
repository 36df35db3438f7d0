/*
 * Runs the asynchronous device check of one host as a small state machine. m_step says which reply
 * is awaited, a single-shot timer bounds each step, and any socket or timer signal that arrives in
 * another step is ignored. Every ending goes through Finish, which closes the socket before
 * Finished is emitted.
 */
#include "devices/Udiscoveryprobe.h"

#include "devices/Uhostaddress.h"
#include "devices/Uprotocol.h"

#include <QTcpSocket>
#include <QTimer>

TDiscoveryProbe::TDiscoveryProbe(QObject *parent) : QObject(parent), m_timer(new QTimer(this))
{
    m_timer->setSingleShot(true);
    connect(m_timer, &QTimer::timeout, this, &TDiscoveryProbe::TimedOut);
}

TDiscoveryProbe::~TDiscoveryProbe()
{
    CloseSocket();
}

void TDiscoveryProbe::Start(const QString &host, const TDiscoverySettings &settings)
{
    // A probe that is still running ends here without Finished, and its socket's signals are cut
    // before the new socket is made.
    Abort();
    m_settings = settings;
    m_received.clear();
    m_socket = new QTcpSocket(this);
    connect(m_socket, &QTcpSocket::connected, this, &TDiscoveryProbe::Connected);
    connect(m_socket, &QTcpSocket::readyRead, this, &TDiscoveryProbe::Received);
    connect(m_socket, &QTcpSocket::errorOccurred, this, &TDiscoveryProbe::Failed);
    m_step = eStep::Connecting;
    m_timer->start(m_settings.connectTimeoutMs);
    ConnectToHost(*m_socket, host, m_settings.probePort);
}

void TDiscoveryProbe::Abort()
{
    m_timer->stop();
    m_step = eStep::Idle;
    CloseSocket();
}

void TDiscoveryProbe::CloseSocket()
{
    if (!m_socket)
        return;
    // The socket is cut from this object first, so the signals its abort may send do not reach the
    // handlers. deleteLater lets this run from inside one of the socket's own signals.
    m_socket->disconnect(this);
    m_socket->abort();
    m_socket->deleteLater();
    m_socket = nullptr;
}

void TDiscoveryProbe::Connected()
{
    if (m_step != eStep::Connecting)
        return;
    m_step = eStep::Probe;
    m_timer->start(m_settings.probeAnswerTimeoutMs);
    m_socket->write(BuildProbe());
}

void TDiscoveryProbe::Received()
{
    if (m_step != eStep::Probe && m_step != eStep::DeviceInfo)
        return;
    m_received += m_socket->readAll();
    if (m_step == eStep::Probe) {
        if (m_received.size() < ProbeAnswerSize)
            return;
        const eDiscoveryProbe judged = JudgeDiscoveryProbe(QByteArrayView(m_received).first(ProbeAnswerSize));
        if (judged == dpRefused) {
            Finish(poRefused);
            return;
        }
        if (judged == dpVersionOne) {
            Finish(poVersionOne);
            return;
        }
        // Bytes beyond the 3-byte probe answer are dropped, so the device information is read from
        // the start of its own reply.
        m_received.clear(); // nothing may run ahead of the request
        m_socket->write(BuildDeviceInfoRequest());
        m_step = eStep::DeviceInfo;
        m_timer->start(m_settings.deviceInfoTimeoutMs);
        return;
    }
    if (m_received.size() < DiscoveryInfoSize)
        return;
    Finish(IsListedDeviceInfo(QByteArrayView(m_received).first(DiscoveryInfoSize)) ? poListed : poOtherDevice);
}

void TDiscoveryProbe::Failed()
{
    if (m_step == eStep::Idle)
        return;
    Finish(m_step == eStep::Connecting ? poNoConnection : poNoAnswer);
}

void TDiscoveryProbe::TimedOut()
{
    if (m_step == eStep::Idle)
        return;
    Finish(m_step == eStep::Connecting ? poNoConnection : poNoAnswer);
}

void TDiscoveryProbe::Finish(eProbeOutcome outcome)
{
    // Aborting before the emit leaves the object idle, so a receiver may start a new probe from
    // its slot.
    Abort();
    emit Finished(outcome);
}
