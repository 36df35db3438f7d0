/*
 * Simulates a controller on TCP and UDP, on a thread of its own. TDeviceSimulator is the facade on
 * the caller's thread: Start runs a TSimThread whose run() builds a TSimWorker, binds the ports
 * and hands the worker back through a promise before it enters its event loop. Settings, device
 * state and the TSimRecord all live in TShared under one mutex. Setters write it from the caller's
 * thread, the worker reads and updates it while it handles input, and every change notifies the
 * condition variable, so WaitFor can block on a predicate over the record. Incoming TCP bytes are
 * buffered per connection and cut by Process into probe requests, commands with payloads and frame
 * packets; configured faults replace answers, stall, hang up or flood.
 */
#include "tools/simulator/Udevicesimulator.h"

#include "model/Uglobaldefs.h"

#include <QHostAddress>
#include <QNetworkDatagram>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QThread>
#include <QTimer>
#include <QUdpSocket>

#include <algorithm>
#include <chrono>
#include <future>

// ---- shared state -----------------------------------------------------------------------------

struct TDeviceSimulator::TShared
{
    // Guards every field below; it is mutable so the const getters can lock it too.
    mutable std::mutex mutex;
    // Notified after each change made by the worker, Stop or ClearRecord does not notify, so
    // WaitFor re-checks its predicate then.
    mutable std::condition_variable changed;

    // Settings.
    TSimDisplay display;
    // Always copied out under the lock and called after it is released; a callback that calls a
    // facade getter would otherwise deadlock on this non-recursive mutex.
    std::function<void(const QString &)> log;
    // When false, received bytes and decoded frames are no longer appended to the record; counters
    // and errors still are.
    bool recording = true;
    // When false, frames are not fully decoded: only the payload length in the packet head is
    // checked, and no frames are stored.
    bool decodeFrames = true;
    // Non-empty bytes answer cmdGetConfig ahead of any configuration accepted by cmdSetConfig.
    QByteArray configOverride;
    TEraseGuard eraseGuard = DefaultEraseGuard;
    // Zero turns off both the card capacity check on cmdComposition and the card-size record of
    // the discovery answer.
    uint32_t cardSizeMB = 512;
    // Read by Listen, set by the facade and by a hang-up when refuseAfterHangUp is on; true keeps
    // the TCP ports closed.
    bool refuse = false;
    // Makes every connection go silent at its next read: bytes are still drained and recorded, but
    // no longer parsed or answered.
    bool stall = false;
    eProbeFault probeFault = pfNone;
    // Sent as the third byte of the probe answer, and it also sizes the device information answer.
    uint8_t probeVersion = 2;
    // Commands and spot ends without a fault of their own answer with alternating 0x5A and 0xA5
    // bytes instead.
    bool garbage = false;
    // Keyed by command byte; an entry replaces the normal handling of that command.
    std::map<uint8_t, TSimFault> commandFaults;
    // Keyed by spot number; the key -1 applies to every spot without an entry of its own.
    std::map<int, TSimFault> spotEndFaults;
    // A connection is aborted when its own frame count reaches this number, as long as hangUpsLeft
    // is above zero.
    int hangUpAfterFrames = 0;
    int hangUpsLeft = 0;
    bool refuseAfterHangUp = false;
    // Works like the hang-up pair: at that frame count the connection stops reading and sends
    // floodBytes of junk, floodsLeft times in all.
    int floodAfterFrames = 0;
    int floodsLeft = 0;
    qint64 floodBytes = 0;
    // Replaces the computed status in the answers to cmdInfo and cmdGetStatus; the record always
    // gets the computed status.
    std::optional<TDeviceStatus> statusOverride;
    std::optional<QByteArray> discoveryAnswer;
    bool discoverySilent = false;
    // Applies to TCP answers and UDP discovery answers; set at Listen and by SetAnswerDelay.
    int answerDelayMs = 0;

    // Device state.
    std::optional<TSimSchedule> schedule;
    // Moves from usNoComposition to usPartlyUploaded on an accepted cmdComposition and to
    // usComplete when the last spot ends without error; cmdErase sets it back.
    uint8_t uploadState = usNoComposition;
    // The spot the upload stands at, and how many of its frames arrived in order without error;
    // cmdResume checks against both.
    int uploadSpot = 0;
    int goodFrames = 0;
    // Playback position, changed only by cmdSwitch and reset by a new composition, erase or
    // SetStoredComposition.
    uint16_t playSpot = 0;
    uint16_t playFrame = 0;

    // Records.
    TSimRecord record;
    // Subtracted from a connection's index, so record.received starts again at zero after
    // ClearRecord; connections opened before it get negative record indexes and their bytes are
    // not recorded.
    int recordBase = 0; // connection index at the last ClearRecord

    // Run state.
    bool running = false;
    // Published by Listen once the ports are bound; a port of 0 that was asked for comes back here
    // as the port actually chosen.
    QHostAddress address = QHostAddress(QHostAddress::LocalHost);
    uint16_t tcpPort = 0;
    uint16_t probePort = 0;
    uint16_t udpPort = 0;
    QString lastError;

    // Builds the status from the play and upload positions; frameFromStart adds the frame counts
    // of the spots before playSpot. With counts {10, 5, 8}, spot 2 and frame 3 it gives 10 + 5 + 3
    // = 18. The loop stops at the end of the schedule, so a playSpot past it only sums the spots
    // there are.
    TDeviceStatus TrueStatus() const
    {
        TDeviceStatus s;
        s.currentSpot = playSpot;
        s.frameInSpot = playFrame;
        uint32_t before = 0;
        if (schedule)
            for (int i = 0; i < playSpot && i < int(schedule->frameCounts.size()); ++i)
                before += schedule->frameCounts[size_t(i)];
        s.frameFromStart = before + playFrame;
        s.uploadState = uploadState;
        s.lastGoodSpot = static_cast<uint16_t>(uploadSpot);
        s.goodFrames = static_cast<uint16_t>(goodFrames);
        return s;
    }
};

// Payloads of every recorded command with that byte, in the order they arrived.
std::vector<QByteArray> TSimRecord::PayloadsOf(uint8_t command) const
{
    std::vector<QByteArray> out;
    for (const TSimCommand &c : commands)
        if (c.command == command)
            out.push_back(c.payload);
    return out;
}

int TSimRecord::CountOf(uint8_t command) const
{
    int n = 0;
    for (const TSimCommand &c : commands)
        n += c.command == command ? 1 : 0;
    return n;
}

// ---- the worker on the simulator's thread --------------------------------------------------------

namespace {

// Alternates 0x5A and 0xA5 starting with 0x5A; a size of 3 gives 5A A5 5A.
QByteArray Garbage(int size)
{
    QByteArray bytes(size, '\0');
    for (int i = 0; i < size; ++i)
        bytes[i] = static_cast<char>(i % 2 == 0 ? 0x5A : 0xA5);
    return bytes;
}

// Shows at most `limit` bytes as upper-case hex pairs separated by spaces, with " ..." when more
// were cut off.
QString HexText(const QByteArray &bytes, int limit = 16)
{
    QString text = QString::fromLatin1(bytes.left(limit).toHex(' ')).toUpper();
    if (bytes.size() > limit)
        text += QStringLiteral(" ...");
    return text;
}

// Converts megabytes to 512-byte sectors, takes 80 off and divides the rest by 81, rounding down;
// fewer than 80 sectors give 0. 512 MB is 1048576 sectors, (1048576 - 80) / 81 = 12944 frames.
uint64_t CardCapacityFrames(uint32_t megabytes)
{
    const uint64_t sectors = uint64_t(megabytes) * 1024 * 1024 / 512;
    return sectors < 80 ? 0 : (sectors - 80) / 81;
}

// A zero-filled record of ConfigRecordSize with the pixel width and height as big-endian 16-bit
// values in bytes 0 to 3; a width of 320 gives 0x01 0x40.
QByteArray DefaultConfigRecord(const TSimDisplay &display)
{
    QByteArray record(ConfigRecordSize, '\0');
    record[0] = static_cast<char>(display.PixelWidth() >> 8);
    record[1] = static_cast<char>(display.PixelWidth());
    record[2] = static_cast<char>(display.PixelHeight() >> 8);
    record[3] = static_cast<char>(display.PixelHeight());
    return record;
}

} // namespace

