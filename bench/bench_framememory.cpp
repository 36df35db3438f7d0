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
// by the loading window's reader into fresh memory, against a raw read of the same file
// into a buffer already in use. Before every round the frame store's spare arenas, the pages
// no frame uses and the heap's free memory go back to the system, and the store is checked
// to keep none of them, so that no round depends on what the one before left behind.
// "ratio" is the median over 5 rounds of raw over open (goal: at least 0.5).
//
// BM_ManyFramesIntoOneSpot: 65,535 frames of 512 x 128 made by the generator's frame sink
// from a bitmap and moved into one spot, in fresh memory (as above), against a memcpy of the
// same bytes into memory already in use (goal: at most 5). "bytes_per_frame_ratio" is what
// the process's resident memory grew by per frame, over W x H (goal: at most 1.02).
//
// BM_ReplacedComposition: the process's resident memory with what a user keeps after a
// large composition (12 spots of 500 frames of 512 x 128, 393 MB), against its resident
// memory after New (the large composition closed) in the same round: "open_ratio" with a
// composition of 10 frames opened in its place by the loading window, "sparse_ratio" with
// every 500th frame of a spot of 6,000 kept and the others deleted (nobody trims: the store
// gives the memory back on its own idle clock; "idle_s" is how long that took). Each is
// measured once the store holds no more than its frames need (or after 15 s). Goal: both at
// most 1.2.
//
// BM_ArenaFill: 4,096 blocks of 512 x 128 taken from a frame store of their own that starts
// empty, its new arenas filled by four threads, against one thread, in the same round (the
// order alternating). "parallel_over_serial" is the median ratio (goal: at most 0.5).
//
// BM_FreshBlocks/<blocks>/<payload bytes>: 14, 201 and 2,571 blocks of 4 KiB of pixels, of
// 64 KiB with their header (65,520) and frames of 512 x 128 (65,536) taken from the frame store in fresh memory (its spare arenas and the pages no
// frame uses given back first, and checked gone), each of their pages written once, against
// the same bytes mapped with mmap, faulted in with MADV_POPULATE_WRITE and written the same
// way, in normal pages and in huge pages, in the same round (the order alternating).
// "store_over_mmap" is the median over 9 rounds of the store over the cheaper of the two
// (goal: at most 1.2).
//
// Needs about 5 GB of memory (the 4 GiB spot and the file's pages).
#include "app/Udm.h"
#include "devices/windows/Fr_sending.h"
#include "effects/Uteffectgenerator.h"
#include "mainwin/composition/Fr_compoload.h"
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
#include <QThreadPool>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <initializer_list>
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

// A figure taken in every round of a benchmark.
struct TRoundFigure
{
    const char *counter; // which gets the median
    const char *what;    // the line's name
    const std::vector<double> &values;
    const char *goal = "";
};

// Each figure's median into its counter and its line, min / median / max, printed (under the
// benchmark's title, printed before).
void ReportRounds(benchmark::State &state, std::initializer_list<TRoundFigure> figures)
{
    for (const TRoundFigure &figure : figures) {
        state.counters[figure.counter] = Median(figure.values);
        if (figure.values.empty())
            continue;
        const vx5bench::TSpread spread = vx5bench::SpreadOf(figure.values);
        std::printf("  %s: min %.4f, median %.4f, max %.4f (%s)\n", figure.what, spread.min, spread.median, spread.max,
                    figure.goal);
    }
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
    std::printf("Start of an upload of 2,000 frames of 512 x 128 (%.0f MB of pixels):\n", double(pixelBytes) / 1e6);
    ReportRounds(state, {{"gui_ms", "the window's thread at Start, ms", gui, "goal: at most 10"},
                         {"snapshot_ratio", "snapshot over memcpy of the pixels", snapshotRatios, "goal: at most 0.01"}});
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
        if (!vx5bench::GiveFrameMemoryBack()) {
            state.SkipWithError("the frame store kept memory");
            break;
        }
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
    std::printf("Opening a composition of %.0f MB into fresh memory:\n", double(size) / 1e6);
    ReportRounds(state, {{"open_ms", "open, ms", openMs},
                         {"ratio", "raw read into memory in use over open", ratios, "goal: at least 0.5"}});
}
BENCHMARK(BM_OpenLarge)->Iterations(5)->Unit(benchmark::kMillisecond)->UseRealTime();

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
        if (!vx5bench::GiveFrameMemoryBack()) {
            state.SkipWithError("the frame store kept memory");
            break;
        }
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
    std::printf("65,535 frames of 512 x 128 through the generator into one spot:\n");
    ReportRounds(state, {{"run_ms", "run, ms", runMs},
                         {"ratio", "run over memcpy into memory in use", ratios, "goal: at most 5"},
                         {"bytes_per_frame_ratio", "resident bytes per frame over W x H", residentRatios,
                          "goal: at most 1.02"}});
}
BENCHMARK(BM_ManyFramesIntoOneSpot)->Iterations(3)->Unit(benchmark::kMillisecond)->UseRealTime();

