// Video reading speed: a 1,000-frame MPEG-4 file (640 x 480, with B-pictures) and a 1,000-
// frame MJPEG file (320 x 240), read by the video reader into pictures of 128 x 64 and
// 512 x 128 (decoded and scaled), against demuxing and decoding the same file with FFmpeg
// alone (same decoder settings, no scaling). Prints, per file and size, the reader's frames
// per second as a share of FFmpeg's (goal: at least 0.75). A third run decodes with FFmpeg
// and scales with libswscale by hand (same filter, no reader around it), which tells the
// reader's own cost apart from the scaling's.
#include <benchmark/benchmark.h>

#include "common/MovieFixtures.h"
#include "platform/Uvideoreader.h"

#include <QFile>
#include <QGuiApplication>
#include <QTemporaryDir>

#include <cstdio>
#include <map>
#include <string>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libswscale/swscale.h>
}

#include <vector>

namespace {

constexpr int FrameCount = 1000;

struct TFiles
{
    QTemporaryDir folder;
    QString mpeg4;
    QString mjpeg;
};

const TFiles &Files()
{
    static TFiles files = [] {
        TFiles f;
        vx5test::QuietVideoLog();
        vx5test::TMovieSpec mpeg4;
        mpeg4.codec = vx5test::eMovieCodec::Mpeg4BFrames;
        mpeg4.width = 640;
        mpeg4.height = 480;
        mpeg4.frames = FrameCount;
        f.mpeg4 = f.folder.filePath(QStringLiteral("mpeg4.avi"));
        vx5test::TMovieSpec mjpeg;
        mjpeg.codec = vx5test::eMovieCodec::Mjpeg;
        mjpeg.width = 320;
        mjpeg.height = 240;
        mjpeg.frames = FrameCount;
        f.mjpeg = f.folder.filePath(QStringLiteral("mjpeg.avi"));
        if (!vx5test::WriteMovieFile(f.mpeg4, mpeg4) || !vx5test::WriteMovieFile(f.mjpeg, mjpeg)) {
            std::fprintf(stderr, "cannot write the benchmark videos\n");
            std::abort();
        }
        return f;
    }();
    return files;
}

const QString &FileOf(int which)
{
    return which == 0 ? Files().mpeg4 : Files().mjpeg;
}

// Demuxes and decodes every video packet of the file; the number of pictures decoded. With
// a target size every picture is also scaled to BGRA of that size with the area filter.
int DecodeWithFFmpeg(const QString &path, QSize target = QSize())
{
    SwsContext *sws = nullptr;
    std::vector<uint8_t> scaled(size_t(std::max(0, target.width() * target.height() * 4)));
    AVFormatContext *format = nullptr;
    const QByteArray url = "file:" + QFile::encodeName(path);
    if (avformat_open_input(&format, url.constData(), av_find_input_format("avi"), nullptr) < 0)
        return -1;
    int decoded = -1;
    AVCodecContext *codec = nullptr;
    AVPacket *packet = av_packet_alloc();
    AVFrame *frame = av_frame_alloc();
    if (avformat_find_stream_info(format, nullptr) >= 0) {
        const int stream = av_find_best_stream(format, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
        const AVCodec *decoder = stream >= 0 ? avcodec_find_decoder(format->streams[stream]->codecpar->codec_id) : nullptr;
        codec = decoder ? avcodec_alloc_context3(decoder) : nullptr;
        if (codec && avcodec_parameters_to_context(codec, format->streams[stream]->codecpar) >= 0) {
            codec->thread_count = 1;
            if (avcodec_open2(codec, decoder, nullptr) >= 0) {
                decoded = 0;
                const auto drain = [&] {
                    while (avcodec_receive_frame(codec, frame) >= 0) {
                        if (!target.isEmpty()) {
                            sws = sws_getCachedContext(sws, frame->width, frame->height, AVPixelFormat(frame->format),
                                                       target.width(), target.height(), AV_PIX_FMT_BGRA, SWS_AREA,
                                                       nullptr, nullptr, nullptr);
                            uint8_t *dst[4] = {scaled.data(), nullptr, nullptr, nullptr};
                            const int stride[4] = {target.width() * 4, 0, 0, 0};
                            if (sws)
                                sws_scale(sws, frame->data, frame->linesize, 0, frame->height, dst, stride);
                        }
                        ++decoded;
                        av_frame_unref(frame);
                    }
                };
                while (av_read_frame(format, packet) >= 0) {
                    if (packet->stream_index == stream && packet->size > 0 && avcodec_send_packet(codec, packet) >= 0)
                        drain();
                    av_packet_unref(packet);
                }
                avcodec_send_packet(codec, nullptr);
                drain();
            }
        }
    }
    sws_freeContext(sws);
    av_frame_free(&frame);
    av_packet_free(&packet);
    avcodec_free_context(&codec);
    avformat_close_input(&format);
    return decoded;
}

// Argument 0: the file (0 MPEG-4, 1 MJPEG).
void BM_FFmpegDecode(benchmark::State &state)
{
    const QString &path = FileOf(int(state.range(0)));
    int decoded = 0;
    for (auto _ : state)
        decoded = DecodeWithFFmpeg(path);
    if (decoded != FrameCount)
        state.SkipWithError("FFmpeg did not decode every frame");
    state.SetItemsProcessed(state.iterations() * FrameCount);
}
BENCHMARK(BM_FFmpegDecode)->Arg(0)->Arg(1)->Iterations(3)->Unit(benchmark::kMillisecond);

// Arguments: the file (0 MPEG-4, 1 MJPEG), target width and height.
void BM_FFmpegDecodeScale(benchmark::State &state)
{
    const QString &path = FileOf(int(state.range(0)));
    const QSize target(int(state.range(1)), int(state.range(2)));
    int decoded = 0;
    for (auto _ : state)
        decoded = DecodeWithFFmpeg(path, target);
    if (decoded != FrameCount)
        state.SkipWithError("FFmpeg did not decode every frame");
    state.SetItemsProcessed(state.iterations() * FrameCount);
}
BENCHMARK(BM_FFmpegDecodeScale)
    ->Args({0, 128, 64})
    ->Args({0, 512, 128})
    ->Args({1, 128, 64})
    ->Args({1, 512, 128})
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond);

// Arguments: the file (0 MPEG-4, 1 MJPEG), target width and height.
void BM_ReaderPictures(benchmark::State &state)
{
    const QString &path = FileOf(int(state.range(0)));
    const QSize target(int(state.range(1)), int(state.range(2)));
    qint64 given = 0;
    for (auto _ : state) {
        TVideoReader reader;
        if (reader.Open(path) != eVideoError::None) {
            state.SkipWithError("the reader did not open the file");
            return;
        }
        reader.SetTargetSize(target);
        TVideoPicture picture;
        given = 0;
        while (reader.Next(picture)) {
            benchmark::DoNotOptimize(picture.image.constBits());
            ++given;
        }
    }
    if (given != FrameCount)
        state.SkipWithError("the reader did not give every frame");
    state.SetItemsProcessed(state.iterations() * FrameCount);
}
BENCHMARK(BM_ReaderPictures)
    ->Args({0, 128, 64})
    ->Args({0, 512, 128})
    ->Args({1, 128, 64})
    ->Args({1, 512, 128})
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond);

