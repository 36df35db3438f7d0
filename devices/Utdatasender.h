#pragma once
// The sender thread: the one worker through which the editor talks to display controllers.
//
// A sending window creates one TDataSender per operation, connects to its Event signal and
// starts it. The operation is either one single command to one display (with the
// configuration -> fonts chain and the fixed-size answers), or the upload of a composition to
// a list of displays, one connection per display, with the retry countdown and the resume
// exchange when a connection breaks. Every step is reported as a TSenderEvent (message
// numbers of devices/Umessages.h) through the Event signal, emitted on the sender's thread;
// receivers in other threads get it queued, by value. The thread never reads the message
// table: events carry numbers, kinds and data, and the window makes the console text with
// SenderConsoleLine (devices/Usenderconsole.h) in the current language.
//
// The thread works on its own copies: the composition and the exact target displays (or the
// command's payload) are handed over at construction and never shared with the caller.
// During an upload the frame packets are encoded ahead on a second thread into a bounded
// queue (devices/Utdatasenderqueue.h); the bytes and events are those of encoding each frame
// just before it is sent.
//
// Its TCP client lives only inside run(): connects through ConnectToHost
// (devices/Uhostaddress.h), blocking exact-length reads, flushed writes, and finite time-outs
// for connecting, reading and writing. Received bytes are held in a buffer of at most
// ReadBufferBytes (TCP flow control holds back the rest), and whatever arrived unasked is
// dropped, in bounded steps, before each request is written, so bytes left over after an
// exact read are never taken as the next answer. Whether a failure broke the connection is
// decided by its kind (eSenderError), never by a text. Stop() makes every blocking wait end
// at once; the destructor stops and joins the thread (and so the encoder).
//
// The pauses after spots and displays and the one-second steps of the retry countdown go
// through the clock of the settings (platform/Uclock.h), so tests pass them at once. The
// time-outs of connecting, reading and writing are measured on the settings' time-out clock,
// so a test decides when one expires instead of a busy machine.

#include "devices/Umessages.h"
#include "devices/Uprotocol.h"
#include "model/Utcomposition.h"
#include "model/Utvx5display.h"

#include <QByteArray>
#include <QMutex>
#include <QObject>
#include <QString>
#include <QThread>

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

class QTcpSocket;
class TClock;
class TFramePacketQueue;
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
    // Threads that encode the frames ahead of an upload (1 to 8; 0: by the cores the process
    // may use).
    int encoders = 0;
    // Clock the time-outs above are measured on; none: the system clock. Not owned; it must
    // outlive the thread.
    TClock *timeoutClock = nullptr;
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
    // Most received bytes the client holds unread (a larger fixed answer widens it).
    static constexpr qsizetype ReadBufferBytes = 64 * 1024;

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
    // The verdict: 1 when the operation succeeded: a single command whose reply was OK (for
    // the configuration the reply to the fonts, so an OK to the configuration followed by a
    // refusal of the fonts leaves 0), or an upload that reached every target completely.
    // Cleared when the thread starts; final once it has finished (WM_SENDER_FINISHED carries
    // it in lParam).
    uint8_t Success() const { return m_success.load(); }
    // The answer of a single command: the fixed-size answer, else the two reply bytes that
    // decided. Read it after the thread has finished.
    QByteArray Reply() const;
    // Most received bytes the client held unread at once during the last run: at most
    // ReadBufferBytes (or a larger fixed answer the command reads) however much a controller
    // sends. Read it after the thread has finished.
    qint64 PeakInputBytes() const { return m_peakInput.load(); }

signals:
    // One report of the thread, emitted on the thread. The last one is WM_SENDER_FINISHED.
    void Event(const TSenderEvent &event);

protected:
    void run() override;

