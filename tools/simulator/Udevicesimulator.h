#pragma once
// A display controller on a loopback address for tests, benchmarks and manual trials (vx5sim).
//
// TDeviceSimulator runs a QTcpServer (the command port, and optionally a second one, the
// probe port) and a QUdpSocket (the discovery port) in a thread of its own with its own
// event loop, so a test may talk to it with blocking sockets from its own thread, or run
// the sender thread against it. It speaks the whole device protocol (devices/Uprotocol.h):
// the device check, every command of the command table, the composition upload (schedule
// block, spot headers, frame packets, each decoded and checked against the display it
// drives), status and resume, and answers the discovery query. It records what it
// receives, and it misbehaves on request.
//
// Usage:
//     TDeviceSimulator sim;                          // a 2 x 1 board display (32 x 16 pixels)
//     TSimOptions options;                           // ports 0: pick free ones
//     options.display = TSimDisplay::Rectangle(8, 4);
//     ASSERT_TRUE(sim.Start(options));
//     ... connect to sim.Address() (127.0.0.1 by default), sim.TcpPort() ...
//     const TSimRecord rec = sim.Record();           // a copy, taken under the lock
//     sim.WaitFor([](const TSimRecord &r) { return r.hangUps == 1; }, 2000);
//
// Every public member is thread-safe: settings and records sit behind one mutex; settings
// take effect at the next byte the simulator handles. Settings may be changed while it runs.
//
// Behaviour of the simulated controller:
// - It accepts any number of connections; each one starts waiting for a request: "KRV?"
//   is answered with "Ok" and the version byte (SetProbeVersion, default 2), "KRVi" with
//   the device information (21 bytes for version 1, else 23, beginning "Vn5G"); "Vn5G" and
//   a command byte start a command; anything else is a protocol error and the connection is
//   closed. Commands are taken with or without a device check before them.
// - Unknown command bytes are answered 200 200 (drUnknownCommand).
// - cmdInfo and cmdGetStatus: the 13-byte status. Its bytes 9-10 name the spot of the
//   upload in progress (the spot whose header or frames come next) and bytes 11-12 the
//   frames of it received correctly; with the composition complete they name the last spot
//   and its frame count. Bytes 0-7 describe playback (spot, frame, frame from start), moved
//   by the switch command.
// - cmdGetConfig: the configuration record (SetConfigRecord, else the last one received, else
//   1,162 zero bytes with the display's pixel width and height in bytes 0-3).
// - cmdSetConfig: the record is decoded and checked (Usimsettings.h); 204 when it describes
//   no display, else stored and OK. cmdSetFonts: 207 without an OK cmdSetConfig earlier on
//   the same connection (a recorded error); else the block is decoded into ten fonts, 204
//   for bad padding, else stored and OK.
// - cmdSetDateTime and cmdSetNetwork: decoded and checked; 204 for a time, month or day that
//   does not exist, an offset outside -12..+14, a last byte that is not 0, or port 0; else
//   the decoded values are kept and OK. cmdReset: OK.
// - cmdErase: OK and configuration, fonts and composition gone when the payload equals the
//   erase guard (SetEraseGuard, default DefaultEraseGuard); 204 otherwise.
// - cmdShowPorts: OK for 1..8, 254 and 255 (the LED surface then shows that port's
//   addresses, the division into ports, or the picture again; TSimRecord::ledShows); 204
//   otherwise.
// - cmdSwitch: 208 without a complete composition; smSetSpot to a spot outside it 204; else
//   playback moves and OK. Modes 5..7 are answered OK and change nothing.
// - cmdComposition: the schedule block is decoded and checked (picture size 210, spot count,
//   mode and unused bytes 204, more frames than the memory card holds 209); OK starts a new
//   upload (state 1, spot 0, frame 0).
// - cmdSpot: 208 without an upload, 211 when every spot is in, 204 when the header's number
//   is not the index of the spot in progress; OK is followed by the spot's frame packets,
//   which are read back to back without answers. Each is decoded onto the display; its
//   frame number must be its index in the spot (213 otherwise), its payload must make one
//   frame of the display (210 otherwise). After the spot's last packet comes one device
//   reply: OK, or the code of the spot's first faulty packet. A spot of 0 frames gets its
//   end reply right after the header reply.
// - cmdResume: 208 without a partly uploaded composition; OK when the spot is the one in
//   progress and the frame is not beyond the frames received of it; 213 otherwise. After OK
//   the spot's frame packets go on from that frame, without a spot header.
//
// Faults (all persistent until changed, except the counted hang-up):
// - SetRefuseConnections: the command port is closed (connection refused).
// - SetStall: connections are accepted and read, nothing is ever answered.
// - SetProbeFault / SetProbeVersion: wrong probe answer ("No"), wrong device information
//   (not "Vn5G"), stall or hang up at the probe; version 1 gives the 21-byte information.
// - SetGarbageReplies: every answer (two-byte reply or fixed answer) is replaced by bytes
//   5A A5 5A ... of the same length; the command is not carried out.
// - SetCommandFault(command, fault): that command is answered with a chosen reply code,
//   raw bytes, nothing (stall: the connection goes silent) or a hang-up; the command is not
//   carried out. SetSpotEndFault does the same for the reply after a spot's frames (for one
//   spot index, or -1 for all); the spot then stays in progress.
// - SetHangUpAfterFrames(n, times): the next `times` connections that have delivered n
//   frame packets are aborted right after the n-th one (the frame counts as received).
//   With SetRefuseAfterHangUp(true) the command port closes after each such hang-up.
// - SetFloodAfterFrames(n, bytes, times): the next `times` connections that have delivered
//   n frame packets stop reading and send `bytes` junk bytes (0xEE) instead of answering,
//   never holding more than FloodChunkBytes of them unsent, then stay silent. While a flood
//   is armed new connections get a small receive buffer, so a sender that writes on is held
//   back at once. The record counts the junk sent and the most of it held unsent.
// - SetStatusOverride: cmdGetStatus and cmdInfo answer this status instead of the true one.
// - SetDiscoveryAnswer / SetCardSizeMB / SetDiscoverySilent: the UDP answer.
// - SetAnswerDelay: every answer (TCP and UDP) goes out that many milliseconds late.
//
// Several controllers: each simulator listens on its own loopback address (127.0.0.2, ...),
// with its discovery socket there and, with `broadcast`, also on 127.255.255.255 (address
// reuse, so all of them hear a query broadcast there); it answers from its own address.

