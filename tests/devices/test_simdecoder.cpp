// The simulated controller's decoders: schedule block, spot header, frame packets.
#include <gtest/gtest.h>

#include "SimFixtures.h"
#include "common/TestSupport.h"
#include "model/Utvx5display.h"
#include "tools/simulator/Usimdecoder.h"

using namespace vx5test;

// Each case decodes a payload that must expand to exactly the expected number of bytes. The error
// text must be empty on success and filled on failure, so every refusal carries a reason.
TEST(SimDecoder, RunLengthTokens)
{
    struct Case
    {
        const char *payload;
        int expected;
        bool ok;
        // This is the expected output in hex. A null here means a passing case must decode to all
        // zero bytes.
        const char *bytes;
    };
    const Case cases[] = {
        {"7E 00 00 00", 128, true, nullptr},             // one black board
        {"01 01 FF 01 01 02 00 03 00 03", 6, true, "01 01 01 02 03 03"},
        {"FF 00 07", 1, true, "07"},
        {"7E 00 00", 128, false, nullptr},               // token cut
        {"FF 04 01 02", 5, false, nullptr},              // literal past the payload
        {"7E 00 00 00", 127, false, nullptr},            // expands too far
        {"7E 00", 128, false, nullptr},                  // too short
    };
    for (const Case &c : cases) {
        QByteArray out;
        QString error;
        // The sixth row reuses the first row's payload with 127 expected instead of 128. The same
        // bytes therefore pass or fail on the requested length alone.
        EXPECT_EQ(DecodeRunLength(FromHex(c.payload), c.expected, out, &error), c.ok) << c.payload;
        EXPECT_EQ(error.isEmpty(), c.ok) << c.payload;
        if (c.ok && c.bytes) {
            EXPECT_EQ(Hex(out), Hex(FromHex(c.bytes)));
        } else if (c.ok) {
            // With no listed bytes, a passing case must come out as the expected count of zero
            // bytes. For the first row that is 128 zeros.
            EXPECT_EQ(out, QByteArray(c.expected, '\0'));
        }
    }
}

TEST(SimDecoder, FramePacketOnCrossWiredBoards)
{
    const TSimDisplay display = CrossWiredDisplay();
    ASSERT_TRUE(display.Validate().isEmpty());
    TSimFrame frame;
    // 70000 does not fit a 16-bit time, so the packet is built with 70000 % 65536 = 4464. The
    // decoded head must report that same value.
    const TSimCheck check = DecodeFramePacket(FramePacket(4, false, TestPicturePacked(), 70000 % 65536), display, frame);
    ASSERT_TRUE(check.ok()) << check.error.toStdString();
    EXPECT_EQ(frame.head.number, 4);
    EXPECT_EQ(frame.head.displayTime, 4464);
    EXPECT_EQ(frame.width, 32);
    EXPECT_EQ(frame.height, 16);
    // The 32 x 16 frame is 512 pixels, one byte each after decoding. They are compared with the
    // picture in row order, whatever the board wiring.
    EXPECT_EQ(frame.pixels, TestPicturePixels());

    // With the compression flag set, the same decoder takes a run-length payload. The all-black
    // one yields 512 zero pixels.
    EXPECT_TRUE(DecodeFramePacket(FramePacket(0, true, BlackRunLength()), display, frame).ok());
    EXPECT_EQ(frame.pixels, QByteArray(512, '\0'));
}

TEST(SimDecoder, FramePacketFaults)
{
    const TSimDisplay display = CrossWiredDisplay();
    // Byte 2 of the packet is overwritten with 2, a flag value other than the two that FramePacket
    // builds for packed and run-length payloads.
    QByteArray badFlags = FramePacket(0, false, TestPicturePacked());
    badFlags[2] = 2;
    struct Case
    {
        QByteArray packet;
        const char *what;
    };
    // Every fault, from a short payload to a missing head, must report drFrameSizeMismatch. The
    // packed payload for 512 pixels is 256 bytes, so 255 is one short. The run-length payload
    // expands to only 128 bytes, the size of one board.
    const Case cases[] = {
        {FramePacket(0, false, TestPicturePacked().left(255)), "packed payload one byte short"},
        {FramePacket(0, true, FromHex("7E 00 00 00")), "run-length payload of one board"},
        {FramePacket(0, false, TestPicturePacked()) + '\0', "a byte more than the head says"},
        {badFlags, "compression flag 2"},
        {FromHex("00 00 00"), "no head"},
    };
    for (const Case &c : cases) {
        TSimFrame frame;
        const TSimCheck check = DecodeFramePacket(c.packet, display, frame);
        EXPECT_FALSE(check.ok()) << c.what;
        EXPECT_EQ(check.code, drFrameSizeMismatch) << c.what;
    }
}

