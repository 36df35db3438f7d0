#pragma once
// The display controller's side of a composition upload: the display it plays on (board
// grid and the chain of boards on each output port), and decoders for the schedule block,
// the spot header and the frame packet. Written from the controller's point of view:
// everything received is checked against the display and every fault is named.

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <cstdint>
#include <optional>
#include <vector>

class TVX5Display;

// One 16 x 16 board: the output port (0..7) that drives it and its column and row.
struct TSimBoard
{
    uint8_t port = 0;
    uint32_t x = 0;
    int32_t y = 0;
};

// The display a simulated controller drives.
struct TSimDisplay
{
    uint32_t widthBoards = 2; // board columns (of the front face)
    int32_t heightBoards = 1; // board rows
    bool halves = false;      // the bottom board row is 8 pixels high
    // Double-sided: only boards on ports 0..3 in columns below widthBoards carry pixels
    // (the controller shows the front face's picture on both faces).
    bool doubleSided = false;
    // The boards in any order; each port's chain is the order of its boards in this list.
    std::vector<TSimBoard> boards;

    int PixelWidth() const;
    int PixelHeight() const;
    // Empty when the board list fits the grid and the eight ports, else what is wrong.
    QString Validate() const;

    // widthBoards x heightBoards boards, row-major, each board row on port (row % 8).
    static TSimDisplay Rectangle(uint32_t widthBoards, int32_t heightBoards, bool halves = false);
    // The display a controller configured for this display record drives: its board
    // columns and rows of one face, Halves, double-sidedness and its board list.
    static TSimDisplay FromDisplay(const TVX5Display &display);
};

// Timing of one spot in the schedule block.
struct TSimSpotTiming
{
    uint16_t repeats = 0; // automatic mode
    uint8_t hour = 0;     // daily and weekly modes
    uint8_t minute = 0;
    int weekday = -1; // weekly mode: 0 Monday .. 6 Sunday
};

struct TSimSchedule
{
    uint16_t width = 0;
    uint16_t height = 0;
    uint16_t spotCount = 0;
    uint8_t mode = 0; // 0 automatic, 1 daily, 2 weekly, 3 manual spots, 4 manual spots and frames
    std::vector<uint16_t> frameCounts;  // one per spot
    std::vector<TSimSpotTiming> timing; // one per spot

    uint32_t TotalFrames() const;
};

// Result of a check: the reply code the controller answers (drOk when nothing is wrong)
// and the reason.
struct TSimCheck
{
    uint8_t code = 0xAA;
    QString error;

    bool ok() const { return error.isEmpty(); }
};

// Decodes a schedule block and checks it against the display: picture size (210), spot
// count 1..512, mode 0..4, zero bytes where nothing may be written, one weekday per spot
// in the weekly mode (204 for these).
TSimCheck DecodeScheduleBlock(QByteArrayView block, const TSimDisplay &display, TSimSchedule &out);

struct TSimSpotHeader
{
    QByteArray name;     // the name bytes up to the first zero (single-byte code page)
    uint16_t number = 0; // bytes 68-69
};
std::optional<TSimSpotHeader> DecodeSpotHeader(QByteArrayView header);

// The eight head bytes of a frame packet.
struct TFramePacketHead
{
    uint16_t number = 0;
    bool compressed = false;
    bool special = false;
    uint16_t length = 0; // payload bytes
    uint16_t displayTime = 0;
};
// std::nullopt unless 8 bytes with flag bytes 0 or 1 are given.
std::optional<TFramePacketHead> ParseFramePacketHead(QByteArrayView head);
// Whole packet size: head, payload and, for a special frame, the element block.
int FramePacketSize(const TFramePacketHead &head);
// Packed bytes that a frame packet for this display carries.
int PackedFrameSize(const TSimDisplay &display, bool special);

// Expands a run-length payload into exactly expectedSize bytes. False (with the reason)
// for a token running past the payload or an output of another size.
bool DecodeRunLength(QByteArrayView payload, int expectedSize, QByteArray &out, QString *error);

// One decoded frame: pixel levels 0..15, one byte per pixel, row-major.
struct TSimFrame
{
    int spot = 0;
    int index = 0; // position within the spot
    TFramePacketHead head;
    int width = 0;
    int height = 0;
    QByteArray pixels;
    QByteArray specialBlock; // the 168 element bytes of a special frame
};

// Decodes a whole frame packet onto the display. The frame number is not judged here.
// Errors: 210 when the payload does not make one frame of this display.
TSimCheck DecodeFramePacket(QByteArrayView packet, const TSimDisplay &display, TSimFrame &out);
