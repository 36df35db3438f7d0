#pragma once
// The device check of a controller that answered the discovery query, run beside the
// user-interface thread's event loop (signals and timers, no blocking waits):
//
//   connect to host:probePort            at most connectTimeoutMs
//   "KRV?"  -> 3 bytes beginning "Ok"     at most probeAnswerTimeoutMs
//   "KRVi"  -> 23 bytes beginning "Vn5G"  at most deviceInfoTimeoutMs
//
// A controller of version 1 is left after its probe answer: it is not listed.
// The probe always goes to the probe port of the settings, whatever port the discovery
// answer names; the connection is closed when the probe ends, however it ends.
//
//   auto *probe = new TDiscoveryProbe(this);
//   connect(probe, &TDiscoveryProbe::Finished, this, [](eProbeOutcome outcome) { ... });
//   probe->Start(QStringLiteral("192.168.0.20"), settings);
//
// One probe at a time per object; Start while one runs aborts it first. Abort ends a probe
// without Finished. User-interface thread (or any thread with an event loop) only.

#include "devices/Udiscovery.h"

#include <QByteArray>
#include <QObject>
#include <QString>

#include <cstdint>

class QTcpSocket;
class QTimer;

// How a probe ended.
enum eProbeOutcome : uint8_t {
    poListed = 0,        // a controller of ours: list it
    poNoConnection = 1,  // refused, unreachable or not connected in time
    poNoAnswer = 2,      // connected, but an answer did not come in time or the peer hung up
    poRefused = 3,       // the probe answer does not begin "Ok"
    poVersionOne = 4,    // a controller of version 1
    poOtherDevice = 5,   // the device information does not begin "Vn5G"
};

class TDiscoveryProbe : public QObject
{
    Q_OBJECT

public:
    explicit TDiscoveryProbe(QObject *parent = nullptr);
    ~TDiscoveryProbe() override;

    // Starts probing host (a dotted address or a host name) on settings.probePort.
    void Start(const QString &host, const TDiscoverySettings &settings);
    // Ends a running probe at once; Finished is not emitted.
    void Abort();
    bool IsRunning() const { return m_step != eStep::Idle; }

signals:
    // Emitted once per started probe that was not aborted.
    void Finished(eProbeOutcome outcome);

private:
    enum class eStep : uint8_t { Idle, Connecting, Probe, DeviceInfo };

    void Connected();
    void Received();
    void Failed();
    void TimedOut();
    void Finish(eProbeOutcome outcome);
    void CloseSocket();

    eStep m_step = eStep::Idle;
    TDiscoverySettings m_settings;
    QTcpSocket *m_socket = nullptr; // one per probe
    QTimer *m_timer = nullptr;
    QByteArray m_received;
};