// Created, used and destroyed on the simulator thread; every socket handler and timer runs there,
// and the shared state is reached only through m_shared under its mutex.
class TSimWorker : public QObject
{
public:
    using TShared = TDeviceSimulator::TShared;

    explicit TSimWorker(std::shared_ptr<TShared> shared)
        : m_shared(std::move(shared))
    {
    }

    // findChildren reaches the accepted sockets because Qt gives them their server as parent;
    // cutting their signals from this first keeps abort() from running the disconnected handler
    // during destruction.
    ~TSimWorker() override
    {
        // Sockets go before the members their handlers use.
        for (QTcpServer *server : {m_server, m_probeServer}) {
            if (!server)
                continue;
            for (QTcpSocket *socket : server->findChildren<QTcpSocket *>()) {
                socket->disconnect(this);
                socket->abort();
            }
            delete server;
        }
        delete m_udp;
        delete m_broadcastUdp;
    }
    TSimWorker(const TSimWorker &) = delete;
    TSimWorker &operator=(const TSimWorker &) = delete;

    // Returns false at the first port that cannot be bound, with lastError set; objects made
    // before the failure are left to the destructor.
    bool Listen(const TSimOptions &options);
    // Opens or closes the command port (a closed port refuses connections).
    void SetListening(bool on);

private:
    // One per accepted socket, owned by the shared_ptr that the socket's three handlers capture,
    // so it lives as long as those connections do.
    struct TConn
    {
        int index = 0;
        QTcpSocket *socket = nullptr;
        QByteArray buffer;
        // Bytes of buffer already consumed by Process; OnReadyRead removes them after each pass,
        // so only an unfinished message stays.
        qsizetype pos = 0;
        // phSilent is final for the connection: nothing more is parsed or answered on it.
        enum ePhase { phRequest, phPayload, phFrames, phSilent } phase = phRequest;
        uint8_t command = 0;
        // Payload size of the command waiting in phPayload, from CommandPayloadSize.
        int payloadSize = 0;
        // Frames of the spot in progress on this connection.
        int spot = 0;
        // Frame number the next packet must carry; it also advances past a bad frame.
        int nextFrame = 0;
        int frameCount = 0;
        // The code of the first error in the spot; the spot-end reply carries it, and drOk when
        // every frame was good.
        uint8_t spotCode = drOk;
        int frames = 0; // frame packets on this connection
        bool configAccepted = false; // an OK cmdSetConfig came on this connection
        qint64 floodLeft = -1; // junk bytes still to send; -1: not flooding
    };

    // What handling one chunk of input produced.
    struct TOutput
    {
        QByteArray bytes;
        bool abort = false;
        QStringList log;
        bool logging = true; // false: lines made for every frame are left out (nobody reads them)
        qint64 flood = -1;   // >= 0: stop reading and send this many junk bytes
    };

    void OnNewConnection(QTcpServer *server);
    void OnReadyRead(TConn *conn);
    void OnDatagrams(QUdpSocket *socket);
    // Sends an answer now, or after the answer delay (in order); aborts afterwards if asked.
    void SendAnswer(QTcpSocket *socket, const QByteArray &bytes, bool abort, int delayMs);
    // Binds the server and connects its newConnection signal; on failure only lastError is set.
    bool ListenTcp(QTcpServer *server, uint16_t port);
    // Sends junk while little of it waits unsent.
    void Flood(TConn *conn);

    // All below run with the shared mutex held.
    void Process(TConn &conn, TOutput &out);
    // Handles a first word that is not the device tag: a probe, a device information request or
    // unexpected bytes.
    void HandleRequest(TConn &conn, QByteArrayView request, TOutput &out);
    void HandleCommand(TConn &conn, uint8_t command, const QByteArray &payload, TOutput &out);
    QByteArray CarryOut(TConn &conn, uint8_t command, const QByteArray &payload, TOutput &out);
    // The settings commands (configuration, fonts, date and time, network, ports shown).
    QByteArray CarryOutSetting(TConn &conn, uint8_t command, const QByteArray &payload, TOutput &out);
    void HandleFrame(TConn &conn, QByteArrayView packet, TOutput &out);
    void EndSpot(TConn &conn, TOutput &out);
    // Sends the faulty answer; returns the bytes sent.
    QByteArray ApplyFault(TConn &conn, const TSimFault &fault, TOutput &out);
    // Negative for connections opened before the last ClearRecord.
    int RecordIndex(const TConn &conn) const { return conn.index - m_shared->recordBase; }

    std::shared_ptr<TShared> m_shared;
    QHostAddress m_address;
    QTcpServer *m_server = nullptr;
    QTcpServer *m_probeServer = nullptr;
    QUdpSocket *m_udp = nullptr;
    QUdpSocket *m_broadcastUdp = nullptr;
    uint16_t m_port = 0;
    uint16_t m_probePort = 0;
    // Counts connections since the worker started; ClearRecord leaves it alone, which is why
    // recordBase exists.
    int m_nextIndex = 0;
};

// The lock is taken only on failure, since lastError is the only shared field this writes.
bool TSimWorker::ListenTcp(QTcpServer *server, uint16_t port)
{
    if (server->listen(m_address, port)) {
        connect(server, &QTcpServer::newConnection, this, [this, server] { OnNewConnection(server); });
        return true;
    }
    std::lock_guard lock(m_shared->mutex);
    m_shared->lastError = server->errorString();
    return false;
}

// Ports are read back from the sockets after binding, so a port of 0 yields the port the system
// chose; a negative probe or UDP port skips that socket.
bool TSimWorker::Listen(const TSimOptions &options)
{
    m_address = options.address;
    m_server = new QTcpServer(this);
    if (!ListenTcp(m_server, options.tcpPort))
        return false;
    m_port = m_server->serverPort();
    if (options.probePort >= 0) {
        m_probeServer = new QTcpServer(this);
        if (!ListenTcp(m_probeServer, static_cast<uint16_t>(options.probePort)))
            return false;
        m_probePort = m_probeServer->serverPort();
    }
    uint16_t udpPort = 0;
    if (options.udpPort >= 0) {
        m_udp = new QUdpSocket(this);
        if (!m_udp->bind(m_address, static_cast<quint16>(options.udpPort))) {
            std::lock_guard lock(m_shared->mutex);
            m_shared->lastError = m_udp->errorString();
            return false;
        }
        udpPort = m_udp->localPort();
        connect(m_udp, &QUdpSocket::readyRead, this, [this] { OnDatagrams(m_udp); });
        if (options.broadcast) {
            // Shared: every simulator of the run hears a query broadcast there.
            m_broadcastUdp = new QUdpSocket(this);
            const auto share = QAbstractSocket::ShareAddress | QAbstractSocket::ReuseAddressHint;
            // Answers to queries heard here still go out from m_udp, at the controller's own
            // address.
            if (!m_broadcastUdp->bind(QHostAddress(QStringLiteral("127.255.255.255")), udpPort, share)) {
                std::lock_guard lock(m_shared->mutex);
                m_shared->lastError = m_broadcastUdp->errorString();
                return false;
            }
            connect(m_broadcastUdp, &QUdpSocket::readyRead, this, [this] { OnDatagrams(m_broadcastUdp); });
        }
    }
    // refuse is read under the lock but SetListening is called after it is released, because
    // SetListening locks the same mutex on an error.
    bool refuse = false;
    {
        std::lock_guard lock(m_shared->mutex);
        m_shared->address = m_address;
        m_shared->tcpPort = m_port;
        m_shared->probePort = m_probePort;
        m_shared->udpPort = udpPort;
        m_shared->answerDelayMs = options.answerDelayMs;
        refuse = m_shared->refuse;
    }
    if (refuse)
        SetListening(false);
    return true;
}

