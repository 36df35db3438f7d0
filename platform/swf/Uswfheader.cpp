/*
 * Reads the start of a Flash file: the signature (FWS for plain, CWS for zlib; ZWS is only
 * reported as LZMA), the version and the declared length. It then reads just enough of the body,
 * inflated if needed, for the stage rectangle, frame rate and frame count. The QIODevice reader
 * does this work, and the byte-array and path forms wrap it. LoadSwfBody produces the whole body
 * after the eight header bytes, inflated into a buffer capped by both the declared length and the
 * caller's byte limit, and marks it cut or damaged.
 */
#include "platform/swf/Uswfheader.h"

#include "platform/Ufileio.h"
#include "platform/swf/Uswfreader.h"

#include <QBuffer>
#include <QFile>

#include <zlib.h>

#include <algorithm>
#include <array>

namespace {

// The Part of the body the header reads at most: rectangle (up to 17 bytes), rate, count.
constexpr int HeaderBodyBytes = 25;
// Files shorter than this are rejected before anything is read.
constexpr qint64 MinFileSize = 23;

// Inflates from the device until `want` bytes came out, the stream ends or fails.
// False on a zlib error.
bool InflatePrefix(QIODevice &device, QByteArray &out, int want)
{
    z_stream zs{};
    if (inflateInit(&zs) != Z_OK)
        return false;
    // The output is sized to want up front so zlib writes straight into it; it is cut back to what
    // actually came out at the end.
    out.resize(want);
    std::array<char, 4096> chunk{};
    zs.next_out = reinterpret_cast<Bytef *>(out.data());
    zs.avail_out = static_cast<uInt>(want);
    bool ok = true;
    while (zs.avail_out > 0) {
        const qint64 got = device.read(chunk.data(), static_cast<qint64>(chunk.size()));
        if (got <= 0)
            break;
        zs.next_in = reinterpret_cast<Bytef *>(chunk.data());
        zs.avail_in = static_cast<uInt>(got);
        int rc = Z_OK;
        // Inflates the chunk until its input is used or the output is full. Input read past the
        // needed prefix is dropped.
        while (zs.avail_in > 0 && zs.avail_out > 0) {
            rc = inflate(&zs, Z_NO_FLUSH);
            if (rc != Z_OK)
                break;
        }
        if (rc == Z_STREAM_END)
            break;
        if (rc != Z_OK) {
            ok = false;
            break;
        }
    }
    // For example, with want 25 and a stream that ends after 20 bytes, out holds 20.
    out.resize(static_cast<qsizetype>(want - static_cast<int>(zs.avail_out)));
    inflateEnd(&zs);
    return ok;
}

eSwfStatus ParseBodyHeader(const QByteArray &body, TSwfHeader &header)
{
    if (body.isEmpty())
        return eSwfStatus::NotFlash;
    // The top five bits of the first byte give the bit width of each of the rectangle's four
    // fields, so the rectangle takes 5 + 4·bits bits, rounded up to bytes. For example, bits 15
    // gives 65 bits, which is 9 bytes.
    const int bits = static_cast<uint8_t>(body[0]) >> 3;
    const int rectBytes = 1 + (bits + 1) / 2;
    if (body.size() < rectBytes + 4)
        return eSwfStatus::NotFlash;
    TSwfReader in(body);
    header.stage = ReadSwfRect(in);
    in = TSwfReader(QByteArrayView(body).sliced(rectBytes));
    const int fraction = in.U8();
    const int whole = in.U8();
    // The rate is 8.8 fixed point with the fraction byte first; for example, bytes 0x80 0x18 give
    // 24.5.
    header.frameRate = fraction / 256.0 + whole;
    header.frameCount = in.U16();
    header.bodyHeaderSize = rectBytes + 4;
    if (header.frameRate <= 0)
        return eSwfStatus::NotFlash;
    return eSwfStatus::Ok;
}

} // namespace

eSwfStatus ReadSwfHeader(QIODevice &device, TSwfHeader &header)
{
    if (device.size() < MinFileSize)
        return eSwfStatus::NotFlash;
    const QByteArray head = device.read(8);
    if (head.size() < 8)
        return eSwfStatus::FileError;
    if (head.startsWith("ZWS"))
        return eSwfStatus::Lzma;
    const bool compressed = head.startsWith("CWS");
    if (!compressed && !head.startsWith("FWS"))
        return eSwfStatus::NotFlash;
    TSwfHeader h;
    h.version = static_cast<uint8_t>(head[3]);
    h.compressed = compressed;
    TSwfReader lengthIn(QByteArrayView(head).sliced(4));
    h.fileLength = lengthIn.U32();
    // A compressed file declaring a version below 6 is refused.
    if (compressed && h.version < 6)
        return eSwfStatus::NotFlash;
    QByteArray body;
    if (compressed) {
        if (!InflatePrefix(device, body, HeaderBodyBytes))
            return eSwfStatus::NotFlash;
    } else {
        body = device.read(HeaderBodyBytes);
    }
    const eSwfStatus status = ParseBodyHeader(body, h);
    // The caller's header is changed only when the whole parse succeeds.
    if (status == eSwfStatus::Ok)
        header = h;
    return status;
}

