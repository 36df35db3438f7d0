#include "model/Ustreams.h"

#include <QIODevice>
#include <QtEndian>

#include <cstring>

TBinaryWriter::TBinaryWriter(QIODevice *device) : m_device(device)
{
    m_ok = device != nullptr && device->isWritable();
}

TBinaryWriter::TBinaryWriter(QByteArray *buffer) : m_buffer(buffer)
{
    m_ok = buffer != nullptr;
}

void TBinaryWriter::WriteBytes(const char *data, qint64 size)
{
    if (!m_ok || size <= 0)
        return;
    if (m_buffer) {
        m_buffer->append(data, size);
    } else if (m_device->write(data, size) != size) {
        m_ok = false;
        return;
    }
    m_written += size;
}

void TBinaryWriter::Fill(qint64 count, uint8_t value)
{
    char chunk[4096];
    std::memset(chunk, value, sizeof chunk);
    while (count > 0 && m_ok) {
        const qint64 n = qMin<qint64>(count, sizeof chunk);
        WriteBytes(chunk, n);
        count -= n;
    }
}

void TBinaryWriter::WriteU16(uint16_t v)
{
    char b[2];
    qToLittleEndian(v, b);
    WriteBytes(b, 2);
}

void TBinaryWriter::WriteU32(uint32_t v)
{
    char b[4];
    qToLittleEndian(v, b);
    WriteBytes(b, 4);
}

void TBinaryWriter::WriteU64(uint64_t v)
{
    char b[8];
    qToLittleEndian(v, b);
    WriteBytes(b, 8);
}

void TBinaryWriter::WriteDouble(double v)
{
    uint64_t bits;
    std::memcpy(&bits, &v, sizeof bits);
    WriteU64(bits);
}

void TBinaryWriter::WriteU16BE(uint16_t v)
{
    char b[2];
    qToBigEndian(v, b);
    WriteBytes(b, 2);
}

void TBinaryWriter::WriteU32BE(uint32_t v)
{
    char b[4];
    qToBigEndian(v, b);
    WriteBytes(b, 4);
}

TBinaryReader::TBinaryReader(QIODevice *device) : m_device(device)
{
    m_ok = device != nullptr && device->isReadable();
}

TBinaryReader::TBinaryReader(QByteArrayView data) : m_data(data) {}

qint64 TBinaryReader::Remaining() const
{
    if (m_device) {
        if (m_device->isSequential())
            return m_device->bytesAvailable();
        return qMax<qint64>(0, m_device->size() - m_device->pos());
    }
    return m_data.size() - m_pos;
}

qint64 TBinaryReader::Position() const
{
    return m_device ? m_device->pos() : m_pos;
}

bool TBinaryReader::ReadBytes(char *data, qint64 size)
{
    if (size < 0) {
        SetDamaged();
        return false;
    }
    if (!m_ok) {
        std::memset(data, 0, static_cast<size_t>(size));
        return false;
    }
    if (size == 0)
        return true;
    if (m_device) {
        qint64 got = 0;
        while (got < size) {
            const qint64 n = m_device->read(data + got, size - got);
            if (n <= 0)
                break;
            got += n;
        }
        if (got != size) {
            std::memset(data + got, 0, static_cast<size_t>(size - got));
            m_ok = false;
            return false;
        }
        return true;
    }
    if (m_data.size() - m_pos < size) {
        std::memset(data, 0, static_cast<size_t>(size));
        m_pos = m_data.size();
        m_ok = false;
        return false;
    }
    std::memcpy(data, m_data.data() + m_pos, static_cast<size_t>(size));
    m_pos += size;
    return true;
}

QByteArray TBinaryReader::ReadBytes(qint64 size)
{
    if (size < 0 || size > Remaining()) {
        if (size < 0)
            SetDamaged();
        else
            m_ok = false;
        return {};
    }
    QByteArray out(size, Qt::Uninitialized);
    if (!ReadBytes(out.data(), size))
        return {};
    return out;
}

bool TBinaryReader::Skip(qint64 size)
{
    if (!m_ok)
        return false;
    if (size < 0 || size > Remaining()) {
        m_ok = false;
        return false;
    }
    if (m_device) {
        const bool skipped = m_device->isSequential() ? m_device->skip(size) == size
                                                       : m_device->seek(m_device->pos() + size);
        if (!skipped)
            m_ok = false;
        return skipped;
    }
    m_pos += size;
    return true;
}

uint8_t TBinaryReader::ReadU8()
{
    char b = 0;
    ReadBytes(&b, 1);
    return static_cast<uint8_t>(b);
}

