// Writes the Flash fuzzer's seed corpus into the folder given: every written sample, stored
// and compressed, some cut short, and small files from FFmpeg's own muxer.
#include "swf/SwfSamples.h"
#include "swf/SwfWriter.h"

#include <QCoreApplication>
#include <QDir>
#include <QSaveFile>
#include <QGuiApplication>

#include <cstdio>

// Takes exactly one argument, the output folder, which must already exist; each file is written as
// NAME.swf, and the first failure ends the run with exit code 1.
int main(int argc, char **argv)
{
    QGuiApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_swf_seeds FOLDER\n");
        return 2;
    }
    const QDir dir(QString::fromLocal8Bit(argv[1]));
    QList<QPair<QString, QByteArray>> files = swftest::AllSamples();
    const QByteArray moving = swftest::MovingSquareMovie();
    // Drops the last 7 bytes: a 200-byte movie gives a 193-byte seed.
    files.append({QStringLiteral("cut_tail"), moving.left(moving.size() - 7)});
    // Keeps only the first 30 bytes, so the file stops inside its opening records.
    files.append({QStringLiteral("cut_header"), moving.left(30)});
    const QList<QColor> colours{Qt::red, Qt::green, Qt::blue};
    // Both FFmpeg files show three 16 x 16 frames of solid red, green and blue, one per colour.
    files.append({QStringLiteral("ffmpeg_mjpeg"), swftest::FfmpegSwf(QStringLiteral("mjpeg"), colours, 16, 16)});
    files.append({QStringLiteral("ffmpeg_flv1"), swftest::FfmpegSwf(QStringLiteral("flv1"), colours, 16, 16)});
    QList<QImage> pictures;
    for (const QColor &c : colours) {
        QImage image(16, 16, QImage::Format_RGB32);
        image.fill(c);
        pictures.append(image);
    }
    const QList<QByteArray> packets = swftest::ScreenVideoPackets(pictures);
    // The screen-video seed is added only when the encoder returned one packet per picture;
    // otherwise it is skipped without a message.
    if (packets.size() == 3) {
        using swftest::TPlace;
        // Defines video stream 7 with its three packets, places it showing frame 2, shows a frame,
        // then moves the same placement to frame 0 and shows a second frame.
        files.append({QStringLiteral("screen_video"),
                      swftest::File({swftest::DefineVideoStream(7, 3, 16, 16, 3), swftest::VideoFrame(7, 0, packets[0]),
                                     swftest::VideoFrame(7, 1, packets[1]), swftest::VideoFrame(7, 2, packets[2]),
                                     swftest::PlaceObject2(TPlace(1).Id(7).Ratio(2)), swftest::ShowFrame(),
                                     swftest::PlaceObject2(TPlace(1).Ratio(0).Move()), swftest::ShowFrame()},
                                    swftest::TFileOptions().Size(16, 16))});
    }
    for (const auto &[name, bytes] : files) {
        QSaveFile file(dir.filePath(name + QStringLiteral(".swf")));
        // An empty sample counts as a failure. QSaveFile writes to a temporary file and renames it
        // on commit, so a failed write never leaves a partial .swf behind; files written before
        // the failure stay.
        if (bytes.isEmpty() || !file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit()) {
            std::fprintf(stderr, "cannot write %s\n", qPrintable(name));
            return 1;
        }
    }
    return 0;
}
