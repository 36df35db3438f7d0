// Byte forms of the device protocol and the worker-thread message numbers.
#include <gtest/gtest.h>

#include "common/TestSupport.h"
#include "devices/Umessages.h"
#include "devices/Uprotocol.h"
#include "model/Ulngstrings.h"

#include <QVariant>

using vx5test::FromHex;
using vx5test::Hex;

// Pins each worker-thread message constant to its number, then the console message number for each
// sender status.
TEST(Messages, NumbersAndStatusTexts)
{
    // Each pair is a message constant and the number it must equal; the sender messages run
    // without a gap from 2124 to 2136.
    const std::pair<int, int> numbers[] = {
        {WM_THREAD_RESULT, 2024},         {WM_SENDER_CHECKING_DEVICE, 2124}, {WM_SENDER_DEVICE_REPLY, 2125},
        {WM_SENDER_STATUS, 2126},         {WM_SENDER_BAD_REPLY, 2127},       {WM_SENDER_SHOW_PANEL, 2128},
        {WM_SENDER_PROGRESS_POS, 2129},   {WM_SENDER_PROGRESS_STEP, 2130},   {WM_SENDER_PROGRESS_MAX, 2131},
        {WM_SENDER_CONNECTING, 2132},     {WM_SENDER_FINISHED, 2133},        {WM_SENDER_EXCEPTION, 2134},
        {WM_SENDER_RETRY, 2135},          {WM_SENDER_SPOT_SENT, 2136},       {WM_ACTIVATE_INSTANCE, 3024},
    };
    for (const auto &[value, expected] : numbers)
        EXPECT_EQ(value, expected);

    // Indexed by sender status 0 to 12; the -1 at both ends means that status has no console
    // message, which is why the console gives no line for status 0 or status 12.
    const int statusMessages[] = {-1, 258, 259, 195, 181, 190, 197, 198, 199, 200, 76, 274, -1};
    for (int status = 0; status <= 12; ++status)
        EXPECT_EQ(SenderStatusMessageNumber(status), statusMessages[status]) << status;
}

TEST(Messages, SenderEventTravelsByValue)
{
    // The type must be registered before its name can be looked up; the round trip through
    // QVariant then compares the result with the event's own equality.
    RegisterMessageTypes();
    EXPECT_TRUE(QMetaType::fromName("TSenderEvent").isValid());
    const TSenderEvent event{WM_SENDER_CHECKING_DEVICE, 0x7F000001u, 2101, QString()};
    const QVariant v = QVariant::fromValue(event);
    EXPECT_EQ(v.value<TSenderEvent>(), event);
}

TEST(Protocol, CommandTable)
{
    struct Case
    {
        eDeviceCommand command;
        int byte;
        int payload;
        int fixedAnswer;
    };
    // The rows must stay in the order of DeviceCommands, since each row is checked against the
    // entry at the same index after the sizes are checked to be equal.
    const Case cases[] = {
        {cmdInfo, 0x0D, 0, 13},          {cmdSetNetwork, 0x13, 14, 0},   {cmdGetConfig, 0xC8, 0, 1162},
        {cmdSetConfig, 0xC9, 1162, 0},   {cmdSetFonts, 0xCA, 32992, 0},  {cmdComposition, 0xCB, 8761, 0},
        {cmdSpot, 0xCD, 70, 0},          {cmdSwitch, 0xCE, 5, 0},        {cmdReset, 0xCF, 0, 0},
        {cmdSetDateTime, 0xD0, 8, 0},    {cmdErase, 0xD1, 8, 0},         {cmdShowPorts, 0xD2, 1, 0},
        {cmdGetStatus, 0xD4, 0, 13},     {cmdResume, 0xD5, 4, 0},
    };
    ASSERT_EQ(std::size(cases), DeviceCommands.size());
    for (size_t i = 0; i < std::size(cases); ++i) {
        const Case &c = cases[i];
        EXPECT_EQ(DeviceCommands[i], c.command);
        EXPECT_EQ(int(c.command), c.byte);
        EXPECT_EQ(CommandPayloadSize(c.command), c.payload) << c.byte;
        EXPECT_EQ(CommandFixedAnswerSize(c.command), c.fixedAnswer) << c.byte;
        EXPECT_TRUE(IsKnownCommand(c.command));
    }
    // 34154 equals the SetConfig and SetFonts payloads added together, 1162 + 32992.
    EXPECT_EQ(ConfigImageSize, 34154);
    // 0x0E, 0xCC, 0xD3 and 0xD6 sit right beside or between listed command bytes, so a check by
    // range alone would pass them.
    for (int unknown : {0x00, 0x0E, 0xCC, 0xD3, 0xD6, 0xFF})
        EXPECT_FALSE(IsKnownCommand(uint8_t(unknown))) << unknown;
}

