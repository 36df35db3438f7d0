// Frame memory: the shared frame buffers and the frame store, measured where a large
// composition used to stall. Each case runs its rounds interleaved with its baseline and
// prints the ratio of every round (min / median / max).
//
// BM_UploadStart: 2,000 frames of 512 x 128 (4 spots of 500) in the data module's
// composition, the sending window's Start pressed against a simulated controller on
// 127.0.0.1. "gui_ms" is the time Start keeps the window's thread (the display list saved,
// the thread's snapshot of the composition and the targets, the thread started; goal: at
// most 10 ms); "snapshot_ratio" a copy of the composition over a memcpy of its pixels into
// memory already in use (goal: at most 0.01).
//
// BM_OpenLarge: a composition file of 1 GiB (16 spots of 1,024 frames of 512 x 128) read
// by the loading window's reader into fresh memory (the frame store's spare arenas and the
// heap's free memory given back to the system first), against a raw read of the same file
// into a buffer already in use. "ratio" is raw over open (goal: at least 0.5).
//
// BM_ManyFramesIntoOneSpot: 65,535 frames of 512 x 128 made by the generator's frame sink
// from a bitmap and moved into one spot, in fresh memory, against a memcpy of the same
// bytes into memory already in use (goal: at most 5). "bytes_per_frame_ratio" is what the
// process's resident memory grew by per frame, over W x H (goal: at most 1.02).
//
// Needs about 5 GB of memory (the 4 GiB spot and the file's pages).
#include "app/Udm.h"
#include "devices/windows/Fr_sending.h"
#include "effects/Uteffectgenerator.h"
#include "model/Utcomposition.h"
#include "model/Utframestore.h"
#include "platform/Uclock.h"
#include "platform/Ulevelbitmap.h"
#include "tools/simulator/Udevicesimulator.h"

#include "devices/UploadWiring.h"
#include "support/BenchData.h"
#include "support/BenchMemory.h"
#include "support/BenchProgram.h"
#include "support/BenchStats.h"

#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#include <benchmark/benchmark.h>

#include <malloc.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