// The process's resident bytes once the frame store holds no more than its frames need.
double SettledResidentBytes(std::vector<double> *waited = nullptr)
{
    const double seconds = vx5bench::WaitForIdleFrameStore();
    if (waited)
        waited->push_back(seconds);
    return double(vx5bench::StatusKiB("VmRSS:")) * 1024.0;
}

// Opens the file into the document with the loading window, as the user does; whether it
// reported no failure.
bool OpenWithLoadingWindow(const QString &path, TCompositionDocument &document)
{
    TfCompoLoad load(nullptr, false, path, &document);
    load.Timer->setInterval(0);
    load.exec();
    return load.FailureMessage() == 0;
}

// Keeps every 500th frame of the document's first spot and deletes the others.
bool KeepEvery500th(TCompositionDocument &document)
{
    std::vector<bool> marks(size_t(document.FrameCount(0)), true);
    for (size_t i = 0; i < marks.size(); i += 500)
        marks[i] = false;
    return document.SetMarks(0, marks) == ecOK && document.DeleteMarkedFrames(0) == ecOK;
}

void BM_ReplacedComposition(benchmark::State &state)
{
    TDM &dm = vx5bench::Data();
    TCompositionDocument &document = dm.Document;
    QTemporaryDir folder;
    const QString small = folder.filePath(QStringLiteral("small.krvvx5"));
    if (!LargeComposition(1, 10).WriteFile(small)) {
        state.SkipWithError("the file was not written");
        return;
    }
    // The loading window's first opening sets up what every later one reuses (its fonts, the
    // worker's heap): no part of the memory a composition leaves.
    OpenWithLoadingWindow(small, document);
    QThreadPool::globalInstance()->waitForDone();
    std::vector<double> newMb;
    std::vector<double> openRatios;
    std::vector<double> sparseRatios;
    std::vector<double> idleSeconds;
    for (auto _ : state) {
        bool ok = document.Replace(LargeComposition(12, 500));
        document.ClearSpots();
        const double afterNew = SettledResidentBytes();

        ok = document.Replace(LargeComposition(12, 500)) && ok;
        ok = OpenWithLoadingWindow(small, document) && document.FrameCount(0) == 10 && ok;
        // The replaced composition is freed on a pool thread.
        QThreadPool::globalInstance()->waitForDone();
        const double afterOpen = SettledResidentBytes();

        ok = document.Replace(LargeComposition(1, 6000)) && KeepEvery500th(document) && ok;
        const double afterSparse = SettledResidentBytes(&idleSeconds);
        if (!ok || document.FrameCount(0) != 12) {
            state.SkipWithError("a composition was not taken");
            break;
        }
        newMb.push_back(afterNew / 1e6);
        openRatios.push_back(afterOpen / afterNew);
        sparseRatios.push_back(afterSparse / afterNew);
    }
    document.ClearSpots();
    std::printf("Resident memory after a composition of 393 MB, over that after New:\n");
    ReportRounds(state, {{"new_mb", "after New, MB", newMb},
                         {"open_ratio", "a composition of 10 frames opened in its place", openRatios,
                          "goal: at most 1.2"},
                         {"sparse_ratio", "every 500th of 6,000 frames kept", sparseRatios, "goal: at most 1.2"},
                         {"idle_s", "seconds until the store gave back by itself", idleSeconds,
                          "negative: it did not"}});
}
BENCHMARK(BM_ReplacedComposition)->Iterations(5)->Unit(benchmark::kMillisecond)->UseRealTime();

// Nanoseconds of taking 4,096 blocks of 512 x 128 from a store of their own, whose new
// arenas `fillThreads` threads fill.
double AllocationNs(int fillThreads)
{
    constexpr size_t Blocks = 4096;
    TFrameStore::TOptions options;
    options.idleTickMs = 0;
    options.fillThreads = fillThreads;
    TFrameStore store(options);
    std::vector<void *> blocks;
    blocks.reserve(Blocks);
    QElapsedTimer timer;
    timer.start();
    for (size_t i = 0; i < Blocks; ++i)
        blocks.push_back(store.Allocate(512 * 128));
    const double ns = double(timer.nsecsElapsed());
    for (void *block : blocks)
        store.Release(block);
    return ns;
}

