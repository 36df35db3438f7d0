// Writes the ten digit strips KRV_1.bmp .. KRV_10.bmp into the given folder, and with
// --preview also a magnified PNG of each for looking them over.
#include <QDir>
#include <QGuiApplication>
#include <QTextStream>

#include "model/Uglobaldefs.h"
#include "platform/Ufileio.h"
#include "tools/digitstrips/Udigitstrips.h"

namespace {

bool Write(const QString &path, const QByteArray &bytes)
{
    return SaveFileBytes(path, bytes);
}

} // namespace

int main(int argc, char **argv)
{
    QGuiApplication app(argc, argv);
    QStringList args = QGuiApplication::arguments();
    // Drops the program path so that only the folder and any flags remain.
    args.removeFirst();
    // removeAll takes out every copy of the flag wherever it stands, so the flag may come before
    // or after the folder, and repeating it changes nothing.
    const bool preview = args.removeAll(QStringLiteral("--preview")) > 0;
    QTextStream err(stderr);
    if (args.size() != 1) {
        err << "usage: vx5digitstrips [--preview] <output folder>\n";
        // Exit code 2 means a usage error; 1 means a folder or file could not be made.
        return 2;
    }
    const QDir folder(args.first());
    // mkpath also creates any missing parent folders.
    if (!folder.exists() && !QDir().mkpath(folder.path())) {
        err << "cannot create " << folder.path() << "\n";
        return 1;
    }
    for (int n = 1; n <= DigitStripCount; ++n) {
        const QImage strip = DigitStripImage(n);
        const QString path = folder.filePath(DigitStripFileName(n));
        if (!Write(path, Bmp24(strip))) {
            err << "cannot write " << path << "\n";
            return 1;
        }
        if (preview) {
            // An integer zoom that brings the preview to about 192 pixels high, never less than 2:
            // a 16-pixel strip gives 12, and a 120-pixel strip gives 1, which is raised to 2.
            const int zoom = std::max(2, 192 / strip.height());
            // Fast transformation repeats pixels without smoothing, so every glyph pixel stays a
            // hard square.
            const QImage big = strip.scaled(strip.size() * zoom, Qt::IgnoreAspectRatio, Qt::FastTransformation);
            big.save(folder.filePath(QStringLiteral("preview_%1.png").arg(n)));
        }
    }
    return 0;
}
