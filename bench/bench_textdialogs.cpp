// Frame cost of the text dialogs' generations, measured the way the dialogs make frames
// (without their windows) and given in memcpy-equivalents of one frame's bytes timed in the
// same run (goal: at most 20 with the frame memory reused, VX5_BENCH_KEEP_MEMORY=1):
//   BM_TwoLines     both lines passing continuously (each line drawn once, then stamped)
//   BM_ManyLines    three moving lines over a picture background (the background drawn once
//                   per generation, the lines stamped)
// at 128 x 32 and 512 x 128 pixels.
//
//   BM_Counting     counting 1 .. 200 over a gradient, set against one DrawText of the same
//                   frame's text on a level bitmap in the same run: "goal_ratio" is the frame
//                   time divided by 1.5 x that DrawText + 20 memcpy-equivalents (goal: at
//                   most 1).
#include "effects/Ubackgroundrenderer.h"
#include "effects/Ucounting.h"
#include "effects/Uteffectgenerator.h"
#include "effects/Utmanylines.h"
#include "effects/Utwolines.h"
#include "model/Utsizehelper.h"
#include "support/BenchProgram.h"

#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>

#include <malloc.h>

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstring>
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

void Bind(TEffectGenerator &generator, TSizeHelper &size, int width, int height)
{
    size.widthPx = width;
    size.heightPx = height;
    size.displayType = dtRectSingle;
    size.boardType = 0;
    generator.BindDisplay(&size);
}

