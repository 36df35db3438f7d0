/*
 * Serialises SWF test movies byte by byte. TBitWriter is the common sink: bit fields go in highest
 * bit first, and every byte-level write pads to a byte boundary first, so bit-packed records sit
 * between byte fields. Each builder returns either one complete tag from Tag or a fragment that a
 * tag builder embeds. File wraps a tag list with the stage rectangle, frame rate, frame count and
 * End tag, adds the header, and deflates the body when asked. TShape accumulates style arrays and
 * edge records while tracking the pen and bounds, which start at its first MoveTo.
 */
#include "swf/SwfWriter.h"

#include <QBuffer>
#include <QFile>
#include <QTemporaryDir>

#include <zlib.h>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/imgutils.h>
#include <libswscale/swscale.h>
}

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>
#include <stdexcept>

namespace swftest {

// Writes the low `bits` bits of value, highest first, and flushes each full byte. UB(5, 3) adds
// the bits 1, 0, 1. Any higher bits of value are dropped.
void TBitWriter::UB(uint32_t value, int bits)
{
    for (int i = bits - 1; i >= 0; --i) {
        m_acc = m_acc << 1 | ((value >> i) & 1);
        if (++m_bits == 8) {
            m_bytes.append(static_cast<char>(m_acc));
            m_acc = 0;
            m_bits = 0;
        }
    }
}

// Pads the partial byte with zero bits. It does nothing on a boundary, so back-to-back byte writes
// add no padding.
void TBitWriter::Align()
{
    if (m_bits > 0)
        UB(0, 8 - m_bits);
}

void TBitWriter::U8(int v)
{
    Align();
    m_bytes.append(static_cast<char>(v & 0xFF));
}

// Little-endian: U16(0x1234) writes 34 then 12.
void TBitWriter::U16(int v)
{
    U8(v);
    U8(v >> 8);
}

// Low half first, which keeps the whole value little-endian.
void TBitWriter::U32(uint32_t v)
{
    U16(static_cast<int>(v & 0xFFFF));
    U16(static_cast<int>(v >> 16));
}

void TBitWriter::Bytes(const QByteArray &b)
{
    Align();
    m_bytes.append(b);
}

// Returns the fewest bits n, at least 1 and at most 32, for which each value lies in
// -2^(n-1)..2^(n-1)-1. 800 needs 11 bits (range -1024..1023), while 0 and -1 need 1.
int SignedBits(std::initializer_list<int64_t> values)
{
    int bits = 1;
    for (int64_t v : values) {
        int n = 1;
        while (n < 32 && (v < -(int64_t(1) << (n - 1)) || v >= (int64_t(1) << (n - 1))))
            ++n;
        bits = std::max(bits, n);
    }
    return bits;
}

namespace {
// Counts significant bits: 0 gives 0, 1 gives 1, and 2 and 3 give 2. Style indices run from 0
// (none) up to the count, so UnsignedBits(count) bits hold them.
int UnsignedBits(uint32_t v)
{
    int n = 0;
    while (v >> n)
        ++n;
    return n;
}
} // namespace

// Fields go in the order x0, x1, y0, y1, all at the width of the widest. A 40x40 stage, Rect(0,
// 800, 0, 800), uses 11 bits each after the 5-bit width.
QByteArray Rect(int x0, int x1, int y0, int y1)
{
    TBitWriter w;
    const int bits = SignedBits({x0, x1, y0, y1});
    w.UB(static_cast<uint32_t>(bits), 5);
    for (int v : {x0, x1, y0, y1})
        w.SB(v, bits);
    return w.Data();
}

QByteArray Matrix(const TMatrix &m)
{
    TBitWriter w;
    // Converts to 16.16 fixed point, so 0.5 becomes 32768.
    const auto fixed = [](double v) { return static_cast<int32_t>(std::lround(v * 65536)); };
    // The scale pair is written only when a or d differs from 1, and then both share one width.
    const bool scale = m.a != 1 || m.d != 1;
    w.UB(scale, 1);
    if (scale) {
        const int bits = SignedBits({fixed(m.a), fixed(m.d)});
        w.UB(static_cast<uint32_t>(bits), 5);
        w.SB(fixed(m.a), bits);
        w.SB(fixed(m.d), bits);
    }
    // Likewise, the rotate pair is written only when b or c is nonzero.
    const bool rotate = m.b != 0 || m.c != 0;
    w.UB(rotate, 1);
    if (rotate) {
        const int bits = SignedBits({fixed(m.b), fixed(m.c)});
        w.UB(static_cast<uint32_t>(bits), 5);
        w.SB(fixed(m.b), bits);
        w.SB(fixed(m.c), bits);
    }
    // Translation always gets its 5-bit width; a width of 0 means no tx or ty follow.
    const int bits = m.tx == 0 && m.ty == 0 ? 0 : SignedBits({m.tx, m.ty});
    w.UB(static_cast<uint32_t>(bits), 5);
    if (bits) {
        w.SB(m.tx, bits);
        w.SB(m.ty, bits);
    }
    return w.Data();
}

// Always writes both the add and the multiply parts, all sharing the widest width, which is at
// least 1 bit. An add of 255 needs 9 bits (-256..255). withAlpha adds the fourth channel to both
// lists.
QByteArray Cxform(const TCxform &cx, bool withAlpha)
{
    TBitWriter w;
    const int n = withAlpha ? 4 : 3;
    int bits = 1;
    for (int i = 0; i < n; ++i)
        bits = std::max({bits, SignedBits({cx.mul[i]}), SignedBits({cx.add[i]})});
    w.UB(1, 1);
    w.UB(1, 1);
    w.UB(static_cast<uint32_t>(bits), 4);
    for (int i = 0; i < n; ++i)
        w.SB(cx.mul[i], bits);
    for (int i = 0; i < n; ++i)
        w.SB(cx.add[i], bits);
    return w.Data();
}

QByteArray Rgb(const QColor &c)
{
    QByteArray b;
    b.append(static_cast<char>(c.red())).append(static_cast<char>(c.green())).append(static_cast<char>(c.blue()));
    return b;
}

QByteArray Rgba(const QColor &c)
{
    return Rgb(c).append(static_cast<char>(c.alpha()));
}

// Bodies under 63 bytes fit the 6-bit length of a short header. Otherwise the length field is 0x3F
// and a 32-bit length follows; forceLong picks this form even for short bodies. ShowFrame (code 1,
// empty) thus becomes 0x0040, written as bytes 40 00, the pattern File and Sprite count frames by.
QByteArray Tag(int code, const QByteArray &body, bool forceLong)
{
    TBitWriter w;
    if (body.size() < 63 && !forceLong) {
        w.U16(code << 6 | static_cast<int>(body.size()));
    } else {
        w.U16(code << 6 | 0x3F);
        w.U32(static_cast<uint32_t>(body.size()));
    }
    w.Bytes(body);
    return w.Data();
}

// Compresses into a zlib stream using a buffer of compressBound's worst-case size, then trims it
// to the real length. Throws std::runtime_error on failure.
QByteArray Deflate(const QByteArray &raw, int level)
{
    uLongf size = compressBound(static_cast<uLong>(raw.size()));
    QByteArray out(static_cast<qsizetype>(size), 0);
    if (compress2(reinterpret_cast<Bytef *>(out.data()), &size, reinterpret_cast<const Bytef *>(raw.constData()),
                  static_cast<uLong>(raw.size()), level) != Z_OK)
        throw std::runtime_error("deflate failed");
    out.resize(static_cast<qsizetype>(size));
    return out;
}

QByteArray File(const QList<QByteArray> &tags, const TFileOptions &o)
{
    int frames = 0;
    TBitWriter body;
    // Stage size in twips, 20 per pixel, starting at 0.
    body.Bytes(Rect(0, o.width * 20, 0, o.height * 20));
    // Frame rate in 8.8 fixed point, so 24 fps becomes 6144.
    const int rate = static_cast<int>(std::lround(o.rate * 256));
    body.U16(rate);
    // Counts top-level ShowFrame tags by their 40 00 header. Only the first two bytes of each
    // entry are checked, so frames inside a Sprite's body are not seen.
    for (const QByteArray &t : tags)
        frames += t.size() >= 2 && t[0] == 0x40 && t[1] == 0x00;
    // A non-negative frameCount overrides the count.
    body.U16(o.frameCount >= 0 ? o.frameCount : frames);
    for (const QByteArray &t : tags)
        body.Bytes(t);
    // The End tag: code 0 with an empty body.
    body.U16(0);
    const QByteArray raw = body.Data();
    TBitWriter file;
    file.Bytes(o.compressed ? "CWS" : "FWS");
    file.U8(o.version);
    // The length counts the 8 header bytes plus the uncompressed body, even when the body is
    // deflated. A non-negative declaredLength overrides it.
    file.U32(static_cast<uint32_t>(o.declaredLength >= 0 ? o.declaredLength : raw.size() + 8));
    file.Bytes(o.compressed ? Deflate(raw) : raw);
    return file.Data();
}

QByteArray SolidFill(const QColor &c, int version)
{
    // Type byte 0, then the colour, with alpha from version 3 on.
    QByteArray b(1, 0x00);
    return b.append(version >= 3 ? Rgba(c) : Rgb(c));
}

// Writes the gradient type and its matrix, then spread, interpolation and stop count packed into
// one byte (2, 2 and 4 bits), then each stop's ratio and colour. Only type 0x13 gets the trailing
// focal point, in 8.8 fixed point, so 0.9 becomes 230.
QByteArray GradientFill(int kind, const TMatrix &m, const std::vector<TStop> &stops, int version, int spread,
                        int interpolation, double focal)
{
    TBitWriter w;
    w.U8(kind);
    w.Bytes(Matrix(m));
    w.UB(static_cast<uint32_t>(spread), 2);
    w.UB(static_cast<uint32_t>(interpolation), 2);
    w.UB(static_cast<uint32_t>(stops.size()), 4);
    for (const TStop &s : stops) {
        w.U8(s.ratio);
        w.Bytes(version >= 3 ? Rgba(s.color) : Rgb(s.color));
    }
    if (kind == 0x13)
        w.U16(static_cast<int>(std::lround(focal * 256)));
    return w.Data();
}

// Fill type, the id of the bitmap it draws, and the matrix mapping bitmap pixels to twips.
QByteArray BitmapFill(int type, int bitmapId, const TMatrix &m)
{
    TBitWriter w;
    w.U8(type);
    w.U16(bitmapId);
    w.Bytes(Matrix(m));
    return w.Data();
}

// Width in twips, then RGB or RGBA depending on version.
QByteArray LineStyle(int width, const QColor &c, int version)
{
    TBitWriter w;
    w.U16(width);
    w.Bytes(version >= 3 ? Rgba(c) : Rgb(c));
    return w.Data();
}

// The flag fields fill exactly 16 bits (2 + 2 + 1 + 3 + 5 + 1 + 2), so the optional miter limit
// and the colour start on a byte. The end cap repeats the start cap. Join 2 adds a miter limit of
// 3.0 in 8.8, and a non-empty fill sets the fill flag and replaces the colour.
QByteArray LineStyle2(int width, const QColor &c, int cap, int join, const QByteArray &fill, bool noClose)
{
    TBitWriter w;
    w.U16(width);
    w.UB(static_cast<uint32_t>(cap), 2);
    w.UB(static_cast<uint32_t>(join), 2);
    w.UB(!fill.isEmpty(), 1);
    w.UB(0, 3); // no horizontal or vertical scale, pixel hinting
    w.UB(0, 5);
    w.UB(noClose, 1);
    w.UB(static_cast<uint32_t>(cap), 2);
    if (join == 2)
        w.U16(3 * 256);
    w.Bytes(fill.isEmpty() ? Rgba(c) : fill);
    return w.Data();
}

// Writes the initial style arrays, and puts the fill and line index widths at the start of the
// records.
TShape::TShape(int version, const QList<QByteArray> &fills, const QList<QByteArray> &lines) : m_version(version)
{
    StyleArrays(m_styles, fills, lines);
}

// Counts under 255 take one byte; larger ones take a 0xFF byte and then a 16-bit count. The new
// index widths are kept for later Style calls and written into the records, where for NewStyles
// they follow the arrays in the same stream.
void TShape::StyleArrays(TBitWriter &w, const QList<QByteArray> &fills, const QList<QByteArray> &lines)
{
    const auto count = [&](qsizetype n) {
        if (n >= 0xFF) {
            w.U8(0xFF);
            w.U16(static_cast<int>(n));
        } else {
            w.U8(static_cast<int>(n));
        }
    };
    count(fills.size());
    for (const QByteArray &f : fills)
        w.Bytes(f);
    count(lines.size());
    for (const QByteArray &l : lines)
        w.Bytes(l);
    m_fillBits = UnsignedBits(static_cast<uint32_t>(fills.size()));
    m_lineBits = UnsignedBits(static_cast<uint32_t>(lines.size()));
    m_records.UB(static_cast<uint32_t>(m_fillBits), 4);
    m_records.UB(static_cast<uint32_t>(m_lineBits), 4);
}

void TShape::Grow(int x, int y)
{
    m_x0 = std::min(m_x0, x);
    m_x1 = std::max(m_x1, x);
    m_y0 = std::min(m_y0, y);
    m_y1 = std::max(m_y1, y);
}

// A style-change record whose flags 0x0E announce fill0, fill1 and line, each written at the
// current width. Indices must fit those widths: one fill gives 1 bit, and two fills, as in
// StyleMovie, give 2.
TShape &TShape::Style(int fill0, int fill1, int line)
{
    m_records.UB(0, 1);
    m_records.UB(0x0E, 5);
    m_records.UB(static_cast<uint32_t>(fill0), m_fillBits);
    m_records.UB(static_cast<uint32_t>(fill1), m_fillBits);
    m_records.UB(static_cast<uint32_t>(line), m_lineBits);
    return *this;
}

// A style-change record with only the move flag, carrying absolute coordinates. The first MoveTo
// seeds the bounds, which is why Box begins with one.
TShape &TShape::MoveTo(int x, int y)
{
    m_records.UB(0, 1);
    m_records.UB(0x01, 5);
    const int bits = SignedBits({x, y});
    m_records.UB(static_cast<uint32_t>(bits), 5);
    m_records.SB(x, bits);
    m_records.SB(y, bits);
    m_x = x;
    m_y = y;
    if (!m_any) {
        m_x0 = m_x1 = x;
        m_y0 = m_y1 = y;
        m_any = true;
    }
    Grow(x, y);
    return *this;
}

// A straight edge given as deltas from the pen. The width field stores bits - 2, so at least 2
// bits are used. When both deltas are nonzero it writes a general line; otherwise the vertical
// flag picks which single delta follows. From (160, 120) to (560, 120), dx 400 needs 10 bits: the
// field holds 8, then flags 0 and 0, then 400 in 10 bits. A zero-length edge takes the vertical
// form with 0.
TShape &TShape::LineTo(int x, int y)
{
    const int dx = x - m_x, dy = y - m_y;
    const int bits = std::max(2, SignedBits({dx, dy}));
    m_records.UB(1, 1);
    m_records.UB(1, 1);
    m_records.UB(static_cast<uint32_t>(bits - 2), 4);
    if (dx != 0 && dy != 0) {
        m_records.UB(1, 1);
        m_records.SB(dx, bits);
        m_records.SB(dy, bits);
    } else {
        m_records.UB(0, 1);
        m_records.UB(dx == 0, 1);
        m_records.SB(dx == 0 ? dy : dx, bits);
    }
    m_x = x;
    m_y = y;
    Grow(x, y);
    return *this;
}

// A curved edge: control minus pen, then anchor minus control, all at one shared width. The bounds
// grow by the control point too, so they can exceed the drawn curve.
TShape &TShape::CurveTo(int cx, int cy, int x, int y)
{
    const int a = cx - m_x, b = cy - m_y, c = x - cx, d = y - cy;
    const int bits = std::max(2, SignedBits({a, b, c, d}));
    m_records.UB(1, 1);
    m_records.UB(0, 1);
    m_records.UB(static_cast<uint32_t>(bits - 2), 4);
    for (int v : {a, b, c, d})
        m_records.SB(v, bits);
    m_x = x;
    m_y = y;
    Grow(cx, cy);
    Grow(x, y);
    return *this;
}

// A style-change record with the new-styles flag 0x10. The new arrays and widths apply to every
// record after it.
TShape &TShape::NewStyles(const QList<QByteArray> &fills, const QList<QByteArray> &lines)
{
    m_records.UB(0, 1);
    m_records.UB(0x10, 5);
    StyleArrays(m_records, fills, lines);
    return *this;
}

// A closed box that starts a new subpath at (x0, y0) and walks its four corners.
TShape &TShape::Box(int x0, int y0, int x1, int y1)
{
    return MoveTo(x0, y0).LineTo(x1, y0).LineTo(x1, y1).LineTo(x0, y1).LineTo(x0, y0);
}

// codes maps shape versions 1-4 to their tag codes; entry 0 is unused.
QByteArray TShape::Define(int id) const
{
    static const int codes[5] = {0, 2, 22, 32, 83};
    TBitWriter w;
    w.U16(id);
    w.Bytes(Rect(m_x0, m_x1, m_y0, m_y1));
    // Version 4 repeats the bounds as edge bounds and adds a zero flags byte.
    if (m_version >= 4) {
        w.Bytes(Rect(m_x0, m_x1, m_y0, m_y1));
        w.U8(0);
    }
    // Works on copies, so the shape stays open and Define can be called again. Six zero bits close
    // the records: the non-edge flag and five clear flags.
    TBitWriter records = m_records;
    records.UB(0, 6);
    TBitWriter styles = m_styles;
    w.Bytes(styles.Data());
    w.Bytes(records.Data());
    return Tag(codes[m_version], w.Data());
}

// Returns only the records and the end marker, preceded by the index widths the constructor wrote,
// for use as a font glyph.
QByteArray TShape::Glyph() const
{
    TBitWriter records = m_records;
    records.UB(0, 6);
    return records.Data();
}

// A square of side `size` twips at (x, y) twips, as a version-3 shape with an RGBA solid fill.
QByteArray SquareShape(int id, int x, int y, int size, const QColor &c)
{
    return TShape(3, {SolidFill(c, 3)}).Style(0, 1, 0).Box(x, y, x + size, y + size).Define(id);
}

// Id, depth, matrix and an optional colour transform without alpha.
QByteArray PlaceObject(int id, int depth, const TMatrix &m, const std::optional<TCxform> &cx)
{
    TBitWriter w;
    w.U16(id);
    w.U16(depth);
    w.Bytes(Matrix(m));
    if (cx)
        w.Bytes(Cxform(*cx, false));
    return Tag(4, w.Data());
}

namespace {
// Writes the flags (plus a second flags byte for PlaceObject3), the depth, then each optional
// field in flag order: id, matrix, cxform with alpha, ratio, clip depth. PlaceObject3 also always
// writes a class name and, after the fields, one blur filter, a blend mode and a cache flag,
// matching the bits of its second byte.
void PlaceBody(TBitWriter &w, const TPlace &p, bool po3)
{
    const int flags = (p.move ? 0x01 : 0) | (p.id ? 0x02 : 0) | (p.matrix ? 0x04 : 0) | (p.cxform ? 0x08 : 0) |
                      (p.ratio ? 0x10 : 0) | (p.clipDepth ? 0x40 : 0);
    w.U8(flags);
    if (po3)
        w.U8(0x08 | 0x04 | 0x02 | 0x01); // class name, bitmap caching, blend mode, filters
    w.U16(p.depth);
    // The class name takes six bytes: the five letters and the literal's terminating zero.
    if (po3)
        w.Bytes(QByteArray("Thing", 6));
    if (p.id)
        w.U16(*p.id);
    if (p.matrix)
        w.Bytes(Matrix(*p.matrix));
    if (p.cxform)
        w.Bytes(Cxform(*p.cxform, true));
    if (p.ratio)
        w.U16(*p.ratio);
    if (p.clipDepth)
        w.U16(*p.clipDepth);
    if (po3) {
        w.U8(1);             // one filter
        w.U8(1);             // blur
        w.U32(4 << 16);      // blur x
        w.U32(4 << 16);      // blur y
        w.U8(1 << 3);        // one pass
        w.U8(3);             // multiply
        w.U8(1);             // cache as bitmap
    }
}
} // namespace

QByteArray PlaceObject2(const TPlace &p)
{
    TBitWriter w;
    PlaceBody(w, p, false);
    return Tag(26, w.Data());
}

QByteArray PlaceObject3(const TPlace &p)
{
    TBitWriter w;
    PlaceBody(w, p, true);
    return Tag(70, w.Data());
}

QByteArray RemoveObject(int id, int depth)
{
    TBitWriter w;
    w.U16(id);
    w.U16(depth);
    return Tag(5, w.Data());
}

QByteArray RemoveObject2(int depth)
{
    TBitWriter w;
    w.U16(depth);
    return Tag(28, w.Data());
}

// The body is empty, so the tag's bytes are exactly 40 00.
QByteArray ShowFrame()
{
    return Tag(1, {});
}

QByteArray FreeCharacter(int id)
{
    TBitWriter w;
    w.U16(id);
    return Tag(3, w.Data());
}

QByteArray Background(const QColor &c)
{
    return Tag(9, Rgb(c));
}

// Frames are counted as in File. The long header keeps the sprite's own first bytes from looking
// like ShowFrame, and the inner End tag closes its list.
QByteArray Sprite(int id, const QList<QByteArray> &tags, int frameCount)
{
    TBitWriter w;
    w.U16(id);
    int frames = 0;
    for (const QByteArray &t : tags)
        frames += t.size() >= 2 && t[0] == 0x40 && t[1] == 0x00;
    w.U16(frameCount >= 0 ? frameCount : frames);
    for (const QByteArray &t : tags)
        w.Bytes(t);
    w.U16(0);
    return Tag(39, w.Data(), true);
}

// Offsets count from the start of the offset table. Two glyphs of 10 and 12 bytes after a 4-byte
// table get offsets 4 and 14.
QByteArray DefineFont(int id, const QList<QByteArray> &glyphs)
{
    TBitWriter w;
    w.U16(id);
    int offset = static_cast<int>(glyphs.size()) * 2;
    for (const QByteArray &g : glyphs) {
        w.U16(offset);
        offset += static_cast<int>(g.size());
    }
    for (const QByteArray &g : glyphs)
        w.Bytes(g);
    return Tag(10, w.Data());
}

// Writes flags 0x04 (wide codes), language 0, then the 4-byte name. Offsets count from the offset
// table, which holds one entry per glyph plus the code-table offset, hence count x 2 + 2. After
// the loop, offset points just past the last glyph, where the 16-bit codes 'A', 'B', ... begin.
QByteArray DefineFont2(int id, const QList<QByteArray> &glyphs, bool font3)
{
    TBitWriter w;
    w.U16(id);
    w.U8(0x04); // wide codes
    w.U8(0);
    w.U8(4);
    w.Bytes("Test");
    w.U16(static_cast<int>(glyphs.size()));
    int offset = static_cast<int>(glyphs.size()) * 2 + 2;
    for (const QByteArray &g : glyphs) {
        w.U16(offset);
        offset += static_cast<int>(g.size());
    }
    w.U16(offset); // code table
    for (const QByteArray &g : glyphs)
        w.Bytes(g);
    for (int i = 0; i < glyphs.size(); ++i)
        w.U16('A' + i);
    return Tag(font3 ? 75 : 48, w.Data());
}

// Widths come from the largest glyph index (at least 1 bit) and the largest advance magnitude
// taken as signed, so advances of 200 need 9 bits. Each run is a style record followed by its
// glyph entries, padded to a byte.
QByteArray DefineText(int id, const TMatrix &m, const std::vector<TTextRun> &runs, bool text2)
{
    int maxIndex = 0;
    int64_t maxAdvance = 0;
    for (const TTextRun &r : runs) {
        for (const TGlyph &g : r.glyphs) {
            maxIndex = std::max(maxIndex, g.index);
            maxAdvance = std::max<int64_t>(maxAdvance, std::abs(g.advance));
        }
    }
    const int glyphBits = std::max(1, UnsignedBits(static_cast<uint32_t>(maxIndex)));
    const int advanceBits = SignedBits({maxAdvance, -maxAdvance});
    TBitWriter w;
    w.U16(id);
    w.Bytes(Rect(0, 20000, 0, 20000));
    w.Bytes(Matrix(m));
    w.U8(glyphBits);
    w.U8(advanceBits);
    for (const TTextRun &r : runs) {
        // 0x80 marks a style record; the other bits announce font, colour, y and x, whose fields
        // follow in the order font, colour, x, y, then height when a font is given.
        w.U8(0x80 | (r.font ? 0x08 : 0) | (r.color ? 0x04 : 0) | (r.y ? 0x02 : 0) | (r.x ? 0x01 : 0));
        if (r.font)
            w.U16(*r.font);
        if (r.color)
            w.Bytes(text2 ? Rgba(*r.color) : Rgb(*r.color));
        if (r.x)
            w.U16(*r.x);
        if (r.y)
            w.U16(*r.y);
        if (r.font)
            w.U16(r.height);
        w.U8(static_cast<int>(r.glyphs.size()));
        for (const TGlyph &g : r.glyphs) {
            w.UB(static_cast<uint32_t>(g.index), glyphBits);
            w.SB(g.advance, advanceBits);
        }
        w.Align();
    }
    // A zero byte ends the records.
    w.U8(0);
    return Tag(text2 ? 33 : 11, w.Data());
}

// Drops alpha before encoding and returns the JPEG file bytes.
QByteArray JpegBytes(const QImage &image, int quality)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.convertToFormat(QImage::Format_RGB32).save(&buffer, "JPEG", quality);
    return bytes;
}

