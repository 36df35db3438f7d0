// The Flash header reader: signature, version, rectangle sizes, rate, count, short and
// compressed files, damaged streams and LZMA.
#include "platform/swf/Uswfheader.h"

#include "swf/SwfWriter.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace swftest;

namespace {

// A header whose rectangle uses `bits` bits per coordinate, then the rate bytes (fraction,
// whole), the count, and zero bytes up to `size` in all.
QByteArray Header(const char *signature, int version, int bits, int fraction, int whole, int count, int size)
{
    // The body starts with the rectangle: a 5-bit width field, then four coordinates of `bits`
    // bits each, so its byte size is (5 + 4 × bits) rounded up to whole bytes.
    TBitWriter body;
    body.UB(static_cast<uint32_t>(bits), 5);
    // The coordinates go 1, 0, 1, 0. Each takes the full stated width whatever its value, so only
    // `bits` decides how long the rectangle is.
    for (int i = 0; i < 4; ++i)
        body.UB(i % 2 ? 0 : 1, bits);
    // The rate is 8.8 fixed point with the fraction byte first. For example, fraction 0x80 and
    // whole 12 read as 12.5 fps.
    body.U8(fraction);
    body.U8(whole);
    body.U16(count);
    QByteArray raw = body.Data();
    TBitWriter file;
    file.Bytes(QByteArray(signature, 3));
    file.U8(version);
    // The length field counts the 8 header bytes plus the fields. It is taken before any padding
    // or deflating, so it is the uncompressed length.
    file.U32(static_cast<uint32_t>(raw.size() + 8));
    QByteArray bytes = file.Data();
    // A signature starting with 'C' deflates the body. Sixteen zero bytes are added inside the
    // stream first, so the inflated body runs past the fields.
    if (signature[0] == 'C') {
        raw.append(QByteArray(16, '\0'));
        bytes.append(Deflate(raw));
    } else {
        bytes.append(raw);
    }
    // The result is exactly `size` bytes. For a compressed file, truncation can cut into the
    // deflated stream itself.
    if (bytes.size() < size)
        bytes.append(QByteArray(size - bytes.size(), '\0'));
    else
        bytes.truncate(size);
    return bytes;
}

// `count` and `rate` are only checked for cases whose status is Ok.
struct THeaderCase
{
    const char *name;
    QByteArray bytes;
    eSwfStatus status;
    int count = 0;
    double rate = 0;
};

} // namespace

