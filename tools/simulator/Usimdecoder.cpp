/*
 * Decodes what a composition upload sends to a simulated controller and checks it against a
 * TSimDisplay: the schedule block, the spot header and each frame packet. DecodeScheduleBlock and
 * DecodeFramePacket fill their out parameter and return an empty TSimCheck on success, or a reply
 * code with a reason on failure. DecodeFramePacket splits off the head with ParseFramePacketHead
 * and expands a compressed payload with DecodeRunLength. It then spreads the packed nibbles over
 * the picture, board by board, along each port's chain from PortChains. The display's board grid
 * and halves flag set both the picture size and the packed size that payloads are measured
 * against.
 */
#include "tools/simulator/Usimdecoder.h"

#include "devices/Uprotocol.h"
#include "model/Uglobaldefs.h"
#include "model/Ustreams.h"
#include "model/Utvx5display.h"

#include <array>

namespace {

uint8_t ByteAt(QByteArrayView bytes, qsizetype i)
{
    return static_cast<uint8_t>(bytes[i]);
}

// The range is half-open, [from, to), and an empty or reversed range counts as all zero, so a
// trailing-bytes check passes when nothing trails.
bool AllZero(QByteArrayView bytes, qsizetype from, qsizetype to)
{
    for (qsizetype i = from; i < to; ++i)
        if (bytes[i] != 0)
            return false;
    return true;
}

// Success is returned as {}, whose error is empty, so each failure here carries a non-empty reason
// for ok() to see.
TSimCheck Fail(uint8_t code, const QString &error)
{
    return TSimCheck{code, error};
}

// Boards that carry pixels, per port, in chain order.
std::array<std::vector<TSimBoard>, PortsPerController> PortChains(const TSimDisplay &display)
{
    std::array<std::vector<TSimBoard>, PortsPerController> chains;
    for (const TSimBoard &b : display.boards) {
        // Boards on ports the controller lacks carry no pixels here; Validate reports them
        // instead.
        if (b.port >= PortsPerController)
            continue;
        // A double-sided controller shows the front picture on both faces, so back-face boards (x
        // at or past widthBoards) and boards on ports above 3 take no packed bytes.
        if (display.doubleSided && (b.port > 3 || b.x >= display.widthBoards))
            continue;
        // Appending in board-list order makes the list order the chain order of each port.
        chains[b.port].push_back(b);
    }
    return chains;
}

} // namespace

// ---- display --------------------------------------------------------------------------------

int TSimDisplay::PixelWidth() const
{
    return static_cast<int>(widthBoards) * BoardWidth;
}

int TSimDisplay::PixelHeight() const
{
    // Guards a zero or negative row count, which would otherwise give a zero or negative height.
    if (heightBoards <= 0)
        return 0;
    // With halves, the bottom row shows only the upper half of its boards: with 16-pixel boards, 3
    // rows give 48 - 8 = 40 pixels.
    return heightBoards * BoardHeight - (halves ? BoardHeight / 2 : 0);
}

QString TSimDisplay::Validate() const
{
    if (widthBoards == 0 || heightBoards <= 0)
        return QStringLiteral("the display has no boards");
    for (const TSimBoard &b : boards) {
        if (b.port >= PortsPerController)
            return QStringLiteral("board on port %1").arg(b.port);
        // A double-sided grid places the back face's columns after the front's, so x may run up to
        // twice widthBoards.
        const uint32_t columns = doubleSided ? 2 * widthBoards : widthBoards;
        if (b.x >= columns || b.y < 0 || b.y >= heightBoards)
            return QStringLiteral("board at %1,%2 outside the grid").arg(b.x).arg(b.y);
    }
    return {};
}

TSimDisplay TSimDisplay::Rectangle(uint32_t widthBoards, int32_t heightBoards, bool halves)
{
    TSimDisplay d;
    d.widthBoards = widthBoards;
    d.heightBoards = heightBoards;
    d.halves = halves;
    // Pushing row-major puts each port's chain left to right, upper rows first, and row y shares
    // its port with row y + PortsPerController.
    for (int32_t y = 0; y < heightBoards; ++y)
        for (uint32_t x = 0; x < widthBoards; ++x)
            d.boards.push_back(TSimBoard{static_cast<uint8_t>(y % PortsPerController), x, y});
    return d;
}

TSimDisplay TSimDisplay::FromDisplay(const TVX5Display &display)
{
    TSimDisplay d;
    d.widthBoards = display.columns;
    d.heightBoards = display.rows;
    d.halves = display.Halves;
    d.doubleSided = display.IsDoubleSided();
    // The board list order is kept because it fixes each port's chain order.
    for (const TBoard &b : display.boards)
        d.boards.push_back(TSimBoard{b.port, b.x, b.y});
    return d;
}

