// The preview player showing one plain 512 x 128 frame at its automatic zoom in a preview
// area of 1600 x 800 pixels (a large main window), against one scaled, unsmoothed draw of
// the same frame as an indexed image with the level palette (QPainter, painter kept open,
// the stricter of wall and CPU time).
// Without a grid the player must stay within 1.2 x of that draw; with a grid it adds one
// mask draw, measured alone too, and the mask build it does only on a zoom, style or size
// change. Prints the ratios at the end.
#include <benchmark/benchmark.h>

#include "app/Uimagelists.h"
#include "model/Utspot.h"
#include "platform/Ulevelbitmap.h"
#include "widgets/Fr_preview.h"
#include "widgets/Upreviewdrawing.h"
#include "support/BenchProgram.h"
#include "support/RunRecorder.h"

#include <QApplication>
#include <QLabel>
#include <QPainter>
#include <QScrollArea>
#include <QTimer>

#include <cstdio>
#include <memory>
#include <string>

namespace {

constexpr int ModulesAcross = 32; // 512 pixels
constexpr int ModulesDown = 8;    // 128 pixels
const QSize PreviewArea(1600, 800);

struct TBench
{
    TSizeHelper size;
    TSpot spot;
    std::unique_ptr<TfPreview> preview;

    explicit TBench(int gridStyle)
    {
        size.Set(ModulesAcross, ModulesDown, dtRectSingle, eBoardType(0), false);
        spot = TSpot(size);
        TFrm frame(static_cast<int>(size.PixelCount()), 100);
        for (size_t i = 0; i < frame.Pixels.size(); ++i)
            frame.Pixels[i] = static_cast<TPixelLevel>((i / 3 + i / 512) % 16);
        spot.Frames.push_back(frame);
        preview = std::make_unique<TfPreview>(nullptr, false);
        preview->SetPlayerVisible(false);
        preview->acMaskDeleteExecute(gridStyle);
        preview->resize(PreviewArea.width(), PreviewArea.height() + preview->Image1->height());
        preview->show();
        QApplication::processEvents();
        preview->SetSpot(&spot);
        preview->Play();
        preview->Timer->stop();
        preview->SecondTimer->stop();
    }
};

int AutomaticZoom()
{
    static const int zoom = TBench(0).preview->Zoom();
    return zoom;
}

void BM_ScaledIndexedDraw(benchmark::State &state)
{
    TSizeHelper size;
    size.Set(ModulesAcross, ModulesDown, dtRectSingle, eBoardType(0), false);
    std::vector<uint8_t> levels(static_cast<size_t>(size.PixelCount()));
    for (size_t i = 0; i < levels.size(); ++i)
        levels[i] = static_cast<uint8_t>((i / 3 + i / 512) % 16);
    QImage indexed(levels.data(), size.widthPx, size.heightPx, size.widthPx, QImage::Format_Indexed8);
    indexed.setColorTable(LevelColorTable());
    const int n = AutomaticZoom();
    QImage screen(n * size.widthPx, n * size.heightPx, QImage::Format_RGB32);
    QPainter painter(&screen);
    painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    const QRect target(0, 0, screen.width(), screen.height());
    for (auto _ : state) {
        painter.drawImage(target, indexed);
        benchmark::ClobberMemory();
    }
    state.counters["zoom"] = n;
}
BENCHMARK(BM_ScaledIndexedDraw)->Unit(benchmark::kMicrosecond);

void BM_PreviewPlainFrame(benchmark::State &state)
{
    TBench bench(0);
    for (auto _ : state) {
        bench.preview->SecondTimerTimer(); // draws the frame shown
        benchmark::ClobberMemory();
    }
    state.counters["zoom"] = bench.preview->Zoom();
}
BENCHMARK(BM_PreviewPlainFrame)->Unit(benchmark::kMicrosecond);

void BM_PreviewPlainFrameWithGrid(benchmark::State &state)
{
    TBench bench(4);
    const int builds = bench.preview->GridMaskBuilds();
    for (auto _ : state) {
        bench.preview->SecondTimerTimer();
        benchmark::ClobberMemory();
    }
    state.counters["mask_builds"] = bench.preview->GridMaskBuilds() - builds;
}
BENCHMARK(BM_PreviewPlainFrameWithGrid)->Unit(benchmark::kMicrosecond);

void BM_GridMaskDraw(benchmark::State &state)
{
    const int n = AutomaticZoom();
    QImage mask;
    BuildPreviewGridMask(mask, QImage(PreviewMaskResource), 4, n, 512, 128);
    QImage screen(n * 512, n * 128, QImage::Format_RGB32);
    screen.fill(qRgb(200, 0, 0));
    for (auto _ : state) {
        DrawGridMask(screen, mask);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_GridMaskDraw)->Unit(benchmark::kMicrosecond);

void BM_GridMaskBuild(benchmark::State &state)
{
    const int n = AutomaticZoom();
    const QImage tiles(PreviewMaskResource);
    QImage mask;
    for (auto _ : state) {
        BuildPreviewGridMask(mask, tiles, 4, n, 512, 128);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_GridMaskBuild)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char **argv)
{
    vx5bench::DrawOffscreenUnlessAsked();
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    vx5bench::TRunRecorder reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    // Qt may spread one large draw over helper threads: the baseline's wall time then
    // depends on the machine's load, and its CPU time (this thread only) is the stricter
    // measure. Both are printed.
    auto ratio = [&](const char *a, const char *b, const char *goal) {
        const double ta = reporter.Seconds(a);
        const double tb = reporter.Seconds(b);
        const double ca = reporter.CpuSeconds(a);
        const double cb = reporter.CpuSeconds(b);
        if (ta > 0 && tb > 0 && ca > 0 && cb > 0)
            std::printf("%s / %s = %.2f x wall time, %.2f x CPU time%s\n", a, b, ta / tb, ca / cb, goal);
    };
    std::printf("automatic zoom of 512 x 128 in %d x %d: %dx\n", PreviewArea.width(), PreviewArea.height(),
                AutomaticZoom());
    ratio("BM_PreviewPlainFrame", "BM_ScaledIndexedDraw", " (goal <= 1.2 x)");
    ratio("BM_PreviewPlainFrameWithGrid", "BM_ScaledIndexedDraw", "");
    ratio("BM_GridMaskDraw", "BM_ScaledIndexedDraw", " (the one extra mask draw)");
    const double withGrid = reporter.Seconds("BM_PreviewPlainFrameWithGrid");
    const double without = reporter.Seconds("BM_PreviewPlainFrame");
    if (withGrid > 0 && without > 0)
        std::printf("grid adds %.1f us per frame\n", (withGrid - without) * 1e6);
    benchmark::Shutdown();
    return 0;
}
