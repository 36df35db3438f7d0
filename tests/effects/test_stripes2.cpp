// Stripes 2: where each stripe is in each frame for steps and times, the speed-up, the order
// of the stripes, what slides for each "EffectOn" and the settings as the panel writes them.
#include "EffectFixture.h"

#include <gtest/gtest.h>

#include <QList>
#include <QVariantList>

#include <algorithm>
#include <cmath>

using vx5test::EffectFixture;
using vx5test::TBox;

namespace {

class Stripes2 : public testing::Test
{
protected:
    void SetUp() override
    {
        f.Bind(32, 16);
        f.UniformSource(9);
    }

    // Preset, strip counts, what slides, speed-up and the move-method array.
    eErrorCode Run(int preset, int stripesH, int stripesV, QVariant move = QVariantList{0, 1, 8, 0},
                   int effectOn = 0, bool speedUp = false)
    {
        f.Choose(eefStripes2, preset);
        f.SetStripCounts(stripesH, stripesV);
        f.SetSetting("EffectOn", effectOn);
        f.SetSetting("SpeedUp", speedUp);
        f.SetSetting("MoveMethod", move);
        return f.Generate();
    }

    // The left edge of the lit part of a frame's row y (W when none is lit), and the right.
    std::pair<int, int> LitSpan(const TFrm &frame, int y) const
    {
        int left = f.Width();
        int right = -1;
        for (int x = 0; x < f.Width(); ++x)
            if (f.Level(frame, x, y) != 0) {
                left = std::min(left, x);
                right = std::max(right, x);
            }
        return {left, right};
    }

