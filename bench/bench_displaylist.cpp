// The display list window on a list of 1,000 displays against one of 100, each display of
// 320 boards (20 x 16 modules, every board addressed): rebuilding the rows (RefreshList:
// texts, colours, pictures, column widths) and one saved change (a display replaced through
// the display list: displays.xml written, the open window rebuilt on the signal). Both must
// grow linearly; the ratio of the two sizes is printed at the end (about 10 is linear; the
// aim is at most 11).
//
// Reading a display list of 100,000 entries that cannot be read (3.3 MB, each an element
// with a name and nothing else) against tokenising the same bytes with QXmlStreamReader
// alone, in rounds that take turns, in processor time of this thread (the machine's other
// work does not count): the ratio of each round is printed (min / median / max; goal: at
// most 3).
//
// Reading display lists of 1,000 and 10,000 entries whose grids are far larger than any
// display the program can configure (256 x 256 modules: 65,536 boards each, without board
// nodes) against lists of as many entries of one module, in rounds that take turns: the read
// time (processor time of this thread) and the peak memory above the start of each read are
// printed (min / median / max) with their ratios. Goal: at most 2 x the time and memory of
// the normal list (every such entry is left out without building its grid).
#include <benchmark/benchmark.h>

#include "app/Udm.h"
#include "support/BenchData.h"
#include "support/BenchMemory.h"
#include "support/BenchStats.h"
#include "support/BenchProgram.h"
#include "support/RunRecorder.h"
#include "devices/windows/Fr_displaylist.h"

#include <QApplication>
#include <QXmlStreamReader>

#include <algorithm>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

