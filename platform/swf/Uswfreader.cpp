/*
 * Byte reads advance m_pos and drop any partly read byte, while bit reads consume whole bytes and
 * keep the unread low bits of the last one in m_bits. Fail() moves the position to the end, so
 * every later read yields zero. The record readers build on UB and SB and align at both ends so
 * that following bit fields start on a fresh byte. The colour transform helpers compose and apply
 * per-channel factors and offsets, rounding and clamping each channel.
 */
#include "platform/swf/Uswfreader.h"

#include <algorithm>
#include <cmath>

uint8_t TSwfReader::U8()
{
    m_bits = 0;
    // No m_ok test is needed here, because Fail() sets m_pos to m_size.
    if (m_pos >= m_size) {
        Fail();
        return 0;
    }
    return m_data[m_pos++];
}

uint16_t TSwfReader::U16()
{
    const QByteArrayView b = Bytes(2);
    if (b.size() < 2)
        return 0;
    // Little-endian: bytes 0x34 0x12 give 0x1234.
    return static_cast<uint16_t>(static_cast<uint8_t>(b[0]) | static_cast<uint8_t>(b[1]) << 8);
}

uint32_t TSwfReader::U32()
{
    const QByteArrayView b = Bytes(4);
    if (b.size() < 4)
        return 0;
    uint32_t v = 0;
    // The loop runs from the last byte down, so bytes 01 02 03 04 give 0x04030201.
    for (int i = 3; i >= 0; --i)
        v = v << 8 | static_cast<uint8_t>(b[i]);
    return v;
}

QByteArrayView TSwfReader::Bytes(size_t n)
{
    m_bits = 0;
    // Comparing n against the bytes left, rather than m_pos + n against m_size, keeps a huge n
    // from wrapping around.
    if (!m_ok || n > m_size - m_pos) {
        Fail();
        return {};
    }
    // The view points into the caller's bytes, which must outlive it.
    const QByteArrayView v(reinterpret_cast<const char *>(m_data + m_pos), static_cast<qsizetype>(n));
    m_pos += n;
    return v;
}

QByteArrayView TSwfReader::Rest()
{
    return Bytes(Left());
}

QByteArray TSwfReader::String()
{
    m_bits = 0;
    const size_t start = m_pos;
    // If no terminator is found before the end, the reader fails and the partial string is
    // dropped.
    while (m_pos < m_size && m_data[m_pos] != 0)
        ++m_pos;
    if (m_pos >= m_size) {
        Fail();
        return {};
    }
    QByteArray s(reinterpret_cast<const char *>(m_data + start), static_cast<qsizetype>(m_pos - start));
    ++m_pos;
    return s;
}

uint32_t TSwfReader::UB(int n)
{
    uint32_t v = 0;
    while (n > 0) {
        // A new byte is consumed only when the previous one has no unread bits; m_bits then counts
        // down from 8.
        if (m_bits == 0) {
            if (m_pos >= m_size) {
                Fail();
                return 0;
            }
            ++m_pos;
            m_bits = 8;
        }
        const int take = std::min(n, m_bits);
        const uint32_t byte = m_data[m_pos - 1];
        // Takes the highest unread bits. For byte 0b10110000 with 8 bits left and n = 3, part =
        // 0b101 and 5 bits remain.
        const uint32_t part = (byte >> (m_bits - take)) & ((1u << take) - 1);
        v = static_cast<uint32_t>((static_cast<uint64_t>(v) << take) | part);
        m_bits -= take;
        n -= take;
    }
    return v;
}

int32_t TSwfReader::SB(int n)
{
    if (n <= 0)
        return 0;
    const uint32_t v = UB(n);
    // With 32 bits, the cast alone gives two's complement.
    if (n >= 32)
        return static_cast<int32_t>(v);
    const uint32_t sign = 1u << (n - 1);
    // Sign extension: for n = 4, v = 0b1110 gives (14 ^ 8) - 8 = -2, while v = 0b0110 gives 14 - 8
    // = 6.
    return static_cast<int32_t>(static_cast<int64_t>(v ^ sign) - static_cast<int64_t>(sign));
}