// Closing a server only stops new connections; connections already open keep running. Reopening
// uses the ports found at Listen, so the port numbers stay the same, and a failure to reopen is
// only stored in lastError.
void TSimWorker::SetListening(bool on)
{
    const struct
    {
        QTcpServer *server;
        uint16_t port;
    } servers[] = {{m_server, m_port}, {m_probeServer, m_probePort}};
    for (const auto &[server, port] : servers) {
        if (!server)
            continue;
        if (!on) {
            server->close();
        } else if (!server->isListening() && !server->listen(m_address, port)) {
            std::lock_guard lock(m_shared->mutex);
            m_shared->lastError = server->errorString();
        }
    }
}

// Takes every pending connection, numbers it and records it before connecting its handlers.
void TSimWorker::OnNewConnection(QTcpServer *server)
{
    while (server->hasPendingConnections()) {
        QTcpSocket *socket = server->nextPendingConnection();
        auto conn = std::make_shared<TConn>();
        conn->index = m_nextIndex++;
        conn->socket = socket;
        // Sends small answers at once instead of holding them back to join later writes.
        socket->setSocketOption(QAbstractSocket::LowDelayOption, 1);
        std::function<void(const QString &)> log;
        {
            std::lock_guard lock(m_shared->mutex);
            // While a flood is still to come, a small receive buffer makes the peer's sending
            // block sooner once this side stops reading.
            if (m_shared->floodsLeft > 0)
                socket->setSocketOption(QAbstractSocket::ReceiveBufferSizeSocketOption, 16 * 1024);
            TSimRecord &rec = m_shared->record;
            ++rec.connections;
            ++rec.openConnections;
            // Grows received so the index of this connection is valid, with one empty entry per
            // connection.
            const int at = RecordIndex(*conn);
            while (rec.received.size() <= at)
                rec.received.append(QByteArray());
            // The server port of each connection in order of arrival, so the command port and the
            // probe port can be told apart.
            rec.connectionPorts.push_back(server->serverPort());
            log = m_shared->log;
        }
        m_shared->changed.notify_all();
        if (log)
            log(QStringLiteral("connection %1 opened on port %2").arg(conn->index).arg(server->serverPort()));
        connect(socket, &QTcpSocket::readyRead, this, [this, conn] { OnReadyRead(conn.get()); });
        connect(socket, &QTcpSocket::bytesWritten, this, [this, conn] {
            if (conn->floodLeft >= 0)
                Flood(conn.get());
        });
        connect(socket, &QTcpSocket::disconnected, this, [this, conn] {
            std::function<void(const QString &)> logger;
            {
                std::lock_guard lock(m_shared->mutex);
                --m_shared->record.openConnections;
                logger = m_shared->log;
            }
            m_shared->changed.notify_all();
            if (logger)
                logger(QStringLiteral("connection %1 closed").arg(conn->index));
            conn->socket->deleteLater();
        });
        // Bytes that arrived before readyRead was connected are handled now instead of waiting for
        // more input.
        if (socket->bytesAvailable() > 0)
            OnReadyRead(conn.get());
    }
}

// One pass over new input: record it, parse it under the lock, then log, send and start a flood
// outside it.
void TSimWorker::OnReadyRead(TConn *conn)
{
    if (!conn->socket || conn->socket->state() != QAbstractSocket::ConnectedState)
        return;
    if (conn->floodLeft >= 0)
        return; // a flooding connection reads nothing more
    TOutput out;
    std::function<void(const QString &)> log;
    int delayMs = 0;
    {
        std::lock_guard lock(m_shared->mutex);
        delayMs = m_shared->answerDelayMs;
        const QByteArray data = conn->socket->readAll();
        TSimRecord &rec = m_shared->record;
        const int at = RecordIndex(*conn);
        // Bytes are recorded before parsing, so the record also holds input that a stall or a
        // fault leaves unanswered.
        if (m_shared->recording && at >= 0 && at < rec.received.size())
            rec.received[at].append(data);
        if (m_shared->stall || conn->phase == TConn::phSilent) {
            conn->phase = TConn::phSilent;
        } else {
            conn->buffer.append(data);
            out.logging = bool(m_shared->log);
            Process(*conn, out);
            // A message cut off at the end of the read stays in the buffer for the next pass.
            conn->buffer.remove(0, conn->pos);
            conn->pos = 0;
        }
        // The record's status is refreshed after every read, so WaitFor predicates see the current
        // play and upload positions.
        rec.status = m_shared->TrueStatus();
        log = m_shared->log;
    }
    m_shared->changed.notify_all();
    if (log)
        for (const QString &line : out.log)
            log(line);
    // After an abort, later input on the connection is ignored; the abort itself happens in
    // SendAnswer after the answer bytes.
    if (out.abort) {
        conn->buffer.clear();
        conn->phase = TConn::phSilent;
    }
    SendAnswer(conn->socket, out.bytes, out.abort, delayMs);
    // A flood only starts when the pass did not also abort the connection.
    if (!out.abort && out.flood >= 0) {
        // What the sender writes from now on stays with it: TCP holds it back.
        conn->buffer.clear();
        conn->phase = TConn::phSilent;
        conn->floodLeft = out.flood;
        // Qt stops reading from the socket once 4096 bytes wait unread, and nothing reads them
        // while the connection floods.
        conn->socket->setReadBufferSize(4096);
        Flood(conn);
    }
}

// With a delay, the answer goes out from a timer whose context is the socket, so a socket deleted
// first drops the send; an empty answer without an abort needs no timer.
void TSimWorker::SendAnswer(QTcpSocket *socket, const QByteArray &bytes, bool abort, int delayMs)
{
    auto send = [socket, bytes, abort] {
        if (!bytes.isEmpty()) {
            socket->write(bytes);
            socket->flush();
        }
        if (abort)
            socket->abort();
    };
    if (delayMs <= 0 || (bytes.isEmpty() && !abort))
        send();
    else
        QTimer::singleShot(delayMs, socket, send);
}

// Writes 0xEE chunks of at most FloodChunkBytes while fewer than that many bytes are queued, so at
// most about one chunk waits unsent; each bytesWritten signal calls it again until floodLeft
// reaches 0.
void TSimWorker::Flood(TConn *conn)
{
    QTcpSocket *socket = conn->socket;
    qint64 sent = 0;
    while (conn->floodLeft > 0 && socket->bytesToWrite() < TDeviceSimulator::FloodChunkBytes) {
        const qint64 n = std::min(conn->floodLeft, TDeviceSimulator::FloodChunkBytes);
        socket->write(QByteArray(n, char(0xEE)));
        conn->floodLeft -= n;
        sent += n;
    }
    {
        std::lock_guard lock(m_shared->mutex);
        TSimRecord &rec = m_shared->record;
        rec.floodSent += sent;
        // floodPeakQueued keeps the largest queue seen at the end of a call.
        rec.floodPeakQueued = std::max(rec.floodPeakQueued, socket->bytesToWrite());
    }
    m_shared->changed.notify_all();
}

