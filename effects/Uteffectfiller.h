#pragma once
// Builder of the effect catalogue: the 31 effects a user can apply, in the order the user
// sees them, with their presets, the named options of each preset, the content kinds each
// effect accepts and the settings of the four effects that have adjustable settings.

#include "model/Uteffect.h"

#include <vector>

class TEffectFiller
{
public:
    // Builds the catalogue into the vector when it is given and still empty; otherwise
    // does nothing, so the catalogue is never built twice.
    void Fill(std::vector<TEffect> *catalogue);
    // Clears the scratch entry and the scratch preset's options between two entries.
    void Reset();

    // Number of entries and presets of the built catalogue.
    static constexpr int EntryCount = 31;
    static constexpr int PresetCount = 128;

private:
    // Scratch records: every entry and preset is assembled here and copied into the
    // catalogue. The scratch preset's options are emptied only between entries, so a key
    // written for one preset stays in the following presets of the same entry.
    TEffect m_entry;
    TEffectVar m_preset;
};
