// The simulated controller on 127.0.0.1, driven by a blocking client in the test's thread.
#include <gtest/gtest.h>

#include "DisplayFixtures.h"
#include "SimClient.h"
#include "SimFixtures.h"
#include "common/TestSupport.h"
#include "tools/simulator/Udevicesimulator.h"

using namespace vx5test;

namespace {

const QByteArray OK = QByteArray::fromHex("AAAA");

// Each test gets a freshly started simulator and one client. Tests connect by themselves, so a
// test can try a refused or stalled connection before any device check.
class SimulatorTest : public testing::Test
{
protected:
    void SetUp() override
    {
        TSimOptions options;
        options.display = CrossWiredDisplay();
        // An ASSERT in SetUp stops the test before its body runs, and the simulator's own error
        // text is printed.
        ASSERT_TRUE(sim.Start(options)) << sim.LastError().toStdString();
        // Every later Connect uses this port, so a zero here means the tests have nothing to
        // reach.
        ASSERT_NE(sim.TcpPort(), 0);
    }

    // Connects and passes the device check.
    void Open()
    {
        ASSERT_TRUE(client.Connect(sim.TcpPort()));
        // Probe returns the raw answer to the device check, and IsAcceptedDeviceInfo decides
        // whether the client would go on with it.
        ASSERT_TRUE(IsAcceptedDeviceInfo(client.Probe()));
    }

    // The upload of a composition of two spots (2 frames, 1 frame) up to the end of spot 0.
    QByteArray UploadFirstSpot()
    {
        // Collects every byte written, so that a test can compare the whole upload with what the
        // simulator received.
        QByteArray sent;
        // The lambda uses EXPECT rather than ASSERT because ASSERT macros need a function that
        // returns void, and this helper returns a QByteArray.
        auto send = [&](const QByteArray &bytes) {
            sent += bytes;
            EXPECT_TRUE(client.Send(bytes));
        };
        // A head and its payload go out as separate writes, and one two-byte reply follows both.
        // The schedule {2, 1} gives spot 0 two frames and spot 1 one frame.
        send(BuildCommandHead(cmdComposition));
        send(ScheduleBlock({2, 1}));
        EXPECT_EQ(client.Read(2), OK);
        send(BuildCommandHead(cmdSpot));
        send(SpotHeader("First", 0));
        EXPECT_EQ(client.Read(2), OK);
        // Frame 0 is packed with display time 250, and frame 1 is run-length. Only one reply is
        // read after both frames: it is the end reply of spot 0, sent once its second and last
        // frame has arrived.
        send(FramePacket(0, false, TestPicturePacked(), 250));
        send(FramePacket(1, true, BlackRunLength(), 40));
        EXPECT_EQ(client.Read(2), OK);
        return sent;
    }

    TDeviceSimulator sim;
    TSimClient client;
};

} // namespace

// Each case sets the fault and version, then makes a fresh connection. The record at the end
// therefore counts all four connections together.
TEST_F(SimulatorTest, DeviceCheckAnswersAndFaults)
{
    struct Case
    {
        eProbeFault fault;
        uint8_t version;
        const char *answer; // what the client's device check receives
    };
    const Case cases[] = {
        {pfNone, 2, "Vn5G"},
        {pfNone, 1, "Vn5G"},
        {pfWrongAnswer, 2, "No\x02"},
        {pfWrongDeviceInfo, 2, "Vn4X"},
    };
    for (const Case &c : cases) {
        sim.SetProbeFault(c.fault);
        sim.SetProbeVersion(c.version);
        ASSERT_TRUE(client.Connect(sim.TcpPort()));
        const QByteArray got = client.Probe();
        // Only the prefix is compared because a device info answer's length depends on the
        // version, and that length is checked just below.
        EXPECT_TRUE(got.startsWith(c.answer)) << Hex(got).toStdString();
        // The wrong-answer case is left out here, while both healthy cases and the
        // wrong-device-info case get their length checked.
        if (got.startsWith("Vn")) {
            EXPECT_EQ(got.size(), DeviceInfoAnswerSize(c.version));
        }
    }
    const TSimRecord rec = sim.Record();
    EXPECT_EQ(rec.probes, 4);
    EXPECT_EQ(rec.deviceInfos, 3); // no "KRVi" after a wrong probe answer
    EXPECT_EQ(rec.connections, 4);
}

