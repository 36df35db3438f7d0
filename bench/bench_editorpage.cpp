// The main window's road from a preset tile to frames in a spot: Passing with a long text on a
// 512 x 128 display through the editor page (fill the creation settings from the text panel,
// generate on the runner with the event loop turning, move the frames into the pending spot
// and play them; then OK into the spot), against GenerateEffect called directly in the same
// run.
//   "ratio"         the page's time from the click to the preview playing over the direct
//                   call's, medians of runs taken in turn (goal: at most 1.05)
//   "ok_ms"         OK: the frames moved into the spot
//   "max_pause_ms"  the longest the event loop went without turning from the click to the
//                   frames in the spot (goal: at most 50)
//   "cancel_ms"     from the progress line's Cancel, pressed half-way, to the worker's end
//                   (goal: at most 100); "finished_ms" until the page took the report
//   "peak_ratio"    the highest resident memory from the click to the frames in the spot,
//                   above the start, over the bytes of the frames' pixels (goal: at most 1.1)
#include "app/Udm.h"
#include "editors/text/Fr_textproperties.h"
#include "mainwin/editor/Fr_editorpage.h"
#include "support/BenchData.h"
#include "support/BenchMemory.h"
#include "support/BenchProgram.h"
#include "support/BenchStats.h"
#include "support/PauseMeter.h"

#include <QApplication>
#include <QCheckBox>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <vector>

namespace {

using vx5bench::Median;

constexpr int DisplayWidth = 512;
constexpr int DisplayHeight = 128;

class TBenchHost final : public TEditorHost
{
public:
    int SelectedSpotIndex() const override { return 0; }
    void ShowEditorPage(bool) override {}
    void SetModeActionsEnabled(bool) override {}
    void RefreshSpotList() override {}
};

// A data module in folders of the run's own, a 512 x 128 composition, and the editor page
// opened on Passing with a long text in a given size.
struct TBench
{
    TBench()
    {
        dm = &vx5bench::Data();
        TSizeHelper size;
        size.Set(DisplayWidth / 16, DisplayHeight / 16, dtRectSingle, eBoardType(0), false);
        dm->Document.ResetToSize(size, 0);
        dm->Generator.RandomSource.Seed(20240601);
        page = std::make_unique<TEditorPage>(host);
        page->resize(1000, 700);
        page->show();
        entry = dm->Generator.EntryOf(eefMove);
        page->OnEffectTileClick(entry + 1, 0);
        TfTextProperties &text = *page->TextPanel1;
        text.mText->setPlainText(QStringLiteral("Passing text through the main window at 512 x 128. ").repeated(4));
        text.rbTextAlignGivenSize->click();
        text.edTextFontSize->setText(QStringLiteral("24"));
        text.chb3D->setChecked(false);
        QCoreApplication::processEvents();
    }