eSwfStatus ReadSwfHeader(QByteArrayView bytes, TSwfHeader &header)
{
    // fromRawData wraps the bytes without copying them, so they must stay alive while the buffer
    // reads.
    QByteArray copy = QByteArray::fromRawData(bytes.data(), bytes.size());
    QBuffer buffer(&copy);
    buffer.open(QIODevice::ReadOnly);
    return ReadSwfHeader(buffer, header);
}

eSwfStatus ReadSwfHeaderFile(const QString &path, TSwfHeader &header)
{
    QFile file(path);
    if (!OpenFileForReading(file))
        return eSwfStatus::FileError;
    return ReadSwfHeader(file, header);
}

bool ReadSwfHeader(const QString &path, int &frameCount, float &frameRate)
{
    TSwfHeader header;
    if (ReadSwfHeaderFile(path, header) != eSwfStatus::Ok)
        return false;
    frameCount = header.frameCount;
    frameRate = static_cast<float>(header.frameRate);
    return true;
}

TSwfBody LoadSwfBody(QByteArrayView file, const TSwfHeader &header, qsizetype maxBytes)
{
    TSwfBody body;
    // The body begins after the eight bytes of signature, version and length.
    const QByteArrayView source = file.size() > 8 ? file.sliced(8) : QByteArrayView();
    if (!header.compressed) {
        body.cut = source.size() > maxBytes;
        body.bytes = source.first(std::min(source.size(), maxBytes)).toByteArray();
        return body;
    }
    // The declared length includes those eight header bytes, which are subtracted here.
    const qsizetype declared = header.fileLength > 8 ? static_cast<qsizetype>(header.fileLength - 8) : 0;
    const qsizetype limit = std::min(declared, maxBytes);
    z_stream zs{};
    if (inflateInit(&zs) != Z_OK) {
        body.damaged = true;
        return body;
    }
    zs.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(source.data()));
    zs.avail_in = static_cast<uInt>(std::min<qsizetype>(source.size(), 0x7FFFFFFF));
    // Inflate in steps into a buffer made as large as the declared length only where the
    // compressed data could hold that much (deflate packs at most 1032 bytes into one), and
    // grown with the output otherwise: a declared length that lies costs nothing until the
    // data is there.
    constexpr qsizetype MaxInflateRatio = 1032;
    qsizetype done = 0;
    // The first buffer size is the limit, capped at the larger of 64 KiB and 1032 times the
    // compressed size. For example, 1,000 compressed bytes with 100 MB declared start at 1,032,000
    // bytes.
    body.bytes = QByteArray(std::min(limit, std::max<qsizetype>(1 << 16, source.size() * MaxInflateRatio)),
                            Qt::Uninitialized);
    int rc = Z_OK;
    while (done < limit) {
        // When the buffer is full it doubles, never past the limit.
        if (done == body.bytes.size())
            body.bytes.resize(std::min(limit, body.bytes.size() * 2));
        zs.next_out = reinterpret_cast<Bytef *>(body.bytes.data() + done);
        // Each call's room is capped at 1 GiB so that it fits zlib's uInt count.
        const qsizetype room = std::min<qsizetype>(body.bytes.size() - done, 0x40000000);
        zs.avail_out = static_cast<uInt>(room);
        rc = inflate(&zs, Z_NO_FLUSH);
        done += room - static_cast<qsizetype>(zs.avail_out);
        if (rc != Z_OK)
            break;
    }
    inflateEnd(&zs);
    body.bytes.resize(done);
    // Releases spare memory when the capacity is more than twice what was used.
    if (body.bytes.capacity() > 2 * done)
        body.bytes.squeeze();
    // Reaching the caller's limit below the declared length counts as cut. Stopping short of the
    // limit without the stream's end counts as damage.
    if (done == limit && limit == maxBytes && declared > maxBytes)
        body.cut = true;
    else if (rc != Z_STREAM_END && done < limit)
        body.damaged = true;
    return body;
}
