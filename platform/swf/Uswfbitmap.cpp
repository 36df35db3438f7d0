/*
 * Turns the data of SWF bitmap tags into QImages and applies colour transforms to them.
 * DecodeSwfBitmap picks a path by tag code: JPEG data alone or joined to separately given tables,
 * JPEG followed by a zlib-deflated alpha plane, or a deflated lossless bitmap with palette, 15-bit
 * or 32-bit pixels. Each path checks the picture's size against maxPixels before the pixels are
 * decoded, and reports Damaged for malformed or short data. ReadImage is the common end of the
 * JPEG paths, and InflateExactly serves the compressed ones.
 */
#include "platform/swf/Uswfbitmap.h"

#include <QBuffer>
#include <QImageReader>

#include <zlib.h>

#include <algorithm>

namespace {

constexpr int TagDefineBits = 6;
constexpr int TagJpeg2 = 21;
constexpr int TagJpeg3 = 35;
constexpr int TagLossless = 20;
constexpr int TagLossless2 = 36;
constexpr int TagJpeg4 = 90;

// Deflate never packs more than 1032 bytes into one, and a JPEG never holds more than a few
// thousand pixels per byte of its data.
constexpr qsizetype MaxInflateRatio = 1032;
constexpr qint64 MaxJpegPixelsPerByte = 4096;

// True when data begins with every byte of the list; data shorter than the list never matches.
bool StartsWith(QByteArrayView data, std::initializer_list<uint8_t> bytes)
{
    if (data.size() < static_cast<qsizetype>(bytes.size()))
        return false;
    qsizetype i = 0;
    for (uint8_t b : bytes) {
        if (static_cast<uint8_t>(data[i++]) != b)
            return false;
    }
    return true;
}

// JPEG data may come behind an empty SOI/EOI pair, written in either order.
QByteArrayView SkipEmptyJpegPair(QByteArrayView data)
{
    // Loops, so several empty pairs in a row are all dropped; a lone SOI or EOI is left in place.
    while (StartsWith(data, {0xFF, 0xD8, 0xFF, 0xD9}) || StartsWith(data, {0xFF, 0xD9, 0xFF, 0xD8}))
        data = data.sliced(4);
    return data;
}

bool IsJpeg(QByteArrayView data)
{
    return StartsWith(data, {0xFF, 0xD8});
}

eSwfBitmapResult ReadImage(QByteArrayView data, qint64 maxPixels, QImage &image)
{
    QByteArray bytes = QByteArray::fromRawData(data.data(), data.size());
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    // Named by their first bytes, so the readers need not guess.
    const char *format = IsJpeg(data) ? "jpeg" : StartsWith(data, {0x89, 'P', 'N', 'G'}) ? "png"
                         : StartsWith(data, {'G', 'I', 'F'})                               ? "gif"
                                                                                            : nullptr;
    QImageReader reader(&buffer, format);
    // The size is known before read() is called, so pictures beyond maxPixels are refused without
    // being decoded.
    const QSize size = reader.size();
    if (!size.isValid() || size.isEmpty())
        return eSwfBitmapResult::Damaged;
    const qint64 pixels = static_cast<qint64>(size.width()) * size.height();
    if (pixels > maxPixels)
        return eSwfBitmapResult::TooLarge;
    // A JPEG claiming far more pixels than its data could carry is taken as damaged: 1000 bytes
    // allow at most 4,096,000 pixels.
    if (IsJpeg(data) && pixels > MaxJpegPixelsPerByte * data.size())
        return eSwfBitmapResult::Damaged;
    image = reader.read();
    if (image.isNull() || image.size() != size)
        return eSwfBitmapResult::Damaged;
    return eSwfBitmapResult::Ok;
}

// Inflates exactly `size` bytes; false when the stream gives fewer.
bool InflateExactly(QByteArrayView source, qsizetype size, QByteArray &out)
{
    // Checked before the buffer is allocated: 100 input bytes can promise at most 103,264 output
    // bytes.
    if (size > source.size() * MaxInflateRatio + 64)
        return false; // cannot be there: no need to make room for it
    out = QByteArray(size, Qt::Uninitialized);
    z_stream zs{};
    if (inflateInit(&zs) != Z_OK)
        return false;
    zs.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(source.data()));
    zs.avail_in = static_cast<uInt>(std::min<qsizetype>(source.size(), 0x7FFFFFFF));
    zs.next_out = reinterpret_cast<Bytef *>(out.data());
    zs.avail_out = static_cast<uInt>(size);
    int rc = Z_OK;
    // Stops when the buffer is full or inflate returns anything but Z_OK, such as stream end or an
    // error; input left after the wanted bytes is ignored.
    while (zs.avail_out > 0 && rc == Z_OK)
        rc = inflate(&zs, Z_NO_FLUSH);
    const bool ok = zs.avail_out == 0;
    inflateEnd(&zs);
    return ok;
}