QByteArray PngBytes(const QImage &image)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// Writes the id, then the image bytes as given; BitmapMovie also passes PNG and GIF data here.
QByteArray DefineBitsJpeg2(int id, const QByteArray &data)
{
    TBitWriter w;
    w.U16(id);
    w.Bytes(data);
    return Tag(21, w.Data(), true);
}

// The 32-bit count marks where the JPEG ends and the deflated alpha, one byte per pixel, begins.
QByteArray DefineBitsJpeg3(int id, const QByteArray &jpeg, const QByteArray &alpha)
{
    TBitWriter w;
    w.U16(id);
    w.U32(static_cast<uint32_t>(jpeg.size()));
    w.Bytes(jpeg);
    w.Bytes(Deflate(alpha));
    return Tag(35, w.Data(), true);
}

// Splits a JPEG into its table segments (markers 0xDB and 0xC4) and the rest. Each segment is two
// marker bytes plus a big-endian length that counts itself but not the marker, so a length of 67
// takes 69 bytes. Scanning stops at marker 0xDA, which goes to the image along with everything
// after it. Both parts keep a leading FF D8, the tables get a trailing FF D9, and the tables tag
// comes first.
QList<QByteArray> DefineBitsWithTables(int id, const QByteArray &jpeg)
{
    QByteArray tables("\xFF\xD8", 2), image("\xFF\xD8", 2);
    qsizetype pos = 2;
    // A marker and its length need 4 bytes, so a shorter tail ends the scan and is dropped.
    while (pos + 4 <= jpeg.size()) {
        const uint8_t marker = static_cast<uint8_t>(jpeg[pos + 1]);
        if (marker == 0xDA) {
            image.append(jpeg.mid(pos));
            break;
        }
        const int length = static_cast<uint8_t>(jpeg[pos + 2]) << 8 | static_cast<uint8_t>(jpeg[pos + 3]);
        const QByteArray segment = jpeg.mid(pos, length + 2);
        (marker == 0xDB || marker == 0xC4 ? tables : image).append(segment);
        pos += length + 2;
    }
    tables.append("\xFF\xD9", 2);
    TBitWriter w;
    w.U16(id);
    w.Bytes(image);
    return {Tag(8, tables, true), Tag(6, w.Data(), true)};
}

