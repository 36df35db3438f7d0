#pragma once
// The random source of the effect engine. One source belongs to the effect generator: the
// program seeds it once from the clock, tests give it a fixed seed so that every effect is
// reproducible. The numbers come from the standard Mersenne Twister, whose output sequence
// is fixed by the C++ standard, reduced to a range without a library distribution, so a
// seed gives the same numbers with every compiler and library.

#include <cstddef>
#include <cstdint>
#include <random>

class TRandomSource
{
public:
    // A source started from the given seed.
    explicit TRandomSource(uint32_t seed = DefaultSeed);

    // Starts the sequence again from the seed.
    void Seed(uint32_t seed);
    // Seeds from the wall clock and a high-resolution counter (the program's start).
    void SeedFromClock();

    // An integer from 0 to n - 1; 0 when n is 0 or negative.
    int Random(int n);
    // Fills `count` bytes with integers from 0 to n - 1 (n at most 256), in order; each
    // 32-bit number gives two of them, from its low and its high half.
    void FillRandom(uint8_t *out, size_t count, int n);
    // The next raw 32-bit number.
    uint32_t Next() { return m_engine(); }

    static constexpr uint32_t DefaultSeed = 1;

private:
    std::mt19937 m_engine;
};