#include "devices/Uprotocol.h"
#include "tools/simulator/Usimdecoder.h"
#include "tools/simulator/Usimsettings.h"

#include <QByteArray>
#include <QHostAddress>
#include <QList>
#include <QString>
#include <QStringList>

#include <condition_variable>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

class QThread;
class TSimWorker;

struct TSimOptions
{
    QHostAddress address = QHostAddress::LocalHost; // a loopback address
    uint16_t tcpPort = 0; // 0: pick a free port (TcpPort() tells which)
    int probePort = -1;   // a second command port: -1 none, 0 a free one (ProbePort())
    int udpPort = 0;      // 0: pick a free port; -1: no discovery responder
    // The discovery socket also listens on 127.255.255.255 (at the same port, shared).
    bool broadcast = false;
    int answerDelayMs = 0; // see SetAnswerDelay
    TSimDisplay display = TSimDisplay::Rectangle(2, 1);
    // Called on the simulator's thread with one line per event (vx5sim prints them).
    // It must not call the simulator back.
    std::function<void(const QString &)> log;
};

// How one answer misbehaves.
struct TSimFault
{
    enum eKind : uint8_t {
        fkNone,   // the normal answer
        fkCode,   // a device reply of two equal bytes `code`
        fkRaw,    // exactly the bytes `raw`
        fkStall,  // no answer; the connection reads on and never answers again
        fkHangUp, // the connection is aborted instead of answering
    };
    eKind kind = fkNone;
    uint8_t code = 0;
    QByteArray raw;

    static TSimFault Code(uint8_t code) { return {fkCode, code, {}}; }
    static TSimFault Raw(const QByteArray &bytes) { return {fkRaw, 0, bytes}; }
    static TSimFault Stall() { return {fkStall, 0, {}}; }
    static TSimFault HangUp() { return {fkHangUp, 0, {}}; }
};

enum eProbeFault : uint8_t {
    pfNone,            // "Ok" + version, then the device information beginning "Vn5G"
    pfWrongAnswer,     // "No" + version
    pfWrongDeviceInfo, // "Ok" + version, then information beginning "Vn4X"
    pfStall,           // no answer to "KRV?"
    pfHangUp,          // the connection is aborted on "KRV?"
};

// What the LED surface shows: the picture, the addresses of one port, or the division into
// ports.
enum eSimLedShow : uint8_t {
    lsPicture = 0,
    // 1..8: the addresses of that port
    lsAllPorts = ShowAllPorts,
};

// One command the simulator received.
struct TSimCommand
{
    int connection = 0; // index of the connection, from 0 in accept order
    uint8_t command = 0;
    QByteArray payload;
    QByteArray answer; // bytes sent back; empty when stalled or hung up
};

// One datagram on the discovery port.
struct TSimDatagram
{
    QByteArray data;
    QByteArray answer; // empty when not answered
};

// Everything recorded, and the device's state.
struct TSimRecord
{
    int connections = 0;     // accepted connections
    int openConnections = 0; // currently open
    int probes = 0;          // "KRV?" received
    int deviceInfos = 0;     // "KRVi" received
    int hangUps = 0;         // hang-ups done on purpose (faults)
    int framesReceived = 0;  // frame packets read, also when not recorded
    qint64 floodSent = 0;       // junk bytes sent by floods
    qint64 floodPeakQueued = 0; // most junk bytes a flooding connection held unsent
    QList<QByteArray> received; // raw bytes per connection, in accept order
    std::vector<uint16_t> connectionPorts; // the local port of each connection, in accept order
    std::vector<TSimCommand> commands;
    std::optional<TSimSchedule> schedule; // the last schedule block accepted
    QByteArray scheduleBlock;             // its raw bytes
    std::vector<TSimSpotHeader> spotHeaders;
    std::vector<TSimFrame> frames; // decoded frames in arrival order (resent frames again)
    QStringList errors;            // protocol faults found in what was received
    std::vector<TSimDatagram> datagrams;

