/*
 * Turns the protocol's fixed-size messages into byte arrays and back. Builders assemble heads,
 * payloads and replies with TBinaryWriter. Parsers check the exact expected size first, then
 * decode big-endian fields. CommandPayloadSize and CommandFixedAnswerSize tie each command byte to
 * how many bytes follow it, so callers read or write exactly that many. Device replies map to
 * message-table texts, status answers feed the resume path, and discovery answers are walked as
 * tag/length/value records; no function keeps state between calls.
 */
#include "devices/Uprotocol.h"

#include "model/Ulngstrings.h"
#include "model/Ustreams.h"

const std::array<eDeviceCommand, 14> DeviceCommands = {
    cmdInfo,      cmdSetNetwork, cmdGetConfig,   cmdSetConfig, cmdSetFonts,  cmdComposition, cmdSpot,
    cmdSwitch,    cmdReset,      cmdSetDateTime, cmdErase,     cmdShowPorts, cmdGetStatus,   cmdResume,
};

namespace {

uint8_t ByteAt(QByteArrayView bytes, qsizetype i)
{
    // The cast keeps bytes 0x80..0xFF positive: char may be signed, and a byte such as 0xFB would
    // otherwise widen to a negative value and spoil the ORs in ReadValueBE.
    return static_cast<uint8_t>(bytes[i]);
}

// Big-endian unsigned value of up to 8 bytes.
uint64_t ReadValueBE(QByteArrayView bytes, qsizetype from, int length)
{
    uint64_t v = 0;
    // Each byte shifts the earlier ones up by 8, so bytes 08 35 give 0x0835 = 2101; eight bytes
    // fill all 64 bits, and length 0 gives 0.
    for (int i = 0; i < length; ++i)
        v = (v << 8) | ByteAt(bytes, from + i);
    return v;
}

} // namespace

// ---- device check -------------------------------------------------------------------------

QByteArray BuildProbe()
{
    // Sized by ProbeRequestSize rather than the literal, so the terminating zero of the string is
    // not sent.
    return QByteArray(ProbeRequest, ProbeRequestSize);
}

QByteArray BuildDeviceInfoRequest()
{
    return QByteArray(DeviceInfoRequest, ProbeRequestSize);
}

std::optional<TProbeAnswer> ParseProbeAnswer(QByteArrayView answer)
{
    if (answer.size() != ProbeAnswerSize)
        return std::nullopt;
    TProbeAnswer a;
    // A wrong text still yields a result, with ok false and the version byte read, leaving the
    // decision to the caller.
    a.ok = answer.first(2) == QByteArrayView(ProbeAnswerOk, 2);
    a.version = ByteAt(answer, 2);
    return a;
}

int DeviceInfoAnswerSize(uint8_t version)
{
    return version == 1 ? 21 : 23;
}

bool IsAcceptedDeviceInfo(QByteArrayView answer)
{
    return answer.size() >= DeviceTagSize && answer.first(DeviceTagSize) == QByteArrayView(DeviceTag, DeviceTagSize);
}

// ---- commands and replies -----------------------------------------------------------------

QByteArray BuildCommandHead(uint8_t command)
{
    QByteArray head;
    TBinaryWriter w(&head);
    w.WriteBytes(DeviceTag, DeviceTagSize);
    w.WriteU8(command);
    return head;
}

QByteArray BuildCommandPacket(uint8_t command, QByteArrayView payload)
{
    // The payload is not checked against CommandPayloadSize; the empty default gives the five-byte
    // head alone.
    QByteArray packet = BuildCommandHead(command);
    packet.append(payload);
    return packet;
}

bool IsKnownCommand(uint8_t command)
{
    // Only the default branch of CommandPayloadSize returns -1; commands without payload return 0
    // and still count as known.
    return CommandPayloadSize(command) >= 0;
}