// Loops until the input runs short, the connection aborts or it goes silent; each branch returns
// before moving pos when a message is incomplete, so the next pass starts at its first byte.
void TSimWorker::Process(TConn &conn, TOutput &out)
{
    while (!out.abort && conn.phase != TConn::phSilent) {
        const qsizetype available = conn.buffer.size() - conn.pos;
        const QByteArrayView rest = QByteArrayView(conn.buffer).sliced(conn.pos);
        if (conn.phase == TConn::phRequest) {
            // The first ProbeRequestSize bytes decide: the device tag starts a command whose byte
            // follows the tag, anything else is a probe-sized request.
            if (available < ProbeRequestSize)
                return;
            const QByteArrayView word = rest.first(ProbeRequestSize);
            if (word == QByteArrayView(DeviceTag, DeviceTagSize)) {
                if (available < CommandHeadSize)
                    return;
                const uint8_t command = static_cast<uint8_t>(rest[DeviceTagSize]);
                conn.pos += CommandHeadSize;
                // A negative payload size marks a command without payload, handled at once.
                const int size = CommandPayloadSize(command);
                if (size < 0) {
                    HandleCommand(conn, command, {}, out);
                } else {
                    conn.command = command;
                    conn.payloadSize = size;
                    conn.phase = TConn::phPayload;
                }
            } else {
                conn.pos += ProbeRequestSize;
                HandleRequest(conn, word, out);
            }
        } else if (conn.phase == TConn::phPayload) {
            if (available < conn.payloadSize)
                return;
            const QByteArray payload = rest.first(conn.payloadSize).toByteArray();
            conn.pos += conn.payloadSize;
            conn.phase = TConn::phRequest;
            HandleCommand(conn, conn.command, payload, out);
        } else if (conn.phase == TConn::phFrames) {
            if (available < FramePacketHeadSize)
                return;
            const std::optional<TFramePacketHead> head = ParseFramePacketHead(rest.first(FramePacketHeadSize));
            if (!head) {
                const QString error = QStringLiteral("spot %1 frame %2: frame packet head %3 out of range")
                                          .arg(conn.spot)
                                          .arg(conn.nextFrame)
                                          .arg(HexText(rest.first(FramePacketHeadSize).toByteArray()));
                m_shared->record.errors << error;
                out.log << error;
                out.abort = true;
                return;
            }
            const int size = FramePacketSize(*head);
            if (available < size)
                return;
            conn.pos += size;
            // HandleFrame gets exactly one packet, cut to the size its head gives.
            HandleFrame(conn, rest.first(size), out);
        }
    }
}

void TSimWorker::HandleRequest(TConn &conn, QByteArrayView request, TOutput &out)
{
    TShared &s = *m_shared;
    if (request == QByteArrayView(ProbeRequest, ProbeRequestSize)) {
        ++s.record.probes;
        out.log << QStringLiteral("connection %1: probe").arg(conn.index);
        // A stalled probe leaves the connection silent, a hang-up aborts it, and a wrong answer
        // starts with "No" instead of the OK bytes; each answer ends with the probe version.
        switch (s.probeFault) {
        case pfStall:
            conn.phase = TConn::phSilent;
            return;
        case pfHangUp:
            ++s.record.hangUps;
            out.abort = true;
            return;
        case pfWrongAnswer:
            out.bytes += QByteArray("No") + char(s.probeVersion);
            return;
        default:
            out.bytes += QByteArray(ProbeAnswerOk, 2) + char(s.probeVersion);
            return;
        }
    }
    if (request == QByteArrayView(DeviceInfoRequest, ProbeRequestSize)) {
        ++s.record.deviceInfos;
        // A zero-filled answer of the size for the probe version, starting with the device tag;
        // pfWrongDeviceInfo puts a different four-byte tag there.
        QByteArray info(DeviceInfoAnswerSize(s.probeVersion), '\0');
        const char *tag = s.probeFault == pfWrongDeviceInfo ? "Vn4X" : DeviceTag;
        info.replace(qsizetype(0), DeviceTagSize, QByteArrayView(tag, DeviceTagSize));
        out.bytes += info;
        out.log << QStringLiteral("connection %1: device information (%2 bytes)").arg(conn.index).arg(info.size());
        return;
    }
    const QString error = QStringLiteral("connection %1: unexpected bytes %2").arg(conn.index).arg(HexText(request.toByteArray()));
    s.record.errors << error;
    out.log << error;
    out.abort = true;
}

// Returns what the command record stores as the answer; stalls and hang-ups answer nothing and
// return empty bytes.
QByteArray TSimWorker::ApplyFault(TConn &conn, const TSimFault &fault, TOutput &out)
{
    switch (fault.kind) {
    case TSimFault::fkCode:
        out.bytes += BuildDeviceReply(fault.code);
        return BuildDeviceReply(fault.code);
    case TSimFault::fkRaw:
        out.bytes += fault.raw;
        return fault.raw;
    case TSimFault::fkStall:
        conn.phase = TConn::phSilent;
        return {};
    case TSimFault::fkHangUp:
        ++m_shared->record.hangUps;
        out.abort = true;
        return {};
    default:
        return {};
    }
}

// Commands whose payload changes the controller's settings.
static bool IsSettingCommand(uint8_t command)
{
    // These five are the commands that CarryOutSetting handles.
    return command == cmdSetConfig || command == cmdSetFonts || command == cmdSetNetwork ||
           command == cmdSetDateTime || command == cmdShowPorts;
}

// A fault set for the command wins; garbage applies only when there is none and takes the
// command's fixed answer size, or DeviceReplySize when it has none.
void TSimWorker::HandleCommand(TConn &conn, uint8_t command, const QByteArray &payload, TOutput &out)
{
    TShared &s = *m_shared;
    TSimFault fault;
    if (const auto it = s.commandFaults.find(command); it != s.commandFaults.end())
        fault = it->second;
    if (fault.kind == TSimFault::fkNone && s.garbage) {
        const int fixed = CommandFixedAnswerSize(command);
        fault = TSimFault::Raw(Garbage(fixed > 0 ? fixed : DeviceReplySize));
    }
    // The command is recorded before it is handled and its answer filled in at this index
    // afterwards.
    const qsizetype commandAt = qsizetype(s.record.commands.size());
    s.record.commands.push_back(TSimCommand{RecordIndex(conn), command, payload, {}});
    const qsizetype outBefore = out.bytes.size();
    QByteArray answer;
    // The setting is decoded and stored as usual, but its normal reply is dropped and the raw
    // fault bytes are sent instead.
    if (fault.kind == TSimFault::fkRaw && IsSettingCommand(command)) {
        // A controller that takes the setting but answers other bytes than its reply.
        CarryOutSetting(conn, command, payload, out);
        answer = ApplyFault(conn, fault, out);
    } else if (fault.kind != TSimFault::fkNone)
        answer = ApplyFault(conn, fault, out);
    else
        answer = CarryOut(conn, command, payload, out);
    s.record.commands[size_t(commandAt)].answer = answer;
    // The logged answer is every byte added during this command, which includes a spot-end reply
    // when a spot with no frames left ends at once.
    out.log << QStringLiteral("connection %1: command %2 with %3 bytes -> %4")
                   .arg(conn.index)
                   .arg(command, 2, 16, QLatin1Char('0'))
                   .arg(payload.size())
                   .arg(out.abort ? QStringLiteral("hang-up")
                                  : conn.phase == TConn::phSilent ? QStringLiteral("no answer")
                                                                  : HexText(out.bytes.mid(outBefore)));
}