    EffectFixture f;
};

TEST_F(Stripes2, StepsOfEightAndOneOnAThirtyTwoPixelWay)
{
    // One horizontal stripe from the left, steps of 8: positions -32, -24, -16, -8, 0.
    ASSERT_EQ(Run(0, 1, 1, QVariantList{0, 8, 8, 0}), ecOK);
    ASSERT_EQ(f.Times(), (std::vector<unsigned>{17, 17, 17, 17, 17, 400}));
    EXPECT_EQ(f.Frames()[0].Pixels, f.Uniform(0));
    for (int k = 1; k <= 4; ++k)
        EXPECT_EQ(LitSpan(f.Frames()[static_cast<size_t>(k)], 5), (std::pair{0, 8 * k - 1})) << k;
    EXPECT_EQ(f.Frames().back().Pixels, f.Uniform(9));

    // Steps of 1: 34 frames, the last one pixel beyond the place.
    ASSERT_EQ(Run(0, 1, 1), ecOK);
    ASSERT_EQ(f.Frames().size(), 35u);
    EXPECT_EQ(LitSpan(f.Frames()[32], 0), (std::pair{0, 31}));
    EXPECT_EQ(LitSpan(f.Frames()[33], 0), (std::pair{1, 31}));

    // From the right, steps of 8: positions 32, 24, 16, 8, 0.
    ASSERT_EQ(Run(2, 1, 1, QVariantList{0, 8, 8, 0}), ecOK);
    ASSERT_EQ(f.Frames().size(), 6u);
    EXPECT_EQ(LitSpan(f.Frames()[1], 0), (std::pair{24, 31}));

    // Steps below 1 count as 1; a method other than 1 steps by the step element.
    ASSERT_EQ(Run(0, 1, 1, QVariantList{0, 0, 8, 0}), ecOK);
    EXPECT_EQ(f.Frames().size(), 35u);
    ASSERT_EQ(Run(0, 1, 1, QVariantList{2, 8, 8, 0, 0}), ecOK);
    EXPECT_EQ(f.Frames().size(), 6u);
}

TEST_F(Stripes2, SpeedUpLeavesOutTheOddFramesOfTheLastHalf)
{
    ASSERT_EQ(Run(0, 1, 1, QVariantList{0, 1, 8, 0}, 0, true), ecOK);
    // Ways 0 .. 18, then 20, 22 .. 32: the odd ones whose way left (33 - i) is below 16 go.
    std::vector<int> ways;
    for (int i = 0; i <= 33; ++i)
        if (!(i % 2 != 0 && 33 - i < 16))
            ways.push_back(i);
    ASSERT_EQ(f.Frames().size(), ways.size() + 1);
    for (size_t k = 0; k < ways.size(); ++k) {
        const int position = ways[k] - 32;
        const std::pair<int, int> expected =
            position <= -32 ? std::pair{32, -1} : std::pair{std::max(position, 0), std::min(31, 31 + position)};
        ASSERT_EQ(LitSpan(f.Frames()[k], 0), expected) << k;
    }
}

TEST_F(Stripes2, MovingInTimeKeepsTheTimeOnAShortWay)
{
    // Vertical stripes from the top on a display 8 pixels high: 8 seconds give
    // f = (8000 / 17 + 7) / n frames per stripe, far more than the way; the stripe moves a
    // fraction of a pixel per frame and ends in place.
    f.Bind(64, 8);
    f.UniformSource(9);
    for (const int n : {1, 8}) {
        SCOPED_TRACE(n);
        ASSERT_EQ(Run(4, n, 1, QVariantList{1, 1, 8, 0}), ecOK);
        const double frames = (8 * 1000 / 17.0 + 7) / n;
        const size_t perStripe = (f.Frames().size() - 1) / static_cast<size_t>(n);
        EXPECT_EQ(perStripe * static_cast<size_t>(n) + 1, f.Frames().size());
        EXPECT_GE(static_cast<double>(perStripe), frames);
        EXPECT_LE(static_cast<double>(perStripe), frames + 2);
        // The whole run lasts about the chosen time.
        const double seconds = 17.0 * static_cast<double>(f.Frames().size() - 1) / 1000.0;
        EXPECT_NEAR(seconds, 8.0, 0.35);
        if (n != 1)
            continue;
        // The stripe comes down at most a row per frame and its last frame shows it in place.
        int lastBottom = -1;
        for (size_t k = 0; k < perStripe; ++k) {
            const TBox lit = f.BoxOf(f.Frames()[k]);
            const int bottom = lit.Empty() ? -1 : lit.bottom;
            ASSERT_GE(bottom, lastBottom) << k;
            ASSERT_LE(bottom, lastBottom + 1) << k;
            lastBottom = bottom;
        }
        EXPECT_EQ(lastBottom, 7);
        EXPECT_EQ(f.Frames()[perStripe - 1].Pixels, f.Frames().back().Pixels);
    }

    // A time that comes to a whole step keeps it: 2 seconds for 16 stripes give f = 7.8
    // frames each, and over 128 pixels a step of 16.
    f.Bind(128, 16);
    f.UniformSource(9);
    ASSERT_EQ(Run(0, 1, 16, QVariantList{1, 1, 2, 0}), ecOK);
    EXPECT_EQ(f.Frames().size(), 16u * 9u + 1u); // ways 0, 16, .. 128 per stripe
}

TEST_F(Stripes2, MovingInTimeOnManyStripesFollowsTheRulesFrameCount)
{
    // Vertical stripes of 8 columns from the top (leftmost first) on a 16-pixel way. The
    // time shared among many stripes gives f below one frame and a step of trunc(E / f) past
    // the way: frames at i d while E + 1 - i d is not negative.
    struct Case
    {
        const char *what;
        int width;
        int seconds;
        size_t perStripe;
    };
    const Case cases[] = {
        {"256 stripes, 2 s: a step of 32, each stripe shown once, at its start", 2048, 2, 1},
        {"136 stripes, 2 s: a step of 17, at its start and one pixel beyond its place", 1088, 2, 2},
        {"128 stripes, 8 s: a step of 4, the last frame in place", 1024, 8, 5},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        f.Bind(c.width, 16);
        f.UniformSource(9);
        const int n = c.width / 8;
        const auto frames = static_cast<float>((c.seconds * 1000.0 / 17.0 + 7.0) / n);
        const int step = static_cast<int>(16.0f / frames);
        ASSERT_EQ(static_cast<size_t>((16 + 1) / step + 1), c.perStripe) << "the case's own arithmetic";
        ASSERT_EQ(Run(4, n, 1, QVariantList{1, 1, c.seconds, 0}), ecOK);
        ASSERT_EQ(f.Frames().size(), static_cast<size_t>(n) * c.perStripe + 1);
        // Stripe k starts with the k before it standing in place.
        for (const int k : {0, 1, n - 1}) {
            const TFrm &start = f.Frames()[static_cast<size_t>(k) * c.perStripe];
            EXPECT_EQ(f.BoxOf(start), k == 0 ? TBox{} : (TBox{0, 0, 8 * k - 1, 15})) << k;
        }
        EXPECT_EQ(f.Frames().back().Pixels, f.Uniform(9));
    }
}

TEST_F(Stripes2, StripesArriveInTheOrderOfDirection2)
{
    struct Row
    {
        int preset;
        TBox first; // where the first stripe to move lies in place
    };
    const Row rows[] = {
        {0, {0, 8, 31, 15}}, // horizontal, Direction2 2: the bottom stripe first
        {1, {0, 0, 31, 7}},  // horizontal, Direction2 3: the top one
        {4, {0, 0, 7, 15}},  // vertical, Direction2 0: the leftmost
        {5, {24, 0, 31, 15}}, // vertical, Direction2 1: the rightmost
    };
    for (const Row &r : rows) {
        SCOPED_TRACE(r.preset);
        ASSERT_EQ(Run(r.preset, 4, 2, QVariantList{0, 4, 8, 0}), ecOK);
        // The last frame of the first stripe shows it alone, in place.
        const int way = r.preset < 4 ? 32 : 16;
        const size_t last = static_cast<size_t>(way / 4);
        EXPECT_EQ(f.BoxOf(f.Frames()[last]), r.first);
        // The next stripe starts with the first one standing.
        EXPECT_EQ(f.BoxOf(f.Frames()[last + 1]), r.first);
    }
}

TEST_F(Stripes2, RowsNoStripeCoversShowOnlyInTheClosingFrame)
{
    // Three stripes of 5 rows on 16: row 15 belongs to none.
    ASSERT_EQ(Run(1, 1, 3, QVariantList{0, 8, 8, 0}), ecOK);
    ASSERT_EQ(f.Frames().size(), 3u * 5u + 1u);
    for (size_t k = 0; k + 1 < f.Frames().size(); ++k)
        ASSERT_EQ(LitSpan(f.Frames()[k], 15).second, -1) << k;
    EXPECT_EQ(f.Frames().back().Pixels, f.Uniform(9));
}

TEST_F(Stripes2, WhatSlidesForEachEffectOn)
{
    f.SetText(QStringLiteral("VX"), 10);
    f.Text().FontQuality = FontQualityNonAntialiased;
    f.Text().Background.Kind = bkSolid;
    f.Text().Background.Color1 = LevelColors[3];
    const std::vector<TPixelLevel> source = f.SourcePixels();
    ASSERT_NE(std::count(source.begin(), source.end(), 15), 0);

    // The background slides under the standing text.
    ASSERT_EQ(Run(1, 4, 2, QVariantList{0, 8, 8, 0}, 1), ecOK);
    ASSERT_GT(f.Frames().size(), 2u);
    for (const TFrm &frame : f.Frames())
        for (size_t p = 0; p < source.size(); ++p)
            if (source[p] == 15) {
                ASSERT_EQ(frame.Pixels[p], 15) << p;
            }
    EXPECT_EQ(f.Frames().front().Pixels[0], 0);
    EXPECT_EQ(f.Frames().back().Pixels, source);

    // The text slides over the standing background.
    ASSERT_EQ(Run(1, 4, 2, QVariantList{0, 8, 8, 0}, 2), ecOK);
    ASSERT_GT(f.Frames().size(), 2u);
    for (const TFrm &frame : f.Frames())
        for (const TPixelLevel p : frame.Pixels)
            ASSERT_TRUE(p == 3 || p == 15) << int(p);
    EXPECT_EQ(f.Frames().front().Pixels, std::vector<TPixelLevel>(source.size(), 3));
    EXPECT_EQ(f.Frames().back().Pixels, source);

    // A value outside 0..2 slides the whole content, like 0.
    ASSERT_EQ(Run(1, 4, 2, QVariantList{0, 8, 8, 0}, 0), ecOK);
    const std::vector<TFrm> content = f.Frames();
    ASSERT_EQ(Run(1, 4, 2, QVariantList{0, 8, 8, 0}, 7), ecOK);
    ASSERT_EQ(f.Frames().size(), content.size());
    for (size_t k = 0; k < content.size(); ++k)
        ASSERT_EQ(f.Frames()[k].Pixels, content[k].Pixels) << k;

    // Nothing lit to slide: the background under black text over a black background; only
    // the closing frame.
    f.Text().Background.Color1 = LevelColors[0];
    ASSERT_EQ(Run(1, 4, 2, QVariantList{0, 8, 8, 0}, 1), ecOK);
    EXPECT_EQ(f.Times(), std::vector<unsigned>{400});
}

TEST_F(Stripes2, ShowAndTheShapesOfTheSettings)
{
    ASSERT_EQ(Run(1, 4, 2, QVariantList{0, 8, 8, 0}), ecOK);
    const std::vector<TFrm> forwards = f.Frames();

    // "Show" is read without a test: missing counts as 0; set plays the run backwards.
    f.Choose(eefStripes2, 1);
    f.Helper().Options.erase("Show");
    EXPECT_EQ(f.Generate(), ecOK);
    ASSERT_EQ(f.Frames().size(), forwards.size());
    f.Helper().Options["Show"] = 1;
    EXPECT_EQ(f.Generate(), ecOK);
    ASSERT_EQ(f.Frames().size(), forwards.size());
    for (size_t k = 0; k < forwards.size(); ++k)
        ASSERT_EQ(f.Frames()[k].Pixels, forwards[forwards.size() - 1 - k].Pixels) << k;

    // The move method as five elements, or as a list of integers; the speed-up as a number.
    for (const QVariant &move : {QVariant(QVariantList{0, 8, 8, 0, 0}), QVariant::fromValue(QList<int>{0, 8, 8, 0})}) {
        ASSERT_EQ(Run(1, 4, 2, move), ecOK);
        EXPECT_EQ(f.Frames().size(), forwards.size());
    }
    // Only the count the direction uses matters.
    ASSERT_EQ(Run(1, 0, 2, QVariantList{0, 8, 8, 0}), ecOK);
    EXPECT_EQ(f.Frames().size(), forwards.size());
}

} // namespace