TEST_F(SimulatorTest, SingleCommands)
{
    // The guard is made from the DefaultEraseGuard bytes. An erase with exactly these bytes is
    // accepted, while eight zero bytes are refused.
    const QByteArray guard(reinterpret_cast<const char *>(DefaultEraseGuard.data()), EraseGuardSize);
    struct Case
    {
        uint8_t command;
        QByteArray payload;
        QByteArray answer;
    };
    // The order matters. SetConfig comes before the good erase, so the record it stores is gone
    // afterwards. Switch, resume and spot arrive with no composition uploaded. Port codes 03, FE
    // and FF are accepted and 09 is not.
    const Case cases[] = {
        {cmdInfo, {}, FromHex("0000 0000 00000000 00 0000 0000")},
        {cmdGetStatus, {}, FromHex("0000 0000 00000000 00 0000 0000")},
        {cmdSetNetwork, QByteArray(NetworkBlockSize, '\x01'), OK},
        {cmdSetConfig, ConfigImage().left(ConfigRecordSize), OK},
        {cmdSetFonts, ConfigImage().mid(ConfigRecordSize), OK},
        {cmdReset, {}, OK},
        {cmdSetDateTime, DateTimeBytes(), OK},
        {cmdErase, QByteArray(8, '\0'), FromHex("CC CC")}, // a wrong guard: value out of range
        {cmdErase, guard, OK},
        {cmdShowPorts, FromHex("03"), OK},
        {cmdShowPorts, FromHex("FE"), OK},
        {cmdShowPorts, FromHex("FF"), OK},
        {cmdShowPorts, FromHex("09"), FromHex("CC CC")},
        {cmdSwitch, FromHex("01 0000 0000"), FromHex("D0 D0")}, // no composition
        {cmdResume, FromHex("0000 0000"), FromHex("D0 D0")},
        {cmdSpot, SpotHeader("A", 0), FromHex("D0 D0")},
        {0x55, {}, FromHex("C8 C8")}, // unknown command
    };
    Open();
    // Replies are compared as hex so that a mismatch prints bytes, and the streamed command number
    // names the failing case.
    for (const Case &c : cases)
        EXPECT_EQ(Hex(client.Command(c.command, c.payload)), Hex(c.answer)) << int(c.command);

    // This GetConfig comes after the erase, so it must return a full-size record that the
    // simulator makes by itself.
    const QByteArray config = client.Command(cmdGetConfig);
    EXPECT_EQ(config.size(), ConfigRecordSize);
    EXPECT_EQ(Hex(config.left(4)), "00 20 00 10") << "after the erase the default record: 32 x 16";

    const TSimRecord rec = sim.Record();
    // The +1 is this GetConfig. The probe and device info request from Open are not counted as
    // commands.
    EXPECT_EQ(rec.commands.size(), std::size(cases) + 1);
    EXPECT_EQ(rec.networkBlock, QByteArray(NetworkBlockSize, '\x01'));
    EXPECT_EQ(rec.dateTimeBlock, DateTimeBytes());
    EXPECT_TRUE(rec.configRecord.isEmpty()) << "erased";
    EXPECT_EQ(rec.PayloadsOf(cmdSetFonts).front(), ConfigImage().mid(ConfigRecordSize));
    // Two errors only: the unknown command and the no-composition replies answer with codes but
    // are not recorded as errors.
    EXPECT_EQ(rec.errors.size(), 2) << "the wrong erase guard and port 9";
}