// Format 3 writes a palette of distinct colours in first-seen order, as RGB or, for lossless2,
// RGBA. Then comes one index byte per pixel, with rows padded to 4 bytes, all deflated together.
// The palette size minus one goes in one byte. Formats 4 and 5 store pixels directly.
QByteArray DefineBitsLossless(int id, const QImage &source, int format, bool lossless2)
{
    const QImage image = source.convertToFormat(QImage::Format_ARGB32);
    const int w = image.width(), h = image.height();
    QByteArray raw;
    const auto pixel = [&](int x, int y) { return image.pixel(x, y); };
    if (format == 3) {
        std::map<QRgb, int> index;
        QList<QRgb> table;
        // emplace inserts only unseen colours, so each colour gets the next table index exactly
        // once.
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                if (index.emplace(pixel(x, y), static_cast<int>(table.size())).second)
                    table.append(pixel(x, y));
        for (QRgb c : table) {
            raw.append(static_cast<char>(qRed(c))).append(static_cast<char>(qGreen(c))).append(static_cast<char>(qBlue(c)));
            if (lossless2)
                raw.append(static_cast<char>(qAlpha(c)));
        }
        // Rounds the row length up to a multiple of 4: width 4 stays 4, and width 2 becomes 4.
        const int row = (w + 3) & ~3;
        for (int y = 0; y < h; ++y) {
            QByteArray line(row, static_cast<char>(0xEE)); // padding is never read
            for (int x = 0; x < w; ++x)
                line[x] = static_cast<char>(index[pixel(x, y)]);
            raw.append(line);
        }
        TBitWriter t;
        t.U16(id);
        t.U8(3);
        t.U16(w);
        t.U16(h);
        t.U8(static_cast<int>(table.size()) - 1);
        t.Bytes(Deflate(raw));
        return Tag(lossless2 ? 36 : 20, t.Data(), true);
    }
    for (int y = 0; y < h; ++y) {
        QByteArray line;
        for (int x = 0; x < w; ++x) {
            const QRgb c = pixel(x, y);
            if (format == 4) {
                // Keeps the top 5 bits of each channel, written big-endian. Red 200 gives 25 << 10
                // = 0x6400, bytes 64 00.
                const int v = (qRed(c) >> 3) << 10 | (qGreen(c) >> 3) << 5 | (qBlue(c) >> 3);
                line.append(static_cast<char>(v >> 8)).append(static_cast<char>(v & 0xFF));
            } else {
                // lossless2 stores the colour premultiplied by alpha, together with the alpha
                // byte; otherwise the alpha byte is written as 0xFF.
                const QRgb p = lossless2 ? qPremultiply(c) : c;
                line.append(static_cast<char>(lossless2 ? qAlpha(p) : 0xFF));
                line.append(static_cast<char>(qRed(p))).append(static_cast<char>(qGreen(p))).append(static_cast<char>(qBlue(p)));
            }
        }
        // Pads each row to 4 bytes, which only changes format 4 with an odd width: width 3 gives 6
        // bytes, padded to 8.
        while (line.size() % 4)
            line.append('\0');
        raw.append(line);
    }
    TBitWriter t;
    t.U16(id);
    t.U8(format);
    t.U16(w);
    t.U16(h);
    t.Bytes(Deflate(raw));
    return Tag(lossless2 ? 36 : 20, t.Data(), true);
}

