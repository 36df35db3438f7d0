/*
 * Little-endian binary writing and reading over a Qt device, a byte array or a memory view, and
 * the stream's string and font records built on them. TBinaryWriter sends every write through
 * WriteBytes, which appends to the buffer or writes to the device and counts the bytes; after a
 * short write it stops writing for good. TBinaryReader reads from a memory view, straight from a
 * device, or through its own buffer, whose unread bytes lie between m_begin and m_end. Position
 * and Remaining subtract those buffered, unread bytes from the device's figures. A failed read
 * zero-fills its output and clears ok(), and every later read then fails too, so a caller can read
 * a whole record and check ok() once, as ReadStreamFont does.
 */
#include "model/Ustreams.h"

#include <QFileDevice>
#include <QIODevice>
#include <QtEndian>

#include <cstring>

TBinaryWriter::TBinaryWriter(QIODevice *device) : m_device(device)
{
    // A null or unwritable device leaves the writer failed from the start, so every write is
    // skipped.
    m_ok = device != nullptr && device->isWritable();
}

TBinaryWriter::TBinaryWriter(QByteArray *buffer) : m_buffer(buffer)
{
    m_ok = buffer != nullptr;
}

void TBinaryWriter::WriteBytes(const char *data, qint64 size)
{
    // Once failed, the writer stays failed: later writes do nothing and m_written stops growing.
    if (!m_ok || size <= 0)
        return;
    if (m_buffer) {
        m_buffer->append(data, size);
    } else if (m_device->write(data, size) != size) {
        // A partial device write is not retried, and the bytes it did write are not added to
        // m_written.
        m_ok = false;
        return;
    }
    m_written += size;
}