// The normal answer of a command; changes the device state.
QByteArray TSimWorker::CarryOut(TConn &conn, uint8_t command, const QByteArray &payload, TOutput &out)
{
    TShared &s = *m_shared;
    // Commands without a case of their own, such as cmdReset, answer drOk and change nothing.
    QByteArray answer = BuildDeviceReply(drOk);
    bool spotOpened = false;
    switch (command) {
    case cmdInfo:
    case cmdGetStatus:
        answer = BuildDeviceStatus(s.statusOverride ? *s.statusOverride : s.TrueStatus());
        break;
    case cmdGetConfig:
        // Takes the override first, then the last configuration accepted by cmdSetConfig, then the
        // default; resize pads with zeros or cuts to ConfigRecordSize.
        answer = !s.configOverride.isEmpty() ? s.configOverride
                 : !s.record.configRecord.isEmpty() ? s.record.configRecord
                                                    : DefaultConfigRecord(s.display);
        answer.resize(ConfigRecordSize, '\0');
        break;
    case cmdSetConfig:
    case cmdSetFonts:
    case cmdSetNetwork:
    case cmdSetDateTime:
    case cmdShowPorts:
        answer = CarryOutSetting(conn, command, payload, out);
        break;
    case cmdReset:
        break;
    case cmdErase:
        // The payload must equal the configured erase guard byte for byte; a mismatch is recorded
        // as an error and changes nothing.
        if (payload != QByteArray(reinterpret_cast<const char *>(s.eraseGuard.data()), EraseGuardSize)) {
            s.record.errors << QStringLiteral("erase with a wrong guard %1").arg(HexText(payload));
            answer = BuildDeviceReply(drValueOutOfRange);
            break;
        }
        // Erase drops the configuration, fonts and composition, but the network and date-time
        // blocks stay in the record.
        s.record.configRecord.clear();
        s.record.fontBlock.clear();
        s.record.config.reset();
        s.record.fonts.clear();
        s.schedule.reset();
        s.uploadState = usNoComposition;
        s.uploadSpot = s.goodFrames = 0;
        s.playSpot = s.playFrame = 0;
        break;
    case cmdSwitch: {
        const TSwitchRequest req = *ParseSwitchPayload(payload);
        // Switching needs a completely uploaded composition.
        if (s.uploadState != usComplete || !s.schedule) {
            answer = BuildDeviceReply(drNoComposition);
            break;
        }
        const std::vector<uint16_t> &counts = s.schedule->frameCounts;
        const int n = int(counts.size());
        switch (req.mode) {
        case smSetSpot:
            // A frame of 0 is accepted for any existing spot, even one with no frames; other
            // frames must lie below the spot's frame count.
            if (req.spot >= n || (req.frame > 0 && req.frame >= counts[req.spot])) {
                answer = BuildDeviceReply(drValueOutOfRange);
                break;
            }
            s.playSpot = req.spot;
            s.playFrame = req.frame;
            break;
        case smNextSpot:
            // Spots wrap both ways: with 3 spots, next from spot 2 gives 0 and previous from spot
            // 0 gives (0 + 3 - 1) % 3 = 2.
            s.playSpot = static_cast<uint16_t>((s.playSpot + 1) % n);
            s.playFrame = 0;
            break;
        case smPreviousSpot:
            s.playSpot = static_cast<uint16_t>((s.playSpot + n - 1) % n);
            s.playFrame = 0;
            break;
        case smNextFrame:
        case smPreviousFrame: {
            // Adding frames - 1 modulo frames steps back one; with 5 frames, previous from frame 0
            // gives 4. A spot with no frames keeps its position.
            const int frames = counts[s.playSpot];
            if (frames > 0)
                s.playFrame = static_cast<uint16_t>((s.playFrame + (req.mode == smNextFrame ? 1 : frames - 1)) % frames);
            break;
        }
        default:
            // Other modes up to 7 answer drOk without moving; modes above 7 are out of range.
            if (req.mode > 7)
                answer = BuildDeviceReply(drValueOutOfRange);
            break;
        }
        break;
    }
    case cmdComposition: {
        TSimSchedule schedule;
        // The card check runs only when the block decoded and a card size is set; 12944 frames fit
        // a 512 MB card, 12945 do not.
        TSimCheck check = DecodeScheduleBlock(payload, s.display, schedule);
        if (check.ok() && s.cardSizeMB > 0 && schedule.TotalFrames() > CardCapacityFrames(s.cardSizeMB))
            check = {drCompositionTooBig, QStringLiteral("%1 frames do not fit the card").arg(schedule.TotalFrames())};
        if (!check.ok()) {
            s.record.errors << QStringLiteral("schedule block: ") + check.error;
            out.log << QStringLiteral("schedule block: ") + check.error;
            answer = BuildDeviceReply(check.code);
            break;
        }
        QStringList counts;
        for (uint16_t c : schedule.frameCounts)
            counts << QString::number(c);
        out.log << QStringLiteral("schedule: %1 x %2, mode %3, %4 spots, frames %5")
                       .arg(schedule.width)
                       .arg(schedule.height)
                       .arg(schedule.mode)
                       .arg(schedule.spotCount)
                       .arg(counts.join(QLatin1Char(' ')));
        // An accepted composition replaces the old one, starts the upload at spot 0 and resets the
        // playback position.
        s.schedule = schedule;
        s.record.schedule = schedule;
        s.record.scheduleBlock = payload;
        s.uploadState = usPartlyUploaded;
        s.uploadSpot = s.goodFrames = 0;
        s.playSpot = s.playFrame = 0;
        break;
    }
    case cmdSpot: {
        const TSimSpotHeader header = *DecodeSpotHeader(payload);
        // Spot headers are taken only during an upload; once it is complete the answer is
        // drNoSpaceForSpot.
        if (s.uploadState != usPartlyUploaded || !s.schedule) {
            answer = BuildDeviceReply(s.uploadState == usComplete ? drNoSpaceForSpot : drNoComposition);
            break;
        }
        // Spots must be sent in order: the header number must equal the spot the upload stands at.
        if (header.number != s.uploadSpot) {
            s.record.errors << QStringLiteral("spot header number %1, expected %2").arg(header.number).arg(s.uploadSpot);
            answer = BuildDeviceReply(drValueOutOfRange);
            break;
        }
        s.record.spotHeaders.push_back(header);
        out.log << QStringLiteral("spot %1 \"%2\"").arg(header.number).arg(QString::fromLatin1(header.name));
        s.goodFrames = 0;
        conn.spot = s.uploadSpot;
        conn.nextFrame = 0;
        spotOpened = true;
        break;
    }
    case cmdResume: {
        const TResumePoint at = *ParseResumeRequest(payload);
        if (s.uploadState != usPartlyUploaded || !s.schedule) {
            answer = BuildDeviceReply(drNoComposition);
            break;
        }
        // The resume must be in the spot the upload stands at and at most at its good frames: with
        // goodFrames 7, frames 0 to 7 are accepted and 8 is refused. Resuming earlier drops the
        // good frames after that point.
        if (at.spot != s.uploadSpot || at.frame > s.goodFrames) {
            s.record.errors << QStringLiteral("resume at spot %1 frame %2; the upload stands at spot %3 frame %4")
                                   .arg(at.spot)
                                   .arg(at.frame)
                                   .arg(s.uploadSpot)
                                   .arg(s.goodFrames);
            answer = BuildDeviceReply(drFrameNumberError);
            break;
        }
        out.log << QStringLiteral("resume at spot %1 frame %2").arg(at.spot).arg(at.frame);
        s.goodFrames = at.frame;
        conn.spot = at.spot;
        conn.nextFrame = at.frame;
        spotOpened = true;
        break;
    }
    default:
        answer = BuildDeviceReply(drUnknownCommand);
        break;
    }
    // The command's answer goes out before any frame of the opened spot is parsed.
    out.bytes += answer;
    if (spotOpened) {
        conn.frameCount = s.schedule->frameCounts[size_t(conn.spot)];
        conn.spotCode = drOk;
        conn.phase = TConn::phFrames;
        // With no frames left in the spot, it ends at once and its spot-end reply follows the
        // command's answer.
        if (conn.nextFrame >= conn.frameCount)
            EndSpot(conn, out);
    }
    return answer;
}