TEST(Protocol, HeadsProbeAndPackets)
{
    // The probe and the discovery query are the same four bytes; a command head is a fixed
    // four-byte start plus the command byte, and a command packet is that head followed by its
    // payload.
    EXPECT_EQ(Hex(BuildProbe()), "4B 52 56 3F");
    EXPECT_EQ(Hex(BuildDeviceInfoRequest()), "4B 52 56 69");
    EXPECT_EQ(Hex(BuildDiscoveryQuery()), "4B 52 56 3F");
    EXPECT_EQ(Hex(BuildCommandHead(cmdComposition)), "56 6E 35 47 CB");
    EXPECT_EQ(Hex(BuildCommandPacket(cmdShowPorts, FromHex("FF"))), "56 6E 35 47 D2 FF");
    EXPECT_EQ(Hex(BuildCommandPacket(cmdReset)), "56 6E 35 47 CF");
    // The default erase guard is eight bytes, the size of the cmdErase payload in the command
    // table.
    EXPECT_EQ(QByteArray(reinterpret_cast<const char *>(DefaultEraseGuard.data()), EraseGuardSize).size(), 8);
}

TEST(Protocol, ProbeAnswers)
{
    struct Case
    {
        const char *hex;
        bool parsed;
        bool ok;
        int infoSize;
    };
    // Only a three-byte answer parses; the ok flag needs the exact case of its first two bytes,
    // and version 1 gives a 21-byte device-info answer while each other version here gives 23.
    const Case cases[] = {
        {"4F 6B 01", true, true, 21},  // "Ok", version 1
        {"4F 6B 00", true, true, 23},  // version 0 is "any other"
        {"4F 6B 02", true, true, 23},
        {"4F 4B 02", true, false, 23}, // "OK" is not "Ok"
        {"4E 6F 02", true, false, 23},
        {"4F 6B", false, false, 0},
        {"4F 6B 02 00", false, false, 0},
    };
    for (const Case &c : cases) {
        const auto answer = ParseProbeAnswer(FromHex(c.hex));
        ASSERT_EQ(answer.has_value(), c.parsed) << c.hex;
        if (!answer)
            continue;
        EXPECT_EQ(answer->ok, c.ok) << c.hex;
        EXPECT_EQ(DeviceInfoAnswerSize(answer->version), c.infoSize) << c.hex;
    }
    // The first four bytes are compared with their case; the 19 bytes of any value after them
    // pass, and four bytes alone are enough, while three are refused.
    EXPECT_TRUE(IsAcceptedDeviceInfo(QByteArray("Vn5G") + QByteArray(19, '\xEE')));
    EXPECT_TRUE(IsAcceptedDeviceInfo("Vn5G"));
    EXPECT_FALSE(IsAcceptedDeviceInfo("Vn5g" + QByteArray(19, '\0')));
    EXPECT_FALSE(IsAcceptedDeviceInfo("Vn5"));
}

TEST(Protocol, RepliesAndTheirTexts)
{
    // The message table is cleared before and after, so the texts set here neither come from nor
    // leak into other tests.
    ResetMessages();
    SetMsg(23, QStringLiteral("OK"));
    SetMsg(66, QStringLiteral("To big size of composition"));
    SetMsg(172, QStringLiteral("Error"));
    struct Case
    {
        const char *hex;
        eReplyKind kind;
        int code;
        const char *text;
    };
    // A reply is two bytes: two 0xAA bytes are the OK reply, other equal pairs are a code whose
    // text comes from its message number or falls back to "Error: code", and unequal pairs are bad
    // replies shown with both bytes. Code() is the first byte, as "D4 D5" giving 212 shows.
    const Case cases[] = {
        {"AA AA", rkOk, 170, "OK"},
        {"D1 D1", rkCode, 209, "To big size of composition"},
        {"12 12", rkCode, 18, "Error: 18"},
        {"AA 00", rkBad, 170, "Error: 170, 0"},
        {"D4 D5", rkBad, 212, "Error: 212, 213"},
    };
    for (const Case &c : cases) {
        const TDeviceReply r = ClassifyReply(FromHex(c.hex));
        EXPECT_EQ(r.kind, c.kind) << c.hex;
        EXPECT_EQ(r.Code(), c.code) << c.hex;
        const QString text = r.kind == rkBad ? BadReplyText(r.first, r.second) : ReplyText(r.Code());
        EXPECT_EQ(text, QString::fromLatin1(c.text)) << c.hex;
    }
    // Any length other than two bytes is bad, even when every byte is 0xAA.
    EXPECT_EQ(ClassifyReply(FromHex("AA")).kind, rkBad);
    EXPECT_EQ(ClassifyReply(FromHex("AA AA AA")).kind, rkBad);
    // A built reply repeats its code byte, so it classifies as that code.
    EXPECT_EQ(Hex(BuildDeviceReply(drNoSpaceForFrame)), "D4 D4");
    ResetMessages();
}

