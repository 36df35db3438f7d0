// Discovery of 16 simulated controllers (127.0.0.2 .. 127.0.0.17, all hearing the query
// broadcast to 127.255.255.255), a quarter of them silent at the probe: the discovery
// window handles the answers one at a time while the user-interface thread keeps running.
// A 2 ms timer on that thread measures the longest pause of its event loop (the aim is at
// most 100 ms) from the search to the last row; the total time is reported. The sending
// windows of the configuration and status requests run without their start and closing
// waits (as the window tests run them); the probe keeps the program's time-outs
// (50 ms connect, 100 ms answer).
#include <benchmark/benchmark.h>

#include "gui/FastSending.h"
#include "gui/SimGroup.h"
#include "app/Udm.h"
#include "support/BenchData.h"
#include "support/BenchProgram.h"
#include "support/PauseMeter.h"
#include "devices/windows/Fr_autofilldisplays.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTreeWidget>

#include <cstdio>
#include <memory>
#include <vector>

namespace {

constexpr int Controllers = 16;
constexpr int Silent = Controllers / 4;

using vx5bench::Data;
using vx5bench::TPauseMeter;

// The configuration record of a 4 x 2 display with addressed boards.
QByteArray ConfigRecord()
{
    TVX5Display d;
    d.SetKind(4, 2, dtRectSingle, eBoardType(0), false);
    for (size_t i = 0; i < d.boards.size(); ++i) {
        d.boards[i].x = uint32_t(i % 4);
        d.boards[i].y = int32_t(i / 4);
        d.boards[i].address = QStringLiteral("%1").arg(i + 1, 4, 10, QLatin1Char('0'));
    }
    QByteArray image;
    d.BuildConfigImage(image);
    return image.left(DisplayConfigRecordSize);
}

void BM_Discovery(benchmark::State &state)
{
    TDM &dm = Data();
    vx5test::TSimGroup sims;
    if (!sims.Start(Controllers)) {
        state.SkipWithError("the simulated controllers did not start");
        return;
    }
    const QByteArray record = ConfigRecord();
    for (int i = 0; i < Controllers; ++i) {
        sims[size_t(i)].SetRecording(false);
        if (i % 4 == 3)
            sims[size_t(i)].SetProbeFault(pfStall); // a quarter, spread over the answers
        else
            sims[size_t(i)].SetConfigRecord(record);
    }
    dm.Discovery = TDiscoverySettings{};
    dm.Discovery.queryAddress = QStringLiteral("127.255.255.255");
    dm.Discovery.queryPort = sims[0].UdpPort();
    dm.Discovery.probePort = sims[0].ProbePort();

    double longestPause = 0;
    double total = 0;
    int listed = 0;
    for (auto _ : state) {
        vx5test::TFastSending fast;
        TPauseMeter beat(2);
        beat.Start();
        QElapsedTimer clock;
        clock.start();
        TfAutoFillDisplays finder;
        finder.show();
        QElapsedTimer limit;
        limit.start();
        while (limit.elapsed() < 60000
               && !(finder.lvDisplays->topLevelItemCount() == Controllers - Silent && !finder.IsHandling()
                    && finder.QueuedAnswers() == 0))
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
        total = double(clock.elapsed());
        longestPause = double(beat.LongestSoFar() / 1000000); // up to the last beat, whole ms
        listed = finder.lvDisplays->topLevelItemCount();
    }
    state.counters["longest_pause_ms"] = longestPause;
    state.counters["total_ms"] = total;
    state.counters["listed"] = listed;
    std::printf("discovery of %d controllers (%d silent at the probe): %d listed in %.0f ms, longest event-loop "
                "pause %.0f ms (aim <= 100 ms)\n",
                Controllers, Silent, listed, total, longestPause);
}
BENCHMARK(BM_Discovery)->Iterations(1)->Repetitions(3)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char **argv)
{
    vx5bench::DrawOffscreenUnlessAsked();
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
