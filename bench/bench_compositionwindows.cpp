// Opening and saving a composition of about 1 GB (512 spots of 1024 frames of 64 x 32
// pixels) through the loading window and the save window, against the model doing the
// same alone, round by round in one run:
// - open: the model's reader alone into a scratch composition, then the loading window
//   over the data module's document, which already holds such a composition (the new one
//   replaces it, as a user's Open does); both read into new memory (page faults on both
//   sides, as when a program opens a large file);
// - save: the model's writer alone, then the save window.
// Printed at the end: the median over the rounds of window time / model time (goal: at
// most 1.1) and the longest pause of the window's event loop in any round (goal: at most
// 100 ms), measured by a 2 ms timer that records the largest gap between its ticks while
// the window is open. The loading window starts its read at once here (its timer set to
// 0 instead of the 500 ms it waits after showing, which is not work).
// The reader alone reads on the benchmark's main thread, the window on its worker thread,
// whose heap is its own (the heap is tuned as in the program: TuneHeapForLargeReads).
// The file is in the page cache for both sides; files go to a temporary folder.
// VX5_BENCH_ROUNDS=1 prints the seconds of every round as well.
#include <benchmark/benchmark.h>

#include "app/Udialogs.h"
#include "app/Udm.h"
#include "mainwin/composition/Fr_compoload.h"
#include "mainwin/composition/Fr_composave.h"
#include "platform/Ufolders.h"
#include "platform/Umemorytuning.h"
#include "support/BenchData.h"
#include "support/BenchProgram.h"
#include "support/BenchStats.h"
#include "support/PauseMeter.h"

#include <QApplication>
#include <QFile>
#include <QTemporaryDir>
#include <QThreadPool>

#include <malloc.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

using vx5bench::Median;

constexpr int FramesPerSpot = 1024;

struct TBenchState
{
    QTemporaryDir dir;
    std::unique_ptr<TDM> dm;
    std::map<std::string, std::vector<double>> seconds;
    double longestLoadPause = 0;
    double longestSavePause = 0;
    qint64 fileSize = 0;

    QString Path(const char *name) const { return dir.filePath(QString::fromLatin1(name)); }
};

TBenchState &State()
{
    static TBenchState *state = [] {
        auto *s = new TBenchState;
        SetFolderOverride(eFolderKind::ConfigBase, s->Path("config"));
        SetFolderOverride(eFolderKind::DocumentsBase, s->Path("documents"));
        InstallDialogs(std::make_shared<vx5bench::TBenchDialogs>());
        s->dm = std::make_unique<TDM>();
        s->dm->Terminating = true; // no config.xml at the end
        TSizeHelper size;
        size.Set(2, 1, dtRectSingle, 2, false); // 64 x 32 pixels
        s->dm->Document.ResetToSize(size, cmAutomatic);
        TComposition &c = s->dm->Composition;
        const int pixels = static_cast<int>(c.Size.PixelCount());
        for (int n = 0; n < MaxSpots; ++n) {
            if (n > 0)
                c.AddSpot();
            TSpot &spot = c.Spots.back();
            spot.Frames.reserve(FramesPerSpot);
            for (int f = 0; f < FramesPerSpot; ++f) {
                TFrm frame(pixels, 40);
                for (int i = 0; i < pixels; ++i)
                    frame.Pixels[static_cast<size_t>(i)] = static_cast<TPixelLevel>((i + f + n) & 15);
                spot.Frames.push_back(std::move(frame));
            }
        }
        c.SaveToFile(s->Path("show.krvvx5"));
        s->fileSize = QFile(s->Path("show.krvvx5")).size();
        return s;
    }();
    return *state;
}

double Since(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Runs a modal window's exec() and measures the longest gap between the ticks of a 2 ms
// timer meanwhile: the longest time the event loop did not run.
template <typename Window>
double ExecMeasuringPauses(Window &window, double &longestPause)
{
    vx5bench::TPauseMeter tick(2, Qt::PreciseTimer);
    tick.Start();
    const auto start = std::chrono::steady_clock::now();
    window.exec();
    const double took = Since(start);
    // The gap up to the window's end counts too.
    const qint64 longest = tick.Stop();
    longestPause = std::max(longestPause, static_cast<double>(longest) / 1e9);
    return took;
}

void BM_Round(benchmark::State &state)
{
    TBenchState &s = State();
    const QString show = s.Path("show.krvvx5");
    const QString saved = s.Path("saved.krvvx5");
    TCompositionDocument &document = s.dm->Document;
    for (auto _ : state) {
        bool ok = true;
        auto &t = s.seconds;

        // Both reads start from memory handed back to the system: the window's worker thread
        // allocates from a heap of its own, which is new memory whatever the main heap keeps.
        malloc_trim(0);
        auto start = std::chrono::steady_clock::now();
        {
            TComposition scratch;
            ok = scratch.ReadWholeFile(show) == ecOK && ok;
            t["read alone"].push_back(Since(start));
        }
        malloc_trim(0);
        TfCompoLoad load(nullptr, false, show, &document);
        load.Timer->setInterval(0);
        t["read window"].push_back(ExecMeasuringPauses(load, s.longestLoadPause));
        ok = ok && load.FailureMessage() == 0 && document.SpotCount() == MaxSpots;
        // The replaced composition is freed on a pool thread: done before the next phase.
        QThreadPool::globalInstance()->waitForDone();

        start = std::chrono::steady_clock::now();
        ok = document.Composition().WriteFile(saved) && ok;
        t["write alone"].push_back(Since(start));
        TfCompoSave save(nullptr, saved, &document);
        t["write window"].push_back(ExecMeasuringPauses(save, s.longestSavePause));
        ok = ok && !document.IsModified();

        if (qEnvironmentVariableIsSet("VX5_BENCH_ROUNDS"))
            std::printf("read alone %.3f window %.3f  write alone %.3f window %.3f\n", t["read alone"].back(),
                        t["read window"].back(), t["write alone"].back(), t["write window"].back());
        if (!ok)
            state.SkipWithError("a phase failed");
        state.SetIterationTime(1.0);
    }
}

BENCHMARK(BM_Round)->Iterations(7)->UseManualTime()->Unit(benchmark::kMillisecond);

double MedianRatio(const std::vector<double> &measured, const std::vector<double> &baseline)
{
    std::vector<double> ratios;
    for (size_t i = 0; i < std::min(baseline.size(), measured.size()); ++i)
        if (baseline[i] > 0)
            ratios.push_back(measured[i] / baseline[i]);
    return Median(ratios);
}

} // namespace

int main(int argc, char **argv)
{
    TuneHeapForLargeReads(); // as the program does
    vx5bench::DrawOffscreenUnlessAsked();
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();

    TBenchState &s = State();
    auto &t = s.seconds;
    const double mib = static_cast<double>(s.fileSize) / (1 << 20);
    std::printf("file %.0f MiB, %zu rounds\n", mib, t["read alone"].size());
    std::printf("open: reader alone %.3f s, loading window %.3f s, window / reader %.2f (median), longest pause %.0f ms\n",
                Median(t["read alone"]), Median(t["read window"]), MedianRatio(t["read window"], t["read alone"]),
                1000 * s.longestLoadPause);
    std::printf("save: writer alone %.3f s, save window %.3f s, window / writer %.2f (median), longest pause %.0f ms\n",
                Median(t["write alone"]), Median(t["write window"]), MedianRatio(t["write window"], t["write alone"]),
                1000 * s.longestSavePause);
    s.dm.reset();
    InstallDialogs(nullptr);
    s.dir.remove();
    return 0;
}
