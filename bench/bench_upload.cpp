// Upload speed: a composition of 2,000 frames (4 spots of 500) of 128 x 32, 128 x 64 and
// 512 x 128 pixels, started as the sending window starts it (a snapshot of the composition and the
// targets, a sender thread on the snapshot, every event relayed to this thread's event loop
// by TSenderEventRelay), with the sender's own number of encoders and with one, sent to the
// simulated controller on 127.0.0.1, against the same bytes sent
// raw in one go over a loopback socket to the same controller. The controller speaks the
// whole protocol but does not decode frame payloads, so both sides of the comparison pay
// the same for the receiver and the ratio shows what the sender's exchange costs (goal: at
// most 1.1). The sender runs with the fast clock, so the pauses the protocol requires
// (200 ms after each spot and display) take no time and are reported apart.
//
// Also shown: the snapshot the window takes at Start (a deep copy of the composition and
// the targets) against a copy of the same pixels into fresh memory (goal: at most 2x); the
// process's peak memory during the upload above what it held before, and the same during
// the raw send (the simulated controller runs in this process and buffers what it reads);
// one thread encoding every frame; and the upload into a byte sink on 127.0.0.1, a receiver
// that reads and discards and answers only what the sender waits for (probe, device
// information, OK replies), against the same bytes sent in one go into such a sink: each
// round's ratio, min / median / max (goal: at most 1.5 at 128 x 32 and 512 x 128, on 3 cores
// and on 8: run under taskset -c to choose them). The simulated controller takes bytes two
// to three times slower than the sink, so only the sink shows the sender's own cost.
// Uploads with the sender's own number of encoders use one for every core the process may
// use but the sender's, at least two, at most eight. BM_EncodedIntoSink leaves the protocol
// out: the encoder queue alone feeding the byte sink as the sender takes its batches, against
// the same frame packets in one go (goal: at most 1.5).
#include <benchmark/benchmark.h>

#include "devices/Utdatasender.h"
#include "devices/Utdatasenderqueue.h"
#include "model/Utframepacket.h"
#include "model/Utporthelper.h"
#include "model/Utsendblocks.h"
#include "platform/Uclock.h"
#include "tools/simulator/Udevicesimulator.h"

#include "devices/UploadWiring.h"
#include "support/BenchMemory.h"
#include "support/BenchStats.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QHostAddress>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <functional>
#include <future>
#include <memory>
#include <thread>
#include <utility>

namespace {

struct TUploadCase
{
    int widthModules; // 16 x 16 modules
    int heightModules;
    int spots;
    int framesPerSpot;
};

constexpr TUploadCase Tiny{8, 2, 4, 500};   // 128 x 32 pixels
constexpr TUploadCase Small{8, 4, 4, 500};  // 128 x 64 pixels
constexpr TUploadCase Large{32, 8, 4, 500}; // 512 x 128 pixels

// Frames like a text passing over a gradient: flat runs and edges, some of them sent
// run-length encoded and some packed.
TComposition BenchComposition(const TUploadCase &u)
{
    TComposition c;
    c.SetSize(u.widthModules, u.heightModules, dtRectSingle, 0, false);
    const int w = c.Size.widthPx;
    const int h = c.Size.heightPx;
    uint32_t seed = 12345;
    for (int s = 0; s < u.spots; ++s) {
        c.AddSpot();
        TSpot &spot = c.Spots.back();
        spot.Frames.reserve(size_t(u.framesPerSpot));
        for (int f = 0; f < u.framesPerSpot; ++f) {
            TFrm frame(w * h, 40);
            const int shift = (f * 3 + s * 17) % w;
            for (int y = 0; y < h; ++y)
                for (int x = 0; x < w; ++x) {
                    seed = seed * 1664525u + 1013904223u;
                    const bool glyph = ((x + shift) / 6 + y / 8) % 3 == 0 && y > h / 4 && y < h * 3 / 4;
                    const bool noisy = (f % 4 == 0) && x > w / 2;
                    frame.Pixels[size_t(y * w + x)] =
                        TPixelLevel(noisy ? (seed >> 28) : glyph ? 15 : (y * 16 / h) / 4);
                }
            spot.Frames.push_back(std::move(frame));
        }
    }
    return c;
}

// What the byte sink writes back once it has read `after` bytes.
struct TAnswer
{
    qsizetype after;
    QByteArray bytes;
};

// The least a controller must answer for the sender to go on with an upload (the stream
// lengths of UploadBytes): "Ok" and a version after the probe, a device information it
// accepts, then an OK device reply after the schedule block, every spot header and every
// spot's last frame packet.
std::vector<TAnswer> UploadAnswers(const std::vector<qsizetype> &answersAt)
{
    constexpr uint8_t version = 2;
    std::vector<TAnswer> answers;
    for (size_t i = 0; i < answersAt.size(); ++i) {
        QByteArray bytes = BuildDeviceReply(drOk);
        if (i == 0)
            bytes = QByteArray(ProbeAnswerOk) + char(version);
        else if (i == 1)
            bytes = QByteArray(DeviceTag) + QByteArray(DeviceInfoAnswerSize(version) - DeviceTagSize, '\0');
        answers.push_back({answersAt[i], bytes});
    }
    return answers;
}

// A receiver on 127.0.0.1 on a thread of its own for one connection: it reads `total` bytes
// into one buffer, over and over, and writes each answer once its byte count is reached.
// Nothing is decoded: what the sender costs beyond moving its bytes shows against it.
class TByteSink
{
public:
    TByteSink(qsizetype total, std::vector<TAnswer> answers) : m_total(total), m_answers(std::move(answers))
    {
        std::future<uint16_t> port = m_listening.get_future();
        m_thread = std::thread([this] { Serve(); });
        m_port = port.get();
    }
    ~TByteSink() { Join(); }

