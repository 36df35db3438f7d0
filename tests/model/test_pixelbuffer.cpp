// Frame pixels shared between copies: copies of frames, spots and compositions share the
// blocks of the frame store; the first write to a shared buffer copies it, once; a copy read
// on another thread keeps what it had while the original is written.
#include <gtest/gtest.h>

#include "model/Utcomposition.h"
#include "model/Utframestore.h"
#include "model/Utpixelbuffer.h"

#include <functional>
#include <thread>
#include <utility>

namespace {

// Blocks of the process's store in use now.
size_t BlocksInUse()
{
    return TFrameStore::Instance().Figures().blocks;
}

TPixelBuffer Levels(std::initializer_list<TPixelLevel> levels)
{
    return TPixelBuffer(levels);
}

// A composition of 2 spots of 3 frames of 64 x 16 pixels, each frame of its own level.
TComposition SmallComposition()
{
    TComposition c;
    c.SetSize(4, 1, dtRectSingle, 0, false);
    for (int s = 0; s < 2; ++s) {
        c.AddSpot();
        for (int f = 0; f < 3; ++f)
            c.Spots.back().Frames.emplace_back(c.Size.PixelCount(), 40).Pixels.assign(
                size_t(c.Size.PixelCount()), TPixelLevel(1 + 3 * s + f));
    }
    return c;
}

} // namespace

TEST(PixelBuffer, ReadsLikeAVector)
{
    const TPixelBuffer empty;
    EXPECT_TRUE(empty.empty());
    EXPECT_EQ(empty.size(), 0u);
    EXPECT_EQ(empty.data(), nullptr);
    EXPECT_EQ(empty.begin(), empty.end());
    EXPECT_EQ(empty, std::vector<TPixelLevel>());

    const TPixelBuffer filled(5, 7);
    EXPECT_EQ(filled, std::vector<TPixelLevel>(5, 7));
    const TPixelBuffer levels = Levels({1, 2, 3, 15});
    EXPECT_EQ(levels.size(), 4u);
    EXPECT_EQ(levels[3], 15);
    EXPECT_EQ(levels.at(1), 2);
    EXPECT_EQ(levels.front(), 1);
    EXPECT_EQ(levels.back(), 15);
    EXPECT_THROW((void)levels.at(4), std::out_of_range);
    const std::vector<TPixelLevel> copy = levels;
    EXPECT_EQ(copy, (std::vector<TPixelLevel>{1, 2, 3, 15}));
    EXPECT_EQ(reinterpret_cast<uintptr_t>(levels.data()) % 16, 0u) << "levels start 16-byte aligned";
}

TEST(PixelBuffer, CopiesShareUntilOneIsWritten)
{
    const size_t before = BlocksInUse();
    TPixelBuffer a(1000, 3);
    TPixelBuffer b = a;
    TPixelBuffer c;
    c = b;
    EXPECT_TRUE(a.SharesWith(b));
    EXPECT_TRUE(a.SharesWith(c));
    EXPECT_TRUE(a.IsShared());
    EXPECT_EQ(BlocksInUse(), before + 1);

    b[10] = 9; // b gets its own block, the others keep theirs
    EXPECT_FALSE(a.SharesWith(b));
    EXPECT_TRUE(a.SharesWith(c));
    EXPECT_EQ(BlocksInUse(), before + 2);
    // Read through const: a non-const operator[] is a write.
    EXPECT_EQ(std::as_const(a)[10], 3);
    EXPECT_EQ(std::as_const(c)[10], 3);
    EXPECT_EQ(std::as_const(b)[10], 9);
    EXPECT_EQ(std::as_const(b)[11], 3);

    const TPixelLevel *own = b.data();
    b.MutableData()[12] = 8; // owned alone now: written in place
    b[13] = 8;
    EXPECT_EQ(b.data(), own);
    EXPECT_EQ(BlocksInUse(), before + 2);

    a = TPixelBuffer();
    c.clear();
    EXPECT_EQ(BlocksInUse(), before + 1);
    b.clear();
    EXPECT_EQ(BlocksInUse(), before);
}