// Decodes and checks a settings command; a refused one changes nothing and is recorded.
QByteArray TSimWorker::CarryOutSetting(TConn &conn, uint8_t command, const QByteArray &payload, TOutput &out)
{
    TShared &s = *m_shared;
    TSimCheck check;
    QString done;
    switch (command) {
    case cmdSetConfig: {
        TSimConfig config;
        check = DecodeConfigRecord(payload, config);
        if (check.ok()) {
            done = QStringLiteral("configuration: ") + config.Summary();
            s.record.configRecord = payload;
            s.record.config = std::move(config);
            // Fonts are only accepted on a connection that had a configuration accepted before
            // them.
            conn.configAccepted = true;
        }
        break;
    }
    case cmdSetFonts: {
        std::vector<TSimFont> fonts;
        if (!conn.configAccepted)
            check = {drNoConfiguration, QStringLiteral("fonts without an accepted configuration on this connection")};
        else
            check = DecodeFontBlock(payload, fonts);
        if (check.ok()) {
            done = QStringLiteral("fonts: %1 fonts").arg(fonts.size());
            s.record.fontBlock = payload;
            s.record.fonts = std::move(fonts);
        }
        break;
    }
    case cmdSetDateTime: {
        TSimDateTime time;
        check = DecodeDateTimeBlock(payload, time);
        if (check.ok()) {
            done = QStringLiteral("date and time: ") + time.Text();
            s.record.dateTimeBlock = payload;
            s.record.dateTime = time;
        }
        break;
    }
    case cmdSetNetwork: {
        TSimNetwork network;
        check = DecodeNetworkBlock(payload, network);
        if (check.ok()) {
            done = QStringLiteral("network settings: ") + network.Text();
            s.record.networkBlock = payload;
            s.record.network = network;
        }
        break;
    }
    case cmdShowPorts: {
        const uint8_t show = static_cast<uint8_t>(payload[0]);
        // Port numbers from 1 to PortsPerController, ShowAllPorts and EndPortPresentation are
        // accepted; EndPortPresentation is stored as lsPicture.
        if ((show >= 1 && show <= PortsPerController) || show == ShowAllPorts || show == EndPortPresentation) {
            s.record.ledShows = show == EndPortPresentation ? uint8_t(lsPicture) : show;
            done = show == EndPortPresentation ? QStringLiteral("LED surface: the picture")
                   : show == ShowAllPorts      ? QStringLiteral("LED surface: the division into ports")
                                               : QStringLiteral("LED surface: the addresses of port %1").arg(show);
        } else {
            check = {drValueOutOfRange, QStringLiteral("show ports %1").arg(show)};
        }
        break;
    }
    default:
        break;
    }
    // A refused setting leaves the record unchanged and answers with the code the decoder gave.
    if (!check.ok()) {
        s.record.errors << check.error;
        out.log << check.error;
        return BuildDeviceReply(check.code);
    }
    out.log << done;
    return BuildDeviceReply(drOk);
}

// Every packet counts as received, good or bad; a good frame must also carry the number of the
// frame expected next.
void TSimWorker::HandleFrame(TConn &conn, QByteArrayView packet, TOutput &out)
{
    TShared &s = *m_shared;
    ++s.record.framesReceived;
    ++conn.frames;
    TSimFrame frame;
    TSimCheck check;
    if (s.decodeFrames) {
        check = DecodeFramePacket(packet, s.display, frame);
    } else {
        // Process has parsed the head and cut the packet to the size it gives.
        frame.head = *ParseFramePacketHead(packet.first(FramePacketHeadSize));
        const int packedSize = PackedFrameSize(s.display, frame.head.special);
        const int length = frame.head.length;
        // A run-length payload must be between 1 and packedSize bytes, a plain one exactly
        // packedSize; with a packedSize of 6144, 6000 bytes pass only when compressed.
        if (frame.head.compressed ? length == 0 || length > packedSize : length != packedSize)
            check = {drFrameSizeMismatch,
                     QStringLiteral("payload of %1 bytes, the display needs %2").arg(length).arg(packedSize)};
    }
    frame.spot = conn.spot;
    frame.index = conn.nextFrame;
    if (check.ok() && frame.head.number != static_cast<uint16_t>(conn.nextFrame))
        check = {drFrameNumberError, QStringLiteral("frame number %1").arg(frame.head.number)};
    if (!check.ok()) {
        const QString error = QStringLiteral("spot %1 frame %2: %3").arg(conn.spot).arg(conn.nextFrame).arg(check.error);
        s.record.errors << error;
        out.log << error;
        // Only the first error of a spot is kept for its spot-end reply.
        if (conn.spotCode == drOk)
            conn.spotCode = check.code;
    } else {
        if (conn.spotCode == drOk)
            s.goodFrames = conn.nextFrame + 1;
        if (out.logging)
            out.log << QStringLiteral("spot %1 frame %2: %3 bytes%4")
                           .arg(conn.spot)
                           .arg(conn.nextFrame)
                           .arg(packet.size())
                           .arg(frame.head.compressed ? QStringLiteral(", run-length") : QString());
        if (s.recording && s.decodeFrames)
            s.record.frames.push_back(std::move(frame));
    }
    ++conn.nextFrame;
    // Counted per connection across spots; the hang-up comes before the spot end, so the last
    // frame before it gets no spot-end reply.
    if (s.hangUpAfterFrames > 0 && s.hangUpsLeft > 0 && conn.frames == s.hangUpAfterFrames) {
        --s.hangUpsLeft;
        ++s.record.hangUps;
        out.log << QStringLiteral("connection %1: hanging up after %2 frames").arg(conn.index).arg(conn.frames);
        out.abort = true;
        if (s.refuseAfterHangUp) {
            s.refuse = true;
            SetListening(false);
        }
        return;
    }
    // The flood starts in OnReadyRead once this pass is finished; no spot-end reply is sent.
    if (s.floodAfterFrames > 0 && s.floodsLeft > 0 && conn.frames == s.floodAfterFrames) {
        --s.floodsLeft;
        out.log << QStringLiteral("connection %1: flooding after %2 frames").arg(conn.index).arg(conn.frames);
        out.flood = s.floodBytes;
        conn.phase = TConn::phSilent;
        return;
    }
    if (conn.nextFrame >= conn.frameCount)
        EndSpot(conn, out);
}

