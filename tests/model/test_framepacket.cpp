// Port map and frame packet: exact bytes for small displays, the run-length tokens, the
// refusals, and a round trip of random frames through the controller's decoding.
#include <gtest/gtest.h>

#include "common/TestSupport.h"
#include "model/FramePacketDecoder.h"
#include "model/PlainRunLength.h"
#include "model/Utframepacket.h"
#include "model/Utfrm.h"
#include "model/Utporthelper.h"
#include "model/Utvx5display.h"

#include <QCryptographicHash>

#include <algorithm>
#include <functional>
#include <iterator>
#include <optional>
#include <random>

using vx5test::FromHex;
using vx5test::Hex;
using vx5test::PlainRunLength;

namespace {

// Builds a board entry with the given port, grid column and grid row; the first field is the same
// for every board in these tests.
TBoard Board(uint8_t port, uint32_t x, int32_t y)
{
    return TBoard{QStringLiteral("0000"), port, x, y};
}

// A frame of w x h pixels from a function of the position.
template <typename F>
TFrm MakeFrame(int w, int h, uint32_t time, F level)
{
    // Pixels are stored row by row, so (x, y) sits at index y * w + x. The level function is
    // called in that order, which keeps levels drawn from a random generator inside it
    // reproducible.
    TFrm f(w * h, time);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            f.Pixels[static_cast<size_t>(y * w + x)] = static_cast<TPixelLevel>(level(x, y));
    return f;
}

QByteArray Encode(const TFrm &frame, const TPortHelper &ports)
{
    // Starting from a non-empty buffer shows that encoding replaces the packet's contents instead
    // of appending to them.
    QByteArray packet("stale");
    // EXPECT rather than ASSERT, since an ASSERT cannot return from a function that yields a
    // value; on failure the test goes on with whatever packet was produced.
    EXPECT_EQ(frame.EncodeForDevice(packet, ports), ecOK);
    return packet;
}

QByteArray Repeat(const char *hexByte, int n)
{
    // n copies of one byte given in hex; for example, Repeat("00", 128) gives the 128 packed bytes
    // of one black 16 x 16 board.
    return FromHex(hexByte).repeated(n);
}

} // namespace

TEST(PortHelper, BuildsPortListsInBoardOrder)
{
    // 2 x 2 boards, half-height bottom row, double-sided (the second face in columns 2..3).
    const std::vector<TBoard> boards = {Board(1, 0, 0), Board(0, 1, 0), Board(4, 2, 0), Board(4, 3, 0),
                                        Board(0, 0, 1), Board(0, 1, 1), Board(5, 2, 1), Board(2, 3, 1)};
    TPortHelper ports;
    // Set to a non-zero value so the check below proves that Build resets the frame counter.
    ports.frameNumber = 9;
    ASSERT_EQ(ports.Build(2, 2, boards, true, true), 0);
    EXPECT_EQ(ports.frameNumber, 0u);
    using C = TPortHelper::TPortCoords;
    // Each entry is a board's first pixel index in the frame and its row count. In a 32-pixel-wide
    // frame the board at column 0, row 1 starts at 16 * 32 = 512 and, being in the half-height
    // bottom row, has 8 rows. Column 1 of that row starts at 512 + 16 = 528.
    EXPECT_EQ(ports.Port(0), (TPortHelper::TPortList{C{16, 16}, C{512, 8}, C{528, 8}}));
    EXPECT_EQ(ports.Port(1), (TPortHelper::TPortList{C{0, 16}}));
    // Port 2 holds a board of the second face (x = 3): left out with the ports 4..7.
    for (int p = 2; p < 8; ++p)
        EXPECT_TRUE(ports.Port(p).empty()) << p;
    // The frame is 32 pixels wide by 16 + 8 rows, yet the packed size still counts 128 bytes for
    // each of the four mapped boards, half-height ones included.
    EXPECT_EQ(ports.FramePixelCount(), 32 * 24);
    EXPECT_EQ(ports.PackedSize(), 4 * 128);

    // Without frontFaceOnly every board counts, and one outside the grid refuses frames.
    ASSERT_EQ(ports.Build(2, 2, boards, true, false), 0);
    // The second face's boards sit in columns 2 and 3 of a 2-wide grid, so this map fits no frame
    // at all.
    EXPECT_EQ(ports.CheckFrameSize(32, 24), ecDataError);

    // A port above 7 is refused and leaves no map.
    EXPECT_EQ(ports.Build(2, 2, {Board(0, 0, 0), Board(8, 1, 0)}, true, false), ecRangeExceeded);
    // Board(0, 0, 0) was valid, yet the refused build leaves port 0 empty: nothing of the failed
    // map is kept.
    EXPECT_TRUE(ports.Port(0).empty());

    ports.Clear();
    EXPECT_EQ(ports.widthBoards, 0u);
    EXPECT_TRUE(ports.halves); // Clear keeps the halves flag
}

