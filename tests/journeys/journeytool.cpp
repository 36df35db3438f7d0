// The journeys' file helper: makes the media files a journey feeds the editor and reads back
// what the editor wrote.
//   vx5journeytool summary FILE           a composition as JSON (exit 2: the model cannot read it);
//                                         a special frame with its elements and labels
//   vx5journeytool composition FILE LIKE W H N...  a composition of W x H modules, display and
//                                         module type of the composition LIKE ("-": the first
//                                         ones), one spot of N frames (100 ms, a moving bar) per
//                                         count given, 0 for an empty one
//   vx5journeytool png FILE W H           a picture with a diagonal of levels
//   vx5journeytool avi FILE [FRAMES]      an MJPEG movie of the tests' numbered pictures, 25 a
//                                         second (default 8 of them)
//   vx5journeytool swf FILE               a short Flash movie of a moving square
//   vx5journeytool garbage FILE BYTES     bytes of no format, the same on every run
//   vx5journeytool crop IN OUT X Y W H    a part of a screenshot (a window of it)
//   vx5journeytool bmp FILE COMPO SPOT FRAME  an exported picture as JSON: its format, size,
//                                         lit pixels and whether every pixel has the colour of
//                                         the frame's level there (spot and frame from 0)
//   vx5journeytool file-bench FILE [N]    open and save of a composition against reading and
//                                         writing the same bytes, N rounds (default 50)
#include "common/MovieFixtures.h"
#include "model/Utcomposition.h"
#include "platform/Ulevelbitmap.h"
#include "swf/SwfSamples.h"

#include <QCryptographicHash>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QImageReader>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPainter>
#include <QSaveFile>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

// Makes the inputs that journeys feed the editor and turns the editor's output into lines a script
// can check. main picks a command by its first argument and the argument count and hands the rest
// to one helper each; raw byte output goes through WriteBytes, and composition work goes through
// TComposition's load and save. Results go to stdout as compact JSON or plain text, and the exit
// code is 0 on success, 1 when making the output fails and 2 on usage errors or unreadable input.
int Usage()
{
    std::fputs("usage: vx5journeytool summary FILE | composition FILE LIKE W H N... | png FILE W H | avi FILE [FRAMES] | swf FILE | garbage FILE BYTES"
               " | crop IN OUT X Y W H | bmp FILE COMPO SPOT FRAME | file-bench FILE [N]\n",
               stderr);
    // Usage errors share exit code 2 with unreadable input, so callers cannot tell them apart by
    // code alone.
    return 2;
}

bool WriteBytes(const QString &path, const QByteArray &bytes)
{
    QSaveFile file(path);
    // QSaveFile writes to a temporary file and only replaces path on commit, which runs only after
    // the whole buffer was written; otherwise the old file stays.
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size() && file.commit();
}

// A special frame's elements (slot, kind, place, size; empty slots left out) and labels.
QJsonObject SpecialSummary(const TSpecialFrame &special)
{
    QJsonArray elements;
    for (size_t slot = 0; slot < special.containers.size(); ++slot) {
        const TSpecialFrameBaseContainer *element = special.containers[slot].get();
        // Null slots and empty elements are skipped, but slot keeps its index so gaps in the
        // container list stay visible.
        if (!element || element->kind == sekEmpty)
            continue;
        // Only simple and clock elements have a size; any other kind reports 0.
        int size = 0;
        if (const auto *digits = dynamic_cast<const TSpecialFrameSimpleContainer *>(element))
            size = digits->size;
        else if (const auto *clock = dynamic_cast<const TSpecialFrameClockContainer *>(element))
            size = clock->size;
        elements.append(QJsonObject{{QStringLiteral("slot"), int(slot)},
                                    {QStringLiteral("kind"), element->kind},
                                    {QStringLiteral("x"), element->x},
                                    {QStringLiteral("y"), element->y},
                                    {QStringLiteral("size"), size}});
    }
    QJsonArray labels;
    for (const TTextLabelContainer &label : special.labels)
        labels.append(QJsonObject{{QStringLiteral("text"), label.text},
                                  {QStringLiteral("x"), label.position.x()},
                                  {QStringLiteral("y"), label.position.y()}});
    return {{QStringLiteral("elements"), elements}, {QStringLiteral("labels"), labels}};
}