// Ends a spot: a spot-end fault (the spot's own, else the one for -1, else garbage) replaces the
// reply, and then the upload does not advance.
void TSimWorker::EndSpot(TConn &conn, TOutput &out)
{
    TShared &s = *m_shared;
    conn.phase = TConn::phRequest;
    TSimFault fault;
    if (const auto it = s.spotEndFaults.find(conn.spot); it != s.spotEndFaults.end())
        fault = it->second;
    else if (const auto all = s.spotEndFaults.find(-1); all != s.spotEndFaults.end())
        fault = all->second;
    if (fault.kind == TSimFault::fkNone && s.garbage)
        fault = TSimFault::Raw(Garbage(DeviceReplySize));
    if (fault.kind != TSimFault::fkNone) {
        ApplyFault(conn, fault, out);
        out.log << QStringLiteral("spot %1 end: fault").arg(conn.spot);
        return;
    }
    out.bytes += BuildDeviceReply(conn.spotCode);
    out.log << QStringLiteral("spot %1 end: %2").arg(conn.spot).arg(conn.spotCode);
    // An error in the spot keeps the upload at that spot, so the sender can resume or send it
    // again.
    if (conn.spotCode != drOk)
        return;
    const int spots = int(s.schedule->frameCounts.size());
    // With 3 spots, ending spot 0 or 1 moves to the next spot; ending spot 2 completes the upload
    // with goodFrames at the last spot's frame count.
    if (s.uploadSpot + 1 < spots) {
        ++s.uploadSpot;
        s.goodFrames = 0;
    } else {
        s.uploadState = usComplete;
        s.goodFrames = s.schedule->frameCounts.back();
    }
}

// Every datagram is recorded with its answer, which stays empty unless the datagram is exactly the
// discovery query and discovery is not silenced.
void TSimWorker::OnDatagrams(QUdpSocket *socket)
{
    while (socket->hasPendingDatagrams()) {
        const QNetworkDatagram datagram = socket->receiveDatagram();
        QByteArray answer;
        std::function<void(const QString &)> log;
        int delayMs = 0;
        {
            std::lock_guard lock(m_shared->mutex);
            TShared &s = *m_shared;
            if (!s.discoverySilent && datagram.data() == BuildDiscoveryQuery()) {
                if (s.discoveryAnswer) {
                    answer = *s.discoveryAnswer;
                } else {
                    // The default answer holds the TCP command port in 2 bytes and, when a card
                    // size is set, the card size in 2 bytes, or 4 when it is above 0xFFFF, as for
                    // 65536 MB.
                    AppendDiscoveryRecord(answer, dtTcpPort, m_port, 2);
                    if (s.cardSizeMB > 0)
                        AppendDiscoveryRecord(answer, dtCardSizeMB, s.cardSizeMB, s.cardSizeMB > 0xFFFF ? 4 : 2);
                }
            }
            s.record.datagrams.push_back(TSimDatagram{datagram.data(), answer});
            log = s.log;
            delayMs = s.answerDelayMs;
        }
        m_shared->changed.notify_all();
        if (log)
            log(QStringLiteral("datagram %1 -> %2").arg(HexText(datagram.data()), HexText(answer)));
        if (answer.isEmpty())
            continue;
        // Always from the controller's own address, also to a query that came by broadcast.
        const QHostAddress peer = datagram.senderAddress();
        const quint16 peerPort = static_cast<quint16>(datagram.senderPort());
        QUdpSocket *from = m_udp;
        auto send = [from, answer, peer, peerPort] { from->writeDatagram(answer, peer, peerPort); };
        if (delayMs > 0)
            QTimer::singleShot(delayMs, from, send);
        else
            send();
    }
}

// ---- the thread ---------------------------------------------------------------------------------

namespace {

// Runs the worker on its own thread; the worker is a local of run(), so it is built, used and
// destroyed there.
class TSimThread : public QThread
{
public:
    TSimThread(std::shared_ptr<TDeviceSimulator::TShared> shared, TSimOptions options)
        : m_shared(std::move(shared))
        , m_options(std::move(options))
    {
    }

    // std::promise allows only one future, so Ready may be called only once.
    std::future<TSimWorker *> Ready() { return m_ready.get_future(); }

protected:
    void run() override
    {
        TSimWorker worker(m_shared);
        const bool ok = worker.Listen(m_options);
        // The promise is kept before the event loop starts, so Start learns whether the ports are
        // bound; on failure run() returns at once and the thread ends.
        m_ready.set_value(ok ? &worker : nullptr);
        if (ok)
            exec();
    }

private:
    std::shared_ptr<TDeviceSimulator::TShared> m_shared;
    TSimOptions m_options;
    std::promise<TSimWorker *> m_ready;
};

} // namespace

// ---- the facade ---------------------------------------------------------------------------------

TDeviceSimulator::TDeviceSimulator()
    : m_shared(std::make_shared<TShared>())
{
}

TDeviceSimulator::~TDeviceSimulator()
{
    Stop();
}

// Stops a running simulator first; an invalid display fails before any thread starts, with
// lastError set to the reason.
bool TDeviceSimulator::Start(const TSimOptions &options)
{
    Stop();
    {
        std::lock_guard lock(m_shared->mutex);
        m_shared->lastError.clear();
        const QString invalid = options.display.Validate();
        if (!invalid.isEmpty()) {
            m_shared->lastError = invalid;
            return false;
        }
        m_shared->display = options.display;
        m_shared->log = options.log;
    }
    auto thread = std::make_unique<TSimThread>(m_shared, options);
    std::future<TSimWorker *> ready = thread->Ready();
    thread->start();
    // Blocks until Listen has finished on the new thread; the pointer is valid only while that
    // thread runs its event loop.
    m_worker = ready.get();
    m_thread = std::move(thread);
    if (!m_worker) {
        m_thread->wait();
        m_thread.reset();
        return false;
    }
    std::lock_guard lock(m_shared->mutex);
    m_shared->running = true;
    return true;
}

// quit() ends the event loop, so run() returns and the worker is destroyed on its thread;
// openConnections is zeroed here because the worker's destructor cuts the disconnected handlers
// that would count down.
void TDeviceSimulator::Stop()
{
    if (!m_thread)
        return;
    m_thread->quit();
    m_thread->wait();
    m_thread.reset();
    m_worker = nullptr;
    {
        std::lock_guard lock(m_shared->mutex);
        m_shared->running = false;
        m_shared->record.openConnections = 0;
    }
    m_shared->changed.notify_all();
}

bool TDeviceSimulator::IsRunning() const
{
    std::lock_guard lock(m_shared->mutex);
    return m_shared->running;
}

QString TDeviceSimulator::LastError() const
{
    std::lock_guard lock(m_shared->mutex);
    return m_shared->lastError;
}

QHostAddress TDeviceSimulator::Address() const
{
    std::lock_guard lock(m_shared->mutex);
    return m_shared->address;
}

uint16_t TDeviceSimulator::TcpPort() const
{
    std::lock_guard lock(m_shared->mutex);
    return m_shared->tcpPort;
}

uint16_t TDeviceSimulator::ProbePort() const
{
    std::lock_guard lock(m_shared->mutex);
    return m_shared->probePort;
}

uint16_t TDeviceSimulator::UdpPort() const
{
    std::lock_guard lock(m_shared->mutex);
    return m_shared->udpPort;
}

TSimDisplay TDeviceSimulator::Display() const
{
    std::lock_guard lock(m_shared->mutex);
    return m_shared->display;
}

// Returns a copy taken under the lock, with the status computed at that moment.
TSimRecord TDeviceSimulator::Record() const
{
    std::lock_guard lock(m_shared->mutex);
    TSimRecord copy = m_shared->record;
    copy.status = m_shared->TrueStatus();
    return copy;
}

