// Saving and loading a composition of about 1 GB (512 spots of 1024 frames of 64 x 32
// pixels) against writing and reading the same number of bytes as a plain file. The ratios
// are printed at the end; the composition file should reach at least half the raw speed.
// The raw read reads the whole file into one new buffer, since a loaded composition also
// has to end up in fresh memory.
// Files go to a temporary folder that is removed at the end.
#include <benchmark/benchmark.h>

#include "model/Utcomposition.h"

#include <QFile>
#include <QSaveFile>
#include <QTemporaryDir>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int FramesPerSpot = 1024;

struct TBenchState
{
    QTemporaryDir dir;
    TComposition composition;
    qint64 fileSize = 0;
    std::map<std::string, double> bestSeconds;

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

void Record(const char *name, double seconds)
{
    double &best = State().bestSeconds[name];
    best = best == 0 ? seconds : std::min(best, seconds);
}

template <class F>
void Timed(benchmark::State &state, const char *name, F &&work)
{
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        if (!work())
            state.SkipWithError("failed");
        const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
        state.SetIterationTime(took.count());
        Record(name, took.count());
    }
    state.SetBytesProcessed(state.iterations() * State().fileSize);
}

void BM_SaveComposition(benchmark::State &state)
{
    TBenchState &s = State();
    Timed(state, "save", [&] { return s.composition.SaveToFile(s.Path("show.krvvx5")); });
    s.fileSize = QFile(s.Path("show.krvvx5")).size();
    state.SetBytesProcessed(state.iterations() * s.fileSize);
}

void BM_LoadComposition(benchmark::State &state)
{
    TBenchState &s = State();
    Timed(state, "load", [&] {
        TComposition loaded;
        return loaded.LoadFromFile(s.Path("show.krvvx5")) && loaded.TotalFrames() == s.composition.TotalFrames();
    });
}

void BM_WriteRaw(benchmark::State &state)
{
    TBenchState &s = State();
    const QByteArray chunk(1 << 20, '\x05');
    Timed(state, "write raw", [&] {
        QSaveFile file(s.Path("raw.bin"));
        if (!file.open(QIODevice::WriteOnly))
            return false;
        for (qint64 left = s.fileSize; left > 0; left -= chunk.size()) {
            const qint64 n = std::min<qint64>(left, chunk.size());
            if (file.write(chunk.constData(), n) != n)
                return false;
        }
        return file.commit();
    });
}

void BM_ReadRaw(benchmark::State &state)
{
    TBenchState &s = State();
    Timed(state, "read raw", [&] {
        QFile file(s.Path("raw.bin"));
        if (!file.open(QIODevice::ReadOnly))
            return false;
        const auto bytes = std::make_unique_for_overwrite<char[]>(static_cast<size_t>(s.fileSize));
        constexpr qint64 Chunk = 1 << 20;
        qint64 total = 0;
        for (qint64 n; (n = file.read(bytes.get() + total, std::min(Chunk, s.fileSize - total))) > 0;)
            total += n;
        benchmark::DoNotOptimize(bytes.get());
        return total == s.fileSize;
    });
}

BENCHMARK(BM_SaveComposition)->Iterations(3)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadComposition)->Iterations(3)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WriteRaw)->Iterations(3)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadRaw)->Iterations(3)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();

    TBenchState &s = State();
    const auto best = [&](const char *name) { return s.bestSeconds[name]; };
    const double mb = static_cast<double>(s.fileSize) / (1 << 20);
    if (best("save") > 0 && best("write raw") > 0)
        std::printf("file %.0f MiB: save %.0f MiB/s, raw write %.0f MiB/s, ratio %.2f\n", mb, mb / best("save"),
                    mb / best("write raw"), best("write raw") / best("save"));
    if (best("load") > 0 && best("read raw") > 0)
        std::printf("file %.0f MiB: load %.0f MiB/s, raw read %.0f MiB/s, ratio %.2f\n", mb, mb / best("load"),
                    mb / best("read raw"), best("read raw") / best("load"));
    QFile::remove(s.Path("show.krvvx5"));
    QFile::remove(s.Path("raw.bin"));
    s.dir.remove();
    return 0;
}