uint16_t TBinaryReader::ReadU16()
{
    char b[2];
    return ReadBytes(b, 2) ? qFromLittleEndian<uint16_t>(b) : 0;
}

uint32_t TBinaryReader::ReadU32()
{
    char b[4];
    return ReadBytes(b, 4) ? qFromLittleEndian<uint32_t>(b) : 0;
}

uint64_t TBinaryReader::ReadU64()
{
    char b[8];
    return ReadBytes(b, 8) ? qFromLittleEndian<uint64_t>(b) : 0;
}

double TBinaryReader::ReadDouble()
{
    const uint64_t bits = ReadU64();
    double v;
    std::memcpy(&v, &bits, sizeof v);
    return v;
}

uint16_t TBinaryReader::ReadU16BE()
{
    char b[2];
    return ReadBytes(b, 2) ? qFromBigEndian<uint16_t>(b) : 0;
}

uint32_t TBinaryReader::ReadU32BE()
{
    char b[4];
    return ReadBytes(b, 4) ? qFromBigEndian<uint32_t>(b) : 0;
}

namespace {

void WriteUtf16(TBinaryWriter &out, QStringView text)
{
    QByteArray bytes(text.size() * 2, Qt::Uninitialized);
    for (qsizetype i = 0; i < text.size(); ++i)
        qToLittleEndian<uint16_t>(text[i].unicode(), bytes.data() + 2 * i);
    out.WriteBytes(bytes);
}

// Characters of UTF-16LE bytes up to the first zero character.
QString FromUtf16UpToZero(const QByteArray &bytes)
{
    QString text;
    text.reserve(bytes.size() / 2);
    for (qsizetype i = 0; i + 1 < bytes.size(); i += 2) {
        const char16_t c = qFromLittleEndian<uint16_t>(bytes.constData() + i);
        if (c == 0)
            break;
        text.append(QChar(c));
    }
    return text;
}

} // namespace

void WriteStreamString(TBinaryWriter &out, const QString &text, int capacity)
{
    const QStringView part = QStringView(text).left(qMax(0, capacity));
    out.WriteI32(static_cast<int32_t>(part.size() * 2));
    WriteUtf16(out, part);
}

bool ReadStreamStringBuf(TBinaryReader &in, QString &text, int capacity)
{
    const int32_t length = in.ReadI32();
    if (!in.ok() || length == 0)
        return in.ok();
    if (length < 0 || (length & 1) != 0 || length > in.Remaining()) {
        in.SetDamaged();
        return false;
    }
    const qint64 keep = qMin<qint64>(length, 2 * static_cast<qint64>(qMax(0, capacity)));
    const QByteArray bytes = in.ReadBytes(keep);
    if (!in.ok())
        return false;
    text = FromUtf16UpToZero(bytes);
    if (keep < length) {
        in.Skip(length - keep);
        in.SetDamaged();
        return false;
    }
    return true;
}

void WriteStreamCharString(TBinaryWriter &out, const QString &text)
{
    out.WriteI32(static_cast<int32_t>(text.size()));
    WriteUtf16(out, text);
}

bool ReadStreamString(TBinaryReader &in, QString &text)
{
    const int32_t count = in.ReadI32();
    if (!in.ok() || count == 0)
        return in.ok();
    if (count < 0 || 2 * static_cast<qint64>(count) > in.Remaining()) {
        in.SetDamaged();
        return false;
    }
    const QByteArray bytes = in.ReadBytes(2 * static_cast<qint64>(count));
    if (!in.ok())
        return false;
    text = FromUtf16UpToZero(bytes);
    return true;
}

void WriteStreamFont(TBinaryWriter &out, const TFontRecord *font)
{
    if (!font)
        return;
    WriteStreamCharString(out, font->name);
    out.WriteU8(font->charset);
    out.WriteI32(font->color);
    out.WriteI32(font->size);
    out.WriteU8(font->style & 0x0F);
}

bool ReadStreamFont(TBinaryReader &in, TFontRecord *font)
{
    if (!font)
        return in.ok();
    QString name = font->name;
    ReadStreamString(in, name);
    const uint8_t charset = in.ReadU8();
    const int32_t color = in.ReadI32();
    const int32_t size = in.ReadI32();
    const uint8_t style = in.ReadU8();
    if (!in.ok())
        return false;
    font->name = name;
    font->charset = charset;
    font->color = color;
    font->size = size;
    font->style = style & 0x0F;
    return true;
}