// ---- schedule block and spot header ---------------------------------------------------------

uint32_t TSimSchedule::TotalFrames() const
{
    // The sum is kept in 32 bits because several uint16_t counts can exceed 65535 together.
    uint32_t total = 0;
    for (uint16_t n : frameCounts)
        total += n;
    return total;
}

TSimCheck DecodeScheduleBlock(QByteArrayView block, const TSimDisplay &display, TSimSchedule &out)
{
    // Only a block of exactly ScheduleBlockSize bytes is read further; the fixed offsets below
    // assume that size.
    if (block.size() != ScheduleBlockSize)
        return Fail(drDataTimeout, QStringLiteral("schedule block of %1 bytes").arg(block.size()));
    TBinaryReader r(block);
    TSimSchedule s;
    s.width = r.ReadU16BE();
    s.height = r.ReadU16BE();
    s.spotCount = r.ReadU16BE();
    s.mode = r.ReadU8();
    // The picture must match the display's pixel size, with the halves row counted at half height.
    if (s.width != display.PixelWidth() || s.height != display.PixelHeight())
        return Fail(drFrameSizeMismatch, QStringLiteral("picture %1 x %2 on a display of %3 x %4")
                                             .arg(s.width)
                                             .arg(s.height)
                                             .arg(display.PixelWidth())
                                             .arg(display.PixelHeight()));
    if (s.spotCount == 0 || s.spotCount > MaxSpots)
        return Fail(drValueOutOfRange, QStringLiteral("%1 spots").arg(s.spotCount));
    if (s.mode > 4)
        return Fail(drValueOutOfRange, QStringLiteral("composition mode %1").arg(s.mode));
    // All MaxSpots count words are read so that counts for spots at or past spotCount can be
    // required to be zero.
    for (int i = 0; i < MaxSpots; ++i) {
        const uint16_t count = r.ReadU16BE();
        if (i < s.spotCount)
            s.frameCounts.push_back(count);
        else if (count != 0)
            return Fail(drValueOutOfRange, QStringLiteral("frame count for absent spot %1").arg(i));
    }
    // Each timing entry starts with weekday -1, which lets the weekly pass tell an unassigned spot
    // from an assigned one.
    s.timing.resize(s.spotCount);
    const int spots = s.spotCount;
    switch (s.mode) {
    case 0:
    case 1:
        for (int i = 0; i < spots; ++i) {
            // Modes 0 and 1 share a two-byte slot per spot: mode 0 reads it as a big-endian repeat
            // count, and mode 1 reads it as hour, then minute.
            const qsizetype at = ScheduleTimingOffset + 2 * i;
            if (s.mode == 0) {
                s.timing[size_t(i)].repeats = static_cast<uint16_t>(ByteAt(block, at) << 8 | ByteAt(block, at + 1));
            } else {
                s.timing[size_t(i)].hour = ByteAt(block, at);
                s.timing[size_t(i)].minute = ByteAt(block, at + 1);
            }
        }
        if (!AllZero(block, ScheduleTimingOffset + 2 * spots, ScheduleTimingEnd))
            return Fail(drValueOutOfRange, QStringLiteral("timing bytes after the last spot"));
        break;
    case 2:
        for (int d = 0; d < 7; ++d) {
            // The weekly mode has seven day sections, Monday first, and spot i's slot in day d
            // sits at ScheduleTimingOffset + d * ScheduleDaySectionSize + 2i.
            const qsizetype section = ScheduleTimingOffset + qsizetype(ScheduleDaySectionSize) * d;
            for (int i = 0; i < spots; ++i) {
                const uint8_t hour = ByteAt(block, section + 2 * i);
                const uint8_t minute = ByteAt(block, section + 2 * i + 1);
                // FF FF in a day's slot means the spot does not play that day.
                if (hour == 0xFF && minute == 0xFF)
                    continue;
                TSimSpotTiming &t = s.timing[size_t(i)];
                // A spot may be given only one day, and the pass after the loop requires every
                // spot to have one.
                if (t.weekday >= 0)
                    return Fail(drValueOutOfRange, QStringLiteral("spot %1 on two weekdays").arg(i));
                t.weekday = d;
                t.hour = hour;
                t.minute = minute;
            }
            if (!AllZero(block, section + 2 * spots, section + ScheduleDaySectionSize))
                return Fail(drValueOutOfRange, QStringLiteral("day %1: bytes after the last spot").arg(d));
        }
        for (int i = 0; i < spots; ++i)
            if (s.timing[size_t(i)].weekday < 0)
                return Fail(drValueOutOfRange, QStringLiteral("spot %1 on no weekday").arg(i));
        break;
    default:
        // Only modes 3 and 4 reach here, since modes above 4 were refused, and they carry no
        // timing at all.
        if (!AllZero(block, ScheduleTimingOffset, ScheduleTimingEnd))
            return Fail(drValueOutOfRange, QStringLiteral("timing bytes in a manual mode"));
        break;
    }
    if (!AllZero(block, ScheduleTimingEnd, ScheduleBlockSize))
        return Fail(drValueOutOfRange, QStringLiteral("bytes in the reserved tail"));
    // out is written only here, so on any failure the caller's schedule keeps its old value.
    out = std::move(s);
    return {};
}

