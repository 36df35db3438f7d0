// Writes the seed corpus of fuzz_movie: small AVI fixtures (32 x 16, a few frames) of every
// kind the reader meets, whole and damaged. Run by hand; the output is committed.
//   make_movie_seeds fuzz/corpus/fuzz_movie
#include "common/MovieFixtures.h"

#include <QDir>
#include <QGuiApplication>

#include <cstdio>
#include <string_view>
#include <utility>
#include <vector>

using namespace vx5test;

// Takes exactly one argument, the output folder, and exits with 2 otherwise; every fixture is
// built in memory first, then written in list order, and the first one that cannot be written ends
// the run with 1.
int main(int argc, char **argv)
{
    QGuiApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s FOLDER\n", argv[0]);
        return 2;
    }
    QuietVideoLog();
    const QDir folder(QString::fromLocal8Bit(argv[1]));
    // Creates the folder and any missing parents; the result is not checked, so a folder that
    // cannot be made shows up only as the first failed write.
    folder.mkpath(QStringLiteral("."));

    // Every seed shares the 32 x 16 size; only the codec and the frame count vary, and the shapes
    // below start from this and change one or two fields.
    const auto movie = [](eMovieCodec codec, int frames) {
        TMovieShape s;
        s.codec = codec;
        s.width = 32;
        s.height = 16;
        s.frames = frames;
        return s;
    };
    // Starts from zero frames and gives explicit numbers {1, 2, 5, 7} instead, so the numbering
    // has holes.
    TMovieShape gaps = movie(eMovieCodec::Mjpeg, 0);
    gaps.numbers = {1, 2, 5, 7};
    TMovieShape audio = movie(eMovieCodec::Mjpeg, 3);
    audio.audioFirst = true;
    audio.noVideo = true;
    TMovieShape two = movie(eMovieCodec::RawBgr24, 2);
    two.audioFirst = true;
    two.secondVideo = true;
    TMovieShape resized = movie(eMovieCodec::Mjpeg, 4);
    resized.resizeAt = 2;
    TMovieShape shortChunks = movie(eMovieCodec::RawPal8, 2);
    shortChunks.chunkBytes = 394;

    // Each name is also the file name, written without an extension.
    const std::vector<std::pair<const char *, QByteArray>> seeds = {
        {"mjpeg", MovieBytes(movie(eMovieCodec::Mjpeg, 3))},
        {"raw_bgr24", MovieBytes(movie(eMovieCodec::RawBgr24, 2))},
        {"raw_pal8", MovieBytes(movie(eMovieCodec::RawPal8, 2))},
        {"raw_pal8_short_chunks", MovieBytes(shortChunks)},
        {"mpeg4", MovieBytes(movie(eMovieCodec::Mpeg4, 4))},
        {"mpeg4_bframes", MovieBytes(movie(eMovieCodec::Mpeg4BFrames, 6))},
        {"gaps", MovieBytes(gaps)},
        {"zero_frames", MovieBytes(movie(eMovieCodec::Mjpeg, 0))},
        {"audio_only", MovieBytes(audio)},
        {"audio_and_two_videos", MovieBytes(two)},
        {"resized", MovieBytes(resized)},
        {"unknown_fourcc", PatchFourCC(MovieBytes(movie(eMovieCodec::Mjpeg, 2)), "MJPG", "XQZW")},
        {"cut", CutMovie(MovieBytes(movie(eMovieCodec::Mpeg4, 6)), 3)},
        {"zero_frame_counts", ZeroFrameCounts(MovieBytes(movie(eMovieCodec::Mjpeg, 3)))},
        {"random", RandomBytes(2048, 3)},
    };
    for (const auto &[name, bytes] : seeds) {
        // An empty result means the fixture could not be made and stops the run; only "random" is
        // exempt from this check.
        if (bytes.isEmpty() && std::string_view(name) != "random") {
            std::fprintf(stderr, "cannot write %s\n", name);
            return 1;
        }
        // Written under the bare seed name inside the given folder.
        if (!WriteBytes(folder.filePath(QString::fromLatin1(name)), bytes)) {
            std::fprintf(stderr, "cannot write %s\n", name);
            return 1;
        }
    }
    return 0;
}
