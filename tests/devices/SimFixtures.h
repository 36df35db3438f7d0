#pragma once
// Hand-built upload bytes for a 2 x 1 board display (32 x 16 pixels) whose left board hangs
// on port 1 and right board on port 0, so the right board's bytes come first.

#include "devices/Uprotocol.h"
#include "model/Ustreams.h"
#include "tools/simulator/Usimdecoder.h"

#include <vector>

namespace vx5test {

inline TSimDisplay CrossWiredDisplay()
{
    TSimDisplay d;
    d.widthBoards = 2;
    d.heightBoards = 1;
    d.boards = {TSimBoard{1, 0, 0}, TSimBoard{0, 1, 0}};
    return d;
}

// Schedule block: 32 x 16, automatic mode, the given frame counts, every spot repeated once.
inline QByteArray ScheduleBlock(const std::vector<uint16_t> &frameCounts, uint16_t width = 32, uint16_t height = 16)
{
    QByteArray block;
    TBinaryWriter w(&block);
    w.WriteU16BE(width);
    w.WriteU16BE(height);
    w.WriteU16BE(uint16_t(frameCounts.size()));
    w.WriteU8(0);
    block.resize(ScheduleBlockSize, '\0');
    for (size_t i = 0; i < frameCounts.size(); ++i) {
        block[qsizetype(ScheduleFrameCountsOffset + 2 * i)] = char(frameCounts[i] >> 8);
        block[qsizetype(ScheduleFrameCountsOffset + 2 * i + 1)] = char(frameCounts[i]);
        block[qsizetype(ScheduleTimingOffset + 2 * i + 1)] = 1;
    }
    return block;
}

inline QByteArray SpotHeader(const QByteArray &name, uint16_t number)
{
    QByteArray header = name;
    header.resize(SpotHeaderNameSize, '\0');
    header += char(number >> 8);
    header += char(number);
    return header;
}

inline QByteArray FramePacket(uint16_t number, bool compressed, const QByteArray &payload, uint16_t time = 100,
                              bool special = false, const QByteArray &block = {})
{
    QByteArray packet;
    TBinaryWriter w(&packet);
    w.WriteU16BE(number);
    w.WriteU8(compressed ? 1 : 0);
    w.WriteU8(special ? 1 : 0);
    w.WriteU16BE(uint16_t(payload.size()));
    w.WriteU16BE(time);
    packet += payload + block;
    return packet;
}

// Pixel (x, y) of the test picture: the left board at level 3, the right board a diagonal ramp.
inline uint8_t TestPixel(int x, int y)
{
    return x < 16 ? 3 : uint8_t((x - 16 + y) % 16);
}

// The picture packed for the cross-wired display: right board (port 0) first, then the left.
inline QByteArray TestPicturePacked()
{
    QByteArray packed;
    for (int boardX : {16, 0})
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 16; x += 2)
                packed += char(TestPixel(boardX + x + 1, y) << 4 | TestPixel(boardX + x, y));
    return packed;
}

inline QByteArray TestPicturePixels()
{
    QByteArray pixels;
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 32; ++x)
            pixels += char(TestPixel(x, y));
    return pixels;
}

// A black frame as run-length tokens: 254 + 2 copies of 00.
inline QByteArray BlackRunLength()
{
    return QByteArray::fromHex("FD000100");
}

} // namespace vx5test