// Every way of changing a buffer that shares its block: the result, and the other holder
// left as it was.
TEST(PixelBuffer, ChangesOfASharedBufferLeaveTheOtherAlone)
{
    const std::vector<TPixelLevel> original{1, 2, 3, 4};
    struct TCase
    {
        const char *what;
        std::function<void(TPixelBuffer &)> change;
        std::vector<TPixelLevel> expected;
    };
    const TPixelLevel other[] = {9, 8, 7, 6};
    const std::vector<TCase> cases = {
        {"operator[]", [](TPixelBuffer &b) { b[0] = 5; }, {5, 2, 3, 4}},
        {"MutableData", [](TPixelBuffer &b) { b.MutableData()[3] = 0; }, {1, 2, 3, 0}},
        {"OverwriteData", [](TPixelBuffer &b) { std::fill_n(b.OverwriteData(), 4, TPixelLevel(6)); }, {6, 6, 6, 6}},
        {"assign range", [&](TPixelBuffer &b) { b.assign(other, other + 4); }, {9, 8, 7, 6}},
        {"assign from itself", [](TPixelBuffer &b) { b.assign(b.data() + 1, b.data() + 3); }, {2, 3}},
        {"assign count", [](TPixelBuffer &b) { b.assign(4, 2); }, {2, 2, 2, 2}},
        {"resize larger", [](TPixelBuffer &b) { b.resize(6, 11); }, {1, 2, 3, 4, 11, 11}},
        {"resize smaller", [](TPixelBuffer &b) { b.resize(2); }, {1, 2}},
        {"push_back", [](TPixelBuffer &b) { b.push_back(0); }, {1, 2, 3, 4, 0}},
        {"pop_back", [](TPixelBuffer &b) { b.pop_back(); }, {1, 2, 3}},
        {"initializer list", [](TPixelBuffer &b) { b = {7, 7}; }, {7, 7}},
        {"vector", [](TPixelBuffer &b) { b = std::vector<TPixelLevel>{4}; }, {4}},
        {"clear", [](TPixelBuffer &b) { b.clear(); }, {}},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.what);
        TPixelBuffer kept(original);
        TPixelBuffer changed = kept;
        c.change(changed);
        EXPECT_EQ(changed, c.expected);
        EXPECT_EQ(kept, original);
        EXPECT_FALSE(kept.IsShared());
        // The same change on a buffer that owns its block alone.
        TPixelBuffer alone(original);
        c.change(alone);
        EXPECT_EQ(alone, c.expected);
    }
}

TEST(PixelBuffer, WritesInPlaceWhenOwnedAloneAndOfTheSameSize)
{
    TPixelBuffer b(64, 1);
    const TPixelLevel *block = b.data();
    const std::vector<TPixelLevel> twos(64, 2);
    b.assign(twos.data(), twos.data() + twos.size());
    EXPECT_EQ(b.data(), block);
    b.assign(64, 3);
    EXPECT_EQ(b.data(), block);
    EXPECT_EQ(b.OverwriteData(), block);
    EXPECT_EQ(b, std::vector<TPixelLevel>(64, 3));
}

