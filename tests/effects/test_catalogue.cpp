// The effect catalogue: order, ids, captions, input masks, preset counts, option maps and
// the adjustable settings of the four effects that have them.
#include "effects/Uteffectfiller.h"
#include "model/Ulngstrings.h"

#include <gtest/gtest.h>

#include <numeric>

namespace {

std::vector<TEffect> BuildCatalogue()
{
    std::vector<TEffect> catalogue;
    TEffectFiller filler;
    filler.Fill(&catalogue);
    return catalogue;
}

struct TEntryExpectation
{
    eEffectType id;
    const char *key;
    int caption;
    uint8_t inputMask;
    size_t presets;
    size_t settings;
};

// One row per catalogue position.
const TEntryExpectation Entries[] = {
    {eefStatic, "eefStatic", 77, 1, 4, 0},
    {eefTwoLines, "eefTwoLines", 279, 1, 2, 0},
    {eefPlasma, "eefPlasma", 82, 1, 6, 0},
    {eefRotate, "eefRotate", 140, 1, 6, 0},
    {eefSpace, "eefSpace", 89, 1, 2, 0},
    {eefPictures, "eefPictures", 92, 2, 3, 0},
    {eefPicturesFromFlash, "eefPicturesFromFlash", 143, 32, 1, 0},
    {eefPicturesFromMovie, "eefPicturesFromMovie", 145, 64, 2, 0},
    {eefBlink, "eefBlink", 95, 1, 3, 0},
    {eefMove, "eefMove", 99, 3, 4, 0},
    {eefMove_In_Out, "eefMove_In_Out", 104, 3, 8, 0},
    {eefZoom, "eefZoom", 113, 3, 4, 0},
    {eefMagnifier, "eefMagnifier", 296, 3, 4, 0},
    {eefShutters, "eefShutters", 135, 3, 8, 2},
    {eefStripes, "eefStripes", 130, 3, 4, 2},
    {eefZipper, "eefZipper", 313, 3, 2, 1},
    {eefSlide, "eefSlide", 301, 3, 6, 0},
    {eefRandom, "eefRandom", 308, 3, 4, 0},
    {eefRolling, "eefRolling", 316, 3, 8, 0},
    {eefLaser, "eefLaser", 332, 3, 4, 0},
    {eefWind, "eefWind", 325, 3, 6, 0},
    {eefDust, "eefDust", 343, 3, 5, 0},
    {eefRainOn, "eefRainOn", 337, 3, 2, 0},
    {eefSynchro, "eefSynchro", 340, 3, 2, 0},
    {eefLasVegas, "eefLasVegas", 366, 3, 8, 0},
    {eefRotateChangeZ, "eefRotateChangeZ", 367, 3, 2, 0},
    {eefWinter, "eefWinter", 368, 3, 3, 0},
    {eefFire, "eefFire", 364, 3, 2, 0},
    {eefInk, "eefInk", 365, 3, 4, 0},
    {eefStripes2, "eefStripes2", 369, 1, 8, 5},
    {eefCounting, "eefCounting", 356, 1, 1, 0},
};

TEST(EffectCatalogue, EntriesInCatalogueOrder)
{
    const std::vector<TEffect> catalogue = BuildCatalogue();
    // Both the table and TEffectFiller::EntryCount must match the built size, so adding an effect
    // means growing the table and the constant together.
    ASSERT_EQ(catalogue.size(), std::size(Entries));
    ASSERT_EQ(catalogue.size(), static_cast<size_t>(TEffectFiller::EntryCount));
    size_t presets = 0;
    for (size_t i = 0; i < catalogue.size(); ++i) {
        // SCOPED_TRACE tags every failure in this iteration with the entry's key, so a mismatch
        // names the row rather than only an index.
        SCOPED_TRACE(Entries[i].key);
        const TEffect &e = catalogue[i];
        EXPECT_EQ(e.Id, Entries[i].id);
        EXPECT_EQ(e.Key, QLatin1String(Entries[i].key));
        EXPECT_EQ(e.Caption, Entries[i].caption);
        EXPECT_EQ(e.InputMask, Entries[i].inputMask);
        EXPECT_EQ(e.Presets.size(), Entries[i].presets);
        EXPECT_EQ(e.Settings.size(), Entries[i].settings);
        // The running total must equal TEffectFiller::PresetCount at the end; summing the table's
        // presets column gives 4+2+6+6+2+… = 128, so with every per-entry count passing,
        // PresetCount has to be 128.
        presets += e.Presets.size();
        for (const TEffectVar &p : e.Presets) {
            // Every preset gets a real caption, and none gets a tile image from Fill.
            EXPECT_NE(p.Caption, NoMessage);
            EXPECT_TRUE(p.Tile.isNull());
        }
        for (const auto &[key, s] : e.Settings) {
            // Fill sets only Kind and Caption of a setting, which the settings test checks; Value,
            // Choices and Editor must come out empty or zero.
            EXPECT_TRUE(s.Value.isNull()) << key;
            EXPECT_TRUE(s.Choices.isNull()) << key;
            EXPECT_EQ(s.Editor, 0u) << key;
        }
    }
    EXPECT_EQ(presets, static_cast<size_t>(TEffectFiller::PresetCount));
}

TEST(EffectCatalogue, SecondFillChangesNothing)
{
    std::vector<TEffect> catalogue;
    TEffectFiller filler;
    filler.Fill(&catalogue);
    // A second Fill on the same vector still leaves 31 entries, not 62, so Fill does not append a
    // second copy.
    filler.Fill(&catalogue);
    EXPECT_EQ(catalogue.size(), 31u);
    // Only checks that a null target returns without crashing.
    filler.Fill(nullptr); // no catalogue: nothing to do
}

TEST(EffectCatalogue, PresetCaptionsAndOptionsOfSomeEntries)
{
    const std::vector<TEffect> catalogue = BuildCatalogue();

    // Rotation: captions with Clockwise and FramesCount.
    const TEffect &rotate = catalogue[3];
    // Captions and frame counts go in pairs: presets 0 and 1 use 10 frames, 2 and 3 use 50, 4 and
    // 5 use 100, while Clockwise alternates 0, 1 through i % 2.
    const int rotateCaptions[] = {376, 377, 359, 360, 378, 379};
    const int frames[] = {10, 10, 50, 50, 100, 100};
    for (size_t i = 0; i < 6; ++i) {
        EXPECT_EQ(rotate.Presets[i].Caption, rotateCaptions[i]);
        // The whole option map is compared, so an extra or missing key fails as surely as a wrong
        // value.
        EXPECT_EQ(rotate.Presets[i].Options, (TEffectOptions{{"Clockwise", static_cast<int>(i % 2)},
                                                             {"FramesCount", frames[i]}}));
    }

    // Blinds: Show is reversed for the first direction.
    const TEffect &blinds = catalogue[13];
    // Each direction appears twice; for direction 1 the pair runs Show 0 then 1, for directions 0,
    // 2 and 3 it runs Show 1 then 0.
    const int blindCaptions[] = {122, 137, 121, 136, 138, 352, 139, 353};
    const int blindDirection[] = {1, 1, 0, 0, 2, 2, 3, 3};
    const int blindShow[] = {0, 1, 1, 0, 1, 0, 1, 0};
    for (size_t i = 0; i < 8; ++i) {
        EXPECT_EQ(blinds.Presets[i].Caption, blindCaptions[i]);
        EXPECT_EQ(blinds.Presets[i].Options,
                  (TEffectOptions{{"Direction", blindDirection[i]}, {"Show", blindShow[i]}}));
    }

    // Wind: negative targets.
    const TEffect &wind = catalogue[20];
    EXPECT_EQ(wind.Presets[4].Options,
              (TEffectOptions{{"Stop", 9}, {"ToX", -5}, {"ToY", -2}, {"Show", 1}}));
    EXPECT_EQ(wind.Presets[1].Caption, 327);

    // Random choice keeps the key spelled "Treshold".
    EXPECT_EQ(catalogue[17].Presets[2].Options, (TEffectOptions{{"Show", 1}, {"Treshold", 60}}));

    // Many pictures: the fastest presets run at the minimum frame time.
    EXPECT_EQ(catalogue[5].Presets[0].Options.at("Speed"), 17);
    EXPECT_EQ(catalogue[5].Presets[1].Options.at("Speed"), 500);
    EXPECT_EQ(catalogue[5].Presets[2].Caption, 295);

    // Passing: one direction per preset.
    const TEffect &passing = catalogue[9];
    // Passing's captions are the four consecutive messages 100 to 103, and each preset's Direction
    // equals its own index.
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(passing.Presets[static_cast<size_t>(i)].Caption, 100 + i);
        EXPECT_EQ(passing.Presets[static_cast<size_t>(i)].Options, (TEffectOptions{{"Direction", i}}));
    }
}

