#include "effects/Ugraphicsroutines.h"

#include <QImageReader>
#include <QPainter>

namespace {

// Reads the first image of the file with the given format's decoder. Qt's allocation limit
// of the image reader turns away pictures too large to decode.
bool ReadFirstImage(QImage &picture, const QString &path, const char *format, bool keepFormat)
{
    picture = QImage();
    QImageReader reader(path, format);
    reader.setAutoTransform(false);
    QImage image;
    if (!reader.read(&image) || image.isNull() || image.width() <= 0 || image.height() <= 0)
        return false;
    if (image.hasAlphaChannel()) {
        // Transparent parts show the black of a new picture.
        QImage composed(image.size(), QImage::Format_RGB32);
        if (composed.isNull())
            return false;
        composed.fill(Qt::black);
        QPainter painter(&composed);
        painter.drawImage(0, 0, image);
        painter.end();
        picture = composed;
        return true;
    }
    if (keepFormat) {
        picture = image;
        return true;
    }
    picture = image.convertToFormat(QImage::Format_RGB32);
    return !picture.isNull();
}

} // namespace

bool LoadGifFile(QImage &picture, const QString &path)
{
    return ReadFirstImage(picture, path, "gif", false);
}

bool LoadPictureFile(QImage &picture, const QString &path)
{
    picture = QImage();
    const qsizetype dot = path.lastIndexOf(QLatin1Char('.'));
    const QString extension = dot < 0 ? QString() : path.mid(dot).toLower();
    if (extension == QLatin1String(".bmp"))
        return ReadFirstImage(picture, path, "bmp", true);
    if (extension == QLatin1String(".jpg") || extension == QLatin1String(".jpeg"))
        return ReadFirstImage(picture, path, "jpeg", false);
    if (extension == QLatin1String(".gif"))
        return LoadGifFile(picture, path);
    if (extension == QLatin1String(".png"))
        return ReadFirstImage(picture, path, "png", false);
    if (extension == QLatin1String(".ico"))
        return ReadFirstImage(picture, path, "ico", false);
    return false;
}