TEST(PortHelper, ChecksFramesAgainstTheMap)
{
    struct Case {
        const char *what;
        uint32_t wb;
        int32_t hb;
        bool halves;
        std::vector<TBoard> boards;
        qint64 w, h;
        eErrorCode expected;
    };
    // 511 boards in one row, cycling through ports 0..7. The next list adds a 512th at column 511,
    // which CheckFrameSize refuses with ecRangeExceeded rather than ecDataError.
    std::vector<TBoard> wide;
    for (uint32_t x = 0; x < 511; ++x)
        wide.push_back(Board(static_cast<uint8_t>(x % 8), x, 0));
    std::vector<TBoard> wider = wide;
    wider.push_back(Board(0, 511, 0));
    // With the halves flag a one-row display is 8 pixels tall, so a 16-row frame no longer
    // matches. The "more boards" case puts a second board on grid position (1, 0).
    const Case cases[] = {
        {"matching", 2, 1, false, {Board(0, 0, 0), Board(0, 1, 0)}, 32, 16, ecOK},
        {"matching halves", 2, 1, true, {Board(0, 0, 0), Board(0, 1, 0)}, 32, 8, ecOK},
        {"frame wider", 2, 1, false, {Board(0, 0, 0), Board(0, 1, 0)}, 48, 16, ecDataError},
        {"frame taller", 2, 1, false, {Board(0, 0, 0), Board(0, 1, 0)}, 32, 32, ecDataError},
        {"halves ignored", 2, 1, true, {Board(0, 0, 0), Board(0, 1, 0)}, 32, 16, ecDataError},
        {"board right of the frame", 2, 1, false, {Board(0, 0, 0), Board(0, 2, 0)}, 32, 16, ecDataError},
        {"board below the frame", 2, 1, false, {Board(0, 0, 0), Board(0, 1, 1)}, 32, 16, ecDataError},
        {"more boards than the grid", 2, 1, false, {Board(0, 0, 0), Board(0, 1, 0), Board(1, 1, 0)}, 32, 16,
         ecDataError},
        {"511 boards", 511, 1, false, wide, 511 * 16, 16, ecOK},
        {"512 boards", 512, 1, false, wider, 512 * 16, 16, ecRangeExceeded},
    };
    for (const Case &c : cases) {
        TPortHelper ports;
        // Build's result is not checked here; each case is judged only by CheckFrameSize's answer,
        // whatever Build returned.
        ports.Build(c.wb, c.hb, c.boards, c.halves, false);
        EXPECT_EQ(ports.CheckFrameSize(c.w, c.h), c.expected) << c.what;
    }
}

TEST(FramePacket, RunLengthTokens)
{
    struct Case {
        const char *what;
        QByteArray in;
        QByteArray out;
    };
    // 300 bytes with no two equal neighbours, more than one literal token carries.
    const QByteArray alternating = FromHex("00 01").repeated(150);
    // In every non-empty case the output ends with 00 followed by the input's last byte, so that
    // byte never joins a run or literal. The last case splits its input into 255 literal bytes, 44
    // more and the final token: 255 + 44 + 1 = 300.
    const Case cases[] = {
        {"empty", {}, {}},
        {"one byte", FromHex("07"), FromHex("00 07")},
        {"two equal bytes", FromHex("07 07"), FromHex("00 07 00 07")},
        {"two different bytes", FromHex("01 02"), FromHex("FF 00 01 00 02")},
        {"one black board", Repeat("00", 128), FromHex("7E 00 00 00")},
        {"600 equal bytes", Repeat("00", 600), FromHex("FD 00 FD 00 5A 00 00 00")},
        {"short runs", FromHex("01 01 01 02 03 03"), FromHex("01 01 FF 01 01 02 00 03 00 03")},
        {"254 then another", Repeat("AA", 254) + FromHex("BB"), FromHex("FC AA FF 00 AA 00 BB")},
        {"255 then another", Repeat("AA", 255) + FromHex("BB"), FromHex("FD AA FF 00 AA 00 BB")},
        {"255 at the end", Repeat("AA", 255), FromHex("FD AA 00 AA")},
        {"256 at the end", Repeat("AA", 256), FromHex("FD AA 00 AA 00 AA")},
        {"a single byte between runs", FromHex("05 05 06 07 07"), FromHex("00 05 FF 01 05 06 00 07 00 07")},
        {"literal cut at 255", alternating,
         FromHex("FF FE") + alternating.left(255) + FromHex("FF 2B") + alternating.mid(255, 44) + FromHex("00 01")},
    };
    for (const Case &c : cases) {
        const QByteArray encoded = RunLengthEncode(c.in);
        EXPECT_EQ(Hex(encoded), Hex(c.out)) << c.what;
        QByteArray back;
        // Each encoding must also expand back to its input, so the table checks that the tokens
        // decode, not only that they match.
        ASSERT_TRUE(vx5test::ExpandRunLength(encoded, back)) << c.what;
        EXPECT_EQ(back, c.in) << c.what;
    }
}

