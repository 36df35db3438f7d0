// Flash renderer speed, each against a baseline in the same run:
// - a frame of 200 shapes drawn by the renderer vs QPainter filling the same prepared paths
//   with the same transforms into the same image (128x64 and 512x128);
// - playing an FFmpeg MJPEG movie frame by frame (each frame a JPEG defined, freed and placed)
//   vs decoding its JPEGs with QImage alone;
// - inflating a compressed movie's body in steps vs one zlib call into a buffer of known size;
// - the Flash extractor window's whole run (each frame drawn on the extraction thread,
//   converted with dithering and the effect's text drawn by its workers, the frame added to
//   the generator by the window, with the event loop running) vs opening the movie and
//   drawing its frames at the display's size alone, for a movie of 200 shapes a frame and an
//   FFmpeg MJPEG movie; with the peak memory of each above the start (the extraction's
//   against drawing alone's, which holds the movie and its decoded pictures, plus 1.1 times
//   the kept frames' bytes);
// - BM_ExtractionRounds: interleaved rounds of drawing alone and the window's run (into fresh
//   frame memory: the frame store returns its empty arenas to the system first, checked in its
//   figures, and the heap its free memory), each round's ratios the
//   window's figure over drawing's: wall-clock time (what the user waits for; goal at most
//   2), the window's own thread's processor time and the processor time of all threads.
// Prints the time ratios (min / median / max for the rounds) and the memory figures at the
// end. The wall-clock figures depend on the cores the run really gets: pin it (taskset) and
// compare runs on a quiet machine. VX5_BENCH_ROUNDS=1 prints every round.
#include <benchmark/benchmark.h>

#include "app/Udm.h"
#include "editors/extractors/Fr_swfcontentextractor.h"
#include "model/Utsizehelper.h"
#include "platform/swf/Uswfheader.h"
#include "platform/swf/Uswfmovie.h"
#include "support/BenchData.h"
#include "support/BenchMemory.h"
#include "support/BenchProgram.h"
#include "support/BenchStats.h"
#include "support/RunRecorder.h"
#include "swf/SwfWriter.h"

#include <QApplication>
#include <QFile>
#include <QPainter>
#include <QPainterPath>
#include <QTemporaryDir>

#include <zlib.h>

#include <time.h>

#include <QElapsedTimer>

#include <array>
#include <cstdio>
#include <map>
#include <random>
#include <string>

using namespace swftest;