int CommandPayloadSize(uint8_t command)
{
    // Zero means the head alone is sent; for cmdSpot only the 70-byte spot header is counted, not
    // the frame packets after it.
    switch (command) {
    case cmdInfo:
    case cmdGetConfig:
    case cmdReset:
    case cmdGetStatus:
        return 0;
    case cmdSetNetwork:
        return NetworkBlockSize;
    case cmdSetConfig:
        return ConfigRecordSize;
    case cmdSetFonts:
        return FontBlockSize;
    case cmdComposition:
        return ScheduleBlockSize;
    case cmdSpot:
        return SpotHeaderSize;
    case cmdSwitch:
        return SwitchPayloadSize;
    case cmdSetDateTime:
        return DateTimeBlockSize;
    case cmdErase:
        return EraseGuardSize;
    case cmdShowPorts:
        return ShowPortsPayloadSize;
    case cmdResume:
        return ResumeRequestSize;
    default:
        return -1;
    }
}

int CommandFixedAnswerSize(uint8_t command)
{
    // cmdInfo and cmdGetStatus share the 13-byte answer; 0 tells the caller to read a two-byte
    // device reply instead.
    switch (command) {
    case cmdGetConfig:
        return ConfigRecordSize;
    case cmdGetStatus:
    case cmdInfo:
        return StatusAnswerSize;
    default:
        return 0;
    }
}

TDeviceReply ClassifyReply(QByteArrayView reply)
{
    TDeviceReply r;
    // Any other length is bad; first keeps the first byte, or 0 for an empty reply, so the error
    // text can show what arrived.
    if (reply.size() != DeviceReplySize) {
        r.kind = rkBad;
        r.first = reply.size() > 0 ? ByteAt(reply, 0) : 0;
        r.second = 0;
        return r;
    }
    r.first = ByteAt(reply, 0);
    r.second = ByteAt(reply, 1);
    // AA AA gives rkOk, C8 C8 gives rkCode with code 200, AA C8 gives rkBad.
    if (r.first != r.second)
        r.kind = rkBad;
    else
        r.kind = r.first == drOk ? rkOk : rkCode;
    return r;
}

QByteArray BuildDeviceReply(uint8_t code)
{
    return QByteArray(DeviceReplySize, static_cast<char>(code));
}

int ReplyMessageNumber(uint8_t code)
{
    // The numbers are not in code order at the end: 215 maps to 65 and 216 to 64.
    switch (code) {
    case drOk:
        return 23;
    case drUnknownCommand:
        return 55;
    case drDataTooLarge:
        return 56;
    case drDataTimeout:
        return 57;
    case drMemoryError:
        return 58;
    case drValueOutOfRange:
        return 59;
    case drSensorError:
        return 60;
    case drWrongPlaybackMode:
        return 61;
    case drNoConfiguration:
        return 62;
    case drNoComposition:
        return 63;
    case drCompositionTooBig:
        return 66;
    case drFrameSizeMismatch:
        return 67;
    case drNoSpaceForSpot:
        return 68;
    case drNoSpaceForFrame:
        return 69;
    case drFrameNumberError:
        return 70;
    case drClockError:
        return 71;
    case drNoFonts:
        return 65;
    case drNoConfigurationAndFonts:
        return 64;
    default:
        return -1;
    }
}

QString ReplyText(uint8_t code)
{
    const int n = ReplyMessageNumber(code);
    if (n >= 0)
        return Msg(n);
    return Labelled(Msg(172), QString::number(code));
}

QString BadReplyText(uint8_t first, uint8_t second)
{
    return Labelled(Msg(172), QStringLiteral("%1, %2").arg(first).arg(second));
}

// ---- status and resume --------------------------------------------------------------------

std::optional<TDeviceStatus> ParseDeviceStatus(QByteArrayView answer)
{
    // The fields take 2+2+4+1+2+2 = 13 bytes, so with the size checked the reader cannot run
    // short; ok() still guards against a reader failure.
    if (answer.size() != StatusAnswerSize)
        return std::nullopt;
    TBinaryReader r(answer);
    TDeviceStatus s;
    s.currentSpot = r.ReadU16BE();
    s.frameInSpot = r.ReadU16BE();
    s.frameFromStart = r.ReadU32BE();
    s.uploadState = r.ReadU8();
    s.lastGoodSpot = r.ReadU16BE();
    s.goodFrames = r.ReadU16BE();
    if (!r.ok())
        return std::nullopt;
    return s;
}

