#pragma once
// The rules of finding display controllers on the network and of the memory estimate, as
// pure functions over the bytes that come back (the record walks themselves are the bounded
// readers of devices/Uprotocol.h).
//
// Discovery: the query "KRV?" goes by UDP to the query address and port (a broadcast); every
// controller answers with one datagram of tag/length/value records. For each answer the
// program probes the sender over TCP on the probe port ("KRV?" -> 3 bytes beginning "Ok";
// version 1 is not listed; otherwise "KRVi" -> 23 bytes that must begin "Vn5G"), then asks
// for the configuration record and, when the controller is configured, its status, on the
// command port the answer names (the probe port when it names none).
//
// Memory estimate: the same query to one display; the card size in megabytes of its
// dtCardSizeMB records gives the number of frames the card holds.

#include "devices/Uprotocol.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QSet>
#include <QString>

#include <array>
#include <cstdint>
#include <deque>
#include <optional>
#include <vector>

class TComposition;
class TVX5Display;

// ---- discovery ----------------------------------------------------------------------------

// Where a search sends its query and probes, and how long each step waits.
struct TDiscoverySettings
{
    QString queryAddress = QStringLiteral("255.255.255.255");
    uint16_t queryPort = DiscoveryPort;
    uint16_t probePort = DefaultDevicePort;
    int connectTimeoutMs = 50;
    int probeAnswerTimeoutMs = 100;
    int deviceInfoTimeoutMs = 3000;
};

// The answers of one search that wait to be handled, in arrival order. Each address is taken
// once per search: an answer from an address that waits, is being handled or was handled
// (listed or not) is dropped, so a controller that answers many times is probed once. At
// most MaxWaitingAnswers wait; an answer beyond them is dropped too (and taken should the
// same address answer again once there is room).
class TDiscoveryAnswerQueue
{
public:
    struct TAnswer
    {
        QByteArray data;
        QString peer; // dotted IPv4 address of the sender
    };
    enum eOffer : uint8_t {
        aoQueued,
        aoKnownAddress,
        aoQueueFull,
    };
    static constexpr int MaxWaitingAnswers = 256;

    eOffer Offer(QByteArray data, const QString &peer);
    // The next answer, taken out; its address stays known. None when none waits.
    std::optional<TAnswer> Take();
    int Waiting() const { return static_cast<int>(m_waiting.size()); }
    // A new search (or the end of one): nothing waits and every address may answer again.
    void Clear();

private:
    std::deque<TAnswer> m_waiting;
    QSet<QString> m_known;
};

// The TCP command port of a discovery answer: its port record, or the probe port when the
// answer has none (a port record of 0 counts as none). Always 1..65535 for a probe port
// that is.
uint16_t DiscoveryCommandPort(QByteArrayView answer, uint16_t probePort);

// What the probe answer of a found controller leads to.
enum eDiscoveryProbe : uint8_t {
    dpRefused = 0,    // not 3 bytes beginning "Ok": not listed
    dpVersionOne = 1, // version 1: not listed
    dpAskInfo = 2,    // send "KRVi" and read DiscoveryInfoSize bytes
};
constexpr int DiscoveryInfoSize = 23;
eDiscoveryProbe JudgeDiscoveryProbe(QByteArrayView probeAnswer);
// The device information of a controller that is listed: DiscoveryInfoSize bytes beginning
// "Vn5G".
bool IsListedDeviceInfo(QByteArrayView info);

// The status column of a found controller.
enum eDiscoveryState : uint8_t {
    dsOk = 0,              // configured, composition uploaded completely
    dsNoComposition = 1,   // configured, no complete composition (or no status answer)
    dsNoConfiguration = 2, // no configuration record the program can hold
};
// Fills the display from a downloaded configuration record when it describes one: a pixel
// width and height that are not 0 and a record TVX5Display::ReadConfigRecord takes. False,
// with the display unchanged, otherwise: the download reports 275 "Display is not
// configured", discovery lists "No configuration" and asks for no status.
bool ReadDownloadedConfiguration(const QByteArray &record, TVX5Display &display);
// The state from the status request: OK only for a successful answer of 13 bytes whose
// upload state is complete.
eDiscoveryState DiscoveryStateOf(bool statusSuccess, QByteArrayView statusAnswer);
// Message of the state: 23 "OK", 63 "No composition", 62 "No configuration".
int DiscoveryStateMessage(eDiscoveryState state);

// ---- memory estimate ----------------------------------------------------------------------

constexpr int MemoryQueryBufferSize = 300;
constexpr int MemoryQueryTimeoutMs = 500;

// Frames a card of this many megabytes holds: (MB x 2048 sectors - 80 reserved) / 81 per
// frame, in unsigned 64-bit arithmetic that saturates instead of wrapping (a card of fewer
// than 80 sectors holds 0 frames).
uint64_t CardCapacityFrames(uint64_t megabytes);

// The sizes offered when a controller reports none.
struct TCardSizeChoice
{
    const char *text;
    uint32_t megabytes;
};
inline constexpr std::array<TCardSizeChoice, 5> CardSizeChoices = {{
    {"512 Mb", 512},
    {"1 Gb", 1024},
    {"2 Gb", 2048},
    {"4 Gb", 4096},
    {"8 Gb", 8192},
}};

struct TMemorySlice
{
    QString label;
    uint64_t frames = 0;
};
struct TMemoryEstimate
{
    uint64_t capacity = 0; // frames the card holds
    uint64_t total = 0;    // frames of the composition
    // 0, or 216 "To many frames" when the composition does not fit (then no slices).
    int message = 0;
    // One slice per spot (its name and frame count), then message 268 "Remaining space"
    // with what is left.
    std::vector<TMemorySlice> slices;
};
TMemoryEstimate EstimateMemory(uint64_t cardMegabytes, const TComposition &composition);