// Declares width x height in format 5 while the data inflates to only 1024 zero bytes.
QByteArray HugeLossless(int id, int width, int height)
{
    TBitWriter t;
    t.U16(id);
    t.U8(5);
    t.U16(width);
    t.U16(height);
    t.Bytes(Deflate(QByteArray(1024, '\0')));
    return Tag(36, t.Data(), true);
}

// Id, frame count, size, a zero flags byte and the codec id.
QByteArray DefineVideoStream(int id, int frames, int width, int height, int codec)
{
    TBitWriter w;
    w.U16(id);
    w.U16(frames);
    w.U16(width);
    w.U16(height);
    w.U8(0);
    w.U8(codec);
    return Tag(60, w.Data());
}

QByteArray VideoFrame(int stream, int frame, const QByteArray &data)
{
    TBitWriter w;
    w.U16(stream);
    w.U16(frame);
    w.Bytes(data);
    return Tag(61, w.Data(), true);
}

namespace {

// Encodes each picture into enc and writes the packets to oc. Each frame's pts is its index in the
// encoder's 1/rate time base, rescaled to the stream's when written. A null frame at the end
// flushes packets the encoder still holds. Returns false after any failed step, and the remaining
// pictures are then skipped.
bool EncodeFrames(AVFormatContext *oc, AVStream *stream, AVCodecContext *enc, const QList<QImage> &pictures)
{
    AVFrame *frame = av_frame_alloc();
    AVPacket *packet = av_packet_alloc();
    frame->format = enc->pix_fmt;
    frame->width = enc->width;
    frame->height = enc->height;
    bool ok = av_frame_get_buffer(frame, 0) >= 0;
    // Input and output have the same size, so sws only converts ARGB32 rows, read as BGRA bytes,
    // into the encoder's pixel format.
    SwsContext *sws = sws_getContext(enc->width, enc->height, AV_PIX_FMT_BGRA, enc->width, enc->height, enc->pix_fmt,
                                     SWS_POINT, nullptr, nullptr, nullptr);
    // Writes every packet the encoder has ready. After a failure, packets are still taken out but
    // no longer written.
    const auto drain = [&] {
        while (avcodec_receive_packet(enc, packet) >= 0) {
            av_packet_rescale_ts(packet, enc->time_base, stream->time_base);
            packet->stream_index = stream->index;
            ok = ok && av_interleaved_write_frame(oc, packet) >= 0;
        }
    };
    for (int i = 0; ok && i < pictures.size(); ++i) {
        const QImage image = pictures[i].convertToFormat(QImage::Format_ARGB32);
        const uint8_t *src[4] = {image.constBits(), nullptr, nullptr, nullptr};
        const int stride[4] = {static_cast<int>(image.bytesPerLine()), 0, 0, 0};
        // The encoder may still hold a reference to the previous frame's buffers, so the frame is
        // made writable before it is overwritten.
        ok = av_frame_make_writable(frame) >= 0;
        sws_scale(sws, src, stride, 0, enc->height, frame->data, frame->linesize);
        frame->pts = i;
        ok = ok && avcodec_send_frame(enc, frame) >= 0;
        drain();
    }
    avcodec_send_frame(enc, nullptr);
    drain();
    sws_freeContext(sws);
    av_packet_free(&packet);
    av_frame_free(&frame);
    return ok;
}

} // namespace

