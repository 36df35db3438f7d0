#pragma once
// The memory query of the memory estimate: the discovery query "KRV?" sent by UDP to one
// display, whose answer (discovery records, read up to MemoryQueryBufferSize bytes) names the
// size of its memory card. It runs beside the user-interface thread's event loop:
//
//   host name lookup (a dotted address needs none)   at most lookupTimeoutMs
//   "KRV?" to host:port, one datagram back            at most answerTimeoutMs
//
// Every query has a socket of its own, closed when the query ends, so an answer that comes
// late never reaches the next query; only a datagram from the queried address counts.
//
//   auto *query = new TMemoryQuery(this);
//   connect(query, &TMemoryQuery::Finished, this, [](eMemoryQueryOutcome o, const QByteArray &a) { ... });
//   query->Start(display.IP, DiscoveryPort);
//
// One query at a time per object; Start while one runs aborts it first. Abort ends a query
// without Finished.

#include "devices/Udiscovery.h"

#include <QByteArray>
#include <QHostAddress>
#include <QObject>
#include <QString>

#include <cstdint>

class QHostInfo;
class QTimer;
class QUdpSocket;

enum eMemoryQueryOutcome : uint8_t {
    mqAnswered = 0,    // a datagram came back (the answer)
    mqNoAnswer = 1,    // sent, nothing came back in time
    mqUnreachable = 2, // the host name could not be looked up in time, or the query could not be sent
};

class TMemoryQuery : public QObject
{
    Q_OBJECT

public:
    static constexpr int LookupTimeoutMs = 3000;

    explicit TMemoryQuery(QObject *parent = nullptr);
    ~TMemoryQuery() override;

    void Start(const QString &host, uint16_t port, int answerTimeoutMs = MemoryQueryTimeoutMs,
               int lookupTimeoutMs = LookupTimeoutMs);
    void Abort();
    bool IsRunning() const { return m_step != eStep::Idle; }

signals:
    // Emitted once per started query that was not aborted; answer is empty unless answered.
    void Finished(eMemoryQueryOutcome outcome, const QByteArray &answer);

private:
    enum class eStep : uint8_t { Idle, LookingUp, Waiting };

    void LookedUp(const QHostInfo &info);
    void Send(const QHostAddress &address);
    void Received();
    void TimedOut();
    void Finish(eMemoryQueryOutcome outcome, const QByteArray &answer = {});

    eStep m_step = eStep::Idle;
    uint16_t m_port = 0;
    int m_answerTimeoutMs = MemoryQueryTimeoutMs;
    int m_lookupId = -1;
    QHostAddress m_address;
    QUdpSocket *m_socket = nullptr; // one per query
    QTimer *m_timer = nullptr;
};