TEST(PixelBuffer, CopiesOfFramesSpotsAndCompositionsCopyNoPixels)
{
    const TComposition original = SmallComposition();
    const size_t before = BlocksInUse();

    TComposition copy = original;
    TSpot spot = original.Spots[1];
    TFrm frame = original.Spots[0].Frames[2];
    EXPECT_EQ(BlocksInUse(), before);
    EXPECT_TRUE(frame.Pixels.SharesWith(original.Spots[0].Frames[2].Pixels));
    for (size_t s = 0; s < original.Spots.size(); ++s)
        for (size_t f = 0; f < original.Spots[s].Frames.size(); ++f)
            EXPECT_TRUE(copy.Spots[s].Frames[f].Pixels.SharesWith(original.Spots[s].Frames[f].Pixels)) << s << f;

    // A duplicated spot shares its frames' pixels with the spot it copies.
    ASSERT_EQ(copy.DuplicateSpot(0), ecOK);
    EXPECT_EQ(BlocksInUse(), before);
    EXPECT_TRUE(copy.Spots.back().Frames[1].Pixels.SharesWith(original.Spots[0].Frames[1].Pixels));

    // The first write copies that frame only; the original keeps its levels.
    copy.Spots[0].Frames[0].Pixels[0] = 15;
    EXPECT_EQ(BlocksInUse(), before + 1);
    EXPECT_EQ(original.Spots[0].Frames[0].Pixels[0], 1);
    EXPECT_EQ(copy.Spots[0].Frames[0].Pixels[1], 1);
    EXPECT_TRUE(copy.Spots.back().Frames[0].Pixels.SharesWith(original.Spots[0].Frames[0].Pixels));

    // Bytes written to a file are the same from the original and from the copy.
    QByteArray a;
    QByteArray b;
    TBinaryWriter outA(&a);
    TBinaryWriter outB(&b);
    ASSERT_TRUE(original.WriteToStream(outA));
    ASSERT_TRUE(TComposition(original).WriteToStream(outB));
    EXPECT_EQ(a, b);
}

TEST(PixelBuffer, ACopyReadOnAnotherThreadKeepsItsLevels)
{
    TComposition c = SmallComposition();
    const TComposition snapshot = c;
    std::vector<int> seen;
    std::thread reader([&snapshot, &seen] {
        for (int round = 0; round < 200; ++round)
            for (const TSpot &spot : snapshot.Spots)
                for (const TFrm &frame : spot.Frames) {
                    int sum = 0;
                    for (const TPixelLevel level : frame.Pixels)
                        sum += level;
                    if (round == 199)
                        seen.push_back(sum);
                }
    });
    for (int round = 0; round < 200; ++round)
        for (TSpot &spot : c.Spots)
            for (TFrm &frame : spot.Frames)
                std::fill_n(frame.Pixels.MutableData(), frame.Pixels.size(), TPixelLevel(round % 16));
    reader.join();
    const int pixels = c.Size.PixelCount();
    EXPECT_EQ(seen, (std::vector<int>{pixels * 1, pixels * 2, pixels * 3, pixels * 4, pixels * 5, pixels * 6}));
}

#if VX5_ADDRESS_SANITIZER
namespace {

struct TOverrun
{
    const char *what;
    size_t pixels; // of the frame written past
    std::ptrdiff_t at; // from its first pixel
    size_t bytes;      // written there
};

// A frame with a neighbour of its size made right after it (the next block of its arena),
// then a write outside the frame's pixels.
void WriteOutside(const TOverrun &o)
{
    TPixelBuffer frame(o.pixels, 1);
    const TPixelBuffer neighbour(o.pixels, 2);
    volatile TPixelLevel *at = frame.MutableData() + o.at;
    for (size_t i = 0; i < o.bytes; ++i)
        at[i] = 0;
}

} // namespace

// In the sanitizer build a write outside a frame's pixels is reported, as one past a
// vector's end is: in the rounding after the pixels, where the next block would start, in
// the header bytes that belong to the store.
TEST(PixelBufferDeathTest, AWriteOutsideThePixelsIsReported)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const TOverrun cases[] = {
        {"one byte past 100 pixels", 100, 100, 1},
        {"one byte past 64 pixels", 64, 64, 1},
        {"four bytes past 64 pixels", 64, 64, 4},
        {"the store's header bytes before the pixels", 64, -4, 4},
    };
    for (const TOverrun &o : cases) {
        SCOPED_TRACE(o.what);
        EXPECT_DEATH(WriteOutside(o), "AddressSanitizer: use-after-poison");
    }
    // The pixels themselves and the neighbour stay usable.
    TPixelBuffer frame(64, 1);
    const TPixelBuffer neighbour(64, 2);
    std::fill_n(frame.MutableData(), 64, TPixelLevel(3));
    EXPECT_EQ(neighbour, std::vector<TPixelLevel>(64, 2));
}
#endif
