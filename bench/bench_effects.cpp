// Frame cost of every preset of the effects the generator makes, on a small and a large
// display, text "VX5 message" fitted to the display, fixed seed. The unit is a memcpy of one
// frame's bytes, timed in the same run: "memcpy_equiv" is the time of one generated frame
// divided by the time of that copy (goal: at most 20 with memory reused, that is with
// VX5_BENCH_KEEP_MEMORY=1). "frames_per_run" is the mean number of frames of one generation
// (it varies from run to run for the effects driven by the random source).
//
// The effects that show the still source under every frame (Confetti, Drop, Las Vegas,
// Winter, Fire) also run on a picture: a 4000 x 3000 JPEG written by the benchmark,
// stretched to the display ("/picture"). Decoding and placing it is done once per generation
// ("prepare_ms", the best of three, against "run_ms", a whole generation); the frames then
// cost what they cost over a text.
//
// Many pictures shows three 640 x 480 PNG files written by the benchmark; its frame cost is
// also set against decoding one of those files with QImageReader in the same run:
// "decode_ns" is that decoding, "goal_ratio" the frame time divided by 1.2 x decode + 20
// memcpy-equivalents (goal: at most 1).
//
// "fresh_ratio" is the median over 5 pairs of runs of a run into fresh memory (the frame
// store's spare arenas, the pages no frame uses and the heap's free memory given back to the
// system first, and the store checked to keep none of them) over the run just before it into
// the memory of the run before that, whose frames were released (goal: at most 1.5);
// "fresh_ratio_max" the largest of the pairs. The program ends with the figures over every
// preset and the presets over the goal.
//
// BM_MoveIntoSpot moves generated frames into a spot that already holds 60,000 frames, the
// way the main window's OK does: "ns_per_frame" stays flat however full the spot is.
//
// BM_SecondRun: the same effect generated again, as a second click of its preset does (the
// frames of the first run released first), on a 512 x 128 display: Stripes 2 and Passing,
// alone ("load:0") and with four threads copying 64 MiB buffers beside it ("load:4"). Each
// round starts from fresh memory; "second_over_first" is the median over the rounds of the
// second run (release included) over the first (goal: at most 1: the second run reuses the
// memory of the first), with min and max. Then, the frames of the second run kept, the
// store's idle clock fires (as after a pause longer than its period: its tick called until
// it gives memory back, without the seconds of waiting) and the effect runs a third time:
// "after_idle_over_at_once" is the median of that run over the second one (goal: at most
// 1.2).
#include "effects/Uteffectgenerator.h"
#include "model/Utframestore.h"
#include "model/Utsizehelper.h"
#include "model/Utspot.h"
#include "support/BenchMemory.h"
#include "support/BenchProgram.h"
#include "support/BenchStats.h"

#include <QGuiApplication>
#include <QImage>
#include <QImageReader>
#include <QLinearGradient>
#include <QPainter>
#include <QTemporaryDir>
#include <QVariantList>

#include <malloc.h>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace {

using vx5bench::Median;

// Pairs of runs behind each preset's fresh ratio.
constexpr int FreshSamples = 5;
constexpr double FreshGoal = 1.5;

// Each preset's median fresh ratio, for the figures at the end (the library may run a case
// more than once to choose its iterations: the last run's figure is the one reported).
std::map<std::string, double> &FreshRatios()
{
    static std::map<std::string, double> ratios;
    return ratios;
}

// Nanoseconds of one memcpy of `bytes` bytes, the best of several rounds.
double MemcpyNanoseconds(size_t bytes)
{
    std::vector<uint8_t> a(bytes, 1);
    std::vector<uint8_t> b(bytes, 2);
    constexpr int Repeats = 2000;
    double best = 1e30;
    for (int round = 0; round < 5; ++round) {
        const auto start = std::chrono::steady_clock::now();
        for (int i = 0; i < Repeats; ++i) {
            a[static_cast<size_t>(i) % bytes] = static_cast<uint8_t>(i);
            std::memcpy(b.data(), a.data(), bytes);
            benchmark::DoNotOptimize(b.data());
            benchmark::ClobberMemory();
        }
        const auto end = std::chrono::steady_clock::now();
        best = std::min(best, std::chrono::duration<double, std::nano>(end - start).count() / Repeats);
    }
    return best;
}