std::optional<TSimSpotHeader> DecodeSpotHeader(QByteArrayView header)
{
    if (header.size() != SpotHeaderSize)
        return std::nullopt;
    TSimSpotHeader h;
    const QByteArrayView name = header.first(SpotHeaderNameSize);
    const qsizetype end = name.indexOf('\0');
    // The name ends at the first zero byte, or takes the whole field when it has none.
    h.name = (end < 0 ? name : name.first(end)).toByteArray();
    // The number is a big-endian word at bytes 68 and 69; nothing else in the header is checked
    // beyond its size.
    h.number = static_cast<uint16_t>(ByteAt(header, 68) << 8 | ByteAt(header, 69));
    return h;
}

// ---- frame packets ----------------------------------------------------------------------------

std::optional<TFramePacketHead> ParseFramePacketHead(QByteArrayView head)
{
    if (head.size() != FramePacketHeadSize)
        return std::nullopt;
    TBinaryReader r(head);
    TFramePacketHead h;
    h.number = r.ReadU16BE();
    const uint8_t compressed = r.ReadU8();
    const uint8_t special = r.ReadU8();
    h.length = r.ReadU16BE();
    h.displayTime = r.ReadU16BE();
    // A flag byte above 1 makes the head invalid instead of being read as true.
    if (compressed > 1 || special > 1)
        return std::nullopt;
    h.compressed = compressed == 1;
    h.special = special == 1;
    return h;
}

int FramePacketSize(const TFramePacketHead &head)
{
    // For example, a head with length 300 and no special flag gives 8 + 300 = 308 bytes.
    return FramePacketHeadSize + head.length + (head.special ? SpecialFrameBlockSize : 0);
}

int PackedFrameSize(const TSimDisplay &display, bool special)
{
    int pixels = display.PixelWidth() * display.PixelHeight();
    // A normal frame sends the bottom row's boards whole: with 16-pixel boards, widthBoards 2 and
    // one half row give 32 * 8 + 2 * 8 * 16 = 512 pixels, that is 256 bytes or 2 boards of 128.
    if (!special && display.halves)
        pixels += static_cast<int>(display.widthBoards) * (BoardHeight / 2) * BoardWidth;
    return pixels / 2;
}

bool DecodeRunLength(QByteArrayView payload, int expectedSize, QByteArray &out, QString *error)
{
    // out is cleared first, so on failure it holds only what was expanded before the bad token;
    // error must point to a string, since every failure writes it.
    out.clear();
    out.reserve(expectedSize);
    qsizetype at = 0;
    // The payload is a series of two-byte tokens. A first byte of 255 starts a literal of (second
    // + 1) bytes that follow. Any other first byte makes a run of (first + 1) copies of the second
    // byte.
    while (at < payload.size()) {
        const uint8_t first = ByteAt(payload, at);
        // A lone trailing byte cannot form a token.
        if (at + 1 >= payload.size()) {
            *error = QStringLiteral("run-length token cut at byte %1").arg(at);
            return false;
        }
        const int second = ByteAt(payload, at + 1);
        if (first == 255) {
            // For example, FF 01 AA BB yields AA BB.
            const int n = second + 1;
            if (at + 2 + n > payload.size()) {
                *error = QStringLiteral("literal of %1 bytes runs past the payload").arg(n);
                return false;
            }
            out.append(payload.sliced(at + 2, n));
            at += 2 + n;
        } else {
            // For example, 03 07 yields four bytes of 07; a single run repeats a byte at most 255
            // times.
            out.append(first + 1, static_cast<char>(second));
            at += 2;
        }
        // The size is checked after each token, so a payload that expands too far stops early.
        if (out.size() > expectedSize) {
            *error = QStringLiteral("run-length payload expands past %1 bytes").arg(expectedSize);
            return false;
        }
    }
    if (out.size() != expectedSize) {
        *error = QStringLiteral("run-length payload expands to %1 bytes, not %2").arg(out.size()).arg(expectedSize);
        return false;
    }
    return true;
}