QByteArray FfmpegSwf(const QString &codec, const QList<QColor> &colours, int width, int height, int rate)
{
    QList<QImage> pictures;
    for (const QColor &c : colours) {
        QImage image(width, height, QImage::Format_ARGB32);
        image.fill(c);
        pictures.append(image);
    }
    return FfmpegSwf(codec, pictures, rate);
}

// Encodes pictures through libavformat's swf muxer into a temporary file and returns the file's
// bytes. Returns an empty array when there are no pictures or any step fails. The first picture
// sets the size. mjpeg selects the MJPEG encoder with full-range YUV; any other name uses FLV1.
QByteArray FfmpegSwf(const QString &codecName, const QList<QImage> &pictures, int rate)
{
    if (pictures.isEmpty())
        return {};
    const int width = pictures.first().width(), height = pictures.first().height();
    // The directory is removed with its contents when it goes out of scope, after the file has
    // been read.
    QTemporaryDir dir;
    const QByteArray path = dir.filePath(QStringLiteral("movie.swf")).toUtf8();
    const bool mjpeg = codecName == QLatin1String("mjpeg");
    const AVCodec *codec = avcodec_find_encoder(mjpeg ? AV_CODEC_ID_MJPEG : AV_CODEC_ID_FLV1);
    AVFormatContext *oc = nullptr;
    if (!codec || avformat_alloc_output_context2(&oc, nullptr, "swf", path.constData()) < 0 || !oc)
        return {};
    AVStream *stream = avformat_new_stream(oc, nullptr);
    AVCodecContext *enc = avcodec_alloc_context3(codec);
    enc->width = width;
    enc->height = height;
    enc->time_base = AVRational{1, rate};
    enc->framerate = AVRational{rate, 1};
    enc->pix_fmt = mjpeg ? AV_PIX_FMT_YUVJ420P : AV_PIX_FMT_YUV420P;
    // A keyframe at least every 5 frames, no B-frames, and a fixed quantiser of 2 set through
    // global_quality.
    enc->gop_size = 5;
    enc->max_b_frames = 0;
    enc->flags |= AV_CODEC_FLAG_QSCALE;
    enc->global_quality = FF_QP2LAMBDA * 2;
    QByteArray bytes;
    if (avcodec_open2(enc, codec, nullptr) >= 0 && avcodec_parameters_from_context(stream->codecpar, enc) >= 0) {
        stream->time_base = enc->time_base;
        if (avio_open(&oc->pb, path.constData(), AVIO_FLAG_WRITE) >= 0) {
            const bool ok = avformat_write_header(oc, nullptr) >= 0 && EncodeFrames(oc, stream, enc, pictures) &&
                            av_write_trailer(oc) >= 0;
            // Closed before reading, so all the data is on disk.
            avio_closep(&oc->pb);
            QFile file(QString::fromUtf8(path));
            if (ok && file.open(QIODevice::ReadOnly))
                bytes = file.readAll();
        }
    }
    avcodec_free_context(&enc);
    avformat_free_context(oc);
    return bytes;
}

