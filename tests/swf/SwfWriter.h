#pragma once
// A small Flash file writer for the renderer's tests, seeds and benchmarks: bit fields,
// records, tags and whole files (stored or zlib-compressed), shapes with every kind of style,
// placements, sprites, fonts, texts, bitmaps and video tags; and files made by FFmpeg's own
// "swf" muxer from frames of known colours.

#include <QByteArray>
#include <QColor>
#include <QImage>
#include <QList>
#include <QString>

#include <cstdint>
#include <optional>
#include <vector>

namespace swftest {

class TBitWriter
{
public:
    void UB(uint32_t value, int bits);
    void SB(int32_t value, int bits) { UB(static_cast<uint32_t>(value), bits); }
    void Align();
    void U8(int v);
    void U16(int v);
    void U32(uint32_t v);
    void Bytes(const QByteArray &b);
    const QByteArray &Data() { Align(); return m_bytes; }

private:
    QByteArray m_bytes;
    uint32_t m_acc = 0;
    int m_bits = 0;
};

// Bits a signed field needs to hold every value given.
int SignedBits(std::initializer_list<int64_t> values);

QByteArray Rect(int x0, int x1, int y0, int y1);

struct TMatrix
{
    double a = 1, b = 0, c = 0, d = 1; // x' = a x + c y + tx, y' = b x + d y + ty
    int tx = 0, ty = 0;                // twips
    static TMatrix Translate(int x, int y) { return TMatrix{1, 0, 0, 1, x, y}; }
    static TMatrix Scale(double sx, double sy, int x = 0, int y = 0) { return TMatrix{sx, 0, 0, sy, x, y}; }
};
QByteArray Matrix(const TMatrix &m);

struct TCxform
{
    int mul[4] = {256, 256, 256, 256}; // 8.8 fixed
    int add[4] = {0, 0, 0, 0};
};
QByteArray Cxform(const TCxform &cx, bool withAlpha);

QByteArray Rgb(const QColor &c);
QByteArray Rgba(const QColor &c);
QByteArray Tag(int code, const QByteArray &body, bool forceLong = false);

// A whole file: header (stage in pixels, rate, count) and the tags, End added.
// Compressed files are "CWS" with the body deflated.
struct TFileOptions
{
    int width = 40, height = 20; // pixels
    double rate = 10;
    int frameCount = -1;         // -1: the number of ShowFrame tags
    bool compressed = false;
    int version = 10;
    int64_t declaredLength = -1; // -1: the true uncompressed length

    TFileOptions &Size(int w, int h) { width = w; height = h; return *this; }
    TFileOptions &Rate(double r) { rate = r; return *this; }
    TFileOptions &Frames(int n) { frameCount = n; return *this; }
    TFileOptions &Compressed(bool c = true) { compressed = c; return *this; }
    TFileOptions &Declared(int64_t n) { declaredLength = n; return *this; }
};
QByteArray File(const QList<QByteArray> &tags, const TFileOptions &options = {});

// Fill styles (shape version decides colours with or without alpha).
QByteArray SolidFill(const QColor &c, int version);
struct TStop { int ratio; QColor color; };
// kind 0x10 linear, 0x12 radial, 0x13 focal; spread 0 pad 1 reflect 2 repeat; interpolation 1 linear light.
QByteArray GradientFill(int kind, const TMatrix &m, const std::vector<TStop> &stops, int version, int spread = 0,
                        int interpolation = 0, double focal = 0);
// type 0x40 repeating smoothed, 0x41 clipped smoothed, 0x42 repeating, 0x43 clipped.
QByteArray BitmapFill(int type, int bitmapId, const TMatrix &m);
QByteArray LineStyle(int width, const QColor &c, int version);
// Line style 2: caps and joins 0 round, 1 none / bevel, 2 square / miter; an optional fill.
QByteArray LineStyle2(int width, const QColor &c, int cap, int join, const QByteArray &fill = {}, bool noClose = false);

// Shape records built with absolute coordinates in twips.
class TShape
{
public:
    explicit TShape(int version, const QList<QByteArray> &fills = {}, const QList<QByteArray> &lines = {});
    TShape &Style(int fill0, int fill1, int line);
    TShape &MoveTo(int x, int y);
    TShape &LineTo(int x, int y);
    TShape &CurveTo(int cx, int cy, int x, int y);
    TShape &NewStyles(const QList<QByteArray> &fills, const QList<QByteArray> &lines);
    // A closed rectangle from the current styles.
    TShape &Box(int x0, int y0, int x1, int y1);
    // The DefineShape tag of the version.
    QByteArray Define(int id) const;
    // The SHAPE record alone (for glyphs): fill bits 1, no line bits.
    QByteArray Glyph() const;

private:
    void StyleArrays(TBitWriter &w, const QList<QByteArray> &fills, const QList<QByteArray> &lines);
    void Grow(int x, int y);