TEST(EffectCatalogue, EmptyOptionMapsAndTitles)
{
    const std::vector<TEffect> catalogue = BuildCatalogue();
    // Positions 0, 1, 2, 6 and 30 are Static, TwoLines, Plasma, PicturesFromFlash and Counting in
    // the table; none of their presets carries an option.
    for (size_t position : {0u, 1u, 2u, 6u, 30u})
        for (const TEffectVar &p : catalogue[position].Presets)
            EXPECT_TRUE(p.Options.empty()) << catalogue[position].Key.toStdString();
    for (size_t i = 0; i < catalogue.size(); ++i)
        for (size_t j = 0; j < catalogue[i].Presets.size(); ++j) {
            // Exactly one preset in the whole catalogue has a title: the second preset of
            // TwoLines, with title 350 and caption 351; every other title is NoMessage.
            const bool manyLines = i == 1 && j == 1;
            EXPECT_EQ(catalogue[i].Presets[j].Title, manyLines ? 350 : NoMessage);
        }
    EXPECT_EQ(catalogue[1].Presets[1].Caption, 351);
}

TEST(EffectCatalogue, StripesTwoCarriesShowIntoEveryPreset)
{
    const auto catalogue = BuildCatalogue();
    // Position 29 is Stripes2: all eight presets share the entry's own caption 369 and Show 0, and
    // Direction1 is taken from {0,1} when Direction2 is from {2,3}, and the other way round.
    const TEffect &stripes2 = catalogue[29];
    const int d1[] = {0, 0, 1, 1, 2, 2, 3, 3};
    const int d2[] = {2, 3, 2, 3, 0, 1, 0, 1};
    for (size_t i = 0; i < 8; ++i) {
        EXPECT_EQ(stripes2.Presets[i].Caption, 369);
        EXPECT_EQ(stripes2.Presets[i].Options,
                  (TEffectOptions{{"Show", 0}, {"Direction1", d1[i]}, {"Direction2", d2[i]}}));
    }
}

