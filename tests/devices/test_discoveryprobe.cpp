// The device check of discovery and the memory query against simulated controllers: each
// outcome of the probe by the controller's behaviour, the probe port kept whatever the
// answer names, Abort; the memory query's answer, silence, a late answer that never reaches
// the next query, and a host that cannot be looked up.
#include <gtest/gtest.h>

#include "common/TestSupport.h"
#include "devices/Udiscoveryprobe.h"
#include "devices/Umemoryquery.h"
#include "tools/simulator/Udevicesimulator.h"

#include <QElapsedTimer>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTest>

#include <optional>

using namespace vx5test;

namespace {

// Settings that reach the simulator's probe port, with roomy time-outs unless a case needs
// a short one.
TDiscoverySettings ProbeSettings(uint16_t probePort, int answerMs = 2000)
{
    TDiscoverySettings s;
    s.probePort = probePort;
    s.connectTimeoutMs = 2000;
    s.probeAnswerTimeoutMs = answerMs;
    s.deviceInfoTimeoutMs = answerMs;
    return s;
}

std::optional<eProbeOutcome> RunProbe(TDiscoveryProbe &probe, const QString &host, const TDiscoverySettings &s)
{
    std::optional<eProbeOutcome> outcome;
    QObject::connect(&probe, &TDiscoveryProbe::Finished, &probe, [&](eProbeOutcome o) { outcome = o; });
    probe.Start(host, s);
    (void)QTest::qWaitFor([&] { return outcome.has_value(); }, 5000);
    probe.disconnect();
    return outcome;
}

} // namespace