QByteArray BuildDeviceStatus(const TDeviceStatus &status)
{
    QByteArray bytes;
    TBinaryWriter w(&bytes);
    w.WriteU16BE(status.currentSpot);
    w.WriteU16BE(status.frameInSpot);
    w.WriteU32BE(status.frameFromStart);
    w.WriteU8(status.uploadState);
    w.WriteU16BE(status.lastGoodSpot);
    w.WriteU16BE(status.goodFrames);
    return bytes;
}

bool IsKnownUploadState(uint8_t state)
{
    return state <= usComplete;
}

QByteArray BuildResumeRequest(uint16_t spot, uint16_t frame)
{
    QByteArray bytes;
    TBinaryWriter w(&bytes);
    w.WriteU16BE(spot);
    w.WriteU16BE(frame);
    return bytes;
}

QByteArray ResumeRequestFromStatus(QByteArrayView statusAnswer)
{
    if (statusAnswer.size() != StatusAnswerSize)
        return {};
    // Offset 9 skips currentSpot, frameInSpot, frameFromStart and uploadState (2+2+4+1 bytes); the
    // four bytes are copied, not decoded.
    return statusAnswer.sliced(9, ResumeRequestSize).toByteArray();
}

std::optional<TResumePoint> ParseResumeRequest(QByteArrayView payload)
{
    if (payload.size() != ResumeRequestSize)
        return std::nullopt;
    TBinaryReader r(payload);
    TResumePoint p;
    p.spot = r.ReadU16BE();
    p.frame = r.ReadU16BE();
    return p;
}

bool IsResumePointValid(const TDeviceStatus &status, const std::vector<uint16_t> &frameCounts)
{
    // A composition that is absent or complete cannot be resumed.
    if (status.uploadState != usPartlyUploaded)
        return false;
    // With frame counts {10, 20}, lastGoodSpot 2 is past the end and fails; lastGoodSpot 1 with
    // goodFrames 20 passes, 21 does not.
    if (status.lastGoodSpot >= frameCounts.size())
        return false;
    return status.goodFrames <= frameCounts[status.lastGoodSpot];
}

// ---- switch packet ------------------------------------------------------------------------

QByteArray BuildSwitchPacket(uint8_t mode, uint16_t spot, uint16_t frame)
{
    QByteArray packet = BuildCommandHead(cmdSwitch);
    TBinaryWriter w(&packet);
    w.WriteU8(mode);
    // For any mode but smSetSpot, zeros replace the spot and frame arguments; with the head the
    // packet is 5+1+2+2 = 10 bytes.
    const bool positioned = mode == smSetSpot;
    w.WriteU16BE(positioned ? spot : 0);
    w.WriteU16BE(positioned ? frame : 0);
    return packet;
}

std::optional<TSwitchRequest> ParseSwitchPayload(QByteArrayView payload)
{
    if (payload.size() != SwitchPayloadSize)
        return std::nullopt;
    TBinaryReader r(payload);
    TSwitchRequest s;
    s.mode = r.ReadU8();
    s.spot = r.ReadU16BE();
    s.frame = r.ReadU16BE();
    return s;
}

// ---- date and time, network settings -------------------------------------------------------

int ZoneOffsetHours(int utcOffsetSeconds, bool daylightSaving, int daylightSeconds)
{
    // The daylight part comes off before dividing: 7200 s with 3600 s of daylight gives 3600, so 1
    // hour.
    const int standard = daylightSaving ? utcOffsetSeconds - daylightSeconds : utcOffsetSeconds;
    return standard / 3600; // C++ division truncates toward zero
}

