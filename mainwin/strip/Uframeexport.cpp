#include "mainwin/strip/Uframeexport.h"

#include "mainwin/strip/Uframestrip.h"

#include "model/Ulngstrings.h"
#include "model/Utcomposition.h"
#include "platform/Ulevelbitmap.h"

#include <QDir>
#include <QFile>
#include <QTemporaryFile>

#include <algorithm>
#include <filesystem>
#include <system_error>

namespace {

bool Forbidden(QChar c)
{
    static const QString reserved = QStringLiteral("/\\:*?\"<>|");
    return c.unicode() < 32 || c.unicode() == 127 || reserved.contains(c);
}

// The frame as a 24-bit BMP file of the display's size (rows from the bottom, each padded
// to 4 bytes, blue-green-red); pixels a damaged frame lacks are black. Written here rather
// than through QImage: the export writes thousands of these, and the level palette maps
// straight to the file's bytes.
QByteArray BmpBytes(const TFrm &frame, int width, int height)
{
    static const QList<QRgb> palette = LevelColorTable();
    const int stride = (width * 3 + 3) / 4 * 4;
    const uint32_t imageSize = static_cast<uint32_t>(stride) * static_cast<uint32_t>(height);
    QByteArray bytes(static_cast<qsizetype>(54 + imageSize), '\0');
    auto *b = reinterpret_cast<uint8_t *>(bytes.data());
    auto put16 = [&](int at, uint32_t v) {
        b[at] = static_cast<uint8_t>(v);
        b[at + 1] = static_cast<uint8_t>(v >> 8);
    };
    auto put32 = [&](int at, uint32_t v) {
        put16(at, v & 0xFFFF);
        put16(at + 2, v >> 16);
    };
    b[0] = 'B';
    b[1] = 'M';
    put32(2, 54 + imageSize);  // file size
    put32(10, 54);             // pixel data offset
    put32(14, 40);             // info header size
    put32(18, static_cast<uint32_t>(width));
    put32(22, static_cast<uint32_t>(height));
    put16(26, 1);              // planes
    put16(28, 24);             // bits per pixel
    put32(34, imageSize);
    put32(38, 2835);           // 72 dpi
    put32(42, 2835);
    const size_t have = frame.Pixels.size();
    for (int y = 0; y < height; ++y) {
        uint8_t *out = b + 54 + static_cast<size_t>(height - 1 - y) * static_cast<size_t>(stride);
        const size_t row = static_cast<size_t>(y) * static_cast<size_t>(width);
        for (int x = 0; x < width; ++x) {
            const size_t i = row + static_cast<size_t>(x);
            const QRgb c = palette[i < have ? frame.Pixels[i] : 0];
            *out++ = static_cast<uint8_t>(qBlue(c));
            *out++ = static_cast<uint8_t>(qGreen(c));
            *out++ = static_cast<uint8_t>(qRed(c));
        }
    }
    return bytes;
}

// Writes the file under a temporary name beside it and renames it over the name, so the
// name holds either its old content or the whole new file. Unlike QSaveFile nothing is
// forced to the disk per file: an export writes thousands of files, and waiting for the disk
// after each made it forty times slower than writing them.
bool WriteReplacing(const QString &path, const QByteArray &bytes)
{
    QTemporaryFile temp(path + QStringLiteral(".XXXXXX"));
    if (!temp.open() || temp.write(bytes) != bytes.size() || !temp.flush())
        return false;
    // A temporary file is the owner's alone; an exported picture is readable by everyone.
    temp.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup
                        | QFileDevice::ReadOther);
    std::error_code error;
    std::filesystem::rename(std::filesystem::path(QFile::encodeName(temp.fileName()).toStdString()),
                            std::filesystem::path(QFile::encodeName(path).toStdString()), error);
    if (error)
        return false;
    temp.setAutoRemove(false);
    return true;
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
        const QByteArray bytes = BmpBytes(spot.Frames[m_frame], size.widthPx, size.heightPx);
        const bool written = WriteReplacing(path, bytes);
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
