#pragma once
// The frame packet a controller receives for every frame of a spot:
//
//   bytes 0-1  frame number (index in the spot), big-endian
//   byte  2    1 when the payload is run-length encoded
//   byte  3    1 for a special frame
//   bytes 4-5  payload length
//   bytes 6-7  display time in milliseconds (at most 65535)
//   payload    two pixels a byte (first pixel in the low nibble), board by board in port
//              order; a special frame sends its whole picture row by row instead
//   then, for a special frame only, the 168-byte element block
//
// Run-length payload tokens: (c, v) with c = 0..253 is the byte v repeated c + 1 times;
// (255, n - 1, n bytes) copies n = 1..255 bytes. The payload always ends with the token
// (0, last packed byte). It is sent only when it is at most four fifths of the packed size.

#include "model/Ulngstrings.h"

#include <QByteArray>

#include <cstdint>

class TFrm;
class TPortHelper;

constexpr int FramePacketHeaderSize = 8;
// Longest display time a packet can carry.
constexpr uint32_t MaxPacketDisplayTime = 65535;

// Run-length encodes n packed bytes into out, which must have room for limit + 600 bytes.
// Returns the encoded length, or -1 as soon as it is clear the output would be longer than
// limit. Nothing is written for n = 0.
qsizetype RunLengthEncode(const uint8_t *in, qsizetype n, uint8_t *out, qsizetype limit);
// The same encoding compiled for the vectors every x86-64 processor has; RunLengthEncode
// takes a build for wider vectors when the processor offers them. Both give the same bytes.
qsizetype RunLengthEncodeBaseline(const uint8_t *in, qsizetype n, uint8_t *out, qsizetype limit);
// The whole encoding of a byte sequence, however long it gets.
QByteArray RunLengthEncode(const QByteArray &packed);

// Replaces packet by the frame packet of frame for the display the port map describes, with
// the map's frame number. Pixel values above 15 are sent as 0. Returns ecOK; or, with the
// packet empty, the refusal of TPortHelper::CheckPixelCount for a frame that does not fit
// the map or would not fit a packet.
eErrorCode EncodeFramePacket(const TFrm &frame, const TPortHelper &ports, QByteArray &packet);