TEST_F(SimulatorTest, ConfigurationIsKeptAndServed)
{
    Open();
    QByteArray record = ConfigImage().left(ConfigRecordSize);
    // One byte is changed so that the GetConfig reply must be the record just stored, not the
    // unchanged ConfigImage.
    record[1141] = 9;
    EXPECT_EQ(client.Command(cmdSetConfig, record), OK);
    EXPECT_EQ(client.Command(cmdGetConfig), record);
    // A 10-byte record is injected directly. The next line shows that GetConfig pads it with zeros
    // up to ConfigRecordSize.
    sim.SetConfigRecord(QByteArray(10, '\x07'));
    EXPECT_EQ(client.Command(cmdGetConfig), QByteArray(10, '\x07') + QByteArray(ConfigRecordSize - 10, '\0'));
}

TEST_F(SimulatorTest, WholeUploadIsDecodedAndRecorded)
{
    Open();
    // sent already holds spot 0's upload, and the lambda below appends spot 1 so the total can be
    // compared at the end.
    QByteArray sent = UploadFirstSpot();
    auto send = [&](const QByteArray &bytes) {
        sent += bytes;
        ASSERT_TRUE(client.Send(bytes));
    };
    send(BuildCommandHead(cmdSpot));
    send(SpotHeader("Second", 1));
    EXPECT_EQ(client.Read(2), OK);
    // 70000 % 65536 = 4464, the value that survives a 16-bit display time. The recorded frame 2 is
    // expected to carry 4464.
    send(FramePacket(0, false, TestPicturePacked(), 70000 % 65536));
    // Spot 1 has a single frame, so this one reply ends both the spot and the composition, and
    // status then reports usComplete.
    EXPECT_EQ(client.Read(2), OK);
    const auto status = ParseDeviceStatus(client.Command(cmdGetStatus));
    ASSERT_TRUE(status);
    EXPECT_EQ(status->uploadState, usComplete);
    EXPECT_EQ(status->lastGoodSpot, 1);
    // goodFrames is 1 although three frames were uploaded: it counts the frames of the last spot,
    // which is spot 1 with its one frame.
    EXPECT_EQ(status->goodFrames, 1);

    const TSimRecord rec = sim.Record();
    // On failure, all recorded errors are printed, one per line.
    EXPECT_TRUE(rec.errors.isEmpty()) << rec.errors.join(QLatin1Char('\n')).toStdString();
    ASSERT_TRUE(rec.schedule);
    EXPECT_EQ(rec.schedule->frameCounts, (std::vector<uint16_t>{2, 1}));
    EXPECT_EQ(rec.scheduleBlock, ScheduleBlock({2, 1}));
    ASSERT_EQ(rec.spotHeaders.size(), 2u);
    EXPECT_EQ(rec.spotHeaders[0].name, QByteArray("First"));
    EXPECT_EQ(rec.spotHeaders[1].number, 1);
    ASSERT_EQ(rec.frames.size(), 3u);
    EXPECT_EQ(rec.frames[0].pixels, TestPicturePixels());
    EXPECT_EQ(rec.frames[0].head.displayTime, 250);
    // The run-length BlackRunLength payload decodes to 512 zero pixels, and the frame keeps its
    // compressed flag.
    EXPECT_EQ(rec.frames[1].pixels, QByteArray(512, '\0'));
    EXPECT_TRUE(rec.frames[1].head.compressed);
    EXPECT_EQ(rec.frames[2].spot, 1);
    EXPECT_EQ(rec.frames[2].head.displayTime, 4464);
    // Everything the client wrote after the device check arrived unchanged.
    ASSERT_EQ(rec.received.size(), 1);
    // The device check that Open performs is a probe followed by a device info request. The status
    // command at the end adds only its head, because it has no payload.
    const QByteArray probe = BuildProbe() + BuildDeviceInfoRequest();
    EXPECT_EQ(rec.received[0], probe + sent + BuildCommandHead(cmdGetStatus));
}