int Summary(const QString &path)
{
    TComposition composition;
    if (!composition.LoadFromFile(path)) {
        std::fprintf(stderr, "cannot read %s\n", qPrintable(path));
        return 2;
    }
    QJsonArray spots;
    for (const TSpot &spot : composition.Spots) {
        QJsonArray frames;
        for (const TFrm &frame : spot.Frames) {
            // The levels are wrapped as bytes for the MD5, so two frames with the same levels give
            // the same hash.
            const QByteArray pixels(reinterpret_cast<const char *>(frame.Pixels.data()), qsizetype(frame.Pixels.size()));
            QJsonObject entry{{QStringLiteral("time"), qint64(frame.DisplayTime)},
                              {QStringLiteral("special"), frame.Special},
                              {QStringLiteral("lit"), qint64(std::count_if(frame.Pixels.begin(), frame.Pixels.end(),
                                                                           [](TPixelLevel l) { return l != 0; }))},
                              {QStringLiteral("md5"), QString::fromLatin1(QCryptographicHash::hash(
                                                          pixels, QCryptographicHash::Md5).toHex())}};
            // The element summary is added only when the frame is marked special and actually
            // carries a special frame.
            if (frame.Special && frame.SpecialFrame)
                entry[QStringLiteral("specialFrame")] = SpecialSummary(*frame.SpecialFrame);
            frames.append(entry);
        }
        spots.append(QJsonObject{{QStringLiteral("number"), spot.Number},
                                 {QStringLiteral("name"), spot.Name},
                                 {QStringLiteral("repeats"), spot.Repeats},
                                 {QStringLiteral("hour"), spot.Hour},
                                 {QStringLiteral("minute"), spot.Minute},
                                 {QStringLiteral("weekday"), spot.Weekday},
                                 {QStringLiteral("frames"), frames}});
    }
    const QJsonObject out{{QStringLiteral("mode"), composition.Mode},
                          {QStringLiteral("widthModules"), composition.Size.widthModules},
                          {QStringLiteral("heightModules"), composition.Size.heightModules},
                          {QStringLiteral("widthPx"), composition.Size.widthPx},
                          {QStringLiteral("heightPx"), composition.Size.heightPx},
                          {QStringLiteral("displayType"), composition.Size.displayType},
                          {QStringLiteral("spots"), spots}};
    // Compact output keeps the whole summary on one line, followed by a newline.
    std::fputs(QJsonDocument(out).toJson(QJsonDocument::Compact).constData(), stdout);
    std::fputs("\n", stdout);
    return 0;
}

int MakeComposition(const QString &path, const QString &like, int widthModules, int heightModules,
                    const QStringList &counts)
{
    // Zero or negative module counts, or no spot counts, are usage errors.
    if (widthModules <= 0 || heightModules <= 0 || counts.isEmpty())
        return Usage();
    TSizeHelper kind;
    // With LIKE given as "-", the composition gets this 1 x 1 rectangular single kind, board type
    // 0, halves off.
    kind.Set(1, 1, dtRectSingle, eBoardType(0), false);
    uint8_t mode = 0;
    // Otherwise the display and module type are read from LIKE's file header; an unreadable header
    // gives exit 2.
    if (like != QLatin1String("-") && !TComposition::ReadFileHeader(like, mode, kind)) {
        std::fprintf(stderr, "cannot read %s\n", qPrintable(like));
        return 2;
    }
    TComposition composition;
    // Only the kind is taken from LIKE; the module counts come from the arguments.
    composition.SetSize(widthModules, heightModules, kind.displayType, kind.boardType, kind.halves);
    const TSizeHelper &size = composition.Size;
    for (const QString &count : counts) {
        composition.AddSpot();
        TSpot &spot = composition.Spots.back();
        // SpotCount is read after AddSpot, so names run Spot 1, Spot 2 and so on.
        spot.Name = QStringLiteral("Spot %1").arg(composition.SpotCount());
        // A count that is not a number reads as 0 and leaves the spot empty.
        for (int f = 0; f < count.toInt(); ++f) {
            TFrm frame(static_cast<int>(size.PixelCount()), 100);
            for (int y = 0; y < size.heightPx; ++y)
                frame.Pixels[size_t(y * size.widthPx + (f * 3 + y) % size.widthPx)] = LevelMax;
            spot.Frames.push_back(std::move(frame));
        }
    }
    return composition.SaveToFile(path) ? 0 : 1;
}

