// The Random choice effect: pixels going dark in random order, reproducible by seed, and
// every frame of every preset as the rule draws them from a seeded source.
#include "EffectFixture.h"

#include <gtest/gtest.h>

#include <algorithm>

using vx5test::EffectFixture;

namespace {

TEST(RandomChoiceEffect, PixelsGoDarkOneByOneUntilBlack)
{
    EffectFixture f;
    f.Bind(64, 16);
    f.GradientSource();
    const std::vector<TPixelLevel> source = f.SourcePixels();
    // Preset 0 must give a run of 20 frames: the untouched source first, all dark last.
    f.Choose(eefRandom, 0); // disappearing, T = 20
    ASSERT_EQ(f.Generate(), ecOK);
    const std::vector<TFrm> &frames = f.Frames();
    ASSERT_EQ(frames.size(), 20u);
    EXPECT_EQ(frames.front().Pixels, source);
    EXPECT_EQ(frames.front().DisplayTime, 500u);
    EXPECT_EQ(frames.back().Pixels, f.Uniform(0));
    // A pixel keeps its level until it goes dark and stays dark; every step darkens some.
    for (size_t i = 1; i < frames.size(); ++i) {
        size_t darkened = 0;
        for (size_t p = 0; p < source.size(); ++p) {
            const TPixelLevel before = frames[i - 1].Pixels[p];
            const TPixelLevel now = frames[i].Pixels[p];
            // Between two frames a pixel may only keep its level or drop to 0; any other change
            // fails and reports the frame and the pixel.
            ASSERT_TRUE(now == before || now == 0) << i << ":" << p;
            darkened += now != before ? 1 : 0;
        }
        // A frame equal to the one before it would mean a wasted step, so each step must darken at
        // least one pixel.
        EXPECT_GT(darkened, 0u) << i;
    }
}

TEST(RandomChoiceEffect, OneSeedGivesOneRunAndAppearingIsDisappearingBackwards)
{
    EffectFixture f;
    f.Bind(32, 16);
    f.GradientSource();
    f.Choose(eefRandom, 2); // disappearing, T = 60
    // The generator draws from its own RandomSource, so seeding it before Generate fixes the whole
    // run.
    f.Generator->RandomSource.Seed(5);
    ASSERT_EQ(f.Generate(), ecOK);
    const std::vector<TFrm> first = f.Frames();

    f.Generator->RandomSource.Seed(5);
    ASSERT_EQ(f.Generate(), ecOK);
    ASSERT_EQ(f.Frames().size(), first.size());
    for (size_t i = 0; i < first.size(); ++i)
        ASSERT_EQ(f.Frames()[i].Pixels, first[i].Pixels) << i;

    f.Generator->RandomSource.Seed(6);
    ASSERT_EQ(f.Generate(), ecOK);
    // Frame 0 is the source under any seed, so frame 1 is the first that can show a different
    // draw.
    EXPECT_NE(f.Frames()[1].Pixels, first[1].Pixels);

    f.Choose(eefRandom, 3); // appearing, T = 60
    f.Generator->RandomSource.Seed(5);
    ASSERT_EQ(f.Generate(), ecOK);
    ASSERT_EQ(f.Frames().size(), first.size());
    for (size_t i = 0; i < first.size(); ++i) {
        // With the same seed, appearing frame i equals disappearing frame size - 1 - i, both in
        // pixels and in display time.
        ASSERT_EQ(f.Frames()[i].Pixels, first[first.size() - 1 - i].Pixels) << i;
        ASSERT_EQ(f.Frames()[i].DisplayTime, first[first.size() - 1 - i].DisplayTime) << i;
    }
}

// The countdowns drawn from a source of the same seed, in row order; each step counts every
// pixel down and darkens the ones at 0; the run is turned round for Show 0.
TEST(RandomChoiceEffect, EveryPresetFollowsTheSeededRule)
{
    EffectFixture f;
    f.Bind(24, 10);
    TLevelBitmap levels(24, 10);
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 24; ++x)
            levels.SetPixel(x, y, static_cast<uint8_t>((x * 5 + y * 3 + x * y % 7) % 16));
    f.BitmapSource(levels);
    const std::vector<TPixelLevel> source = f.SourcePixels();
    for (int preset = 0; preset < 4; ++preset) {
        SCOPED_TRACE(preset);
        // Each preset has its own seed (70 to 73), so no two presets check the same draw.
        const uint32_t seed = 70 + static_cast<uint32_t>(preset);
        f.Choose(eefRandom, preset);
        // The option key is spelled "Treshold", as the effect names it.
        const int threshold = f.Helper().Options.at("Treshold");
        const bool show = f.Helper().Options.at("Show") != 0;
        f.Generator->RandomSource.Seed(seed);
        ASSERT_EQ(f.Generate(), ecOK);

        // A second source with the same seed repeats the generator's draws: one countdown per
        // pixel, in row order.
        TRandomSource random(seed);
        std::vector<int> countdown(source.size());
        int steps = 0;
        for (int &c : countdown) {
            c = random.Random(threshold);
            // The longest countdown sets how many step frames follow the source frame.
            steps = std::max(steps, c);
        }
        std::vector<std::pair<std::vector<TPixelLevel>, unsigned>> expected{{source, 500u}};
        std::vector<TPixelLevel> buffer = source;
        for (int step = 1; step <= steps; ++step) {
            for (size_t p = 0; p < buffer.size(); ++p) {
                // A countdown stops at 0. A pixel that draws 3 goes dark at step 3 and stays dark.
                // One that draws 0 is already dark at step 1.
                if (countdown[p] > 0)
                    --countdown[p];
                if (countdown[p] == 0)
                    buffer[p] = 0;
            }
            expected.emplace_back(buffer, 17u);
        }
        // With Show 0 the run is reversed, so it starts dark and ends on the 500 ms source frame.
        if (!show)
            std::reverse(expected.begin(), expected.end());
        // Guards against a seed whose draws give too short a run to pin much.
        ASSERT_GT(expected.size(), 5u) << "a run worth pinning";
        ASSERT_EQ(f.Frames().size(), expected.size());
        for (size_t k = 0; k < expected.size(); ++k) {
            ASSERT_EQ(f.Frames()[k].DisplayTime, expected[k].second) << k;
            ASSERT_EQ(f.Frames()[k].Pixels, expected[k].first) << k;
        }
    }
}

TEST(RandomChoiceEffect, CrossCornersStayOff)
{
    EffectFixture f;
    ASSERT_TRUE(f.BindModules(3, 3, dtCrossSingle, 0));
    f.UniformSource(9);
    f.Choose(eefRandom, 0);
    ASSERT_EQ(f.Generate(), ecOK);
    for (const TFrm &frame : f.Frames())
        for (int y = 0; y < 48; ++y)
            for (int x = 0; x < 48; ++x) {
                // A corner is a pixel whose x and y both lie outside the middle band 16 to 31 of
                // the 48 by 48 area; those four 16 by 16 blocks must stay 0.
                const bool corner = (x < 16 || x >= 32) && (y < 16 || y >= 32);
                if (corner) {
                    ASSERT_EQ(f.Level(frame, x, y), 0) << x << "," << y;
                }
            }
    // The middle pixel shows the uniform source level 9 in frame 0.
    EXPECT_EQ(f.Level(f.Frames()[0], 24, 24), 9);
}

} // namespace
