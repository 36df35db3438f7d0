// The frame strip and the frame export at their sizes. The strip draws only its visible
// cells: its cost per visible cell for a spot of 65,535 frames, at the start, middle and end
// of the spot and for the first paint after the spot is selected, is compared with the same
// for a spot of 10 frames (goal <= 1.1 x). Marking all, marking odd frames, deleting the marked
// frames and moving the marked half of 65,535 frames are compared with the same on 6,553
// (goal <= 11 x). The export of 10,000 frames of 128 x 64 is compared with writing the same
// BMP bytes with plain file writes (goal: at least half that speed). Prints the ratios.
#include "app/Ucompositiondocument.h"
#include "mainwin/strip/Fr_framestrip.h"
#include "mainwin/strip/Uframeexport.h"
#include "model/Utcomposition.h"
#include "support/BenchProgram.h"
#include "support/RunRecorder.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QImageWriter>
#include <QPainter>
#include <QScrollBar>
#include <QAction>
#include <QTemporaryDir>

#include <cstdio>
#include <memory>
#include <string>

namespace {

constexpr int StripWidth = 1400;

// A composition of one spot of `frames` frames at the size (modules of 16 x 16 pixels).
struct TSample
{
    TComposition composition;
    TCompositionDocument document{composition};

    TSample(int widthModules, int heightModules, int frames)
    {
        TSizeHelper size;
        size.Set(widthModules, heightModules, dtRectSingle, 0, false);
        document.ResetToSize(size, cmAutomatic);
        std::vector<TFrm> list;
        list.reserve(static_cast<size_t>(frames));
        for (int i = 0; i < frames; ++i) {
            TFrm f(static_cast<int>(size.PixelCount()), 100);
            for (size_t p = 0; p < f.Pixels.size(); ++p)
                f.Pixels[p] = static_cast<TPixelLevel>((p + static_cast<size_t>(i)) % 16);
            list.push_back(std::move(f));
        }
        document.AppendFrames(0, list);
    }
};

// Modules for the two display sizes: 128 x 32 and 512 x 128 (at 16 pixels per module).
void ModulesOf(int size, int &w, int &h)
{
    w = size == 0 ? 8 : 32;
    h = size == 0 ? 2 : 8;
}

// Paints the strip at the start (0), middle (1) or end (2) of the spot.
void BM_StripPaint(benchmark::State &state)
{
    int w = 0;
    int h = 0;
    ModulesOf(static_cast<int>(state.range(1)), w, h);
    TSample sample(w, h, static_cast<int>(state.range(0)));
    TfFrameStrip strip(nullptr, sample.document);
    strip.resize(StripWidth, sample.composition.Size.heightPx + 120);
    strip.pbFrames->resize(StripWidth, sample.composition.Size.heightPx + 40);
    strip.SetSpot(0);
    const int max = strip.sbFrames->maximum();
    strip.sbFrames->setValue(state.range(2) == 0 ? 0 : state.range(2) == 1 ? max / 2 : max);
    QImage image(strip.pbFrames->size(), QImage::Format_RGB32);
    for (auto _ : state) {
        QPainter p(&image);
        strip.Paint(p, image.size());
    }
    const int frames = static_cast<int>(sample.composition.Spots[0].FrameCount());
    const int cells = std::max(1, std::min(strip.VisibleCount(), frames - strip.sbFrames->value()));
    state.counters["cells"] = cells;
    state.counters["per_cell_us"] = benchmark::Counter(static_cast<double>(cells) * static_cast<double>(state.iterations()),
                                                       benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_StripPaint)->ArgsProduct({{10, 65535}, {0, 1}, {0, 1, 2}})->Unit(benchmark::kMicrosecond);

// Selecting the spot, then its first paint.
void BM_StripSelectAndPaint(benchmark::State &state)
{
    int w = 0;
    int h = 0;
    ModulesOf(static_cast<int>(state.range(1)), w, h);
    TSample sample(w, h, static_cast<int>(state.range(0)));
    TfFrameStrip strip(nullptr, sample.document);
    strip.resize(StripWidth, sample.composition.Size.heightPx + 120);
    strip.pbFrames->resize(StripWidth, sample.composition.Size.heightPx + 40);
    QImage image(strip.pbFrames->size(), QImage::Format_RGB32);
    for (auto _ : state) {
        strip.SetSpot(-1);
        strip.SetSpot(0);
        QPainter p(&image);
        strip.Paint(p, image.size());
    }
    const int cells = std::max(1, strip.VisibleCount());
    state.counters["per_cell_us"] = benchmark::Counter(static_cast<double>(cells) * static_cast<double>(state.iterations()),
                                                       benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_StripSelectAndPaint)->ArgsProduct({{10, 65535}, {0, 1}})->Unit(benchmark::kMicrosecond);

enum eFrameWork : int { fwSelectAll, fwSelectOdd, fwDelete, fwMoveHalf };

// One of the strip's whole-spot operations on a spot of small frames.
void BM_FrameWork(benchmark::State &state)
{
    const int frames = static_cast<int>(state.range(0));
    const auto work = static_cast<eFrameWork>(state.range(1));
    TSample sample(1, 1, frames);
    TfFrameStrip strip(nullptr, sample.document);
    strip.resize(StripWidth, 200);
    strip.SetSpot(0);
    std::vector<bool> half(static_cast<size_t>(frames));
    for (int i = 0; i < frames / 2; ++i)
        half[static_cast<size_t>(i)] = true;
    std::vector<bool> odd(static_cast<size_t>(frames));
    for (int i = 0; i < frames; i += 2)
        odd[static_cast<size_t>(i)] = true;
    for (auto _ : state) {
        switch (work) {
        case fwSelectAll:
            sample.document.MarkAllFrames(0, false);
            strip.acSelectAllFrames->trigger();
            break;
        case fwSelectOdd:
            strip.acSelectOdd->trigger();
            break;
        case fwDelete: {
            state.PauseTiming();
            TSample rebuilt(1, 1, frames);
            std::swap(sample.composition.Spots[0].Frames, rebuilt.composition.Spots[0].Frames);
            sample.document.SetMarks(0, odd);
            state.ResumeTiming();
            sample.document.DeleteMarkedFrames(0);
            break;
        }
        case fwMoveHalf:
            state.PauseTiming();
            sample.document.SetMarks(0, half);
            state.ResumeTiming();
            sample.document.MoveMarkedFrames(0, frames);
            break;
        }
    }
}
BENCHMARK(BM_FrameWork)->ArgsProduct({{6553, 65535}, {fwSelectAll, fwSelectOdd, fwDelete, fwMoveHalf}})->Unit(benchmark::kMillisecond);

// VX5_BENCH_EXPORT_FRAMES=n exports n frames instead (the files need 24 KiB each).
int ExportFrames()
{
    bool ok = false;
    const int n = qEnvironmentVariableIntValue("VX5_BENCH_EXPORT_FRAMES", &ok);
    return ok && n > 0 ? n : 10000;
}

// The export of 10,000 frames of 128 x 64 into one folder (about 240 MiB of files).
void BM_Export(benchmark::State &state)
{
    TSample sample(8, 4, ExportFrames());
    for (auto _ : state) {
        QTemporaryDir dir;
        TFrameExport job(sample.composition, dir.path(), false);
        while (!job.Done())
            job.Step();
    }
}
BENCHMARK(BM_Export)->Iterations(2)->Unit(benchmark::kMillisecond);

// The same BMP bytes written with plain file writes.
void BM_PlainWrites(benchmark::State &state)
{
    QImage picture(128, 64, QImage::Format_RGB888);
    picture.fill(Qt::red);
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    QImageWriter(&buffer, "bmp").write(picture);
    const QByteArray bytes = buffer.data();
    for (auto _ : state) {
        QTemporaryDir dir;
        for (int i = 1; i <= ExportFrames(); ++i) {
            QFile file(dir.path() + QStringLiteral("/%1.bmp").arg(i, 5, 10, QLatin1Char('0')));
            if (file.open(QIODevice::WriteOnly))
                file.write(bytes);
        }
    }
}
BENCHMARK(BM_PlainWrites)->Iterations(2)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    vx5bench::DrawOffscreenUnlessAsked();
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    vx5bench::TRunRecorder reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    auto cellRatio = [&](const std::string &big, const std::string &small) {
        const double a = reporter.Counter(big, "per_cell_us");
        const double b = reporter.Counter(small, "per_cell_us");
        if (a > 0 && b > 0)
            std::printf("%s / %s per visible cell = %.2f x (goal <= 1.1 x)\n", big.c_str(), small.c_str(), a / b);
    };
    for (const char *size : {"0", "1"}) {
        for (const char *where : {"0", "1", "2"})
            cellRatio(std::string("BM_StripPaint/65535/") + size + "/" + where,
                      std::string("BM_StripPaint/10/") + size + "/" + where);
        cellRatio(std::string("BM_StripSelectAndPaint/65535/") + size, std::string("BM_StripSelectAndPaint/10/") + size);
    }
    for (const char *work : {"0", "1", "2", "3"}) {
        const double a = reporter.Seconds(std::string("BM_FrameWork/65535/") + work);
        const double b = reporter.Seconds(std::string("BM_FrameWork/6553/") + work);
        if (a > 0 && b > 0)
            std::printf("BM_FrameWork/%s 65535 / 6553 frames = %.2f x (goal <= 11 x)\n", work, a / b);
    }
    const double exportTime = reporter.Seconds("BM_Export/iterations:2");
    const double plain = reporter.Seconds("BM_PlainWrites/iterations:2");
    if (exportTime > 0 && plain > 0)
        std::printf("export speed / plain writes = %.2f (goal >= 0.5)\n", plain / exportTime);
    benchmark::Shutdown();
    return 0;
}
