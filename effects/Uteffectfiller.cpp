/*
 * Builds the effect catalogue from a fixed table of rows, one row per effect, kept in the order
 * the catalogue shows them. Fill walks the rows and assembles each entry in the scratch entry and
 * scratch preset, copies it into the catalogue, then calls Reset before the next row. The small
 * helpers turn compact argument lists into preset lists. Within one entry the scratch preset's
 * options are never cleared, so an option written by one preset carries into the presets after it.
 */
#include "effects/Uteffectfiller.h"

#include <initializer_list>
#include <tuple>
#include <utility>

namespace {

// One named option and the value a preset writes for it.
struct TOptionRow
{
    const char *key;
    int32_t value;
};

// A preset row: its caption message, an optional title (NoMessage when the preset has none) and
// the options it writes into the scratch preset.
struct TPresetRow
{
    int caption;
    int title = NoMessage;
    std::vector<TOptionRow> options = {};
};

// A setting an entry offers: its key, the kind of control it uses and its caption message.
struct TSettingRow
{
    const char *key;
    eEffectSettingType kind;
    int caption;
};

// One catalogue entry: id, key text, caption, accepted content kinds, settings and presets.
struct TEntryRow
{
    eEffectType id;
    const char *key;
    int caption;
    uint8_t inputMask; // 0: the entry sets none and keeps the mask of the entry before it
    std::vector<TSettingRow> settings;
    std::vector<TPresetRow> presets;
};

// Presets that differ only in one option.
std::vector<TPresetRow> OneOption(const char *key,
                                  std::initializer_list<std::pair<int, int32_t>> rows)
{
    // Each pair becomes one preset that writes only `key`; for example OneOption("Show", {{90, 1},
    // {91, 0}}) gives caption 90 with Show 1, then caption 91 with Show 0.
    std::vector<TPresetRow> presets;
    for (const auto &[caption, value] : rows)
        presets.push_back({caption, NoMessage, {{key, value}}});
    return presets;
}

// Presets with the options Direction and Show.
std::vector<TPresetRow> DirectionShow(std::initializer_list<std::tuple<int, int32_t, int32_t>> rows)
{
    // Each tuple is caption, Direction, Show; for example {105, 0, 0} gives caption 105 writing
    // Direction 0 and Show 0.
    std::vector<TPresetRow> presets;
    for (const auto &[caption, direction, show] : rows)
        presets.push_back({caption, NoMessage, {{"Direction", direction}, {"Show", show}}});
    return presets;
}

// Presets with a caption and no options of their own; they copy whatever the scratch preset
// already holds for this entry.
std::vector<TPresetRow> Plain(std::initializer_list<int> captions)
{
    std::vector<TPresetRow> presets;
    for (int caption : captions)
        presets.push_back({caption});
    return presets;
}

// Accepts either content kind: the two kind bits ORed into one mask.
constexpr uint8_t TextOrPicture = ckText | ckImage;

const std::vector<TEntryRow> &CatalogueRows()
{
    // A function-local static, so the table is built once, on the first call; C++ makes that first
    // build thread-safe.
    static const std::vector<TEntryRow> rows = {
        {eefStatic, "eefStatic", 77, ckText, {}, Plain({78, 79, 81, 270})},
        {eefTwoLines, "eefTwoLines", 279, 0, {}, {{280}, {351, 350}}},
        {eefPlasma, "eefPlasma", 82, ckText, {}, Plain({83, 84, 85, 86, 87, 88})},
        {eefRotate, "eefRotate", 140, ckText, {},
         {{376, NoMessage, {{"Clockwise", 0}, {"FramesCount", 10}}},
          {377, NoMessage, {{"Clockwise", 1}, {"FramesCount", 10}}},
          {359, NoMessage, {{"Clockwise", 0}, {"FramesCount", 50}}},
          {360, NoMessage, {{"Clockwise", 1}, {"FramesCount", 50}}},
          {378, NoMessage, {{"Clockwise", 0}, {"FramesCount", 100}}},
          {379, NoMessage, {{"Clockwise", 1}, {"FramesCount", 100}}}}},
        {eefSpace, "eefSpace", 89, ckText, {}, OneOption("Show", {{90, 1}, {91, 0}})},
        {eefPictures, "eefPictures", 92, ckImage, {},
         OneOption("Speed", {{93, MinFrameTime}, {94, 500}, {295, MinFrameTime}})},
        {eefPicturesFromFlash, "eefPicturesFromFlash", 143, ckFlash, {}, Plain({144})},
        {eefPicturesFromMovie, "eefPicturesFromMovie", 145, ckMovie, {},
         OneOption("Dithering", {{146, 1}, {146, 0}})},
        {eefBlink, "eefBlink", 95, ckText, {},
         {{96, NoMessage, {{"Repeats", 10}, {"FRG", 1}, {"BKG", 0}}},
          {97, NoMessage, {{"Repeats", 10}, {"FRG", 0}, {"BKG", 1}}},
          {98, NoMessage, {{"Repeats", 10}, {"FRG", 1}, {"BKG", 1}}}}},
        {eefMove, "eefMove", 99, TextOrPicture, {},
         OneOption("Direction", {{100, 0}, {101, 1}, {102, 2}, {103, 3}})},
        {eefMove_In_Out, "eefMove_In_Out", 104, TextOrPicture, {},
         DirectionShow({{105, 0, 0}, {106, 1, 0}, {107, 2, 0}, {108, 3, 0},
                        {109, 0, 1}, {110, 1, 1}, {111, 2, 1}, {112, 3, 1}})},
        {eefZoom, "eefZoom", 113, TextOrPicture, {},
         {{114, NoMessage, {{"From", 0}, {"To", 1}}},
          {115, NoMessage, {{"From", 1}, {"To", 3}}},
          {116, NoMessage, {{"From", 3}, {"To", 1}}},
          {117, NoMessage, {{"From", 1}, {"To", 0}}}}},
        {eefMagnifier, "eefMagnifier", 296, TextOrPicture, {},
         {{297, NoMessage, {{"Direction", 1}, {"Size", 2}}},
          {298, NoMessage, {{"Direction", 1}, {"Size", 3}}},
          {299, NoMessage, {{"Direction", 0}, {"Size", 2}}},
          {300, NoMessage, {{"Direction", 0}, {"Size", 3}}}}},
        {eefShutters, "eefShutters", 135, TextOrPicture,
         {{"StripesH", estComboChoice, 232}, {"StripesV", estComboChoice, 233}},
         DirectionShow({{122, 1, 0}, {137, 1, 1}, {121, 0, 1}, {136, 0, 0},
                        {138, 2, 1}, {352, 2, 0}, {139, 3, 1}, {353, 3, 0}})},
        {eefStripes, "eefStripes", 130, TextOrPicture,
         {{"StripesH", estComboChoice, 231}, {"StripesV", estComboChoice, 230}},
         OneOption("Direction", {{131, 1}, {132, 0}, {133, 2}, {134, 3}})},
        {eefZipper, "eefZipper", 313, TextOrPicture, {{"StripesH", estComboChoice, 361}},
         OneOption("Show", {{314, 1}, {315, 0}})},
        {eefSlide, "eefSlide", 301, TextOrPicture, {},
         DirectionShow({{302, 1, 1}, {303, 1, 0}, {304, 2, 1}, {305, 2, 0}, {306, 4, 1}, {307, 4, 0}})},
        {eefRandom, "eefRandom", 308, TextOrPicture, {},
         {{310, NoMessage, {{"Show", 1}, {"Treshold", 20}}},
          {309, NoMessage, {{"Show", 0}, {"Treshold", 20}}},
          {312, NoMessage, {{"Show", 1}, {"Treshold", 60}}},
          {311, NoMessage, {{"Show", 0}, {"Treshold", 60}}}}},
        {eefRolling, "eefRolling", 316, TextOrPicture, {},
         DirectionShow({{317, 1, 1}, {318, 0, 1}, {319, 2, 1}, {320, 3, 1},
                        {321, 1, 0}, {322, 0, 0}, {323, 2, 0}, {324, 3, 0}})},
        {eefLaser, "eefLaser", 332, TextOrPicture, {},
         OneOption("Direction", {{333, 1}, {334, 0}, {335, 2}, {336, 3}})},
        {eefWind, "eefWind", 325, TextOrPicture, {},
         {{326, NoMessage, {{"Stop", 30}, {"ToX", -2}, {"ToY", -1}, {"Show", 1}}},
          {327, NoMessage, {{"Stop", 30}, {"ToX", -2}, {"ToY", -1}, {"Show", 0}}},
          {328, NoMessage, {{"Stop", 16}, {"ToX", -3}, {"ToY", -2}, {"Show", 1}}},
          {329, NoMessage, {{"Stop", 16}, {"ToX", -3}, {"ToY", -2}, {"Show", 0}}},
          {330, NoMessage, {{"Stop", 9}, {"ToX", -5}, {"ToY", -2}, {"Show", 1}}},
          {331, NoMessage, {{"Stop", 9}, {"ToX", -5}, {"ToY", -2}, {"Show", 0}}}}},
        {eefDust, "eefDust", 343, TextOrPicture, {},
         OneOption("Direction", {{344, 4}, {347, 0}, {348, 1}, {346, 3}, {345, 2}})},
        {eefRainOn, "eefRainOn", 337, TextOrPicture, {},
         {{338, NoMessage, {{"DropRange", 4}, {"Wave1", 3}, {"Wave2", 10}, {"Steps", 100}}},
          {338, NoMessage, {{"DropRange", 8}, {"Wave1", 6}, {"Wave2", 20}, {"Steps", 200}}}}},
        {eefSynchro, "eefSynchro", 340, TextOrPicture, {}, OneOption("Show", {{342, 1}, {341, 0}})},
        {eefLasVegas, "eefLasVegas", 366, TextOrPicture, {},
         OneOption("Clockwise",
                   {{360, 0}, {360, 0}, {360, 0}, {360, 0}, {359, 1}, {359, 1}, {359, 1}, {359, 1}})},
        {eefRotateChangeZ, "eefRotateChangeZ", 367, TextOrPicture, {},
         {{367, NoMessage, {{"Direction", 1}, {"Change", 0}}},
          {367, NoMessage, {{"Direction", 0}, {"Change", 0}}}}},
        {eefWinter, "eefWinter", 368, TextOrPicture, {},
         OneOption("Duration", {{370, 1}, {371, 2}, {372, 3}})},
        {eefFire, "eefFire", 364, TextOrPicture, {}, OneOption("Show", {{364, 1}, {364, 0}})},
        {eefInk, "eefInk", 365, TextOrPicture, {},
         {{365, NoMessage, {{"Show", 1}, {"Treshold", 12}, {"Jump", 1}}},
          {365, NoMessage, {{"Show", 0}, {"Treshold", 12}, {"Jump", 1}}},
          {365, NoMessage, {{"Show", 1}, {"Treshold", 5}, {"Jump", 2}}},
          {365, NoMessage, {{"Show", 0}, {"Treshold", 5}, {"Jump", 2}}}}},
        // Show is written once, before the first preset; the scratch carries it into the
        // seven presets after it.
        {eefStripes2, "eefStripes2", 369, ckText,
         {{"StripesH", estComboChoice, 230},
          {"StripesV", estComboChoice, 231},
          {"EffectOn", estEffectOn, 354},
          {"SpeedUp", estCheckBox, 362},
          {"MoveMethod", estMoveMethod, 363}},
         {{369, NoMessage, {{"Show", 0}, {"Direction1", 0}, {"Direction2", 2}}},
          {369, NoMessage, {{"Direction1", 0}, {"Direction2", 3}}},
          {369, NoMessage, {{"Direction1", 1}, {"Direction2", 2}}},
          {369, NoMessage, {{"Direction1", 1}, {"Direction2", 3}}},
          {369, NoMessage, {{"Direction1", 2}, {"Direction2", 0}}},
          {369, NoMessage, {{"Direction1", 2}, {"Direction2", 1}}},
          {369, NoMessage, {{"Direction1", 3}, {"Direction2", 0}}},
          {369, NoMessage, {{"Direction1", 3}, {"Direction2", 1}}}}},
        {eefCounting, "eefCounting", 356, 0, {}, Plain({356})},
    };
    // The reference stays valid for the rest of the program, because the table is static.
    return rows;
}

} // namespace

