#pragma once
// Reading the little-endian fields and the bit fields of a Flash file, and the records that
// every tag shares: rectangles, matrices, colours and colour transforms. A read past the end
// gives zeros and marks the reader failed; nothing throws.

#include <QByteArray>
#include <QByteArrayView>
#include <QColor>
#include <QRectF>
#include <QTransform>

#include <cstddef>
#include <cstdint>

class TSwfReader
{
public:
    TSwfReader() = default;
    explicit TSwfReader(QByteArrayView bytes)
        : m_data(reinterpret_cast<const uint8_t *>(bytes.data())), m_size(static_cast<size_t>(bytes.size()))
    {
    }

    bool Ok() const { return m_ok; }
    size_t Pos() const { return m_pos; }
    size_t Left() const { return m_ok ? m_size - m_pos : 0; }
    void Fail() { m_ok = false; m_pos = m_size; m_bits = 0; }

    // Byte-aligned reads; each first drops the bits left of a started byte.
    uint8_t U8();
    uint16_t U16();
    uint32_t U32();
    int16_t S16() { return static_cast<int16_t>(U16()); }
    // The next n bytes, or an empty view (and failed) when fewer are left.
    QByteArrayView Bytes(size_t n);
    QByteArrayView Rest();
    // A zero-terminated string; the terminator is consumed.
    QByteArray String();
    void Skip(size_t n) { Bytes(n); }

    // Bit fields, most significant bit first; n is at most 32.
    uint32_t UB(int n);
    int32_t SB(int n);
    // 16.16 fixed-point bit field.
    double FB(int n) { return SB(n) / 65536.0; }
    void Align() { m_bits = 0; }

private:
    const uint8_t *m_data = nullptr;
    size_t m_size = 0;
    size_t m_pos = 0;
    int m_bits = 0; // bits still unread in m_data[m_pos - 1]
    bool m_ok = true;
};

// Rectangle in twips (x and y minimum and maximum as stored).
QRectF ReadSwfRect(TSwfReader &in);
// Matrix mapping a character's twips to its parent's: x' = a x + c y + tx, y' = b x + d y + ty.
QTransform ReadSwfMatrix(TSwfReader &in);
QColor ReadSwfRgb(TSwfReader &in);
QColor ReadSwfRgba(TSwfReader &in);

// Colour transform: each channel times a factor plus an offset, clamped to 0..255.
struct TSwfColorTransform
{
    float mul[4] = {1, 1, 1, 1}; // red, green, blue, alpha
    float add[4] = {0, 0, 0, 0};

    bool IsIdentity() const;
    // This transform applied after `inner`.
    TSwfColorTransform After(const TSwfColorTransform &inner) const;
    QColor Apply(const QColor &c) const;
    // A non-premultiplied 0xAARRGGBB pixel.
    uint32_t ApplyArgb(uint32_t argb) const;
};

// Colour transform record, with or without the alpha terms.
TSwfColorTransform ReadSwfColorTransform(TSwfReader &in, bool withAlpha);