TEST(FramePacket, RunLengthStopsAtItsLimit)
{
    const QByteArray noise = FromHex("01 02 03").repeated(100);
    // The buffer has 600 bytes beyond the largest limit, as in the tests below; only the returned
    // counts are checked here.
    std::vector<uint8_t> out(100 + 600);
    // The pointer form returns the encoded length, or -1 when the encoding would be longer than
    // the limit; 300 bytes of a three-value cycle need far more than 100.
    EXPECT_EQ(RunLengthEncode(reinterpret_cast<const uint8_t *>(noise.constData()), noise.size(), out.data(), 100), -1);
    const QByteArray flat = Repeat("00", 300);
    // 300 equal bytes encode to exactly 6 bytes, so a limit equal to the length is met, not
    // passed.
    EXPECT_EQ(RunLengthEncode(reinterpret_cast<const uint8_t *>(flat.constData()), flat.size(), out.data(), 6), 6);
}


// Random inputs built from runs and literals of every length that matters (around the
// word, vector and mask widths and the token limits), against the plain rule: the same
// bytes from the encoder's wide build and from its baseline, and -1 exactly when the limit
// is passed.
TEST(FramePacket, RunLengthMatchesThePlainRule)
{
    // A fixed seed makes every round reproducible from the round number in the failure message.
    std::mt19937 rng(77001);
    auto pick = [&](int n) { return static_cast<int>(rng() % static_cast<uint32_t>(n)); };
    const int lengths[] = {1, 2, 3, 7, 8, 9, 15, 16, 17, 31, 32, 33, 63, 64, 65, 127, 128, 129,
                           253, 254, 255, 256, 257, 508, 509, 600};
    for (int round = 0; round < 400; ++round) {
        QByteArray in;
        const int pieces = 1 + pick(40);
        for (int p = 0; p < pieces; ++p) {
            // One piece in three has a short length from 1 to 12; the rest take a length from the
            // table.
            const int len = pick(3) == 0 ? 1 + pick(12) : lengths[pick(int(std::size(lengths)))];
            // Runs take one of only four values, so neighbouring runs often share a value and
            // merge into a longer run.
            if (pick(2) == 0) {
                in.append(QByteArray(len, char(pick(4))));
            } else {
                // Odd rounds draw literal bytes from three values, so literals hold accidental
                // pairs and short runs.
                for (int k = 0; k < len; ++k)
                    in.append(char(pick(round % 2 == 0 ? 256 : 3))); // also literals with pairs in them
            }
        }
        // PlainRunLength is the reference that both builds must match byte for byte.
        const QByteArray expected = PlainRunLength(in);
        const auto *src = reinterpret_cast<const uint8_t *>(in.constData());
        // Four limits per input are tried: ample, exactly the expected length, one byte short, and
        // a random one from 0 to the expected length. The input is never empty, so the one-short
        // limit is never negative.
        for (const qsizetype limit : {qsizetype(3 * in.size() + 16), qsizetype(expected.size()),
                                      qsizetype(expected.size() - 1), qsizetype(pick(int(expected.size()) + 1))}) {
            for (const bool baseline : {false, true}) {
                // Filled with 0xEE so that any byte left unwritten inside the reported length
                // would show in the comparison.
                std::vector<uint8_t> out(static_cast<size_t>(limit + 600), 0xEE);
                const qsizetype n = baseline ? RunLengthEncodeBaseline(src, in.size(), out.data(), limit)
                                             : RunLengthEncode(src, in.size(), out.data(), limit);
                // -1 is expected exactly when the reference encoding is longer than the limit,
                // never for a limit it meets exactly.
                if (expected.size() > limit) {
                    ASSERT_EQ(n, -1) << "round " << round << " limit " << limit << " baseline " << baseline;
                } else {
                    ASSERT_EQ(n, expected.size()) << "round " << round << " baseline " << baseline;
                    ASSERT_EQ(QByteArray(reinterpret_cast<const char *>(out.data()), n), expected)
                        << "round " << round << " baseline " << baseline;
                }
            }
        }
    }
}

