// The fixed tables every part of the program measures with, and the size record's bytes.
#include <gtest/gtest.h>

#include "common/TestSupport.h"
#include "model/Uglobaldefs.h"
#include "model/Ustreams.h"
#include "model/Utsizehelper.h"

#include <algorithm>

using vx5test::FromHex;
using vx5test::Hex;

// Level i is expected to be 17 * i, so level 0 is 0 and level 15 is 255, the top of the low byte.
// The transparent level is checked on its own, apart from that ramp.
TEST(GlobalDefs, LevelColours)
{
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(LevelColors[static_cast<size_t>(i)], 17 * i) << i; // red only, low byte
    EXPECT_EQ(LevelColors[15], 0x0000FF);
    EXPECT_EQ(LevelColors[LevelTransparent], 0x00FF00);
}

TEST(GlobalDefs, DigitSizes)
{
    // Each triple is width, height and gap. DigitSizes is read from index 1 up to DigitStripCount,
    // so its entry n is compared with expected[n - 1], and index 0 is never checked.
    const TDigitSize expected[] = {
        {3, 5, 1},   {6, 8, 1},   {8, 12, 2},  {11, 16, 2}, {16, 24, 3},
        {22, 32, 4}, {30, 40, 4}, {36, 48, 5}, {42, 56, 5}, {48, 64, 6},
    };
    for (int n = 1; n <= DigitStripCount; ++n) {
        const TDigitSize &got = DigitSizes[static_cast<size_t>(n)];
        const TDigitSize &want = expected[n - 1];
        EXPECT_EQ(got.width, want.width) << n;
        EXPECT_EQ(got.height, want.height) << n;
        EXPECT_EQ(got.gap, want.gap) << n;
    }
}

TEST(GlobalDefs, FormatLists)
{
    // Whole lists are compared, so the order of the formats is checked as well as their text.
    EXPECT_EQ(TimeFormats, QStringList({"HH:MM", "HH:MM:SS"}));
    EXPECT_EQ(DateFormats, QStringList({"DD-MM", "DD-MM-YY", "DD-MM-YYYY", "DD-MM YYYY", "MM-DD",
                                        "MM-DD-YY", "MM-DD-YYYY", "MM-DD YYYY", "YY-MM-DD",
                                        "YYYY-MM-DD"}));
    ASSERT_EQ(TemperatureFormats.size(), 2);
    // fromLatin1 reads the high byte as one Latin-1 character rather than as part of a UTF-8
    // sequence.
    EXPECT_EQ(TemperatureFormats[0], QString::fromLatin1("+SS\xB0" "C"));
    EXPECT_EQ(TemperatureFormats[1], QString::fromLatin1("+SS.S\xB0" "C"));
}

TEST(GlobalDefs, CrossCutouts)
{
    const std::array<TBoardPosition, 8> single = {
        {{1, 1}, {1, 3}, {3, 1}, {3, 3}, {4, 1}, {4, 3}, {6, 1}, {6, 3}}};
    EXPECT_EQ(CrossCutoutsSingle, single);

    // Every pair of the columns and rows, by column and then by row.
    const int columns[] = {1, 2, 5, 6, 7, 8, 11, 12};
    const int rows[] = {1, 2, 5, 6};
    // k walks CrossCutoutsDouble in step with the nested loops: 8 columns by 4 rows gives 32
    // checks. The last check ties that count to the array's size, so no extra entry can sit past
    // the end.
    size_t k = 0;
    for (int c : columns)
        for (int r : rows) {
            EXPECT_EQ(CrossCutoutsDouble[k], TBoardPosition(c, r)) << k;
            ++k;
        }
    EXPECT_EQ(k, CrossCutoutsDouble.size());
    // The cross itself keeps its boards: the centre column of either face is never cut.
    EXPECT_EQ(std::count(CrossCutoutsSingle.begin(), CrossCutoutsSingle.end(), TBoardPosition(2, 1)), 0);
    EXPECT_EQ(std::count(CrossCutoutsDouble.begin(), CrossCutoutsDouble.end(), TBoardPosition(3, 1)), 0);
}