// Without decoding, the packet heads still carry the exchange: sizes, frame numbers and the
// codes that follow from them; a payload is taken unread and no frame is recorded.
TEST_F(SimulatorTest, FramesNotDecodedAreCheckedByTheirHeads)
{
    // With decoding off, frames are only counted. That is why the record's frames list stays empty
    // at the end.
    sim.SetDecodeFrames(false);
    Open();
    struct Case
    {
        const char *what;
        QByteArray packet;
        const char *reply;
    };
    // The replies are D2 for any size the packet head makes impossible and D5 for a frame number
    // other than the one due, here 0.
    const Case cases[] = {
        {"packed frame", FramePacket(0, false, TestPicturePacked()), "AA AA"},
        {"run-length frame", FramePacket(0, true, BlackRunLength()), "AA AA"},
        {"run-length garbage of a fitting length goes unnoticed", FramePacket(0, true, FromHex("FF FF 00")), "AA AA"},
        {"packed frame of another size", FramePacket(0, false, QByteArray(10, '\0')), "D2 D2"},
        {"empty run-length payload", FramePacket(0, true, {}), "D2 D2"},
        {"run-length payload longer than the packed frame", FramePacket(0, true, QByteArray(257, '\0')), "D2 D2"},
        {"wrong frame number", FramePacket(1, true, BlackRunLength()), "D5 D5"},
    };
    int errors = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // A new one-frame composition and spot before every case restart the upload, so each
        // packet is judged as frame 0 of a fresh spot.
        ASSERT_EQ(client.Command(cmdComposition, ScheduleBlock({1})), OK);
        ASSERT_EQ(client.Command(cmdSpot, SpotHeader("X", 0)), OK);
        ASSERT_TRUE(client.Send(c.packet));
        EXPECT_EQ(Hex(client.Read(2)), c.reply);
        // Any reply other than the OK acknowledgement counts as one recorded error. The total is
        // checked against rec.errors below.
        errors += QByteArray(c.reply) == "AA AA" ? 0 : 1;
        // The controller reads on in step: the next command is understood.
        EXPECT_TRUE(ParseDeviceStatus(client.Command(cmdGetStatus)).has_value());
    }
    const TSimRecord rec = sim.Record();
    // framesReceived counts every frame packet, including those answered with an error code.
    EXPECT_EQ(rec.framesReceived, int(std::size(cases)));
    EXPECT_TRUE(rec.frames.empty());
    EXPECT_EQ(rec.errors.size(), errors);
}

