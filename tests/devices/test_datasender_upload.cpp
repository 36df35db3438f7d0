// The sender thread's composition upload against simulated controllers on 127.0.0.1:
// whole uploads, replies that fail a display, resume after a broken connection, the retry
// countdown, stop points and the checks made before connecting.
#include "SenderFixture.h"

#include "common/TestSupport.h"
#include "model/Utframepacket.h"
#include "model/Utporthelper.h"
#include "model/Utsendblocks.h"

#include <atomic>
#include <functional>

using namespace vx5test;

namespace {

class UploadTest : public SenderTest
{
protected:
    TDeviceSimulator sim;
    TVX5Display display;

    TDeviceSimulator sim2; // a second controller, for runs over two displays

    void SetUp() override
    {
        display = LoopbackDisplay(2, 1, 0, QStringLiteral("Front"));
        ASSERT_TRUE(StartSim(sim, SimDisplayOf(display)));
        ASSERT_TRUE(StartSim(sim2, SimDisplayOf(display)));
        display.Port = sim.TcpPort();
    }

    std::unique_ptr<TDataSender> Upload(const TComposition &composition, std::vector<TVX5Display> targets,
                                        int readTimeoutMs = 2000)
    {
        return std::make_unique<TDataSender>(composition, std::move(targets), FastSettings(readTimeoutMs));
    }

    // Events of one display's upload up to the schedule reply (progress left out).
    static std::vector<TSenderEvent> DisplayOpening(uint16_t port)
    {
        return {St(ssPreparingComposition, ckInfo), Connecting(port), St(ssConnected),
                Checking(port), Ev(WM_SENDER_DEVICE_REPLY, drOk)};
    }
    static std::vector<TSenderEvent> Closed() { return {St(ssDisconnecting), St(ssDisconnected)}; }
    static std::vector<TSenderEvent> SpotsSent(const std::vector<QString> &names)
    {
        std::vector<TSenderEvent> out;
        for (const QString &n : names)
            out.push_back(Ev(WM_SENDER_SPOT_SENT, 0, 2, n));
        return out;
    }
    static std::vector<TSenderEvent> Join(std::initializer_list<std::vector<TSenderEvent>> parts)
    {
        std::vector<TSenderEvent> all;
        for (const auto &p : parts)
            all.insert(all.end(), p.begin(), p.end());
        return all;
    }
    static std::vector<TSenderEvent> Countdown(int attempt)
    {
        std::vector<TSenderEvent> out;
        for (int s = TDataSender::RetrySeconds; s >= 1; --s)
            out.push_back(Ev(WM_SENDER_RETRY, uint32_t(attempt), s));
        return out;
    }
    static std::vector<TSenderEvent> Failed()
    {
        return {St(ssSendingFailed, ckError), Ev(WM_SENDER_FINISHED, 0)};
    }
};

// What the controller must receive for the composition on the display: device check,
// schedule block, and per spot its header and its frame packets.
QByteArray ExpectedUploadBytes(const TComposition &c, const TVX5Display &d)
{
    bool ok = false;
    const QByteArray bytes = UploadBytes(c, d, ok);
    EXPECT_TRUE(ok);
    return bytes;
}

// A clock for a sender's time-outs that stands still until `release` first holds; from then
// every reading is `step` later than the one before (a wait of step or more expires at its
// next look), until Hold() stops it again for good. A time-out so expires where the test
// lets it, however slowly a busy machine runs the two ends.
class TGateClock final : public TClock
{
public:
    TGateClock(std::function<bool()> release, qint64 step) : m_release(std::move(release)), m_step(step) {}

    qint64 now() const override
    {
        if (m_held.load() || !(m_open.load() || m_release()))
            return m_now.load();
        m_open.store(true);
        return m_now.fetch_add(m_step) + m_step;
    }
    void sleep(int ms) override
    {
        if (ms > 0)
            m_now.fetch_add(ms);
    }
    void Hold() { m_held.store(true); }
    bool Released() const { return m_open.load(); }

private:
    const std::function<bool()> m_release;
    const qint64 m_step;
    mutable std::atomic<qint64> m_now{0};
    mutable std::atomic<bool> m_open{false};
    std::atomic<bool> m_held{false};
};

std::vector<std::pair<int, int>> FrameOrder(const TSimRecord &rec)
{
    std::vector<std::pair<int, int>> order;
    for (const TSimFrame &f : rec.frames)
        order.emplace_back(f.spot, f.index);
    return order;
}

} // namespace

