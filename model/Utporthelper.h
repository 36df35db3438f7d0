#pragma once
// The port map of one display: for each of the controller's 8 output ports, the boards it
// drives in chain order, each with the index of its top-left pixel in a frame's pixel buffer
// and the number of pixel rows sent. The frame encoder walks it to put a frame's pixels into
// the order in which the controller feeds its boards.

#include "model/Uglobaldefs.h"
#include "model/Ulngstrings.h"

#include <array>
#include <cstdint>
#include <vector>

class TBoard;

class TPortHelper
{
public:
    // One board in a port's chain.
    struct TPortCoords
    {
        // Index in the frame's pixels of the board's top-left pixel:
        // 16 x (x + y x 16 x widthBoards).
        uint32_t offset = 0;
        // Pixel rows sent: 16, or 8 for the bottom row of a display with half-height boards.
        uint8_t rows = BoardHeight;

        bool operator==(const TPortCoords &) const = default;
    };
    using TPortList = std::vector<TPortCoords>;

    TPortHelper() = default;

    // The boards of port p (0..7) in chain order.
    const TPortList &Port(int p) const { return m_ports.at(static_cast<size_t>(p)); }

    // Number written into the next packet: the frame's index within its spot.
    uint32_t frameNumber = 0;
    // Board columns (of one face) and rows of the frame.
    uint32_t widthBoards = 0;
    int32_t heightBoards = 0;
    // The bottom row of boards is half height.
    bool halves = false;

    // Empties every port list and zeroes the sizes and the frame number; halves stays.
    void Clear();
    // Rebuilds the map for one display from its board list, in list order. With
    // frontFaceOnly (double-sided displays) the boards of the second face, on ports 4..7 or
    // in columns widthBoards and beyond, are left out. Returns 0, or ecRangeExceeded (map
    // empty) for a board on a port above 7.
    int Build(uint32_t widthBoardsValue, int32_t heightBoardsValue, const std::vector<TBoard> &boards, bool halvesValue,
              bool frontFaceOnly);

    // Pixels a frame must hold for this map: widthBoards x 16 by heightBoards x 16, less 8
    // rows with half-height bottom boards.
    qint64 FramePixelCount() const;
    // Packed bytes of a normal frame: two pixels a byte, the missing half rows counted.
    qint64 PackedSize() const;
    // Whether frames of the given pixel size can be sent with this map: ecOK;
    // ecDataError when the frame size is not the map's or a board lies outside the frame;
    // ecRangeExceeded when a packet would carry more than 65,535 packed bytes. The sender
    // asks before it connects; the encoder asks again for every frame.
    eErrorCode CheckFrameSize(qint64 widthPx, qint64 heightPx) const;
    // The same for a frame that holds pixelCount pixels.
    eErrorCode CheckPixelCount(qint64 pixelCount) const;

    // The port map in the order of the frame's pixels, for the encoder: every board with
    // the place of its 128 bytes in the packed payload, sorted by pixel offset, so a frame
    // can be read row after row. Two boards side by side make one step (the second one's
    // bytes at pairedOffset). Boards of one board row form a band and send the same rows.
    static constexpr uint32_t NoPair = 0xFFFFFFFFu;
    struct TPackStep
    {
        uint32_t pixelOffset = 0;
        uint32_t packedOffset = 0;
        uint32_t pairedOffset = NoPair;
        uint8_t rows = BoardHeight;
    };
    const std::vector<TPackStep> &PackPlan() const { return m_plan; }
    // Index in PackPlan() of the first step of each band, and one past the last.
    const std::vector<uint32_t> &PackBands() const { return m_bands; }
    // Packed bytes of the boards in the map (128 each).
    qint64 MappedPackedSize() const { return m_mapped * BoardWidth * BoardHeight / 2; }

private:
    void MakePackPlan();

    std::array<TPortList, PortsPerController> m_ports;
    std::vector<TPackStep> m_plan;
    std::vector<uint32_t> m_bands;
    // Boards of the list that lie outside the board grid.
    int m_outside = 0;
    // Boards in the map.
    qint64 m_mapped = 0;
};
