#pragma once
// The device protocol between the PC programs and a display controller, as byte forms.
//
// The controller is the server, the PC the client. Every exchange runs on its own TCP
// connection (default port 2101). Numbers on the wire are big-endian; no packet carries a
// length or a checksum: both sides know every payload and answer size from the command byte.
//
//   device check:  PC "KRV?"  ->  controller "Ok" + version byte (3 bytes)
//                  PC "KRVi"  ->  controller device information, 21 bytes for version 1,
//                                 23 for any other; accepted when it begins with "Vn5G"
//   command:       PC "Vn5G" + command byte (one write), then the payload (second write)
//                  controller: a two-byte device reply, or the command's fixed-size answer
//   upload:        cmdComposition + schedule block; per spot cmdSpot + spot header, then
//                  the spot's frame packets back to back, then one device reply
//   resume:        (reconnect, no device check) cmdGetStatus -> 13 bytes; cmdResume with
//                  status bytes 9-12 -> device reply; the frames go on without a spot header
//   switch:        the 10-byte switch packet, no device check (keypad program)
//   discovery:     UDP "KRV?" to port 9666; the answer is a list of tag/length/value records
//
// Everything here is a pure function of bytes; parsers never read past their input.

#include <QByteArray>
#include <QByteArrayView>
#include <QDate>
#include <QString>
#include <QTime>

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

// Ports.
constexpr uint16_t DefaultDevicePort = 2101;
constexpr uint16_t DiscoveryPort = 9666;

// Device check texts.
inline constexpr char ProbeRequest[] = "KRV?";
inline constexpr char DeviceInfoRequest[] = "KRVi";
inline constexpr char ProbeAnswerOk[] = "Ok";
// First four bytes of every command head and of an accepted device information answer.
inline constexpr char DeviceTag[] = "Vn5G";
constexpr int ProbeRequestSize = 4;
constexpr int ProbeAnswerSize = 3;
constexpr int DeviceTagSize = 4;

// Sizes of heads, payloads and answers.
constexpr int CommandHeadSize = 5;
constexpr int DeviceReplySize = 2;
constexpr int StatusAnswerSize = 13;
constexpr int ConfigRecordSize = 1162;
constexpr int FontBlockSize = 32992;
constexpr int ConfigImageSize = ConfigRecordSize + FontBlockSize; // 34,154
constexpr int ScheduleBlockSize = 8761;
constexpr int SpotHeaderSize = 70;
constexpr int SpotHeaderNameSize = 68;
constexpr int NetworkBlockSize = 14;
constexpr int DateTimeBlockSize = 8;
constexpr int EraseGuardSize = 8;
constexpr int ShowPortsPayloadSize = 1;
constexpr int ResumeRequestSize = 4;
constexpr int SwitchPayloadSize = 5;
constexpr int SwitchPacketSize = CommandHeadSize + SwitchPayloadSize;
constexpr int FramePacketHeadSize = 8;
constexpr int SpecialFrameBlockSize = 168;

// Schedule block layout: frame counts from byte 7, timing section from byte 1031.
constexpr int ScheduleFrameCountsOffset = 7;
constexpr int ScheduleTimingOffset = 1031;
constexpr int ScheduleDaySectionSize = 1024;
constexpr int ScheduleTimingEnd = 8199; // bytes from here to the end are always 0

// The command byte at offset 4 of the head.
enum eDeviceCommand : uint8_t {
    cmdInfo = 0x0D,
    cmdSetNetwork = 0x13,
    cmdGetConfig = 0xC8,
    cmdSetConfig = 0xC9,
    cmdSetFonts = 0xCA,
    cmdComposition = 0xCB,
    cmdSpot = 0xCD,
    cmdSwitch = 0xCE,
    cmdReset = 0xCF,
    cmdSetDateTime = 0xD0,
    cmdErase = 0xD1,
    cmdShowPorts = 0xD2,
    cmdGetStatus = 0xD4,
    cmdResume = 0xD5,
};

// Every command of the table, in table order.
extern const std::array<eDeviceCommand, 14> DeviceCommands;

// Reply codes of a device reply (both bytes equal).
enum eDeviceReply : uint8_t {
    drOk = 0xAA,
    drUnknownCommand = 200,
    drDataTooLarge = 201,
    drDataTimeout = 202,
    drMemoryError = 203,
    drValueOutOfRange = 204,
    drSensorError = 205,
    drWrongPlaybackMode = 206,
    drNoConfiguration = 207,
    drNoComposition = 208,
    drCompositionTooBig = 209,
    drFrameSizeMismatch = 210,
    drNoSpaceForSpot = 211,
    drNoSpaceForFrame = 212,
    drFrameNumberError = 213,
    drClockError = 214,
    drNoFonts = 215,
    drNoConfigurationAndFonts = 216,
};