eSwfBitmapResult DecodeJpegWithTables(QByteArrayView data, QByteArrayView tables, qint64 maxPixels, QImage &image)
{
    data = SkipEmptyJpegPair(data);
    tables = SkipEmptyJpegPair(tables);
    // Without usable tables (fewer than 4 bytes after skipping empty pairs, or no SOI) the image
    // data is decoded on its own.
    if (tables.size() < 4 || !IsJpeg(tables))
        return ReadImage(data, maxPixels, image);
    // Tables without their EOI, then the image without its SOI.
    QByteArray joined = tables.toByteArray();
    if (StartsWith(tables.last(2), {0xFF, 0xD9}))
        joined.chop(2);
    // Tables FF D8 … FF D9 and image FF D8 … FF D9 thus become one stream with a single SOI at the
    // front and a single EOI at the end.
    joined.append(IsJpeg(data) ? data.sliced(2) : data);
    return ReadImage(joined, maxPixels, image);
}

eSwfBitmapResult DecodeWithAlpha(TSwfReader &in, bool deblock, qint64 maxPixels, QImage &image)
{
    // The offset is the length of the picture data; the alpha plane follows it up to the end of
    // the tag.
    const uint32_t alphaOffset = in.U32();
    // With deblock set a 16-bit value sits before the picture and is read only to step over it.
    if (deblock)
        in.U16();
    const QByteArrayView picture = in.Bytes(alphaOffset);
    if (!in.Ok())
        return eSwfBitmapResult::Damaged;
    const QByteArrayView alpha = in.Rest();
    const QByteArrayView jpeg = SkipEmptyJpegPair(picture);
    const eSwfBitmapResult r = ReadImage(jpeg, maxPixels, image);
    // Alpha is applied only to JPEG pictures; PNG or GIF data, or an empty plane, keep the image
    // as read, and a failed read returns its own result.
    if (r != eSwfBitmapResult::Ok || !IsJpeg(jpeg) || alpha.isEmpty())
        return r;
    QByteArray plane;
    // The plane must hold exactly one alpha byte per pixel, row after row with no padding.
    const qsizetype pixels = static_cast<qsizetype>(image.width()) * image.height();
    if (!InflateExactly(alpha, pixels, plane))
        return eSwfBitmapResult::Damaged;
    // Straight ARGB32, so the alpha byte can be replaced while the colour channels stay as
    // decoded.
    image = image.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < image.height(); ++y) {
        auto *row = reinterpret_cast<QRgb *>(image.scanLine(y));
        const auto *a = reinterpret_cast<const uint8_t *>(plane.constData()) + static_cast<qsizetype>(y) * image.width();
        for (int x = 0; x < image.width(); ++x)
            row[x] = (row[x] & 0x00FFFFFFu) | static_cast<QRgb>(a[x]) << 24;
    }
    return eSwfBitmapResult::Ok;
}

QRgb Pix15(const uint8_t *p)
{
    // A big-endian 16-bit value: red in bits 10–14, green in 5–9, blue in 0–4.
    const unsigned v = static_cast<unsigned>(p[0]) << 8 | p[1];
    // Widens 5 bits to 8 by repeating the top bits: 31 becomes 255, 16 becomes 132.
    const auto scale = [](unsigned c) { return static_cast<int>((c << 3) | (c >> 2)); };
    return qRgb(scale((v >> 10) & 31), scale((v >> 5) & 31), scale(v & 31));
}

// Premultiplied ARGB with each colour kept within its alpha.
QRgb PremultipliedArgb(const uint8_t *p)
{
    // Alpha comes first, then red, green, blue; clamping keeps every colour no larger than the
    // alpha, as premultiplied pixels require.
    const uint8_t a = p[0];
    return qRgba(std::min(p[1], a), std::min(p[2], a), std::min(p[3], a), a);
}

