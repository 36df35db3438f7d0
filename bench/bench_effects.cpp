// Frame cost of the Static and Passing effects, every preset, on a small and a large display.
// The unit is a memcpy of one frame's bytes, timed in the same run: "memcpy_equiv" is the
// time of one generated frame divided by the time of that copy.
#include "effects/Uteffectgenerator.h"
#include "model/Utsizehelper.h"

#include <QGuiApplication>

#include <malloc.h>

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstring>
#include <memory>
#include <vector>

namespace {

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

void RunEffect(benchmark::State &state, eEffectType id)
{
    const int preset = static_cast<int>(state.range(0));
    TSizeHelper size;
    size.widthPx = static_cast<int>(state.range(1));
    size.heightPx = static_cast<int>(state.range(2));
    size.displayType = dtRectSingle;
    size.boardType = 0;

    TEffectGenerator generator;
    generator.RandomSource.Seed(1);
    generator.BindDisplay(&size);
    TEffectCreationHelper &helper = *generator.CreationHelper;
    for (TEffect &effect : generator.Effects)
        if (effect.Id == id) {
            helper.EffectType = id;
            helper.PresetIndex = preset;
            helper.Options = effect.Presets.at(static_cast<size_t>(preset)).Options;
            helper.Settings = &effect.Settings;
        }
    helper.ContentKind = ckText;
    helper.Text1.Text = QStringLiteral("VX5 message");
    helper.Text1.SizeMode = 0;

    const double copy = MemcpyNanoseconds(static_cast<size_t>(size.widthPx) * size.heightPx);
    // One generation before timing: fonts, the font database and the platform plugins load
    // on first use.
    {
        eErrorCode status = ecOK;
        generator.GenerateEffect(status);
        generator.Frames.clear();
    }
    size_t frames = 0;
    for (auto _ : state) {
        generator.Frames.clear();
        eErrorCode status = ecOK;
        generator.GenerateEffect(status);
        if (status != ecOK) {
            state.SkipWithError("generation failed");
            break;
        }
        frames += generator.Frames.size();
    }
    state.counters["frames_per_s"] = benchmark::Counter(static_cast<double>(frames), benchmark::Counter::kIsRate);
    state.counters["memcpy_ns"] = copy;
    state.counters["frames"] = static_cast<double>(generator.Frames.size());
    state.counters["memcpy_equiv"] = benchmark::Counter(
        static_cast<double>(frames) * copy * 1e-9,
        benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void BM_Static(benchmark::State &state)
{
    RunEffect(state, eefStatic);
}

void BM_Passing(benchmark::State &state)
{
    RunEffect(state, eefMove);
}

void Sizes(benchmark::internal::Benchmark *b, int presets)
{
    for (int preset = 0; preset < presets; ++preset)
        for (const auto &[w, h] : {std::pair{128, 32}, std::pair{512, 128}})
            b->Args({preset, w, h});
    b->ArgNames({"preset", "w", "h"})->Unit(benchmark::kMillisecond);
}

BENCHMARK(BM_Static)->Apply([](benchmark::internal::Benchmark *b) { Sizes(b, 4); });
BENCHMARK(BM_Passing)->Apply([](benchmark::internal::Benchmark *b) { Sizes(b, 4); });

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
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