// Console output plus the frames per second of each benchmark, for the ratios.
class TRatioReporter : public benchmark::ConsoleReporter
{
public:
    std::map<std::string, double> framesPerSecond;

    void ReportRuns(const std::vector<Run> &runs) override
    {
        for (const Run &r : runs) {
            const auto it = r.counters.find("items_per_second");
            if (it != r.counters.end())
                framesPerSecond[r.benchmark_name()] = it->second.value;
        }
        ConsoleReporter::ReportRuns(runs);
    }
};

} // namespace

int main(int argc, char **argv)
{
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    TRatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();

    const auto fps = [&](const std::string &name) {
        const auto it = reporter.framesPerSecond.find(name);
        return it == reporter.framesPerSecond.end() ? 0.0 : it->second;
    };
    const char *files[] = {"MPEG-4 640x480", "MJPEG 320x240"};
    const int sizes[][2] = {{128, 64}, {512, 128}};
    for (int file = 0; file < 2; ++file) {
        const double base = fps("BM_FFmpegDecode/" + std::to_string(file) + "/iterations:3");
        for (const auto &size : sizes) {
            const std::string args =
                std::to_string(file) + "/" + std::to_string(size[0]) + "/" + std::to_string(size[1]) + "/iterations:3";
            const double reader = fps("BM_ReaderPictures/" + args);
            const double scaled = fps("BM_FFmpegDecodeScale/" + args);
            if (base > 0 && reader > 0 && scaled > 0)
                std::printf("%s to %dx%d: reader %.0f frames/s; FFmpeg decoding alone %.0f frames/s, ratio %.2f "
                            "(goal 0.75); FFmpeg decoding and scaling by hand %.0f frames/s, ratio %.2f\n",
                            files[file], size[0], size[1], reader, base, reader / base, scaled, reader / scaled);
        }
    }
    return 0;
}