// Three 640 x 480 pictures of Many pictures, written once.
class TPictures
{
public:
    static const TPictures &Get()
    {
        static const TPictures pictures;
        return pictures;
    }
    QStringList files;
    // Nanoseconds of decoding one file with QImageReader, the best of several rounds.
    double decodeNs = 0;

private:
    TPictures()
    {
        for (int i = 0; i < 3; ++i) {
            QImage image(640, 480, QImage::Format_RGB32);
            QPainter painter(&image);
            for (int y = 0; y < 480; y += 8)
                painter.fillRect(0, y, 640, 8, QColor::fromHsv((y + i * 60) % 360, 200, 80 + (y % 160)));
            painter.setPen(Qt::white);
            painter.drawEllipse(QPoint(320, 240), 200 - i * 40, 150);
            painter.end();
            const QString path = m_folder.filePath(QStringLiteral("picture%1.png").arg(i));
            image.save(path);
            files << path;
        }
        double best = 1e30;
        for (int round = 0; round < 10; ++round) {
            const auto start = std::chrono::steady_clock::now();
            QImageReader reader(files[0]);
            QImage image = reader.read();
            benchmark::DoNotOptimize(image.constBits());
            const auto end = std::chrono::steady_clock::now();
            best = std::min(best, std::chrono::duration<double, std::nano>(end - start).count());
        }
        decodeNs = best;
    }
    QTemporaryDir m_folder;
};

// A 4000 x 3000 JPEG photograph-like picture (gradients, bands, circles), written once.
class TLargePicture
{
public:
    static const QString &Path()
    {
        static const TLargePicture picture;
        return picture.m_path;
    }

private:
    TLargePicture()
    {
        QImage image(4000, 3000, QImage::Format_RGB32);
        QPainter painter(&image);
        QLinearGradient sky(0, 0, 4000, 3000);
        sky.setColorAt(0, QColor(20, 40, 160));
        sky.setColorAt(1, QColor(240, 200, 90));
        painter.fillRect(image.rect(), sky);
        for (int i = 0; i < 40; ++i) {
            painter.setPen(QPen(QColor::fromHsv((i * 37) % 360, 180, 220), 12));
            painter.drawEllipse(QPoint(100 * i, 75 * i), 300 + 20 * i, 200 + 10 * i);
        }
        painter.end();
        m_path = m_folder.filePath(QStringLiteral("large.jpg"));
        image.save(m_path, "JPG", 85);
    }
    QTemporaryDir m_folder;
    QString m_path;
};

struct TCase
{
    eEffectType id;
    int preset;
    int width;
    int height;
    bool picture = false; // the large picture instead of the text
    std::string name = {}; // as the console shows it
};

// A generator bound to the case's display with the creation settings as the main window
// fills them for a preset: text (or the three pictures), fitted font, strip counts that cut
// 16-pixel strips.
void Prepare(TEffectGenerator &generator, TSizeHelper &size, const TCase &c)
{
    size.widthPx = c.width;
    size.heightPx = c.height;
    size.displayType = dtRectSingle;
    size.boardType = 0;
    generator.RandomSource.Seed(1);
    generator.BindDisplay(&size);
    generator.ChoosePreset(generator.EntryOf(c.id), c.preset);
    TEffectCreationHelper &helper = *generator.CreationHelper;
    helper.ContentKind = c.id == eefPictures || c.picture ? ckImage : ckText;
    helper.Text1.Text = QStringLiteral("VX5 message");
    helper.Text1.SizeMode = 0;
    helper.Image1.DisplayMode = idmFitHeight;
    if (c.id == eefPictures)
        helper.Files = TPictures::Get().files;
    if (c.picture) {
        helper.Image1.Path = TLargePicture::Path();
        helper.Image1.DisplayMode = idmStretch;
    }
    // The settings as the settings panel writes them: strip counts that cut 16-pixel
    // stripes, the whole content, no speed-up, steps of one pixel.
    if (helper.Settings != nullptr)
        for (auto &[key, setting] : *helper.Settings) {
            if (key == "StripesH")
                setting.Value = c.width / 16;
            else if (key == "StripesV")
                setting.Value = c.height / 16;
            else if (key == "EffectOn")
                setting.Value = 0;
            else if (key == "SpeedUp")
                setting.Value = false;
            else if (key == "MoveMethod")
                setting.Value = QVariantList{0, 1, 8, 0};
        }
}