TEST(Protocol, ReplyMessageNumbers)
{
    // Reply codes 200 to 208 map to messages 55 to 63 and 209 to 214 to 66 to 71, while 215 and
    // 216 take 65 and 64; 170 is the OK message 23, and codes outside these give -1.
    const std::pair<int, int> table[] = {
        {170, 23}, {200, 55}, {201, 56}, {202, 57}, {203, 58}, {204, 59}, {205, 60}, {206, 61}, {207, 62},
        {208, 63}, {209, 66}, {210, 67}, {211, 68}, {212, 69}, {213, 70}, {214, 71}, {215, 65}, {216, 64},
        {0, -1},   {18, -1},  {199, -1}, {217, -1}, {255, -1},
    };
    for (const auto &[code, message] : table)
        EXPECT_EQ(ReplyMessageNumber(uint8_t(code)), message) << code;
}

TEST(Protocol, StatusAnswer)
{
    // Thirteen big-endian bytes: current spot 00 03 = 3, frame in spot 9C 40 = 40000, frames from
    // start 00 01 86 A0 = 100000, upload state at index 8, last good spot 00 02 = 2 and good
    // frames 00 07 = 7; the resume request is the last four bytes.
    const QByteArray bytes = FromHex("00 03 9C 40 00 01 86 A0 01 00 02 00 07");
    const auto status = ParseDeviceStatus(bytes);
    ASSERT_TRUE(status);
    EXPECT_EQ(status->currentSpot, 3);
    EXPECT_EQ(status->frameInSpot, 40000);
    EXPECT_EQ(status->frameFromStart, 100000u);
    EXPECT_EQ(status->uploadState, usPartlyUploaded);
    EXPECT_EQ(status->lastGoodSpot, 2);
    EXPECT_EQ(status->goodFrames, 7);
    EXPECT_EQ(Hex(BuildDeviceStatus(*status)), Hex(bytes));
    EXPECT_EQ(Hex(ResumeRequestFromStatus(bytes)), "00 02 00 07");

    // Wrong sizes are refused; an unknown upload state is kept for the window to show.
    EXPECT_FALSE(ParseDeviceStatus(bytes.left(12)));
    EXPECT_FALSE(ParseDeviceStatus(bytes + '\0'));
    EXPECT_TRUE(ResumeRequestFromStatus(bytes.left(12)).isEmpty());
    QByteArray unknown = bytes;
    // Index 8 is the upload-state byte, so this puts state 7 in the status.
    unknown[8] = 7;
    ASSERT_TRUE(ParseDeviceStatus(unknown));
    EXPECT_EQ(ParseDeviceStatus(unknown)->uploadState, 7);
    EXPECT_FALSE(IsKnownUploadState(7));
    EXPECT_TRUE(IsKnownUploadState(usComplete));
}

TEST(Protocol, ResumeRequestAndItsValidity)
{
    EXPECT_EQ(Hex(BuildResumeRequest(3, 40000)), "00 03 9C 40");
    EXPECT_EQ(ParseResumeRequest(FromHex("00 03 9C 40")), (TResumePoint{3, 40000}));
    EXPECT_FALSE(ParseResumeRequest(FromHex("00 03 9C")));

    // Frame counts per spot: spot 0 has 5 frames, spot 1 has 40001 and spot 2 has none.
    const std::vector<uint16_t> counts = {5, 40001, 0};
    struct Case
    {
        uint8_t state;
        uint16_t spot;
        uint16_t frame;
        bool valid;
    };
    // Only the partly uploaded state is valid; the spot must be below the number of spots, here 3,
    // and the frame may equal its spot's count but not exceed it, so 5 of 5 passes, 6 fails and
    // frame 0 of the empty spot 2 passes.
    const Case cases[] = {
        {usPartlyUploaded, 0, 0, true},
        {usPartlyUploaded, 0, 5, true}, // every frame in, the end reply is still owed
        {usPartlyUploaded, 0, 6, false},
        {usPartlyUploaded, 1, 40000, true},
        {usPartlyUploaded, 2, 0, true},
        {usPartlyUploaded, 3, 0, false}, // no such spot
        {usComplete, 0, 0, false},
        {usNoComposition, 0, 0, false},
        {9, 0, 0, false},
    };
    for (const Case &c : cases) {
        TDeviceStatus s;
        s.uploadState = c.state;
        s.lastGoodSpot = c.spot;
        s.goodFrames = c.frame;
        EXPECT_EQ(IsResumePointValid(s, counts), c.valid) << int(c.state) << " " << c.spot << " " << c.frame;
    }
}