QRectF ReadSwfRect(TSwfReader &in)
{
    in.Align();
    const int bits = static_cast<int>(in.UB(5));
    // A width of 0 reads nothing and gives zeros.
    const double x0 = in.SB(bits), x1 = in.SB(bits), y0 = in.SB(bits), y1 = in.SB(bits);
    in.Align();
    return QRectF(QPointF(x0, y0), QPointF(x1, y1));
}

QTransform ReadSwfMatrix(TSwfReader &in)
{
    in.Align();
    double a = 1, d = 1, b = 0, c = 0;
    // Without the scale flag, a and d stay 1; the translation fields at 235 are always present.
    if (in.UB(1)) {
        const int bits = static_cast<int>(in.UB(5));
        a = in.FB(bits);
        d = in.FB(bits);
    }
    if (in.UB(1)) {
        const int bits = static_cast<int>(in.UB(5));
        b = in.FB(bits);
        c = in.FB(bits);
    }
    const int bits = static_cast<int>(in.UB(5));
    const double tx = in.SB(bits), ty = in.SB(bits);
    in.Align();
    return QTransform(a, b, c, d, tx, ty);
}

QColor ReadSwfRgb(TSwfReader &in)
{
    const int r = in.U8(), g = in.U8(), b = in.U8();
    return QColor(r, g, b);
}

QColor ReadSwfRgba(TSwfReader &in)
{
    const int r = in.U8(), g = in.U8(), b = in.U8(), a = in.U8();
    return QColor(r, g, b, a);
}

bool TSwfColorTransform::IsIdentity() const
{
    for (int i = 0; i < 4; ++i) {
        if (mul[i] != 1 || add[i] != 0)
            return false;
    }
    return true;
}

TSwfColorTransform TSwfColorTransform::After(const TSwfColorTransform &inner) const
{
    TSwfColorTransform r;
    for (int i = 0; i < 4; ++i) {
        // outer(inner(v)) = mul·(imul·v + iadd) + add, so the factors multiply and the inner
        // offset is scaled by the outer factor.
        r.mul[i] = mul[i] * inner.mul[i];
        r.add[i] = mul[i] * inner.add[i] + add[i];
    }
    return r;
}

namespace {
int Channel(float v, float mul, float add)
{
    const float r = v * mul + add;
    if (!(r > 0)) // also NaN
        return 0;
    return r >= 255 ? 255 : static_cast<int>(std::lround(r));
}
} // namespace

QColor TSwfColorTransform::Apply(const QColor &c) const
{
    return QColor(Channel(static_cast<float>(c.red()), mul[0], add[0]), Channel(static_cast<float>(c.green()), mul[1], add[1]),
                  Channel(static_cast<float>(c.blue()), mul[2], add[2]), Channel(static_cast<float>(c.alpha()), mul[3], add[3]));
}

uint32_t TSwfColorTransform::ApplyArgb(uint32_t argb) const
{
    const int r = Channel(static_cast<float>((argb >> 16) & 0xFF), mul[0], add[0]);
    const int g = Channel(static_cast<float>((argb >> 8) & 0xFF), mul[1], add[1]);
    const int b = Channel(static_cast<float>(argb & 0xFF), mul[2], add[2]);
    // No mask is needed for alpha, since a 32-bit value shifted by 24 keeps only 8 bits.
    const int a = Channel(static_cast<float>(argb >> 24), mul[3], add[3]);
    return static_cast<uint32_t>(a) << 24 | static_cast<uint32_t>(r) << 16 | static_cast<uint32_t>(g) << 8 | static_cast<uint32_t>(b);
}

TSwfColorTransform ReadSwfColorTransform(TSwfReader &in, bool withAlpha)
{
    in.Align();
    TSwfColorTransform t;
    // The add flag comes before the mul flag, but the factors are stored before the offsets.
    const bool hasAdd = in.UB(1) != 0;
    const bool hasMul = in.UB(1) != 0;
    const int bits = static_cast<int>(in.UB(4));
    // Without alpha, only three terms are read and alpha keeps factor 1 and offset 0.
    const int n = withAlpha ? 4 : 3;
    if (hasMul) {
        for (int i = 0; i < n; ++i)
            t.mul[i] = static_cast<float>(in.SB(bits)) / 256.0f;
    }
    if (hasAdd) {
        for (int i = 0; i < n; ++i)
            t.add[i] = static_cast<float>(in.SB(bits));
    }
    in.Align();
    return t;
}