TEST(SimDecoder, HalfBoardsAndSpecialFrames)
{
    // One row of half boards: 8 rows per board, then 64 zero bytes; the frame is 32 x 8.
    const TSimDisplay halves = TSimDisplay::Rectangle(2, 1, true);
    EXPECT_EQ(halves.PixelHeight(), 8);
    // 32 x 8 pixels at two per byte would be 128 bytes, yet the packed size is 256. Each half
    // board still takes 128 bytes: its 8 real rows fill the first 64, and zeros fill the missing
    // 8.
    EXPECT_EQ(PackedFrameSize(halves, false), 256);
    QByteArray packed(256, '\0');
    packed.replace(0, 64, QByteArray(64, '\x11'));
    TSimFrame frame;
    ASSERT_TRUE(DecodeFramePacket(FramePacket(0, false, packed), halves, frame).ok());
    // The 64 bytes of 0x11 are board 0's 128 pixels of level 1. Row 0 therefore shows 16 ones from
    // board 0, then 16 zeros from board 1.
    EXPECT_EQ(frame.pixels.left(16), QByteArray(16, '\x01'));
    EXPECT_EQ(frame.pixels.mid(16, 16), QByteArray(16, '\0'));
    // Byte 100 falls within bytes 64..127, which are board 0's missing rows. These must stay zero,
    // or the packet is refused.
    packed[100] = 1; // inside the missing rows of the first board
    EXPECT_FALSE(DecodeFramePacket(FramePacket(0, false, packed), halves, frame).ok());

    // A special frame is the whole picture row by row, then its 168-byte element block.
    QByteArray picture(128, '\0');
    picture[0] = '\x21';
    const QByteArray block(SpecialFrameBlockSize, '\x5C');
    // Unlike the per-board layout above, the 128 picture bytes here are the 32 x 8 picture packed
    // row by row. The element block follows and comes back in specialBlock unchanged.
    ASSERT_TRUE(DecodeFramePacket(FramePacket(0, false, picture, 100, true, block), halves, frame).ok());
    // 0x21 unpacks low nibble first, giving pixels 1 and then 2. The next picture byte is 0, so
    // the third pixel is 0.
    EXPECT_EQ(frame.pixels.left(3), FromHex("01 02 00"));
    EXPECT_EQ(frame.specialBlock, block);
}

TEST(SimDecoder, DoubleSidedKeepsTheFrontFace)
{
    TSimDisplay d = TSimDisplay::Rectangle(1, 1);
    d.doubleSided = true;
    d.boards.push_back(TSimBoard{4, 1, 0}); // the back face's board
    ASSERT_TRUE(d.Validate().isEmpty());
    TSimFrame frame;
    // Only the front face's 128 bytes travel in the packet. 0x77 gives 256 pixels of level 7, and
    // the appended back-face board adds nothing to the packet.
    EXPECT_TRUE(DecodeFramePacket(FramePacket(0, false, QByteArray(128, '\x77')), d, frame).ok());
    EXPECT_EQ(frame.pixels, QByteArray(256, '\x07'));

    TSimDisplay bad = TSimDisplay::Rectangle(1, 1);
    // Appending this board to a single-sided rectangle makes Validate report a problem.
    bad.boards.push_back(TSimBoard{8, 0, 0});
    EXPECT_FALSE(bad.Validate().isEmpty());
}