namespace {
// The encoder's answer for in with the given limit: the bytes, or nullopt for -1. The bytes
// beyond what it reports may be anything.
std::optional<QByteArray> EncodeWithLimit(const QByteArray &in, qsizetype limit, bool baseline)
{
    std::vector<uint8_t> out(static_cast<size_t>(limit + 600), 0xEE);
    const auto *src = reinterpret_cast<const uint8_t *>(in.constData());
    const qsizetype n = baseline ? RunLengthEncodeBaseline(src, in.size(), out.data(), limit)
                                 : RunLengthEncode(src, in.size(), out.data(), limit);
    // A negative return means the encoding did not fit, whatever was written to out.
    if (n < 0)
        return std::nullopt;
    return QByteArray(reinterpret_cast<const char *>(out.data()), n);
}
} // namespace

// One run of every length that matters put at every place that matters (also counted from
// the end) in a literal that has no equal neighbours, in one of pairs, or in a flat payload
// (which it breaks; no run at all leaves it flat), in inputs whose lengths end around a
// multiple of 64: the plain rule's bytes from both builds of the encoder, and -1 exactly one
// byte below their length.
TEST(FramePacket, RunLengthAroundWordEdges)
{
    enum eGround { grLiteral, grPairs, grFlat };
    // The lengths fall just below, at and above multiples of 64, plus a few larger ones.
    const qsizetype sizes[] = {1, 2, 3, 63, 64, 65, 66, 127, 128, 129, 130, 193, 257, 600};
    const qsizetype places[] = {0, 1, 62, 63, 64, 65, 127, 128, -65, -2, -1}; // below 0: from the end
    const qsizetype runs[] = {0, 1, 2, 3, 253, 254, 255, 256, 508, 509};
    for (const eGround ground : {grLiteral, grPairs, grFlat}) {
        for (const qsizetype n : sizes) {
            for (const qsizetype offset : places) {
                // Negative offsets count from the end: with n = 64, -1 gives the last byte 63,
                // while -65 gives -1 and is skipped below.
                const qsizetype place = offset < 0 ? n + offset : offset;
                for (const qsizetype run : runs) {
                    // A run of 0 leaves the ground unchanged, so it is tried only once per length
                    // instead of at every place.
                    if (place < 0 || place >= n || (run == 0 && offset != 0))
                        continue;
                    // The literal ground cycles through 64 values starting at 16, so no two
                    // neighbours are equal; the pairs ground repeats each value twice; the flat
                    // ground is all 5. None of them holds 7, so the inserted run never merges with
                    // its surroundings.
                    QByteArray in(n, '\0');
                    for (qsizetype k = 0; k < n; ++k)
                        in[k] = static_cast<char>(ground == grFlat    ? 5
                                                  : ground == grPairs ? 16 + (k / 2) % 64
                                                                      : 16 + k % 64);
                    // The run is cut off at the end of the input; for example, a run of 509 at
                    // place 0 of a 3-byte input fills only those 3 bytes.
                    for (qsizetype k = place; k < std::min(n, place + run); ++k)
                        in[k] = 7;
                    SCOPED_TRACE(testing::Message() << "length " << n << ", run of " << run << " at " << place
                                                    << (ground == grPairs  ? ", in pairs"
                                                        : ground == grFlat ? ", in a flat payload"
                                                                           : ""));
                    const QByteArray expected = PlainRunLength(in);
                    for (const bool baseline : {false, true}) {
                        // The exact expected length must succeed and one byte less must fail. The
                        // expected encoding of a non-empty input is at least 2 bytes, so the
                        // smaller limit is at least 1.
                        const std::optional<QByteArray> exact = EncodeWithLimit(in, expected.size(), baseline);
                        ASSERT_TRUE(exact.has_value()) << "baseline " << baseline;
                        ASSERT_EQ(Hex(*exact), Hex(expected)) << "baseline " << baseline;
                        ASSERT_FALSE(EncodeWithLimit(in, expected.size() - 1, baseline).has_value())
                            << "baseline " << baseline;
                    }
                }
            }
        }
    }
}