TEST(EffectCatalogue, LasVegasPresetsDifferOnlyByIndex)
{
    const auto catalogue = BuildCatalogue();
    // Position 24 is LasVegas: the first four presets are Clockwise 0 with caption 360, the last
    // four Clockwise 1 with caption 359.
    const TEffect &vegas = catalogue[24];
    for (size_t i = 0; i < 8; ++i) {
        EXPECT_EQ(vegas.Presets[i].Caption, i < 4 ? 360 : 359);
        EXPECT_EQ(vegas.Presets[i].Options, (TEffectOptions{{"Clockwise", i < 4 ? 0 : 1}}));
    }
}

TEST(EffectCatalogue, SettingsOfTheFourAdjustableEffects)
{
    const std::vector<TEffect> catalogue = BuildCatalogue();
    struct Row
    {
        size_t position;
        const char *key;
        eEffectSettingType kind;
        int caption;
    };
    // Positions 13, 14, 15 and 29 get 2, 2, 1 and 5 rows, matching the settings counts of the
    // first test, so these ten rows cover every setting in the catalogue.
    const Row rows[] = {
        {13, "StripesH", estComboChoice, 232}, {13, "StripesV", estComboChoice, 233},
        {14, "StripesH", estComboChoice, 231}, {14, "StripesV", estComboChoice, 230},
        {15, "StripesH", estComboChoice, 361}, {29, "StripesH", estComboChoice, 230},
        {29, "StripesV", estComboChoice, 231}, {29, "EffectOn", estEffectOn, 354},
        {29, "SpeedUp", estCheckBox, 362},     {29, "MoveMethod", estMoveMethod, 363},
    };
    for (const Row &r : rows) {
        SCOPED_TRACE(r.key);
        const auto it = catalogue[r.position].Settings.find(r.key);
        // ASSERT rather than EXPECT, so a missing key stops before the end iterator is
        // dereferenced.
        ASSERT_NE(it, catalogue[r.position].Settings.end());
        EXPECT_EQ(it->second.Kind, r.kind);
        EXPECT_EQ(it->second.Caption, r.caption);
    }
}

TEST(EffectCatalogue, CaptionsFollowTheLoadedLanguage)
{
    const std::vector<TEffect> catalogue = BuildCatalogue();
    // Caption holds a message number, not text; Msg looks it up at call time, so changing message
    // 77 after the catalogue is built changes what the Static entry shows.
    SetMsg(77, QStringLiteral("Static"));
    EXPECT_EQ(Msg(catalogue[0].Caption), QStringLiteral("Static"));
    SetMsg(77, QStringLiteral("Statyczny"));
    EXPECT_EQ(Msg(catalogue[0].Caption), QStringLiteral("Statyczny"));
    // Restores the messages so the texts set here do not leak into other tests.
    ResetMessages();
}

} // namespace