int Picture(const QString &path, int width, int height)
{
    if (width <= 0 || height <= 0)
        return Usage();
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(Qt::black);
    QPainter painter(&image);
    // The pen is an eighth of the height, at least 1 pixel; for 64 x 32 it is 4 wide and the grey
    // block covers x 32 to 47, y 0 to 15.
    painter.setPen(QPen(Qt::white, std::max(1, height / 8)));
    painter.drawLine(0, 0, width - 1, height - 1);
    painter.fillRect(QRect(width / 2, 0, width / 4, height / 2), QColor(128, 128, 128));
    painter.end();
    return image.save(path, "PNG") ? 0 : 1;
}

int ExportedPicture(const QString &path, const QString &compositionPath, int spot, int frame)
{
    QImageReader reader(path);
    const QByteArray format = reader.format();
    const QImage image = reader.read().convertToFormat(QImage::Format_RGB32);
    TComposition composition;
    // A missing or unreadable picture gives a null image, reported like an unreadable composition
    // with exit 2.
    if (image.isNull() || !composition.LoadFromFile(compositionPath)) {
        std::fprintf(stderr, "cannot read %s or %s\n", qPrintable(path), qPrintable(compositionPath));
        return 2;
    }
    // Spot and frame count from 0; out of range is a usage error.
    if (spot < 0 || spot >= int(composition.SpotCount()) || frame < 0
        || frame >= int(composition.Spots[size_t(spot)].FrameCount()))
        return Usage();
    const TSizeHelper &size = composition.Size;
    const TFrm &f = composition.Spots[size_t(spot)].Frames[size_t(frame)];
    // The per-pixel comparison only counts when the picture has the composition's size in pixels.
    bool same = image.size() == QSize(size.widthPx, size.heightPx);
    qint64 lit = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            // Alpha is set to fully opaque before comparing, so only the colour takes part.
            const QRgb pixel = image.pixel(x, y) | 0xFF000000u;
            // Lit means any colour other than level 0's palette colour.
            lit += pixel != LevelPaletteRgb(0) ? 1 : 0;
            // The frame index is only used while same is still true, which needs matching sizes,
            // so it stays inside the frame.
            if (same && pixel != LevelPaletteRgb(f.Pixels[size_t(y * size.widthPx + x)]))
                same = false;
        }
    const QJsonObject out{{QStringLiteral("format"), QString::fromLatin1(format)},
                          {QStringLiteral("width"), image.width()},
                          {QStringLiteral("height"), image.height()},
                          {QStringLiteral("lit"), lit},
                          {QStringLiteral("sameAsFrame"), same}};
    std::fputs(QJsonDocument(out).toJson(QJsonDocument::Compact).constData(), stdout);
    std::fputs("\n", stdout);
    return 0;
}

int Movie(const QString &path, int frames)
{
    if (frames <= 0)
        return Usage();
    vx5test::TMovieShape movie;
    // Movie frames are 64 x 32 pixels.
    movie.width = 64;
    movie.height = 32;
    movie.frames = frames;
    return vx5test::WriteMovieFile(path, movie) ? 0 : 1;
}

// Milliseconds of the fastest of `rounds` runs: the figure least disturbed by a busy machine.
template <typename F>
double Fastest(int rounds, F &&work)
{
    // Starting far above any real time makes the first round set the figure.
    double best = 1e30;
    for (int i = 0; i < rounds; ++i) {
        QElapsedTimer timer;
        timer.start();
        if (!work())
            return -1;
        // nsecsElapsed over 1e6 gives milliseconds.
        best = std::min(best, double(timer.nsecsElapsed()) / 1e6);
    }
    return best;
}

