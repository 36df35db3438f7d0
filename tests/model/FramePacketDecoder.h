#pragma once
// The controller's side of a frame packet, written from the packet's description and not
// from the encoder: reads the header, expands the run-length tokens and puts the packed
// pixels back on the boards of a display.

#include "model/Utvx5display.h"

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <vector>

namespace vx5test {

struct TDecodedPacket
{
    bool ok = false;
    QString error;
    uint16_t frameNumber = 0;
    bool compressed = false;
    bool special = false;
    uint16_t length = 0;
    uint16_t displayTime = 0;
    QByteArray payload;      // as sent
    QByteArray packed;       // after the run-length tokens are expanded
    QByteArray elementBlock; // the 168 bytes after the payload of a special frame
};

// Expands run-length tokens: a first byte 255 is a literal of (next byte + 1) bytes; any
// other first byte c is followed by a byte v written c + 1 times.
inline bool ExpandRunLength(const QByteArray &payload, QByteArray &out, QString *error = nullptr)
{
    out.clear();
    qsizetype i = 0;
    while (i < payload.size()) {
        const auto c = static_cast<uint8_t>(payload[i]);
        if (i + 1 >= payload.size()) {
            if (error)
                *error = QStringLiteral("token cut at %1").arg(i);
            return false;
        }
        const auto next = static_cast<uint8_t>(payload[i + 1]);
        if (c == 255) {
            const int n = next + 1;
            if (i + 2 + n > payload.size()) {
                if (error)
                    *error = QStringLiteral("literal of %1 bytes cut at %2").arg(n).arg(i);
                return false;
            }
            out.append(payload.mid(i + 2, n));
            i += 2 + n;
        } else {
            if (c == 254 && error)
                *error = QStringLiteral("token 254 at %1").arg(i);
            if (c == 254)
                return false;
            out.append(QByteArray(c + 1, static_cast<char>(next)));
            i += 2;
        }
    }
    return true;
}

inline uint16_t BigEndian16(const QByteArray &a, int pos)
{
    return static_cast<uint16_t>(static_cast<uint8_t>(a[pos]) * 256 + static_cast<uint8_t>(a[pos + 1]));
}

// packedSize: the packed length the controller expects for the display (needed to check a
// compressed payload).
inline TDecodedPacket DecodeFramePacket(const QByteArray &packet, qsizetype packedSize)
{
    TDecodedPacket d;
    if (packet.size() < 8) {
        d.error = QStringLiteral("short header");
        return d;
    }
    d.frameNumber = BigEndian16(packet, 0);
    d.compressed = packet[2] == 1;
    d.special = packet[3] == 1;
    d.length = BigEndian16(packet, 4);
    d.displayTime = BigEndian16(packet, 6);
    if (static_cast<uint8_t>(packet[2]) > 1 || static_cast<uint8_t>(packet[3]) > 1) {
        d.error = QStringLiteral("flag bytes");
        return d;
    }
    const qsizetype expected = 8 + d.length + (d.special ? 168 : 0);
    if (packet.size() != expected) {
        d.error = QStringLiteral("packet is %1 bytes, header says %2").arg(packet.size()).arg(expected);
        return d;
    }
    d.payload = packet.mid(8, d.length);
    d.elementBlock = d.special ? packet.mid(8 + d.length) : QByteArray();
    if (d.compressed) {
        if (!ExpandRunLength(d.payload, d.packed, &d.error))
            return d;
    } else {
        d.packed = d.payload;
    }
    if (d.packed.size() != packedSize) {
        d.error = QStringLiteral("%1 packed bytes, display takes %2").arg(d.packed.size()).arg(packedSize);
        return d;
    }
    d.ok = true;
    return d;
}

// The frame's pixels as the controller shows them: the boards of port 0 first, each port's
// boards in the order of the board list; every board takes 128 bytes, 8 per pixel row, the
// first pixel of a pair in the low nibble. The bottom boards of a half-height display show
// only their first 8 rows (the rest of their bytes must be 0). Special frames carry the
// picture row by row instead.
inline bool UnpackFrame(const TDecodedPacket &d, uint32_t widthBoards, int32_t heightBoards, bool halves,
                        const std::vector<TBoard> &boards, bool frontFaceOnly, std::vector<uint8_t> &pixels,
                        QString *error = nullptr)
{
    const int width = static_cast<int>(widthBoards) * 16;
    const int height = heightBoards * 16 - (halves ? 8 : 0);
    pixels.assign(static_cast<size_t>(width) * static_cast<size_t>(height), 0);
    auto nibble = [&](qsizetype pos, int which) {
        const auto b = static_cast<uint8_t>(d.packed[pos]);
        return static_cast<uint8_t>(which == 0 ? b & 0x0F : b >> 4);
    };
    if (d.special) {
        for (size_t i = 0; i < pixels.size(); ++i)
            pixels[i] = nibble(static_cast<qsizetype>(i / 2), static_cast<int>(i % 2));
        return true;
    }
    qsizetype pos = 0;
    for (int port = 0; port < 8; ++port) {
        for (const TBoard &b : boards) {
            if (b.port != port || (frontFaceOnly && (b.port > 3 || b.x >= widthBoards)))
                continue;
            for (int row = 0; row < 16; ++row) {
                const int y = b.y * 16 + row;
                for (int col = 0; col < 16; ++col) {
                    const uint8_t v = nibble(pos + row * 8 + col / 2, col % 2);
                    if (y >= height) {
                        if (v != 0) {
                            if (error)
                                *error = QStringLiteral("non-zero byte in a missing half row");
                            return false;
                        }
                        continue;
                    }
                    pixels[static_cast<size_t>(y) * static_cast<size_t>(width) + b.x * 16 + static_cast<size_t>(col)] = v;
                }
            }
            pos += 128;
        }
    }
    if (pos != d.packed.size()) {
        if (error)
            *error = QStringLiteral("boards take %1 bytes of %2").arg(pos).arg(d.packed.size());
        return false;
    }
    return true;
}

} // namespace vx5test