// Encodes pictures with the screen video encoder and returns each packet's payload, with no
// container. gop 1 makes every frame a keyframe, and the first picture sets the size.
QList<QByteArray> ScreenVideoPackets(const QList<QImage> &pictures)
{
    const AVCodec *codec = avcodec_find_encoder(AV_CODEC_ID_FLASHSV);
    if (!codec || pictures.isEmpty())
        return {};
    AVCodecContext *enc = avcodec_alloc_context3(codec);
    enc->width = pictures.first().width();
    enc->height = pictures.first().height();
    enc->time_base = AVRational{1, 10};
    enc->pix_fmt = AV_PIX_FMT_BGR24;
    enc->gop_size = 1;
    QList<QByteArray> packets;
    AVFrame *frame = av_frame_alloc();
    AVPacket *packet = av_packet_alloc();
    frame->format = enc->pix_fmt;
    frame->width = enc->width;
    frame->height = enc->height;
    if (avcodec_open2(enc, codec, nullptr) >= 0 && av_frame_get_buffer(frame, 0) >= 0) {
        for (int i = 0; i < pictures.size(); ++i) {
            // BGR888 has the byte order of BGR24. Rows are copied one at a time because the QImage
            // and frame strides can differ.
            const QImage rgb = pictures[i].convertToFormat(QImage::Format_BGR888);
            av_frame_make_writable(frame);
            for (int y = 0; y < enc->height; ++y)
                std::memcpy(frame->data[0] + y * frame->linesize[0], rgb.constScanLine(y), static_cast<size_t>(enc->width) * 3);
            frame->pts = i;
            // Stops at the first rejected frame and keeps the packets gathered so far.
            if (avcodec_send_frame(enc, frame) < 0)
                break;
            while (avcodec_receive_packet(enc, packet) >= 0) {
                packets.append(QByteArray(reinterpret_cast<const char *>(packet->data), packet->size));
                av_packet_unref(packet);
            }
        }
    }
    av_packet_free(&packet);
    av_frame_free(&frame);
    avcodec_free_context(&enc);
    return packets;
}

