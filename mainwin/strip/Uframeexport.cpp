#include "mainwin/strip/Uframeexport.h"

#include "mainwin/strip/Uframestrip.h"

#include "model/Ulngstrings.h"
#include "model/Utcomposition.h"
#include "platform/Ulevelbitmap.h"

#include <QDir>
#include <QImage>
#include <QImageWriter>
#include <QSaveFile>

#include <algorithm>

namespace {

bool Forbidden(QChar c)
{
    static const QString reserved = QStringLiteral("/\\:*?\"<>|");
    return c.unicode() < 32 || c.unicode() == 127 || reserved.contains(c);
}

// The frame as a 24-bit picture of the display's size; pixels a damaged frame lacks are black.
QImage ExportPicture(const TFrm &frame, int width, int height)
{
    static const QList<QRgb> palette = LevelColorTable();
    QImage image(width, height, QImage::Format_RGB888);
    const size_t have = frame.Pixels.size();
    for (int y = 0; y < height; ++y) {
        uchar *line = image.scanLine(y);
        for (int x = 0; x < width; ++x) {
            const size_t i = static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x);
            const QRgb c = palette[i < have ? frame.Pixels[i] : 0];
            *line++ = static_cast<uchar>(qRed(c));
            *line++ = static_cast<uchar>(qGreen(c));
            *line++ = static_cast<uchar>(qBlue(c));
        }
    }
    return image;
}

} // namespace

QString SpotFolderName(const QString &spotName)
{
    QString name = spotName;
    for (QChar &c : name) {
        if (Forbidden(c))
            c = QLatin1Char('_');
    }
    qsizetype start = 0;
    while (start < name.size() && name[start] == QLatin1Char('.'))
        ++start;
    qsizetype end = name.size();
    while (end > start && (name[end - 1] == QLatin1Char(' ') || name[end - 1] == QLatin1Char('.')))
        --end;
    name = name.mid(start, end - start);
    return name.isEmpty() ? Msg(170) : name;
}

QString PaddedNumber(unsigned number, int digits)
{
    return QStringLiteral("%1").arg(number, digits, 10, QLatin1Char('0'));
}

QString SpotFolderOf(int spotNumber, const QString &spotName)
{
    return QLatin1Char('[') + PaddedNumber(static_cast<unsigned>(spotNumber), 3) + QStringLiteral("] ")
           + SpotFolderName(spotName);
}

TFrameExport::TFrameExport(const TComposition &composition, const QString &folder, bool bySpot)
    : m_composition(composition), m_folder(QDir::cleanPath(folder)), m_bySpot(bySpot),
      m_total(composition.TotalFrames())
{
}

bool TFrameExport::Done() const
{
    return m_spot >= static_cast<int>(m_composition.Spots.size());
}

QString TFrameExport::FileName(int spot, unsigned number) const
{
    if (!m_bySpot)
        return m_folder + QLatin1Char('/') + PaddedNumber(number, DecimalDigits(m_total)) + QStringLiteral(".bmp");
    const TSpot &s = m_composition.Spots[static_cast<size_t>(spot)];
    return m_folder + QLatin1Char('/') + SpotFolderOf(spot + 1, s.Name) + QLatin1Char('/')
           + PaddedNumber(number, DecimalDigits(s.FrameCount())) + QStringLiteral(".bmp");
}

bool TFrameExport::EnterSpot()
{
    m_entered = true;
    if (!m_bySpot)
        return true;
    const QString path = m_folder + QLatin1Char('/')
                         + SpotFolderOf(m_spot + 1, m_composition.Spots[static_cast<size_t>(m_spot)].Name);
    if (!QDir().mkpath(path)) {
        m_failed = path;
        return false;
    }
    return true;
}

bool TFrameExport::Step()
{
    while (!Done()) {
        if (!m_entered && !EnterSpot())
            return false;
        const TSpot &spot = m_composition.Spots[static_cast<size_t>(m_spot)];
        if (m_frame >= spot.FrameCount()) {
            ++m_spot;
            m_frame = 0;
            m_entered = false;
            continue;
        }
        const QString path = FileName(m_spot, m_number);
        const TSizeHelper &size = m_composition.Size;
        const QImage picture = ExportPicture(spot.Frames[m_frame], size.widthPx, size.heightPx);
        QSaveFile file(path);
        bool written = file.open(QIODevice::WriteOnly);
        if (written) {
            QImageWriter writer(&file, "bmp");
            written = writer.write(picture) && file.commit();
        }
        ++m_frame;
        ++m_number;
        if (!written) {
            m_failed = path;
            return false;
        }
        return true;
    }
    return true;
}
