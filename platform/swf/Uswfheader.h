#pragma once
// The Flash file header and the body behind it.
//
// A file starts with "FWS" (body stored), "CWS" (body zlib-compressed, version 6 and up) or
// "ZWS" (LZMA, which we do not read), a version byte and the 32-bit length of the whole file
// as it is uncompressed. The body starts with the stage rectangle (a bit-packed RECT of R
// bytes), the frame rate (8.8 fixed point, fraction byte first) and the 16-bit frame count;
// the tags follow.

#include <QByteArray>
#include <QByteArrayView>
#include <QRectF>
#include <QString>

#include <cstdint>

class QIODevice;

enum class eSwfStatus : uint8_t {
    Ok,
    FileError, // missing or unreadable file
    NotFlash,  // not a Flash file, or a header that cannot be read
    Lzma,      // an LZMA-compressed ("ZWS") file
};

struct TSwfHeader
{
    int version = 0;
    bool compressed = false;
    uint32_t fileLength = 0; // as declared: the whole file uncompressed
    QRectF stage;            // twips
    double frameRate = 0;
    int frameCount = 0;
    int bodyHeaderSize = 0;  // R + 4: where the tags start in the body
};

// Reads the header of a file (path) or of a device at its start. Only the bytes the header
// needs are read, and of a compressed file only the first bytes of the body are inflated.
// Refused: files of 22 bytes or less, a signature other than "FWS" or "CWS" (version 6 and
// up for "CWS"), a body too short for its rectangle, rate and count, a zlib error, rate 0.
eSwfStatus ReadSwfHeader(QIODevice &device, TSwfHeader &header);
eSwfStatus ReadSwfHeader(QByteArrayView bytes, TSwfHeader &header);
eSwfStatus ReadSwfHeaderFile(const QString &path, TSwfHeader &header);

// Frame count and rate of a Flash file; the outputs are written only on success.
bool ReadSwfHeader(const QString &path, int &frameCount, float &frameRate);

// The body of a whole file (everything after its first 8 bytes), never longer than maxBytes.
// A compressed body is inflated in steps up to the declared length and stops at maxBytes or
// at a zlib error, keeping what came before.
struct TSwfBody
{
    QByteArray bytes;
    bool cut = false;     // stopped at maxBytes
    bool damaged = false; // a zlib error or a stream that ends early
};
TSwfBody LoadSwfBody(QByteArrayView file, const TSwfHeader &header, qsizetype maxBytes);
