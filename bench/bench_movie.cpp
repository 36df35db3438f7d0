// Video reading speed: three 1,000-frame files made by the test fixtures, an MPEG-4 file
// (640 x 480, with B-pictures) and an MJPEG file (320 x 240) of flat pictures, and an MPEG-4
// file (640 x 480, with B-pictures) whose pictures carry a moving texture, which decodes with
// the work of a real video (several times the flat one's), read into pictures of 128 x 64 and
// 512 x 128, against demuxing and decoding the same file with FFmpeg alone (same decoder
// settings, one thread; no scaling), in the same run:
// - the video reader alone (decoded and scaled);
// - FFmpeg decoding and scaling by hand with libswscale (same filter, no reader around it),
//   which tells the reader's own cost apart from the scaling's;
// - the extractor window's whole path: the extraction thread decodes, its workers scale,
//   convert with dithering and draw the text, the window adds every frame to the generator,
//   with the event loop running. Its counters: the longest pause of the event loop, the peak
//   memory above the start (against FFmpeg decoding alone's plus the kept frames' pixel
//   bytes) and, in BM_WindowCancel, how long Cancel takes to stop and join the threads;
// - BM_WindowRounds: interleaved rounds of FFmpeg decoding alone and the window's path, the
//   window's path once into fresh frame memory (the frame store returns its empty arenas to
//   the system first, checked in its figures, and the heap its free memory: every frame's
//   pixels land on new pages, as in a fresh program) and once into reused frame memory (the
//   store keeps the arenas the previous run left, as many as it keeps). Each round's ratios
//   are decoding's figure over the window's: wall-clock time (what the user waits for; the
//   window's work is spread over threads), processor time over the window's own thread's
//   (its share, which keeps it answering) and over all threads' (all the work); decoding's
//   processor time is that of all its threads.
// Prints, per file and size, the frames per second as a share of FFmpeg's and the rounds'
// ratios (min / median / max; goals for the wall-clock ratio: at least 0.75 at 128 x 64 and
// 0.5 at 512 x 128), and the other goals (pause <= 50 ms, Cancel <= 100 ms, memory). The
// wall-clock figures depend on the cores the run really gets: pin it (taskset) and compare
// runs on a quiet machine. VX5_BENCH_ROUNDS=1 prints every round.
// BM_ReaderHeldRounds: the reading thread's cost of the pictures the workers' window keeps.
// BM_PreviewDecodeRounds: the movie explorer's preview decoding with 1, 2 and 4 frame threads
// and the default for the cores the run may use (DefaultVideoDecoderThreads()), interleaved.
#include <benchmark/benchmark.h>

#include "app/Udm.h"
#include "common/MovieFixtures.h"
#include "editors/extractors/Fr_moviecontentextractor.h"
#include "model/Utframestore.h"
#include "model/Utsizehelper.h"
#include "platform/Uvideoreader.h"
#include "support/BenchData.h"
#include "support/BenchMemory.h"
#include "support/BenchProgram.h"
#include "support/BenchStats.h"
#include "support/PauseMeter.h"
#include "support/RunRecorder.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QThread>
#include <QFile>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>

#include <malloc.h>
#include <time.h>

#include <cstdio>
#include <limits>
#include <iterator>
#include <map>
#include <string>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libswscale/swscale.h>
}

#include <vector>

