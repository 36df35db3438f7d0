// The Static effect: one still frame, the fade in and out, the tile shuffle and the noise.
#include "EffectFixture.h"

#include <gtest/gtest.h>

using vx5test::EffectFixture;
using vx5test::TBox;

namespace {

// Fixture shared by every Static test: each test gets its own EffectFixture bound to a 64 x 16
// display showing "AB" at size 9.
class StaticEffect : public testing::Test
{
protected:
    void SetUp() override
    {
        f.Bind(64, 16);
        f.SetText(QStringLiteral("AB"), 9, true);
        // Without antialiasing, glyph pixels take only the text level, so the level checks below
        // see no blended edge values.
        f.Text().FontQuality = FontQualityNonAntialiased;
    }

    // The frame of preset 0: the source.
    TFrm SourceFrame()
    {
        // Preset 0 yields exactly one frame, and the shuffle tests compare their end frames
        // against it.
        f.Choose(eefStatic, 0);
        EXPECT_EQ(f.Generate(), ecOK);
        return f.Frames().at(0);
    }

    EffectFixture f;
};

TEST_F(StaticEffect, FrameCountsAndTimesOfEveryPreset)
{
    struct Row
    {
        int preset;
        size_t frames;
        unsigned lastTime;
    };
    // Each row gives a preset, its frame count and the display time of its last frame; every
    // earlier frame lasts 17. Preset 1 has 34 frames: one background frame, 16 rising levels (0 to
    // 15), 16 falling levels (15 to 0) and one background frame. Preset 2 holds its last frame for
    // 1000.
    for (const Row &r : {Row{0, 1, 17}, Row{1, 34, 17}, Row{2, 201, 1000}, Row{3, 128, 17}}) {
        f.Choose(eefStatic, r.preset);
        ASSERT_EQ(f.Generate(), ecOK) << r.preset;
        ASSERT_EQ(f.Frames().size(), r.frames) << r.preset;
        for (size_t i = 0; i + 1 < r.frames; ++i)
            EXPECT_EQ(f.Frames()[i].DisplayTime, 17u) << r.preset << ":" << i;
        EXPECT_EQ(f.Frames().back().DisplayTime, r.lastTime) << r.preset;
    }
    f.Choose(eefStatic, 0);
    // Index 4 is past the four presets, yet generation still returns ecOK and produces no frames.
    f.Helper().PresetIndex = 4;
    EXPECT_EQ(f.Generate(), ecOK);
    EXPECT_TRUE(f.Frames().empty());
}

TEST_F(StaticEffect, PresetZeroIsTheSource)
{
    const TFrm frame = SourceFrame();
    EXPECT_EQ(EffectFixture::MaxLevel(frame), 15);
    TLevelBitmap preview;
    // The single frame must match the generator's own source preview pixel for pixel.
    f.Generator->DrawSourcePreview(&preview);
    std::vector<TPixelLevel> pixels(preview.ByteCount());
    preview.ReadPixels(pixels.data());
    EXPECT_EQ(frame.Pixels, pixels);
}

TEST_F(StaticEffect, FadeRisesAndFallsAndRestoresTheColours)
{
    f.Text().TextColor = LevelColors[13];
    f.Text().ShadowColor = LevelColors[4];
    f.Choose(eefStatic, 1);
    ASSERT_EQ(f.Generate(), ecOK);
    const std::vector<TFrm> &frames = f.Frames();
    ASSERT_EQ(frames.size(), 34u);
    EXPECT_EQ(EffectFixture::MaxLevel(frames[0]), 0);  // background only
    EXPECT_EQ(EffectFixture::MaxLevel(frames[33]), 0); // background only
    for (int i = 0; i <= 15; ++i) {
        // Frame 1 + i and frame 32 - i both peak at level i, so frames 16 and 17 both reach 15.
        EXPECT_EQ(EffectFixture::MaxLevel(frames[static_cast<size_t>(1 + i)]), i) << i;
        EXPECT_EQ(EffectFixture::MaxLevel(frames[static_cast<size_t>(32 - i)]), i) << i;
    }
    // The shadow goes at half the level: the frame of level 15 holds 7 too.
    const std::vector<TPixelLevel> &top = frames[16].Pixels;
    EXPECT_NE(std::find(top.begin(), top.end(), 7), top.end());
    // The fade changes the colours while generating, but they must be back to their set values
    // afterwards.
    EXPECT_EQ(f.Text().TextColor, LevelColors[13]);
    EXPECT_EQ(f.Text().ShadowColor, LevelColors[4]);
}

TEST_F(StaticEffect, FadeWithoutShadowChangesOnlyTheText)
{
    f.Text().Shadow = false;
    f.Choose(eefStatic, 1);
    ASSERT_EQ(f.Generate(), ecOK);
    const std::vector<TPixelLevel> &top = f.Frames()[16].Pixels;
    // With no shadow and no antialiasing, the level-15 frame holds only background 0 and text 15.
    for (const TPixelLevel p : top)
        EXPECT_TRUE(p == 0 || p == 15) << int(p);
}

TEST_F(StaticEffect, ShuffleEndsOnTheSource)
{
    const TFrm source = SourceFrame();
    f.Choose(eefStatic, 2);
    ASSERT_EQ(f.Generate(), ecOK);
    ASSERT_EQ(f.Frames().size(), 201u);
    // The last two frames show the assembled source; frame 99, midway, must not.
    EXPECT_EQ(f.Frames()[199].Pixels, source.Pixels);
    EXPECT_EQ(f.Frames()[200].Pixels, source.Pixels);
    // In between the tiles are out of place.
    EXPECT_NE(f.Frames()[99].Pixels, source.Pixels);
}

TEST_F(StaticEffect, ShuffleOnATooSmallDisplayShowsOnlyTheSource)
{
    f.Bind(10, 5); // tiles of 0 x 0
    const TFrm source = SourceFrame();
    f.Choose(eefStatic, 2);
    ASSERT_EQ(f.Generate(), ecOK);
    // Even when the tiles cannot move, the frame count stays at 201 and every frame equals the
    // source.
    ASSERT_EQ(f.Frames().size(), 201u);
    for (const TFrm &frame : f.Frames())
        ASSERT_EQ(frame.Pixels, source.Pixels);
}

TEST_F(StaticEffect, ShuffleSequenceContinuesAndIgnoresTheSeed)
{
    f.Choose(eefStatic, 2);
    ASSERT_EQ(f.Generate(), ecOK);
    const std::vector<TFrm> first = f.Frames();
    // Reseeding does not restart the shuffle, so the second run begins at a different arrangement.
    f.Generator->RandomSource.Seed(vx5test::EffectTestSeed);
    ASSERT_EQ(f.Generate(), ecOK);
    EXPECT_NE(f.Frames()[0].Pixels, first[0].Pixels); // the run continues the sequence

    // A new generator starts the sequence at the same point, whatever its seed.
    EffectFixture other;
    other.Bind(64, 16);
    other.SetText(QStringLiteral("AB"), 9, true);
    other.Text().FontQuality = FontQualityNonAntialiased;
    other.Choose(eefStatic, 2);
    // A fresh generator seeded with 99 reproduces the first run frame by frame, so the shuffle
    // does not draw from RandomSource.
    other.Generator->RandomSource.Seed(99);
    ASSERT_EQ(other.Generate(), ecOK);
    ASSERT_EQ(other.Frames().size(), first.size());
    for (size_t i = 0; i < first.size(); ++i)
        ASSERT_EQ(other.Frames()[i].Pixels, first[i].Pixels) << i;
}

TEST_F(StaticEffect, NoiseStaysBelowFullLevelAndFollowsTheSeed)
{
    // With empty text every frame is pure noise, whose highest level is 14.
    f.SetText(QString());
    f.Choose(eefStatic, 3);
    ASSERT_EQ(f.Generate(), ecOK);
    const std::vector<TFrm> first = f.Frames();
    int highest = 0;
    for (const TFrm &frame : first)
        highest = std::max(highest, EffectFixture::MaxLevel(frame));
    EXPECT_EQ(highest, 14);
    EXPECT_NE(first[0].Pixels, first[1].Pixels);

    // Seeding again with the test seed reproduces the first run exactly; a different seed changes
    // it.
    f.Generator->RandomSource.Seed(vx5test::EffectTestSeed);
    ASSERT_EQ(f.Generate(), ecOK);
    for (size_t i = 0; i < first.size(); ++i)
        ASSERT_EQ(f.Frames()[i].Pixels, first[i].Pixels) << i;

    f.Generator->RandomSource.Seed(vx5test::EffectTestSeed + 1);
    ASSERT_EQ(f.Generate(), ecOK);
    EXPECT_NE(f.Frames()[0].Pixels, first[0].Pixels);

    // The text reaches level 15 over the noise.
    f.SetText(QStringLiteral("AB"), 9);
    // Preset 3 stays chosen, so this run draws the text over the noise.
    ASSERT_EQ(f.Generate(), ecOK);
    EXPECT_EQ(EffectFixture::MaxLevel(f.Frames()[0]), 15);
}

} // namespace
