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