// Mode byte of the switch packet. Values 5..7 exist (hidden keypad buttons) without names.
enum eSwitchMode : uint8_t {
    smSetSpot = 0,
    smNextSpot = 1,
    smPreviousSpot = 2,
    smNextFrame = 3,
    smPreviousFrame = 4,
};

// Byte 8 of the status answer.
enum eUploadState : uint8_t {
    usNoComposition = 0,
    usPartlyUploaded = 1,
    usComplete = 2,
};

// Payload byte of cmdShowPorts: 1..8 show the addresses of that port, or one of these.
constexpr uint8_t ShowAllPorts = 254;
constexpr uint8_t EndPortPresentation = 255;

// Tags of the discovery answer records.
enum eDiscoveryTag : uint8_t {
    dtTcpPort = 4,
    dtCardSizeMB = 10,
};

// The erase guard value: the controller erases only when the payload of cmdErase equals the
// value it expects. This is the program's default; the settings can replace it.
using TEraseGuard = std::array<uint8_t, EraseGuardSize>;
inline constexpr TEraseGuard DefaultEraseGuard = {'V', 'X', '5', '-', 'E', 'R', 'A', 'S'};

// ---- device check ---------------------------------------------------------------------

// "KRV?" and "KRVi".
QByteArray BuildProbe();
QByteArray BuildDeviceInfoRequest();

struct TProbeAnswer
{
    bool ok = false;     // bytes 0-1 are "Ok"
    uint8_t version = 0; // byte 2
};
// Reads a probe answer; std::nullopt unless exactly 3 bytes are given.
std::optional<TProbeAnswer> ParseProbeAnswer(QByteArrayView answer);
// Size of the device information answer that follows a probe answer of this version.
int DeviceInfoAnswerSize(uint8_t version);
// True when the device information answer begins with "Vn5G"; the rest is not interpreted.
bool IsAcceptedDeviceInfo(QByteArrayView answer);

// ---- commands and replies ---------------------------------------------------------------

// The five-byte head "Vn5G" + command byte.
QByteArray BuildCommandHead(uint8_t command);
// Head and payload as one array (what arrives at the controller; the PC writes them apart).
QByteArray BuildCommandPacket(uint8_t command, QByteArrayView payload = {});
bool IsKnownCommand(uint8_t command);
// Payload size of a known command; -1 for an unknown command byte.
int CommandPayloadSize(uint8_t command);
// Size of the fixed answer of cmdGetConfig, cmdGetStatus and cmdInfo; 0 for commands that
// are answered with a two-byte device reply.
int CommandFixedAnswerSize(uint8_t command);

// A two-byte device reply judged: OK (AA AA), another code (equal bytes), or bad (the
// bytes differ, or not two bytes).
enum eReplyKind : uint8_t {
    rkOk = 0,
    rkCode = 1,
    rkBad = 2,
};
struct TDeviceReply
{
    eReplyKind kind = rkBad;
    uint8_t first = 0;
    uint8_t second = 0;

    // The reply code of equal bytes (170 for OK).
    uint8_t Code() const { return first; }
};
TDeviceReply ClassifyReply(QByteArrayView reply);
QByteArray BuildDeviceReply(uint8_t code);

// Message-table number of a reply code (23 for OK, 55..71 for 200..216); -1 for any other.
int ReplyMessageNumber(uint8_t code);
// The text shown for a reply code: its message, or message 172 ": " and the value in decimal.
QString ReplyText(uint8_t code);
// The text shown for a reply whose bytes differ: message 172 ": " first ", " second.
QString BadReplyText(uint8_t first, uint8_t second);

// ---- status and resume ------------------------------------------------------------------

// The decoded 13-byte status answer.
struct TDeviceStatus
{
    uint16_t currentSpot = 0;    // bytes 0-1: spot being played
    uint16_t frameInSpot = 0;    // bytes 2-3: current frame within that spot
    uint32_t frameFromStart = 0; // bytes 4-7: current frame from the start of the composition
    uint8_t uploadState = 0;     // byte 8: eUploadState, other values unknown
    uint16_t lastGoodSpot = 0;   // bytes 9-10: the spot whose upload goes on at a resume
    uint16_t goodFrames = 0;     // bytes 11-12: frames received correctly of that spot