namespace {

using vx5bench::Data;

// 20 x 16 modules = 320 boards, every one addressed, the ports in columns of 40 boards.
TVX5Display LargeDisplay(int n)
{
    TVX5Display d;
    d.Name = QStringLiteral("Display %1").arg(n);
    d.IP = QStringLiteral("10.0.%1.%2").arg(n / 250).arg(n % 250 + 1);
    d.SetKind(20, 16, dtRectSingle, eBoardType(0), false);
    for (size_t i = 0; i < d.boards.size(); ++i) {
        TBoard &b = d.boards[i];
        b.x = uint32_t(i % 20);
        b.y = int32_t(i / 20);
        b.port = uint8_t(b.x * 8 / 20);
        b.address = QStringLiteral("%1").arg(i + 1, 4, 16, QLatin1Char('0')).toUpper();
    }
    return d;
}

// The data module's list made of `count` displays (the window is not open yet).
void FillList(int count)
{
    static std::map<int, std::vector<TVX5Display>> lists;
    auto it = lists.find(count);
    if (it == lists.end()) {
        std::vector<TVX5Display> list;
        list.reserve(size_t(count));
        for (int i = 0; i < count; ++i)
            list.push_back(LargeDisplay(i));
        it = lists.emplace(count, std::move(list)).first;
    }
    Data().Displays = it->second; // the bench's own setup, before any window listens
}

void BM_RefreshList(benchmark::State &state)
{
    FillList(int(state.range(0)));
    TfDisplayList form;
    form.show();
    QCoreApplication::processEvents();
    for (auto _ : state)
        form.RefreshList();
    benchmark::DoNotOptimize(form.lvDisplays);
}
BENCHMARK(BM_RefreshList)->Arg(100)->Arg(1000)->Repetitions(5)->ReportAggregatesOnly(true)->Unit(benchmark::kMillisecond);

void BM_SavedChange(benchmark::State &state)
{
    const int count = int(state.range(0));
    FillList(count);
    TfDisplayList form;
    form.show();
    QCoreApplication::processEvents();
    TVX5Display changed = Data().Displays[size_t(count / 2)];
    int n = 0;
    for (auto _ : state) {
        changed.Name = QStringLiteral("Changed %1").arg(++n);
        if (!Data().DisplayList.Replace(count / 2, changed))
            state.SkipWithError("the change was not saved");
    }
}
BENCHMARK(BM_SavedChange)->Arg(100)->Arg(1000)->Repetitions(5)->ReportAggregatesOnly(true)->Unit(benchmark::kMillisecond);

// 100,000 entries without the attributes of a display: "<Display1 Name="Hall 1"/>" ...
QByteArray BadEntries()
{
    QByteArray bytes = "<?xml version=\"1.0\" encoding=\"utf-8\"?><KRVWT5 ver=\"5.08\"><Displays>";
    for (int i = 1; i <= 100000; ++i)
        bytes += "<Display" + QByteArray::number(i) + " Name=\"Hall " + QByteArray::number(i) + "\"/>";
    return bytes + "</Displays></KRVWT5>";
}

std::vector<double> g_readRatios;

void BM_ReadBadEntries(benchmark::State &state)
{
    const QByteArray bytes = BadEntries();
    for (auto _ : state) {
        double started = vx5bench::ThreadCpuSeconds();
        {
            QXmlStreamReader reader(bytes);
            while (!reader.atEnd())
                reader.readNext();
            benchmark::DoNotOptimize(reader.hasError());
        }
        const double tokenised = vx5bench::ThreadCpuSeconds() - started;
        started = vx5bench::ThreadCpuSeconds();
        std::vector<TVX5Display> list;
        const TDisplaysReadResult result = ReadDisplaysBytes(bytes, list);
        const double read = vx5bench::ThreadCpuSeconds() - started;
        if (result.state != eFileState::Read || result.skipped != 100000)
            state.SkipWithError("the entries were not read");
        g_readRatios.push_back(read / tokenised);
    }
    state.counters["bytes"] = double(bytes.size());
}
BENCHMARK(BM_ReadBadEntries)->Iterations(15)->Unit(benchmark::kMillisecond)->UseRealTime();

// `count` entries of one module, or of 256 x 256 modules (the same bytes but for the size).
QByteArray GridEntries(int count, bool oversized)
{
    TVX5Display d;
    d.IP = QStringLiteral("10.0.0.1");
    d.SetKind(1, 1, dtRectSingle, eBoardType(0), false);
    d.boards[0].address = QStringLiteral("0001");
    std::vector<TVX5Display> list(size_t(count), d);
    for (int i = 0; i < count; ++i)
        list[size_t(i)].Name = QStringLiteral("Hall %1").arg(i);
    QByteArray bytes = DisplaysFileBytes(list, QStringLiteral("5.08"));
    if (oversized)
        bytes.replace("Width=\"1\" Height=\"1\"", "Width=\"256\" Height=\"256\"");
    return bytes;
}

struct TGridFigures
{
    std::vector<double> seconds[2]; // normal, oversized
    std::vector<double> peakBytes[2];
};
std::map<int, TGridFigures> g_grid;

void BM_ReadOversizedGrids(benchmark::State &state)
{
    const int count = int(state.range(0));
    const QByteArray lists[2] = {GridEntries(count, false), GridEntries(count, true)};
    TGridFigures &figures = g_grid[count];
    for (auto _ : state) {
        for (int oversized = 0; oversized < 2; ++oversized) {
            const qint64 start = vx5bench::StartPeak();
            const double started = vx5bench::ThreadCpuSeconds();
            std::vector<TVX5Display> list;
            const TDisplaysReadResult result = ReadDisplaysBytes(lists[oversized], list);
            const double seconds = vx5bench::ThreadCpuSeconds() - started;
            figures.peakBytes[oversized].push_back(vx5bench::PeakAbove(start));
            figures.seconds[oversized].push_back(seconds);
            const int expected = oversized ? 0 : count;
            if (result.state != eFileState::Read || result.appended != expected || result.skipped != count - expected)
                state.SkipWithError("the list was not read as expected");
        }
    }
    state.counters["bytes"] = double(lists[1].size());
}
BENCHMARK(BM_ReadOversizedGrids)->Arg(1000)->Arg(10000)->Iterations(7)->Unit(benchmark::kMillisecond)->UseRealTime();

void PrintGridFigures()
{
    for (const auto &[count, figures] : g_grid) {
        if (figures.seconds[0].empty())
            continue;
        std::vector<double> timeRatios;
        std::vector<double> memoryRatios;
        for (size_t i = 0; i < figures.seconds[0].size(); ++i) {
            timeRatios.push_back(figures.seconds[1][i] / std::max(1e-9, figures.seconds[0][i]));
            memoryRatios.push_back(figures.peakBytes[1][i] / std::max(1.0, figures.peakBytes[0][i]));
        }
        const char *names[2] = {"one-module entries", "256 x 256-module entries"};
        for (int k = 0; k < 2; ++k) {
            const vx5bench::TSpread t = vx5bench::SpreadOf(figures.seconds[k]);
            const vx5bench::TSpread m = vx5bench::SpreadOf(figures.peakBytes[k]);
            std::printf("BM_ReadOversizedGrids/%d %s: read min %.1f, median %.1f, max %.1f ms; peak above start "
                        "min %.1f, median %.1f, max %.1f MB\n",
                        count, names[k], t.min * 1e3, t.median * 1e3, t.max * 1e3, m.min / 1048576.0,
                        m.median / 1048576.0, m.max / 1048576.0);
        }
        const vx5bench::TSpread t = vx5bench::SpreadOf(timeRatios);
        const vx5bench::TSpread m = vx5bench::SpreadOf(memoryRatios);
        std::printf("BM_ReadOversizedGrids/%d oversized / normal: time min %.2f, median %.2f, max %.2f; peak memory "
                    "min %.2f, median %.2f, max %.2f (goal <= 2 each)\n",
                    count, t.min, t.median, t.max, m.min, m.median, m.max);
    }
}

} // namespace

int main(int argc, char **argv)
{
    vx5bench::DrawOffscreenUnlessAsked();
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    vx5bench::TRunRecorder reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    for (const char *name : {"BM_RefreshList", "BM_SavedChange"}) {
        const double small = reporter.MedianSeconds(std::string(name) + "/100");
        const double large = reporter.MedianSeconds(std::string(name) + "/1000");
        if (small > 0 && large > 0)
            std::printf("%s: 1,000 / 100 displays = %.2f x (aim <= 11 x)\n", name, large / small);
    }
    if (!g_readRatios.empty()) {
        const vx5bench::TSpread read = vx5bench::SpreadOf(g_readRatios);
        std::printf("BM_ReadBadEntries: reading 100,000 bad entries / tokenising them: min %.2f, median %.2f, max %.2f "
                    "(goal <= 3)\n",
                    read.min, read.median, read.max);
    }
    PrintGridFigures();
    benchmark::Shutdown();
    return 0;
}