std::optional<QByteArray> BuildDateTimeBlock(const QDate &date, const QTime &time, int utcOffsetHours)
{
    if (!date.isValid() || !time.isValid() || date.year() < MinDateTimeYear || date.year() > MaxDateTimeYear
        || utcOffsetHours < MinUtcOffsetHours || utcOffsetHours > MaxUtcOffsetHours)
        return std::nullopt;
    QByteArray block;
    TBinaryWriter w(&block);
    w.WriteU8(static_cast<uint8_t>(time.hour()));
    w.WriteU8(static_cast<uint8_t>(time.minute()));
    w.WriteU8(static_cast<uint8_t>(time.second()));
    w.WriteU8(static_cast<uint8_t>(date.year() - MinDateTimeYear));
    w.WriteU8(static_cast<uint8_t>(date.month()));
    w.WriteU8(static_cast<uint8_t>(date.day()));
    // Going through int8_t gives the two's-complement byte: -5 becomes 0xFB, +14 stays 0x0E.
    w.WriteU8(static_cast<uint8_t>(static_cast<int8_t>(utcOffsetHours)));
    w.WriteU8(0);
    return block;
}

QByteArray BuildNetworkBlock(const TIPv4Bytes &ip, const TIPv4Bytes &mask, const TIPv4Bytes &gateway, uint16_t port)
{
    QByteArray block;
    TBinaryWriter w(&block);
    // Three four-byte addresses, then two port bytes: 14 bytes, NetworkBlockSize; port 2101 ends
    // the block with 08 35.
    for (const TIPv4Bytes *address : {&ip, &mask, &gateway})
        for (uint8_t part : *address)
            w.WriteU8(part);
    w.WriteU16BE(port);
    return block;
}

// ---- discovery ----------------------------------------------------------------------------

QByteArray BuildDiscoveryQuery()
{
    return BuildProbe();
}

void AppendDiscoveryRecord(QByteArray &answer, uint8_t tag, uint64_t value, int length)
{
    // A length outside 1..8 appends nothing at all, not even the tag, so the answer stays a list
    // of whole records.
    if (length < 1 || length > 8)
        return;
    TBinaryWriter w(&answer);
    w.WriteU8(tag);
    w.WriteU8(static_cast<uint8_t>(length));
    // Most significant byte first: value 2101 with length 2 appends tag, 02, 08, 35; bytes of
    // value above length are dropped.
    for (int i = length - 1; i >= 0; --i)
        w.WriteU8(static_cast<uint8_t>(value >> (8 * i)));
}

std::optional<uint16_t> DiscoveryTcpPort(QByteArrayView answer)
{
    if (answer.size() <= 4)
        return std::nullopt;
    qsizetype at = 0;
    while (at + 2 <= answer.size()) {
        const uint8_t tag = ByteAt(answer, at);
        const int length = ByteAt(answer, at + 1);
        // A record running past the end stops the search with no port rather than being skipped.
        if (at + 2 + length > answer.size())
            return std::nullopt;
        if (tag == dtTcpPort) {
            if (length < 1 || length > 8)
                return std::nullopt;
            const uint64_t port = ReadValueBE(answer, at + 2, length);
            // A 3-byte value 01 00 00 is 65536 and gives no port.
            if (port == 0 || port > 0xFFFF)
                return std::nullopt;
            return static_cast<uint16_t>(port);
        }
        // Moves past tag, length byte and value; a zero-length record still advances by 2, so the
        // loop always progresses.
        at += 2 + length;
    }
    return std::nullopt;
}

uint64_t DiscoveryCardSizeMB(QByteArrayView answer)
{
    uint64_t size = 0;
    qsizetype at = 0;
    // Unlike DiscoveryTcpPort, a bad record ends the walk but keeps the value gathered so far.
    while (at + 2 <= answer.size()) {
        const uint8_t tag = ByteAt(answer, at);
        const int length = ByteAt(answer, at + 1);
        if (at + 2 + length > answer.size())
            break;
        if (tag == dtCardSizeMB) {
            if (length > 8)
                break;
            // Values are ORed, not added: records 0x0100 and 0x0200 give 0x0300.
            size |= ReadValueBE(answer, at + 2, length);
        }
        at += 2 + length;
    }
    return size;
}
