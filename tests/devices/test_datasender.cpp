// The sender thread's single commands against a simulated controller on 127.0.0.1.
#include "DisplayFixtures.h"
#include "SenderFixture.h"

#include "common/TestSupport.h"
#include "devices/Usocketreason.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QHostAddress>
#include <QTcpServer>
#include <QTimer>

#include <algorithm>
#include <iterator>
#include <numeric>

using namespace vx5test;

namespace {

// Every test here gets a simulator on the loopback address with a display given as
// TSimDisplay::Rectangle(2, 1); the fatal check in SetUp skips the test body when the simulator
// cannot start.
class SingleCommandTest : public SenderTest
{
protected:
    TDeviceSimulator sim;

    void SetUp() override { ASSERT_TRUE(StartSim(sim, TSimDisplay::Rectangle(2, 1))); }

    // The events up to the device check of a command to the simulator.
    std::vector<TSenderEvent> Opening() const
    {
        return {Connecting(sim.TcpPort()), St(ssConnected),
                Checking(sim.TcpPort())};
    }
    // A connected run always ends by disconnecting, then WM_SENDER_FINISHED with the success value
    // in both parameters.
    static std::vector<TSenderEvent> Closing(uint32_t success)
    {
        return {St(ssDisconnecting), St(ssDisconnected), Ev(WM_SENDER_FINISHED, success, int32_t(success))};
    }
    // Joins the opening, the command's own events and the closing into the full sequence of
    // events.
    std::vector<TSenderEvent> Expected(const std::vector<TSenderEvent> &middle, uint32_t success) const
    {
        std::vector<TSenderEvent> all = Opening();
        all.insert(all.end(), middle.begin(), middle.end());
        const std::vector<TSenderEvent> tail = Closing(success);
        all.insert(all.end(), tail.begin(), tail.end());
        return all;
    }
};

// A repeatable test payload: byte i is (31i + seed) mod 256, so seed 1 gives 01 20 3F ….
QByteArray Bytes(int size, int seed)
{
    QByteArray b(size, '\0');
    for (int i = 0; i < size; ++i)
        b[i] = char((i * 31 + seed) & 0xFF);
    return b;
}

// Copies EraseGuardSize bytes of the guard's storage, the form in which the controller records the
// erase payload.
QByteArray GuardBytes(const TEraseGuard &guard)
{
    return QByteArray(reinterpret_cast<const char *>(guard.data()), EraseGuardSize);
}

} // namespace

