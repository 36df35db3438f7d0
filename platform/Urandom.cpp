#include "platform/Urandom.h"

#include <QDateTime>

TRandomSource::TRandomSource(uint32_t seed)
    : m_engine(seed)
{
}

void TRandomSource::Seed(uint32_t seed)
{
    m_engine.seed(seed);
}

void TRandomSource::SeedFromClock()
{
    const quint64 now = static_cast<quint64>(QDateTime::currentMSecsSinceEpoch());
    Seed(static_cast<uint32_t>(now ^ (now >> 32)));
}

int TRandomSource::Random(int n)
{
    if (n <= 0)
        return 0;
    // Multiply-and-shift maps the 32-bit number onto 0..n-1 without a library distribution,
    // whose results differ between standard libraries.
    const uint64_t product = static_cast<uint64_t>(m_engine()) * static_cast<uint64_t>(n);
    return static_cast<int>(product >> 32);
}

void TRandomSource::FillRandom(uint8_t *out, size_t count, int n)
{
    if (n <= 0 || n > 256) {
        for (size_t i = 0; i < count; ++i)
            out[i] = 0;
        return;
    }
    const uint32_t range = static_cast<uint32_t>(n);
    size_t i = 0;
    for (; i + 1 < count; i += 2) {
        const uint32_t r = m_engine();
        out[i] = static_cast<uint8_t>(((r & 0xFFFFu) * range) >> 16);
        out[i + 1] = static_cast<uint8_t>(((r >> 16) * range) >> 16);
    }
    if (i < count)
        out[i] = static_cast<uint8_t>(((m_engine() & 0xFFFFu) * range) >> 16);
}