namespace {

using vx5bench::PeakAbove;
using vx5bench::Timed;
using vx5bench::TTimes;
using vx5bench::StartPeak;
using vx5bench::TPauseMeter;

constexpr int FrameCount = 1000;

constexpr int FileCount = 3;
const char *const FileNames[FileCount] = {"MPEG-4 640x480", "MJPEG 320x240", "MPEG-4 640x480 textured"};

struct TFiles
{
    QTemporaryDir folder;
    QString paths[FileCount];
};

const TFiles &Files()
{
    static TFiles files = [] {
        TFiles f;
        vx5test::QuietVideoLog();
        vx5test::TMovieShape shapes[FileCount];
        shapes[0].codec = vx5test::eMovieCodec::Mpeg4BFrames;
        shapes[0].width = 640;
        shapes[0].height = 480;
        shapes[1].codec = vx5test::eMovieCodec::Mjpeg;
        shapes[1].width = 320;
        shapes[1].height = 240;
        shapes[2] = shapes[0];
        shapes[2].textured = true;
        shapes[2].quality = 8; // about 24 KB a picture
        for (int k = 0; k < FileCount; ++k) {
            shapes[k].frames = FrameCount;
            f.paths[k] = f.folder.filePath(QStringLiteral("movie%1.avi").arg(k));
            if (!vx5test::WriteMovieFile(f.paths[k], shapes[k])) {
                std::fprintf(stderr, "cannot write the benchmark videos\n");
                std::abort();
            }
        }
        return f;
    }();
    return files;
}

const QString &FileOf(int which)
{
    return Files().paths[which];
}

// Arguments of every file at both display sizes: the file, width and height.
void FilesAndSizes(benchmark::internal::Benchmark *b)
{
    for (int file = 0; file < FileCount; ++file)
        for (const auto &[w, h] : {std::pair{128, 64}, std::pair{512, 128}})
            b->Args({file, w, h});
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
            codec->thread_count = 1; // the reader's setting for extraction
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

// Argument 0: the file (FileNames).
void BM_FFmpegDecode(benchmark::State &state)
{
    const QString &path = FileOf(int(state.range(0)));
    int decoded = 0;
    double peak = 0;
    for (auto _ : state) {
        state.PauseTiming();
        const qint64 start = StartPeak();
        state.ResumeTiming();
        decoded = DecodeWithFFmpeg(path);
        peak = std::max(peak, PeakAbove(start));
    }
    if (decoded != FrameCount)
        state.SkipWithError("FFmpeg did not decode every frame");
    state.SetItemsProcessed(state.iterations() * FrameCount);
    state.counters["peak_bytes"] = peak;
}
BENCHMARK(BM_FFmpegDecode)->DenseRange(0, FileCount - 1)->Iterations(3)->UseRealTime()->Unit(benchmark::kMillisecond);

// Arguments: the file (FileNames), target width and height.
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
    ->Apply(FilesAndSizes)
    ->Iterations(3)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

// Arguments: the file (FileNames), target width and height.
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
    ->Apply(FilesAndSizes)
    ->Iterations(3)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

// Argument: the file (FileNames). The reader handing out the decoded pictures unscaled
// (deferred scaling), as the extraction thread reads: the work of that thread alone.
void BM_ReaderDecoded(benchmark::State &state)
{
    const QString &path = FileOf(int(state.range(0)));
    qint64 given = 0;
    for (auto _ : state) {
        TVideoReader reader;
        if (reader.Open(path) != eVideoError::None) {
            state.SkipWithError("the reader did not open the file");
            return;
        }
        reader.SetTargetSize(QSize(512, 128));
        reader.SetDeferredScaling(true);
        TVideoPicture picture;
        given = 0;
        while (reader.Next(picture))
            ++given;
    }
    if (given != FrameCount)
        state.SkipWithError("the reader did not give every frame");
    state.SetItemsProcessed(state.iterations() * FrameCount);
}
BENCHMARK(BM_ReaderDecoded)->DenseRange(0, FileCount - 1)->Iterations(3)->UseRealTime()->Unit(benchmark::kMillisecond);

// The movie explorer's preview decoding: the first PreviewPictures pictures of the textured
// file read and scaled to a pane of 320 x 240 (as the preview's decoder thread reads them)
// with 1, 2 and 4 frame threads and with the default for the cores the run may use, in
// interleaved rounds so that the machine's drift hits all alike; run it under
// `taskset -c 0-1` and on every core to see where the threads gain. Counters: the wall-clock
// milliseconds of each and, per round, each one's over one thread's (min / median / max).
constexpr int PreviewPictures = 300;
constexpr int PreviewThreads[] = {1, 2, 4, 0}; // 0: DefaultVideoDecoderThreads()

// Milliseconds to read the preview's pictures with `threads` decoder threads; -1 on failure.
double PreviewDecodeMs(int threads)
{
    TVideoLimits limits;
    limits.decoderThreads = threads;
    limits.maxFrames = PreviewPictures;
    QElapsedTimer clock;
    clock.start();
    TVideoReader reader(limits);
    if (reader.Open(FileOf(2)) != eVideoError::None)
        return -1;
    reader.SetTargetSize(QSize(320, 240));
    int given = 0;
    for (TVideoPicture picture; reader.Next(picture); ++given)
        benchmark::DoNotOptimize(picture.image.constBits());
    return given == PreviewPictures ? double(clock.nsecsElapsed()) / 1e6 : -1;
}

void BM_PreviewDecodeRounds(benchmark::State &state)
{
    constexpr int Rounds = 7;
    std::map<std::string, std::vector<double>> values;
    FileOf(2); // the files are written before the first round
    for (auto _ : state)
        for (int round = 0; round < Rounds; ++round) {
            double ms[std::size(PreviewThreads)] = {};
            for (size_t k = 0; k < std::size(PreviewThreads); ++k) {
                ms[k] = PreviewDecodeMs(PreviewThreads[k]);
                if (ms[k] < 0) {
                    state.SkipWithError("the reader did not give every picture");
                    return;
                }
                values["t" + std::to_string(PreviewThreads[k]) + "_ms"].push_back(ms[k]);
            }
            for (size_t k = 1; k < std::size(PreviewThreads); ++k)
                values["t" + std::to_string(PreviewThreads[k]) + "_over_one"].push_back(ms[k] / ms[0]);
        }
    for (const auto &[name, spread] : values)
        vx5bench::SpreadCounters(state, name, spread);
}
BENCHMARK(BM_PreviewDecodeRounds)->Iterations(1)->UseRealTime()->Unit(benchmark::kMillisecond);

// Argument: the file (FileNames). The extraction thread's reading alone, with the decoded
// pictures dropped at once and with the last `Held` of them kept (as many as the workers'
// window holds while they wait, 2 x 6 workers + 4), in interleaved rounds: what keeping them
// costs the reading thread (the decoder then needs more buffers of its own). Counters: the
// reading thread's processor time with them kept over without, per round (min / median / max).
void BM_ReaderHeldRounds(benchmark::State &state)
{
    constexpr int Rounds = 7;
    constexpr size_t Held = 16;
    const QString &path = FileOf(int(state.range(0)));
    std::vector<double> ratios, dropped, kept;
    for (auto _ : state)
        for (int round = 0; round < Rounds; ++round) {
            double seconds[2] = {};
            for (const size_t held : {size_t(0), Held}) {
                std::vector<TVideoFrame> window(held);
                qint64 given = 0;
                const TTimes times = Timed([&] {
                    TVideoReader reader;
                    if (reader.Open(path) != eVideoError::None)
                        return;
                    reader.SetTargetSize(QSize(128, 64));
                    reader.SetDeferredScaling(true);
                    for (TVideoPicture picture; reader.Next(picture); ++given)
                        if (held > 0)
                            window[size_t(given) % held] = std::move(picture.frame);
                });
                if (given != FrameCount) {
                    state.SkipWithError("the reader did not give every frame");
                    return;
                }
                seconds[held > 0 ? 1 : 0] = times.thread;
            }
            ratios.push_back(seconds[1] / seconds[0]);
            dropped.push_back(seconds[0]);
            kept.push_back(seconds[1]);
        }
    vx5bench::SpreadCounters(state, "held_over_dropped", ratios);
    vx5bench::SpreadCounters(state, "dropped_s", dropped);
    vx5bench::SpreadCounters(state, "held_s", kept);
}
BENCHMARK(BM_ReaderHeldRounds)->DenseRange(0, 1)->Iterations(1)->UseRealTime()->Unit(benchmark::kMillisecond);

// ---- the extractor window's path -------------------------------------------------------------

// The benchmarks' data module, its generator bound to a display of the size.
TDM &Data()
{
    static TDM &dm = []() -> TDM & {
        TDM &d = vx5bench::Data();
        TfMovieContentExtractor first(nullptr, true);
        vx5bench::ShowFirstWindow(first);
        return d;
    }();
    return dm;
}

void PrepareGeneration(QSize display, const QString &path)
{
    Data(); // with its first window shown
    vx5bench::PrepareExtraction(display, eefPicturesFromMovie, ckMovie, path); // the first preset dithers
}

// Arguments: the file (FileNames), display width and height.
void BM_WindowPath(benchmark::State &state)
{
    const QString &path = FileOf(int(state.range(0)));
    const QSize display(int(state.range(1)), int(state.range(2)));
    TPauseMeter pauses(1, Qt::PreciseTimer); // a 1 ms timer
    qint64 longestPause = 0;                  // whole milliseconds
    double peak = 0;
    size_t frames = 0;
    for (auto _ : state) {
        state.PauseTiming();
        PrepareGeneration(display, path);
        const qint64 start = StartPeak();
        TfMovieContentExtractor extractor(nullptr, true);
        extractor.Timer->setInterval(0);
        pauses.Start();
        state.ResumeTiming();
        const int result = extractor.exec();
        state.PauseTiming();
        longestPause = std::max(longestPause, pauses.Stop() / 1000000);
        peak = std::max(peak, PeakAbove(start));
        frames = Data().Generator.Frames.size();
        if (result != 1)
            state.SkipWithError("the extraction did not end");
        std::vector<TFrm>().swap(Data().Generator.Frames);
        state.ResumeTiming();
    }
    if (frames != size_t(FrameCount))
        state.SkipWithError("the window did not add every frame");
    state.SetItemsProcessed(state.iterations() * FrameCount);
    state.counters["pause_ms"] = double(longestPause);
    state.counters["peak_bytes"] = peak;
    state.counters["frame_bytes"] = double(FrameCount) * display.width() * display.height();
}
BENCHMARK(BM_WindowPath)
    ->Apply(FilesAndSizes)
    ->Iterations(3)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

// One run of the extractor window to its end; false when it did not add every frame.
bool WindowRun(QSize display, const QString &path, TTimes &times)
{
    PrepareGeneration(display, path);
    TfMovieContentExtractor extractor(nullptr, true);
    extractor.Timer->setInterval(0);
    int result = 0;
    times = Timed([&] { result = extractor.exec(); });
    return result == 1 && Data().Generator.Frames.size() == size_t(FrameCount);
}

// Arguments: the file (FileNames), display width and height. Rounds of decoding
// alone, the window into fresh memory and the window into reused memory, one after the
// other, so that the machine's drift hits all three alike. Each round gives three ratios per
// condition, decoding's figure over the window's: wall-clock time (what the user waits),
// decoding's processor time (all its threads) over the window's thread's (its share of the
// work) and over the whole process's during the window's run (all the work, every thread).
void BM_WindowRounds(benchmark::State &state)
{
    constexpr int Rounds = 7;
    const QString &path = FileOf(int(state.range(0)));
    const QSize display(int(state.range(1)), int(state.range(2)));
    const bool print = qEnvironmentVariableIsSet("VX5_BENCH_ROUNDS");
    // The heap keeps what is freed, unless a round gives it back on purpose.
    mallopt(M_TRIM_THRESHOLD, std::numeric_limits<int>::max());
    std::map<std::string, std::vector<double>> ratios;
    std::vector<TFrm>().swap(Data().Generator.Frames);
    // What the frame store maps without the runs' frames: a fresh run starts from there.
    const size_t mappedBefore = vx5bench::ReturnFreeMemory();
    double keptForReuse = 0;
    for (auto _ : state) {
        for (int round = 0; round < Rounds; ++round) {
            int decoded = 0;
            const TTimes decoding = Timed([&] { decoded = DecodeWithFFmpeg(path); });
            if (decoded != FrameCount) {
                state.SkipWithError("FFmpeg did not decode every frame");
                return;
            }
            TTimes window[2];
            for (const int reused : {0, 1}) {
                // Fresh: the frame store and the heap hand their free memory back first, and
                // the store maps no more than before any run. Reused: the store keeps the
                // arenas the fresh run's frames leave empty (as many as it keeps).
                std::vector<TFrm>().swap(Data().Generator.Frames);
                if (!reused && vx5bench::ReturnFreeMemory() > mappedBefore) {
                    state.SkipWithError("the frame store kept pages of an earlier run");
                    return;
                }
                if (reused)
                    keptForReuse = std::max(keptForReuse, double(TFrameStore::Instance().Figures().mappedBytes));
                if (!WindowRun(display, path, window[reused])) {
                    state.SkipWithError("the window did not add every frame");
                    return;
                }
                const std::string condition = reused ? "reused" : "fresh";
                ratios[condition + "_wall"].push_back(decoding.wall / window[reused].wall);
                ratios[condition + "_gui"].push_back(decoding.process / window[reused].thread);
                ratios[condition + "_work"].push_back(decoding.process / window[reused].process);
            }
            std::vector<TFrm>().swap(Data().Generator.Frames);
            if (print)
                std::printf("round %d: decoding %.3f s (%.3f s processor); window into fresh memory %.3f s (window's "
                            "thread %.3f s, process %.3f s), into reused memory %.3f s (%.3f s, %.3f s)\n",
                            round, decoding.wall, decoding.process, window[0].wall, window[0].thread, window[0].process,
                            window[1].wall, window[1].thread, window[1].process);
        }
    }
    vx5bench::ReturnFreeMemory();
    for (const auto &[name, values] : ratios)
        vx5bench::SpreadCounters(state, name, values);
    state.counters["reused_mapped_bytes"] = keptForReuse;
}
BENCHMARK(BM_WindowRounds)
    ->Apply(FilesAndSizes)
    ->Iterations(1)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

// How long Cancel takes to stop and join the worker in the middle of a run (the largest of
// the iterations). Argument 0: the file (FileNames); the display is 512 x 128.
void BM_WindowCancel(benchmark::State &state)
{
    const QString &path = FileOf(int(state.range(0)));
    qint64 longestNs = 0;
    for (auto _ : state) {
        PrepareGeneration(QSize(512, 128), path);
        TfMovieContentExtractor extractor(nullptr, true);
        extractor.Timer->setInterval(0);
        QTimer poll;
        poll.setInterval(1);
        QObject::connect(&poll, &QTimer::timeout, [&] {
            if (extractor.FramesAdded() < FrameCount / 3)
                return;
            poll.stop();
            QElapsedTimer clock;
            clock.start();
            extractor.btnCancel->click();
            longestNs = std::max(longestNs, clock.nsecsElapsed());
        });
        poll.start();
        if (extractor.exec() != 2)
            state.SkipWithError("the extraction was not cancelled");
        std::vector<TFrm>().swap(Data().Generator.Frames);
    }
    state.counters["cancel_ms"] = double(longestNs) / 1e6;
}
BENCHMARK(BM_WindowCancel)->DenseRange(0, FileCount - 1)->Iterations(5)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    vx5bench::DrawOffscreenUnlessAsked();
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    std::printf("extraction workers: %d (cores this run may use: %d)\n", TExtractionWorkers::DefaultThreads(),
                QThread::idealThreadCount());
    vx5bench::TRunRecorder reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();

    const auto fps = [&](const std::string &name) { return reporter.Counter(name, "items_per_second"); };
    const int sizes[][2] = {{128, 64}, {512, 128}};
    for (int file = 0; file < FileCount; ++file) {
        const double base = fps("BM_FFmpegDecode/" + std::to_string(file) + "/iterations:3/real_time");
        const double decoded = fps("BM_ReaderDecoded/" + std::to_string(file) + "/iterations:3/real_time");
        if (base > 0 && decoded > 0)
            std::printf("%s: the reader's decoded pictures alone %.0f frames/s, ratio %.2f to FFmpeg decoding alone\n",
                        FileNames[file], decoded, decoded / base);
        const std::string held = "BM_ReaderHeldRounds/" + std::to_string(file) + "/iterations:1/real_time";
        if (reporter.Counter(held, "held_over_dropped_median") > 0)
            std::printf("%s: the reading thread's processor time with the window's pictures kept over without "
                        "(min / median / max): %.2f / %.2f / %.2f (medians %.3f s kept, %.3f s dropped)\n",
                        FileNames[file], reporter.Counter(held, "held_over_dropped_min"),
                        reporter.Counter(held, "held_over_dropped_median"),
                        reporter.Counter(held, "held_over_dropped_max"), reporter.Counter(held, "held_s_median"),
                        reporter.Counter(held, "dropped_s_median"));
        for (const auto &size : sizes) {
            const std::string args =
                std::to_string(file) + "/" + std::to_string(size[0]) + "/" + std::to_string(size[1]) + "/iterations:3";
            const double reader = fps("BM_ReaderPictures/" + args + "/real_time");
            const double scaled = fps("BM_FFmpegDecodeScale/" + args + "/real_time");
            if (base > 0 && reader > 0 && scaled > 0)
                std::printf("%s to %dx%d: reader %.0f frames/s; FFmpeg decoding alone %.0f frames/s, ratio %.2f; "
                            "FFmpeg decoding and scaling by hand %.0f frames/s, ratio %.2f\n",
                            FileNames[file], size[0], size[1], reader, base, reader / base, scaled, reader / scaled);
            const std::string rounds = "BM_WindowRounds/" + std::to_string(file) + "/" + std::to_string(size[0]) +
                                       "/" + std::to_string(size[1]) + "/iterations:1/real_time";
            const double goal = size[0] == 512 ? 0.5 : 0.75;
            const auto spread = [&](const std::string &name) {
                char text[64];
                std::snprintf(text, sizeof text, "%.2f / %.2f / %.2f", reporter.Counter(rounds, name + "_min"),
                              reporter.Counter(rounds, name + "_median"), reporter.Counter(rounds, name + "_max"));
                return std::string(text);
            };
            if (reporter.Counter(rounds, "fresh_wall_median") > 0)
                for (const char *condition : {"fresh", "reused"}) {
                    const std::string c = condition;
                    std::printf("  rounds into %s memory, decoding alone / window's path (min / median / max; goal "
                                "%.2f): wall-clock %s%s; window's thread's processor time %s; all threads' "
                                "processor time %s\n",
                                condition, goal, spread(c + "_wall").c_str(),
                                reporter.Counter(rounds, c + "_wall_median") >= goal ? "" : " MISSED",
                                spread(c + "_gui").c_str(), spread(c + "_work").c_str());
                }
            if (reporter.Counter(rounds, "fresh_wall_median") > 0)
                std::printf("  frame memory the store kept for the reused rounds: %.1f MB\n",
                            reporter.Counter(rounds, "reused_mapped_bytes") / 1e6);
            const std::string window = "BM_WindowPath/" + args + "/real_time";
            const double windowFps = fps(window);
            if (base > 0 && windowFps > 0) {
                const std::string decode = "BM_FFmpegDecode/" + std::to_string(file) + "/iterations:3/real_time";
                const double decodePeak = reporter.Counter(decode, "peak_bytes");
                const double framesBytes = reporter.Counter(window, "frame_bytes");
                const double windowPeak = reporter.Counter(window, "peak_bytes");
                const double allowed = decodePeak + 1.1 * framesBytes;
                std::printf("  window's path %.0f frames/s, ratio %.2f (goal %.2f); longest event-loop pause %.0f ms "
                            "(goal 50); peak memory %.1f MB above the start, allowed %.1f MB (decoding alone %.1f MB "
                            "+ 1.1 x %.1f MB of frames)%s\n",
                            windowFps, windowFps / base, goal, reporter.Counter(window, "pause_ms"), windowPeak / 1e6,
                            allowed / 1e6, decodePeak / 1e6, framesBytes / 1e6, windowPeak <= allowed ? "" : " MISSED");
            }
        }
        const std::string cancel = "BM_WindowCancel/" + std::to_string(file) + "/iterations:5";
        if (reporter.Counter(cancel, "cancel_ms") > 0)
            std::printf("%s: Cancel stops and joins the threads in %.1f ms at most (goal 100)\n", FileNames[file],
                        reporter.Counter(cancel, "cancel_ms"));
    }
    const std::string preview = "BM_PreviewDecodeRounds/iterations:1/real_time";
    if (reporter.Counter(preview, "t1_ms_median") > 0) {
        std::printf("preview decoding, %d textured pictures to 320x240, %d cores this run may use (min / median / max "
                    "ms):",
                    PreviewPictures, QThread::idealThreadCount());
        for (const int threads : PreviewThreads) {
            const std::string c = "t" + std::to_string(threads) + "_ms";
            std::printf(" %s %.0f / %.0f / %.0f;",
                        threads ? (std::to_string(threads) + (threads == 1 ? " thread" : " threads")).c_str()
                                : ("default (" + std::to_string(DefaultVideoDecoderThreads()) + ")").c_str(),
                        reporter.Counter(preview, c + "_min"), reporter.Counter(preview, c + "_median"),
                        reporter.Counter(preview, c + "_max"));
        }
        std::printf("\n  over one thread per round (min / median / max):");
        for (const int threads : {2, 4, 0}) {
            const std::string c = "t" + std::to_string(threads) + "_over_one";
            std::printf(" %s %.2f / %.2f / %.2f;", threads ? std::to_string(threads).c_str() : "default",
                        reporter.Counter(preview, c + "_min"), reporter.Counter(preview, c + "_median"),
                        reporter.Counter(preview, c + "_max"));
        }
        std::printf("\n");
    }
    return 0;
}