// Frames as they are made (flat, nearly flat, noise, stripes, text over a gradient, levels
// above 15, runs broken at the token limits) on displays of 1, 15, 14 (half-height) and 256
// boards: every packet keeps the bytes recorded for it (the digest of a kind's packets), and
// its payload is the plain rule's encoding of the packed pixels exactly when that is at most
// four fifths of them.
TEST(FramePacket, FramesKeepTheirBytes)
{
    struct Display
    {
        uint32_t wb;
        int32_t hb;
        bool halves;
    };
    const Display displays[] = {{1, 1, false}, {5, 3, false}, {7, 2, true}, {32, 8, false}};
    struct Kind
    {
        const char *what;
        std::function<int(int x, int y, std::mt19937 &rng)> level;
        const char *digest; // the first 16 hexadecimal digits of the packets' SHA-1
    };
    const Kind kinds[] = {
        {"flat", [](int, int, std::mt19937 &) { return 7; }, "96eb543844ad13ee"},
        {"flat but the boards' corners",
         [](int x, int y, std::mt19937 &) {
             const bool corner = (x % 16 == 0 || x % 16 == 15) && (y % 16 == 0 || y % 16 == 15);
             return corner ? 8 : 7;
         },
         "bb1179b6e1737b34"},
        {"noise", [](int, int, std::mt19937 &rng) { return int(rng() % 16); }, "e0a007039a5f90fb"},
        {"sparse noise", [](int, int, std::mt19937 &rng) { return rng() % 10 == 0 ? int(rng() % 16) : 3; },
         "d90b8e821015207d"},
        {"columns of 3", [](int x, int, std::mt19937 &) { return (x / 3) % 2 == 0 ? 15 : 0; }, "72c7896e9f7c3d68"},
        {"rows of 2", [](int, int y, std::mt19937 &) { return (y / 2) % 2 == 0 ? 9 : 2; }, "e562a65403001c93"},
        {"checkerboard", [](int x, int y, std::mt19937 &) { return (x + y) % 2; }, "977d85feae06e9dd"},
        {"text over a gradient",
         [](int x, int y, std::mt19937 &) {
             const bool glyph = ((x + 5) / 6 + y / 8) % 3 == 0 && y % 16 > 3 && y % 16 < 12;
             return glyph ? 15 : (y * 16 / 128) / 4;
         },
         "3bee0e8f1357791e"},
        {"levels above 15", [](int, int, std::mt19937 &rng) { return rng() % 3 == 0 ? int(rng() % 256) : 1; },
         "37e82daafb6c73fc"},
        {"runs broken at the token limits",
         [](int x, int y, std::mt19937 &) {
             // The 4s fall at multiples of 508, 509, 510 and 511, so the zero runs between them
             // end near those lengths. k is a true pixel index only on the 512-pixel-wide display.
             const int k = y * 512 + x;
             return k % 508 == 0 || k % 509 == 0 || k % 510 == 0 || k % 511 == 0 ? 4 : 0;
         },
         "67942dc28717adc6"},
    };
    for (const Kind &kind : kinds) {
        SCOPED_TRACE(kind.what);
        // Reseeded per kind, so a kind's random pixels depend only on the display order and on
        // MakeFrame's row-by-row calls. Changing either changes the recorded digest.
        std::mt19937 rng(4242);
        // One digest covers all four packets of a kind, in display order.
        QCryptographicHash digest(QCryptographicHash::Sha1);
        for (const Display &d : displays) {
            std::vector<TBoard> boards;
            for (int32_t y = 0; y < d.hb; ++y)
                for (uint32_t x = 0; x < d.wb; ++x)
                    boards.push_back(Board(static_cast<uint8_t>((x + static_cast<uint32_t>(y)) % 8), x, y));
            TPortHelper ports;
            ASSERT_EQ(ports.Build(d.wb, d.hb, boards, d.halves, false), 0);
            const int w = static_cast<int>(d.wb) * 16;
            // Full rows of boards are 16 pixels high, and with halves the bottom row gives only 8;
            // for example, 7 x 2 boards make 112 x 24 pixels.
            const int h = d.hb * 16 - (d.halves ? 8 : 0);
            const TFrm frame = MakeFrame(w, h, 40, [&](int x, int y) { return kind.level(x, y, rng); });
            const QByteArray packet = Encode(frame, ports);
            digest.addData(packet);

            const auto decoded = vx5test::DecodeFramePacket(packet, ports.PackedSize());
            ASSERT_TRUE(decoded.ok) << decoded.error.toStdString();
            const QByteArray plain = PlainRunLength(decoded.packed);
            // Compression is expected only when the reference encoding is at most four fifths of
            // the packed size, in integer arithmetic: one board has 128 packed bytes, so up to 128
            // * 4 / 5 = 102 encoded bytes.
            const bool pays = plain.size() <= ports.PackedSize() * 4 / 5;
            EXPECT_EQ(decoded.compressed, pays) << w << " x " << h;
            // Otherwise the payload must be the packed pixels as they are.
            EXPECT_EQ(Hex(decoded.payload), Hex(pays ? plain : decoded.packed)) << w << " x " << h;
        }
        // Only the first 16 hexadecimal digits are recorded; a change to any byte of any of the
        // kind's four packets changes them.
        EXPECT_EQ(digest.result().toHex().left(16).toStdString(), kind.digest);
    }
}