TEST_F(SimulatorTest, SwitchMovesPlaybackOfACompleteComposition)
{
    Open();
    UploadFirstSpot();
    // BuildCommandPacket writes the head and payload in one piece, unlike the separate writes in
    // UploadFirstSpot.
    ASSERT_TRUE(client.Send(BuildCommandPacket(cmdSpot, SpotHeader("Second", 1))));
    ASSERT_EQ(client.Read(2), OK);
    ASSERT_TRUE(client.Send(FramePacket(0, true, BlackRunLength())));
    ASSERT_EQ(client.Read(2), OK);
    // The schedule holds two spots, so a header for spot 2 is refused.
    EXPECT_EQ(client.Command(cmdSpot, SpotHeader("Third", 2)), FromHex("D3 D3")) << "no space for a spot";

    struct Case
    {
        QByteArray packet;
        QByteArray reply;
        uint16_t spot;
        uint16_t frame;
        uint32_t fromStart;
    };
    // The rows run in order on one playback position. From spot 0 frame 0: next spot gives spot 1,
    // and fromStart is 2 because spot 0 has two frames. The next one wraps back to spot 0. Next
    // frame gives frame 1 and fromStart 1. Previous spot wraps to spot 1. Setting (0, 1) gives
    // back fromStart 1. Spot 2 does not exist, gets CC, and leaves the position unchanged.
    const Case cases[] = {
        {BuildSwitchPacket(smNextSpot), OK, 1, 0, 2},
        {BuildSwitchPacket(smNextSpot), OK, 0, 0, 0},
        {BuildSwitchPacket(smNextFrame), OK, 0, 1, 1},
        {BuildSwitchPacket(smPreviousSpot), OK, 1, 0, 2},
        {BuildSwitchPacket(smSetSpot, 0, 1), OK, 0, 1, 1},
        {BuildSwitchPacket(smSetSpot, 2, 0), FromHex("CC CC"), 0, 1, 1},
    };
    for (const Case &c : cases) {
        ASSERT_TRUE(client.Send(c.packet));
        EXPECT_EQ(Hex(client.Read(2)), Hex(c.reply));
        // The Info answer has the same layout as the status answer, so ParseDeviceStatus reads
        // both.
        const auto status = ParseDeviceStatus(client.Command(cmdInfo));
        ASSERT_TRUE(status);
        EXPECT_EQ(status->currentSpot, c.spot);
        EXPECT_EQ(status->frameInSpot, c.frame);
        EXPECT_EQ(status->frameFromStart, c.fromStart);
    }
}

TEST_F(SimulatorTest, FaultyUploadsAreAnsweredWithCodes)
{
    Open();
    // A picture the display cannot show.
    EXPECT_EQ(Hex(client.Command(cmdComposition, ScheduleBlock({1}, 64, 16))), "D2 D2");
    // More frames than the card holds (512 MB: 12944 frames).
    EXPECT_EQ(Hex(client.Command(cmdComposition, ScheduleBlock({12945}))), "D1 D1");
    // A spot header out of order.
    ASSERT_EQ(client.Command(cmdComposition, ScheduleBlock({3})), OK);
    // Spot 1's header arrives while spot 0 is due, and is refused.
    EXPECT_EQ(Hex(client.Command(cmdSpot, SpotHeader("X", 1))), "CC CC");
    // Wrong frame number, then a frame of the wrong size: the first fault's code ends the spot.
    ASSERT_EQ(client.Command(cmdSpot, SpotHeader("X", 0)), OK);
    // All three frames are written before anything is read. Frame 0 is good, frame 7 arrives where
    // 1 is due, and the size fault in the third packet is recorded but not answered separately.
    ASSERT_TRUE(client.Send(FramePacket(0, true, BlackRunLength())));
    ASSERT_TRUE(client.Send(FramePacket(7, true, BlackRunLength())));
    ASSERT_TRUE(client.Send(FramePacket(2, false, QByteArray(10, '\0'))));
    EXPECT_EQ(Hex(client.Read(2)), "D5 D5");
    const auto status = ParseDeviceStatus(client.Command(cmdGetStatus));
    ASSERT_TRUE(status);
    EXPECT_EQ(status->uploadState, usPartlyUploaded);
    EXPECT_EQ(status->lastGoodSpot, 0);
    EXPECT_EQ(status->goodFrames, 1);
    // Five errors: the D2 and D1 compositions, the CC header, the wrong frame number and the wrong
    // size.
    EXPECT_EQ(sim.Record().errors.size(), 5);
}