TEST(GlobalDefs, ModuleTable)
{
    struct Case
    {
        int type;
        TBoardDimensions dims;
    };
    // Types 0 and 1 are expected to give one 16 x 16 board, and 2 and 3 two by two boards of 32 x
    // 32. Type 255 and the unlisted types 4 and 7 are expected to give all zeros.
    const Case cases[] = {
        {0, {1, 1, 16, 16}}, {1, {1, 1, 16, 16}}, {2, {2, 2, 32, 32}}, {3, {2, 2, 32, 32}},
        {255, {0, 0, 0, 0}}, {4, {0, 0, 0, 0}},   {7, {0, 0, 0, 0}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(BoardDimensions(static_cast<eBoardType>(c.type)), c.dims) << c.type;
    // Looking up unknown types leaves the table as it was.
    EXPECT_EQ(BoardDimensionsTable.size(), 5u);
    EXPECT_TRUE(std::is_sorted(BoardDimensionsTable.begin(), BoardDimensionsTable.end(),
                               [](const auto &a, const auto &b) { return a.first < b.first; }));
}

TEST(GlobalDefs, Constants)
{
    EXPECT_EQ(MinFrameTime, 17);
    EXPECT_EQ(PortsPerController, 8);
    EXPECT_EQ(BoardWidth, 16);
    EXPECT_EQ(BoardHeight, 16);
    EXPECT_EQ(MaxFramesPerSpot, 65535);
    EXPECT_EQ(MaxSpots, 512);
    // Exactly CompositionMagicLength bytes are compared, so a terminating zero byte is not
    // counted.
    EXPECT_EQ(QByteArray(CompositionMagic, CompositionMagicLength), QByteArray("KRVT-VX5-K"));
    EXPECT_EQ(CompositionFormatVersion, 2);
}

TEST(SizeHelper, RecordBytesPerModuleType)
{
    // A case gives the modules across and down, display type, board type, halves, the expected
    // record in hex, and the pixel width and height read back.
    struct Case
    {
        int across, down;
        uint8_t display;
        int board;
        bool halves;
        const char *hex;
        int px, py;
    };
    // The hex shows the layout: a board type byte, a display type byte, across and down as 4-byte
    // little-endian integers, then the halves byte. For example, 999 across is E7030000 and 999 *
    // 16 = 15984 pixels. With halves the height loses 8 pixels: 2 x 16 gives 24 and 2 x 32 gives
    // 56.
    const Case cases[] = {
        {3, 2, 0, 0, false, "00 00 03000000 02000000 00", 48, 32},
        {2, 2, 1, 0, true, "00 01 02000000 02000000 01", 32, 24},
        {5, 1, 0, 1, false, "01 00 05000000 01000000 00", 80, 16},
        {2, 2, 0, 2, true, "02 00 02000000 02000000 01", 64, 56},
        {3, 3, 2, 3, false, "03 02 03000000 03000000 00", 96, 96},
        {1, 1, 3, 255, false, "FF 03 01000000 01000000 00", 0, 0},
        {999, 256, 0, 0, false, "00 00 E7030000 00010000 00", 15984, 4096},
    };
    for (const Case &c : cases) {
        TSizeHelper s;
        s.Set(c.across, c.down, c.display, static_cast<eBoardType>(c.board), c.halves);
        QByteArray bytes;
        TBinaryWriter w(&bytes);
        EXPECT_TRUE(s.SaveToStream(w));
        // Comparing hex strings makes a failure print readable bytes.
        EXPECT_EQ(Hex(bytes), Hex(FromHex(c.hex))) << c.hex;

        // Reading the bytes back must yield the pixel size derived from them and a record equal to
        // the one written.
        TBinaryReader r(bytes);
        TSizeHelper back;
        EXPECT_TRUE(back.LoadFromStream(r)) << c.hex;
        EXPECT_EQ(back.widthPx, c.px) << c.hex;
        EXPECT_EQ(back.heightPx, c.py) << c.hex;
        EXPECT_EQ(back, s) << c.hex;
    }
}

TEST(SizeHelper, FreshRecordDiffersFromEveryChosenSize)
{
    // A fresh record is 1 x 1 pixels with no board and no display. Set with any of board types 0
    // to 3 must differ from it, even at one module by one.
    const TSizeHelper fresh;
    EXPECT_EQ(fresh.widthPx, 1);
    EXPECT_EQ(fresh.heightPx, 1);
    EXPECT_EQ(fresh.boardType, BoardTypeNone);
    EXPECT_EQ(fresh.displayType, dtNone);
    for (int board = 0; board <= 3; ++board) {
        TSizeHelper s;
        s.Set(1, 1, 0, static_cast<eBoardType>(board), false);
        EXPECT_NE(s, fresh) << board;
    }
}

TEST(SizeHelper, MoreDamagedRecords)
{
    const char *cases[] = {
        "",                              // nothing at all
        "00 00 01000000 FFFFFFFF 00",    // negative modules down
        "00 00 01000000 01000000 02",    // halves byte 2
        "00 FF 01000000 01000000 00",    // display type not chosen
    };
    for (const char *hex : cases) {
        const QByteArray bytes = FromHex(hex);
        TBinaryReader r(bytes);
        TSizeHelper s;
        // The record is set first so that a load that fails can be shown to leave it untouched,
        // not partly overwritten; the reader must then report not ok as well.
        s.Set(2, 2, 0, 0, false);
        const TSizeHelper before = s;
        EXPECT_FALSE(s.LoadFromStream(r)) << hex;
        EXPECT_FALSE(r.ok()) << hex;
        EXPECT_EQ(s, before) << hex;
    }
}