void Report(benchmark::State &state, size_t frames, double copy)
{
    state.counters["frames_per_s"] = benchmark::Counter(static_cast<double>(frames), benchmark::Counter::kIsRate);
    state.counters["memcpy_ns"] = copy;
    state.counters["memcpy_equiv"] = benchmark::Counter(static_cast<double>(frames) * copy * 1e-9,
                                                        benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void BM_TwoLines(benchmark::State &state)
{
    const int width = static_cast<int>(state.range(0));
    const int height = static_cast<int>(state.range(1));
    TSizeHelper size;
    TEffectGenerator generator;
    Bind(generator, size, width, height);
    std::array<TTwoLinesLine, 2> lines;
    lines[0].text = QStringLiteral("Opening hours of the pharmacy");
    lines[0].motion = tlmContinuousFromLeft;
    lines[1].text = QStringLiteral("Mon-Fri 8:00-18:00, Sat 9:00-13:00");
    lines[1].motion = tlmContinuousFromRight;
    lines[1].level = 9;
    const double copy = MemcpyNanoseconds(static_cast<size_t>(width) * height);
    size_t frames = 0;
    TTwoLinesRenderer renderer;
    TLevelBitmap frame(width, height);
    for (auto _ : state) {
        generator.Frames.clear();
        renderer.Prepare(lines, width, height);
        for (int k = 1; k <= renderer.FrameCount(); ++k) {
            renderer.DrawFrame(k, frame);
            if (generator.AddFrame(&frame, MinFrameTime) != ecOK) {
                state.SkipWithError("sink refused");
                return;
            }
        }
        frames += static_cast<size_t>(renderer.FrameCount());
    }
    state.counters["frames"] = renderer.FrameCount();
    Report(state, frames, copy);
}
BENCHMARK(BM_TwoLines)->Args({128, 32})->Args({512, 128})->Unit(benchmark::kMillisecond);

// A 640 x 480 picture for the background, written once.
QString BackgroundPicture()
{
    static QTemporaryDir dir;
    static const QString path = [] {
        QImage image(640, 480, QImage::Format_RGB32);
        QPainter painter(&image);
        for (int y = 0; y < 480; y += 8)
            painter.fillRect(0, y, 640, 8, QColor::fromHsv(y % 360, 200, 60 + (y % 120)));
        painter.end();
        const QString file = dir.filePath(QStringLiteral("background.png"));
        image.save(file);
        return file;
    }();
    return path;
}

void BM_ManyLines(benchmark::State &state)
{
    const int width = static_cast<int>(state.range(0));
    const int height = static_cast<int>(state.range(1));
    TSizeHelper size;
    TEffectGenerator generator;
    Bind(generator, size, width, height);
    TMLHolder holder(width, height);
    const QString texts[] = {QStringLiteral("Fresh bread"), QStringLiteral("Cakes and pastries"),
                             QStringLiteral("Open every day")};
    const uint8_t motions[] = {mlmEntryFromLeft, mlmPassRightToLeft, mlmEntryFromRight};
    for (int i = 0; i < 3; ++i) {
        holder.AddLine(texts[i]);
        TLevelFont font = holder.GetFont(i);
        font.size = height / 5;
        holder.SetFont(i, font);
        holder.SetEffect(i, motions[i]);
        holder.SetAlignment(i, ManyLinesAlignCentre);
    }
    TBackgroundLook look;
    look.Kind = bkPicture;
    look.PicturePath = BackgroundPicture();
    look.Placement = idmFitHeight;
    TBackgroundRenderer backgroundRenderer;
    TLevelBitmap background;
    const double copy = MemcpyNanoseconds(static_cast<size_t>(width) * height);
    size_t frames = 0;
    TLevelBitmap frame;
    int perRun = 0;
    for (auto _ : state) {
        generator.Frames.clear();
        backgroundRenderer.Render(look, width, height, background);
        const TManyLinesPlan plan = PlanManyLines(holder.Geometry(), width, height, holder.GetTopOffset());
        for (int k = 0; k <= plan.frames; ++k) {
            DrawManyLinesFrame(frame, background, holder, plan, k);
            if (generator.AddFrame(&frame, MinFrameTime) != ecOK) {
                state.SkipWithError("sink refused");
                return;
            }
        }
        generator.AddFrame(&frame, ManyLinesHoldTime);
        perRun = plan.frames + 2;
        frames += static_cast<size_t>(perRun);
    }
    state.counters["frames"] = perRun;
    Report(state, frames, copy);
}
BENCHMARK(BM_ManyLines)->Args({128, 32})->Args({512, 128})->Unit(benchmark::kMillisecond);

void BM_Counting(benchmark::State &state)
{
    const int width = static_cast<int>(state.range(0));
    const int height = static_cast<int>(state.range(1));
    constexpr int Count = 200;
    TSizeHelper size;
    TEffectGenerator generator;
    Bind(generator, size, width, height);
    TBackgroundRenderer backgroundRenderer;
    TLevelBitmap background;
    TBackgroundLook look;
    look.Kind = bkGradient;
    backgroundRenderer.Render(look, width, height, background);
    TLevelFont font;
    font.name = QStringLiteral("Verdana");
    font.color = LevelColors[15];
    TCountingRenderer counter;
    counter.Prepare(eCountingKind::Numbers, Count, false, font, background);

    // The baseline: one DrawText of each frame's text on a level bitmap, best of a few rounds.
    TLevelBitmap plain(width, height);
    plain.SetFont(counter.Font());
    double drawText = 1e30;
    for (int round = 0; round < 5; ++round) {
        const auto start = std::chrono::steady_clock::now();
        for (int i = 0; i < Count; ++i)
            DrawCountingText(plain, counter.FrameText(i));
        const auto end = std::chrono::steady_clock::now();
        drawText = std::min(drawText, std::chrono::duration<double, std::nano>(end - start).count() / Count);
    }
    const double copy = MemcpyNanoseconds(static_cast<size_t>(width) * height);
    std::vector<TFrm> list;
    TLevelBitmap frame;
    size_t frames = 0;
    for (auto _ : state) {
        list.clear();
        for (int i = 0; i < Count; ++i) {
            counter.DrawFrame(i, frame);
            if (generator.AddFrameTo(&frame, &list, CountingFrameTime) != ecOK) {
                state.SkipWithError("sink refused");
                return;
            }
        }
        frames += Count;
    }
    Report(state, frames, copy);
    state.counters["drawtext_ns"] = drawText;
    state.counters["goal_ratio"] = benchmark::Counter(static_cast<double>(frames) * (1.5 * drawText + 20 * copy) * 1e-9,
                                                      benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_Counting)->Args({128, 32})->Args({512, 128})->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    // With VX5_BENCH_KEEP_MEMORY set the allocator keeps freed frame memory, so the figures
    // show the generation without the kernel's first touch of new pages.
    if (!qEnvironmentVariableIsEmpty("VX5_BENCH_KEEP_MEMORY")) {
        mallopt(M_MMAP_THRESHOLD, 256 * 1024 * 1024);
        mallopt(M_TRIM_THRESHOLD, 1024 * 1024 * 1024);
    }
    vx5bench::DrawOffscreenUnlessAsked();
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