TEST(Protocol, SwitchPackets)
{
    struct Case
    {
        uint8_t mode;
        uint16_t spot;
        uint16_t frame;
        const char *hex;
    };
    // A switch packet is the five-byte head, the mode byte and two big-endian 16-bit values; only
    // smSetSpot writes its spot and frame, and the other modes here, unknown mode 6 included, send
    // zeros but keep their mode byte.
    const Case cases[] = {
        {smSetSpot, 0, 0, "56 6E 35 47 CE 00 0000 0000"},
        {smSetSpot, 0x0102, 0x0304, "56 6E 35 47 CE 00 0102 0304"},
        {smNextSpot, 5, 6, "56 6E 35 47 CE 01 0000 0000"},
        {smPreviousSpot, 0, 0, "56 6E 35 47 CE 02 0000 0000"},
        {smNextFrame, 0, 0, "56 6E 35 47 CE 03 0000 0000"},
        {smPreviousFrame, 0, 0, "56 6E 35 47 CE 04 0000 0000"},
        {6, 1, 1, "56 6E 35 47 CE 06 0000 0000"},
    };
    for (const Case &c : cases) {
        const QByteArray packet = BuildSwitchPacket(c.mode, c.spot, c.frame);
        EXPECT_EQ(packet.size(), SwitchPacketSize);
        EXPECT_EQ(Hex(packet), Hex(FromHex(c.hex))) << int(c.mode);
        const auto parsed = ParseSwitchPayload(QByteArrayView(packet).sliced(CommandHeadSize));
        ASSERT_TRUE(parsed);
        EXPECT_EQ(parsed->mode, c.mode);
    }
    // A payload of four bytes, one short of the five a switch carries, is refused.
    EXPECT_FALSE(ParseSwitchPayload(FromHex("00 0000 00")));
}

TEST(Protocol, DiscoveryAnswers)
{
    struct Case
    {
        const char *hex;
        std::optional<uint16_t> port;
        uint64_t cardMB;
    };
    // Records are a tag, a length and that many big-endian value bytes: 04 02 08 35 is the port
    // 0x0835 = 2101 and 0A 02 02 00 is 512 MB. Empty records are stepped over, card values are
    // ORed, 1 | 512 = 513, and a port above 65535 or a record running past the end gives no port.
    const Case cases[] = {
        {"01 01 07 04 02 08 35", 2101, 0},            // first record skipped by its length
        {"04 02 08 35 0A 02 02 00", 2101, 512},       // port record, then the card record
        {"0A 02 10 00", std::nullopt, 4096},          // 4 bytes: no port is read, the card size is
        {"0A 02 10 00 04", std::nullopt, 4096},       // a datagram ending after a tag byte
        {"04 04 00 01 00 00 00", std::nullopt, 0},    // a port above 65535
        {"01 09 00 04 02 08 35", std::nullopt, 0},    // a record running past the end
        {"0A 01 01 0A 02 02 00 04 01 05", 5, 513},    // card values ORed, a one-byte port
        {"02 00 04 02 1F 90 0A 02 02 00", 8080, 512}, // an empty record before the port
    };
    for (const Case &c : cases) {
        const QByteArray answer = FromHex(c.hex);
        EXPECT_EQ(DiscoveryTcpPort(answer), c.port) << c.hex;
        EXPECT_EQ(DiscoveryCardSizeMB(answer), c.cardMB) << c.hex;
    }

    QByteArray built;
    // Built records come out as tag, length and big-endian value; 70000 in four bytes is 00 01 11
    // 70.
    AppendDiscoveryRecord(built, dtTcpPort, 2101, 2);
    AppendDiscoveryRecord(built, dtCardSizeMB, 70000, 4);
    // A length of zero appends nothing.
    AppendDiscoveryRecord(built, 1, 1, 0); // no record of no bytes
    EXPECT_EQ(Hex(built), "04 02 08 35 0A 04 00 01 11 70");
}
