#pragma once
// The sender thread: the one worker through which the editor talks to display controllers.
//
// A sending window creates one TDataSender per operation, connects to its Event signal and
// starts it. The operation is either one single command to one display (with the
// configuration -> fonts chain and the fixed-size answers), or the upload of a composition to
// a list of displays, one connection per display, with the retry countdown and the resume
// exchange when a connection breaks. Every step is reported as a TSenderEvent (message
// numbers of devices/Umessages.h) through the Event signal, emitted on the sender's thread;
// receivers in other threads get it queued, by value.
//
// The thread works on its own copies: the composition and the exact target displays (or the
// command's payload) are handed over at construction and never shared with the caller.
// Its TCP client lives only inside run(): blocking, exact-length reads, flushed writes, and
// finite time-outs for connecting, reading and writing. A time-out is a network error with
// its own text (message 72). Stop() makes every blocking wait end at once; the destructor
// stops and joins the thread.
//
// The pauses after spots and displays and the one-second steps of the retry countdown go
// through the clock of the settings (platform/Uclock.h), so tests pass them at once.

#include "devices/Umessages.h"
#include "devices/Uprotocol.h"
#include "model/Utcomposition.h"
#include "model/Utvx5display.h"

#include <QByteArray>
#include <QMutex>
#include <QString>
#include <QThread>

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <vector>

class QTcpSocket;
class TClock;
class TPortHelper;

struct TSenderSettings
{
    // Time-outs of the thread's client, milliseconds.
    int connectTimeoutMs = 3000;
    int readTimeoutMs = 10000;
    int writeTimeoutMs = 10000;
    // Payload of cmdErase when the caller leaves the send buffer empty.
    TEraseGuard eraseGuard = DefaultEraseGuard;
    // Clock of the pauses and the countdown; none: the system clock. Not owned; it must
    // outlive the thread.
    TClock *clock = nullptr;
};

class TDataSender : public QThread
{
    Q_OBJECT

public:
    // Pauses and countdown of an upload, milliseconds and steps.
    static constexpr int SpotPauseMs = 200;
    static constexpr int DisplayPauseMs = 200;
    static constexpr int RetryStepMs = 1000;
    static constexpr int RetrySeconds = 8;
    static constexpr int MaxAttempts = 5;

    // A single command to host:port. sendBuffer is the payload (for cmdSetConfig the whole
    // 34,154-byte configuration image); replySize > 0 tells that the answer has exactly that
    // many bytes. cmdInfo, cmdGetStatus and cmdGetConfig read their fixed answer even when
    // replySize is 0.
    TDataSender(const QString &host, uint16_t port, uint8_t command, QByteArray sendBuffer, int replySize = 0,
                const TSenderSettings &settings = {}, QObject *parent = nullptr);
    // The upload of a composition to every display of targets, in order. Both are the
    // thread's own copies; the caller picks the targets.
    TDataSender(TComposition composition, std::vector<TVX5Display> targets, const TSenderSettings &settings = {},
                QObject *parent = nullptr);
    // Stops and joins the thread.
    ~TDataSender() override;

    TDataSender(const TDataSender &) = delete;
    TDataSender &operator=(const TDataSender &) = delete;

    // Asks the thread to stop: an upload ends at its next stop point (before a display, a
    // spot or a frame packet), and a blocking connect, read or write ends at once. Safe from
    // any thread.
    void Stop();
    // Stop() and wait for the thread to end.
    void StopAndWait();
    bool StopRequested() const { return m_stop.load(); }

    uint8_t Command() const { return m_command; }
    // 1 when the operation succeeded: a single command whose reply was OK (for the
    // configuration the reply to the fonts), or an upload that reached every target
    // completely. Cleared when the thread starts; final once it has finished.
    uint8_t Success() const { return m_success.load(); }
    // The answer of a single command: the fixed-size answer, else the two reply bytes that
    // decided. Read it after the thread has finished.
    QByteArray Reply() const;

signals:
    // One report of the thread, emitted on the thread. The last one is WM_SENDER_FINISHED.
    void Event(const TSenderEvent &event);

protected:
    void run() override;

private:
    class TNetworkError;
    enum class eResume : uint8_t;
    struct TResumeResult;

    void Notify(int message, uint32_t wParam = 0, int32_t lParam = 0, const QString &text = {});
    void Status(eSenderStatus status, eConsoleKind kind) { Notify(WM_SENDER_STATUS, status, kind); }

    // Client operations; failures throw TNetworkError.
    void SetTarget(const QString &host, uint16_t port);
    void Connect();
    void Disconnect() noexcept;
    void DiscardInput() noexcept;
    void WriteAll(const QByteArray &data);
    QByteArray ReadExact(int size);
    void WriteCommandHead(uint8_t command);
    TDeviceReply ReadDeviceReply();
    uint32_t HostAddress() const;
    void Wait(int ms);

    bool CheckDevice();
    void SendCommand();
    bool ReportReply(const TDeviceReply &reply, bool showPanel);
    void SendComposition();
    // Uploads to one display. False when the display ended as a network error (no displays
    // step follows). failed: the display failed; completed: every spot reached it.
    bool SendToDisplay(const TVX5Display &display, const QByteArray &schedule, bool &failed, bool &completed);
    bool CheckFramesFit(const TVX5Display &display, TPortHelper &ports) const;
    // The retry countdown and the resume exchange after the connection broke in spot
    // currentSpot (index).
    TResumeResult RetryAndResume(const QString &error, int &attempts, size_t currentSpot);

    QString m_host;
    uint16_t m_port = 0;
    uint8_t m_command = 0;
    QByteArray m_sendBuffer;
    int m_replySize = 0;
    TSenderSettings m_settings;
    TClock *m_clock = nullptr;

    bool m_upload = false;
    TComposition m_composition;
    std::vector<TVX5Display> m_targets;

    QTcpSocket *m_socket = nullptr; // exists only while run() runs, on the thread
    bool m_connected = false;

    std::atomic<bool> m_stop{false};
    std::atomic<uint8_t> m_success{0};
    mutable QMutex m_replyLock;
    QByteArray m_reply;
};
