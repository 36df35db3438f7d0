/*
 * Builds the port map of one display from its board list and derives the pack plan the encoder
 * follows. Build checks each board and records its pixel offset and row count on its port.
 * MakePackPlan then gives each mapped board 128 packed bytes in port-then-chain order, sorts the
 * boards by pixel offset into bands of board rows and joins horizontal neighbours into pairs. The
 * Check functions compare a frame's size with the map, and the packed size with the 65,535-byte
 * limit.
 */
#include "model/Utporthelper.h"

#include "model/Utvx5display.h"

#include <algorithm>

void TPortHelper::Clear()
{
    for (TPortList &list : m_ports)
        list.clear();
    widthBoards = 0;
    heightBoards = 0;
    frameNumber = 0;
    m_outside = 0;
    m_mapped = 0;
    // The plan and bands are derived from the port lists, so they are emptied with them.
    m_plan.clear();
    m_bands.clear();
}

void TPortHelper::MakePackPlan()
{
    m_plan.clear();
    m_bands.clear();
    // Packed places are handed out before any sorting: board k of the port-then-chain walk owns
    // bytes 128k to 128k+127.
    std::vector<TPackStep> boards;
    uint32_t packed = 0;
    for (const TPortList &list : m_ports)
        for (const TPortCoords &c : list) {
            boards.push_back(TPackStep{c.offset, packed, NoPair, c.rows});
            packed += BoardWidth * BoardHeight / 2;
        }
    // stable_sort keeps the walk order for boards with equal pixel offsets.
    std::stable_sort(boards.begin(), boards.end(),
                     [](const TPackStep &a, const TPackStep &b) { return a.pixelOffset < b.pixelOffset; });
    // One band is one board row of widthBoards x 16 x 16 pixels. Example: with widthBoards 4 a
    // band is 1024 pixels, so offset 1040 (x 1, y 1) lies in band 1.
    const uint64_t bandPixels = static_cast<uint64_t>(widthBoards) * BoardWidth * BoardHeight;
    auto band = [&](const TPackStep &s) { return s.pixelOffset / bandPixels; };
    for (size_t k = 0; k < boards.size(); ++k) {
        // m_bands records the plan index of the first step in each new board row.
        if (k == 0 || band(boards[k]) != band(boards[k - 1]))
            m_bands.push_back(static_cast<uint32_t>(m_plan.size()));
        TPackStep step = boards[k];
        // The next board in pixel order pairs with this one when it lies in the same band exactly
        // 16 pixels to the right. Both lie in one board row, so their row counts agree. Example:
        // offsets 0 and 16 make one step, and the loop skips the second board.
        if (k + 1 < boards.size() && band(boards[k + 1]) == band(step)
            && boards[k + 1].pixelOffset == step.pixelOffset + BoardWidth) {
            step.pairedOffset = boards[k + 1].packedOffset;
            ++k;
        }
        m_plan.push_back(step);
    }
    // The closing entry lets band b run from m_bands[b] to m_bands[b+1]; with no boards m_bands
    // holds just 0.
    m_bands.push_back(static_cast<uint32_t>(m_plan.size()));
}

int TPortHelper::Build(uint32_t widthBoardsValue, int32_t heightBoardsValue, const std::vector<TBoard> &boards,
                       bool halvesValue, bool frontFaceOnly)
{
    Clear();
    widthBoards = widthBoardsValue;
    heightBoards = heightBoardsValue;
    halves = halvesValue;
    for (const TBoard &b : boards) {
        // The face check comes before the port check, so with frontFaceOnly any port above 3 is
        // skipped rather than refused.
        if (frontFaceOnly && (b.port > 3 || b.x >= widthBoards))
            continue;
        if (b.port >= PortsPerController) {
            // After a failure the map is empty but keeps the requested grid sizes and halves.
            Clear();
            widthBoards = widthBoardsValue;
            heightBoards = heightBoardsValue;
            return ecRangeExceeded;
        }
        if (b.x >= widthBoards || b.y < 0 || b.y >= heightBoards) {
            // Kept out of the map; CheckPixelCount refuses the display.
            ++m_outside;
            continue;
        }
        TPortCoords c;
        // Example: widthBoards 4, x 2, y 1 gives 16 x (2 + 1 x 16 x 4) = 1056. The product is
        // computed in 64 bits and then narrowed to 32.
        c.offset = static_cast<uint32_t>(BoardWidth * (b.x + static_cast<uint64_t>(b.y) * BoardHeight * widthBoards));
        // Only the last board row of a half-height display sends 8 rows.
        c.rows = (halves && b.y + 1 == heightBoards) ? BoardHeight / 2 : BoardHeight;
        m_ports[b.port].push_back(c);
        ++m_mapped;
    }
    MakePackPlan();
    return ecOK;
}

qint64 TPortHelper::FramePixelCount() const
{
    // Example: 4 x 2 boards with halves gives h = 32 - 8 = 24 and 64 x 24 = 1536 pixels.
    const qint64 h = static_cast<qint64>(heightBoards) * BoardHeight - (halves ? BoardHeight / 2 : 0);
    return static_cast<qint64>(widthBoards) * BoardWidth * h;
}

qint64 TPortHelper::PackedSize() const
{
    // Counts the full height even with half boards: 4 x 2 boards give 64 x 32 / 2 = 1024 bytes.
    return static_cast<qint64>(widthBoards) * BoardWidth * heightBoards * BoardHeight / 2;
}

eErrorCode TPortHelper::CheckPixelCount(qint64 pixelCount) const
{
    if (m_outside > 0 || heightBoards < 0 || FramePixelCount() < 0 || pixelCount != FramePixelCount())
        return ecDataError;
    // Every mapped board takes 128 packed bytes; they must all fit the packed size.
    const qint64 packed = PackedSize();
    // More mapped boards than grid places, for instance a place listed on two ports, would overrun
    // the payload.
    if (m_mapped * BoardWidth * BoardHeight / 2 > packed)
        return ecDataError;
    if (packed > 65535)
        return ecRangeExceeded;
    return ecOK;
}

eErrorCode TPortHelper::CheckFrameSize(qint64 widthPx, qint64 heightPx) const
{
    const qint64 h = static_cast<qint64>(heightBoards) * BoardHeight - (halves ? BoardHeight / 2 : 0);
    // Width and height are checked separately, because two frame shapes can have the same pixel
    // count.
    if (widthPx != static_cast<qint64>(widthBoards) * BoardWidth || heightPx != h)
        return ecDataError;
    return CheckPixelCount(widthPx * heightPx);
}