// Milliseconds of what a generation does once before its frames: preparing (text layout,
// picture decoding) and drawing the source (the picture averaged onto the display), the best
// of three.
double PrepareMilliseconds(TEffectGenerator &generator)
{
    double best = 1e30;
    TLevelBitmap source;
    for (int round = 0; round < 3; ++round) {
        const auto start = std::chrono::steady_clock::now();
        generator.PrepareGeneration();
        generator.DrawSource(&source);
        const auto end = std::chrono::steady_clock::now();
        best = std::min(best, std::chrono::duration<double, std::milli>(end - start).count());
    }
    return best;
}

// Nanoseconds of one generation of the generator's effect; the frames it holds are released
// first, timed with it when `timeRelease` (as a second click does), else before the clock
// starts. 0 when the generation failed.
double GenerationNs(TEffectGenerator &generator, bool timeRelease = false)
{
    if (!timeRelease)
        generator.Frames.clear();
    const auto start = std::chrono::steady_clock::now();
    generator.Frames.clear();
    eErrorCode status = ecOK;
    generator.GenerateEffect(status);
    return status == ecOK ? std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - start).count()
                          : 0.0;
}

// Fresh over reused memory, FreshSamples pairs: a run into the memory of the run before (its
// frames released, their arenas kept), then a run into fresh memory (every page no frame uses
// given back to the system and checked gone). The ratio of each pair.
std::vector<double> FreshOverReused(TEffectGenerator &generator, benchmark::State &state)
{
    std::vector<double> ratios;
    for (int sample = 0; sample < FreshSamples; ++sample) {
        const double reused = GenerationNs(generator);
        generator.Frames.clear();
        if (!vx5bench::GiveFrameMemoryBack()) {
            state.SkipWithError("the frame store kept memory");
            break;
        }
        const double fresh = GenerationNs(generator);
        if (reused <= 0 || fresh <= 0) {
            state.SkipWithError("generation failed");
            break;
        }
        ratios.push_back(fresh / reused);
    }
    return ratios;
}

