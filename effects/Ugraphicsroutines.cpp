#include "effects/Ugraphicsroutines.h"

#include "model/Ulngstrings.h"

#include <QFileInfo>
#include <QImageReader>
#include <QPainter>

namespace {

// Bytes a decoded picture of the size would take at 32 bits per pixel.
qint64 DecodedBytes(const QSize &size)
{
    return static_cast<qint64>(size.width()) * size.height() * 4;
}

// The reason of a failed read, from the reader's error and what the header said.
ePictureError ReadFailure(const QImageReader &reader, const QFileInfo &file, const QSize &declared)
{
    switch (reader.error()) {
    case QImageReader::FileNotFoundError:
        return ePictureError::Missing;
    case QImageReader::DeviceError:
        return ePictureError::Unreadable;
    case QImageReader::UnsupportedFormatError:
        // The first bytes are not of the extension's kind.
        return ePictureError::UnknownFormat;
    default:
        break;
    }
    const qint64 limit = static_cast<qint64>(QImageReader::allocationLimit()) * 1024 * 1024;
    if (declared.isValid() && limit > 0 && DecodedBytes(declared) > limit)
        return ePictureError::TooLarge;
    // Content that no decoder recognises is of no known kind; content of a known kind that
    // does not decode is damaged.
    if (QImageReader::imageFormat(file.filePath()).isEmpty())
        return ePictureError::UnknownFormat;
    return ePictureError::Damaged;
}

// Reads the first image of the file with the given format's decoder. Qt's allocation limit
// of the image reader turns away pictures too large to decode.
ePictureError ReadFirstImage(QImage &picture, const QString &path, const char *format, bool keepFormat)
{
    picture = QImage();
    const QFileInfo file(path);
    if (!file.exists())
        return ePictureError::Missing;
    if (!file.isFile() || !file.isReadable())
        return ePictureError::Unreadable;
    if (file.size() == 0)
        return ePictureError::Damaged; // nothing left of the picture
    QImageReader reader(path, format);
    reader.setAutoTransform(false);
    const QSize declared = reader.size();
    QImage image;
    if (!reader.read(&image))
        return ReadFailure(reader, file, declared);
    if (image.isNull() || image.width() <= 0 || image.height() <= 0)
        return ePictureError::Damaged;
    if (image.hasAlphaChannel()) {
        // Transparent parts show the black of a new picture.
        QImage composed(image.size(), QImage::Format_RGB32);
        if (composed.isNull())
            return ePictureError::TooLarge;
        composed.fill(Qt::black);
        QPainter painter(&composed);
        painter.drawImage(0, 0, image);
        painter.end();
        picture = composed;
        return ePictureError::None;
    }
    if (keepFormat) {
        picture = image;
        return ePictureError::None;
    }
    picture = image.convertToFormat(QImage::Format_RGB32);
    return picture.isNull() ? ePictureError::TooLarge : ePictureError::None;
}

bool Report(ePictureError error, ePictureError *why)
{
    if (why)
        *why = error;
    return error == ePictureError::None;
}

} // namespace

bool LoadGifFile(QImage &picture, const QString &path, ePictureError *why)
{
    return Report(ReadFirstImage(picture, path, "gif", false), why);
}

bool LoadPictureFile(QImage &picture, const QString &path, ePictureError *why)
{
    picture = QImage();
    // Only local files: an empty path or an address names no file of ours.
    if (path.isEmpty() || path.contains(QLatin1String("://")))
        return Report(ePictureError::Missing, why);
    const qsizetype dot = path.lastIndexOf(QLatin1Char('.'));
    const QString extension = dot < 0 ? QString() : path.mid(dot).toLower();
    if (extension == QLatin1String(".bmp"))
        return Report(ReadFirstImage(picture, path, "bmp", true), why);
    if (extension == QLatin1String(".jpg") || extension == QLatin1String(".jpeg"))
        return Report(ReadFirstImage(picture, path, "jpeg", false), why);
    if (extension == QLatin1String(".gif"))
        return LoadGifFile(picture, path, why);
    if (extension == QLatin1String(".png"))
        return Report(ReadFirstImage(picture, path, "png", false), why);
    if (extension == QLatin1String(".ico"))
        return Report(ReadFirstImage(picture, path, "ico", false), why);
    return Report(QFileInfo::exists(path) ? ePictureError::UnknownFormat : ePictureError::Missing, why);
}

int PictureErrorMessage(ePictureError error)
{
    switch (error) {
    case ePictureError::None:
        return 0;
    case ePictureError::Missing:
        return MsgPictureMissing;
    case ePictureError::UnknownFormat:
        return MsgPictureUnknownFormat;
    case ePictureError::Damaged:
        return MsgPictureDamaged;
    case ePictureError::TooLarge:
        return MsgPictureTooLarge;
    case ePictureError::Unreadable:
        return MsgPictureUnreadable;
    }
    return MsgPictureDamaged;
}

QString PictureErrorText(const TPictureProblem &problem)
{
    if (!problem)
        return QString();
    return Msg(PictureErrorMessage(problem.error)) + QLatin1Char(' ') + problem.path;
}