    uint16_t Port() const { return m_port; }
    // Waits until the connection is served; true when every byte arrived.
    bool Join()
    {
        if (m_thread.joinable())
            m_thread.join();
        return m_received == m_total;
    }

private:
    void Serve()
    {
        QTcpServer server;
        if (!server.listen(QHostAddress::LocalHost, 0)) {
            m_listening.set_value(0);
            return;
        }
        m_listening.set_value(server.serverPort());
        if (!server.waitForNewConnection(10000))
            return;
        std::unique_ptr<QTcpSocket> socket(server.nextPendingConnection());
        std::vector<char> buffer(ReadBytes);
        size_t next = 0;
        QDeadlineTimer deadline(30000);
        while (m_received < m_total && !deadline.hasExpired()) {
            if (socket->bytesAvailable() == 0 && !socket->waitForReadyRead(1000)) {
                if (socket->state() != QAbstractSocket::ConnectedState)
                    break;
                continue;
            }
            m_received += socket->read(buffer.data(), qint64(buffer.size()));
            for (; next < m_answers.size() && m_answers[next].after <= m_received; ++next)
                socket->write(m_answers[next].bytes);
            socket->flush();
        }
        while (socket->bytesToWrite() > 0 && socket->waitForBytesWritten(1000)) {
        }
    }