TEST(FramePacket, ExactPackets)
{
    struct Case {
        const char *what;
        uint32_t wb;
        int32_t hb;
        bool halves;
        std::vector<TBoard> boards;
        uint32_t frameNumber;
        TFrm frame;
        QByteArray packet;
    };
    const TFrm black = MakeFrame(16, 16, 17, [](int, int) { return 0; });
    // Left board level 1, right board level 2.
    const TFrm twoLevels = MakeFrame(32, 16, 500, [](int x, int) { return x < 16 ? 1 : 2; });
    // Pixels 0, 0, 1, 0 repeating: packed bytes 00 01 00 01 ...
    const TFrm alternating = MakeFrame(16, 16, 40, [](int x, int) { return x % 4 == 2 ? 1 : 0; });
    // Level 3 everywhere on 32 x 8 pixels, with a display time of 70000, more than the header's
    // two bytes hold.
    const TFrm halfRows = MakeFrame(32, 8, 70000, [](int, int) { return 3; });
    // In the expected packets, bytes 0 and 1 are the frame number's low 16 bits (65538 gives 00
    // 02). Byte 2 is 01 when the payload is run-length coded, and bytes 4 and 5 are the payload
    // length (00 04 for the black board). Bytes 6 and 7 are the display time, held at FF FF for
    // 70000, and the payload starts at byte 8.
    const Case cases[] = {
        {"one black board", 1, 1, false, {Board(0, 0, 0)}, 0, black, FromHex("00 00 01 00 00 04 00 11 7E 00 00 00")},
        {"port order decides byte order", 2, 1, false, {Board(1, 0, 0), Board(0, 1, 0)}, 5, twoLevels,
         FromHex("00 05 01 00 00 09 01 F4  7E 22 FF 00 22 7E 11 00 11")},
        {"compression does not pay", 1, 1, false, {Board(0, 0, 0)}, 0x1234, alternating,
         FromHex("12 34 00 00 00 80 00 28") + FromHex("00 01").repeated(64)},
        {"half-height bottom row", 2, 1, true, {Board(0, 0, 0), Board(0, 1, 0)}, 65536 + 2, halfRows,
         FromHex("00 02 01 00 00 13 FF FF  3E 33 FF 00 33 3E 00 FF 00 00 3E 33 FF 00 33 3E 00 00 00")},
    };
    // In the port-order case the right board, on port 0, comes first in the payload with its 22
    // bytes, before the left board's 11 bytes on port 1.
    for (const Case &c : cases) {
        TPortHelper ports;
        ASSERT_EQ(ports.Build(c.wb, c.hb, c.boards, c.halves, false), 0) << c.what;
        // Set after Build, since Build resets the frame counter to 0.
        ports.frameNumber = c.frameNumber;
        const QByteArray packet = Encode(c.frame, ports);
        EXPECT_EQ(Hex(packet), Hex(c.packet)) << c.what;

        const auto decoded = vx5test::DecodeFramePacket(packet, ports.PackedSize());
        ASSERT_TRUE(decoded.ok) << c.what << ": " << decoded.error.toStdString();
        std::vector<uint8_t> pixels;
        QString error;
        // Unpacking through the same board map checks that the bytes put each pixel back where it
        // came from.
        ASSERT_TRUE(vx5test::UnpackFrame(decoded, c.wb, c.hb, c.halves, c.boards, false, pixels, &error))
            << c.what << ": " << error.toStdString();
        EXPECT_EQ(pixels, c.frame.Pixels) << c.what;
    }
}

