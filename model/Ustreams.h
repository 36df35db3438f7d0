#pragma once
// Binary reader and writer used by every record of the program: little-endian numbers for
// files, big-endian numbers for what a display controller receives. A failed write, a short
// read or a record that finds an impossible value leaves the stream failed; record readers
// test ok() at the end instead of checking every field.

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include "platform/Uscatterread.h"

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

class QIODevice;

class TBinaryWriter
{
public:
    // Writes to a device (file, QSaveFile, QBuffer) at its position.
    explicit TBinaryWriter(QIODevice *device);
    // Appends to a byte array (device packets, in-memory records).
    explicit TBinaryWriter(QByteArray *buffer);

    bool ok() const { return m_ok; }
    qint64 written() const { return m_written; }

    void WriteBytes(const char *data, qint64 size);
    void WriteBytes(QByteArrayView data) { WriteBytes(data.data(), data.size()); }
    void Fill(qint64 count, uint8_t value = 0);

    void WriteU8(uint8_t v) { const char c = static_cast<char>(v); WriteBytes(&c, 1); }
    void WriteI8(int8_t v) { WriteU8(static_cast<uint8_t>(v)); }
    void WriteBool(bool v) { WriteU8(v ? 1 : 0); }
    void WriteU16(uint16_t v);
    void WriteI16(int16_t v) { WriteU16(static_cast<uint16_t>(v)); }
    void WriteU32(uint32_t v);
    void WriteI32(int32_t v) { WriteU32(static_cast<uint32_t>(v)); }
    void WriteU64(uint64_t v);
    void WriteI64(int64_t v) { WriteU64(static_cast<uint64_t>(v)); }
    void WriteDouble(double v);
    // Big-endian forms for device numbers.
    void WriteU16BE(uint16_t v);
    void WriteU32BE(uint32_t v);

private:
    QIODevice *m_device = nullptr;
    QByteArray *m_buffer = nullptr;
    bool m_ok = true;
    qint64 m_written = 0;
};

class TBinaryReader
{
public:
    // Reads from a device at its position, field by field; Remaining() is size() - pos().
    explicit TBinaryReader(QIODevice *device);
    // Reads from a device through a buffer of its own of bufferSize bytes, so that records
    // of many small fields cost no device call each (a whole file read at once; open the
    // file unbuffered). The reader reads ahead: the device's position runs ahead of
    // Position(), and nobody else may read the device while the reader is in use.
    TBinaryReader(QIODevice *device, qint64 bufferSize);
    // Reads from memory; the bytes must outlive the reader.
    explicit TBinaryReader(QByteArrayView data);
    ~TBinaryReader();
    TBinaryReader(const TBinaryReader &) = delete;
    TBinaryReader &operator=(const TBinaryReader &) = delete;

    // False after a short read or after a record reported damage.
    bool ok() const { return m_ok; }
    // A record found a value no writer produces (bad length, out-of-range field).
    void SetDamaged() { m_ok = false; m_damaged = true; }
    bool damaged() const { return m_damaged; }
    // Bytes left to read.
    qint64 Remaining() const;
    qint64 Position() const;

    // Reads exactly size bytes or fails (the destination is zero-filled on failure).
    bool ReadBytes(char *data, qint64 size);
    QByteArray ReadBytes(qint64 size);
    // Reads exactly size bytes into the vector, which takes that size; the bytes are copied
    // once, without filling the vector first. On failure the vector is emptied.
    bool ReadInto(std::vector<uint8_t> &out, qint64 size);
    // Skips size bytes; fails when fewer remain.
    bool Skip(qint64 size);

    // Reads the parts' sizes one after the other into the parts' memory; from a file (a
    // buffered reader of a QFile) the bytes beyond the buffer go straight into the parts,
    // many parts per call to the system. Never fails the stream: false when the stream
    // ended (or the device failed) before the last part was filled; the position is then
    // after the bytes that were read.
    bool TryReadScatter(std::span<const TScatterPart> parts);
    // Puts the reader back at an earlier position (a value of Position()) of a stream that
    // is still good: memory, or a device that can seek. False when it cannot.
    bool SeekBack(qint64 position);
    // Whether SeekBack can work: memory, or a device that seeks.
    bool CanSeekBack() const;

    uint8_t ReadU8();
    int8_t ReadI8() { return static_cast<int8_t>(ReadU8()); }
    bool ReadBool() { return ReadU8() != 0; }
    uint16_t ReadU16();
    int16_t ReadI16() { return static_cast<int16_t>(ReadU16()); }
    uint32_t ReadU32();
    int32_t ReadI32() { return static_cast<int32_t>(ReadU32()); }
    uint64_t ReadU64();
    int64_t ReadI64() { return static_cast<int64_t>(ReadU64()); }
    double ReadDouble();
    uint16_t ReadU16BE();
    uint32_t ReadU32BE();

private:
    // Buffered device: bytes m_begin..m_end of m_buffer are read from the device and not
    // yet taken.
    qint64 Buffered() const { return m_end - m_begin; }
    // Reads from the device until at least `need` bytes are buffered (need <= capacity) or
    // the device has no more; true when they are there.
    bool Fill(qint64 need);
    // Reads straight from the device into data; the number of bytes read.
    qint64 ReadDevice(char *data, qint64 size);

    QIODevice *m_device = nullptr;
    QByteArrayView m_data;
    qint64 m_pos = 0;
    bool m_ok = true;
    bool m_damaged = false;
    std::unique_ptr<char[]> m_buffer;
    qint64 m_capacity = 0;
    qint64 m_begin = 0;
    qint64 m_end = 0;
};

// Capacity, in characters, that every writer of the byte-length text form passes.
constexpr int StreamStringCapacity = 260;

// Byte-length text (spot names, picture paths): int32 byte count, then UTF-16LE characters.
// A text longer than capacity is cut to its first capacity characters.
void WriteStreamString(TBinaryWriter &out, const QString &text, int capacity = StreamStringCapacity);

// Reads a byte-length text. A stored length of 0 leaves text unchanged. The characters up
// to the first zero character become the text. A negative or odd length, or one beyond the
// stream, marks the stream damaged; a length over capacity keeps the first capacity
// characters, skips the rest (the stream stays aligned) and marks the stream damaged.
// Returns reader.ok().
bool ReadStreamStringBuf(TBinaryReader &in, QString &text, int capacity = StreamStringCapacity);

// Character-count text (font names, label texts): int32 character count, then UTF-16LE.
void WriteStreamCharString(TBinaryWriter &out, const QString &text);

// Reads a character-count text; 0 leaves text unchanged; characters up to the first zero
// character become the text. A negative count or one beyond the stream marks it damaged.
bool ReadStreamString(TBinaryReader &in, QString &text);

// Style bits of a font record.
enum eFontStyle : uint8_t {
    fsBold = 1,
    fsItalic = 2,
    fsUnderline = 4,
    fsStrikeOut = 8,
};

// A font as the program stores it: face name, character set, colour (red in the low byte,
// then green, then blue), size in points and style bits.
struct TFontRecord
{
    QString name = QStringLiteral("Tahoma");
    uint8_t charset = 1; // the default character set
    int32_t color = 0;
    int32_t size = 8;
    uint8_t style = 0;

    bool operator==(const TFontRecord &) const = default;
};

// Font record: name (character-count text), charset byte, int32 colour, int32 size, style
// byte. Given no font, nothing is written or read.
void WriteStreamFont(TBinaryWriter &out, const TFontRecord *font);
bool ReadStreamFont(TBinaryReader &in, TFontRecord *font);
