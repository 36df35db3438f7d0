#pragma once
// One switch command of the keypad: one TCP connection, one switch packet, one reply.
//
// A TDataSender runs on the GUI thread with an asynchronous socket; the keypad window owns
// it (QObject parent) and starts one per key press, so several can be under way at once,
// each on its own connection. The exchange:
//
//   connect to the display (at most connectTimeoutMs; the address text as ParseIPv4 reads
//   it, in decimal, else the text as a host name; a port outside 1..65535 fails at once)
//   -> write the 10-byte switch packet, no device check before it
//   -> read exactly 2 reply bytes within replyTimeoutMs of the write
//
// and ends with exactly one Finished(result), emitted from the event loop (never from the
// constructor), after which the object deletes itself. Abort() ends it without a result.

#include "switcher/Ufunctions.h"

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QTimer>

#include <cstdint>

class QTcpSocket;

namespace switcher {

// Intervals of the keypad, milliseconds. Tests shorten them.
struct TSwitchTimings
{
    int connectTimeoutMs = 3000; // connecting to the display
    int replyTimeoutMs = 500;    // waiting for the reply after the write
    int statusTickMs = 1000;     // the status line's timer; the text goes after five ticks
    int animationStepMs = 5;     // one pixel of the status panel's collapse or expansion
};

class TDataSender : public QObject
{
    Q_OBJECT

public:
    // Starts the exchange as soon as the event loop runs. host and port are the settings'
    // texts; spot and frame are sent only with smSetSpot.
    TDataSender(const QString &host, const QString &port, uint8_t mode, uint16_t spot, uint16_t frame,
                const TSwitchTimings &timings, QObject *owner);
    ~TDataSender() override;
    TDataSender(const TDataSender &) = delete;
    TDataSender &operator=(const TDataSender &) = delete;

    // Ends the exchange at once and drops the connection; Finished is not emitted. The
    // owner deletes the object afterwards.
    void Abort();
    bool IsFinished() const { return m_finished; }

signals:
    void Finished(const switcher::TSwitchResult &result);

private:
    void Start();
    void OnConnected();
    void OnReadyRead();
    void OnDisconnected();
    void OnConnectTimeout();
    void OnReplyTimeout();
    void Finish(const TSwitchResult &result);
    void Stop();

    QString m_host;
    QString m_port;
    QByteArray m_packet;
    TSwitchTimings m_timings;
    QTcpSocket *m_socket = nullptr; // child
    QTimer m_connectTimer;
    QTimer m_replyTimer;
    bool m_connected = false;
    bool m_finished = false;
};

} // namespace switcher