    static constexpr qsizetype ReadBytes = 1 << 20;
    const qsizetype m_total;
    const std::vector<TAnswer> m_answers;
    qsizetype m_received = 0; // the thread's until it is joined
    std::promise<uint16_t> m_listening;
    uint16_t m_port = 0;
    std::thread m_thread;
};

// Sends `total` bytes over a fresh loopback connection to a byte sink (with the answers
// given): `begin` runs when the clock starts, `write` writes them once the connection
// stands. Returns the nanoseconds from `begin` to the last byte read.
qint64 SendToSink(qint64 total, const std::function<void()> &begin, const std::function<void(QTcpSocket &)> &write,
                  std::vector<TAnswer> answers = {})
{
    TByteSink sink(total, std::move(answers));
    QElapsedTimer timer;
    timer.start();
    begin();
    QTcpSocket client;
    client.connectToHost(QHostAddress::LocalHost, sink.Port());
    if (client.waitForConnected(5000)) {
        client.setSocketOption(QAbstractSocket::LowDelayOption, 1);
        write(client);
    }
    sink.Join();
    return timer.nsecsElapsed();
}

// Writes the bytes and waits until the socket has handed them all on.
void WriteAll(QTcpSocket &client, const QByteArray &bytes)
{
    client.write(bytes);
    while (client.bytesToWrite() > 0 && client.waitForBytesWritten(5000)) {
    }
}

// The bytes in one go into the byte sink, which answers as it would answer an upload (the
// answers are left unread).
qint64 SendRaw(const QByteArray &bytes, std::vector<TAnswer> answers = {})
{
    return SendToSink(
        bytes.size(), [] {}, [&bytes](QTcpSocket &client) { WriteAll(client, bytes); }, std::move(answers));
}

// Sends the same bytes to the simulated controller in one go, reading its answers only at
// the end: the controller's own share of the time, without any waiting of a sender.
qint64 SendRawToController(const QByteArray &bytes, uint16_t port, int answerBytes)
{
    QElapsedTimer timer;
    timer.start();
    QTcpSocket client;
    client.connectToHost(QHostAddress::LocalHost, port);
    if (!client.waitForConnected(5000))
        return 0;
    client.setSocketOption(QAbstractSocket::LowDelayOption, 1);
    client.write(bytes);
    qint64 got = 0;
    QDeadlineTimer deadline(30000);
    while ((client.bytesToWrite() > 0 || got < answerBytes) && !deadline.hasExpired()) {
        if (client.bytesToWrite() > 0)
            client.waitForBytesWritten(100);
        else
            client.waitForReadyRead(100);
        got += client.readAll().size();
    }
    return timer.nsecsElapsed();
}

// Encoding every frame packet once on one thread.
qint64 EncodeAll(const TComposition &c, const TVX5Display &d)
{
    QElapsedTimer timer;
    timer.start();
    TPortHelper ports;
    ports.Build(d.columns, d.rows, d.boards, d.Halves, false);
    QByteArray packet;
    qint64 sum = 0;
    for (const TSpot &spot : c.Spots)
        for (size_t f = 0; f < spot.Frames.size(); ++f) {
            ports.frameNumber = uint32_t(f);
            EncodeFramePacket(spot.Frames[f], ports, packet);
            sum += packet.size();
        }
    benchmark::DoNotOptimize(sum);
    return timer.nsecsElapsed();
}

// The window's snapshot at Start: the composition and the targets, deep.
struct TSnapshot
{
    TComposition composition;
    std::vector<TVX5Display> targets;
};

// The same pixels copied into fresh memory.
qint64 CopyPixels(const TComposition &c)
{
    size_t total = 0;
    for (const TSpot &spot : c.Spots)
        for (const TFrm &frame : spot.Frames)
            total += frame.Pixels.size();
    QElapsedTimer timer;
    timer.start();
    std::unique_ptr<uint8_t[]> fresh(new uint8_t[total]);
    size_t at = 0;
    for (const TSpot &spot : c.Spots)
        for (const TFrm &frame : spot.Frames) {
            std::memcpy(fresh.get() + at, frame.Pixels.data(), frame.Pixels.size());
            at += frame.Pixels.size();
        }
    benchmark::DoNotOptimize(fresh.get());
    benchmark::ClobberMemory();
    return timer.nsecsElapsed();
}

// Where an upload's time goes, in nanoseconds from its start, as the sender thread reports
// it: the connection begun (before it: the thread, the schedule block, the encoders'
// start), the last spot's end reply, the end event sent.
struct TUploadMarks
{
    qint64 connecting = 0;
    qint64 lastSpot = 0;
    qint64 finished = 0;
};

// One upload as the sending window runs it: the thread on the snapshot, every event
// delivered queued to this thread, which waits in its event loop for the end. Returns the
// nanoseconds from start to the end event; peak: the most memory above what the process
// held at the start.
qint64 UploadOnce(TSnapshot snapshot, int encoders, bool &ok, qint64 &peak, qint64 &pausesMs,
                  TUploadMarks *marks = nullptr)
{
    TFastClock clock;
    TSenderSettings settings;
    settings.clock = &clock;
    settings.encoders = encoders;
    TDataSender sender(std::move(snapshot.composition), std::move(snapshot.targets), settings);
    TSenderEventRelay relay;
    QEventLoop loop;
    int events = 0;
    uint8_t verdict = 0;
    QObject::connect(&relay, &TSenderEventRelay::Event, &relay, [&](const TSenderEvent &e) {
        ++events;
        if (e.message == WM_SENDER_FINISHED) {
            verdict = uint8_t(e.lParam);
            loop.quit();
        }
    });
    relay.Attach(sender);
    QElapsedTimer timer;
    if (marks) {
        // Taken on the sender thread, read after it is joined.
        QObject::connect(
            &sender, &TDataSender::Event, &sender,
            [marks, &timer](const TSenderEvent &e) {
                if (e.message == WM_SENDER_CONNECTING)
                    marks->connecting = timer.nsecsElapsed();
                else if (e.message == WM_SENDER_SPOT_SENT)
                    marks->lastSpot = timer.nsecsElapsed();
                else if (e.message == WM_SENDER_FINISHED)
                    marks->finished = timer.nsecsElapsed();
            },
            Qt::DirectConnection);
    }
    QTimer::singleShot(60000, &loop, &QEventLoop::quit);
    const qint64 start = vx5bench::StartPeak(false); // the heap as it is
    timer.start();
    sender.start();
    loop.exec();
    const qint64 elapsed = timer.nsecsElapsed();
    peak = qint64(vx5bench::PeakAbove(start));
    sender.wait();
    ok = verdict == 1 && events > 0;
    pausesMs = clock.slept();
    return elapsed;
}

// A run into a byte sink against the same bytes sent in one go into such a sink, round after
// round, the send in one go first every other round.
struct TAgainstOneGo
{
    std::vector<double> ratios; // each round's run over its send in one go
    double runNs = 0;
    double rawNs = 0;
    double bestRun = 1e30;
    double bestRaw = 1e30;