    int m_version;
    TBitWriter m_styles;
    TBitWriter m_records;
    int m_fillBits = 0, m_lineBits = 0;
    int m_x = 0, m_y = 0;
    int m_x0 = 0, m_x1 = 0, m_y0 = 0, m_y1 = 0;
    bool m_any = false;
};

// A square shape of one colour (DefineShape3) from (x, y) with side `size`, all in twips.
QByteArray SquareShape(int id, int x, int y, int size, const QColor &c);

struct TPlace
{
    int depth = 1;
    std::optional<int> id;
    std::optional<TMatrix> matrix;
    std::optional<TCxform> cxform;
    std::optional<int> ratio;
    std::optional<int> clipDepth;
    bool move = false;

    explicit TPlace(int d) : depth(d) {}
    TPlace &Id(int v) { id = v; return *this; }
    TPlace &Matrix(const TMatrix &m) { matrix = m; return *this; }
    TPlace &At(int x, int y) { matrix = TMatrix::Translate(x, y); return *this; }
    TPlace &Cx(const TCxform &c) { cxform = c; return *this; }
    TPlace &Ratio(int r) { ratio = r; return *this; }
    TPlace &Clip(int d) { clipDepth = d; return *this; }
    TPlace &Move() { move = true; return *this; }
};
QByteArray PlaceObject(int id, int depth, const TMatrix &m = {}, const std::optional<TCxform> &cx = {});
QByteArray PlaceObject2(const TPlace &p);
// With a class name, a blur filter, a blend mode and bitmap caching, all to be ignored.
QByteArray PlaceObject3(const TPlace &p);
QByteArray RemoveObject(int id, int depth);
QByteArray RemoveObject2(int depth);
QByteArray ShowFrame();
QByteArray FreeCharacter(int id);
QByteArray Background(const QColor &c);
QByteArray Sprite(int id, const QList<QByteArray> &tags, int frameCount = -1);

// Fonts of square-ish glyphs given as shapes on the em square; texts of runs.
QByteArray DefineFont(int id, const QList<QByteArray> &glyphs);
QByteArray DefineFont2(int id, const QList<QByteArray> &glyphs, bool font3);
struct TGlyph { int index; int advance; };
struct TTextRun
{
    std::optional<int> font;
    std::optional<QColor> color;
    std::optional<int> x, y;
    int height = 0;
    std::vector<TGlyph> glyphs;
};
QByteArray DefineText(int id, const TMatrix &m, const std::vector<TTextRun> &runs, bool text2);

// Bitmaps.
QByteArray JpegBytes(const QImage &image, int quality = 95);
QByteArray PngBytes(const QImage &image);
QByteArray Deflate(const QByteArray &raw, int level = 6);
QByteArray DefineBitsJpeg2(int id, const QByteArray &data);
QByteArray DefineBitsJpeg3(int id, const QByteArray &jpeg, const QByteArray &alpha);
// DefineBits and the JPEGTables it needs, split from one JPEG file.
QList<QByteArray> DefineBitsWithTables(int id, const QByteArray &jpeg);
// format 3 (colour-mapped), 4 (15-bit) or 5 (24/32-bit) from an image; Lossless2 keeps alpha.
QByteArray DefineBitsLossless(int id, const QImage &image, int format, bool lossless2);
// A lossless tag whose header claims width x height, with a tiny body.
QByteArray HugeLossless(int id, int width, int height);

QByteArray DefineVideoStream(int id, int frames, int width, int height, int codec);
QByteArray VideoFrame(int stream, int frame, const QByteArray &data);

// Files from FFmpeg's "swf" muxer: one frame per colour, MJPEG or FLV1, at width x height.
// Empty when FFmpeg lacks the encoder or the muxer.
QByteArray FfmpegSwf(const QString &codec, const QList<QColor> &colours, int width, int height, int rate = 10);
// The same from pictures (all of one size).
QByteArray FfmpegSwf(const QString &codec, const QList<QImage> &pictures, int rate = 10);

// The packets of libavcodec's screen video encoder for the pictures (all of one size), one
// per picture; empty when the encoder is missing.
QList<QByteArray> ScreenVideoPackets(const QList<QImage> &pictures);

// Colour of an image at a point.
QColor At(const QImage &image, int x, int y);
// True when the two colours differ by at most `tolerance` in each channel.
bool Near(const QColor &a, const QColor &b, int tolerance = 8);

} // namespace swftest

namespace swftest {
// A compressed file whose body is `body` followed by `zeros` zero bytes, deflated as a stream
// (a zip bomb when zeros is large); the declared length counts them all.
QByteArray ZeroBomb(const QByteArray &body, qint64 zeros);
} // namespace swftest
