// The composition sending page during a fast upload: 2 spots of 30,000 frames of 32 x 16
// pixels sent by the real page (shown offscreen unless QT_QPA_PLATFORM names a platform, its
// bars and console painted) to the simulated controller on 127.0.0.1, the sender on the fast
// clock so that the protocol's pauses take no time. A 2 ms timer on the user-interface thread
// measures the longest pause of its event loop from the moment Start returned to the end of
// the upload (goal: at most 100 ms, so the window answers input throughout); Start itself
// (the snapshot of the composition) is reported apart as start_ms. The upload's time is shown
// against the same upload with its events relayed to this thread and dropped (no window),
// and the bars' paints are counted (about 30 a second).
//
// BM_Start: Start alone, with a display list of 100 displays of 320 boards besides the
// simulated one and a page that sends a composition of its own (2 spots of 1,000 frames, so
// that the composition's snapshot takes little): the time the window's thread spends from
// the press until Start returns (the marks into the list, the list handed to the saver's
// worker, the thread's snapshot, the thread started; goal: at most 10 ms, also on a busy
// machine), against saving the same list on this thread as Start once did, in the same
// rounds (min / median / max of each).
#include <benchmark/benchmark.h>

#include "app/Udm.h"
#include "devices/UploadWiring.h"
#include "devices/windows/Fr_sending.h"
#include "platform/Uclock.h"
#include "support/BenchData.h"
#include "support/BenchProgram.h"
#include "support/BenchStats.h"
#include "support/PauseMeter.h"
#include "support/RunRecorder.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QProgressBar>

#include <cstdio>
#include <vector>

namespace {

constexpr int Spots = 2;
constexpr int FramesPerSpot = 30000;
constexpr int LimitMs = 120000;

using vx5bench::Data;
using vx5bench::TPauseMeter;

// The longest pause of every round of the page.
std::vector<double> g_pausesMs;
// Start's time on the window's thread, and a save of the list there, in each round.
std::vector<double> g_startMs;
std::vector<double> g_saveHereMs;

TSenderSettings FastSettings()
{
    static TFastClock clock;
    TSenderSettings s;
    s.clock = &clock;
    return s;
}

// Spots of 32 x 16 pixel frames, each frame a picture of its own.
TComposition Composition(int framesPerSpot = FramesPerSpot)
{
    TComposition c;
    c.SetSize(2, 1, dtRectSingle, 0, false);
    const int pixels = c.Size.widthPx * c.Size.heightPx;
    for (int s = 0; s < Spots; ++s) {
        c.AddSpot();
        TSpot &spot = c.Spots.back();
        spot.Name = QStringLiteral("Spot %1").arg(s + 1);
        spot.Frames.reserve(size_t(framesPerSpot));
        for (int f = 0; f < framesPerSpot; ++f) {
            TFrm frame(pixels, 40);
            for (int p = 0; p < pixels; ++p)
                frame.Pixels[size_t(p)] = TPixelLevel((p / 7 + f * 3 + s * 5) % 16);
            spot.Frames.push_back(std::move(frame));
        }
    }
    return c;
}

// Counts the paint events of the widgets it watches.
class TPaintCounter : public QObject
{
public:
    int paints = 0;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Paint)
            ++paints;
        return QObject::eventFilter(watched, event);
    }
};

struct TBenchSetup
{
    TDeviceSimulator sim;
    bool ready = false;

    TBenchSetup()
    {
        TDM &dm = Data();
        TSimOptions options;
        options.udpPort = -1;
        ready = sim.Start(options);
        if (!ready)
            return;
        sim.SetRecording(false);
        sim.SetCardSizeMB(4096); // room for every frame
        dm.DisplayList.Append(LoopbackDisplay(2, 1, sim.TcpPort(), QStringLiteral("Front")));
        ready = dm.Document.Replace(Composition());
    }
};

TBenchSetup &Setup()
{
    static TBenchSetup setup;
    return setup;
}

void BM_SendingPage(benchmark::State &state)
{
    TBenchSetup &setup = Setup();
    if (!setup.ready) {
        state.SkipWithError("the simulated controller or the composition is not ready");
        return;
    }
    double longestMs = 0;
    double startMs = 0;
    int paints = 0;
    for (auto _ : state) {
        TfSending page(nullptr, nullptr, cmdComposition, FastSettings());
        page.resize(638, 495);
        page.show();
        QCoreApplication::processEvents();
        TPaintCounter counter;
        for (QProgressBar *bar : {page.pbDisplays, page.pbSpots, page.pbFrames})
            bar->installEventFilter(&counter);
        QElapsedTimer startClock;
        startClock.start();
        page.acStart->trigger();
        startMs = double(startClock.nsecsElapsed()) / 1e6;
        TPauseMeter beat(2, Qt::PreciseTimer);
        beat.Start();
        QElapsedTimer limit;
        limit.start();
        while (page.IsRunning() && limit.elapsed() < LimitMs)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
        longestMs = double(beat.Stop()) / 1e6;
        g_pausesMs.push_back(longestMs);
        paints = counter.paints;
        if (page.IsRunning())
            state.SkipWithError("the upload did not end in time");
    }
    state.counters["longest_pause_ms"] = longestMs;
    state.counters["bar_paints"] = paints;
    state.counters["start_ms"] = startMs;
}
BENCHMARK(BM_SendingPage)->Iterations(1)->Repetitions(3)->Unit(benchmark::kMillisecond)->UseRealTime();

