// Special-frame drawing: twelve elements (three times, three dates, two temperatures, four
// clocks) drawn over a 512 x 128 level bitmap, against copying the bitmap's bytes with
// memcpy. Prints the time ratios at the end.
#include <benchmark/benchmark.h>

#include "effects/Uspecialframedrawing.h"
#include "support/BenchProgram.h"
#include "support/RunRecorder.h"

#include <QGuiApplication>

#include <cstdio>
#include <cstring>
#include <string>

namespace {

// Bitmap size shared by the draw and copy benchmarks, so both handle the same 512 x 128 = 65,536
// pixels per iteration.
constexpr int Width = 512;
constexpr int Height = 128;

// Loads KRV_1 to KRV_<DigitStripCount> from the source tree into the shared strip set; Draw calls
// it before its timed loop, so loading never counts in the timings.
void InstallStrips()
{
    for (int n = 1; n <= DigitStripCount; ++n)
        SpecialFrameStrips().SetDigitStrip(
            n, QImage(QStringLiteral(VX5_SOURCE_DIR "/resources/gfx/KRV_%1.bmp").arg(n)));
}

// Builds one digit element of type C; the narrowing casts wrap any value out of range, but every
// argument used here fits.
template <class C>
TSpecialContainerPtr Digits(int x, int y, int size, int format, int colour)
{
    auto e = std::make_shared<C>();
    e->x = static_cast<int16_t>(x);
    e->y = static_cast<int16_t>(y);
    e->size = static_cast<uint8_t>(size);
    e->format = static_cast<uint8_t>(format);
    e->colour = static_cast<uint8_t>(colour);
    return e;
}

// Unlike Digits, the size goes through SetSize rather than a plain field.
TSpecialContainerPtr Clock(int x, int y, int size, int face)
{
    auto e = std::make_shared<TSpecialFrameClockContainer>();
    e->x = static_cast<int16_t>(x);
    e->y = static_cast<int16_t>(y);
    e->SetSize(static_cast<uint8_t>(size));
    e->faceStyle = static_cast<uint8_t>(face);
    return e;
}

// Twelve elements; with `mixed` the elements of one kind differ in size and level, so their
// strip is composed again for each of them on every draw.
TSpecialFrame TwelveElements(bool mixed)
{
    // With mixed, times come out at sizes 4, 4, 2 and levels 15, 9, 15 instead of all 4 and 15, so
    // no two elements of a kind share a strip.
    const int other = mixed ? 9 : 15;
    TSpecialFrame f;
    f.containers[0] = Digits<TSpecialFrameTimeContainer>(0, 0, 4, 1, 15);
    f.containers[1] = Digits<TSpecialFrameTimeContainer>(0, 20, 4, 0, other);
    f.containers[2] = Digits<TSpecialFrameTimeContainer>(0, 40, mixed ? 2 : 4, 1, 15);
    f.containers[3] = Digits<TSpecialFrameDateContainer>(0, 60, 3, 2, 12);
    f.containers[4] = Digits<TSpecialFrameDateContainer>(0, 76, 3, 3, mixed ? 5 : 12);
    f.containers[5] = Digits<TSpecialFrameDateContainer>(140, 0, mixed ? 2 : 3, 9, 12);
    f.containers[6] = Digits<TSpecialFrameTempContainer>(140, 20, 3, 1, 15);
    f.containers[7] = Digits<TSpecialFrameTempContainer>(140, 40, mixed ? 2 : 3, 0, other);
    f.containers[8] = Clock(250, 0, 2, 0);
    f.containers[9] = Clock(250, 40, 4, 1);
    f.containers[10] = Clock(300, 0, 6, 2);
    f.containers[11] = Clock(400, 0, 10, 2);
    return f;
}

// The frame is built once and drawn into the same bitmap on each iteration; DoNotOptimize and
// ClobberMemory keep the draw's writes from being dropped as unused.
void Draw(benchmark::State &state, bool mixed, const TWallClock &clock)
{
    InstallStrips();
    const TSpecialFrame frame = TwelveElements(mixed);
    TLevelBitmap bitmap(Width, Height, 3);
    for (auto _ : state) {
        DrawSpecialFrame(bitmap, frame, clock);
        benchmark::DoNotOptimize(bitmap.Bits());
        benchmark::ClobberMemory();
    }
    // Counts one byte per pixel, as BM_MemcpyFrame does, so the two throughput figures compare
    // directly.
    state.SetBytesProcessed(state.iterations() * Width * Height);
}

const TFixedWallClock &FixedClock()
{
    // A fixed instant and zone make every iteration draw the same digits and hands, unlike
    // SystemWallClock; built once as a function-local static.
    static const TFixedWallClock clock(QDateTime(QDate(2024, 7, 15), QTime(10, 8, 37), Qt::UTC),
                                       QTimeZone("Europe/Warsaw"));
    return clock;
}

void BM_DrawSpecialFrame(benchmark::State &state)
{
    Draw(state, true, SystemWallClock());
}
BENCHMARK(BM_DrawSpecialFrame)->Unit(benchmark::kMicrosecond);

void BM_DrawSpecialFrameFixedClock(benchmark::State &state)
{
    Draw(state, true, FixedClock());
}
BENCHMARK(BM_DrawSpecialFrameFixedClock)->Unit(benchmark::kMicrosecond);

void BM_DrawSpecialFrameOneLevelPerKind(benchmark::State &state)
{
    Draw(state, false, FixedClock());
}
BENCHMARK(BM_DrawSpecialFrameOneLevelPerKind)->Unit(benchmark::kMicrosecond);

void BM_MemcpyFrame(benchmark::State &state)
{
    const TLevelBitmap source(Width, Height, 7);
    // The target takes the bitmap's own byte count, so the whole buffer is copied whatever its row
    // layout.
    std::vector<uint8_t> target(source.ByteCount());
    for (auto _ : state) {
        std::memcpy(target.data(), source.Bits(), target.size());
        benchmark::DoNotOptimize(target.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * Width * Height);
}
BENCHMARK(BM_MemcpyFrame)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char **argv)
{
    vx5bench::DrawOffscreenUnlessAsked();
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    vx5bench::TRunRecorder reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    // Prints only when both runs were recorded with a positive time, so a filtered run prints
    // nothing for that pair; for example, 0.5 ms against 0.01 ms prints 50.0 x.
    auto ratio = [&](const char *a, const char *b) {
        const double ta = reporter.Seconds(a);
        const double tb = reporter.Seconds(b);
        if (ta > 0 && tb > 0)
            std::printf("%s / %s = %.1f x\n", a, b, ta / tb);
    };
    ratio("BM_DrawSpecialFrame", "BM_MemcpyFrame");
    ratio("BM_DrawSpecialFrameFixedClock", "BM_MemcpyFrame");
    ratio("BM_DrawSpecialFrameOneLevelPerKind", "BM_MemcpyFrame");
    // Shutdown comes after the ratios, while the recorder still holds the results.
    benchmark::Shutdown();
    return 0;
}
