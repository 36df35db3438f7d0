/*
 * Option and settings lookups, byte scans over level buffers, text measuring and frame collection
 * shared by the effect generators. Options are read from the helper's option map, while strip
 * counts come from the settings map and are accepted only as integers in range. TFrameRun keeps
 * its frames apart from the generator's until Finish, which may reverse them, trims them to the
 * room left and then moves them into the generator's frame list.
 */
#include "effects/Ueffecthelpers.h"

#include "model/Utspot.h"

#include <QMetaType>
#include <QStringList>

#include <algorithm>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

// When the key is missing, value is left as it was; OptionOr relies on this to return its
// fallback.
bool ReadOption(const TEffectCreationHelper &helper, std::string_view key, int32_t &value)
{
    const auto it = helper.Options.find(key);
    if (it == helper.Options.end())
        return false;
    value = it->second;
    return true;
}

int32_t OptionOr(const TEffectCreationHelper &helper, std::string_view key, int32_t fallback)
{
    int32_t value = fallback;
    ReadOption(helper, key, value);
    return value;
}

eErrorCode CheckOptions(const TEffectCreationHelper &helper, std::initializer_list<std::string_view> keys)
{
    // Stops at the first missing key, so one absent option fails the whole check.
    for (const std::string_view key : keys)
        if (helper.Options.find(key) == helper.Options.end())
            return ecNoEffectOptions;
    return ecOK;
}

eErrorCode CheckSettings(const TEffectCreationHelper &helper, std::initializer_list<std::string_view> keys)
{
    // A missing settings map counts the same as a missing key.
    if (helper.Settings == nullptr)
        return ecNoEffectSettings;
    for (const std::string_view key : keys)
        if (helper.Settings->find(key) == helper.Settings->end())
            return ecNoEffectSettings;
    return ecOK;
}

namespace {

// Whether the value is held as an integer (the settings panel stores the chosen count so).
bool IsIntegerValue(const QVariant &value)
{
    switch (value.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::SChar:
    case QMetaType::UChar:
        return true;
    default:
        return false;
    }
}

} // namespace

eErrorCode ReadStripCount(const TEffectCreationHelper &helper, std::string_view key, int pixels,
                          int &count)
{
    if (helper.Settings == nullptr)
        return ecNoEffectSettings;
    const auto it = helper.Settings->find(key);
    if (it == helper.Settings->end())
        return ecNoEffectSettings;
    const QVariant &value = it->second.Value;
    // A value held as a double or a string is refused even if it would convert to a whole number.
    if (value.isNull() || !IsIntegerValue(value))
        return ecNoEffectSettings;
    bool ok = false;
    const qlonglong n = value.toLongLong(&ok);
    // The count must lie in 1..pixels: with pixels 32, a stored 40 is refused and count keeps its
    // old value.
    if (!ok || n < 1 || n > pixels)
        return ecNoEffectSettings;
    count = static_cast<int>(n);
    return ecOK;
}

uint8_t HighestLevel(const uint8_t *levels, size_t n)
{
    uint8_t highest = 0;
    size_t i = 0;
#if defined(__SSE2__)
    // The 16 lanes start at 0, so for n below 16 the vector pass leaves the result at 0 and the
    // tail loop decides it.
    __m128i top = _mm_setzero_si128();
    for (; i + 16 <= n; i += 16)
        top = _mm_max_epu8(top, _mm_loadu_si128(reinterpret_cast<const __m128i *>(levels + i)));
    alignas(16) uint8_t lanes[16];
    _mm_store_si128(reinterpret_cast<__m128i *>(lanes), top);
    for (const uint8_t lane : lanes)
        highest = std::max(highest, lane);
#endif
    for (; i < n; ++i)
        highest = std::max(highest, levels[i]);
    return highest;
}

uint8_t LowestLevel(const uint8_t *levels, size_t n)
{
    // An empty buffer gives 0, not the 0xFF that the scan would start from.
    if (n == 0)
        return 0;
    uint8_t lowest = 0xFF;
    size_t i = 0;
#if defined(__SSE2__)
    // Lanes start at 0xFF, the identity for the minimum, so unused lanes cannot lower the result.
    __m128i bottom = _mm_set1_epi8(static_cast<char>(0xFF));
    for (; i + 16 <= n; i += 16)
        bottom = _mm_min_epu8(bottom, _mm_loadu_si128(reinterpret_cast<const __m128i *>(levels + i)));
    alignas(16) uint8_t lanes[16];
    _mm_store_si128(reinterpret_cast<__m128i *>(lanes), bottom);
    for (const uint8_t lane : lanes)
        lowest = std::min(lowest, lane);
#endif
    for (; i < n; ++i)
        lowest = std::min(lowest, levels[i]);
    return lowest;
}

void OrBytes(uint8_t *out, const uint8_t *in, size_t n)
{
    size_t i = 0;
#if defined(__SSE2__)
    for (; i + 16 <= n; i += 16)
        _mm_storeu_si128(reinterpret_cast<__m128i *>(out + i),
                         _mm_or_si128(_mm_loadu_si128(reinterpret_cast<const __m128i *>(out + i)),
                                      _mm_loadu_si128(reinterpret_cast<const __m128i *>(in + i))));
#endif
    for (; i < n; ++i)
        out[i] = static_cast<uint8_t>(out[i] | in[i]);
}

void TextExtent(const TLevelBitmap &bitmap, const QString &text, int &width, int &height)
{
    // Only CRLF splits lines: "ab\r\ncd\r\ne" gives three lines, so the height is three line
    // heights and the width is that of the widest line.
    const QStringList lines = text.split(QLatin1String("\r\n"));
    width = 0;
    for (const QString &line : lines)
        width = std::max(width, bitmap.TextWidth(line));
    height = bitmap.TextHeight() * static_cast<int>(lines.size());
}

eErrorCode TFrameRun::Add(const TLevelBitmap &bitmap, unsigned ms)
{
    return m_generator.AddFrameTo(&bitmap, &m_frames, ms);
}

eErrorCode TFrameRun::Finish(eErrorCode result, bool reverse)
{
    // Reversing comes before trimming, so with 10 frames and room for 6 the kept frames are the
    // last six recorded, from 10 down to 5.
    if (reverse)
        std::reverse(m_frames.begin(), m_frames.end());
    std::vector<TFrm> &target = m_generator.Frames;
    const size_t room = m_generator.RoomLeft();
    eErrorCode appended = ecOK;
    if (m_frames.size() > room) {
        m_frames.erase(m_frames.begin() + static_cast<std::ptrdiff_t>(room), m_frames.end());
        appended = ecTooManyFrames;
    }
    if (!MoveFramesInto(target, m_frames))
        appended = ecNoMemory;
    m_frames.clear();
    // An error passed in from building the run wins over a trimming or memory error found here.
    return result != ecOK ? result : appended;
}
