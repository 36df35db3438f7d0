/*
 * Produces the effect generator's numbers. Seed expands a 32-bit seed into four 64-bit state words
 * through SplitMix64. Next advances that state and returns one 64-bit value. Random and FillRandom
 * reduce those values to a range by multiplying and shifting.
 */
#include "platform/Urandom.h"

#include <QDateTime>

namespace {

uint64_t SplitMix64(uint64_t &x)
{
    uint64_t z = (x += 0x9E3779B97F4A7C15ULL);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
    return z ^ (z >> 31);
}

constexpr uint64_t Rotl(uint64_t x, int k)
{
    return (x << k) | (x >> (64 - k));
}

} // namespace

TRandomSource::TRandomSource(uint32_t seed)
{
    Seed(seed);
}

void TRandomSource::Seed(uint32_t seed)
{
    uint64_t x = seed;
    // The counter x advances on each call, so the four words get four successive SplitMix64
    // outputs.
    for (uint64_t &s : m_state)
        s = SplitMix64(x);
}

void TRandomSource::SeedFromClock()
{
    const quint64 now = static_cast<quint64>(QDateTime::currentMSecsSinceEpoch());
    // XORing the two halves folds the 64-bit millisecond count into 32 bits.
    Seed(static_cast<uint32_t>(now ^ (now >> 32)));
}

uint64_t TRandomSource::Next()
{
    const uint64_t result = Rotl(m_state[1] * 5, 7) * 9;
    const uint64_t t = m_state[1] << 17;
    m_state[2] ^= m_state[0];
    m_state[3] ^= m_state[1];
    m_state[1] ^= m_state[2];
    m_state[0] ^= m_state[3];
    m_state[2] ^= t;
    m_state[3] = Rotl(m_state[3], 45);
    return result;
}

int TRandomSource::Random(int n)
{
    if (n <= 0)
        return 0;
    // The top 32 bits times n, shifted down 32, land in 0..n-1; for n = 6, top bits 0x80000000
    // give 3.
    const uint64_t product = (Next() >> 32) * static_cast<uint64_t>(n);
    return static_cast<int>(product >> 32);
}

void TRandomSource::FillRandom(uint8_t *out, size_t count, int n)
{
    if (n <= 0 || n > 256) {
        for (size_t i = 0; i < count; ++i)
            out[i] = 0;
        return;
    }
    const uint64_t range = static_cast<uint64_t>(n);
    // A 16-bit quarter times n, shifted down 16, gives 0..n-1, and n of at most 256 keeps that
    // inside a byte; quarter 0x8000 with n = 10 gives 5.
    auto scaled = [range](uint64_t quarter) { return static_cast<uint8_t>(((quarter & 0xFFFFu) * range) >> 16); };
    size_t i = 0;
    for (; i + 4 <= count; i += 4) {
        const uint64_t r = Next();
        out[i] = scaled(r);
        out[i + 1] = scaled(r >> 16);
        out[i + 2] = scaled(r >> 32);
        out[i + 3] = scaled(r >> 48);
    }
    // A tail of 1 to 3 bytes takes one more number, lowest quarter first, and its unused quarters
    // are dropped.
    if (i < count) {
        uint64_t r = Next();
        for (; i < count; ++i, r >>= 16)
            out[i] = scaled(r);
    }
}
