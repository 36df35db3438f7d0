#pragma once
// Bitmaps of the bitmap definition tags: JPEG (with the shared JPEG tables, behind an empty
// SOI/EOI pair in either order), PNG and GIF through the image readers, a separate zlib alpha
// plane, and the zlib-packed lossless forms (colour-mapped with padded rows, 15-bit, 24-bit
// and premultiplied ARGB). Compressed planes are inflated to exactly the size they need.

#include "platform/swf/Uswfreader.h"

#include <QImage>

enum class eSwfBitmapResult : uint8_t { Ok, TooLarge, Damaged };

// Decodes the body of a bitmap tag after its character id. `tables` is the body of the
// file's JPEGTables tag (used by DefineBits only). Bitmaps of more than maxPixels are refused
// before anything is decoded.
eSwfBitmapResult DecodeSwfBitmap(int tagCode, QByteArrayView data, QByteArrayView tables, qint64 maxPixels, QImage &image);

// The image with every pixel passed through the colour transform (premultiplied result).
QImage TransformSwfImage(const QImage &image, const TSwfColorTransform &cx);