TEST(FramePacket, SpecialFrameCarriesThePictureAndTheElementBlock)
{
    TFrm frame = MakeFrame(16, 16, 0, [](int, int) { return 0; });
    frame.SetSpecial(true);
    frame.SpecialFrame->SetType(sekTime);
    // SetType(sekTime) must leave a time container first in containers; if anything else is there,
    // the cast gives null and the test stops.
    auto *time = dynamic_cast<TSpecialFrameTimeContainer *>(frame.SpecialFrame->containers[0].get());
    ASSERT_NE(time, nullptr);
    time->utcOffset = 2;
    time->x = -3;
    time->y = 5;
    time->colour = 15;
    time->size = 3;
    frame.Pixels[1] = 9; // the picture sent is the frame's own, row by row

    TPortHelper ports;
    ASSERT_EQ(ports.Build(1, 1, {Board(0, 0, 0)}, false, false), 0);
    const QByteArray packet = Encode(frame, ports);
    // The element block is 13 set bytes followed by zeros, 168 bytes in all, and comes after the
    // 7-byte payload. The length bytes, 00 07, count only the payload, and header byte 3 is 01
    // here, where the other packets have 00.
    const QByteArray block = FromHex("01 02 00 01 FF FD 00 05 00 0F 02 00 00") + QByteArray(155, 0);
    EXPECT_EQ(Hex(packet), Hex(FromHex("00 00 01 01 00 07 01 F4  FF 00 90 7D 00 00 00") + block));
}

TEST(FramePacket, SpecialFrameOfAHalfHeightDisplaySendsOnlyItsPixels)
{
    // 16 x 8 pixels: 64 packed bytes, no padding for the missing half rows.
    TFrm frame = MakeFrame(16, 8, 600, [](int x, int y) { return (x * 7 + y * 3) % 16; });
    frame.SetSpecial(true);
    TPortHelper ports;
    ASSERT_EQ(ports.Build(1, 1, {Board(0, 0, 0)}, true, false), 0);
    const QByteArray packet = Encode(frame, ports);
    // A special frame's packed size is the frame's own 16 * 8 / 2 = 64 bytes, not the map's 128.
    const auto decoded = vx5test::DecodeFramePacket(packet, 64);
    ASSERT_TRUE(decoded.ok) << decoded.error.toStdString();
    EXPECT_TRUE(decoded.special);
    // With no element type set, the block is still sent, as 168 zero bytes.
    EXPECT_EQ(decoded.elementBlock, QByteArray(168, 0));
    std::vector<uint8_t> pixels;
    ASSERT_TRUE(vx5test::UnpackFrame(decoded, 1, 1, true, {Board(0, 0, 0)}, false, pixels));
    EXPECT_EQ(pixels, frame.Pixels);
}

TEST(FramePacket, LevelsAboveFifteenAreSentAsZero)
{
    // Along each row the level rises by one per pixel, so no byte repeats and the packet goes out
    // uncompressed.
    TFrm frame = MakeFrame(16, 16, 17, [](int x, int y) { return (x + y) % 16; });
    frame.Pixels[0] = LevelTransparent;
    frame.Pixels[3] = 255;
    TPortHelper ports;
    ports.Build(1, 1, {Board(0, 0, 0)}, false, false);
    const QByteArray packet = Encode(frame, ports);
    ASSERT_EQ(packet[2], 0); // nothing repeats: sent packed
    // Pixels 0 and 1 give the byte 10, so the earlier pixel of each pair is the low half of its
    // byte.
    EXPECT_EQ(Hex(packet.mid(8, 2)), QStringLiteral("10 02")); // 16 -> 0 next to 1; 2 next to 255 -> 0
    EXPECT_EQ(frame.Pixels[0], LevelTransparent); // the frame keeps what it holds
}

TEST(FramePacket, EmptyFrameSendsAnEmptyPayload)
{
    TPortHelper ports;
    // An empty map and a frame of no pixels still give a packet: the 8-byte header with zero
    // payload length and display time 100, which is 00 64.
    ports.Build(0, 0, {}, false, false);
    const QByteArray packet = Encode(TFrm(0, 100), ports);
    EXPECT_EQ(Hex(packet), QStringLiteral("00 00 00 00 00 00 00 64"));
}

TEST(FramePacket, RefusesFramesThatDoNotFit)
{
    TPortHelper ports;
    ports.Build(2, 1, {Board(0, 0, 0), Board(0, 1, 0)}, false, false);
    QByteArray packet("stale");
    // A 256-pixel frame on a two-board map is refused, and the output is left empty rather than
    // keeping its old contents.
    EXPECT_EQ(EncodeFramePacket(TFrm(16 * 16, 17), ports, packet), ecDataError);
    EXPECT_TRUE(packet.isEmpty());

    std::vector<TBoard> boards;
    // 32 x 16 = 512 boards, one more than the 511 that CheckFrameSize accepts. Build's result is
    // not checked, and the encoder reports ecRangeExceeded.
    for (uint32_t x = 0; x < 32; ++x)
        for (int32_t y = 0; y < 16; ++y)
            boards.push_back(Board(0, x, y));
    ports.Build(32, 16, boards, false, false);
    packet = "stale";
    EXPECT_EQ(EncodeFramePacket(TFrm(512 * 256, 17), ports, packet), ecRangeExceeded);
    EXPECT_TRUE(packet.isEmpty());
}