    TBenchHost host;
    TDM *dm = nullptr;
    std::unique_ptr<TEditorPage> page;
    int entry = 0;
};

TBench &Bench()
{
    static TBench *bench = new TBench;
    return *bench;
}

// Frees every frame (generator, pending spot, the composition's spot), hands the memory back
// and starts a new high-water mark; the resident size then, in KiB.
qint64 ReleaseFrames()
{
    TBench &b = Bench();
    std::vector<TFrm>().swap(b.dm->Generator.Frames);
    std::vector<TFrm>().swap(b.page->PendingSpot.Frames);
    b.dm->Document.ClearSpots();
    return vx5bench::StartPeak();
}

// Turns the event loop until `done`, measuring the longest gap between two turns of a 2 ms
// timer; `whileRunning` runs at each turn.
qint64 TurnUntil(const std::function<bool()> &done, const std::function<void()> &whileRunning = {})
{
    QEventLoop loop;
    vx5bench::TPauseMeter turn(2);
    QObject::connect(&turn.Timer(), &QTimer::timeout, &loop, [&] {
        if (whileRunning)
            whileRunning();
        if (done())
            loop.quit();
    });
    turn.Start();
    if (!done())
        loop.exec();
    return turn.Stop();
}

void BM_EditorPageAgainstDirect(benchmark::State &state)
{
    constexpr int Pairs = 5;
    TBench &b = Bench();
    TEditorPage &page = *b.page;
    std::vector<double> direct, through, ok;
    double peakRatio = 0, pauseMs = 0;
    size_t frames = 0;
    for (auto _ : state) {
        for (int pair = 0; pair < Pairs; ++pair) {
            // Directly: the creation settings as the page fills them.
            ReleaseFrames();
            page.FillCreationHelper(b.entry, 0);
            QElapsedTimer clock;
            clock.start();
            eErrorCode status = ecOK;
            b.dm->Generator.GenerateEffect(status);
            direct.push_back(double(clock.nsecsElapsed()) / 1e6);
            frames = b.dm->Generator.Frames.size();
            if (status != ecOK)
                state.SkipWithError("the direct generation failed");

            // Through the page: the preset click, the frames playing, then OK.
            const qint64 start = ReleaseFrames();
            clock.restart();
            page.RegenerateFrames(b.entry, 0);
            qint64 pause = TurnUntil([&] { return !page.IsGenerating(); });
            through.push_back(double(clock.nsecsElapsed()) / 1e6);
            if (page.PendingSpot.Frames.size() != frames)
                state.SkipWithError("the page did not generate the same frames");
            clock.restart();
            page.acInsertFramesOkExecute();
            ok.push_back(double(clock.nsecsElapsed()) / 1e6);
            pause = std::max(pause, TurnUntil([] { return true; }));
            peakRatio = std::max(peakRatio, vx5bench::PeakAbove(start) / (double(frames) * DisplayWidth * DisplayHeight));
            pauseMs = std::max(pauseMs, double(pause) / 1e6);
            if (b.dm->Composition.Spots[0].FrameCount() != frames)
                state.SkipWithError("OK did not move the frames into the spot");
            page.OnEffectTileClick(b.entry + 1, 0); // the page again for the next pair
        }
    }
    state.counters["frames"] = double(frames);
    state.counters["direct_ms"] = Median(direct);
    state.counters["page_ms"] = Median(through);
    state.counters["ratio"] = Median(through) / Median(direct);
    state.counters["ok_ms"] = Median(ok);
    state.counters["max_pause_ms"] = pauseMs;
    state.counters["peak_ratio"] = peakRatio;
    ReleaseFrames();
}
BENCHMARK(BM_EditorPageAgainstDirect)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_CancelFromTheProgressLine(benchmark::State &state)
{
    TBench &b = Bench();
    TEditorPage &page = *b.page;
    double cancelMs = 0, finishedMs = 0;
    for (auto _ : state) {
        ReleaseFrames();
        QElapsedTimer sinceCancel;
        qint64 workerEnded = -1;
        page.RegenerateFrames(b.entry, 0);
        TurnUntil([&] { return !page.IsGenerating(); },
                  [&] {
                      if (sinceCancel.isValid() || page.Runner().FramesMade() < 1500)
                          return;
                      sinceCancel.start();
                      page.CancelGeneration();
                      page.Runner().WaitForWorker(10000);
                      workerEnded = sinceCancel.nsecsElapsed();
                  });
        if (workerEnded < 0 || !page.PendingSpot.Frames.empty() || !b.dm->Generator.Frames.empty())
            state.SkipWithError("the cancel did not end the generation empty");
        cancelMs = std::max(cancelMs, double(workerEnded) / 1e6);
        finishedMs = std::max(finishedMs, double(sinceCancel.nsecsElapsed()) / 1e6);
    }
    state.counters["cancel_ms"] = cancelMs;
    state.counters["finished_ms"] = finishedMs;
}
BENCHMARK(BM_CancelFromTheProgressLine)->Iterations(3)->Unit(benchmark::kMillisecond)->UseRealTime();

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
