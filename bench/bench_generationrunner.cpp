// Generation off the user-interface thread: Passing with a long text on a 512 x 128 display
// (a few thousand frames), through the generation runner with the event loop turning, against
// GenerateEffect called directly in the same run.
//   "ratio"         the runner's time over the direct call's, medians of runs taken in turn
//                   (goal: at most 1.05)
//   "max_pause_ms"  the longest the event loop went without turning while the runner worked
//                   (goal: at most 50)
//   "cancel_ms"     from Cancel, asked half-way, to the worker's end (goal: at most 100);
//                   "finished_ms" until Finished arrived through the event loop
//   "peak_ratio_*"  the highest resident memory during the generation above the start, over
//                   the bytes of the frames' pixels, direct and through the runner (goal: at
//                   most 1.1)
#include "effects/Utgenerationrunner.h"
#include "model/Utsizehelper.h"
#include "support/BenchMemory.h"
#include "support/BenchProgram.h"
#include "support/BenchStats.h"
#include "support/PauseMeter.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QGuiApplication>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <algorithm>
#include <functional>
#include <memory>
#include <vector>

namespace {

using vx5bench::Median;

constexpr int DisplayWidth = 512;
constexpr int DisplayHeight = 128;

// The generator of the benchmark, set up once: Passing from right to left, a long text.
TEffectGenerator &Generator()
{
    static TSizeHelper size;
    static std::unique_ptr<TEffectGenerator> generator = [] {
        auto g = std::make_unique<TEffectGenerator>();
        g->RandomSource.Seed(20240601);
        size.widthPx = DisplayWidth;
        size.heightPx = DisplayHeight;
        size.displayType = dtRectSingle;
        size.boardType = 0;
        g->BindDisplay(&size);
        g->ChoosePreset(g->EntryOf(eefMove), 0);
        TEffectCreationHelper &helper = *g->CreationHelper;
        helper.ContentKind = ckText;
        helper.Text1.Text = QStringLiteral("Passing text through the generation runner at 512 x 128. ").repeated(4);
        helper.Text1.SizeMode = 3;
        helper.Text1.FontSize = 24;
        helper.Text1.Shadow = false;
        return g;
    }();
    return *generator;
}

// Frees the frames and hands the memory back, then starts a new high-water mark; the
// resident size then, in KiB.
qint64 ReleaseFrames()
{
    Generator().Frames.clear();
    Generator().Frames.shrink_to_fit();
    return vx5bench::StartPeak();
}

double PeakRatio(qint64 startKiB)
{
    const double pixels = double(Generator().Frames.size()) * DisplayWidth * DisplayHeight;
    return pixels > 0 ? vx5bench::PeakAbove(startKiB) / pixels : 0;
}

// Runs the event loop until the runner reports; the longest gap between two turns of a
// 2 ms timer is the longest pause.
eErrorCode RunThrough(TGenerationRunner &runner, qint64 &maxPauseNs, const std::function<void()> &whileRunning = {})
{
    QEventLoop loop;
    eErrorCode result = ecException;
    QObject::connect(&runner, &TGenerationRunner::Finished, &loop, [&](eErrorCode status) {
        result = status;
        loop.quit();
    });
    vx5bench::TPauseMeter turn(2);
    QObject::connect(&turn.Timer(), &QTimer::timeout, &loop, [&] {
        if (whileRunning)
            whileRunning();
    });
    maxPauseNs = 0;
    turn.Start();
    if (!runner.Start())
        return ecException;
    loop.exec();
    maxPauseNs = turn.Stop();
    return result;
}

// Direct and through the runner, alternately, so that both meet the same load of the
// machine; the medians are compared.
void BM_RunnerAgainstDirect(benchmark::State &state)
{
    constexpr int Pairs = 5;
    std::vector<double> direct, through;
    double directPeak = 0, runnerPeak = 0, pauseMs = 0;
    size_t frames = 0;
    for (auto _ : state) {
        for (int pair = 0; pair < Pairs; ++pair) {
            qint64 start = ReleaseFrames();
            QElapsedTimer clock;
            clock.start();
            eErrorCode status = ecOK;
            Generator().GenerateEffect(status);
            direct.push_back(double(clock.nsecsElapsed()) / 1e6);
            directPeak = std::max(directPeak, PeakRatio(start));
            frames = Generator().Frames.size();
            if (status != ecOK)
                state.SkipWithError("the direct generation failed");

            start = ReleaseFrames();
            TGenerationRunner runner(Generator());
            qint64 pause = 0;
            clock.restart();
            status = RunThrough(runner, pause);
            through.push_back(double(clock.nsecsElapsed()) / 1e6);
            runnerPeak = std::max(runnerPeak, PeakRatio(start));
            pauseMs = std::max(pauseMs, double(pause) / 1e6);
            if (status != ecOK || Generator().Frames.size() != frames)
                state.SkipWithError("the generation through the runner failed");
        }
    }
    state.counters["frames"] = double(frames);
    state.counters["direct_ms"] = Median(direct);
    state.counters["runner_ms"] = Median(through);
    state.counters["ratio"] = Median(through) / Median(direct);
    state.counters["max_pause_ms"] = pauseMs;
    state.counters["peak_ratio_direct"] = directPeak;
    state.counters["peak_ratio_runner"] = runnerPeak;
    ReleaseFrames();
}
BENCHMARK(BM_RunnerAgainstDirect)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_CancelHalfWay(benchmark::State &state)
{
    double cancelMs = 0;
    double finishedMs = 0;
    for (auto _ : state) {
        ReleaseFrames();
        TGenerationRunner runner(Generator());
        QElapsedTimer sinceCancel;
        qint64 workerEnded = -1;
        qint64 pause = 0;
        const eErrorCode status = RunThrough(runner, pause, [&] {
            if (!sinceCancel.isValid() && runner.FramesMade() >= 1500) {
                sinceCancel.start();
                runner.Cancel();
                runner.WaitForWorker(10000);
                workerEnded = sinceCancel.nsecsElapsed();
            }
        });
        if (status != ecAborted || workerEnded < 0 || !Generator().Frames.empty())
            state.SkipWithError("the cancel did not end the generation empty");
        cancelMs = std::max(cancelMs, double(workerEnded) / 1e6);
        finishedMs = std::max(finishedMs, double(sinceCancel.nsecsElapsed()) / 1e6);
    }
    state.counters["cancel_ms"] = cancelMs;
    state.counters["finished_ms"] = finishedMs;
}
BENCHMARK(BM_CancelHalfWay)->Iterations(3)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char **argv)
{
    vx5bench::DrawOffscreenUnlessAsked();
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