TEST_F(SingleCommandTest, EveryCommandIsSentAndAnswered)
{
    const TSenderEvent ok = Ev(WM_SENDER_DEVICE_REPLY, drOk);
    const TSenderEvent hidePanel = Ev(WM_SENDER_SHOW_PANEL, 0);
    const QByteArray image = ConfigImage();
    struct Case
    {
        uint8_t command;
        QByteArray payload;
        int replySize;
        std::vector<TSenderEvent> middle;
        QByteArray sentPayload; // what the controller must have received after the head
        int answerSize;         // bytes of Reply()
    };
    // Reading commands (info, status, configuration) end without a panel event, while commands
    // that change the device end with WM_SENDER_SHOW_PANEL 0. An erase with an empty payload still
    // sends the default guard. Ending the port presentation adds a stopping state. A configuration
    // image is sent as the first ConfigRecordSize bytes, then the rest as the fonts block, each
    // answered OK.
    const std::vector<Case> cases = {
        {cmdInfo, {}, 0, {ok}, {}, StatusAnswerSize},
        {cmdGetStatus, {}, 0, {ok}, {}, StatusAnswerSize},
        {cmdGetConfig, {}, ConfigRecordSize, {ok}, {}, ConfigRecordSize},
        {cmdSetNetwork, Bytes(NetworkBlockSize, 1), 0, {ok, hidePanel}, Bytes(NetworkBlockSize, 1), 2},
        {cmdReset, {}, 0, {ok, hidePanel}, {}, 2},
        {cmdSetDateTime, DateTimeBytes(), 0, {ok, hidePanel}, DateTimeBytes(), 2},
        {cmdErase, {}, 0, {ok, hidePanel}, GuardBytes(DefaultEraseGuard), 2},
        {cmdShowPorts, QByteArray(1, 3), 0, {ok, hidePanel}, QByteArray(1, 3), 2},
        {cmdShowPorts, QByteArray(1, char(EndPortPresentation)), 0,
         {St(ssStoppingPortDisplay, ckSuccess), ok, hidePanel}, QByteArray(1, char(EndPortPresentation)), 2},
        {cmdSetConfig, image, 0, {St(ssSendingConfig), ok, St(ssSendingFonts), ok, hidePanel},
         image.left(ConfigRecordSize), 2},
    };
    // Each case clears the simulator's record and uses a new recorder and sender. A wait that
    // passes its 10-second deadline fails the case rather than hanging.
    for (const Case &c : cases) {
        SCOPED_TRACE(int(c.command));
        sim.ClearRecord();
        TEventRecorder events;
        TDataSender sender(QStringLiteral("127.0.0.1"), sim.TcpPort(), c.command, c.payload, c.replySize,
                           FastSettings());
        events.Attach(sender);
        sender.start();
        ASSERT_TRUE(sender.wait(QDeadlineTimer(10000)));
        EXPECT_EVENTS(events.Events(), Expected(c.middle, 1));
        EXPECT_EQ(sender.Success(), 1);
        EXPECT_EQ(sender.Reply().size(), c.answerSize);

        const TSimRecord rec = sim.Record();
        // One probe and one device-information query come before the command on each connection.
        EXPECT_EQ(rec.probes, 1);
        EXPECT_EQ(rec.deviceInfos, 1);
        ASSERT_GE(rec.commands.size(), 1u);
        EXPECT_EQ(rec.commands.front().command, c.command);
        EXPECT_EQ(Hex(rec.commands.front().payload), Hex(c.sentPayload));
        if (c.command == cmdSetConfig) {
            ASSERT_EQ(rec.commands.size(), 2u);
            EXPECT_EQ(rec.commands[1].command, cmdSetFonts);
            EXPECT_TRUE(rec.fontBlock == image.mid(ConfigRecordSize));
        } else {
            EXPECT_EQ(rec.commands.size(), 1u);
        }
        // Only answers longer than the 2-byte acknowledgement carry data worth comparing with what
        // the simulator sent.
        if (c.answerSize > 2) {
            EXPECT_EQ(Hex(sender.Reply()), Hex(rec.commands.front().answer));
        }
        EXPECT_TRUE(rec.errors.isEmpty()) << rec.errors.join('\n').toStdString();
    }
}

