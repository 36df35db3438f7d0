// The random source's byte fill: four numbers from every 64-bit number, one from each 16-bit
// quarter, lowest first, each scaled by multiply-and-shift; the next fill starts a new number.
#include <gtest/gtest.h>

#include "platform/Urandom.h"

#include <cstdint>
#include <vector>

namespace {

// The fill worked out number by number from the raw sequence.
std::vector<uint8_t> Expected(TRandomSource &source, size_t count, int n)
{
    std::vector<uint8_t> out;
    while (out.size() < count) {
        uint64_t r = source.Next();
        for (int part = 0; part < 4 && out.size() < count; ++part, r >>= 16)
            out.push_back(static_cast<uint8_t>(((r & 0xFFFFu) * static_cast<uint64_t>(n)) >> 16));
    }
    return out;
}

TEST(RandomSource, FillTakesFourNumbersFromEachRawNumber)
{
    const size_t counts[] = {0, 1, 3, 4, 5, 15, 16, 17, 101, 4096};
    const int ranges[] = {1, 2, 15, 17, 256};
    for (const int n : ranges) {
        TRandomSource filled(77);
        TRandomSource reference(77);
        // Successive fills continue the sequence from a fresh raw number.
        for (const size_t count : counts) {
            std::vector<uint8_t> bytes(count, 0xEE);
            filled.FillRandom(bytes.data(), count, n);
            EXPECT_EQ(bytes, Expected(reference, count, n)) << "n " << n << " count " << count;
        }
        EXPECT_EQ(filled.Next(), reference.Next()) << "n " << n;
    }
}

TEST(RandomSource, FillOutsideTheRangeGivesZeros)
{
    for (const int n : {0, -4, 257}) {
        TRandomSource source(3);
        std::vector<uint8_t> bytes(9, 0xEE);
        source.FillRandom(bytes.data(), bytes.size(), n);
        EXPECT_EQ(bytes, std::vector<uint8_t>(9, 0)) << n;
    }
}

} // namespace