// A display of 20 x 16 modules (320 boards), every board addressed; not checked.
TVX5Display ListedDisplay(int n)
{
    TVX5Display d;
    d.Name = QStringLiteral("Display %1").arg(n);
    d.IP = QStringLiteral("10.0.%1.%2").arg(n / 250).arg(n % 250 + 1);
    d.SetKind(20, 16, dtRectSingle, eBoardType(0), false);
    for (size_t i = 0; i < d.boards.size(); ++i)
        d.boards[i].address = QStringLiteral("%1").arg(i + 1, 4, 16, QLatin1Char('0')).toUpper();
    return d;
}

void BM_Start(benchmark::State &state)
{
    TBenchSetup &setup = Setup();
    if (!setup.ready) {
        state.SkipWithError("the simulated controller or the composition is not ready");
        return;
    }
    TDM &dm = Data();
    if (dm.DisplayList.Count() == 1) {
        std::vector<TVX5Display> more;
        for (int i = 0; i < 100; ++i)
            more.push_back(ListedDisplay(i));
        dm.DisplayList.AppendAll(std::move(more));
    }
    const TComposition own = Composition(1000);
    for (auto _ : state) {
        QElapsedTimer clock;
        clock.start();
        dm.DisplayList.Save();
        g_saveHereMs.push_back(double(clock.nsecsElapsed()) / 1e6);

        TfSending page(nullptr, &own, cmdComposition, FastSettings());
        page.show();
        QCoreApplication::processEvents();
        clock.restart();
        page.acStart->trigger();
        g_startMs.push_back(double(clock.nsecsElapsed()) / 1e6);
        page.acStop->trigger();
        QElapsedTimer limit;
        limit.start();
        while (page.IsRunning() && limit.elapsed() < LimitMs)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
        dm.FinishDisplaysSaves();
    }
}
BENCHMARK(BM_Start)->Iterations(15)->Unit(benchmark::kMillisecond)->UseRealTime();

// The baseline: the same upload, its events relayed to this thread and dropped.
void BM_UploadWithoutWindow(benchmark::State &state)
{
    TBenchSetup &setup = Setup();
    if (!setup.ready) {
        state.SkipWithError("the simulated controller or the composition is not ready");
        return;
    }
    TDM &dm = Data();
    for (auto _ : state) {
        TSenderEventRelay relay;
        bool finished = false;
        QObject::connect(&relay, &TSenderEventRelay::Event, &relay, [&finished](const TSenderEvent &event) {
            if (event.message == WM_SENDER_FINISHED)
                finished = true;
        });
        TDataSender sender(dm.Composition, {*dm.DisplayList.At(0)}, FastSettings());
        relay.Attach(sender);
        sender.start();
        QElapsedTimer limit;
        limit.start();
        while (!finished && limit.elapsed() < LimitMs)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
        sender.wait();
        if (!finished)
            state.SkipWithError("the upload did not end in time");
    }
}
BENCHMARK(BM_UploadWithoutWindow)->Iterations(1)->Repetitions(3)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char **argv)
{
    vx5bench::DrawOffscreenUnlessAsked();
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    vx5bench::TRunRecorder recorder;
    benchmark::RunSpecifiedBenchmarks(&recorder);
    benchmark::Shutdown();

    if (!g_pausesMs.empty()) {
        const vx5bench::TSpread pauses = vx5bench::SpreadOf(g_pausesMs);
        std::printf("longest event-loop pause of the sending page: min %.1f / median %.1f / max %.1f ms "
                    "(goal <= 100 ms)\n",
                    pauses.min, pauses.median, pauses.max);
    }
    const auto rounds = [](const char *what, const std::vector<double> &ms) {
        if (ms.empty())
            return;
        const vx5bench::TSpread spread = vx5bench::SpreadOf(ms);
        std::printf("%s: min %.1f / median %.1f / max %.1f ms\n", what, spread.min, spread.median, spread.max);
    };
    rounds("Start on the window's thread (goal <= 10 ms)", g_startMs);
    rounds("the same list saved on the window's thread", g_saveHereMs);
    const double page = recorder.MedianSeconds("BM_SendingPage/");
    const double bare = recorder.MedianSeconds("BM_UploadWithoutWindow/");
    if (page > 0 && bare > 0)
        std::printf("upload of %d x %d frames: page %.0f ms, without a window %.0f ms, ratio %.2f\n", Spots,
                    FramesPerSpot, page * 1e3, bare * 1e3, page / bare);
    return 0;
}