TEST_F(SingleCommandTest, RepliesOtherThanOkFailTheCommand)
{
    const TSenderEvent showPanel = Ev(WM_SENDER_SHOW_PANEL, 1);
    struct Case
    {
        const char *name;
        uint8_t command;
        TSimFault fault;
        std::vector<TSenderEvent> middle;
    };
    // A two-byte code other than drOk fails the command, even a code with no name, and is reported
    // with its value. Two unequal bytes are a bad reply carrying both bytes, here 0xAA and 0.
    // Every failure raises the panel with 1.
    const std::vector<Case> cases = {
        {"reply code", cmdReset, TSimFault::Code(drNoConfiguration),
         {Ev(WM_SENDER_DEVICE_REPLY, drNoConfiguration), showPanel}},
        {"unlisted code", cmdReset, TSimFault::Code(0x12), {Ev(WM_SENDER_DEVICE_REPLY, 0x12), showPanel}},
        {"unequal bytes", cmdReset, TSimFault::Raw(FromHex("AA 00")), {Ev(WM_SENDER_BAD_REPLY, 0xAA, 0), showPanel}},
        {"configuration refused", cmdSetConfig, TSimFault::Code(drNoConfiguration),
         {St(ssSendingConfig), Ev(WM_SENDER_DEVICE_REPLY, drNoConfiguration), showPanel}},
        {"fonts refused", cmdSetFonts, TSimFault::Code(drNoFonts),
         {St(ssSendingConfig), Ev(WM_SENDER_DEVICE_REPLY, drOk), St(ssSendingFonts),
          Ev(WM_SENDER_DEVICE_REPLY, drNoFonts), showPanel}},
        {"fonts answered with unequal bytes", cmdSetFonts, TSimFault::Raw(FromHex("AA 01")),
         {St(ssSendingConfig), Ev(WM_SENDER_DEVICE_REPLY, drOk), St(ssSendingFonts), Ev(WM_SENDER_BAD_REPLY, 0xAA, 1),
          showPanel}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Faults and the record are cleared first, so a fault set for one case does not carry into
        // the next.
        sim.ClearFaults();
        sim.ClearRecord();
        sim.SetCommandFault(c.command, c.fault);
        // Fonts are only sent after a configuration, so a fault on cmdSetFonts is reached by
        // starting cmdSetConfig.
        const uint8_t command = c.command == cmdSetFonts ? uint8_t(cmdSetConfig) : c.command;
        const QByteArray payload = command == cmdSetConfig ? ConfigImage() : QByteArray();
        TEventRecorder events;
        TDataSender sender(QStringLiteral("127.0.0.1"), sim.TcpPort(), command, payload, 0, FastSettings());
        events.Attach(sender);
        sender.start();
        ASSERT_TRUE(sender.wait(QDeadlineTimer(10000)));
        EXPECT_EVENTS(events.Events(), Expected(c.middle, 0));
        EXPECT_EQ(sender.Success(), 0);
        if (c.command == cmdSetConfig) {
            // A refused configuration stops the run before any fonts block is sent.
            EXPECT_EQ(sim.Record().CountOf(cmdSetFonts), 0) << "no fonts after a refused configuration";
        }
    }
}

TEST_F(SingleCommandTest, FixedAnswersAreReadInFullWhateverTheyHold)
{
    // A complete fixed-size answer counts as OK, even one of garbage bytes.
    sim.SetGarbageReplies(true);
    TDataSender sender(QStringLiteral("127.0.0.1"), sim.TcpPort(), cmdGetStatus, {}, 0, FastSettings());
    Run(sender);
    EXPECT_EVENTS(recorder.Events(), Expected({Ev(WM_SENDER_DEVICE_REPLY, drOk)}, 1));
    EXPECT_EQ(Hex(sender.Reply()), "5A A5 5A A5 5A A5 5A A5 5A A5 5A A5 5A");
}

TEST_F(SingleCommandTest, UnsupportedDevices)
{
    struct Case
    {
        const char *name;
        eProbeFault fault;
        uint8_t version;
        int deviceInfos;
        bool accepted;
    };
    // A wrong probe answer ends the run before any device-information query, and wrong device
    // information ends it after one. Both report an unsupported device after raising the panel and
    // send no command. Versions 0 and 1 answer with a different number of bytes and are still
    // accepted.
    const std::vector<Case> cases = {
        {"probe answer not Ok", pfWrongAnswer, 2, 0, false},
        {"device information not Vn5G", pfWrongDeviceInfo, 2, 1, false},
        {"version 1 answers 21 bytes", pfNone, 1, 1, true},
        {"version 0 answers 23 bytes", pfNone, 0, 1, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        sim.ClearRecord();
        sim.SetProbeFault(c.fault);
        sim.SetProbeVersion(c.version);
        TEventRecorder events;
        TDataSender sender(QStringLiteral("127.0.0.1"), sim.TcpPort(), cmdReset, {}, 0, FastSettings());
        events.Attach(sender);
        sender.start();
        ASSERT_TRUE(sender.wait(QDeadlineTimer(10000)));
        const std::vector<TSenderEvent> middle =
            c.accepted ? std::vector<TSenderEvent>{Ev(WM_SENDER_DEVICE_REPLY, drOk), Ev(WM_SENDER_SHOW_PANEL, 0)}
                       : std::vector<TSenderEvent>{Ev(WM_SENDER_SHOW_PANEL, 1), St(ssUnsupportedDevice)};
        EXPECT_EVENTS(events.Events(), Expected(middle, c.accepted ? 1 : 0));
        const TSimRecord rec = sim.Record();
        EXPECT_EQ(rec.deviceInfos, c.deviceInfos);
        EXPECT_EQ(rec.commands.size(), c.accepted ? 1u : 0u) << "no command for an unsupported device";
    }
}

TEST_F(SingleCommandTest, NetworkErrorsAreReportedWithTheirText)
{
    const std::vector<TSenderEvent> failedTail = {Ev(WM_SENDER_SHOW_PANEL, 1), Ev(WM_SENDER_PROGRESS_POS, pgAll, 0)};

    // Refused: the socket's reason with the connection's error text, "Unable to connect" and
    // the panel.
    sim.SetRefuseConnections(true);
    {
        TEventRecorder events;
        TDataSender sender(QStringLiteral("127.0.0.1"), sim.TcpPort(), cmdReset, {}, 0, FastSettings());
        events.Attach(sender);
        sender.start();
        ASSERT_TRUE(sender.wait(QDeadlineTimer(10000)));
        // A refused connection never reaches the connected state, so there is no device check and
        // no disconnect states; the network exception carries the socket reason as its third
        // value.
        EXPECT_EVENTS(events.Events(), (std::vector<TSenderEvent>{
                                           Connecting(sim.TcpPort()),
                                           Ex(seNetwork, {}, uint32_t(eSocketReason::Refused)),
                                           St(ssUnableToConnect),
                                           Ev(WM_SENDER_SHOW_PANEL, 1), Ev(WM_SENDER_PROGRESS_POS, pgAll, 0),
                                           Ev(WM_SENDER_FINISHED, 0)}));
    }
    // Connections are accepted again so the hang-up case can get past the opening.
    sim.SetRefuseConnections(false);

    // The controller hangs up instead of answering.
    sim.SetCommandFault(cmdReset, TSimFault::HangUp());
    {
        TEventRecorder events;
        TDataSender sender(QStringLiteral("127.0.0.1"), sim.TcpPort(), cmdReset, {}, 0, FastSettings());
        events.Attach(sender);
        sender.start();
        ASSERT_TRUE(sender.wait(QDeadlineTimer(10000)));
        // A hang-up after the command is a network exception with the closed-by-peer reason,
        // followed by the usual close.
        std::vector<TSenderEvent> middle = {Ex(seNetwork, {}, uint32_t(eSocketReason::ClosedByPeer))};
        middle.insert(middle.end(), failedTail.begin(), failedTail.end());
        EXPECT_EVENTS(events.Events(), Expected(middle, 0));
    }
}

TEST_F(SingleCommandTest, SilentControllerTimesOut)
{
    // Stalled at the probe, and stalled after the command: both end with the time-out text
    // after the read time-out, not later.
    struct Case
    {
        const char *name;
        bool stallEverything;
        std::vector<TSenderEvent> middle;
    };
    const TSenderEvent timeout = Ex(seTimeout);
    // Both cases yield the same events because the probe stall also comes after the checking event
    // in Opening.
    const std::vector<Case> cases = {
        {"stall at the probe", true, {timeout, Ev(WM_SENDER_SHOW_PANEL, 1), Ev(WM_SENDER_PROGRESS_POS, pgAll, 0)}},
        {"stall after the command", false,
         {timeout, Ev(WM_SENDER_SHOW_PANEL, 1), Ev(WM_SENDER_PROGRESS_POS, pgAll, 0)}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        sim.ClearFaults();
        if (c.stallEverything)
            sim.SetStall(true);
        else
            sim.SetCommandFault(cmdReset, TSimFault::Stall());
        TEventRecorder events;
        // The 300 ms given to FastSettings is the time-out the run must end after; the 5-second
        // bound shows it was not a longer wait.
        TDataSender sender(QStringLiteral("127.0.0.1"), sim.TcpPort(), cmdReset, {}, 0, FastSettings(300));
        events.Attach(sender);
        QElapsedTimer elapsed;
        elapsed.start();
        sender.start();
        ASSERT_TRUE(sender.wait(QDeadlineTimer(10000)));
        EXPECT_LT(elapsed.elapsed(), 5000);
        EXPECT_EVENTS(events.Events(), Expected(c.middle, 0));
    }
}

TEST_F(SingleCommandTest, StopEndsABlockedCommandAtOnce)
{
    sim.SetStall(true);
    // A minute-long time-out means only StopAndWait can end the run within the 2 seconds checked.
    TDataSender sender(QStringLiteral("127.0.0.1"), sim.TcpPort(), cmdReset, {}, 0, FastSettings(60000));
    recorder.Attach(sender);
    sender.start();
    // The loop waits up to 5 seconds for the checking event, and the extra 50 ms lets the sender
    // settle into the blocked read of the probe answer.
    ASSERT_TRUE(sim.WaitFor([](const TSimRecord &r) { return r.connections == 1; }, 5000));
    // Blocked in the read of the probe answer.
    for (int i = 0; i < 500 && recorder.Count(WM_SENDER_CHECKING_DEVICE) == 0; ++i)
        QThread::msleep(10);
    QThread::msleep(50);
    QElapsedTimer elapsed;
    elapsed.start();
    sender.StopAndWait();
    EXPECT_LT(elapsed.elapsed(), 2000);
    // A stop mid-command reports seStopped, resets progress and still disconnects normally, with
    // success 0.
    EXPECT_EVENTS(recorder.Events(),
                  Expected({Ex(seStopped), Ev(WM_SENDER_SHOW_PANEL, 1),
                            Ev(WM_SENDER_PROGRESS_POS, pgAll, 0)},
                           0));
}

TEST_F(SingleCommandTest, EraseGuardComesFromTheSettings)
{
    const TEraseGuard custom = {1, 2, 3, 4, 5, 6, 7, 8};
    struct Case
    {
        const char *name;
        TEraseGuard controller;
        TEraseGuard sent;
        uint8_t reply;
    };
    // The sender always sends the guard from its settings; when the controller expects another
    // guard it answers drValueOutOfRange, which is still exactly one device reply.
    const std::vector<Case> cases = {
        {"matching guard", custom, custom, drOk},
        {"controller expects the default", DefaultEraseGuard, custom, drValueOutOfRange},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        sim.ClearRecord();
        sim.SetEraseGuard(c.controller);
        TSenderSettings settings = FastSettings();
        settings.eraseGuard = c.sent;
        TDataSender sender(QStringLiteral("127.0.0.1"), sim.TcpPort(), cmdErase, {}, 0, settings);
        TEventRecorder events;
        events.Attach(sender);
        sender.start();
        ASSERT_TRUE(sender.wait(QDeadlineTimer(10000)));
        EXPECT_EQ(events.Count(WM_SENDER_DEVICE_REPLY), 1);
        EXPECT_EQ(sender.Success(), c.reply == drOk ? 1 : 0);
        ASSERT_EQ(sim.Record().PayloadsOf(cmdErase).size(), 1u);
        EXPECT_EQ(Hex(sim.Record().PayloadsOf(cmdErase).front()), Hex(GuardBytes(c.sent)));
    }
}

TEST_F(SingleCommandTest, AConfigurationImageOfTheWrongSizeIsNotSent)
{
    // A configuration image of just ConfigRecordSize bytes, with no fonts part, is refused with a
    // data error before any connection, so there are no connect or disconnect events.
    TDataSender sender(QStringLiteral("127.0.0.1"), sim.TcpPort(), cmdSetConfig, Bytes(ConfigRecordSize, 1), 0,
                       FastSettings());
    Run(sender);
    EXPECT_EVENTS(recorder.Events(),
                  (std::vector<TSenderEvent>{Ex(seDataError),
                                             Ev(WM_SENDER_SHOW_PANEL, 1), Ev(WM_SENDER_FINISHED, 0)}));
    EXPECT_EQ(sim.Record().connections, 0);
}

TEST_F(SingleCommandTest, EventsReachAnotherThreadQueuedByValue)
{
    // The way a window receives them: queued into its own thread's event loop.
    QObject receiver;
    std::vector<TSenderEvent> received;
    QEventLoop loop;
    TDataSender sender(QStringLiteral("127.0.0.1"), sim.TcpPort(), cmdReset, {}, 0, FastSettings());
    recorder.Attach(sender);
    // The queued connection runs the lambda in the receiver's thread, the application's, which is
    // the check inside it. The loop quits on WM_SENDER_FINISHED, or after 10 seconds at the
    // latest.
    QObject::connect(
        &sender, &TDataSender::Event, &receiver,
        [&](const TSenderEvent &e) {
            EXPECT_EQ(QThread::currentThread(), QCoreApplication::instance()->thread());
            received.push_back(e);
            if (e.message == WM_SENDER_FINISHED)
                loop.quit();
        },
        Qt::QueuedConnection);
    QTimer::singleShot(10000, &loop, &QEventLoop::quit);
    sender.start();
    loop.exec();
    ASSERT_TRUE(sender.wait(QDeadlineTimer(10000)));
    // The queued copies must match what the recorder saw directly, event for event.
    EXPECT_EQ(EventLines(received), EventLines(recorder.Events()));
    EXPECT_EQ(received.back().message, WM_SENDER_FINISHED);
    EXPECT_EQ(received.back().wParam, 1u);
}

TEST_F(SingleCommandTest, BytesLeftAfterAnExactReadAreNotTheNextReply)
{
    // The configuration is answered OK followed by two stray bytes: the fonts' reply is
    // the controller's own answer to the fonts, not the stray bytes.
    sim.SetCommandFault(cmdSetConfig, TSimFault::Raw(FromHex("AA AA 12 12")));
    TDataSender sender(QStringLiteral("127.0.0.1"), sim.TcpPort(), cmdSetConfig, ConfigImage(), 0,
                       FastSettings());
    Run(sender);
    EXPECT_EVENTS(recorder.Events(), Expected({St(ssSendingConfig), Ev(WM_SENDER_DEVICE_REPLY, drOk), St(ssSendingFonts),
                                               Ev(WM_SENDER_DEVICE_REPLY, drOk), Ev(WM_SENDER_SHOW_PANEL, 0)},
                                              1));
    EXPECT_EQ(Hex(sender.Reply()), "AA AA");
}

TEST_F(SingleCommandTest, AHostNameIsReportedAsGiven)
{
    TDataSender sender(QStringLiteral("localhost"), sim.TcpPort(), cmdReset, {}, 0, FastSettings());
    Run(sender);
    const std::vector<TSenderEvent> events = recorder.Events();
    ASSERT_GE(events.size(), 3u);
    // A host name is reported as given, with 0 where a numeric address puts its 32-bit value, as
    // in the next test.
    EXPECT_EQ(EventLine(events[0]), EventLine(Ev(WM_SENDER_CONNECTING, 0, sim.TcpPort(), QStringLiteral("localhost"))));
    EXPECT_EQ(EventLine(events[2]),
              EventLine(Ev(WM_SENDER_CHECKING_DEVICE, 0, sim.TcpPort(), QStringLiteral("localhost"))));
    EXPECT_EQ(sender.Success(), 1);
}

TEST_F(SingleCommandTest, LeadingZerosOfAnAddressAreDecimal)
{
    // "127.0.0.010" is 127.0.0.10, where a silent listener waits; read as octal it would be
    // 127.0.0.8, where nothing listens. Both are loopback.
    QTcpServer listener;
    if (!listener.listen(QHostAddress(QStringLiteral("127.0.0.10")), 0))
        GTEST_SKIP() << "no loopback address 127.0.0.10 here";
    const QString host = QStringLiteral("127.0.0.010");
    TDataSender sender(host, listener.serverPort(), cmdReset, {}, 0, FastSettings(300));
    Run(sender);
    EXPECT_TRUE(listener.hasPendingConnections() || listener.waitForNewConnection(0));
    const uint16_t port = listener.serverPort();
    EXPECT_EVENTS(recorder.Events(),
                  (std::vector<TSenderEvent>{Ev(WM_SENDER_CONNECTING, 0x7F00000A, port, host), St(ssConnected),
                                             Ev(WM_SENDER_CHECKING_DEVICE, 0x7F00000A, port, host), Ex(seTimeout),
                                             Ev(WM_SENDER_SHOW_PANEL, 1), Ev(WM_SENDER_PROGRESS_POS, pgAll, 0),
                                             St(ssDisconnecting), St(ssDisconnected), Ev(WM_SENDER_FINISHED, 0)}));
}

TEST(SenderEventRelay, HandsALongBatchOverInSlicesThatLetTheEventLoopRun)
{
    TSenderEventRelay relay;
    // Port 1 is never contacted: the sender is never started, and its Event signal is emitted by
    // hand.
    TDataSender sender(QStringLiteral("127.0.0.1"), 1, cmdReset, {}, 0); // never started: only its signal
    relay.Attach(sender);
    // What the thread saw, in order: event numbers, and -1 for every turn of its event loop.
    std::vector<int> seen;
    QObject::connect(&relay, &TSenderEventRelay::Event, &relay, [&](const TSenderEvent &e) {
        // Spins for 1 ms (1,000,000 ns) per event, so the 200 events need about 200 ms in all.
        QElapsedTimer busy; // a window that takes its time over each event
        busy.start();
        while (busy.nsecsElapsed() < 1000000) {
        }
        seen.push_back(int(e.wParam));
    });
    // A zero-interval timer adds -1 on each turn of the event loop, marking where the relay let
    // the loop run.
    QTimer beat;
    beat.setInterval(0);
    QObject::connect(&beat, &QTimer::timeout, &relay, [&] { seen.push_back(-1); });

    // 200 events arrive before the thread looks: one batch of 200 ms of work.
    constexpr int Count = 200;
    for (int i = 0; i < Count; ++i)
        emit sender.Event(Ev(WM_SENDER_PROGRESS_STEP, uint32_t(i)));
    beat.start();
    QElapsedTimer limit;
    limit.start();
    // Processes events until at least one beat, 201 entries and event 199 have all been seen, or
    // 20 seconds have passed.
    while ((seen.empty() || std::count(seen.begin(), seen.end(), -1) == 0 || seen.size() < size_t(Count) + 1
            || std::find(seen.rbegin(), seen.rend(), Count - 1) == seen.rend())
           && limit.elapsed() < 20000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    beat.stop();

    std::vector<int> events;
    std::copy_if(seen.begin(), seen.end(), std::back_inserter(events), [](int v) { return v >= 0; });
    std::vector<int> inOrder(Count);
    std::iota(inOrder.begin(), inOrder.end(), 0);
    EXPECT_EQ(events, inOrder) << "every event once, in order";
    const auto first = std::find(seen.begin(), seen.end(), 0);
    const auto last = std::find(seen.begin(), seen.end(), Count - 1);
    ASSERT_TRUE(first != seen.end() && last != seen.end());
    // At least three beats between event 0 and event 199 show the batch was handed over in slices,
    // not in one go.
    EXPECT_GE(std::count(first, last, -1), 3) << "the event loop turns between slices of the batch";

    // Deliver hands over everything that arrived, at once (a window ending its sender).
    seen.clear();
    for (int i = 0; i < 50; ++i)
        emit sender.Event(Ev(WM_SENDER_PROGRESS_STEP, uint32_t(i)));
    // Deliver hands the 50 events over synchronously; with the beat stopped, seen holds exactly
    // those 50.
    relay.Deliver();
    EXPECT_EQ(seen.size(), 50u);
}

TEST_F(SingleCommandTest, TheRelayHandsEveryEventToItsThreadInOrder)
{
    TSenderEventRelay relay;
    std::vector<TSenderEvent> received;
    QEventLoop loop;
    // The relay's signal is handled in the relay's own thread, the application's, as the check
    // inside confirms.
    QObject::connect(&relay, &TSenderEventRelay::Event, &relay, [&](const TSenderEvent &e) {
        EXPECT_EQ(QThread::currentThread(), QCoreApplication::instance()->thread());
        received.push_back(e);
        if (e.message == WM_SENDER_FINISHED)
            loop.quit();
    });
    TDataSender sender(QStringLiteral("127.0.0.1"), sim.TcpPort(), cmdReset, {}, 0, FastSettings());
    recorder.Attach(sender);
    relay.Attach(sender);
    QTimer::singleShot(10000, &loop, &QEventLoop::quit);
    sender.start();
    loop.exec();
    ASSERT_TRUE(sender.wait(QDeadlineTimer(10000)));
    EXPECT_EQ(EventLines(received), EventLines(recorder.Events()));
    // Through the relay, a whole reset run arrives in order and matches what the recorder saw.
    EXPECT_EVENTS(received, Expected({Ev(WM_SENDER_DEVICE_REPLY, drOk), Ev(WM_SENDER_SHOW_PANEL, 0)}, 1));
}
