#pragma once
// Pieces several effects share: reading preset options and strip counts from the creation
// settings, text extents in the source font, and the frames an effect collects in a list of
// its own before they join the generator's list.

#include "effects/Uteffectgenerator.h"

#include <QString>

#include <cstdint>
#include <initializer_list>
#include <string_view>
#include <vector>

// The option `key` of the chosen preset; false when the preset has none.
bool ReadOption(const TEffectCreationHelper &helper, std::string_view key, int32_t &value);
// The same, with `fallback` when the option is missing.
int32_t OptionOr(const TEffectCreationHelper &helper, std::string_view key, int32_t fallback);
// ecOK when the chosen preset has every option of `keys`, else ecNoEffectOptions. The keys
// are looked at in order (only the result matters, not which one is missing).
eErrorCode CheckOptions(const TEffectCreationHelper &helper, std::initializer_list<std::string_view> keys);
// ecOK when the chosen entry's settings exist and hold every key of `keys`, else
// ecNoEffectSettings.
eErrorCode CheckSettings(const TEffectCreationHelper &helper, std::initializer_list<std::string_view> keys);

// The strip count of setting `key`, for strips that divide `pixels` pixels. A missing
// settings map or key, a value that is null or not an integer, below 1 or above `pixels`
// gives ecNoEffectSettings (never a division by zero later); else ecOK and `count`.
eErrorCode ReadStripCount(const TEffectCreationHelper &helper, std::string_view key, int pixels,
                          int &count);

// The highest and the lowest of n levels (0 for none).
uint8_t HighestLevel(const uint8_t *levels, size_t n);
uint8_t LowestLevel(const uint8_t *levels, size_t n);
// out[i] |= in[i] for n bytes.
void OrBytes(uint8_t *out, const uint8_t *in, size_t n);

// Width of the widest line and height of all lines of a text (lines end with CR LF) in the
// bitmap's font.
void TextExtent(const TLevelBitmap &bitmap, const QString &text, int &width, int &height);

// Frames an effect collects in a list of its own, to reverse them or to append them only
// when the run is complete. The run's room (TRunRoom) counts this list; the memory budget
// counts it with the generator's frames.
class TFrameRun
{
public:
    explicit TFrameRun(TEffectGenerator &generator) : m_generator(generator) {}

    // The frame sink into this run's list (AddFrameTo).
    eErrorCode Add(const TLevelBitmap &bitmap, unsigned ms = MinFrameTime);
    // Frames collected so far.
    const std::vector<TFrm> &Frames() const { return m_frames; }

    // Ends the run: with `reverse` the list is turned round first; then the frames are moved
    // to the end of the generator's frame list as far as the run's room takes them.
    // Returns `result` when it is not ecOK, else ecTooManyFrames when frames did not fit,
    // ecNoMemory when the list could not grow, else ecOK.
    eErrorCode Finish(eErrorCode result, bool reverse);

private:
    TEffectGenerator &m_generator;
    std::vector<TFrm> m_frames;
};