TSimCheck DecodeFramePacket(QByteArrayView packet, const TSimDisplay &display, TSimFrame &out)
{
    if (packet.size() < FramePacketHeadSize)
        return Fail(drFrameSizeMismatch, QStringLiteral("frame packet of %1 bytes").arg(packet.size()));
    const std::optional<TFramePacketHead> head = ParseFramePacketHead(packet.first(FramePacketHeadSize));
    if (!head)
        return Fail(drFrameSizeMismatch, QStringLiteral("frame packet flags out of range"));
    // The packet must equal head, payload and special block exactly; extra or missing bytes are
    // refused.
    if (packet.size() != FramePacketSize(*head))
        return Fail(drFrameSizeMismatch,
                    QStringLiteral("frame packet of %1 bytes, head says %2").arg(packet.size()).arg(FramePacketSize(*head)));
    const int packedSize = PackedFrameSize(display, head->special);
    const QByteArrayView payload = packet.sliced(FramePacketHeadSize, head->length);
    QByteArray packed;
    if (head->compressed) {
        QString error;
        if (!DecodeRunLength(payload, packedSize, packed, &error))
            return Fail(drFrameSizeMismatch, error);
    } else {
        // An uncompressed payload must already be exactly the packed size.
        if (payload.size() != packedSize)
            return Fail(drFrameSizeMismatch,
                        QStringLiteral("packed payload of %1 bytes, the display needs %2").arg(payload.size()).arg(packedSize));
        packed = payload.toByteArray();
    }

    // From here on out is written, so a board-map failure below leaves it holding a partly
    // unpacked frame.
    out.head = *head;
    out.width = display.PixelWidth();
    out.height = display.PixelHeight();
    // The picture is zero-filled, so pixels that no board covers stay at level 0.
    out.pixels = QByteArray(out.width * out.height, '\0');
    out.specialBlock.clear();
    char *pixels = out.pixels.data();
    // Each packed byte holds two neighbouring pixels, low nibble on the left: 0x5A gives levels
    // 10, then 5.
    const auto unpack = [&](qsizetype packedAt, qsizetype pixelAt) {
        const uint8_t b = ByteAt(packed, packedAt);
        pixels[pixelAt] = static_cast<char>(b & 0x0F);
        pixels[pixelAt + 1] = static_cast<char>(b >> 4);
    };

    // A special frame's packed bytes follow picture order directly, with no padded half rows, and
    // its element block follows the payload.
    if (head->special) {
        for (qsizetype k = 0; k < packedSize; ++k)
            unpack(k, 2 * k);
        out.specialBlock = packet.sliced(FramePacketHeadSize + head->length, SpecialFrameBlockSize).toByteArray();
        return {};
    }

    const int rowPitch = out.width;
    qsizetype cursor = 0;
    const auto chains = PortChains(display);
    for (const std::vector<TSimBoard> &chain : chains) {
        for (const TSimBoard &b : chain) {
            // Each board takes 128 packed bytes, 8 per pixel row, even a half board.
            if (cursor + 128 > packedSize)
                return Fail(drFrameSizeMismatch, QStringLiteral("the board map needs more than %1 packed bytes").arg(packedSize));
            // Only boards in the bottom row of a halves display are half boards.
            const bool half = display.halves && b.y + 1 == display.heightBoards;
            const int rows = half ? BoardHeight / 2 : BoardHeight;
            // This is the board's top-left pixel index: b.y * BoardHeight rows of the picture
            // width, plus b.x * BoardWidth columns.
            const qsizetype offset = qsizetype(BoardWidth) * (b.x + qsizetype(b.y) * BoardHeight * display.widthBoards);
            for (int row = 0; row < rows; ++row) {
                const qsizetype start = offset + qsizetype(row) * rowPitch;
                for (int k = 0; k < BoardWidth / 2; ++k)
                    unpack(cursor + qsizetype(row) * 8 + k, start + 2 * k);
            }
            // A half board still sends 128 bytes; the 64 for its missing lower rows must be zero.
            if (half && !AllZero(packed, cursor + 64, cursor + 128))
                return Fail(drFrameSizeMismatch, QStringLiteral("half board at %1,%2 with bytes in its missing rows").arg(b.x).arg(b.y));
            cursor += 128;
        }
    }
    // Packed bytes that no board in the chains consumed must be zero.
    if (!AllZero(packed, cursor, packedSize))
        return Fail(drFrameSizeMismatch, QStringLiteral("packed bytes beyond the last board"));
    return {};
}