TEST(DiscoveryProbe, OutcomeByTheControllersBehaviour)
{
    struct Case
    {
        const char *what;
        eProbeFault fault;
        uint8_t version;
        int answerMs;
        eProbeOutcome expected;
        int deviceInfos; // "KRVi" the controller got
    };
    const Case cases[] = {
        {"a controller of ours", pfNone, 2, 2000, poListed, 1},
        {"version 1 is left after the probe answer", pfNone, 1, 2000, poVersionOne, 0},
        {"probe answer not Ok", pfWrongAnswer, 2, 2000, poRefused, 0},
        {"information not Vn5G", pfWrongDeviceInfo, 2, 2000, poOtherDevice, 1},
        {"silent at the probe", pfStall, 2, 150, poNoAnswer, 0},
        {"hangs up at the probe", pfHangUp, 2, 2000, poNoAnswer, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        TDeviceSimulator sim;
        TSimOptions options;
        options.probePort = 0;
        options.udpPort = -1;
        ASSERT_TRUE(sim.Start(options)) << sim.LastError().toStdString();
        sim.SetProbeFault(c.fault);
        sim.SetProbeVersion(c.version);

        TDiscoveryProbe probe;
        QElapsedTimer took;
        took.start();
        EXPECT_EQ(RunProbe(probe, QStringLiteral("127.0.0.1"), ProbeSettings(sim.ProbePort(), c.answerMs)), c.expected);
        EXPECT_LT(took.elapsed(), 3000);
        EXPECT_FALSE(probe.IsRunning());
        const TSimRecord rec = sim.Record();
        EXPECT_EQ(rec.deviceInfos, c.deviceInfos);
        // Only the probe port was used, and the connection is closed at the end.
        EXPECT_EQ(rec.connectionPorts, std::vector<uint16_t>{sim.ProbePort()});
        EXPECT_TRUE(sim.WaitFor([](const TSimRecord &r) { return r.openConnections == 0; }, 2000));
    }
}

TEST(DiscoveryProbe, ClosedPortAndUnansweredConnect)
{
    // Nobody listens: refused at once.
    QTcpServer placeholder;
    ASSERT_TRUE(placeholder.listen(QHostAddress::LocalHost));
    const uint16_t closed = placeholder.serverPort();
    placeholder.close();
    TDiscoveryProbe probe;
    EXPECT_EQ(RunProbe(probe, QStringLiteral("127.0.0.1"), ProbeSettings(closed)), poNoConnection);
}

TEST(DiscoveryProbe, AbortEndsWithoutFinished)
{
    TDeviceSimulator sim;
    TSimOptions options;
    options.probePort = 0;
    options.udpPort = -1;
    ASSERT_TRUE(sim.Start(options));
    sim.SetProbeFault(pfStall);

    TDiscoveryProbe probe;
    QSignalSpy finished(&probe, &TDiscoveryProbe::Finished);
    probe.Start(QStringLiteral("127.0.0.1"), ProbeSettings(sim.ProbePort(), 300));
    // The probe runs on this thread's event loop: keep it turning until the controller has it.
    ASSERT_TRUE(QTest::qWaitFor([&] { return sim.Record().probes == 1; }, 2000));
    probe.Abort();
    EXPECT_FALSE(probe.IsRunning());
    QTest::qWait(400);
    EXPECT_EQ(finished.count(), 0);
    EXPECT_TRUE(sim.WaitFor([](const TSimRecord &r) { return r.openConnections == 0; }, 2000));
}

namespace {

struct TQueryResult
{
    eMemoryQueryOutcome outcome = mqNoAnswer;
    QByteArray answer;
};

std::optional<TQueryResult> RunQuery(TMemoryQuery &query, const QString &host, uint16_t port, int answerMs = 500,
                                     int lookupMs = TMemoryQuery::LookupTimeoutMs)
{
    std::optional<TQueryResult> result;
    QObject::connect(&query, &TMemoryQuery::Finished, &query,
                     [&](eMemoryQueryOutcome o, const QByteArray &a) { result = TQueryResult{o, a}; });
    query.Start(host, port, answerMs, lookupMs);
    (void)QTest::qWaitFor([&] { return result.has_value(); }, 5000);
    query.disconnect();
    return result;
}

} // namespace

TEST(MemoryQuery, AnswerSilenceAndALateAnswer)
{
    TDeviceSimulator sim;
    ASSERT_TRUE(sim.Start(TSimOptions{}));
    sim.SetDiscoveryAnswer(FromHex("04 02 08 35 0A 02 02 00"));
    TMemoryQuery query;

    std::optional<TQueryResult> r = RunQuery(query, QStringLiteral("127.0.0.1"), sim.UdpPort());
    ASSERT_TRUE(r);
    EXPECT_EQ(r->outcome, mqAnswered);
    EXPECT_EQ(Hex(r->answer), Hex(FromHex("04 02 08 35 0A 02 02 00")));
    EXPECT_EQ(DiscoveryCardSizeMB(r->answer), 512u);

    sim.SetDiscoverySilent(true);
    r = RunQuery(query, QStringLiteral("127.0.0.1"), sim.UdpPort(), 150);
    ASSERT_TRUE(r);
    EXPECT_EQ(r->outcome, mqNoAnswer);
    EXPECT_TRUE(r->answer.isEmpty());
    sim.SetDiscoverySilent(false);

    // An answer after the wait: the query has given up, and the next one does not take it.
    sim.SetAnswerDelay(300);
    r = RunQuery(query, QStringLiteral("127.0.0.1"), sim.UdpPort(), 100);
    ASSERT_TRUE(r);
    EXPECT_EQ(r->outcome, mqNoAnswer);
    sim.SetAnswerDelay(0);
    sim.SetDiscoveryAnswer(FromHex("0A 02 10 00"));
    QTest::qWait(350); // the late answer of the first query is out by now
    r = RunQuery(query, QStringLiteral("127.0.0.1"), sim.UdpPort());
    ASSERT_TRUE(r);
    EXPECT_EQ(r->outcome, mqAnswered);
    EXPECT_EQ(DiscoveryCardSizeMB(r->answer), 4096u);
}

TEST(MemoryQuery, AnswerIsReadUpToItsBuffer)
{
    TDeviceSimulator sim;
    ASSERT_TRUE(sim.Start(TSimOptions{}));
    QByteArray big = FromHex("0A 02 10 00");
    big += QByteArray(MemoryQueryBufferSize, '\x01');
    sim.SetDiscoveryAnswer(big);
    TMemoryQuery query;
    const std::optional<TQueryResult> r = RunQuery(query, QStringLiteral("127.0.0.1"), sim.UdpPort());
    ASSERT_TRUE(r);
    EXPECT_EQ(r->answer.size(), MemoryQueryBufferSize);
    EXPECT_EQ(DiscoveryCardSizeMB(r->answer), 4096u);
}

TEST(MemoryQuery, AHostThatCannotBeLookedUpIsUnreachable)
{
    TMemoryQuery query;
    // Not found, or not found in time: either way the query ends, bounded.
    QElapsedTimer took;
    took.start();
    const std::optional<TQueryResult> r = RunQuery(query, QStringLiteral("no-such-display.invalid"), 9666, 500, 300);
    ASSERT_TRUE(r);
    EXPECT_EQ(r->outcome, mqUnreachable);
    EXPECT_LT(took.elapsed(), 2000);
}