int FileBench(const QString &path, int rounds)
{
    QFile source(path);
    if (!source.open(QIODevice::ReadOnly))
        return 2;
    const QByteArray bytes = source.readAll();
    // The process id in the name keeps parallel runs from writing the same copy.
    const QString copy = QDir::temp().filePath(QStringLiteral("vx5-journey-bench-%1").arg(QCoreApplication::applicationPid()));
    TComposition composition;
    // Every round loads into the same composition, so after this line it holds the file's content
    // for the save rounds and the counts printed below.
    const double open = Fastest(rounds, [&] { return composition.LoadFromFile(path); });
    const double save = Fastest(rounds, [&] { return composition.SaveToFile(copy); });
    const double read = Fastest(rounds, [&] {
        QFile f(path);
        // A raw read counts only if it returns as many bytes as the first read.
        return f.open(QIODevice::ReadOnly) && f.readAll().size() == bytes.size();
    });
    // The raw write is atomic through WriteBytes, as the printed label says.
    const double write = Fastest(rounds, [&] { return WriteBytes(copy, bytes); });
    // The copy is removed before the check, so a failed round leaves no file behind.
    QFile::remove(copy);
    if (open < 0 || save < 0 || read < 0 || write < 0)
        return 1;
    std::printf("%lld bytes, %u spots, %u frames; fastest of %d rounds\n", static_cast<long long>(bytes.size()),
                composition.SpotCount(), composition.TotalFrames(), rounds);
    // Each ratio divides by at least 1e-6 ms so a zero raw time cannot divide by zero; e.g. open
    // 3.0 ms against read 0.5 ms prints 6.0.
    std::printf("open %.3f ms, raw read %.3f ms, ratio %.1f\n", open, read, open / std::max(read, 1e-6));
    std::printf("save %.3f ms, raw write (atomic) %.3f ms, ratio %.1f\n", save, write, save / std::max(write, 1e-6));
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    QGuiApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments().mid(1);
    // Every command needs at least a command name and a path.
    if (args.size() < 2)
        return Usage();
    const QString &command = args[0];
    const QString &path = args[1];
    // Commands are tried in order; one with the wrong argument count falls through to Usage at the
    // end.
    if (command == QLatin1String("summary"))
        return Summary(path);
    if (command == QLatin1String("composition") && args.size() >= 6)
        return MakeComposition(path, args[2], args[3].toInt(), args[4].toInt(), args.mid(5));
    if (command == QLatin1String("png") && args.size() == 4)
        return Picture(path, args[2].toInt(), args[3].toInt());
    if (command == QLatin1String("avi") && args.size() <= 3)
        return Movie(path, args.size() == 3 ? args[2].toInt() : 8);
    if (command == QLatin1String("swf"))
        return WriteBytes(path, swftest::MovingSquareMovie()) ? 0 : 1;
    if (command == QLatin1String("garbage") && args.size() == 3)
        return WriteBytes(path, vx5test::RandomBytes(args[2].toInt(), 24)) ? 0 : 1;
    if (command == QLatin1String("crop") && args.size() == 7) {
        const QImage shot(path);
        // The requested rectangle is clipped to the screenshot, so an unreadable screenshot or a
        // part wholly outside it gives an empty rectangle and exit 1.
        const QRect part = QRect(args[3].toInt(), args[4].toInt(), args[5].toInt(), args[6].toInt()).intersected(shot.rect());
        return !part.isEmpty() && shot.copy(part).save(args[2], "PNG") ? 0 : 1;
    }
    if (command == QLatin1String("bmp") && args.size() == 5)
        return ExportedPicture(path, args[2], args[3].toInt(), args[4].toInt());
    if (command == QLatin1String("file-bench"))
        return FileBench(path, args.size() > 2 ? args[2].toInt() : 50);
    return Usage();
}
