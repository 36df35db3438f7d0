// Level conversion and text speed: a 1920 x 1080 colour picture converted to levels with and
// without dithering, and one line of text drawn into a 512 x 128 level bitmap, each against
// copying the same bytes with memcpy. Prints the time ratios at the end, and the time of one
// 512 x 128 frame dithered (with and without the AVX2 instructions).
//
// Stretches onto a 512 x 128 level bitmap: a 4000 x 3000 picture averaged down (a large
// picture placed on the display), a 512 x 128 picture averaged up by 1.5 (a zoom step) and
// sampled into a narrower band (the turning plate).
#include <benchmark/benchmark.h>

#include "effects/Utcolorconverter.h"
#include "platform/Ulevelbitmap.h"
#include "support/BenchProgram.h"
#include "support/RunRecorder.h"

#include <QGuiApplication>

#include <cstdio>
#include <cstring>
#include <random>
#include <string>

namespace {

constexpr int PictureWidth = 1920;
constexpr int PictureHeight = 1080;
constexpr int TextWidth = 512;
constexpr int TextHeight = 128;

const QImage &Picture()
{
    static const QImage picture = [] {
        QImage image(PictureWidth, PictureHeight, QImage::Format_RGB32);
        std::mt19937 rng(5);
        for (int y = 0; y < PictureHeight; ++y) {
            auto *row = reinterpret_cast<QRgb *>(image.scanLine(y));
            for (int x = 0; x < PictureWidth; ++x) {
                // Smooth gradients with some noise, like a photograph.
                const int n = static_cast<int>(rng() % 24);
                row[x] = qRgb((x * 255 / PictureWidth + n) % 256, (y * 255 / PictureHeight + n) % 256,
                              ((x + y) * 255 / (PictureWidth + PictureHeight) + n) % 256);
            }
        }
        return image;
    }();
    return picture;
}

void Convert(benchmark::State &state, bool dithering)
{
    const QImage &picture = Picture();
    TColorConverter converter;
    TLevelBitmap target;
    for (auto _ : state) {
        converter.Convert(picture, target, dithering);
        benchmark::DoNotOptimize(target.Bits());
    }
    state.SetBytesProcessed(state.iterations() * picture.sizeInBytes());
}

void BM_ConvertPlain(benchmark::State &state)
{
    Convert(state, false);
}
BENCHMARK(BM_ConvertPlain)->Unit(benchmark::kMillisecond);

void BM_ConvertDithered(benchmark::State &state)
{
    Convert(state, true);
}
BENCHMARK(BM_ConvertDithered)->Unit(benchmark::kMillisecond);

// A video frame scaled to a 512 x 128 display, dithered as the extractors do. Argument: 1 with
// the processor's AVX2 instructions, 0 with the plain vector instructions only.
void BM_DitherDisplayFrame(benchmark::State &state)
{
    const QImage frame = Picture().scaled(TextWidth, TextHeight);
    TColorConverter::UseWideInstructions(state.range(0) != 0);
    TColorConverter converter;
    TLevelBitmap target;
    for (auto _ : state) {
        converter.Convert(frame, target, true);
        benchmark::DoNotOptimize(target.Bits());
    }
    TColorConverter::UseWideInstructions(true);
}
BENCHMARK(BM_DitherDisplayFrame)->Arg(1)->Arg(0)->Unit(benchmark::kMicrosecond);

void BM_MemcpyPicture(benchmark::State &state)
{
    const QImage &picture = Picture();
    std::vector<uint8_t> target(static_cast<size_t>(picture.sizeInBytes()));
    for (auto _ : state) {
        std::memcpy(target.data(), picture.constBits(), target.size());
        benchmark::DoNotOptimize(target.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * picture.sizeInBytes());
}
BENCHMARK(BM_MemcpyPicture)->Unit(benchmark::kMillisecond);

void BM_DrawTextLine(benchmark::State &state)
{
    TLevelBitmap bitmap(TextWidth, TextHeight);
    TLevelFont font;
    font.name = QStringLiteral("Tahoma");
    font.size = 48;
    font.color = ColorOfLevel(15);
    font.quality = FontQualityAntialiased;
    bitmap.SetFont(font);
    const QString text = QStringLiteral("Opening hours 8:00-20:00");
    for (auto _ : state) {
        TRect r(0, 20, TextWidth, TextHeight);
        bitmap.DrawText(text, r, DT_CENTER | DT_NOCLIP | DT_NOPREFIX);
        benchmark::DoNotOptimize(bitmap.Bits());
    }
    state.SetBytesProcessed(state.iterations() * TextWidth * TextHeight);
}
BENCHMARK(BM_DrawTextLine)->Unit(benchmark::kMicrosecond);

void BM_MemcpyTextBitmap(benchmark::State &state)
{
    const TLevelBitmap source(TextWidth, TextHeight, 7);
    std::vector<uint8_t> target(source.ByteCount());
    for (auto _ : state) {
        std::memcpy(target.data(), source.Bits(), target.size());
        benchmark::DoNotOptimize(target.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * TextWidth * TextHeight);
}
BENCHMARK(BM_MemcpyTextBitmap)->Unit(benchmark::kMicrosecond);

void Stretch(benchmark::State &state, int sourceWidth, int sourceHeight, const TRect &target, TStretchMode mode)
{
    TLevelBitmap source(sourceWidth, sourceHeight);
    std::mt19937 rng(3);
    for (size_t i = 0; i < source.ByteCount(); ++i)
        source.Bits()[i] = static_cast<uint8_t>(rng() % 16);
    TLevelBitmap display(TextWidth, TextHeight);
    for (auto _ : state) {
        display.Stretch(target, source, source.ClientRect(), mode);
        benchmark::DoNotOptimize(display.Bits());
    }
}

void BM_StretchLargePictureDown(benchmark::State &state)
{
    Stretch(state, 4000, 3000, TRect(0, 0, TextWidth, TextHeight), TStretchMode::Halftone);
}
BENCHMARK(BM_StretchLargePictureDown)->Unit(benchmark::kMillisecond);

void BM_StretchZoomStep(benchmark::State &state)
{
    Stretch(state, TextWidth, TextHeight, TRect(-128, -32, TextWidth + 128, TextHeight + 32), TStretchMode::Halftone);
}
BENCHMARK(BM_StretchZoomStep)->Unit(benchmark::kMicrosecond);

void BM_StretchSampledBand(benchmark::State &state)
{
    Stretch(state, TextWidth, TextHeight, TRect(100, 0, TextWidth - 100, TextHeight), TStretchMode::Sample);
}
BENCHMARK(BM_StretchSampledBand)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char **argv)
{
    vx5bench::DrawOffscreenUnlessAsked();
    QGuiApplication app(argc, argv);
    LoadPackagedFonts();
    benchmark::Initialize(&argc, argv);
    vx5bench::TRunRecorder reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    auto ratio = [&](const char *a, const char *b) {
        const double ta = reporter.Seconds(a);
        const double tb = reporter.Seconds(b);
        if (ta > 0 && tb > 0)
            std::printf("%s / %s = %.1f x\n", a, b, ta / tb);
    };
    ratio("BM_ConvertPlain", "BM_MemcpyPicture");
    ratio("BM_ConvertDithered", "BM_MemcpyPicture");
    for (const char *name : {"BM_DitherDisplayFrame/1", "BM_DitherDisplayFrame/0"})
        if (const double t = reporter.Seconds(name); t > 0)
            std::printf("%s: %.3f ms per 512 x 128 frame\n", name, t * 1e3);
    ratio("BM_DrawTextLine", "BM_MemcpyTextBitmap");
    ratio("BM_StretchLargePictureDown", "BM_MemcpyTextBitmap");
    ratio("BM_StretchZoomStep", "BM_MemcpyTextBitmap");
    ratio("BM_StretchSampledBand", "BM_MemcpyTextBitmap");
    benchmark::Shutdown();
    return 0;
}
