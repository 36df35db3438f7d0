// Strips, Blinds, Zip and Slides on sources without text: where the pieces of the source
// are in the first, last and some middle frames, and the reversed variants.
#include "EffectFixture.h"

#include <gtest/gtest.h>

using vx5test::EffectFixture;
using vx5test::TBox;

namespace {

class SlicingEffect : public testing::Test
{
protected:
    void SetUp() override
    {
        f.Bind(64, 16);
        f.UniformSource(9);
    }

    // A frame of level 9 inside the boxes and 0 elsewhere.
    std::vector<TPixelLevel> Lit(std::initializer_list<TBox> boxes) const
    {
        std::vector<TPixelLevel> pixels = f.Uniform(0);
        for (const TBox &b : boxes)
            for (int y = std::max(b.top, 0); y <= std::min(b.bottom, f.Height() - 1); ++y)
                for (int x = std::max(b.left, 0); x <= std::min(b.right, f.Width() - 1); ++x)
                    pixels[static_cast<size_t>(y * f.Width() + x)] = 9;
        return pixels;
    }

    eErrorCode Run(eEffectType id, int preset, int stripesH, int stripesV)
    {
        f.Choose(id, preset);
        f.SetStripCounts(stripesH, stripesV);
        return f.Generate();
    }

    EffectFixture f;
};

TEST_F(SlicingEffect, StripsComeInFromOutsideAndLeaveTheDisplayBlack)
{
    // Preset 1: Direction 0, horizontal strips come in: the first frame is black, the
    // closing frame the source.
    ASSERT_EQ(Run(eefStripes, 1, 4, 2), ecOK);
    EXPECT_EQ(f.Frames().front().Pixels, f.Uniform(0));
    EXPECT_EQ(f.Frames().back().Pixels, f.Uniform(9));
    EXPECT_EQ(f.Frames().back().DisplayTime, 500u);
    // Offset 40 (frame 24): the top strip 40 pixels left, the bottom one 40 right.
    EXPECT_EQ(f.Frames()[24].Pixels, Lit({{0, 0, 23, 7}, {40, 8, 63, 15}}));

    // Preset 0: Direction 1, they leave: source first, black last.
    ASSERT_EQ(Run(eefStripes, 0, 4, 2), ecOK);
    EXPECT_EQ(f.Frames().front().Pixels, f.Uniform(9));
    EXPECT_EQ(f.Frames().back().Pixels, f.Uniform(0));

    // Preset 2: Direction 2, four vertical strips leave upwards and downwards; offset 3.
    ASSERT_EQ(Run(eefStripes, 2, 4, 2), ecOK);
    EXPECT_EQ(f.Frames()[3].Pixels, Lit({{0, 0, 15, 12}, {16, 3, 31, 15}, {32, 0, 47, 12}, {48, 3, 63, 15}}));
    EXPECT_EQ(f.Frames().back().Pixels, f.Uniform(0));
}

TEST_F(SlicingEffect, ASingleStripMovesAsStripZero)
{
    ASSERT_EQ(Run(eefStripes, 0, 4, 1), ecOK); // Direction 1, one horizontal strip
    EXPECT_EQ(f.Frames()[10].Pixels, Lit({{0, 0, 53, 15}}));
}

TEST_F(SlicingEffect, BlindsGrowToTheirWidestSlatThenShowTheSource)
{
    struct Row
    {
        int preset;
        int frame;
        std::initializer_list<TBox> lit;
    };
    // Four vertical slats of 16 or two horizontal ones of 8 pixels.
    const Row rows[] = {
        // Direction 0, Show set: each slat grows from its left edge; widest 14 of 16.
        {2, 14, {{0, 0, 13, 15}, {16, 0, 29, 15}, {32, 0, 45, 15}, {48, 0, 61, 15}}},
        // Direction 1, Show 0: grows from its right edge.
        {0, 14, {{2, 0, 15, 15}, {18, 0, 31, 15}, {34, 0, 47, 15}, {50, 0, 63, 15}}},
        // Direction 1, Show set: shrinks towards its left edge.
        {1, 3, {{0, 0, 12, 15}, {16, 0, 28, 15}, {32, 0, 44, 15}, {48, 0, 60, 15}}},
        // Direction 0, Show 0: shrinks towards its right edge.
        {3, 3, {{3, 0, 15, 15}, {19, 0, 31, 15}, {35, 0, 47, 15}, {51, 0, 63, 15}}},
        // Direction 2, Show set: horizontal slats grow downwards; widest 6 of 8.
        {4, 6, {{0, 0, 63, 5}, {0, 8, 63, 13}}},
        // Direction 3, Show set: grow upwards from their bottom edge.
        {6, 6, {{0, 2, 63, 7}, {0, 10, 63, 15}}},
        // Direction 3, Show 0: shrink towards their top edge.
        {7, 2, {{0, 0, 63, 5}, {0, 8, 63, 13}}},
    };
    for (const Row &r : rows) {
        SCOPED_TRACE(testing::Message() << "preset " << r.preset);
        ASSERT_EQ(Run(eefShutters, r.preset, 4, 2), ecOK);
        EXPECT_EQ(f.Frames()[static_cast<size_t>(r.frame)].Pixels, Lit(r.lit));
        EXPECT_EQ(f.Frames().back().Pixels, f.Uniform(9));
        EXPECT_EQ(f.Frames().back().DisplayTime, 400u);
    }
}

TEST_F(SlicingEffect, BlindsSampleTheSlatWithoutSmoothing)
{
    f.GradientSource();
    const std::vector<TPixelLevel> source = f.SourcePixels();
    ASSERT_EQ(Run(eefShutters, 2, 2, 2), ecOK); // slats of 32, growing from the left
    // Every lit pixel of a squeezed slat is one of that slat's own source levels.
    const TFrm &frame = f.Frames()[10];
    for (int x = 0; x < 64; ++x) {
        const int level = f.Level(frame, x, 5);
        if (level == 0)
            continue;
        const int slat = x / 32;
        bool found = false;
        for (int sx = slat * 32; sx < slat * 32 + 32; ++sx)
            found = found || source[static_cast<size_t>(5 * 64 + sx)] == level;
        EXPECT_TRUE(found) << x;
    }
}

TEST_F(SlicingEffect, ZipOpensStripByStripFromTheMiddleLine)
{
    ASSERT_EQ(Run(eefZipper, 0, 4, 1), ecOK); // strips of 16, h = 8, T = 8 + 15
    ASSERT_EQ(f.Frames().size(), 24u);
    EXPECT_EQ(f.Frames().front().Pixels, Lit({{0, 7, 15, 8}}));
    // Step 5: strip 0 opened 6 rows each side, strip 1 starts with 1.
    EXPECT_EQ(f.Frames()[5].Pixels, Lit({{0, 2, 15, 13}, {16, 7, 31, 8}}));
    EXPECT_EQ(f.Frames().back().Pixels, f.Uniform(9));
    EXPECT_EQ(f.Frames().back().DisplayTime, 500u);

    // An odd height leaves the bottom row off.
    f.Bind(64, 15);
    ASSERT_EQ(Run(eefZipper, 0, 4, 1), ecOK);
    EXPECT_EQ(f.Frames().back().Pixels, Lit({{0, 0, 63, 13}}));
}

TEST_F(SlicingEffect, ZippingUpIsUnzippingBackwards)
{
    f.GradientSource(true);
    ASSERT_EQ(Run(eefZipper, 0, 8, 1), ecOK);
    const std::vector<TFrm> open = f.Frames();
    EXPECT_EQ(open.back().Pixels, f.SourcePixels());
    ASSERT_EQ(Run(eefZipper, 1, 8, 1), ecOK);
    ASSERT_EQ(f.Frames().size(), open.size());
    for (size_t i = 0; i < open.size(); ++i) {
        EXPECT_EQ(f.Frames()[i].Pixels, open[open.size() - 1 - i].Pixels) << i;
        EXPECT_EQ(f.Frames()[i].DisplayTime, open[open.size() - 1 - i].DisplayTime) << i;
    }
}

TEST_F(SlicingEffect, SlidesCloseFromOutsideAndOpenToBlack)
{
    ASSERT_EQ(Run(eefSlide, 0, 0, 0), ecOK); // halves close horizontally
    ASSERT_EQ(f.Frames().size(), 26u);
    EXPECT_EQ(f.Frames().front().Pixels, f.Uniform(0));
    // Step 20 (frame 12): the halves are 12 pixels from their places.
    EXPECT_EQ(f.Frames()[12].Pixels, Lit({{0, 0, 19, 15}, {44, 0, 63, 15}}));
    EXPECT_EQ(f.Frames()[24].Pixels, f.Uniform(9));
    EXPECT_EQ(f.Frames()[25].Pixels, f.Uniform(9));

    ASSERT_EQ(Run(eefSlide, 3, 0, 0), ecOK); // halves open vertically
    EXPECT_EQ(f.Frames().front().Pixels, f.Uniform(9));
    EXPECT_EQ(f.Frames()[2].Pixels, Lit({{0, 0, 63, 5}, {0, 10, 63, 15}}));
    EXPECT_EQ(f.Frames().back().Pixels, f.Uniform(0));

    f.Bind(32, 32);
    ASSERT_EQ(Run(eefSlide, 4, 0, 0), ecOK); // quarters from the corners, D = 16
    EXPECT_EQ(f.Frames().front().Pixels, f.Uniform(0));
    // Step 12 (frame 8; steps 1, 3, 5 and 7 are skipped): every quarter 4 pixels out
    // along its diagonal.
    EXPECT_EQ(f.Frames()[8].Pixels, Lit({{0, 0, 11, 11}, {20, 0, 31, 11}, {0, 20, 11, 31}, {20, 20, 31, 31}}));
    EXPECT_EQ(f.Frames().back().Pixels, f.Uniform(9));
}

} // namespace