TEST(SwfHeader, TableOfHeaders)
{
    // This makes a 40-byte compressed file. Bytes 0–7 are the plain header, so offsets 10 and 11
    // fall just after the zlib stream's two header bytes.
    QByteArray damaged = Header("CWS", 6, 15, 0, 25, 7, 40);
    damaged[10] = static_cast<char>(0xFF); // inside the zlib stream's first block
    damaged[11] = static_cast<char>(0xFF);
    QByteArray shortInflated;
    {
        TBitWriter file;
        file.Bytes("CWS");
        file.U8(6);
        // The declared length of 100 is far beyond what the stream below holds.
        file.U32(100);
        shortInflated = file.Data();
        TBitWriter body;
        body.UB(31, 5); // a rectangle of 17 bytes, but only 6 bytes inflate
        body.U8(0);
        // The 20 zero bytes after the stream make the file itself long enough. Only the inflated
        // length then falls short.
        shortInflated.append(Deflate(body.Data().left(6)));
        shortInflated.append(QByteArray(20, '\0'));
    }
    // Rectangle sizes trace as follows: 5 + 4 × 15 = 65 bits gives 9 bytes, and 5 + 4 × 14 = 61
    // bits gives 8. With nbits 31 the rectangle is 17 bytes, so 8 + 17 + 2 + 2 = 29 bytes are
    // needed. The 22/23 pair shows 23 bytes as the least accepted. A rate of 0 and a compressed
    // version below 6 are refused, while a count of 0 is accepted.
    const THeaderCase cases[] = {
        {"nbits 15: rectangle of 9 bytes, 25 fps", Header("FWS", 6, 15, 0x00, 0x19, 300, 30), eSwfStatus::Ok, 300, 25.0},
        {"nbits 16: rectangle of 9 bytes", Header("FWS", 6, 16, 0x00, 12, 5, 30), eSwfStatus::Ok, 5, 12.0},
        {"nbits 14: rectangle of 8 bytes", Header("FWS", 6, 14, 0x80, 12, 65535, 30), eSwfStatus::Ok, 65535, 12.5},
        {"F of version 1", Header("FWS", 1, 15, 0, 30, 2, 30), eSwfStatus::Ok, 2, 30.0},
        {"C of version 6", Header("CWS", 6, 15, 0, 24, 9, 60), eSwfStatus::Ok, 9, 24.0},
        {"C of version 5", Header("CWS", 5, 15, 0, 24, 9, 60), eSwfStatus::NotFlash},
        {"22 bytes", Header("FWS", 6, 1, 0, 10, 1, 22), eSwfStatus::NotFlash},
        {"23 bytes", Header("FWS", 6, 1, 0, 10, 1, 23), eSwfStatus::Ok, 1, 10.0},
        {"23 bytes, nbits 31 needs 29", Header("FWS", 6, 31, 0, 10, 1, 23), eSwfStatus::NotFlash},
        {"32 bytes, nbits 31 needs 29", Header("FWS", 6, 31, 0, 10, 1, 32), eSwfStatus::Ok, 1, 10.0},
        {"an FLV file", Header("FLV", 1, 15, 0, 25, 1, 40), eSwfStatus::NotFlash},
        {"F but not FWS", Header("FWX", 6, 15, 0, 25, 1, 40), eSwfStatus::NotFlash},
        {"rate 0", Header("FWS", 6, 15, 0, 0, 1, 40), eSwfStatus::NotFlash},
        {"count 0", Header("FWS", 6, 15, 0, 1, 0, 40), eSwfStatus::Ok, 0, 1.0},
        {"inflated body too short", shortInflated, eSwfStatus::NotFlash},
        {"zlib error", damaged, eSwfStatus::NotFlash},
        {"LZMA", Header("ZWS", 13, 15, 0, 25, 1, 40), eSwfStatus::Lzma},
        {"empty", QByteArray(), eSwfStatus::NotFlash},
    };
    // One temporary path is reused for every case. It is truncated before each write.
    QTemporaryDir dir;
    for (const THeaderCase &c : cases) {
        SCOPED_TRACE(c.name);
        TSwfHeader header;
        // ASSERT stops the loop at the first case whose status differs, so later cases are not
        // reported.
        ASSERT_EQ(ReadSwfHeader(QByteArrayView(c.bytes), header), c.status);
        if (c.status == eSwfStatus::Ok) {
            EXPECT_EQ(header.frameCount, c.count);
            EXPECT_DOUBLE_EQ(header.frameRate, c.rate);
        }
        // The path form agrees, and writes its outputs only on success.
        const QString path = dir.filePath(QStringLiteral("h.swf"));
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(c.bytes);
        file.close();
        // The -7 sentinels show whether the path form left its outputs untouched on failure.
        int count = -7;
        float rate = -7;
        // The path form reports success as a bool, which must match an Ok status.
        EXPECT_EQ(ReadSwfHeader(path, count, rate), c.status == eSwfStatus::Ok);
        EXPECT_EQ(count, c.status == eSwfStatus::Ok ? c.count : -7);
        EXPECT_FLOAT_EQ(rate, c.status == eSwfStatus::Ok ? static_cast<float>(c.rate) : -7.0f);
        // The file form returns the same status as the byte form.
        EXPECT_EQ(ReadSwfHeaderFile(path, header), c.status);
    }
}

TEST(SwfHeader, MissingFileAndStageSize)
{
    int count = 0;
    float rate = 0;
    // A missing file makes the path form return false and the file form return FileError.
    EXPECT_FALSE(ReadSwfHeader(QStringLiteral("/nonexistent/movie.swf"), count, rate));
    TSwfHeader header;
    EXPECT_EQ(ReadSwfHeaderFile(QStringLiteral("/nonexistent/movie.swf"), header), eSwfStatus::FileError);

    // A 320 × 240 pixel stage is 6400 × 4800 twips at 20 twips per pixel.
    const QByteArray file = File({ShowFrame()}, TFileOptions().Size(320, 240).Rate(15).Compressed());
    ASSERT_EQ(ReadSwfHeader(QByteArrayView(file), header), eSwfStatus::Ok);
    EXPECT_TRUE(header.compressed);
    EXPECT_EQ(header.stage, QRectF(0, 0, 6400, 4800));
    EXPECT_EQ(header.frameCount, 1);
    // fileLength is the uncompressed length, so it equals the size of the same file written
    // without compression.
    EXPECT_EQ(header.fileLength, static_cast<uint32_t>(File({ShowFrame()}, TFileOptions().Size(320, 240).Rate(15)).size()));
}