void TBinaryWriter::Fill(qint64 count, uint8_t value)
{
    // Writes count copies of value in 4096-byte chunks, e.g. 10000 bytes as 4096, 4096 and 1808,
    // and stops early after a failed write.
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
    // The double goes out as its raw 64-bit pattern in little-endian order, the counterpart of
    // ReadDouble.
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

TBinaryReader::TBinaryReader(QIODevice *device, qint64 bufferSize) : TBinaryReader(device)
{
    // Without a positive size the reader has no buffer and reads straight from the device; the
    // buffer starts uninitialized, and only bytes between m_begin and m_end are ever read from it.
    if (bufferSize > 0) {
        m_capacity = bufferSize;
        m_buffer = std::make_unique_for_overwrite<char[]>(static_cast<size_t>(bufferSize));
    }
}

TBinaryReader::TBinaryReader(QByteArrayView data) : m_data(data) {}

TBinaryReader::~TBinaryReader() = default;

qint64 TBinaryReader::Remaining() const
{
    if (m_device) {
        // A sequential device has no size, so what remains is what it has ready now plus the
        // unread buffered bytes.
        if (m_device->isSequential())
            return m_device->bytesAvailable() + Buffered();
        // Position already subtracts the buffered bytes; qMax keeps the result at zero when the
        // position lies past the size.
        return qMax<qint64>(0, m_device->size() - Position());
    }
    return m_data.size() - m_pos;
}

qint64 TBinaryReader::Position() const
{
    // The device is ahead of the reader by the bytes buffered but not yet read.
    return m_device ? m_device->pos() - Buffered() : m_pos;
}

qint64 TBinaryReader::ReadDevice(char *data, qint64 size)
{
    qint64 got = 0;
    // A device read may return fewer bytes than asked, so the loop goes on until size is reached
    // or read returns 0 or -1, and reports how many arrived.
    while (got < size) {
        const qint64 n = m_device->read(data + got, size - got);
        if (n <= 0)
            break;
        got += n;
    }
    return got;
}

bool TBinaryReader::Fill(qint64 need)
{
    // need must not exceed m_capacity: a full buffer asks the device for zero bytes, gets 0 and
    // returns false.
    if (Buffered() >= need)
        return true;
    // What is left moves to the front, then the device fills the rest.
    if (m_begin > 0) {
        std::memmove(m_buffer.get(), m_buffer.get() + m_begin, static_cast<size_t>(Buffered()));
        m_end -= m_begin;
        m_begin = 0;
    }
    // When the device stops before need bytes, false is returned but what was read stays buffered,
    // and ReadBytes takes it.
    while (m_end < need) {
        const qint64 n = m_device->read(m_buffer.get() + m_end, m_capacity - m_end);
        if (n <= 0)
            return false;
        m_end += n;
    }
    return true;
}

bool TBinaryReader::ReadBytes(char *data, qint64 size)
{
    // A negative size marks the stream damaged instead of merely failed, as ReadInto and the
    // QByteArray ReadBytes also do.
    if (size < 0) {
        SetDamaged();
        return false;
    }
    if (!m_ok) {
        // A failed reader zero-fills the output, so fixed fields read after a failure come out as
        // zeros.
        std::memset(data, 0, static_cast<size_t>(size));
        return false;
    }
    if (size == 0)
        return true;
    if (m_device) {
        qint64 got = 0;
        if (m_buffer) {
            // Small reads come from the buffer, refilled as needed; a read larger than the
            // buffer takes what is buffered and the rest straight from the device.
            got = qMin(size, Buffered());
            std::memcpy(data, m_buffer.get() + m_begin, static_cast<size_t>(got));
            m_begin += got;
            // With a 4096-byte buffer holding 10 bytes, a 100-byte read takes the 10, then
            // Fill(90) and copies 90; a 5000-byte read takes the 10 and, since 4990 is not below
            // the capacity, reads the other 4990 from the device.
            if (got < size && size - got < m_capacity && Fill(size - got)) {
                std::memcpy(data + got, m_buffer.get() + m_begin, static_cast<size_t>(size - got));
                m_begin += size - got;
                got = size;
            } else if (got < size) {
                // Fill() may have buffered a part without reaching the size: take it first.
                const qint64 part = qMin(size - got, Buffered());
                std::memcpy(data + got, m_buffer.get() + m_begin, static_cast<size_t>(part));
                m_begin += part;
                got += part;
                // The buffer is drained, so the device's position equals the reader's and Position
                // stays right while reading on.
                m_begin = m_end = 0; // empty now: the device reads on past it
                got += ReadDevice(data + got, size - got);
            }
        } else {
            got = ReadDevice(data, size);
        }
        if (got != size) {
            // On a short read the tail is zeroed and the reader fails; the bytes already consumed
            // are not given back.
            std::memset(data + got, 0, static_cast<size_t>(size - got));
            m_ok = false;
            return false;
        }
        return true;
    }
    if (m_data.size() - m_pos < size) {
        std::memset(data, 0, static_cast<size_t>(size));
        // The position moves to the end, so Remaining gives 0 afterwards.
        m_pos = m_data.size();
        m_ok = false;
        return false;
    }
    std::memcpy(data, m_data.data() + m_pos, static_cast<size_t>(size));
    m_pos += size;
    return true;
}

bool TBinaryReader::ReadInto(std::vector<uint8_t> &out, qint64 size)
{
    if (size < 0) {
        SetDamaged();
        out.clear();
        return false;
    }
    // out is replaced, never appended to.
    const auto take = [&out](const char *from, qint64 n) {
        const auto *bytes = reinterpret_cast<const uint8_t *>(from);
        out.assign(bytes, bytes + n);
    };
    if (!m_ok) {
        out.clear();
        return false;
    }
    if (!m_device) {
        if (m_data.size() - m_pos < size) {
            m_pos = m_data.size();
            m_ok = false;
            out.clear();
            return false;
        }
        take(m_data.data() + m_pos, size);
        m_pos += size;
        return true;
    }
    // A read that fits the buffer is copied once from the buffer into out; larger reads go through
    // ReadBytes into out's storage.
    if (m_buffer && size <= m_capacity) {
        if (!Fill(size)) {
            // What Fill buffered of a short read is dropped, since the reader is failed.
            m_begin = m_end = 0;
            m_ok = false;
            out.clear();
            return false;
        }
        take(m_buffer.get() + m_begin, size);
        m_begin += size;
        return true;
    }
    out.resize(static_cast<size_t>(size));
    if (!ReadBytes(reinterpret_cast<char *>(out.data()), size)) {
        out.clear();
        return false;
    }
    return true;
}

QByteArray TBinaryReader::ReadBytes(qint64 size)
{
    // Checking Remaining first keeps a damaged size field from allocating more than the source
    // holds; on a sequential device this also refuses sizes beyond what the device has ready now.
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
    // Skipping past the end fails the reader and moves nothing.
    if (size < 0 || size > Remaining()) {
        m_ok = false;
        return false;
    }
    if (m_device) {
        const qint64 buffered = qMin(size, Buffered());
        m_begin += buffered;
        const qint64 rest = size - buffered;
        if (rest == 0)
            return true;
        m_begin = m_end = 0; // empty now: the device moves on past it
        // A sequential device skips by reading; others seek from the device's own position, which
        // equals the reader's now the buffer is empty.
        const bool skipped = m_device->isSequential() ? m_device->skip(rest) == rest
                                                       : m_device->seek(m_device->pos() + rest);
        if (!skipped)
            m_ok = false;
        return skipped;
    }
    m_pos += size;
    return true;
}

// Fills the parts in order and returns false if the data runs short; the parts filled before that
// stay consumed, and ok() is cleared only when the final seek fails.
bool TBinaryReader::TryReadScatter(std::span<const TScatterPart> parts)
{
    if (!m_ok)
        return false;
    size_t next = 0;
    if (!m_device) {
        for (; next < parts.size(); ++next) {
            const TScatterPart &part = parts[next];
            if (m_data.size() - m_pos < part.size)
                return false;
            std::memcpy(part.data, m_data.data() + m_pos, static_cast<size_t>(part.size));
            m_pos += part.size;
        }
        return true;
    }
    // What the buffer holds goes first.
    qint64 inPart = 0;
    // inPart counts the bytes of the current part already filled, so a part split between the
    // buffer and the device continues where the buffer stopped.
    while (next < parts.size() && Buffered() > 0) {
        const TScatterPart &part = parts[next];
        const qint64 n = qMin(part.size - inPart, Buffered());
        std::memcpy(static_cast<char *>(part.data) + inPart, m_buffer.get() + m_begin, static_cast<size_t>(n));
        m_begin += n;
        inPart += n;
        if (inPart == part.size) {
            ++next;
            inPart = 0;
        }
    }
    if (next == parts.size())
        return true;
    auto *file = qobject_cast<QFileDevice *>(m_device);
    // One ScatterRead call at the file's offset serves all the remaining parts; this path is taken
    // only for an unbuffered, random-access file with an open handle and a reader that has a
    // buffer.
    if (m_buffer && file && file->handle() >= 0 && !file->isSequential() && file->openMode().testFlag(QIODevice::Unbuffered)) {
        // The buffer is empty: the file's position is the reader's.
        m_begin = m_end = 0;
        std::vector<TScatterPart> rest(parts.begin() + static_cast<std::ptrdiff_t>(next), parts.end());
        // The first remaining part may be partly filled from the buffer: its start moves on by
        // inPart and its size shrinks by as much.
        rest.front().data = static_cast<char *>(rest.front().data) + inPart;
        rest.front().size -= inPart;
        qint64 wanted = 0;
        for (const TScatterPart &part : rest)
            wanted += part.size;
        const qint64 start = file->pos();
        const qint64 got = ScatterRead(file->handle(), start, rest);
        // The file's position is moved past what ScatterRead reported (not at all for a negative
        // count), so later reads go on from there even after a short read.
        if (!file->seek(start + qMax<qint64>(0, got))) {
            m_ok = false;
            return false;
        }
        return got == wanted;
    }
    // Any other device: part by part through the buffer, or straight from the device.
    for (; next < parts.size(); ++next) {
        char *to = static_cast<char *>(parts[next].data) + inPart;
        qint64 n = parts[next].size - inPart;
        inPart = 0;
        while (n > 0) {
            qint64 k = 0;
            if (m_buffer) {
                // Fill(1) waits for at least one byte but takes whatever the device gives, up to
                // the capacity.
                if (Buffered() == 0 && !Fill(1))
                    return false;
                k = qMin(n, Buffered());
                std::memcpy(to, m_buffer.get() + m_begin, static_cast<size_t>(k));
                m_begin += k;
            } else {
                k = ReadDevice(to, n);
                if (k == 0)
                    return false;
            }
            to += k;
            n -= k;
        }
    }
    return true;
}

bool TBinaryReader::CanSeekBack() const
{
    // A memory view or random-access device can go back anywhere; a sequential device only within
    // what its buffer still holds.
    return !m_device || !m_device->isSequential();
}

bool TBinaryReader::SeekBack(qint64 position)
{
    // Only backwards or to the current position, and never on a failed reader.
    if (!m_ok || position < 0 || position > Position())
        return false;
    if (!m_device) {
        m_pos = position;
        return true;
    }
    // Example: a device at 1000 with m_end 300 puts buffer byte 0 at 700, so going back to 750
    // sets m_begin to 50 without touching the device.
    const qint64 bufferStart = m_device->pos() - m_end; // device position of buffer byte 0
    if (m_buffer && position >= bufferStart) {
        m_begin = position - bufferStart;
        return true;
    }
    if (m_device->isSequential() || !m_device->seek(position))
        return false;
    m_begin = m_end = 0;
    return true;
}

uint8_t TBinaryReader::ReadU8()
{
    char b = 0;
    // A failed read leaves 0, as every integer reader here returns.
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
    // A failed read gives the bit pattern 0, which is 0.0.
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
    // Each UTF-16 code unit is written little-endian; a surrogate pair goes out as two units.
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
    // An odd last byte is ignored, and the text ends at the first zero code unit.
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
    // The length written counts bytes: capacity 3 with "abcdef" writes 6 and then "abc"; a
    // negative capacity writes length 0 and no characters.
    const QStringView part = QStringView(text).left(qMax(0, capacity));
    out.WriteI32(static_cast<int32_t>(part.size() * 2));
    WriteUtf16(out, part);
}

bool ReadStreamStringBuf(TBinaryReader &in, QString &text, int capacity)
{
    const int32_t length = in.ReadI32();
    // A zero length returns ok() and leaves text as it was.
    if (!in.ok() || length == 0)
        return in.ok();
    // An odd, negative or too large byte count cannot be a string of this stream, so the stream is
    // marked damaged.
    if (length < 0 || (length & 1) != 0 || length > in.Remaining()) {
        in.SetDamaged();
        return false;
    }
    // Example: capacity 3 and length 10 keep 6 bytes; text gets three characters, the other 4
    // bytes are skipped and the call reports damage.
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
    // Unlike WriteStreamString, the count is in characters, not bytes, and the text is not cut.
    out.WriteI32(static_cast<int32_t>(text.size()));
    WriteUtf16(out, text);
}

bool ReadStreamString(TBinaryReader &in, QString &text)
{
    const int32_t count = in.ReadI32();
    if (!in.ok() || count == 0)
        return in.ok();
    // Doubling in qint64 keeps a large count from overflowing before the check.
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
    // A null font writes nothing, so the stream then holds no font record at all.
    if (!font)
        return;
    WriteStreamCharString(out, font->name);
    out.WriteU8(font->charset);
    out.WriteI32(font->color);
    out.WriteI32(font->size);
    // Only the low four bits of style are written, and ReadStreamFont masks the same bits.
    out.WriteU8(font->style & 0x0F);
}

bool ReadStreamFont(TBinaryReader &in, TFontRecord *font)
{
    if (!font)
        return in.ok();
    // Starting from font->name means a zero-length name on the stream keeps the old name.
    QString name = font->name;
    ReadStreamString(in, name);
    const uint8_t charset = in.ReadU8();
    const int32_t color = in.ReadI32();
    const int32_t size = in.ReadI32();
    const uint8_t style = in.ReadU8();
    // font changes only when all five fields were read; after a failure it stays as it was.
    if (!in.ok())
        return false;
    font->name = name;
    font->charset = charset;
    font->color = color;
    font->size = size;
    font->style = style & 0x0F;
    return true;
}