void RunEffect(benchmark::State &state, TCase c)
{
    TSizeHelper size;
    TEffectGenerator generator;
    Prepare(generator, size, c);

    const double copy = MemcpyNanoseconds(static_cast<size_t>(c.width) * c.height);
    // One generation before timing: fonts, the font database and the platform plugins load
    // on first use.
    GenerationNs(generator);
    generator.Frames.clear();
    const double prepare = c.picture ? PrepareMilliseconds(generator) : 0.0;
    size_t frames = 0;
    size_t runs = 0;
    double elapsedNs = 0;
    for (auto _ : state) {
        const double ns = GenerationNs(generator);
        if (ns <= 0) {
            state.SkipWithError("generation failed");
            break;
        }
        elapsedNs += ns;
        frames += generator.Frames.size();
        ++runs;
    }
    const std::vector<double> fresh = runs > 0 ? FreshOverReused(generator, state) : std::vector<double>();
    if (!fresh.empty()) {
        const vx5bench::TSpread spread = vx5bench::SpreadOf(fresh);
        state.counters["fresh_ratio"] = spread.median;
        state.counters["fresh_ratio_max"] = spread.max;
        FreshRatios()[c.name] = spread.median;
    }
    state.counters["frames_per_s"] = benchmark::Counter(static_cast<double>(frames), benchmark::Counter::kIsRate);
    state.counters["memcpy_ns"] = copy;
    state.counters["frames"] = static_cast<double>(generator.Frames.size());
    state.counters["frames_per_run"] = runs > 0 ? static_cast<double>(frames) / static_cast<double>(runs) : 0.0;
    state.counters["memcpy_equiv"] = benchmark::Counter(
        static_cast<double>(frames) * copy * 1e-9,
        benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    if (c.picture) {
        state.counters["prepare_ms"] = prepare;
        state.counters["run_ms"] = runs > 0 ? elapsedNs * 1e-6 / static_cast<double>(runs) : 0.0;
    }
    if (c.id == eefPictures) {
        const double decode = TPictures::Get().decodeNs;
        state.counters["decode_ns"] = decode;
        state.counters["goal_ratio"] = benchmark::Counter(
            static_cast<double>(frames) * (1.2 * decode + 20 * copy) * 1e-9,
            benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    }
}

// Moving 201 generated frames into a spot of 60,000 frames, again and again.
void BM_MoveIntoSpot(benchmark::State &state)
{
    TSizeHelper size;
    TEffectGenerator generator;
    Prepare(generator, size, TCase{eefStatic, 2, 128, 32});
    eErrorCode status = ecOK;
    generator.GenerateEffect(status);
    const std::vector<TFrm> generated = generator.Frames;
    TSpot spot;
    spot.Frames.assign(60000, generator.NewBlankFrame());
    spot.Frames.shrink_to_fit();
    size_t moved = 0;
    for (auto _ : state) {
        state.PauseTiming();
        if (spot.FrameCount() + generated.size() > MaxFramesPerSpot)
            spot.Frames.resize(60000, generator.NewBlankFrame());
        generator.Frames = generated;
        state.ResumeTiming();
        if (generator.MoveFramesToSpot(spot) != ecOK) {
            state.SkipWithError("move failed");
            break;
        }
        moved += generated.size();
    }
    state.counters["ns_per_frame"] = benchmark::Counter(
        static_cast<double>(moved) * 1e-9, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_MoveIntoSpot);

// Threads that copy 64 MiB buffers over and over while the object lives: the rest of a busy
// machine.
class TCopyLoad
{
public:
    explicit TCopyLoad(int threads)
    {
        for (int t = 0; t < threads; ++t)
            m_threads.emplace_back(&TCopyLoad::Copy, this);
    }
    ~TCopyLoad()
    {
        m_stop.store(true);
        for (std::thread &thread : m_threads)
            thread.join();
    }
    TCopyLoad(const TCopyLoad &) = delete;
    TCopyLoad &operator=(const TCopyLoad &) = delete;

private:
    void Copy()
    {
        std::vector<uint8_t> a(size_t(64) << 20, 1);
        std::vector<uint8_t> b(size_t(64) << 20, 2);
        while (!m_stop.load(std::memory_order_relaxed)) {
            std::memcpy(b.data(), a.data(), a.size());
            benchmark::DoNotOptimize(b.data());
            a.swap(b);
        }
    }

    std::atomic<bool> m_stop{false};
    std::vector<std::thread> m_threads;
};

void PrintRounds(const std::string &what, const std::vector<double> &values, const char *goal)
{
    if (values.empty())
        return;
    const vx5bench::TSpread spread = vx5bench::SpreadOf(values);
    std::printf("  %s: min %.3f, median %.3f, max %.3f%s\n", what.c_str(), spread.min, spread.median, spread.max, goal);
}

// The frame store's idle clock firing after a pause longer than its period: a tick that sees
// no use since the one before gives the memory back. Whether it did.
bool IdleClockFired()
{
    // The first tick ends the period in which the last run used the store (unless the
    // store's own thread ended it already).
    TFrameStore &store = TFrameStore::Instance();
    return store.IdleTick() || store.IdleTick();
}

// The effect generated twice in a row from fresh memory, round after round, with `load`
// copying threads beside it.
void SecondRun(benchmark::State &state, TCase c, int load)
{
    TSizeHelper size;
    TEffectGenerator generator;
    Prepare(generator, size, c);
    GenerationNs(generator); // fonts, the font database and the platform plugins load on first use
    const TCopyLoad copying(load);
    std::vector<double> firstMs;
    std::vector<double> secondMs;
    std::vector<double> afterIdleMs;
    std::vector<double> ratios;
    std::vector<double> idleRatios;
    for (auto _ : state) {
        generator.Frames.clear();
        if (!vx5bench::GiveFrameMemoryBack()) {
            state.SkipWithError("the frame store kept memory");
            break;
        }
        const double first = GenerationNs(generator);
        const double second = GenerationNs(generator, true);
        if (!IdleClockFired()) {
            state.SkipWithError("the idle clock gave nothing back");
            break;
        }
        const double afterIdle = GenerationNs(generator, true);
        if (first <= 0 || second <= 0 || afterIdle <= 0) {
            state.SkipWithError("generation failed");
            break;
        }
        firstMs.push_back(first / 1e6);
        secondMs.push_back(second / 1e6);
        afterIdleMs.push_back(afterIdle / 1e6);
        ratios.push_back(second / first);
        idleRatios.push_back(afterIdle / second);
        state.SetIterationTime(second / 1e9);
    }
    state.counters["frames"] = static_cast<double>(generator.Frames.size());
    state.counters["first_ms"] = Median(firstMs);
    state.counters["second_ms"] = Median(secondMs);
    state.counters["second_over_first"] = Median(ratios);
    state.counters["after_idle_ms"] = Median(afterIdleMs);
    state.counters["after_idle_over_at_once"] = Median(idleRatios);
    std::printf("%s (%zu frames):\n", c.name.c_str(), generator.Frames.size());
    PrintRounds("first run, ms", firstMs, "");
    PrintRounds("second run, ms", secondMs, "");
    PrintRounds("second over first", ratios, " (goal: at most 1)");
    PrintRounds("run after the idle clock, ms", afterIdleMs, "");
    PrintRounds("run after the idle clock over the second run", idleRatios, " (goal: at most 1.2)");
}

void RegisterSecondRuns()
{
    const std::pair<const char *, TCase> effects[] = {{"Stripes2", TCase{eefStripes2, 0, 512, 128}},
                                                      {"Passing", TCase{eefMove, 0, 512, 128}}};
    for (const auto &[name, effect] : effects)
        for (const int load : {0, 4}) {
            TCase c = effect;
            c.name = std::string("BM_SecondRun/") + name + "/load:" + std::to_string(load);
            benchmark::RegisterBenchmark(c.name.c_str(), SecondRun, c, load)
                ->Iterations(7)
                ->UseManualTime()
                ->Unit(benchmark::kMillisecond);
        }
}

// The fresh ratios of every preset that ran: min, median and max, and the presets over the
// goal.
void PrintFreshRatios()
{
    const auto &all = FreshRatios();
    if (all.empty())
        return;
    std::vector<double> ratios;
    for (const auto &entry : all)
        ratios.push_back(entry.second);
    std::printf("Fresh over reused memory, the median of %d pairs per preset, over %zu presets:\n", FreshSamples,
                all.size());
    PrintRounds("fresh_ratio", ratios, " (goal: at most 1.5 for every preset)");
    size_t over = 0;
    for (const auto &[name, ratio] : all)
        if (ratio > FreshGoal) {
            std::printf("  over the goal: %s %.3f\n", name.c_str(), ratio);
            ++over;
        }
    std::printf("  presets over the goal: %zu of %zu\n", over, all.size());
}

// Every preset of the effects the generator makes, at two sizes.
void RegisterEffects()
{
    TEffectGenerator generator;
    const eEffectType effects[] = {
        eefStatic, eefPlasma,  eefRotate, eefSpace,    eefPictures, eefBlink,    eefMove,
        eefMove_In_Out, eefZoom, eefMagnifier, eefShutters, eefStripes, eefZipper, eefSlide,
        eefRandom, eefRolling, eefLaser, eefWind, eefDust, eefRainOn, eefSynchro,
        eefLasVegas, eefFire, eefInk, eefWinter, eefRotateChangeZ, eefStripes2,
    };
    // The effects that show the still source under every frame.
    const eEffectType onPictures[] = {eefDust, eefRainOn, eefLasVegas, eefWinter, eefFire};
    for (const eEffectType id : effects) {
        const TEffect &entry = generator.Effects.at(static_cast<size_t>(generator.EntryOf(id)));
        const bool picture = std::find(std::begin(onPictures), std::end(onPictures), id) != std::end(onPictures);
        for (int preset = 0; preset < static_cast<int>(entry.Presets.size()); ++preset)
            for (const auto &[w, h] : {std::pair{128, 32}, std::pair{512, 128}})
                for (const bool onPicture : {false, true}) {
                    if (onPicture && !picture)
                        continue;
                    const std::string name = "BM_" + entry.Key.mid(3).toStdString() + "/preset:" +
                                             std::to_string(preset) + "/w:" + std::to_string(w) + "/h:" +
                                             std::to_string(h) + (onPicture ? "/picture" : "");
                    benchmark::RegisterBenchmark(name.c_str(), RunEffect, TCase{id, preset, w, h, onPicture, name})
                        ->Unit(benchmark::kMillisecond);
                }
    }
}

} // namespace

int main(int argc, char **argv)
{
    // With VX5_BENCH_KEEP_MEMORY set the allocator keeps freed frame memory, so the figures
    // show the generation without the kernel's first touch of new pages (which every frame
    // kept in a spot pays once).
    if (!qEnvironmentVariableIsEmpty("VX5_BENCH_KEEP_MEMORY")) {
        mallopt(M_MMAP_THRESHOLD, 256 * 1024 * 1024);
        mallopt(M_TRIM_THRESHOLD, 1024 * 1024 * 1024);
    }
    vx5bench::DrawOffscreenUnlessAsked();
    QGuiApplication app(argc, argv);
    RegisterEffects();
    RegisterSecondRuns();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    PrintFreshRatios();
    benchmark::Shutdown();
    return 0;
}