namespace {

using vx5bench::PeakAbove;
using vx5bench::Timed;
using vx5bench::TTimes;
using vx5bench::StartPeak;

constexpr int Shapes = 200;
constexpr int StageW = 640, StageH = 320; // pixels
constexpr int MovieFrames = 30;
constexpr int ExtractionFrames = 300;

struct TBlob
{
    int w, h, bulge, x, y; // twips
    QColor colour;
};

const std::vector<TBlob> &Blobs()
{
    static const std::vector<TBlob> blobs = [] {
        std::mt19937 rng(22);
        std::vector<TBlob> all;
        for (int i = 0; i < Shapes; ++i) {
            TBlob b;
            b.w = 400 + static_cast<int>(rng() % 2000);
            b.h = 400 + static_cast<int>(rng() % 1500);
            b.bulge = static_cast<int>(rng() % 600);
            b.x = static_cast<int>(rng() % (StageW * 20 - 2000));
            b.y = static_cast<int>(rng() % (StageH * 20 - 1500));
            b.colour = QColor::fromRgb(rng() % 256, rng() % 256, rng() % 256);
            all.push_back(b);
        }
        return all;
    }();
    return blobs;
}

QByteArray ShapesMovie()
{
    QList<QByteArray> tags;
    int id = 1;
    for (const TBlob &b : Blobs()) {
        tags << TShape(3, {SolidFill(b.colour, 3)})
                    .Style(0, 1, 0)
                    .MoveTo(0, 0)
                    .LineTo(b.w, 0)
                    .CurveTo(b.w + b.bulge, b.h / 2, b.w, b.h)
                    .LineTo(0, b.h)
                    .LineTo(0, 0)
                    .Define(id);
        tags << PlaceObject2(TPlace(id).Id(id).At(b.x, b.y));
        ++id;
    }
    tags << ShowFrame();
    return File(tags, TFileOptions().Size(StageW, StageH));
}

QSize SizeOf(const benchmark::State &state)
{
    return QSize(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
}

void BM_SwfShapes(benchmark::State &state)
{
    eSwfStatus status;
    const auto movie = TSwfMovie::FromBytes(ShapesMovie(), status);
    movie->GoToFrame(0);
    QImage image(SizeOf(state), QImage::Format_RGB32);
    for (auto _ : state) {
        movie->Render(image, Qt::white);
        benchmark::DoNotOptimize(image.constBits());
    }
}
BENCHMARK(BM_SwfShapes)->Args({128, 64})->Args({512, 128})->Unit(benchmark::kMicrosecond);

void BM_QPainterShapes(benchmark::State &state)
{
    struct TPrepared
    {
        QPainterPath path;
        QTransform at;
        QColor colour;
    };
    std::vector<TPrepared> prepared;
    for (const TBlob &b : Blobs()) {
        QPainterPath path;
        path.moveTo(0, 0);
        path.lineTo(b.w, 0);
        path.quadTo(b.w + b.bulge, b.h / 2, b.w, b.h);
        path.lineTo(0, b.h);
        path.closeSubpath();
        prepared.push_back({path, QTransform::fromTranslate(b.x, b.y), b.colour});
    }
    QImage image(SizeOf(state), QImage::Format_RGB32);
    const double scale = std::min(image.width() / double(StageW), image.height() / double(StageH));
    const QRectF stage((image.width() - StageW * scale) / 2, (image.height() - StageH * scale) / 2, StageW * scale,
                       StageH * scale);
    const QTransform world = QTransform::fromScale(scale / 20, scale / 20) * QTransform::fromTranslate(stage.x(), stage.y());
    for (auto _ : state) {
        image.fill(Qt::white);
        QPainter p(&image);
        p.setRenderHint(QPainter::Antialiasing);
        p.setClipRect(stage);
        for (const TPrepared &s : prepared) {
            p.setTransform(s.at * world);
            p.fillPath(s.path, s.colour);
        }
        p.end();
        benchmark::DoNotOptimize(image.constBits());
    }
}
BENCHMARK(BM_QPainterShapes)->Args({128, 64})->Args({512, 128})->Unit(benchmark::kMicrosecond);

const QByteArray &MjpegMovie()
{
    static const QByteArray bytes = [] {
        QList<QImage> pictures;
        std::mt19937 rng(7);
        for (int i = 0; i < MovieFrames; ++i) {
            QImage image(320, 240, QImage::Format_RGB32);
            for (int y = 0; y < image.height(); ++y) {
                auto *row = reinterpret_cast<QRgb *>(image.scanLine(y));
                for (int x = 0; x < image.width(); ++x)
                    row[x] = qRgb((x + i * 8) % 256, (y * 2 + static_cast<int>(rng() % 16)) % 256, (x + y) % 256);
            }
            pictures.append(image);
        }
        return FfmpegSwf(QStringLiteral("mjpeg"), pictures);
    }();
    return bytes;
}

void BM_SwfMjpegMovie(benchmark::State &state)
{
    eSwfStatus status;
    const auto movie = TSwfMovie::FromBytes(MjpegMovie(), status);
    QImage image(SizeOf(state), QImage::Format_RGB32);
    for (auto _ : state) {
        movie->GoToFrame(-1);
        for (int i = 0; i < movie->Info().frameCount; ++i) {
            movie->NextFrame();
            movie->Render(image, Qt::black);
        }
        benchmark::DoNotOptimize(image.constBits());
    }
}
BENCHMARK(BM_SwfMjpegMovie)->Args({128, 64})->Args({512, 128})->Unit(benchmark::kMillisecond);

// The JPEGs of the movie's DefineBitsJPEG2 tags, without the empty SOI/EOI pair before each.
QList<QByteArray> MovieJpegs()
{
    QList<QByteArray> jpegs;
    const QByteArray &file = MjpegMovie();
    const int bits = static_cast<uint8_t>(file[8]) >> 3;
    qsizetype pos = 8 + 1 + (bits + 1) / 2 + 4;
    while (pos + 2 <= file.size()) {
        const int head = static_cast<uint8_t>(file[pos]) | static_cast<uint8_t>(file[pos + 1]) << 8;
        pos += 2;
        qsizetype length = head & 0x3F;
        if (length == 0x3F) {
            length = static_cast<uint8_t>(file[pos]) | static_cast<uint8_t>(file[pos + 1]) << 8 |
                     static_cast<uint8_t>(file[pos + 2]) << 16 | static_cast<qsizetype>(static_cast<uint8_t>(file[pos + 3])) << 24;
            pos += 4;
        }
        if ((head >> 6) == 21)
            jpegs.append(file.mid(pos + 2 + 4, length - 2 - 4));
        if ((head >> 6) == 0)
            break;
        pos += length;
    }
    return jpegs;
}

void BM_QImageJpegs(benchmark::State &state)
{
    const QList<QByteArray> jpegs = MovieJpegs();
    if (jpegs.size() != MovieFrames)
        state.SkipWithError("the movie's JPEGs were not found");
    for (auto _ : state) {
        for (const QByteArray &jpeg : jpegs) {
            QImage image;
            image.loadFromData(jpeg, "JPEG");
            benchmark::DoNotOptimize(image.constBits());
        }
    }
}
BENCHMARK(BM_QImageJpegs)->Unit(benchmark::kMillisecond);

const QByteArray &CompressedMovie()
{
    static const QByteArray bytes = [] {
        // About 16 MiB of tags whose data deflates about 4 to 1, like drawings and pictures.
        std::mt19937 rng(3);
        QList<QByteArray> tags;
        for (int i = 0; i < 256; ++i) {
            QByteArray data(64 * 1024, '\0');
            for (char &c : data)
                c = static_cast<char>("abcdefghij  ,.\n\x01\x02\x03"[rng() % 18]);
            tags << Tag(87, data);
        }
        tags << ShowFrame();
        return File(tags, TFileOptions().Compressed());
    }();
    return bytes;
}

void BM_SwfInflate(benchmark::State &state)
{
    const QByteArray &file = CompressedMovie();
    TSwfHeader header;
    ReadSwfHeader(QByteArrayView(file), header);
    for (auto _ : state) {
        const TSwfBody body = LoadSwfBody(file, header, TSwfLimits().maxBodyBytes);
        benchmark::DoNotOptimize(body.bytes.constData());
    }
    state.SetBytesProcessed(state.iterations() * (header.fileLength - 8));
}
BENCHMARK(BM_SwfInflate)->Unit(benchmark::kMillisecond);

void BM_ZlibInflate(benchmark::State &state)
{
    const QByteArray &file = CompressedMovie();
    TSwfHeader header;
    ReadSwfHeader(QByteArrayView(file), header);
    for (auto _ : state) {
        QByteArray out(header.fileLength - 8, Qt::Uninitialized);
        uLongf size = static_cast<uLongf>(out.size());
        uncompress(reinterpret_cast<Bytef *>(out.data()), &size, reinterpret_cast<const Bytef *>(file.constData() + 8),
                   static_cast<uLong>(file.size() - 8));
        benchmark::DoNotOptimize(out.constData());
    }
    state.SetBytesProcessed(state.iterations() * (header.fileLength - 8));
}
BENCHMARK(BM_ZlibInflate)->Unit(benchmark::kMillisecond);

// ---- the extractor window's run ------------------------------------------------------------

// The movies of the extraction, as files: 0 the 200 shapes (every frame drawn anew), 1 an
// FFmpeg MJPEG movie (a JPEG decoded for every frame).
const QString &ExtractionFile(int which)
{
    static QTemporaryDir folder;
    static const std::array<QString, 2> files = [] {
        QByteArray shapes = ShapesMovie();
        // The same frame, counted ExtractionFrames times: frames past the last repeat it.
        const int bits = static_cast<uint8_t>(shapes[8]) >> 3;
        const qsizetype count = 8 + (5 + 4 * bits + 7) / 8 + 2;
        shapes[count] = char(ExtractionFrames & 0xFF);
        shapes[count + 1] = char(ExtractionFrames >> 8);
        QList<QImage> pictures;
        for (int i = 0; i < ExtractionFrames; ++i) {
            QImage image(320, 240, QImage::Format_RGB32);
            for (int y = 0; y < image.height(); ++y) {
                auto *row = reinterpret_cast<QRgb *>(image.scanLine(y));
                for (int x = 0; x < image.width(); ++x)
                    row[x] = qRgb((x + i * 8) % 256, (y * 2 + i) % 256, (x + y) % 256);
            }
            pictures.append(image);
        }
        const QByteArray mjpeg = FfmpegSwf(QStringLiteral("mjpeg"), pictures, 25);
        const QString paths[2] = {folder.filePath(QStringLiteral("shapes.swf")), folder.filePath(QStringLiteral("mjpeg.swf"))};
        const QByteArray bytes[2] = {shapes, mjpeg};
        for (int k = 0; k < 2; ++k) {
            QFile f(paths[k]);
            if (bytes[k].isEmpty() || !f.open(QIODevice::WriteOnly) || f.write(bytes[k]) != bytes[k].size()) {
                std::fprintf(stderr, "cannot write the benchmark movies\n");
                std::abort();
            }
        }
        return std::array<QString, 2>{paths[0], paths[1]};
    }();
    return files[size_t(which)];
}

// The benchmarks' data module, its generator bound to a display of the size.
TDM &Data()
{
    static TDM &dm = []() -> TDM & {
        TDM &d = vx5bench::Data();
        TfSWFContentExtractor first;
        vx5bench::ShowFirstWindow(first);
        return d;
    }();
    return dm;
}

void PrepareGeneration(QSize display, const QString &path)
{
    Data(); // with its first window shown
    vx5bench::PrepareExtraction(display, eefPicturesFromFlash, ckFlash, path);
}

// Arguments: the movie (0 shapes, 1 MJPEG), display width and height. The movie opened from
// its file and every frame drawn at the display's size, nothing more.
void BM_SwfDrawAlone(benchmark::State &state)
{
    const QString &path = ExtractionFile(int(state.range(0)));
    const QSize display(static_cast<int>(state.range(1)), static_cast<int>(state.range(2)));
    Data();
    double peak = 0;
    int drawn = 0;
    for (auto _ : state) {
        state.PauseTiming();
        const qint64 start = StartPeak();
        state.ResumeTiming();
        eSwfStatus status;
        const auto movie = TSwfMovie::Open(path, status);
        QImage image(display, QImage::Format_RGB32);
        drawn = 0;
        for (int i = 0; movie && i < movie->Info().frameCount; ++i, ++drawn) {
            movie->GoToFrame(i);
            movie->Render(image, Qt::black);
            benchmark::DoNotOptimize(image.constBits());
        }
        peak = std::max(peak, PeakAbove(start));
    }
    if (drawn != ExtractionFrames)
        state.SkipWithError("not every frame was drawn");
    state.counters["peak_bytes"] = peak;
}
BENCHMARK(BM_SwfDrawAlone)
    ->Args({0, 128, 64})
    ->Args({0, 512, 128})
    ->Args({1, 128, 64})
    ->Args({1, 512, 128})
    ->Iterations(5)
    ->Unit(benchmark::kMillisecond);

// Arguments as above. The extractor window's run, from the start of its work to its end.
void BM_SwfExtraction(benchmark::State &state)
{
    const QString &path = ExtractionFile(int(state.range(0)));
    const QSize display(static_cast<int>(state.range(1)), static_cast<int>(state.range(2)));
    double peak = 0;
    size_t frames = 0;
    for (auto _ : state) {
        state.PauseTiming();
        PrepareGeneration(display, path);
        const qint64 start = StartPeak();
        TfSWFContentExtractor extractor;
        extractor.Timer->setInterval(0);
        state.ResumeTiming();
        const int result = extractor.exec();
        state.PauseTiming();
        peak = std::max(peak, PeakAbove(start));
        frames = Data().Generator.Frames.size();
        if (result != 1)
            state.SkipWithError("the extraction did not end");
        std::vector<TFrm>().swap(Data().Generator.Frames);
        state.ResumeTiming();
    }
    if (frames != size_t(ExtractionFrames))
        state.SkipWithError("the window did not add every frame");
    state.counters["peak_bytes"] = peak;
    state.counters["frame_bytes"] = double(ExtractionFrames) * display.width() * display.height();
}
BENCHMARK(BM_SwfExtraction)
    ->Args({0, 128, 64})
    ->Args({0, 512, 128})
    ->Args({1, 128, 64})
    ->Args({1, 512, 128})
    ->Iterations(5)
    ->Unit(benchmark::kMillisecond);

// Arguments as BM_SwfExtraction. Rounds of drawing alone and the window's run, one after the
// other, so that the machine's drift hits both alike.
void BM_ExtractionRounds(benchmark::State &state)
{
    constexpr int Rounds = 7;
    const QString &path = ExtractionFile(int(state.range(0)));
    const QSize display(static_cast<int>(state.range(1)), static_cast<int>(state.range(2)));
    const bool print = qEnvironmentVariableIsSet("VX5_BENCH_ROUNDS");
    std::map<std::string, std::vector<double>> ratios;
    std::vector<TFrm>().swap(Data().Generator.Frames);
    // What the frame store maps without the runs' frames: every run starts from there.
    const size_t mappedBefore = vx5bench::ReturnFreeMemory();
    for (auto _ : state) {
        for (int round = 0; round < Rounds; ++round) {
            int drawn = 0;
            const TTimes drawing = Timed([&] {
                eSwfStatus status;
                const auto movie = TSwfMovie::Open(path, status);
                QImage image(display, QImage::Format_RGB32);
                for (int i = 0; movie && i < movie->Info().frameCount; ++i, ++drawn) {
                    movie->GoToFrame(i);
                    movie->Render(image, Qt::black);
                    benchmark::DoNotOptimize(image.constBits());
                }
            });
            PrepareGeneration(display, path);
            if (vx5bench::ReturnFreeMemory() > mappedBefore) {
                state.SkipWithError("the frame store kept pages of an earlier run");
                return;
            }
            TfSWFContentExtractor extractor;
            extractor.Timer->setInterval(0);
            int result = 0;
            const TTimes window = Timed([&] { result = extractor.exec(); });
            const size_t frames = Data().Generator.Frames.size();
            std::vector<TFrm>().swap(Data().Generator.Frames);
            if (drawn != ExtractionFrames || result != 1 || frames != size_t(ExtractionFrames)) {
                state.SkipWithError("not every frame was drawn or added");
                return;
            }
            ratios["wall"].push_back(window.wall / drawing.wall);
            ratios["gui"].push_back(window.thread / drawing.thread);
            ratios["work"].push_back(window.process / drawing.thread);
            if (print)
                std::printf("round %d: drawing alone %.3f s (%.3f s processor); window %.3f s (window's thread %.3f s, "
                            "process %.3f s)\n",
                            round, drawing.wall, drawing.thread, window.wall, window.thread, window.process);
        }
    }
    vx5bench::ReturnFreeMemory();
    for (const auto &[name, values] : ratios)
        vx5bench::SpreadCounters(state, name, values);
}
BENCHMARK(BM_ExtractionRounds)
    ->Args({0, 128, 64})
    ->Args({0, 512, 128})
    ->Args({1, 128, 64})
    ->Args({1, 512, 128})
    ->Iterations(1)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    vx5bench::DrawOffscreenUnlessAsked();
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    vx5bench::TRunRecorder reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    // Ratios of processor time, so that other work on the machine weighs less.
    auto ratio = [&](const std::string &a, const std::string &b) {
        const double ta = reporter.CpuSeconds(a);
        const double tb = reporter.CpuSeconds(b);
        if (ta > 0 && tb > 0)
            std::printf("%s / %s = %.2f x\n", a.c_str(), b.c_str(), ta / tb);
    };
    for (const char *size : {"128/64", "512/128"}) {
        ratio(std::string("BM_SwfShapes/") + size, std::string("BM_QPainterShapes/") + size);
        ratio(std::string("BM_SwfMjpegMovie/") + size, "BM_QImageJpegs");
    }
    ratio("BM_SwfInflate", "BM_ZlibInflate");
    const char *movies[] = {"200 shapes", "FFmpeg MJPEG"};
    for (int movie = 0; movie < 2; ++movie)
        for (const char *size : {"128/64", "512/128"}) {
            const std::string args = std::to_string(movie) + "/" + size + "/iterations:5";
            const std::string whole = "BM_SwfExtraction/" + args, alone = "BM_SwfDrawAlone/" + args;
            const double tw = reporter.CpuSeconds(whole), ta = reporter.CpuSeconds(alone);
            const double framesBytes = reporter.Counter(whole, "frame_bytes");
            const double drawPeak = reporter.Counter(alone, "peak_bytes");
            const double peak = reporter.Counter(whole, "peak_bytes");
            const double allowed = drawPeak + 1.1 * framesBytes;
            if (tw > 0 && ta > 0)
                std::printf("%s at %s: extraction / drawing alone = %.2f x in the window's thread's processor time; "
                            "peak memory %.1f MB above the start, allowed %.1f MB (1.1 x %.1f MB of frames + %.1f MB "
                            "drawing alone)%s\n",
                            movies[movie], size, tw / ta, peak / 1e6, allowed / 1e6, framesBytes / 1e6, drawPeak / 1e6,
                            peak <= allowed ? "" : " MISSED");
            const std::string rounds = "BM_ExtractionRounds/" + std::to_string(movie) + "/" + size +
                                       "/iterations:1/real_time";
            const auto spread = [&](const std::string &name) {
                char text[64];
                std::snprintf(text, sizeof text, "%.2f / %.2f / %.2f", reporter.Counter(rounds, name + "_min"),
                              reporter.Counter(rounds, name + "_median"), reporter.Counter(rounds, name + "_max"));
                return std::string(text);
            };
            if (reporter.Counter(rounds, "wall_median") > 0)
                std::printf("  rounds, window's run / drawing alone (min / median / max): wall-clock %s (goal 2)%s; "
                            "window's thread's processor time %s; all threads' processor time %s\n",
                            spread("wall").c_str(), reporter.Counter(rounds, "wall_median") <= 2.0 ? "" : " MISSED",
                            spread("gui").c_str(), spread("work").c_str());
        }
    benchmark::Shutdown();
    return 0;
}