TEST(SimDecoder, ScheduleBlocks)
{
    const TSimDisplay display = CrossWiredDisplay();
    TSimSchedule s;
    // The block declares two spots with 2 and 300 frames, and TotalFrames sums them to 302.
    TSimCheck check = DecodeScheduleBlock(ScheduleBlock({2, 300}), display, s);
    ASSERT_TRUE(check.ok()) << check.error.toStdString();
    EXPECT_EQ(s.spotCount, 2);
    EXPECT_EQ(s.frameCounts, (std::vector<uint16_t>{2, 300}));
    EXPECT_EQ(s.timing[1].repeats, 1);
    EXPECT_EQ(s.TotalFrames(), 302u);

    // Weekly: spot 0 on Wednesday 07:30, FF FF on the six other days.
    QByteArray weekly = ScheduleBlock({1});
    // Byte 6 set to 2 selects the weekly layout. There, each of the seven day sections holds an
    // hour and a minute.
    weekly[6] = 2;
    weekly[ScheduleTimingOffset + 1] = 0;
    for (int d = 0; d < 7; ++d) {
        weekly[ScheduleTimingOffset + ScheduleDaySectionSize * d] = d == 2 ? 7 : char(0xFF);
        weekly[ScheduleTimingOffset + ScheduleDaySectionSize * d + 1] = d == 2 ? 30 : char(0xFF);
    }
    ASSERT_TRUE(DecodeScheduleBlock(weekly, display, s).ok());
    EXPECT_EQ(s.timing[0].weekday, 2);
    EXPECT_EQ(s.timing[0].hour, 7);
    EXPECT_EQ(s.timing[0].minute, 30);

    QByteArray twoDays = weekly;
    // twoDays also gives day 0 a start at 01:00. Spot 0 would then start on two weekdays, so the
    // block is refused.
    twoDays[ScheduleTimingOffset] = 1;
    twoDays[ScheduleTimingOffset + 1] = 0;
    QByteArray tail = ScheduleBlock({1});
    // tail writes a byte past ScheduleTimingEnd, manual keeps ScheduleBlock's timing bytes under
    // mode 3, and absent puts a nonzero byte in the frame counts beyond the one declared spot.
    tail[ScheduleTimingEnd + 5] = 1;
    QByteArray manual = ScheduleBlock({1});
    manual[6] = 3;
    QByteArray absent = ScheduleBlock({1});
    absent[ScheduleFrameCountsOffset + 3] = 1;
    struct Case
    {
        QByteArray block;
        uint8_t code;
        const char *what;
    };
    // A picture size that does not match the display is a size mismatch, and a truncated block is
    // reported as a data timeout. Every other inconsistent field is out of range.
    const Case cases[] = {
        {ScheduleBlock({1}, 64, 16), drFrameSizeMismatch, "picture wider than the display"},
        {ScheduleBlock({}), drValueOutOfRange, "no spots"},
        {twoDays, drValueOutOfRange, "a spot on two weekdays"},
        {tail, drValueOutOfRange, "bytes in the reserved tail"},
        {manual, drValueOutOfRange, "repeat bytes in a manual mode"},
        {absent, drValueOutOfRange, "frames of an absent spot"},
        {ScheduleBlock({1}).left(100), drDataTimeout, "short block"},
    };
    for (const Case &c : cases) {
        check = DecodeScheduleBlock(c.block, display, s);
        EXPECT_FALSE(check.ok()) << c.what;
        EXPECT_EQ(check.code, c.code) << c.what;
    }
}

TEST(SimDecoder, SpotHeader)
{
    const auto header = DecodeSpotHeader(SpotHeader("Spot", 3));
    ASSERT_TRUE(header);
    EXPECT_EQ(header->name, QByteArray("Spot"));
    EXPECT_EQ(header->number, 3);
    // A header cut to 69 bytes gives an empty result, not a partial header.
    EXPECT_FALSE(DecodeSpotHeader(SpotHeader("Spot", 3).left(69)));
}

TEST(SimDecoder, DisplayFromARecord)
{
    TVX5Display record;
    record.SetKind(1, 1, 1, 0, false); // a double-sided rectangle of one module
    const TSimDisplay d = TSimDisplay::FromDisplay(record);
    // Size and pixel dimensions are taken from the record as they are. The boards are copied one
    // for one, and the result must validate.
    EXPECT_EQ(d.widthBoards, record.columns);
    EXPECT_EQ(d.heightBoards, record.rows);
    EXPECT_TRUE(d.doubleSided);
    EXPECT_EQ(d.PixelWidth(), record.pixelWidth);
    EXPECT_EQ(d.PixelHeight(), record.pixelHeight);
    ASSERT_EQ(d.boards.size(), record.boards.size());
    EXPECT_TRUE(d.Validate().isEmpty()) << d.Validate().toStdString();
}