TEST_F(SimulatorTest, HangUpMidSpotThenResume)
{
    // The simulator closes the connection after the first frame, so the second packet below is
    // never read.
    sim.SetHangUpAfterFrames(1);
    Open();
    ASSERT_EQ(client.Command(cmdComposition, ScheduleBlock({3})), OK);
    ASSERT_EQ(client.Command(cmdSpot, SpotHeader("S", 0)), OK);
    // The Send results are not checked because the connection may already be closing while these
    // writes go out.
    client.Send(FramePacket(0, false, TestPicturePacked()));
    client.Send(FramePacket(1, false, TestPicturePacked()));
    EXPECT_TRUE(client.WaitClosed());
    // The hang-up is recorded on the simulator's side, so the test waits for the record rather
    // than relying only on the client seeing the close.
    EXPECT_TRUE(sim.WaitFor([](const TSimRecord &r) { return r.hangUps == 1; }, 2000));

    // Reconnect without a device check: status names spot 0 and one good frame.
    ASSERT_TRUE(client.Connect(sim.TcpPort()));
    // The raw status is kept so that the resume request can be built from it.
    const QByteArray statusBytes = client.Command(cmdGetStatus);
    const auto status = ParseDeviceStatus(statusBytes);
    ASSERT_TRUE(status);
    EXPECT_EQ(status->uploadState, usPartlyUploaded);
    EXPECT_EQ(status->lastGoodSpot, 0);
    EXPECT_EQ(status->goodFrames, 1);
    // Frame 2 of spot 0 is asked for while only frame 0 is good, so the resume is refused.
    EXPECT_EQ(Hex(client.Command(cmdResume, BuildResumeRequest(0, 2))), "D5 D5") << "beyond the good frames";
    EXPECT_EQ(client.Command(cmdResume, ResumeRequestFromStatus(statusBytes)), OK);
    client.Send(FramePacket(1, false, TestPicturePacked()));
    client.Send(FramePacket(2, true, BlackRunLength()));
    // Frames 1 and 2 complete the three-frame spot and with it the one-spot composition, so one
    // reply ends both.
    EXPECT_EQ(client.Read(2), OK);
    EXPECT_EQ(ParseDeviceStatus(client.Command(cmdGetStatus))->uploadState, usComplete);

    const TSimRecord rec = sim.Record();
    // There is only one probe, since the reconnect skipped the device check. There is only one
    // spot header, since a resume does not send the header again.
    EXPECT_EQ(rec.probes, 1);
    EXPECT_EQ(rec.spotHeaders.size(), 1u);
    ASSERT_EQ(rec.frames.size(), 3u);
    EXPECT_EQ(rec.frames[1].index, 1);
    EXPECT_EQ(rec.frames[2].index, 2);
    EXPECT_EQ(rec.framesReceived, 3) << "the frame after the hang-up was never read";
}

TEST_F(SimulatorTest, HangUpAtTheLastFrameOfASpot)
{
    // The hang-up comes after the spot's last frame and before its end reply: the resume
    // names a frame equal to the spot's count, and the end reply follows the resume reply.
    sim.SetHangUpAfterFrames(2);
    Open();
    ASSERT_EQ(client.Command(cmdComposition, ScheduleBlock({2, 1})), OK);
    ASSERT_EQ(client.Command(cmdSpot, SpotHeader("A", 0)), OK);
    client.Send(FramePacket(0, true, BlackRunLength()));
    client.Send(FramePacket(1, true, BlackRunLength()));
    // The end reply for spot 0 is not sent before the hang-up.
    EXPECT_TRUE(client.Read(2).isEmpty());
    EXPECT_TRUE(client.WaitClosed());

    ASSERT_TRUE(client.Connect(sim.TcpPort()));
    const QByteArray statusBytes = client.Command(cmdGetStatus);
    EXPECT_EQ(Hex(ResumeRequestFromStatus(statusBytes)), "00 00 00 02");
    // Four bytes are read so that the resume reply and the spot's deferred end reply are taken
    // together.
    EXPECT_EQ(Hex(client.Command(cmdResume, ResumeRequestFromStatus(statusBytes), 4)), "AA AA AA AA");
    // Once spot 0 is complete, the resume point taken from status moves on to the following spot.
    EXPECT_EQ(Hex(ResumeRequestFromStatus(client.Command(cmdGetStatus))), "00 01 00 00");
}