namespace {

using vx5bench::Median;

// A composition of `spots` spots of `frames` frames of 512 x 128, every frame different.
TComposition LargeComposition(int spots, int frames)
{
    TComposition c;
    c.SetSize(32, 8, dtRectSingle, 0, false);
    const size_t pixels = size_t(c.Size.PixelCount());
    for (int s = 0; s < spots; ++s) {
        c.AddSpot();
        TSpot &spot = c.Spots.back();
        spot.Frames.reserve(size_t(frames));
        for (int f = 0; f < frames; ++f) {
            TFrm frame(0, 40);
            frame.Pixels = TPixelBuffer(pixels, TPixelBuffer::TUninitialized{});
            TPixelLevel *p = frame.Pixels.MutableData();
            for (size_t i = 0; i < pixels; ++i)
                p[i] = TPixelLevel((i / 5 + size_t(f) + size_t(s) * 7) & 15);
            spot.Frames.push_back(std::move(frame));
        }
    }
    return c;
}

// Everything a fresh start has not got: the frame store's spare arenas and the heap's free
// memory go back to the system.
void GiveMemoryBack()
{
    TFrameStore::Instance().Trim();
    malloc_trim(0);
}

// Nanoseconds of copying `count` blocks of `bytes` bytes from one source into a buffer of
// their total size that was written before (memory in use).
double MemcpyIntoUsedMemory(size_t count, size_t bytes)
{
    std::unique_ptr<uint8_t[]> target(new uint8_t[count * bytes]);
    std::memset(target.get(), 1, count * bytes);
    std::vector<uint8_t> source(bytes, 7);
    QElapsedTimer timer;
    timer.start();
    for (size_t i = 0; i < count; ++i) {
        source[i % bytes] = uint8_t(i);
        std::memcpy(target.get() + i * bytes, source.data(), bytes);
    }
    benchmark::DoNotOptimize(target.get());
    benchmark::ClobberMemory();
    return double(timer.nsecsElapsed());
}

void PrintRounds(const char *what, const std::vector<double> &ratios, const char *goal)
{
    if (ratios.empty())
        return;
    std::printf("  %s: min %.4f, median %.4f, max %.4f (%s)\n", what, *std::min_element(ratios.begin(), ratios.end()),
                Median(ratios), *std::max_element(ratios.begin(), ratios.end()), goal);
}

void BM_UploadStart(benchmark::State &state)
{
    TDM &dm = vx5bench::Data();
    TDeviceSimulator sim;
    TVX5Display display = LoopbackDisplay(32, 8, 0, QStringLiteral("Bench"));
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
    display.Checked = true;
    dm.DisplayList.Append(display);
    if (!dm.Document.Replace(LargeComposition(4, 500))) {
        state.SkipWithError("the composition was not taken");
        return;
    }
    size_t pixelBytes = 0;
    for (const TSpot &spot : dm.Composition.Spots)
        for (const TFrm &frame : spot.Frames)
            pixelBytes += frame.Pixels.size();

    TFastClock clock;
    TSenderSettings settings;
    settings.clock = &clock;
    std::vector<double> gui;
    std::vector<double> snapshotRatios;
    for (auto _ : state) {
        // The snapshot alone against the pixels copied.
        QElapsedTimer timer;
        timer.start();
        {
            const TComposition snapshot = dm.Composition;
            const double snapshotNs = double(timer.nsecsElapsed());
            benchmark::DoNotOptimize(&snapshot);
            snapshotRatios.push_back(snapshotNs / MemcpyIntoUsedMemory(1, pixelBytes));
        }

        TfSending page(nullptr, nullptr, cmdComposition, settings);
        page.show();
        QCoreApplication::processEvents();
        timer.restart();
        page.acStart->trigger();
        gui.push_back(double(timer.nsecsElapsed()) / 1e6);
        if (!page.IsRunning()) {
            state.SkipWithError("the upload did not start");
            break;
        }
        if (!QTest::qWaitFor([&] { return !page.IsRunning(); }, 120000)) {
            state.SkipWithError("the upload did not end");
            break;
        }
    }
    state.counters["gui_ms"] = Median(gui);
    state.counters["snapshot_ratio"] = Median(snapshotRatios);
    std::printf("Start of an upload of 2,000 frames of 512 x 128 (%.0f MB of pixels):\n", double(pixelBytes) / 1e6);
    PrintRounds("the window's thread at Start, ms", gui, "goal: at most 10");
    PrintRounds("snapshot over memcpy of the pixels", snapshotRatios, "goal: at most 0.01");
    dm.Document.ClearSpots();
}
BENCHMARK(BM_UploadStart)->Iterations(5)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_OpenLarge(benchmark::State &state)
{
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("large.krvvx5"));
    if (!LargeComposition(16, 1024).WriteFile(path)) {
        state.SkipWithError("the file was not written");
        return;
    }
    const qint64 size = QFileInfo(path).size();
    std::unique_ptr<char[]> buffer(new char[size_t(size)]);
    std::memset(buffer.get(), 0, size_t(size));
    const auto rawRead = [&] {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly | QIODevice::Unbuffered))
            return 0.0;
        QElapsedTimer timer;
        timer.start();
        qint64 at = 0;
        while (at < size) {
            const qint64 got = file.read(buffer.get() + at, std::min<qint64>(size - at, qint64(64) << 20));
            if (got <= 0)
                break;
            at += got;
        }
        benchmark::DoNotOptimize(buffer.get());
        return double(timer.nsecsElapsed());
    };
    rawRead(); // the file's pages into the cache

    std::vector<double> ratios;
    std::vector<double> openMs;
    for (auto _ : state) {
        const double raw = rawRead();
        GiveMemoryBack();
        auto composition = std::make_unique<TComposition>();
        QElapsedTimer timer;
        timer.start();
        const eErrorCode result = composition->ReadWholeFile(path);
        const double open = double(timer.nsecsElapsed());
        if (result != ecOK) {
            state.SkipWithError("the file was not read");
            break;
        }
        composition.reset();
        ratios.push_back(raw / open);
        openMs.push_back(open / 1e6);
    }
    state.counters["open_ms"] = Median(openMs);
    state.counters["ratio"] = Median(ratios);
    std::printf("Opening a composition of %.0f MB into fresh memory:\n", double(size) / 1e6);
    PrintRounds("open, ms", openMs, "");
    PrintRounds("raw read into memory in use over open", ratios, "goal: at least 0.5");
}
BENCHMARK(BM_OpenLarge)->Iterations(3)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_ManyFramesIntoOneSpot(benchmark::State &state)
{
    constexpr int Frames = 65535;
    TSizeHelper size;
    size.Set(32, 8, dtRectSingle, 0, false);
    TEffectGenerator generator;
    generator.BindDisplay(&size);
    TLevelBitmap bitmap;
    bitmap.SetSize(size.widthPx, size.heightPx);
    const size_t pixels = size_t(size.PixelCount());
    for (int y = 0; y < size.heightPx; ++y)
        for (int x = 0; x < size.widthPx; ++x)
            bitmap.ScanLine(y)[x] = uint8_t((x / 3 + y) & 15);

    std::vector<double> ratios;
    std::vector<double> runMs;
    std::vector<double> residentRatios;
    for (auto _ : state) {
        const double copy = MemcpyIntoUsedMemory(Frames, pixels);
        GiveMemoryBack();
        const qint64 before = vx5bench::StatusKiB("VmRSS:");
        TSpot spot(size);
        QElapsedTimer timer;
        timer.start();
        for (int f = 0; f < Frames; ++f) {
            bitmap.ScanLine(0)[0] = uint8_t(f & 15);
            if (generator.AddFrame(&bitmap) != ecOK)
                break;
        }
        const eErrorCode moved = generator.MoveFramesToSpot(spot);
        const double run = double(timer.nsecsElapsed());
        const qint64 after = vx5bench::StatusKiB("VmRSS:");
        if (moved != ecOK || spot.Frames.size() != size_t(Frames)) {
            state.SkipWithError("the frames did not reach the spot");
            break;
        }
        ratios.push_back(run / copy);
        runMs.push_back(run / 1e6);
        residentRatios.push_back(double(after - before) * 1024.0 / double(Frames) / double(pixels));
    }
    state.counters["run_ms"] = Median(runMs);
    state.counters["ratio"] = Median(ratios);
    state.counters["bytes_per_frame_ratio"] = Median(residentRatios);
    std::printf("65,535 frames of 512 x 128 through the generator into one spot:\n");
    PrintRounds("run, ms", runMs, "");
    PrintRounds("run over memcpy into memory in use", ratios, "goal: at most 5");
    PrintRounds("resident bytes per frame over W x H", residentRatios, "goal: at most 1.02");
}
BENCHMARK(BM_ManyFramesIntoOneSpot)->Iterations(3)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char **argv)
{
    vx5bench::DrawOffscreenUnlessAsked();
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