// The predicate runs under the mutex, at once and after each notification, so it must not call the
// simulator's own methods; false means it was still false at the timeout.
bool TDeviceSimulator::WaitFor(const std::function<bool(const TSimRecord &)> &predicate, int timeoutMs) const
{
    std::unique_lock lock(m_shared->mutex);
    return m_shared->changed.wait_for(lock, std::chrono::milliseconds(timeoutMs),
                                      [&] { return predicate(m_shared->record); });
}

// Three connections counted, then ClearRecord, make recordBase 3, so the next connection, index 3,
// is recorded at 0.
void TDeviceSimulator::ClearRecord()
{
    std::lock_guard lock(m_shared->mutex);
    TSimRecord &rec = m_shared->record;
    m_shared->recordBase += rec.connections;
    // The device's settings stay with the device.
    TSimRecord kept;
    // Open connections are carried over, as they are still counted down when they close.
    kept.openConnections = rec.openConnections;
    kept.configRecord = std::move(rec.configRecord);
    kept.fontBlock = std::move(rec.fontBlock);
    kept.networkBlock = std::move(rec.networkBlock);
    kept.dateTimeBlock = std::move(rec.dateTimeBlock);
    kept.config = std::move(rec.config);
    kept.fonts = std::move(rec.fonts);
    kept.dateTime = rec.dateTime;
    kept.network = rec.network;
    kept.ledShows = rec.ledShows;
    rec = std::move(kept);
    rec.status = m_shared->TrueStatus();
}

void TDeviceSimulator::SetRecording(bool on)
{
    std::lock_guard lock(m_shared->mutex);
    m_shared->recording = on;
}

void TDeviceSimulator::SetDecodeFrames(bool on)
{
    std::lock_guard lock(m_shared->mutex);
    m_shared->decodeFrames = on;
}

void TDeviceSimulator::SetConfigRecord(const QByteArray &record)
{
    std::lock_guard lock(m_shared->mutex);
    m_shared->configOverride = record;
}

void TDeviceSimulator::SetEraseGuard(const TEraseGuard &guard)
{
    std::lock_guard lock(m_shared->mutex);
    m_shared->eraseGuard = guard;
}

// Sets a composition as if it had been uploaded completely, with default timing for each spot; an
// empty list leaves no composition.
void TDeviceSimulator::SetStoredComposition(const std::vector<uint16_t> &frameCounts)
{
    std::lock_guard lock(m_shared->mutex);
    TSimSchedule schedule;
    schedule.spotCount = static_cast<uint16_t>(frameCounts.size());
    schedule.frameCounts = frameCounts;
    schedule.timing.resize(frameCounts.size());
    m_shared->schedule = schedule;
    m_shared->uploadState = frameCounts.empty() ? usNoComposition : usComplete;
    m_shared->playSpot = m_shared->playFrame = 0;
}

void TDeviceSimulator::SetCardSizeMB(uint32_t megabytes)
{
    std::lock_guard lock(m_shared->mutex);
    m_shared->cardSizeMB = megabytes;
}

// The flag is set under the lock, but the ports are opened or closed on the worker thread after
// the lock is released; the blocking call waits for that, so it must not come from the worker
// thread.
void TDeviceSimulator::SetRefuseConnections(bool refuse)
{
    {
        std::lock_guard lock(m_shared->mutex);
        m_shared->refuse = refuse;
    }
    if (m_worker) {
        TSimWorker *worker = m_worker;
        QMetaObject::invokeMethod(worker, [worker, refuse] { worker->SetListening(!refuse); }, Qt::BlockingQueuedConnection);
    }
}

void TDeviceSimulator::SetStall(bool stall)
{
    std::lock_guard lock(m_shared->mutex);
    m_shared->stall = stall;
}

void TDeviceSimulator::SetProbeFault(eProbeFault fault)
{
    std::lock_guard lock(m_shared->mutex);
    m_shared->probeFault = fault;
}

void TDeviceSimulator::SetProbeVersion(uint8_t version)
{
    std::lock_guard lock(m_shared->mutex);
    m_shared->probeVersion = version;
}

void TDeviceSimulator::SetGarbageReplies(bool on)
{
    std::lock_guard lock(m_shared->mutex);
    m_shared->garbage = on;
}

void TDeviceSimulator::SetCommandFault(uint8_t command, const TSimFault &fault)
{
    std::lock_guard lock(m_shared->mutex);
    // A fault of kind fkNone removes the command's entry.
    if (fault.kind == TSimFault::fkNone)
        m_shared->commandFaults.erase(command);
    else
        m_shared->commandFaults[command] = fault;
}

void TDeviceSimulator::SetSpotEndFault(const TSimFault &fault, int spot)
{
    std::lock_guard lock(m_shared->mutex);
    // Spot -1 sets or removes the fault for every spot without its own entry.
    if (fault.kind == TSimFault::fkNone)
        m_shared->spotEndFaults.erase(spot);
    else
        m_shared->spotEndFaults[spot] = fault;
}

// times is how many connections are hung up in all, each when its frame count reaches frames.
void TDeviceSimulator::SetHangUpAfterFrames(int frames, int times)
{
    std::lock_guard lock(m_shared->mutex);
    m_shared->hangUpAfterFrames = frames;
    m_shared->hangUpsLeft = times;
}

void TDeviceSimulator::SetRefuseAfterHangUp(bool on)
{
    std::lock_guard lock(m_shared->mutex);
    m_shared->refuseAfterHangUp = on;
}

void TDeviceSimulator::SetFloodAfterFrames(int frames, qint64 bytes, int times)
{
    std::lock_guard lock(m_shared->mutex);
    m_shared->floodAfterFrames = frames;
    m_shared->floodBytes = bytes;
    m_shared->floodsLeft = times;
}

void TDeviceSimulator::SetStatusOverride(const std::optional<TDeviceStatus> &status)
{
    std::lock_guard lock(m_shared->mutex);
    m_shared->statusOverride = status;
}

void TDeviceSimulator::SetDiscoveryAnswer(const std::optional<QByteArray> &raw)
{
    std::lock_guard lock(m_shared->mutex);
    m_shared->discoveryAnswer = raw;
}

void TDeviceSimulator::SetDiscoverySilent(bool silent)
{
    std::lock_guard lock(m_shared->mutex);
    m_shared->discoverySilent = silent;
}

void TDeviceSimulator::SetAnswerDelay(int ms)
{
    std::lock_guard lock(m_shared->mutex);
    m_shared->answerDelayMs = std::max(0, ms);
}

// Resets every fault setting, the probe version and the answer delay to their starting values; the
// configuration override, erase guard, card size and recording switches stay, and the ports are
// reopened after the lock is released.
void TDeviceSimulator::ClearFaults()
{
    {
        std::lock_guard lock(m_shared->mutex);
        TShared &s = *m_shared;
        s.stall = false;
        s.probeFault = pfNone;
        s.probeVersion = 2;
        s.garbage = false;
        s.commandFaults.clear();
        s.spotEndFaults.clear();
        s.hangUpAfterFrames = 0;
        s.hangUpsLeft = 0;
        s.refuseAfterHangUp = false;
        s.floodAfterFrames = 0;
        s.floodsLeft = 0;
        s.floodBytes = 0;
        s.statusOverride.reset();
        s.discoveryAnswer.reset();
        s.discoverySilent = false;
        s.answerDelayMs = 0;
    }
    SetRefuseConnections(false);
}