    bool operator==(const TDeviceStatus &) const = default;
};
// std::nullopt unless exactly 13 bytes are given. An unknown upload state is kept as it is
// (IsKnownUploadState tells); the numbers are not judged here (see IsResumePointValid).
std::optional<TDeviceStatus> ParseDeviceStatus(QByteArrayView answer);
QByteArray BuildDeviceStatus(const TDeviceStatus &status);
bool IsKnownUploadState(uint8_t state);

// Resume request: status bytes 9-12 copied unchanged (spot, frame, big-endian 16-bit each).
QByteArray BuildResumeRequest(uint16_t spot, uint16_t frame);
// Bytes 9-12 of a raw status answer; empty unless the answer has 13 bytes.
QByteArray ResumeRequestFromStatus(QByteArrayView statusAnswer);
struct TResumePoint
{
    uint16_t spot = 0;
    uint16_t frame = 0;

    bool operator==(const TResumePoint &) const = default;
};
std::optional<TResumePoint> ParseResumeRequest(QByteArrayView payload);
// A status answer names a place where an upload of a composition with these frame counts
// (one per spot) can go on: a partly uploaded composition, a spot index within it and a
// frame number not beyond that spot's frame count.
bool IsResumePointValid(const TDeviceStatus &status, const std::vector<uint16_t> &frameCounts);

// ---- switch packet ------------------------------------------------------------------------

struct TSwitchRequest
{
    uint8_t mode = smNextSpot;
    uint16_t spot = 0;  // spot index (spot number - 1)
    uint16_t frame = 0; // frame index

    bool operator==(const TSwitchRequest &) const = default;
};
// The 10-byte switch packet; spot and frame are sent as 0 unless the mode is smSetSpot.
QByteArray BuildSwitchPacket(uint8_t mode, uint16_t spot = 0, uint16_t frame = 0);
// Reads the 5-byte payload that follows the head; std::nullopt for another size.
std::optional<TSwitchRequest> ParseSwitchPayload(QByteArrayView payload);

// ---- date and time, network settings -------------------------------------------------------

// The date and time block (payload of cmdSetDateTime, 8 bytes):
//   0 hour 0..23, 1 minute, 2 second, 3 year - 2000, 4 month 1..12, 5 day of the month,
//   6 UTC offset in whole hours (signed byte), 7 zero.
constexpr int MinDateTimeYear = 2000;
constexpr int MaxDateTimeYear = 2255; // the year byte holds year - 2000
constexpr int MinUtcOffsetHours = -12;
constexpr int MaxUtcOffsetHours = 14;

// The offset the controller is given for a zone: the zone's standard offset from UTC in
// whole hours, truncated toward zero (UTC+5:30 gives 5, UTC-3:30 gives -3). Daylight saving
// is never added: when daylightSaving is set, utcOffsetSeconds is the zone's offset now,
// daylight saving included, and daylightSeconds of it are taken off first.
int ZoneOffsetHours(int utcOffsetSeconds, bool daylightSaving = false, int daylightSeconds = 3600);

// The 8-byte block; std::nullopt for an invalid date or time, a year outside 2000..2255 or
// an offset outside -12..+14. Milliseconds are dropped.
std::optional<QByteArray> BuildDateTimeBlock(const QDate &date, const QTime &time, int utcOffsetHours);

// The network settings block (payload of cmdSetNetwork, 14 bytes): IP address, subnet mask
// and default gateway, one byte per dotted part in text order, then the TCP command port,
// big-endian.
using TIPv4Bytes = std::array<uint8_t, 4>;
QByteArray BuildNetworkBlock(const TIPv4Bytes &ip, const TIPv4Bytes &mask, const TIPv4Bytes &gateway, uint16_t port);

// ---- discovery ----------------------------------------------------------------------------

// The UDP query, the same four bytes as the probe.
QByteArray BuildDiscoveryQuery();
// Appends one record (tag, length, big-endian value of that many bytes, 1..8).
void AppendDiscoveryRecord(QByteArray &answer, uint8_t tag, uint64_t value, int length);
// The TCP command port of a discovery answer: the first dtTcpPort record. A datagram of
// 4 bytes or fewer is not read; a record running past the end, a port record of no bytes
// or more than 8, a value above 65535 and the value 0 give no port.
std::optional<uint16_t> DiscoveryTcpPort(QByteArrayView answer);
// The memory card size in megabytes: the values of every dtCardSizeMB record ORed
// together; 0 when there is none. Reading stops at a record that runs past the end and at
// a card-size value longer than 8 bytes.
uint64_t DiscoveryCardSizeMB(QByteArrayView answer);
