// Saving and loading a composition of about 1 GB (512 spots of 1024 frames of 64 x 32
// pixels) against writing and reading the same number of bytes as a plain file.
//
// Every round runs all phases one after the other, so drift of the machine between phases
// (other work, the page cache, the heap) hits both sides of a ratio alike: save, raw write,
// then loading and raw reading twice:
// - reused memory: the load takes memory the previous load gave back (the heap keeps it),
//   the raw read fills a buffer that is already mapped: no page faults on either side;
// - fresh memory: freed memory is handed back to the system before the load (malloc_trim),
//   the raw read fills a new buffer: both sides take page faults.
// The file is in the page cache for both reads (it was just written and read). The ratios
// printed at the end are medians of the rounds' ratios (raw time / composition time, so
// 1.0 means as fast as the raw file); the goal for the load is at least 0.5 in both
// conditions. VX5_BENCH_ROUNDS=1 prints the seconds of every round as well.
// Files go to a temporary folder that is removed at the end.
#include <benchmark/benchmark.h>

#include "model/Utcomposition.h"
#include "support/BenchStats.h"
#include "platform/Umemorytuning.h"

#include <QFile>
#include <QSaveFile>
#include <QTemporaryDir>

#include <malloc.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <limits>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

using vx5bench::Median;

constexpr int FramesPerSpot = 1024;
constexpr qint64 RawChunk = 1 << 20;

struct TBenchState
{
    QTemporaryDir dir;
    TComposition composition;
    qint64 fileSize = 0;
    // Seconds of each phase, one entry per round.
    std::map<std::string, std::vector<double>> seconds;
    // The raw read's buffer of the reused condition, mapped once.
    std::unique_ptr<char[]> reusedBuffer;

    QString Path(const char *name) const { return dir.filePath(QString::fromLatin1(name)); }
};

TBenchState &State()
{
    static TBenchState *state = [] {
        auto *s = new TBenchState;
        // Two modules of 32 x 32 across: 64 x 32 pixels.
        s->composition.SetSize(2, 1, dtRectSingle, 2, false);
        const int pixels = static_cast<int>(s->composition.Size.PixelCount());
        for (int n = 0; n < MaxSpots; ++n) {
            s->composition.AddSpot();
            TSpot &spot = s->composition.Spots.back();
            spot.Frames.reserve(FramesPerSpot);
            for (int f = 0; f < FramesPerSpot; ++f) {
                TFrm frame(pixels, 40);
                for (int i = 0; i < pixels; ++i)
                    frame.Pixels[i] = static_cast<TPixelLevel>((i + f + n) & 15);
                spot.Frames.push_back(std::move(frame));
            }
        }
        return s;
    }();
    return *state;
}

template <class F>
double Timed(F &&work, bool &ok)
{
    const auto start = std::chrono::steady_clock::now();
    ok = work() && ok;
    const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
    return took.count();
}

bool WriteRaw(const QString &path, qint64 size)
{
    static const QByteArray chunk(RawChunk, '\x05');
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    for (qint64 left = size; left > 0; left -= chunk.size()) {
        const qint64 n = std::min<qint64>(left, chunk.size());
        if (file.write(chunk.constData(), n) != n)
            return false;
    }
    return file.commit();
}

bool ReadRaw(const QString &path, char *into, qint64 size)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Unbuffered))
        return false;
    qint64 total = 0;
    for (qint64 n; (n = file.read(into + total, std::min(RawChunk, size - total))) > 0;)
        total += n;
    benchmark::DoNotOptimize(into);
    return total == size;
}

// One round: every phase once, in this order.
void BM_Round(benchmark::State &state)
{
    TBenchState &s = State();
    const QString show = s.Path("show.krvvx5");
    const QString raw = s.Path("raw.bin");
    // The heap keeps what is freed, so the reused condition finds its memory again.
    mallopt(M_TRIM_THRESHOLD, std::numeric_limits<int>::max());
    for (auto _ : state) {
        bool ok = true;
        auto &t = s.seconds;
        t["save"].push_back(Timed([&] { return s.composition.SaveToFile(show); }, ok));
        s.fileSize = QFile(show).size();
        t["write raw"].push_back(Timed([&] { return WriteRaw(raw, s.fileSize); }, ok));

        // Reused memory: the heap holds a whole composition's worth of freed memory.
        {
            auto warm = std::make_unique<TComposition>();
            ok = warm->LoadFromFile(show) && ok;
        }
        auto loaded = std::make_unique<TComposition>();
        t["load reused"].push_back(Timed([&] { return loaded->LoadFromFile(show); }, ok));
        ok = ok && loaded->TotalFrames() == s.composition.TotalFrames();
        loaded.reset();
        if (!s.reusedBuffer) {
            s.reusedBuffer = std::make_unique<char[]>(static_cast<size_t>(s.fileSize)); // mapped and zeroed
        }
        t["read raw reused"].push_back(Timed([&] { return ReadRaw(raw, s.reusedBuffer.get(), s.fileSize); }, ok));

        // Fresh memory: what the heap keeps goes back to the system first.
        malloc_trim(0);
        loaded = std::make_unique<TComposition>();
        t["load fresh"].push_back(Timed([&] { return loaded->LoadFromFile(show); }, ok));
        loaded.reset();
        malloc_trim(0);
        t["read raw fresh"].push_back(Timed([&] {
            const auto fresh = std::make_unique_for_overwrite<char[]>(static_cast<size_t>(s.fileSize));
            return ReadRaw(raw, fresh.get(), s.fileSize);
        }, ok));
        if (qEnvironmentVariableIsSet("VX5_BENCH_ROUNDS"))
            std::printf("save %.3f raw write %.3f load reused %.3f raw reused %.3f load fresh %.3f raw fresh %.3f\n",
                        t["save"].back(), t["write raw"].back(), t["load reused"].back(), t["read raw reused"].back(),
                        t["load fresh"].back(), t["read raw fresh"].back());
        if (!ok)
            state.SkipWithError("a phase failed");
        state.SetIterationTime(1.0);
    }
}

BENCHMARK(BM_Round)->Iterations(5)->UseManualTime()->Unit(benchmark::kMillisecond);

// Median over the rounds of baseline / measured.
double MedianRatio(const std::vector<double> &baseline, const std::vector<double> &measured)
{
    std::vector<double> ratios;
    for (size_t i = 0; i < std::min(baseline.size(), measured.size()); ++i)
        if (measured[i] > 0)
            ratios.push_back(baseline[i] / measured[i]);
    return Median(ratios);
}

} // namespace

int main(int argc, char **argv)
{
    TuneHeapForLargeReads(); // as the program does
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();

    TBenchState &s = State();
    const double mib = static_cast<double>(s.fileSize) / (1 << 20);
    auto &t = s.seconds;
    const auto line = [&](const char *what, const char *mine, const char *base) {
        if (t[mine].empty())
            return;
        std::printf("%-22s %6.0f MiB/s, %-16s %6.0f MiB/s, ratio %.2f (median of %zu rounds)\n", mine,
                    mib / Median(t[mine]), base, mib / Median(t[base]), MedianRatio(t[base], t[mine]),
                    t[mine].size());
        (void)what;
    };
    std::printf("file %.0f MiB\n", mib);
    line("save", "save", "write raw");
    line("load", "load reused", "read raw reused");
    line("load", "load fresh", "read raw fresh");
    QFile::remove(s.Path("show.krvvx5"));
    QFile::remove(s.Path("raw.bin"));
    s.dir.remove();
    return 0;
}