void BM_ArenaFill(benchmark::State &state)
{
    std::vector<double> serialMs;
    std::vector<double> parallelMs;
    std::vector<double> ratios;
    for (auto _ : state) {
        const bool serialFirst = serialMs.size() % 2 == 0;
        double serial = serialFirst ? AllocationNs(1) : 0;
        const double parallel = AllocationNs(4);
        if (!serialFirst)
            serial = AllocationNs(1);
        serialMs.push_back(serial / 1e6);
        parallelMs.push_back(parallel / 1e6);
        ratios.push_back(parallel / serial);
    }
    std::printf("4,096 blocks of 512 x 128 from an empty store, new arenas filled by 4 threads or 1:\n");
    ReportRounds(state, {{"serial_ms", "one thread, ms", serialMs},
                         {"parallel_ms", "four threads, ms", parallelMs},
                         {"parallel_over_serial", "four threads over one", ratios, "goal: at most 0.5"}});
}
BENCHMARK(BM_ArenaFill)->Iterations(9)->Unit(benchmark::kMillisecond)->UseRealTime();

// Writes a byte in every page of [from, from + bytes).
void TouchPages(char *from, size_t bytes)
{
    const auto page = size_t(sysconf(_SC_PAGESIZE));
    for (size_t at = 0; at < bytes; at += page)
        from[at] = 1;
    benchmark::ClobberMemory();
}

// Nanoseconds of mapping `bytes` bytes with mmap, in huge pages or normal ones, faulting them
// in with MADV_POPULATE_WRITE and writing every page; 0 when the system said no.
double MappedNs(size_t bytes, bool hugePages)
{
    const size_t huge = TFrameStore::HugePageBytes;
    QElapsedTimer timer;
    timer.start();
    // In huge pages: whole ones, aligned, advised (a huge page partly outside the advised
    // range would fault in 4 KiB pages).
    const size_t length = hugePages ? (bytes + huge - 1) / huge * huge + huge : bytes;
    void *mapped = mmap(nullptr, length, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (mapped == MAP_FAILED)
        return 0;
    char *base = static_cast<char *>(mapped);
    if (hugePages) {
        base = reinterpret_cast<char *>((reinterpret_cast<uintptr_t>(base) + huge - 1) / huge * huge);
        madvise(base, length - huge, MADV_HUGEPAGE);
    } else {
        madvise(base, bytes, MADV_NOHUGEPAGE);
    }
    madvise(base, bytes, MADV_POPULATE_WRITE);
    TouchPages(base, bytes);
    const double ns = double(timer.nsecsElapsed());
    munmap(mapped, length);
    return ns;
}

// Nanoseconds of taking `count` blocks of `payload` bytes from the process's frame store and
// writing every page of them; 0 when the store kept memory before.
double StoreNs(size_t count, size_t payload)
{
    if (!vx5bench::GiveFrameMemoryBack())
        return 0;
    std::vector<void *> blocks;
    blocks.reserve(count);
    TFrameStore &store = TFrameStore::Instance();
    QElapsedTimer timer;
    timer.start();
    for (size_t i = 0; i < count; ++i) {
        blocks.push_back(store.Allocate(payload));
        TouchPages(static_cast<char *>(blocks.back()), TFrameStore::BlockBytes(payload));
    }
    const double ns = double(timer.nsecsElapsed());
    for (void *block : blocks)
        store.Release(block);
    return ns;
}

void BM_FreshBlocks(benchmark::State &state)
{
    const auto count = size_t(state.range(0));
    const auto payload = size_t(state.range(1));
    const size_t bytes = count * TFrameStore::BlockBytes(payload);
    std::vector<double> storeUs;
    std::vector<double> smallUs;
    std::vector<double> hugeUs;
    std::vector<double> ratios;
    for (auto _ : state) {
        const bool storeFirst = ratios.size() % 2 == 0;
        double store = storeFirst ? StoreNs(count, payload) : 0;
        const double small = MappedNs(bytes, false);
        const double huge = MappedNs(bytes, true);
        if (!storeFirst)
            store = StoreNs(count, payload);
        if (store <= 0 || small <= 0 || huge <= 0) {
            state.SkipWithError("the memory was not fresh, or not mapped");
            break;
        }
        storeUs.push_back(store / 1e3);
        smallUs.push_back(small / 1e3);
        hugeUs.push_back(huge / 1e3);
        ratios.push_back(store / std::min(small, huge));
    }
    std::printf("%zu blocks of %zu bytes in fresh memory:\n", count, payload);
    ReportRounds(state, {{"store_us", "the store, us", storeUs},
                         {"small_pages_us", "mmap in 4 KiB pages, us", smallUs},
                         {"huge_pages_us", "mmap in 2 MiB pages, us", hugeUs},
                         {"store_over_mmap", "the store over the cheaper mmap", ratios, "goal: at most 1.2"}});
}
BENCHMARK(BM_FreshBlocks)
    ->ArgsProduct({{14, 201, 2571}, {4096, 65536 - int(TFrameStore::HeaderBytes), 512 * 128}})
    ->Iterations(9)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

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