TEST_F(SimulatorTest, RefuseAfterHangUp)
{
    sim.SetHangUpAfterFrames(1, 5);
    // After the hang-up, the simulator refuses connections until SetRefuseConnections(false) is
    // called.
    sim.SetRefuseAfterHangUp(true);
    Open();
    ASSERT_EQ(client.Command(cmdComposition, ScheduleBlock({2})), OK);
    ASSERT_EQ(client.Command(cmdSpot, SpotHeader("A", 0)), OK);
    client.Send(FramePacket(0, true, BlackRunLength()));
    EXPECT_TRUE(client.WaitClosed());
    EXPECT_FALSE(client.Connect(sim.TcpPort(), 1000));
    EXPECT_EQ(client.Socket().error(), QAbstractSocket::ConnectionRefusedError);
    sim.SetRefuseConnections(false);
    ASSERT_TRUE(client.Connect(sim.TcpPort()));
    // The frame accepted before the hang-up is still counted after the refusal ends.
    EXPECT_EQ(ParseDeviceStatus(client.Command(cmdGetStatus))->goodFrames, 1);
}

TEST_F(SimulatorTest, RefusedStalledAndHungUpConnections)
{
    sim.SetRefuseConnections(true);
    // With a 1000 timeout, Connect fails and the socket reports a refusal rather than a timeout.
    EXPECT_FALSE(client.Connect(sim.TcpPort(), 1000));
    EXPECT_EQ(client.Socket().error(), QAbstractSocket::ConnectionRefusedError);
    sim.SetRefuseConnections(false);
    Open();

    // In a stall, the connection is accepted but nothing is answered. The client gives up after
    // 150 and reads nothing.
    sim.SetStall(true);
    ASSERT_TRUE(client.Connect(sim.TcpPort()));
    client.Send(BuildProbe());
    EXPECT_TRUE(client.Read(3, 150).isEmpty());
    sim.SetStall(false);

    // pfHangUp closes the connection on the probe without answering it.
    sim.SetProbeFault(pfHangUp);
    ASSERT_TRUE(client.Connect(sim.TcpPort()));
    client.Send(BuildProbe());
    EXPECT_TRUE(client.Read(3).isEmpty());
    EXPECT_TRUE(client.WaitClosed());

    sim.SetProbeFault(pfNone);
    // A per-command fault: a reset now closes the connection. hangUps reaching 2 counts this one
    // together with the probe hang-up.
    sim.SetCommandFault(cmdReset, TSimFault::HangUp());
    Open();
    EXPECT_TRUE(client.Command(cmdReset).isEmpty());
    EXPECT_TRUE(client.WaitClosed());
    EXPECT_EQ(sim.Record().hangUps, 2);

    // The stall fault replaces the hang-up fault for reset. Both faulted resets are still recorded
    // as commands.
    sim.SetCommandFault(cmdReset, TSimFault::Stall());
    Open();
    ASSERT_TRUE(client.Send(BuildCommandHead(cmdReset)));
    EXPECT_TRUE(client.Read(2, 150).isEmpty());
    EXPECT_EQ(sim.Record().CountOf(cmdReset), 2);
}