TEST_F(UploadTest, WholeCompositionArrivesAsEncoded)
{
    TComposition composition = MakeComposition(2, 1, {2, 3});
    // A merged composition may carry stored numbers; the controller gets the spot's index.
    composition.Spots[1].Number = 7;
    const QByteArray expected = ExpectedUploadBytes(composition, display);
    display.Checked = false; // the caller's list is the target list; the mark is not read
    auto sender = Upload(composition, {display});
    composition.Spots.clear(); // the thread has its own copy
    Run(*sender);

    const std::vector<TSenderEvent> step = {Ev(WM_SENDER_PROGRESS_STEP, pgFrames)};
    EXPECT_EVENTS(recorder.Events(),
                  Join({{St(ssPreparingComposition, ckInfo), Ev(WM_SENDER_PROGRESS_MAX, pgFrames, 5),
                         Ev(WM_SENDER_PROGRESS_POS, pgFrames, 0), Connecting(sim.TcpPort()),
                         St(ssConnected), Checking(sim.TcpPort()),
                         Ev(WM_SENDER_DEVICE_REPLY, drOk), Ev(WM_SENDER_PROGRESS_MAX, pgSpots, 2),
                         Ev(WM_SENDER_PROGRESS_POS, pgSpots, 0)},
                        step, step,
                        {Ev(WM_SENDER_SPOT_SENT, 0, 2, QStringLiteral("Spot 1")), Ev(WM_SENDER_PROGRESS_STEP, pgSpots)},
                        step, step, step,
                        {Ev(WM_SENDER_SPOT_SENT, 0, 2, QStringLiteral("Spot 2")), Ev(WM_SENDER_PROGRESS_STEP, pgSpots),
                         St(ssDisconnecting), St(ssDisconnected), Ev(WM_SENDER_PROGRESS_STEP, pgDisplays),
                         Ev(WM_SENDER_PROGRESS_POS, pgAll, 0), Ev(WM_SENDER_FINISHED, 0, 1)}}));
    EXPECT_EQ(sender->Success(), 1) << "the verdict is kept, though the window is told 0";
    EXPECT_EQ(clock.slept(), 2 * TDataSender::SpotPauseMs + TDataSender::DisplayPauseMs);

    const TSimRecord rec = sim.Record();
    ASSERT_EQ(rec.received.size(), 1);
    EXPECT_TRUE(rec.received[0] == expected) << "received " << rec.received[0].size() << " bytes, expected "
                                             << expected.size();
    EXPECT_TRUE(rec.errors.isEmpty()) << rec.errors.join('\n').toStdString();
    EXPECT_EQ(rec.status.uploadState, usComplete);
    EXPECT_EQ(FrameOrder(rec), (std::vector<std::pair<int, int>>{{0, 0}, {0, 1}, {1, 0}, {1, 1}, {1, 2}}));
}

TEST_F(UploadTest, NoTargetsSendNothing)
{
    auto sender = Upload(MakeComposition(2, 1, {1}), {});
    Run(*sender);
    EXPECT_EVENTS(recorder.Events(),
                  (std::vector<TSenderEvent>{Ev(WM_SENDER_PROGRESS_POS, pgAll, 0), Ev(WM_SENDER_FINISHED, 0)}));
    EXPECT_EQ(sender->Success(), 0);
    EXPECT_EQ(sim.Record().connections, 0);
}

