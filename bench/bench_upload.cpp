// Upload speed: a composition of 2,000 frames of 128 x 64 pixels (4 spots of 500) sent by
// the sender thread to the simulated controller on 127.0.0.1, against the same bytes sent
// raw in one go over a loopback socket to the same controller. The controller speaks the
// whole protocol but does not decode frame payloads, so both sides of the comparison pay
// the same for the receiver and the ratio shows what the sender's exchange costs. The
// sender runs with the fast clock, so the pauses the protocol requires (200 ms after each
// spot and display) take no time and are reported apart. Also shown: the same bytes into a
// receiver that only counts them, and into the controller decoding every frame.
#include <benchmark/benchmark.h>

#include "devices/Utdatasender.h"
#include "model/Utframepacket.h"
#include "model/Utporthelper.h"
#include "model/Utsendblocks.h"
#include "platform/Uclock.h"
#include "tools/simulator/Udevicesimulator.h"

#include "devices/UploadWiring.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QHostAddress>
#include <QTcpServer>
#include <QTcpSocket>

#include <cstdio>
#include <future>
#include <thread>

namespace {

constexpr int WidthModules = 8; // 16 x 16 modules: 128 x 64 pixels
constexpr int HeightModules = 4;
constexpr int Spots = 4;
constexpr int FramesPerSpot = 500;

// Frames like a text passing over a gradient: flat runs and edges, some of them sent
// run-length encoded and some packed.
TComposition BenchComposition()
{
    TComposition c;
    c.SetSize(WidthModules, HeightModules, dtRectSingle, 0, false);
    const int w = c.Size.widthPx;
    const int h = c.Size.heightPx;
    uint32_t seed = 12345;
    for (int s = 0; s < Spots; ++s) {
        c.AddSpot();
        TSpot &spot = c.Spots.back();
        spot.Frames.reserve(FramesPerSpot);
        for (int f = 0; f < FramesPerSpot; ++f) {
            TFrm frame(w * h, 40);
            const int shift = (f * 3 + s * 17) % w;
            for (int y = 0; y < h; ++y)
                for (int x = 0; x < w; ++x) {
                    seed = seed * 1664525u + 1013904223u;
                    const bool glyph = ((x + shift) / 6 + y / 8) % 3 == 0 && y > 16 && y < 48;
                    const bool noisy = (f % 4 == 0) && x > w / 2;
                    frame.Pixels[size_t(y * w + x)] =
                        TPixelLevel(noisy ? (seed >> 28) : glyph ? 15 : (y * 16 / h) / 4);
                }
            spot.Frames.push_back(std::move(frame));
        }
    }
    return c;
}

// Sends the bytes over a fresh loopback connection to a receiver thread that only counts
// them until it has them all; returns the nanoseconds from connect to the last byte read.
qint64 SendRaw(const QByteArray &bytes)
{
    std::promise<uint16_t> listening;
    std::future<uint16_t> port = listening.get_future();
    std::thread receiver([&listening, total = bytes.size()] {
        QTcpServer server;
        if (!server.listen(QHostAddress::LocalHost, 0)) {
            listening.set_value(0);
            return;
        }
        listening.set_value(server.serverPort());
        if (!server.waitForNewConnection(10000))
            return;
        QTcpSocket *socket = server.nextPendingConnection();
        qint64 got = 0;
        QDeadlineTimer deadline(30000);
        while (got < total && !deadline.hasExpired()) {
            if (socket->bytesAvailable() == 0 && !socket->waitForReadyRead(1000))
                continue;
            got += socket->readAll().size();
        }
        delete socket;
    });
    const uint16_t p = port.get();
    QElapsedTimer timer;
    timer.start();
    QTcpSocket client;
    client.connectToHost(QHostAddress::LocalHost, p);
    if (client.waitForConnected(5000)) {
        client.setSocketOption(QAbstractSocket::LowDelayOption, 1);
        client.write(bytes);
        while (client.bytesToWrite() > 0 && client.waitForBytesWritten(5000)) {
        }
    }
    receiver.join();
    return timer.nsecsElapsed();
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

// Encoding every frame packet once, as the sender does.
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

void BM_UploadVsRaw(benchmark::State &state)
{
    TDeviceSimulator sim;
    TVX5Display display = LoopbackDisplay(WidthModules, HeightModules, 0, QStringLiteral("Bench"));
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
    const TComposition composition = BenchComposition();
    bool built = false;
    const QByteArray bytes = UploadBytes(composition, display, built);
    if (!built) {
        state.SkipWithError("the composition could not be encoded");
        return;
    }

    // Answers of the controller to the raw stream: probe (3), information (23), schedule
    // reply, and per spot the header reply and the end reply (2 each).
    const int answerBytes = 3 + 23 + 2 + 4 * Spots;
    double uploadNs = 0;
    double rawNs = 0;
    double sinkNs = 0;
    double decodingNs = 0;
    double encodeNs = 0;
    qint64 pausesMs = 0;
    bool allGood = true;
    for (auto _ : state) {
        TFastClock clock;
        TSenderSettings settings;
        settings.clock = &clock;
        TDataSender sender(composition, {display}, settings);
        QElapsedTimer timer;
        timer.start();
        sender.start();
        sender.wait();
        const qint64 upload = timer.nsecsElapsed();
        allGood = allGood && sender.Success() == 1;
        pausesMs = clock.slept();
        const qint64 raw = SendRawToController(bytes, sim.TcpPort(), answerBytes);
        uploadNs += double(upload);
        rawNs += double(raw);
        sinkNs += double(SendRaw(bytes));
        sim.SetDecodeFrames(true);
        decodingNs += double(SendRawToController(bytes, sim.TcpPort(), answerBytes));
        sim.SetDecodeFrames(false);
        encodeNs += double(EncodeAll(composition, display));
        state.SetIterationTime(double(upload) / 1e9);
    }
    if (!allGood)
        state.SkipWithError("an upload failed");
    const double n = double(state.iterations());
    state.counters["bytes"] = double(bytes.size());
    state.counters["upload_ms"] = uploadNs / n / 1e6;
    state.counters["raw_ms"] = rawNs / n / 1e6;
    state.counters["pauses_ms"] = double(pausesMs);
    state.counters["ratio"] = rawNs > 0 ? uploadNs / rawNs : 0;
    state.counters["sink_ms"] = sinkNs / n / 1e6;
    state.counters["decoding_ms"] = decodingNs / n / 1e6;
    state.counters["encode_ms"] = encodeNs / n / 1e6;
    state.counters["upload_MB/s"] = double(bytes.size()) * n / (uploadNs / 1e9) / 1e6;
    std::printf("upload %.1f ms, the same bytes raw into the controller %.1f ms (%lld bytes); protocol pauses %lld ms "
                "left out; ratio %.3f (goal: at most 1.1)\n"
                "raw into a byte sink %.1f ms; raw into the controller decoding every frame %.1f ms; encoding the "
                "frames %.1f ms\n",
                uploadNs / n / 1e6, rawNs / n / 1e6, static_cast<long long>(bytes.size()),
                static_cast<long long>(pausesMs), rawNs > 0 ? uploadNs / rawNs : 0.0, sinkNs / n / 1e6,
                decodingNs / n / 1e6, encodeNs / n / 1e6);
}
BENCHMARK(BM_UploadVsRaw)->Iterations(5)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