TEST_F(SimulatorTest, ReplyFaults)
{
    struct Case
    {
        uint8_t command;
        TSimFault fault;
        QByteArray payload;
        QByteArray answer;
    };
    // Code replaces a reply with the given code, and Raw sends exactly the given bytes, even when
    // their length differs from a normal reply.
    const Case cases[] = {
        {cmdSetFonts, TSimFault::Code(drNoConfiguration), QByteArray(FontBlockSize, '\0'), FromHex("CF CF")},
        {cmdComposition, TSimFault::Raw(FromHex("AA 00")), ScheduleBlock({1}), FromHex("AA 00")},
        {cmdGetStatus, TSimFault::Raw(FromHex("01 02 03")), {}, FromHex("01 02 03")},
    };
    Open();
    for (const Case &c : cases) {
        sim.SetCommandFault(c.command, c.fault);
        // The expected answer's size is passed as the read length, so the three-byte raw reply is
        // read whole.
        EXPECT_EQ(Hex(client.Command(c.command, c.payload, int(c.answer.size()))), Hex(c.answer)) << int(c.command);
    }
    EXPECT_TRUE(sim.Record().fontBlock.isEmpty()) << "a faulted command is not carried out";
    // The composition under a Raw fault was not carried out either, so no composition exists.
    EXPECT_EQ(sim.Record().status.uploadState, usNoComposition);

    // Per-command faults are cleared first, so only the garbage mode acts on the next replies.
    sim.ClearFaults();
    sim.SetGarbageReplies(true);
    EXPECT_EQ(Hex(client.Command(cmdReset)), "5A A5");
    // Even in garbage mode, the Info reply keeps the length of a status answer.
    EXPECT_EQ(client.Command(cmdInfo).size(), StatusAnswerSize);
    sim.SetGarbageReplies(false);

    TDeviceStatus bogus;
    bogus.uploadState = usPartlyUploaded;
    bogus.lastGoodSpot = 999;
    bogus.goodFrames = 65535;
    // Out-of-range values go through the override and parse back unchanged, without being checked
    // against the simulator's own state.
    sim.SetStatusOverride(bogus);
    EXPECT_EQ(ParseDeviceStatus(client.Command(cmdGetStatus)), bogus);

}

TEST_F(SimulatorTest, SpotEndFaults)
{
    // The end reply of spot 0 is replaced by the given code.
    sim.SetSpotEndFault(TSimFault::Code(drNoSpaceForFrame), 0);
    Open();
    client.Send(BuildCommandPacket(cmdComposition, ScheduleBlock({1, 1})));
    ASSERT_EQ(client.Read(2), OK);
    client.Send(BuildCommandPacket(cmdSpot, SpotHeader("A", 0)));
    ASSERT_EQ(client.Read(2), OK);
    client.Send(FramePacket(0, true, BlackRunLength()));
    EXPECT_EQ(Hex(client.Read(2)), "D4 D4");
    EXPECT_EQ(sim.Record().status.lastGoodSpot, 0) << "the spot stays in progress";
}

TEST_F(SimulatorTest, DiscoveryResponder)
{
    const uint16_t udp = sim.UdpPort();
    ASSERT_NE(udp, 0);
    // UdpExchange sends one datagram and returns the answer, or an empty array if none arrives in
    // time.
    QByteArray answer = UdpExchange(udp, BuildDiscoveryQuery());
    EXPECT_EQ(DiscoveryTcpPort(answer), sim.TcpPort());
    EXPECT_EQ(DiscoveryCardSizeMB(answer), 512u);

    sim.SetCardSizeMB(0);
    answer = UdpExchange(udp, BuildDiscoveryQuery());
    // With a card size of 0, the answer is 4 bytes long and still reports a card size of 0.
    EXPECT_EQ(answer.size(), 4);
    EXPECT_EQ(DiscoveryCardSizeMB(answer), 0u);

    // An injected answer is sent exactly as given, and the client reads the TCP port from those
    // bytes.
    sim.SetDiscoveryAnswer(FromHex("01 01 07 04 02 08 35"));
    EXPECT_EQ(DiscoveryTcpPort(UdpExchange(udp, BuildDiscoveryQuery())), 2101);

    sim.SetDiscoverySilent(true);
    EXPECT_TRUE(UdpExchange(udp, BuildDiscoveryQuery(), 150).isEmpty());
    sim.SetDiscoverySilent(false);
    // A datagram that is not a discovery query gets no answer.
    EXPECT_TRUE(UdpExchange(udp, "HELLO", 150).isEmpty());
    // All five datagrams are recorded, including the two that got no answer.
    EXPECT_EQ(sim.Record().datagrams.size(), 5u);
}