// Copies every row of the table into the catalogue, in table order.
void TEffectFiller::Fill(std::vector<TEffect> *catalogue)
{
    // A null or already-filled catalogue is left alone, so a second call never appends a second
    // copy.
    if (catalogue == nullptr || !catalogue->empty())
        return;
    for (const TEntryRow &row : CatalogueRows()) {
        // Caption, Id and Key are overwritten on every row, so nothing from the previous entry
        // survives in them.
        m_entry.Caption = row.caption;
        m_entry.Id = row.id;
        m_entry.Key = QString::fromLatin1(row.key);
        // Settings are stored by key, so a key listed twice in one row keeps only its last kind
        // and caption.
        for (const TSettingRow &setting : row.settings) {
            TEffectSetting value;
            value.Kind = setting.kind;
            value.Caption = setting.caption;
            m_entry.Settings[setting.key] = value;
        }
        // The options accumulate. In eefStripes2 the first preset writes Show 0, Direction1 0 and
        // Direction2 2. The second writes only Direction1 0 and Direction2 3, so it is stored as
        // Show 0, Direction1 0, Direction2 3.
        for (const TPresetRow &preset : row.presets) {
            m_preset.Caption = preset.caption;
            for (const TOptionRow &option : preset.options)
                m_preset.Options[option.key] = option.value;
            // The title is set for this preset only. It is put back to NoMessage after the copy,
            // so it never leaks into the next preset.
            m_preset.Title = preset.title;
            // Pushes a copy of the scratch preset; later changes to the scratch do not reach
            // presets already stored.
            m_entry.Presets.push_back(m_preset);
            m_preset.Title = NoMessage;
        }
        // A zero mask writes nothing, so the entry keeps whatever InputMask the scratch holds
        // after the previous Reset.
        if (row.inputMask != 0)
            m_entry.InputMask = row.inputMask;
        // The entry is copied; Reset then prepares the scratch for the next row.
        catalogue->push_back(m_entry);
        Reset();
    }
}

// Only the preset's options need clearing here. The preset's caption is overwritten for every
// preset, and its title is already put back after each copy.
void TEffectFiller::Reset()
{
    m_entry.Clear();
    m_preset.Options.clear();
}
