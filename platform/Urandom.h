#pragma once
// The random source of the effect engine. One source belongs to the effect generator: the
// program seeds it once from the clock, tests give it a fixed seed so that every effect is
// reproducible. The numbers come from xoshiro256** started by splitmix64 from the seed, and
// are reduced to a range by multiply-and-shift, without a library distribution, so a seed
// gives the same numbers with every compiler and library.

#include <array>
#include <cstddef>
#include <cstdint>

class TRandomSource
{
public:
    // A source started from the given seed.
    explicit TRandomSource(uint32_t seed = DefaultSeed);

    // Starts the sequence again from the seed.
    void Seed(uint32_t seed);
    // Seeds from the wall clock (the program's start).
    void SeedFromClock();

    // An integer from 0 to n - 1; 0 when n is 0 or negative.
    int Random(int n);
    // Fills `count` bytes with integers from 0 to n - 1 (n at most 256), in order; each
    // 64-bit number gives four of them, one from each 16-bit quarter, lowest first.
    void FillRandom(uint8_t *out, size_t count, int n);
    // The next raw 64-bit number.
    uint64_t Next();

    static constexpr uint32_t DefaultSeed = 1;

private:
    std::array<uint64_t, 4> m_state{};
};