private:
    class TSendFailure;
    enum class eResume : uint8_t;
    struct TResumeResult;
    enum class eSpotResult : uint8_t;
    struct TDisplayResult;

    void Notify(int message, uint32_t wParam = 0, int32_t lParam = 0, const QString &text = {},
                eSenderError error = seNone);
    void Status(eSenderStatus status, eConsoleKind kind) { Notify(WM_SENDER_STATUS, status, kind); }
    void Report(const TSendFailure &failure);

    // Client operations; failures throw TSendFailure.
    void SetTarget(const QString &host, uint16_t port);
    void Connect();
    void Disconnect() noexcept;
    // Drops the received bytes not read yet, in bounded steps.
    void DiscardInput() noexcept;
    void NoteInput() noexcept;
    void WriteAll(const QByteArray &data);
    QByteArray ReadExact(int size);
    void WriteCommandHead(uint8_t command);
    TDeviceReply ReadDeviceReply();
    uint32_t HostAddress() const;
    void Wait(int ms);

    bool CheckDevice();
    void SendCommand();
    bool ReportReply(const TDeviceReply &reply, bool showPanel);
    void KeepReply(const QByteArray &bytes);

    void SendComposition();
    // Uploads to one display.
    TDisplayResult SendToDisplay(const TVX5Display &display, const QByteArray &schedule);
    bool CheckFramesFit(const TVX5Display &display, TPortHelper &ports) const;
    // One spot on the open connection: header, frames, end reply, and the resume exchange
    // after a break (which may move to another spot: s follows it).
    eSpotResult SendSpot(TFramePacketQueue &packets, size_t &s, int &attempts);
    // The batch writer: writes frames from.. of spot s as the queue hands them over, with a
    // pgFrames step per frame. Returns the failure that broke the connection, if any; a stop
    // or a frame that cannot be encoded throws, after the packets before it went out.
    std::optional<TSendFailure> WriteFrames(TFramePacketQueue &packets, size_t s, uint32_t from);
    // Writes a batch; the failure when the connection broke (a stop throws).
    std::optional<TSendFailure> WriteBatch(const QByteArray &bytes);
    // Writes what goes out before the upload leaves a display; failures are ignored.
    void WriteBeforeLeaving(const QByteArray &bytes) noexcept;
    // The retry countdown and the resume exchange after the connection broke in spot
    // currentSpot (index).
    TResumeResult RetryAndResume(const TSendFailure &failure, int &attempts, size_t currentSpot);

    QString m_host;
    uint16_t m_port = 0;
    uint8_t m_command = 0;
    QByteArray m_sendBuffer;
    int m_replySize = 0;
    TSenderSettings m_settings;
    TClock *m_clock = nullptr;
    TClock *m_timeoutClock = nullptr;

    bool m_upload = false;
    TComposition m_composition;
    std::vector<TVX5Display> m_targets;

    QTcpSocket *m_socket = nullptr; // exists only while run() runs, on the thread
    bool m_connected = false;
    std::atomic<qint64> m_peakInput{0};

    std::atomic<bool> m_stop{false};
    std::atomic<uint8_t> m_success{0};
    mutable QMutex m_replyLock;
    QByteArray m_reply;
};

// Hands a sender's events to the thread this object lives in (a window's), in order and by
// value, waking that thread once for all the events that arrived since it last looked
// instead of once per event: an upload reports every frame. When that thread fell behind,
// it takes the waiting events in slices of at most SliceMs and lets its event loop run
// between two slices, so the window keeps answering however many events wait. The window
// connects to Event and attaches each sender it starts. The sender must be destroyed
// (stopped and joined) before the relay.
class TSenderEventRelay : public QObject
{
    Q_OBJECT

public:
    explicit TSenderEventRelay(QObject *parent = nullptr);

    // Relays the events of sender from now on.
    void Attach(TDataSender &sender);
    // Emits the events that have arrived and not been emitted yet, now.
    void Deliver();

    // The longest a posted delivery emits before it lets the event loop run again.
    static constexpr int SliceMs = 15;

signals:
    // One event of an attached sender, emitted on this object's thread.
    void Event(const TSenderEvent &event);

private:
    void Push(const TSenderEvent &event); // on the sender's thread
    // Emits the next waiting event; false when none waits.
    bool EmitNext();
    void DeliverSlice(); // posted by Push

    QMutex m_lock;
    std::vector<TSenderEvent> m_pending; // arrived, under m_lock
    bool m_posted = false;               // a slice is on its way, under m_lock
    // Taken from m_pending and not emitted yet; this object's thread only.
    std::vector<TSenderEvent> m_taken;
    size_t m_next = 0;
};