QColor At(const QImage &image, int x, int y)
{
    return QColor(image.pixel(x, y));
}

// Compares red, green and blue independently and ignores alpha. (200, 0, 0) and (197, 3, 0) are
// near at tolerance 3.
bool Near(const QColor &a, const QColor &b, int tolerance)
{
    return std::abs(a.red() - b.red()) <= tolerance && std::abs(a.green() - b.green()) <= tolerance &&
           std::abs(a.blue() - b.blue()) <= tolerance;
}

} // namespace swftest

namespace swftest {
// Builds a compressed file whose body inflates to `body` followed by `zeros` zero bytes, without
// holding the zeros in memory. The header declares 8 + body + zeros bytes, and deflate at level 1
// is fed the zeros in 1 MiB blocks.
QByteArray ZeroBomb(const QByteArray &body, qint64 zeros)
{
    TBitWriter head;
    head.Bytes("CWS");
    head.U8(10);
    head.U32(static_cast<uint32_t>(8 + body.size() + zeros));
    QByteArray out = head.Data();
    z_stream zs{};
    deflateInit(&zs, 1);
    const QByteArray block(1 << 20, '\0');
    std::vector<char> chunk(1 << 16);
    const auto feed = [&](const QByteArray &in, int flush) {
        zs.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(in.constData()));
        zs.avail_in = static_cast<uInt>(in.size());
        // A 64 KiB chunk that comes back full may have more output behind it, so the loop repeats
        // until deflate leaves space.
        do {
            zs.next_out = reinterpret_cast<Bytef *>(chunk.data());
            zs.avail_out = static_cast<uInt>(chunk.size());
            deflate(&zs, flush);
            out.append(chunk.data(), static_cast<qsizetype>(chunk.size() - zs.avail_out));
        } while (zs.avail_out == 0);
    };
    feed(body, Z_NO_FLUSH);
    // 2.5 MiB of zeros, for instance, go in as blocks of 1, 1 and 0.5 MiB.
    for (qint64 left = zeros; left > 0; left -= block.size())
        feed(left >= block.size() ? block : block.left(left), Z_NO_FLUSH);
    // An empty Z_FINISH call emits the remaining output and the stream trailer.
    feed(QByteArray(), Z_FINISH);
    deflateEnd(&zs);
    return out;
}
} // namespace swftest