eSwfBitmapResult DecodeLossless(TSwfReader &in, bool withAlpha, qint64 maxPixels, QImage &image)
{
    const int format = in.U8();
    const int width = in.U16();
    const int height = in.U16();
    // The stored palette count is one less than the number of entries, so 0 means 1 and 255 means
    // 256.
    const int colours = format == 3 ? in.U8() + 1 : 0;
    if (!in.Ok() || (format != 3 && format != 4 && format != 5) || (format == 4 && withAlpha))
        return eSwfBitmapResult::Damaged;
    if (width == 0 || height == 0)
        return eSwfBitmapResult::Damaged;
    if (static_cast<qint64>(width) * height > maxPixels)
        return eSwfBitmapResult::TooLarge;
    const int entry = withAlpha ? 4 : 3;
    const qsizetype table = static_cast<qsizetype>(colours) * entry;
    // Rows are padded to 4 bytes except in format 5: width 5 takes 8 bytes in format 3, 12 in
    // format 4 and 20 in format 5.
    const qsizetype rowBytes = format == 3 ? (width + 3) & ~3 : format == 4 ? (width * 2 + 3) & ~3 : width * 4;
    QByteArray plane;
    // The palette comes first in the inflated data, then the rows; all of it must be there.
    if (!InflateExactly(in.Rest(), table + rowBytes * height, plane))
        return eSwfBitmapResult::Damaged;
    const auto *bytes = reinterpret_cast<const uint8_t *>(plane.constData());
    // Format 5 with alpha gives premultiplied pixels, a palette with alpha gives straight ARGB,
    // and without alpha every pixel is opaque.
    image = QImage(width, height, withAlpha ? (format == 5 ? QImage::Format_ARGB32_Premultiplied : QImage::Format_ARGB32)
                                            : QImage::Format_RGB32);
    if (image.isNull())
        return eSwfBitmapResult::TooLarge;
    for (int y = 0; y < height; ++y) {
        auto *row = reinterpret_cast<QRgb *>(image.scanLine(y));
        const uint8_t *src = bytes + table + rowBytes * y;
        for (int x = 0; x < width; ++x) {
            if (format == 3) {
                // An index beyond the palette takes its last entry instead of reading past the
                // table.
                const uint8_t *c = bytes + static_cast<qsizetype>(std::min<int>(src[x], colours - 1)) * entry;
                row[x] = withAlpha ? qRgba(c[0], c[1], c[2], c[3]) : qRgb(c[0], c[1], c[2]);
            } else if (format == 4) {
                row[x] = Pix15(src + x * 2);
            } else {
                // Without alpha the first byte of each 4-byte pixel is ignored.
                row[x] = withAlpha ? PremultipliedArgb(src + x * 4) : qRgb(src[x * 4 + 1], src[x * 4 + 2], src[x * 4 + 3]);
            }
        }
    }
    return eSwfBitmapResult::Ok;
}

} // namespace

eSwfBitmapResult DecodeSwfBitmap(int tagCode, QByteArrayView data, QByteArrayView tables, qint64 maxPixels, QImage &image)
{
    // Only the alpha and lossless paths read through it; the plain JPEG paths use the raw view.
    TSwfReader in(data);
    switch (tagCode) {
    case TagDefineBits:
        return DecodeJpegWithTables(data, tables, maxPixels, image);
    case TagJpeg2:
        return ReadImage(SkipEmptyJpegPair(data), maxPixels, image);
    case TagJpeg3:
    case TagJpeg4:
        return DecodeWithAlpha(in, tagCode == TagJpeg4, maxPixels, image);
    case TagLossless:
    case TagLossless2:
        return DecodeLossless(in, tagCode == TagLossless2, maxPixels, image);
    default:
        return eSwfBitmapResult::Damaged;
    }
}

QImage TransformSwfImage(const QImage &image, const TSwfColorTransform &cx)
{
    // The transform always sees straight ARGB values, whatever format the input had, and the
    // result is returned premultiplied.
    QImage out = image.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < out.height(); ++y) {
        auto *row = reinterpret_cast<QRgb *>(out.scanLine(y));
        for (int x = 0; x < out.width(); ++x)
            row[x] = cx.ApplyArgb(row[x]);
    }
    return out.convertToFormat(QImage::Format_ARGB32_Premultiplied);
}