    TDeviceStatus status;     // the true status (not an override)
    QByteArray configRecord;  // the stored configuration record (empty: none received)
    QByteArray fontBlock;     // the stored font block (empty: none received)
    QByteArray networkBlock;  // last cmdSetNetwork payload
    QByteArray dateTimeBlock; // last cmdSetDateTime payload
    // Decoded forms of what was accepted last.
    std::optional<TSimConfig> config;       // the stored configuration record
    std::vector<TSimFont> fonts;            // the stored font block: ten fonts, or none
    std::optional<TSimDateTime> dateTime;   // the clock as last set
    std::optional<TSimNetwork> network;     // the network settings as last set
    uint8_t ledShows = lsPicture;           // eSimLedShow, or a port 1..8

    // Payloads of every received command with this byte, in order.
    std::vector<QByteArray> PayloadsOf(uint8_t command) const;
    // Number of received commands with this byte.
    int CountOf(uint8_t command) const;
};

class TDeviceSimulator
{
public:
    TDeviceSimulator();
    ~TDeviceSimulator(); // stops
    TDeviceSimulator(const TDeviceSimulator &) = delete;
    TDeviceSimulator &operator=(const TDeviceSimulator &) = delete;

    // Starts the thread and listens on 127.0.0.1. False (with LastError) when a port is
    // taken or the display is invalid.
    bool Start(const TSimOptions &options = {});
    // Closes every connection and joins the thread. Records stay readable.
    void Stop();
    bool IsRunning() const;
    QString LastError() const;

    QHostAddress Address() const;
    uint16_t TcpPort() const;
    uint16_t ProbePort() const; // 0 without a probe port
    uint16_t UdpPort() const;   // 0 without a responder
    TSimDisplay Display() const;

    // ---- records ----
    TSimRecord Record() const;
    // Waits until the predicate holds for the live record (evaluated under the lock) or
    // the time-out passes; true when it held.
    bool WaitFor(const std::function<bool(const TSimRecord &)> &predicate, int timeoutMs) const;
    // Forgets what was received (commands, bytes, frames, errors, counters); the device
    // state stays (upload progress, and the configuration, fonts, clock, network settings and
    // LED surface of the record).
    void ClearRecord();
    // Off: raw bytes and decoded frames are not kept (benchmarks); checks still run.
    void SetRecording(bool on);
    // Off: frame packets are not decoded (benchmarks). The protocol runs as before: the
    // packet heads give the packet sizes and are checked (frame number 213; flags, and a
    // payload length that is not the display's packed frame size, or for a run-length
    // payload 0 or more than that, 210), but payloads are skipped unread, so a faulty
    // payload goes unnoticed and no frames are recorded. On by default.
    void SetDecodeFrames(bool on);

    // ---- device state ----
    void SetConfigRecord(const QByteArray &record);
    void SetEraseGuard(const TEraseGuard &guard);
    void SetCardSizeMB(uint32_t megabytes); // default 512; 0: no card-size record in the answer
    // A composition the controller holds from an earlier upload: spots of these frame counts
    // (empty: none), played from the first; switch commands work on it.
    void SetStoredComposition(const std::vector<uint16_t> &frameCounts);

    // ---- faults ----
    void SetRefuseConnections(bool refuse);
    void SetStall(bool stall);
    void SetProbeFault(eProbeFault fault);
    void SetProbeVersion(uint8_t version);
    void SetGarbageReplies(bool on);
    void SetCommandFault(uint8_t command, const TSimFault &fault);
    void SetSpotEndFault(const TSimFault &fault, int spot = -1);
    void SetHangUpAfterFrames(int frames, int times = 1);
    void SetRefuseAfterHangUp(bool on);
    void SetFloodAfterFrames(int frames, qint64 bytes, int times = 1);
    static constexpr qint64 FloodChunkBytes = 64 * 1024;
    void SetStatusOverride(const std::optional<TDeviceStatus> &status);
    void SetDiscoveryAnswer(const std::optional<QByteArray> &raw);
    void SetDiscoverySilent(bool silent);
    // Every answer (device replies, fixed answers, probe answers, discovery answers) is sent
    // this many milliseconds after it is due, in order; 0 answers at once.
    void SetAnswerDelay(int ms);
    // Back to a well-behaved controller (every fault above cleared).
    void ClearFaults();

    // Shared between the caller's threads and the simulator's thread.
    struct TShared;

private:
    std::shared_ptr<TShared> m_shared;
    std::unique_ptr<QThread> m_thread;
    TSimWorker *m_worker = nullptr; // lives and dies on m_thread
};
