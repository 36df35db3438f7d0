// Flash renderer speed, each against a baseline in the same run:
// - a frame of 200 shapes drawn by the renderer vs QPainter filling the same prepared paths
//   with the same transforms into the same image (128x64 and 512x128);
// - playing an FFmpeg MJPEG movie frame by frame (each frame a JPEG defined, freed and placed)
//   vs decoding its JPEGs with QImage alone;
// - inflating a compressed movie's body in steps vs one zlib call into a buffer of known size.
// Prints the time ratios at the end.
#include <benchmark/benchmark.h>

#include "platform/swf/Uswfheader.h"
#include "platform/swf/Uswfmovie.h"
#include "swf/SwfWriter.h"

#include <QGuiApplication>
#include <QPainter>
#include <QPainterPath>

#include <zlib.h>

#include <cstdio>
#include <map>
#include <random>
#include <string>

using namespace swftest;

namespace {

constexpr int Shapes = 200;
constexpr int StageW = 640, StageH = 320; // pixels
constexpr int MovieFrames = 30;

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

// Console output plus the processor time of one iteration of each benchmark, for the ratios
// (processor time, so that other work on the machine weighs less).
class TRatioReporter : public benchmark::ConsoleReporter
{
public:
    std::map<std::string, double> seconds;

    void ReportRuns(const std::vector<Run> &runs) override
    {
        for (const Run &r : runs)
            if (r.iterations > 0)
                seconds[r.benchmark_name()] = r.cpu_accumulated_time / static_cast<double>(r.iterations);
        ConsoleReporter::ReportRuns(runs);
    }
};

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    TRatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    auto ratio = [&](const std::string &a, const std::string &b) {
        const double ta = reporter.seconds[a];
        const double tb = reporter.seconds[b];
        if (ta > 0 && tb > 0)
            std::printf("%s / %s = %.2f x\n", a.c_str(), b.c_str(), ta / tb);
    };
    for (const char *size : {"128/64", "512/128"}) {
        ratio(std::string("BM_SwfShapes/") + size, std::string("BM_QPainterShapes/") + size);
        ratio(std::string("BM_SwfMjpegMovie/") + size, "BM_QImageJpegs");
    }
    ratio("BM_SwfInflate", "BM_ZlibInflate");
    benchmark::Shutdown();
    return 0;
}
