#include "effects/Ugraphicsroutines.h"

#include "model/Ulngstrings.h"
#include "platform/Ufileio.h"

#include <QFile>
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
ePictureError ReadFailure(const QImageReader &reader, QIODevice &file, const QSize &declared)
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
    if (!file.seek(0) || QImageReader::imageFormat(&file).isEmpty())
        return ePictureError::UnknownFormat;
    return ePictureError::Damaged;
}

// How a picture is read: at its own size, or reduced to fit into a bound (a preview).
struct TReadSize
{
    QSize bound;              // empty: the picture's own size
    QSize *fullSize = nullptr; // receives the picture's own size
};

bool Exceeds(const QSize &size, const QSize &bound)
{
    return !bound.isEmpty() && (size.width() > bound.width() || size.height() > bound.height());
}

QSize FittedInto(const QSize &size, const QSize &bound)
{
    return size.scaled(bound, Qt::KeepAspectRatio).expandedTo(QSize(1, 1));
}

// Reads the first image of the file with the given format's decoder. Qt's allocation limit
// of the image reader turns away pictures too large to decode.
ePictureError ReadFirstImage(QImage &picture, const QString &path, const char *format, bool keepFormat,
                             const TReadSize &size = {})
{
    picture = QImage();
    if (!QFileInfo::exists(path))
        return ePictureError::Missing;
    // A folder, a named pipe or a device is no picture, and is never waited on.
    QFile file(path);
    if (!OpenFileForReading(file))
        return ePictureError::Unreadable;
    if (file.size() == 0)
        return ePictureError::Damaged; // nothing left of the picture
    QImageReader reader(&file, format);
    reader.setAutoTransform(false);
    const QSize declared = reader.size();
    // The decoders that can (JPEG) decode straight at the reduced size; Qt reduces the
    // others' pictures as it reads them.
    if (declared.isValid() && Exceeds(declared, size.bound))
        reader.setScaledSize(FittedInto(declared, size.bound));
    QImage image;
    if (!reader.read(&image))
        return ReadFailure(reader, file, declared);
    if (image.isNull() || image.width() <= 0 || image.height() <= 0)
        return ePictureError::Damaged;
    if (size.fullSize)
        *size.fullSize = declared.isValid() ? declared : image.size();
    if (Exceeds(image.size(), size.bound)) {
        // A kind whose size the header does not tell (an icon file): reduced after reading.
        image = image.scaled(FittedInto(image.size(), size.bound), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        if (image.isNull())
            return ePictureError::TooLarge;
    }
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

// The picture kinds by lower-cased extension; the bmp decoder keeps the file's own format.
ePictureError LoadByExtension(QImage &picture, const QString &path, const TReadSize &size)
{
    picture = QImage();
    // Only local files: an empty path or an address names no file of ours.
    if (path.isEmpty() || path.contains(QLatin1String("://")))
        return ePictureError::Missing;
    const qsizetype dot = path.lastIndexOf(QLatin1Char('.'));
    const QString extension = dot < 0 ? QString() : path.mid(dot).toLower();
    if (extension == QLatin1String(".bmp"))
        return ReadFirstImage(picture, path, "bmp", true, size);
    if (extension == QLatin1String(".jpg") || extension == QLatin1String(".jpeg"))
        return ReadFirstImage(picture, path, "jpeg", false, size);
    if (extension == QLatin1String(".gif"))
        return ReadFirstImage(picture, path, "gif", false, size);
    if (extension == QLatin1String(".png"))
        return ReadFirstImage(picture, path, "png", false, size);
    if (extension == QLatin1String(".ico"))
        return ReadFirstImage(picture, path, "ico", false, size);
    return QFileInfo::exists(path) ? ePictureError::UnknownFormat : ePictureError::Missing;
}

} // namespace

bool LoadGifFile(QImage &picture, const QString &path, ePictureError *why)
{
    return Report(ReadFirstImage(picture, path, "gif", false), why);
}

bool LoadPictureFile(QImage &picture, const QString &path, ePictureError *why)
{
    return Report(LoadByExtension(picture, path, {}), why);
}

bool LoadPicturePreview(QImage &picture, const QString &path, QSize bound, QSize *fullSize, ePictureError *why)
{
    if (fullSize)
        *fullSize = QSize();
    return Report(LoadByExtension(picture, path, TReadSize{bound, fullSize}), why);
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