TEST_F(UploadTest, RepliesAndFaultsThatFailADisplay)
{
    const uint16_t port = sim.TcpPort();
    const std::vector<TSenderEvent> networkError = {Ev(WM_SENDER_SHOW_PANEL, 1)};
    struct Case
    {
        const char *name;
        std::function<void(TDeviceSimulator &)> arrange;
        std::vector<TSenderEvent> events; // progress left out
        int spotHeaders;
    };
    const std::vector<Case> cases = {
        {"schedule refused", [](TDeviceSimulator &s) { s.SetCommandFault(cmdComposition, TSimFault::Code(209)); },
         Join({{St(ssPreparingComposition, ckInfo), Connecting(port), St(ssConnected),
                Checking(port), Ev(WM_SENDER_DEVICE_REPLY, 209)},
               Closed(), Failed()}),
         0},
        {"schedule answered with unequal bytes",
         [](TDeviceSimulator &s) { s.SetCommandFault(cmdComposition, TSimFault::Raw(FromHex("AA 00"))); },
         Join({{St(ssPreparingComposition, ckInfo), Connecting(port), St(ssConnected),
                Checking(port), Ev(WM_SENDER_BAD_REPLY, 0xAA, 0)},
               Closed(), Failed()}),
         0},
        {"spot header answered with unequal bytes",
         [](TDeviceSimulator &s) { s.SetCommandFault(cmdSpot, TSimFault::Raw(FromHex("AA 00"))); },
         Join({DisplayOpening(port), {Ev(WM_SENDER_BAD_REPLY, 0xAA, 0)}, Closed(), Failed()}), 1},
        {"spot header refused", [](TDeviceSimulator &s) { s.SetCommandFault(cmdSpot, TSimFault::Code(211)); },
         Join({DisplayOpening(port), {Ev(WM_SENDER_DEVICE_REPLY, 211)}, Closed(), Failed()}), 1},
        {"no space after the first spot's frames",
         [](TDeviceSimulator &s) { s.SetSpotEndFault(TSimFault::Code(drNoSpaceForFrame), 0); },
         Join({DisplayOpening(port), {Ev(WM_SENDER_DEVICE_REPLY, drNoSpaceForFrame)}, Closed(), Failed()}), 1},
        {"second spot's end reply with unequal bytes",
         [](TDeviceSimulator &s) { s.SetSpotEndFault(TSimFault::Raw(FromHex("AA 12")), 1); },
         Join({DisplayOpening(port), SpotsSent({QStringLiteral("Spot 1")}), {Ev(WM_SENDER_BAD_REPLY, 0xAA, 0x12)},
               Closed(), Failed()}),
         2},
        {"unsupported device", [](TDeviceSimulator &s) { s.SetProbeFault(pfWrongDeviceInfo); },
         Join({{St(ssPreparingComposition, ckInfo), Connecting(port), St(ssConnected),
                Checking(port), Ev(WM_SENDER_SHOW_PANEL, 1),
                St(ssUnsupportedDevice, ckError)},
               Closed(), Failed()}),
         0},
        {"refused connection", [](TDeviceSimulator &s) { s.SetRefuseConnections(true); },
         Join({{St(ssPreparingComposition, ckInfo), Connecting(port),
                Ex(seNetwork), St(ssUnableToConnect, ckError)},
               Failed()}),
         0},
        {"silent schedule reply", [](TDeviceSimulator &s) { s.SetCommandFault(cmdComposition, TSimFault::Stall()); },
         Join({{St(ssPreparingComposition, ckInfo), Connecting(port), St(ssConnected),
                Checking(port),
                Ex(seTimeout), Ev(WM_SENDER_SHOW_PANEL, 1)},
               Closed(), Failed()}),
         0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        sim.ClearFaults();
        sim.ClearRecord();
        c.arrange(sim);
        TEventRecorder events;
        auto sender = Upload(MakeComposition(2, 1, {2, 1}), {display}, 300);
        events.Attach(*sender);
        sender->start();
        ASSERT_TRUE(sender->wait(QDeadlineTimer(10000)));
        EXPECT_EVENTS(events.WithoutProgress(), c.events);
        EXPECT_EQ(sender->Success(), 0);
        EXPECT_EQ(sim.Record().CountOf(cmdSpot), c.spotHeaders);
    }
}

TEST_F(UploadTest, HangUpInTheMiddleOfASpotResumesAtTheNamedSpotAndFrame)
{
    // Spots of 3, 4 and 2 frames; the controller hangs up after the fifth packet, which is
    // frame 1 of the second spot, so the upload goes on with frame 2 of spot 1.
    sim.SetHangUpAfterFrames(5);
    auto sender = Upload(MakeComposition(2, 1, {3, 4, 2}), {display});
    Run(*sender);

    const uint16_t port = sim.TcpPort();
    EXPECT_EVENTS(recorder.WithoutProgress(),
                  Join({DisplayOpening(port), SpotsSent({QStringLiteral("Spot 1")}),
                        {Ex(seNetwork)}, Countdown(1), Closed(),
                        {St(ssResuming), Connecting(port), St(ssConnected)},
                        SpotsSent({QStringLiteral("Spot 2"), QStringLiteral("Spot 3")}), Closed(),
                        {Ev(WM_SENDER_FINISHED, 0, 1)}}));
    EXPECT_EQ(sender->Success(), 1);

    const TSimRecord rec = sim.Record();
    EXPECT_EQ(rec.probes, 1) << "no device check on the resume connection";
    EXPECT_EQ(rec.CountOf(cmdSpot), 3) << "the spot header is not sent again";
    ASSERT_EQ(rec.PayloadsOf(cmdResume).size(), 1u);
    EXPECT_EQ(Hex(rec.PayloadsOf(cmdResume).front()), "00 01 00 02");
    EXPECT_EQ(FrameOrder(rec), (std::vector<std::pair<int, int>>{
                                   {0, 0}, {0, 1}, {0, 2}, {1, 0}, {1, 1}, {1, 2}, {1, 3}, {2, 0}, {2, 1}}));
    EXPECT_EQ(rec.status.uploadState, usComplete);
    EXPECT_TRUE(rec.errors.isEmpty()) << rec.errors.join('\n').toStdString();
    EXPECT_EQ(clock.slept(), TDataSender::RetrySeconds * TDataSender::RetryStepMs + 3 * TDataSender::SpotPauseMs
                                 + TDataSender::DisplayPauseMs);
}

TEST_F(UploadTest, HangUpAfterASpotsLastFrameResumesWithItsEndReply)
{
    // The break shows only when the end-of-spot reply is read.
    sim.SetHangUpAfterFrames(2);
    auto sender = Upload(MakeComposition(2, 1, {2, 1}), {display});
    Run(*sender);
    EXPECT_EQ(recorder.Count(WM_SENDER_RETRY), TDataSender::RetrySeconds);
    EXPECT_EQ(recorder.Count(WM_SENDER_SPOT_SENT), 2);
    EXPECT_EQ(sender->Success(), 1);
    const TSimRecord rec = sim.Record();
    ASSERT_EQ(rec.PayloadsOf(cmdResume).size(), 1u);
    EXPECT_EQ(Hex(rec.PayloadsOf(cmdResume).front()), "00 00 00 02");
    EXPECT_EQ(rec.status.uploadState, usComplete);
}

TEST_F(UploadTest, FiveFailedAttemptsMoveOnToTheNextDisplay)
{
    // The first controller hangs up and then refuses every reconnect.
    sim.SetHangUpAfterFrames(2);
    sim.SetRefuseAfterHangUp(true);
    TVX5Display second = LoopbackDisplay(2, 1, sim2.TcpPort(), QStringLiteral("Back"));
    auto sender = Upload(MakeComposition(2, 1, {3}), {display, second});
    Run(*sender);

    const uint16_t port = sim.TcpPort();
    std::vector<TSenderEvent> expected = Join({DisplayOpening(port), {Ex(seNetwork)}});
    for (int attempt = 1; attempt <= TDataSender::MaxAttempts; ++attempt) {
        expected = Join({expected, Countdown(attempt), attempt == 1 ? Closed() : std::vector<TSenderEvent>{},
                         {St(ssResuming), Connecting(port),
                          Ex(seNetwork)}});
    }
    expected = Join({expected, DisplayOpening(sim2.TcpPort()), SpotsSent({QStringLiteral("Spot 1")}), Closed(),
                     Failed()});
    EXPECT_EVENTS(recorder.WithoutProgress(), expected);

    // The last messages: the bars reset, then the failure.
    const std::vector<TSenderEvent> all = recorder.Events();
    ASSERT_GE(all.size(), 3u);
    EXPECT_EQ(EventLine(all[all.size() - 3]), EventLine(Ev(WM_SENDER_PROGRESS_POS, pgAll, 0)));
    EXPECT_EQ(clock.slept(), TDataSender::MaxAttempts * TDataSender::RetrySeconds * TDataSender::RetryStepMs
                                 + 2 * TDataSender::DisplayPauseMs + TDataSender::SpotPauseMs);
    EXPECT_EQ(sender->Success(), 0);
    EXPECT_EQ(sim2.Record().status.uploadState, usComplete);
}

TEST_F(UploadTest, StopPoints)
{
    const uint16_t port = sim.TcpPort();
    struct Case
    {
        const char *name;
        // Stop when this event comes (counted from 1).
        TSenderEvent trigger;
        int occurrence;
        bool hangUp;
        std::vector<TSenderEvent> events; // progress left out
    };
    const std::vector<Case> cases = {
        {"inside a spot: ends the display as a network error", Ev(WM_SENDER_PROGRESS_STEP, pgFrames), 3, false,
         Join({DisplayOpening(port), SpotsSent({QStringLiteral("Spot 1")}),
               {Ex(seStopped), Ev(WM_SENDER_SHOW_PANEL, 1)}, Closed(),
               Failed()})},
        {"between spots: ends the display normally", Ev(WM_SENDER_SPOT_SENT, 0, 2, QStringLiteral("Spot 1")), 1,
         false,
         Join({DisplayOpening(port), SpotsSent({QStringLiteral("Spot 1")}), Closed(), {Ev(WM_SENDER_FINISHED, 0)}})},
        {"during the countdown: no further attempt", Ev(WM_SENDER_RETRY, 1, 5), 1, true,
         Join({DisplayOpening(port), {Ex(seNetwork)},
               {Ev(WM_SENDER_RETRY, 1, 8), Ev(WM_SENDER_RETRY, 1, 7), Ev(WM_SENDER_RETRY, 1, 6),
                Ev(WM_SENDER_RETRY, 1, 5)},
               Closed(), Failed()})},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        sim.ClearFaults();
        sim.ClearRecord();
        sim2.ClearRecord();
        if (c.hangUp)
            sim.SetHangUpAfterFrames(1);
        TVX5Display second = LoopbackDisplay(2, 1, sim2.TcpPort(), QStringLiteral("Back"));
        auto sender = Upload(MakeComposition(2, 1, {2, 2}), {display, second});
        TDataSender *raw = sender.get();
        TEventRecorder events;
        int seen = 0;
        const QString trigger = EventLine(c.trigger);
        events.onEvent = [&](const TSenderEvent &e) {
            if (EventLine(e) == trigger && ++seen == c.occurrence)
                raw->Stop();
        };
        events.Attach(*sender);
        sender->start();
        ASSERT_TRUE(sender->wait(QDeadlineTimer(10000)));
        EXPECT_EVENTS(events.WithoutProgress(), c.events);
        EXPECT_EQ(sim2.Record().connections, 0) << "no display is contacted after the stop";
        EXPECT_EQ(sim.Record().CountOf(cmdResume), 0);
        EXPECT_EQ(sender->Success(), 0);
    }
}

TEST_F(UploadTest, StatusThatDoesNotFitTheCompositionEndsTheDisplay)
{
    struct Case
    {
        const char *name;
        TDeviceStatus status;
    };
    auto status = [](uint8_t state, uint16_t spot, uint16_t frames) {
        TDeviceStatus s;
        s.uploadState = state;
        s.lastGoodSpot = spot;
        s.goodFrames = frames;
        return s;
    };
    const std::vector<Case> cases = {
        {"spot outside the composition", status(usPartlyUploaded, 2, 0)},
        {"frame beyond the spot", status(usPartlyUploaded, 1, 40000)},
        {"no composition in progress", status(usNoComposition, 0, 1)},
        {"complete while the upload stands in an earlier spot", status(usComplete, 1, 2)},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        sim.ClearFaults();
        sim.ClearRecord();
        sim.SetHangUpAfterFrames(1);
        sim.SetStatusOverride(c.status);
        auto sender = Upload(MakeComposition(2, 1, {2, 2}), {display});
        TEventRecorder events;
        events.Attach(*sender);
        sender->start();
        ASSERT_TRUE(sender->wait(QDeadlineTimer(10000)));
        const uint16_t port = sim.TcpPort();
        EXPECT_EVENTS(events.WithoutProgress(),
                      Join({DisplayOpening(port), {Ex(seNetwork)}, Countdown(1), Closed(),
                            {St(ssResuming), Connecting(port), St(ssConnected),
                             Ex(seResumePoint, {}, c.status.lastGoodSpot, c.status.goodFrames)},
                            Closed(), Failed()}));
        EXPECT_EQ(sim.Record().CountOf(cmdGetStatus), 1);
        EXPECT_EQ(sim.Record().CountOf(cmdResume), 0) << "a resume point outside the composition is not sent";
    }
}

TEST_F(UploadTest, LostEndReplyOfTheLastSpotWithTheCompositionCompleteEndsTheDisplayWell)
{
    // The controller took every frame of the last spot, but its end-of-spot reply never
    // arrived; after reconnecting it reports the composition complete. Nothing is resumed.
    sim.SetHangUpAfterFrames(4);
    TDeviceStatus complete;
    complete.uploadState = usComplete;
    complete.lastGoodSpot = 1;
    complete.goodFrames = 2;
    sim.SetStatusOverride(complete);
    auto sender = Upload(MakeComposition(2, 1, {2, 2}), {display});
    Run(*sender);

    const uint16_t port = sim.TcpPort();
    EXPECT_EVENTS(recorder.WithoutProgress(),
                  Join({DisplayOpening(port), SpotsSent({QStringLiteral("Spot 1")}),
                        {Ex(seNetwork)}, Countdown(1), Closed(),
                        {St(ssResuming), Connecting(port), St(ssConnected)},
                        SpotsSent({QStringLiteral("Spot 2")}), Closed(), {Ev(WM_SENDER_FINISHED, 0, 1)}}));
    EXPECT_EQ(sender->Success(), 1);
    const TSimRecord rec = sim.Record();
    EXPECT_EQ(rec.CountOf(cmdGetStatus), 1);
    EXPECT_EQ(rec.CountOf(cmdResume), 0);
}

TEST_F(UploadTest, FramesThatDoNotFitADisplaySkipItBeforeConnecting)
{
    // A display larger than the composition: reported and skipped; the next one is served.
    TVX5Display large = LoopbackDisplay(4, 1, sim2.TcpPort(), QStringLiteral("Large"));
    auto sender = Upload(MakeComposition(2, 1, {1}), {large, display});
    Run(*sender);
    EXPECT_EVENTS(recorder.WithoutProgress(),
                  Join({{St(ssPreparingComposition, ckInfo),
                         Ex(seFrameSize, QStringLiteral("Large")),
                         Ev(WM_SENDER_SHOW_PANEL, 1)},
                        DisplayOpening(sim.TcpPort()), SpotsSent({QStringLiteral("Spot 1")}), Closed(), Failed()}));
    EXPECT_EQ(sim2.Record().connections, 0);
    EXPECT_EQ(sim.Record().status.uploadState, usComplete);
}

TEST_F(UploadTest, ATimeOutAtASpotsEndResumesWhateverTheLanguageSays)
{
    // The controller stays silent after the first spot's frames, once. The time-out breaks
    // the connection by its kind: with an empty message table (as with a language file
    // whose message 72 is empty) the upload still counts down and resumes.
    ResetMessages();
    sim.SetSpotEndFault(TSimFault::Stall(), 0);
    auto sender = Upload(MakeComposition(2, 1, {2, 1}), {display}, 500);
    TDeviceSimulator *controller = &sim;
    recorder.onEvent = [controller](const TSenderEvent &e) {
        if (e.message == WM_SENDER_RETRY)
            controller->ClearFaults();
    };
    Run(*sender);
    const uint16_t port = sim.TcpPort();
    EXPECT_EVENTS(recorder.WithoutProgress(),
                  Join({DisplayOpening(port), {Ex(seTimeout)}, Countdown(1), Closed(),
                        {St(ssResuming), Connecting(port), St(ssConnected)},
                        SpotsSent({QStringLiteral("Spot 1"), QStringLiteral("Spot 2")}), Closed(),
                        {Ev(WM_SENDER_FINISHED, 0, 1)}}));
    EXPECT_EQ(sender->Success(), 1);
    EXPECT_EQ(sim.Record().status.uploadState, usComplete);
}

TEST_F(UploadTest, AFloodingControllerCannotGrowTheSender)
{
    // After 10 frames the controller stops reading and sends junk. The sender holds at
    // most its read buffer of it, TCP holds back the rest, its write times out, and the
    // upload resumes on a new connection (the flood comes once). The time-outs' clock
    // stands still until the controller has sent 64 times what the sender may hold, all
    // taken in while the sender's write waited; then the write's time-out expires, and the
    // clock stands still again for the rest of the upload.
    TVX5Display large = LoopbackDisplay(32, 8, 0, QStringLiteral("Large"));
    TDeviceSimulator flooding;
    ASSERT_TRUE(StartSim(flooding, SimDisplayOf(large)));
    large.Port = flooding.TcpPort();
    flooding.SetRecording(false);
    constexpr qint64 floodBytes = 32 * 1024 * 1024;
    flooding.SetFloodAfterFrames(10, floodBytes);

    // 300 frames of noise: 9.8 MB of packets that nothing compresses, more than the
    // buffers between the two ends hold once the controller stops reading.
    TComposition composition;
    composition.SetSize(32, 8, dtRectSingle, 0, false);
    composition.AddSpot();
    uint32_t seed = 7;
    for (int f = 0; f < 300; ++f) {
        TFrm frame(composition.Size.widthPx * composition.Size.heightPx, 40);
        for (TPixelLevel &p : frame.Pixels) {
            seed = seed * 1664525u + 1013904223u;
            p = TPixelLevel(seed >> 28);
        }
        composition.Spots[0].AddFrame(std::move(frame));
    }
    TSenderSettings settings = FastSettings(2000, 500);
    constexpr qint64 floodBeforeTimeOut = 64 * TDataSender::ReadBufferBytes;
    TGateClock timeouts(
        [&flooding] {
            return flooding.WaitFor([](const TSimRecord &r) { return r.floodSent >= floodBeforeTimeOut; }, 0);
        },
        settings.writeTimeoutMs);
    settings.timeoutClock = &timeouts;
    recorder.onEvent = [&timeouts](const TSenderEvent &e) {
        if (e.message == WM_SENDER_EXCEPTION)
            timeouts.Hold();
    };
    auto sender = std::make_unique<TDataSender>(composition, std::vector<TVX5Display>{large}, settings);
    // Nothing here waits for a time to pass; the long guard only ends a sender that hangs
    // (the sanitizers and a busy machine make the 14 MB of this upload slow).
    recorder.Attach(*sender);
    sender->start();
    ASSERT_TRUE(sender->wait(QDeadlineTimer(120000))) << "the sender thread did not end";

    const TSimRecord rec = flooding.Record();
    EXPECT_TRUE(timeouts.Released()) << "the controller never sent what opens the time-outs";
    EXPECT_GE(rec.floodSent, floodBeforeTimeOut);
    EXPECT_LT(rec.floodSent, floodBytes) << "TCP held back the rest of the flood";
    EXPECT_GT(rec.floodSent, TDataSender::ReadBufferBytes) << "the flood sent more than the sender may hold";
    EXPECT_LE(sender->PeakInputBytes(), TDataSender::ReadBufferBytes);
    EXPECT_LE(rec.floodPeakQueued, 2 * TDeviceSimulator::FloodChunkBytes);
    EXPECT_EQ(recorder.Count(WM_SENDER_RETRY), TDataSender::RetrySeconds);
    const std::vector<TSenderEvent> events = recorder.WithoutProgress();
    ASSERT_GE(events.size(), 6u);
    EXPECT_EQ(EventLine(events[5]), EventLine(Ex(seTimeout))) << EventLines(events).toStdString();
    EXPECT_EQ(sender->Success(), 1);
    EXPECT_EQ(rec.status.uploadState, usComplete);
    EXPECT_TRUE(rec.errors.isEmpty()) << rec.errors.join('\n').toStdString();
}

TEST_F(UploadTest, FramesEncodedAheadArriveAsEncodedWithAnyNumberOfEncoders)
{
    // A spot of several batches, an empty spot, a spot with a special frame; one encoder
    // and several.
    TComposition composition = MakeComposition(2, 1, {1500, 0, 7});
    composition.Spots[2].Frames[3].SetSpecial(true);
    const QByteArray expected = ExpectedUploadBytes(composition, display);
    for (int encoders : {1, 3}) {
        SCOPED_TRACE(encoders);
        sim.ClearRecord();
        TSenderSettings settings = FastSettings();
        settings.encoders = encoders;
        TDataSender sender(composition, {display}, settings);
        TEventRecorder events;
        events.Attach(sender);
        sender.start();
        ASSERT_TRUE(sender.wait(QDeadlineTimer(10000)));
        EXPECT_EQ(sender.Success(), 1);
        const TSimRecord rec = sim.Record();
        ASSERT_EQ(rec.received.size(), 1);
        EXPECT_TRUE(rec.received[0] == expected) << "received " << rec.received[0].size() << " bytes, expected "
                                                 << expected.size();
        EXPECT_TRUE(rec.errors.isEmpty()) << rec.errors.join('\n').toStdString();
        // One step per frame, each spot's steps before it is reported sent.
        QStringList order;
        for (const TSenderEvent &e : events.Events())
            if (e.message == WM_SENDER_PROGRESS_STEP && e.wParam == pgFrames)
                order << QStringLiteral("f");
            else if (e.message == WM_SENDER_SPOT_SENT)
                order << e.text;
        EXPECT_EQ(order.join(' '),
                  QStringList({QStringList(1500, QStringLiteral("f")).join(' '), QStringLiteral("Spot 1"),
                               QStringLiteral("Spot 2"), QStringList(7, QStringLiteral("f")).join(' '),
                               QStringLiteral("Spot 3")})
                      .join(' '));
    }
}

TEST_F(UploadTest, AHangUpInALongSpotResumesWithTheFramesEncodedAgain)
{
    // The break comes in the middle of a batch; the queue is dropped and the encoders start
    // again at the frame the controller names.
    sim.SetHangUpAfterFrames(700);
    TSenderSettings settings = FastSettings();
    settings.encoders = 3;
    TDataSender sender(MakeComposition(2, 1, {1500, 5}), {display}, settings);
    Run(sender);
    EXPECT_EQ(sender.Success(), 1);
    const TSimRecord rec = sim.Record();
    ASSERT_EQ(rec.PayloadsOf(cmdResume).size(), 1u);
    EXPECT_EQ(Hex(rec.PayloadsOf(cmdResume).front()), "00 00 02 BC");
    std::vector<std::pair<int, int>> order;
    for (int f = 0; f < 1500; ++f)
        order.emplace_back(0, f);
    for (int f = 0; f < 5; ++f)
        order.emplace_back(1, f);
    EXPECT_EQ(FrameOrder(rec), order);
    EXPECT_EQ(rec.status.uploadState, usComplete);
    EXPECT_TRUE(rec.errors.isEmpty()) << rec.errors.join('\n').toStdString();
}

TEST_F(UploadTest, AStopInsideABatchSendsTheFramesStepped)
{
    // Stopped at the 700th frame's step, in the second batch: no frame after the 700
    // stepped goes out (those of the batch before the stop are written, but the stop closes
    // the connection at once, so the controller may lose the last of them); both threads
    // end.
    TSenderSettings settings = FastSettings();
    settings.encoders = 2;
    TDataSender sender(MakeComposition(2, 1, {1500}), {display}, settings);
    TDataSender *raw = &sender;
    int steps = 0;
    recorder.onEvent = [&](const TSenderEvent &e) {
        if (e.message == WM_SENDER_PROGRESS_STEP && e.wParam == pgFrames && ++steps == 700)
            raw->Stop();
    };
    Run(sender);
    EXPECT_EQ(steps, 700);
    ASSERT_TRUE(sim.WaitFor([](const TSimRecord &r) { return r.openConnections == 0; }, 5000));
    const TSimRecord rec = sim.Record();
    EXPECT_LE(rec.framesReceived, 700);
    for (const TSimFrame &f : rec.frames)
        EXPECT_LT(f.index, 700);
    EXPECT_EQ(sender.Success(), 0);
    EXPECT_EQ(recorder.Count(WM_SENDER_EXCEPTION), 1);
}