    // One round: `run` (which returns its nanoseconds) and `bytes` in one go into a sink that
    // answers `answers`. The run's nanoseconds.
    template <typename F>
    qint64 Round(F &&run, const QByteArray &bytes, const std::vector<TAnswer> &answers = {})
    {
        const bool rawFirst = ratios.size() % 2 == 1;
        qint64 raw = rawFirst ? SendRaw(bytes, answers) : 0;
        const qint64 ns = std::forward<F>(run)();
        if (!rawFirst)
            raw = SendRaw(bytes, answers);
        runNs += double(ns);
        rawNs += double(raw);
        bestRun = std::min(bestRun, double(ns));
        bestRaw = std::min(bestRaw, double(raw));
        ratios.push_back(raw > 0 ? double(ns) / double(raw) : 0.0);
        return ns;
    }

    double BestRatio() const { return bestRun / bestRaw; }
};

// encoders: as TSenderSettings::encoders (0: the sender's choice).
void BM_Upload(benchmark::State &state, TUploadCase u, int encoders)
{
    TDeviceSimulator sim;
    TVX5Display display = LoopbackDisplay(u.widthModules, u.heightModules, 0, QStringLiteral("Bench"));
    TSimOptions options;
    options.udpPort = -1;
    options.display = SimDisplayOf(display);
    if (!sim.Start(options)) {
        state.SkipWithError("simulator did not start");
        return;
    }
    sim.SetRecording(false);
    sim.SetDecodeFrames(false);
    display.Port = sim.TcpPort();
    const TComposition composition = BenchComposition(u);
    bool built = false;
    std::vector<qsizetype> answersAt;
    const QByteArray bytes = UploadBytes(composition, display, built, &answersAt);
    const std::vector<TAnswer> answers = UploadAnswers(answersAt);
    if (!built) {
        state.SkipWithError("the composition could not be encoded");
        return;
    }

    // Answers of the controller to the raw stream: probe (3), information (23), schedule
    // reply, and per spot the header reply and the end reply (2 each).
    const int answerBytes = 3 + 23 + 2 + 4 * u.spots;
    double uploadNs = 0;
    double rawNs = 0;
    double snapshotNs = 0;
    double copyNs = 0;
    double encodeNs = 0;
    qint64 peak = 0;
    qint64 rawPeak = 0; // the same during the raw send: the controller's share and the bytes
    qint64 pausesMs = 0;
    bool allGood = true;
    // The upload into a byte sink that answers what it needs, against the same bytes in one
    // go. Each round's upload: its start until the connection, the exchange until the last
    // spot's end reply, then until the end reached this thread.
    TAgainstOneGo sink;
    std::vector<double> startMs, exchangeMs, endMs;
    bool sinkGood = true;
    const auto uploadIntoSink = [&] {
        TByteSink byteSink(bytes.size(), answers);
        TVX5Display target = display;
        target.Port = byteSink.Port();
        bool finished = false;
        qint64 sinkPeak = 0;
        qint64 sinkPausesMs = 0;
        TUploadMarks marks;
        const qint64 upload =
            UploadOnce(TSnapshot{composition, {target}}, encoders, finished, sinkPeak, sinkPausesMs, &marks);
        sinkGood = byteSink.Join() && finished && sinkGood;
        startMs.push_back(double(marks.connecting) / 1e6);
        exchangeMs.push_back(double(marks.lastSpot - marks.connecting) / 1e6);
        endMs.push_back(double(upload - marks.lastSpot) / 1e6);
        return upload;
    };
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        TSnapshot snapshot{composition, {display}};
        const qint64 snap = timer.nsecsElapsed();
        const qint64 copy = CopyPixels(composition);

        bool ok = false;
        qint64 uploadPeak = 0;
        const qint64 upload = UploadOnce(std::move(snapshot), encoders, ok, uploadPeak, pausesMs);
        allGood = allGood && ok;
        peak = std::max(peak, uploadPeak);
        const qint64 start = vx5bench::StartPeak(false);
        const qint64 raw = SendRawToController(bytes, sim.TcpPort(), answerBytes);
        rawPeak = std::max(rawPeak, qint64(vx5bench::PeakAbove(start)));

        uploadNs += double(upload);
        rawNs += double(raw);
        snapshotNs += double(snap);
        copyNs += double(copy);
        sink.Round(uploadIntoSink, bytes, answers);
        encodeNs += double(EncodeAll(composition, display));
        state.SetIterationTime(double(upload) / 1e9);
    }
    if (!allGood || !sinkGood)
        state.SkipWithError("an upload failed");
    const double n = double(state.iterations());
    // The queue's bound: MaxBatches batches of at most BatchBytes and half a packet.
    const double queueBound =
        double(TFramePacketQueue::MaxBatches) * double(TFramePacketQueue::BatchBytes + (65535 + 176) / 2);
    state.counters["bytes"] = double(bytes.size());
    state.counters["upload_ms"] = uploadNs / n / 1e6;
    state.counters["raw_ms"] = rawNs / n / 1e6;
    state.counters["ratio"] = rawNs > 0 ? uploadNs / rawNs : 0;
    state.counters["snapshot_ms"] = snapshotNs / n / 1e6;
    state.counters["memcpy_ms"] = copyNs / n / 1e6;
    state.counters["snapshot_ratio"] = copyNs > 0 ? snapshotNs / copyNs : 0;
    state.counters["peak_MB"] = double(peak) / 1e6;
    state.counters["raw_peak_MB"] = double(rawPeak) / 1e6;
    state.counters["pauses_ms"] = double(pausesMs);
    state.counters["encode_ms"] = encodeNs / n / 1e6;
    state.counters["sink_upload_ms"] = sink.runNs / n / 1e6;
    state.counters["sink_ms"] = sink.rawNs / n / 1e6;
    const vx5bench::TSpread sinkRatios = vx5bench::SpreadOf(sink.ratios);
    state.counters["sink_ratio_min"] = sinkRatios.min;
    state.counters["sink_ratio_median"] = sinkRatios.median;
    state.counters["sink_ratio_max"] = sinkRatios.max;
    state.counters["sink_best_ratio"] = sink.BestRatio();
    state.counters["encoders"] = TFramePacketQueue::EncoderCount(encoders);
    std::printf("%d x %d, %d frames, %lld bytes, %d encoders: upload %.1f ms, the same bytes raw into the controller %.1f ms, "
                "ratio %.3f (goal: at most 1.1); protocol pauses %lld ms left out\n"
                "  Start snapshot %.1f ms, the same pixels into fresh memory %.1f ms, ratio %.2f (goal: at most 2)\n"
                "  peak memory during the upload %.1f MB above the start, during the raw send %.1f MB (encoder queue "
                "bound %.1f MB)\n"
                "  one thread encoding every frame %.1f ms\n"
                "  upload into a byte sink %.1f ms, the same bytes in one go into it %.1f ms; upload over one go, "
                "min / median / max of the rounds: %.2f / %.2f / %.2f, best over best %.2f (goal: at most 1.5)\n"
                "  the upload's medians: start until the connection %.2f ms, the exchange until the last spot's "
                "reply %.2f ms, then until the end arrived %.2f ms\n",
                composition.Size.widthPx, composition.Size.heightPx, u.spots * u.framesPerSpot,
                static_cast<long long>(bytes.size()), TFramePacketQueue::EncoderCount(encoders), uploadNs / n / 1e6, rawNs / n / 1e6,
                rawNs > 0 ? uploadNs / rawNs : 0.0, static_cast<long long>(pausesMs), snapshotNs / n / 1e6,
                copyNs / n / 1e6, copyNs > 0 ? snapshotNs / copyNs : 0.0, double(peak) / 1e6, double(rawPeak) / 1e6,
                queueBound / 1e6,
                encodeNs / n / 1e6, sink.runNs / n / 1e6, sink.rawNs / n / 1e6, sinkRatios.min, sinkRatios.median,
                sinkRatios.max, sink.BestRatio(), vx5bench::Median(startMs), vx5bench::Median(exchangeMs),
                vx5bench::Median(endMs));
}
// The encoder queue alone feeding a byte sink, as the sender takes its batches (each written
// whole before the next is taken), against the same frame packets written in one go.
void BM_EncodedIntoSink(benchmark::State &state, TUploadCase u, int encoders)
{
    const TComposition composition = BenchComposition(u);
    const TVX5Display display = LoopbackDisplay(u.widthModules, u.heightModules, 0, QStringLiteral("Bench"));
    TPortHelper ports;
    if (ports.Build(display.columns, display.rows, display.boards, display.Halves, false) != ecOK) {
        state.SkipWithError("no port map");
        return;
    }
    QByteArray packets;
    {
        TPortHelper numbered = ports;
        QByteArray packet;
        for (const TSpot &spot : composition.Spots)
            for (size_t f = 0; f < spot.Frames.size(); ++f) {
                numbered.frameNumber = uint32_t(f);
                EncodeFramePacket(spot.Frames[f], numbered, packet);
                packets += packet;
            }
    }
    std::atomic<bool> stop{false};
    TAgainstOneGo rounds;
    int threads = 0;
    bool allSent = true;
    for (auto _ : state) {
        TFramePacketQueue queue(composition, ports, stop, encoders);
        threads = queue.Encoders();
        qint64 sent = 0;
        const auto viaQueue = [&] {
            return SendToSink(packets.size(), [&queue] { queue.Start(0, 0); }, [&](QTcpSocket &client) {
                TFramePacketQueue::TBatch batch;
                while (queue.Take(batch)) {
                    WriteAll(client, batch.bytes);
                    sent += batch.bytes.size();
                    queue.Recycle(std::move(batch.bytes));
                }
            });
        };
        const qint64 queued = rounds.Round(viaQueue, packets);
        allSent = allSent && sent == packets.size();
        state.SetIterationTime(double(queued) / 1e9);
    }
    if (!allSent)
        state.SkipWithError("the queue did not hand over every packet");
    const double n = double(state.iterations());
    const vx5bench::TSpread spread = vx5bench::SpreadOf(rounds.ratios);
    state.counters["encoders"] = threads;
    state.counters["queued_ms"] = rounds.runNs / n / 1e6;
    state.counters["raw_ms"] = rounds.rawNs / n / 1e6;
    vx5bench::SpreadCounters(state, "ratio", rounds.ratios);
    state.counters["best_ratio"] = rounds.BestRatio();
    std::printf("%d x %d, %lld bytes of frame packets, %d encoders into a byte sink: %.1f ms, in one go %.1f ms, "
                "ratio min / median / max %.2f / %.2f / %.2f, best over best %.2f (goal: at most 1.5)\n",
                composition.Size.widthPx, composition.Size.heightPx, static_cast<long long>(packets.size()), threads,
                rounds.runNs / n / 1e6, rounds.rawNs / n / 1e6, spread.min, spread.median, spread.max,
                rounds.BestRatio());
}
BENCHMARK_CAPTURE(BM_EncodedIntoSink, 128x32, Tiny, 0)->Iterations(15)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_EncodedIntoSink, 512x128, Large, 0)->Iterations(15)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_EncodedIntoSink, 128x32_one_encoder, Tiny, 1)->Iterations(15)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_EncodedIntoSink, 512x128_one_encoder, Large, 1)->Iterations(15)->UseManualTime()->Unit(benchmark::kMillisecond);

BENCHMARK_CAPTURE(BM_Upload, 128x32, Tiny, 0)->Iterations(9)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Upload, 128x64, Small, 0)->Iterations(9)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Upload, 512x128, Large, 0)->Iterations(9)->UseManualTime()->Unit(benchmark::kMillisecond);
// One encoder: the encoding overlaps the sending but is not shared out.
BENCHMARK_CAPTURE(BM_Upload, 128x32_one_encoder, Tiny, 1)->Iterations(9)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Upload, 128x64_one_encoder, Small, 1)->Iterations(9)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Upload, 512x128_one_encoder, Large, 1)->Iterations(9)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