// Random displays and frames: every packet decodes, by the controller's rule, to the frame's
// pixels.
TEST(FramePacket, EveryPacketDecodesToItsPixels)
{
    std::mt19937 rng(20240611);
    auto pick = [&](int n) { return static_cast<int>(rng() % static_cast<uint32_t>(n)); };
    for (int round = 0; round < 300; ++round) {
        const uint32_t wb = 1 + static_cast<uint32_t>(pick(6));
        const int32_t hb = 1 + pick(4);
        const bool halves = pick(3) == 0;
        const bool special = pick(5) == 0;
        // Every grid position once, in a shuffled list order, on random ports. A
        // double-sided display has a second face in columns wb.. on ports 4..7, which the
        // map leaves out.
        const bool doubleSided = pick(4) == 0;
        std::vector<TBoard> boards;
        for (uint32_t x = 0; x < wb; ++x)
            for (int32_t y = 0; y < hb; ++y) {
                // On a double-sided display the front face uses ports 0..3 and the second face
                // ports 4..7, the ports the map drops when frontFaceOnly is set.
                boards.push_back(Board(static_cast<uint8_t>(pick(doubleSided ? 4 : 8)), x, y));
                if (doubleSided)
                    boards.push_back(Board(static_cast<uint8_t>(4 + pick(4)), wb + x, y));
            }
        // Shuffling checks that the map depends on board positions, not on the order of the list.
        std::shuffle(boards.begin(), boards.end(), rng);

        const int w = static_cast<int>(wb) * 16;
        const int h = hb * 16 - (halves ? 8 : 0);
        // Flat areas, stripes and noise.
        const int style = pick(4);
        const int flat = pick(16);
        // Display times up to 99999 also exercise the clamp to 65535 checked below.
        TFrm frame = MakeFrame(w, h, static_cast<uint32_t>(pick(100000)), [&](int x, int y) {
            switch (style) {
            case 0: return flat;
            // Calling pick inside the level function advances the generator per pixel, so the
            // frame depends on MakeFrame's row-by-row call order.
            case 1: return pick(16);
            case 2: return (x / (1 + pick(40)) + y) % 2 == 0 ? flat : pick(16);
            // pick(20) can yield 16 to 19, levels the packet carries as 0.
            default: return x < w / 2 ? flat : (pick(10) == 0 ? pick(20) : (x + y) % 16);
            }
        });
        if (special)
            frame.SetSpecial(true);

        TPortHelper ports;
        ASSERT_EQ(ports.Build(wb, hb, boards, halves, doubleSided), 0);
        ports.frameNumber = static_cast<uint32_t>(round);
        const QByteArray packet = Encode(frame, ports);
        // A special frame carries its own w * h / 2 packed bytes; other frames use the map's
        // packed size, which counts full boards.
        const qsizetype packedSize = special ? w * h / 2 : ports.PackedSize();
        const auto decoded = vx5test::DecodeFramePacket(packet, packedSize);
        ASSERT_TRUE(decoded.ok) << "round " << round << ": " << decoded.error.toStdString();
        // round stays below 300, so the 16-bit frame number never wraps here.
        EXPECT_EQ(decoded.frameNumber, round);
        EXPECT_EQ(decoded.displayTime, std::min<uint32_t>(frame.DisplayTime, 65535));
        // The compressed flag must agree with the payload being shorter than the packed data.
        EXPECT_EQ(decoded.compressed, decoded.payload.size() < packedSize);
        if (decoded.compressed) {
            EXPECT_LE(decoded.payload.size(), packedSize * 4 / 5);
        }
        std::vector<uint8_t> pixels;
        QString error;
        ASSERT_TRUE(vx5test::UnpackFrame(decoded, wb, hb, halves, boards, doubleSided, pixels, &error))
            << "round " << round << ": " << error.toStdString();
        // The expected pixels follow the encoder's rule that any level above 15 arrives as 0.
        std::vector<uint8_t> expected = frame.Pixels;
        for (uint8_t &v : expected)
            if (v > 15)
                v = 0;
        ASSERT_EQ(pixels, expected) << "round " << round;
    }
}
