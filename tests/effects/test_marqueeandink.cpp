// Las Vegas and Ink: light running round the border ring over the still source, and ink
// spreading from the bright pixels, against the effects' rules worked out here.
#include "EffectFixture.h"

#include <gtest/gtest.h>

#include <algorithm>

using vx5test::EffectFixture;

namespace {

std::vector<int> Pattern(int preset)
{
    switch (preset & 3) {
    case 0: {
        std::vector<int> p;
        for (int v = 0; v <= 15; ++v)
            p.push_back(v);
        for (int v = 15; v >= 0; --v)
            p.push_back(v);
        return p;
    }
    case 1: {
        std::vector<int> p;
        for (int v = 0; v <= 15; ++v)
            p.push_back(v);
        return p;
    }
    case 2:
        return {0, 2, 4, 6, 8, 10, 12, 14};
    default:
        return {16, 5, 10, 15};
    }
}

// The ring clockwise from the top-left corner, corners twice.
std::vector<std::pair<int, int>> Ring(int w, int h)
{
    std::vector<std::pair<int, int>> ring;
    for (int x = 0; x < w; ++x)
        ring.emplace_back(x, 0);
    for (int y = 0; y < h; ++y)
        ring.emplace_back(w - 1, y);
    for (int x = w - 1; x >= 0; --x)
        ring.emplace_back(x, h - 1);
    for (int y = h - 1; y >= 0; --y)
        ring.emplace_back(0, y);
    return ring;
}

TEST(LasVegasEffect, TheRingRunsRoundInBothSensesOverTheStillSource)
{
    // A ring of 52 places: no pattern closes on itself.
    const int w = 20;
    const int h = 6;
    EffectFixture f;
    f.Bind(w, h);
    f.GradientSource(true);
    const std::vector<TPixelLevel> source = f.SourcePixels();
    const auto ring = Ring(w, h);
    for (int preset = 0; preset < 8; ++preset) {
        SCOPED_TRACE(preset);
        const bool clockwise = preset >= 4;
        std::vector<int> pattern = Pattern(preset);
        if (preset % 4 != 0 && !clockwise)
            std::reverse(pattern.begin(), pattern.end());
        const size_t p = pattern.size();
        f.Choose(eefLasVegas, preset);
        ASSERT_EQ(f.Generate(), ecOK);
        ASSERT_EQ(f.Times(), std::vector<unsigned>(64, 17));
        for (size_t t = 0; t < 64; ++t) {
            const size_t made = clockwise ? 63 - t : t;
            const size_t j = made % p;
            std::vector<TPixelLevel> expected = source;
            for (size_t k = 0; k < ring.size(); ++k) {
                const int v = pattern[(j + k) % p];
                if (v != 16)
                    expected[static_cast<size_t>(ring[k].second * w + ring[k].first)] = static_cast<TPixelLevel>(v);
            }
            ASSERT_EQ(f.Frames()[t].Pixels, expected) << t;
        }
    }

    // Both senses lead with the brightest level: the 15 of the ramp moves one place along the
    // top row per frame, to the right clockwise and to the left counterclockwise.
    auto brightestOnTop = [&](const TFrm &frame) {
        for (int x = 0; x < w; ++x)
            if (f.Level(frame, x, 0) == 15 && f.Level(frame, (x + 1) % w, 0) != 15)
                return x;
        return -1;
    };
    f.Choose(eefLasVegas, 5);
    ASSERT_EQ(f.Generate(), ecOK);
    const int a = brightestOnTop(f.Frames()[10]);
    EXPECT_EQ(brightestOnTop(f.Frames()[11]), a + 1);
    EXPECT_EQ(f.Level(f.Frames()[10], a - 1, 0), 14); // dimmer behind
    f.Choose(eefLasVegas, 1);
    ASSERT_EQ(f.Generate(), ecOK);
    const int b = brightestOnTop(f.Frames()[10]);
    EXPECT_EQ(brightestOnTop(f.Frames()[11]), b - 1);
    EXPECT_EQ(f.Level(f.Frames()[10], b + 1, 0), 14);
}

TEST(InkEffect, InkSpreadsFromThePixelsAtTheThreshold)
{
    const int w = 16;
    const int h = 8;
    TLevelBitmap dot(w, h, 0);
    dot.SetPixel(6, 3, 15);
    dot.SetPixel(0, 0, 11); // below the threshold of 12: soaked, never ink of its own at first
    EffectFixture f;
    f.Bind(w, h);
    f.BitmapSource(dot);
    f.Choose(eefInk, 1); // Treshold 12, Jump 1, in the order made
    ASSERT_EQ(f.Generate(), ecOK);
    const std::vector<TFrm> &frames = f.Frames();
    ASSERT_GT(frames.size(), 14u);
    EXPECT_EQ(frames[0].Pixels, f.SourcePixels());
    EXPECT_EQ(frames[0].DisplayTime, 500u);
    // Pass n: the 3 x 3 around the dot at level n until it reaches the threshold, then the
    // next ring starts.
    for (int n : {1, 5, 12}) {
        std::vector<TPixelLevel> expected(static_cast<size_t>(w * h), 0);
        for (int y = 2; y <= 4; ++y)
            for (int x = 5; x <= 7; ++x)
                expected[static_cast<size_t>(y * w + x)] = static_cast<TPixelLevel>(n);
        expected[static_cast<size_t>(3 * w + 6)] = 15;
        expected[0] = 11;
        EXPECT_EQ(frames[static_cast<size_t>(n)].Pixels, expected) << n;
    }
    EXPECT_EQ(f.Level(frames[13], 4, 1), 1);
    EXPECT_EQ(f.Level(frames[13], 5, 2), 13);
    EXPECT_EQ(f.Level(frames[13], 3, 1), 0);
    // Levels never fall; the run ends when the whole display is at 15.
    for (size_t i = 2; i < frames.size(); ++i)
        for (size_t p = 0; p < frames[i].Pixels.size(); ++p)
            ASSERT_GE(frames[i].Pixels[p], frames[i - 1].Pixels[p]) << i;
    EXPECT_EQ(frames.back().Pixels, f.Uniform(15));
    EXPECT_LT(frames.size(), 402u);

    // Show set plays the same frames backwards.
    const std::vector<TFrm> forwards = frames;
    f.Choose(eefInk, 0);
    ASSERT_EQ(f.Generate(), ecOK);
    ASSERT_EQ(f.Frames().size(), forwards.size());
    for (size_t i = 0; i < forwards.size(); ++i)
        ASSERT_EQ(f.Frames()[i].Pixels, forwards[forwards.size() - 1 - i].Pixels) << i;
}

// Every pass of every preset on a picture of all levels, transparent cells among them, against
// the window rule cell by cell.
TEST(InkEffect, EveryPassFollowsTheWindowRule)
{
    const int w = 37;
    const int h = 7;
    TLevelBitmap picture(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            picture.SetPixel(x, y, static_cast<uint8_t>((x * x + 3 * y) % 17 == 5 ? 14 : (x + 7 * y) % 17 / 2 * 2));
    struct Row
    {
        int preset;
        int threshold; // beyond the presets' values
        int jump;
    };
    for (const Row r : {Row{1, 12, 1}, Row{3, 5, 2}, Row{1, 0, 3}, Row{3, 20, 1}, Row{1, 9, -2}}) {
        SCOPED_TRACE(testing::Message() << r.threshold << " " << r.jump);
        EffectFixture f;
        f.Bind(w, h);
        f.BitmapSource(picture);
        f.Choose(eefInk, r.preset);
        f.Helper().Options["Treshold"] = r.threshold;
        f.Helper().Options["Jump"] = r.jump;
        ASSERT_EQ(f.Generate(), ecOK);

        std::vector<int> a(static_cast<size_t>(w * h));
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                a[static_cast<size_t>(y * w + x)] = picture.Pixel(x, y);
        std::vector<int> b(a.size(), 16);
        size_t pass = 1;
        for (; pass <= 401; ++pass) {
            const std::vector<int> &from = pass % 2 != 0 ? a : b;
            std::vector<int> &to = pass % 2 != 0 ? b : a;
            for (int y = 0; y < h; ++y)
                for (int x = 0; x < w; ++x) {
                    bool soaked = false;
                    for (int j = std::max(y - 1, 0); j <= std::min(y + 1, h - 1); ++j)
                        for (int i = std::max(x - 1, 0); i <= std::min(x + 1, w - 1); ++i) {
                            const int v = from[static_cast<size_t>(j * w + i)];
                            soaked = soaked || (v >= r.threshold && v <= 15);
                        }
                    int v = from[static_cast<size_t>(y * w + x)];
                    if (soaked)
                        v = std::clamp(r.jump + (v == 16 ? 0 : v), 0, 15);
                    if (v < 16)
                        to[static_cast<size_t>(y * w + x)] = v;
                }
            ASSERT_LT(pass, f.Frames().size());
            const TFrm &frame = f.Frames()[pass];
            for (size_t p = 0; p < to.size(); ++p)
                ASSERT_EQ(frame.Pixels[p], to[p] == 16 ? 0 : to[p]) << "pass " << pass << " cell " << p;
            if (*std::min_element(to.begin(), to.end()) >= 15)
                break;
        }
        EXPECT_EQ(f.Frames().size(), std::min<size_t>(pass, 401) + 1);
    }
}

TEST(InkEffect, CornersAndEdgesSoakFromTheCellsTheyTouch)
{
    // One column and one row: the window is cut at every edge.
    for (const auto &[w, h] : {std::pair{1, 6}, std::pair{6, 1}, std::pair{1, 1}}) {
        SCOPED_TRACE(testing::Message() << w << "x" << h);
        TLevelBitmap corner(w, h, 0);
        corner.SetPixel(0, 0, 15);
        EffectFixture f;
        f.Bind(w, h);
        f.BitmapSource(corner);
        f.Choose(eefInk, 3); // Treshold 5, Jump 2
        ASSERT_EQ(f.Generate(), ecOK);
        ASSERT_GT(f.Frames().size(), 1u);
        EXPECT_EQ(f.Frames().back().Pixels, f.Uniform(15));
        if (w * h > 1) {
            EXPECT_EQ(f.Frames()[1].Pixels[1], 2); // the neighbour of the corner
        }
    }
}

TEST(InkEffect, UnreachedTransparentCellsStayAndDoNotStopTheRun)
{
    // A transparent right half; ink spreads into it from the left, where it counts from 0.
    const int w = 12;
    const int h = 4;
    TLevelBitmap b(w, h, 14);
    for (int y = 0; y < h; ++y)
        for (int x = 6; x < w; ++x)
            b.SetPixel(x, y, 16);
    EffectFixture f;
    f.Bind(w, h);
    f.BitmapSource(b);
    f.Choose(eefInk, 3); // Treshold 5, Jump 2
    ASSERT_EQ(f.Generate(), ecOK);
    // Pass 1: the left half at 15, column 6 soaked from 0 to 2, beyond it still transparent
    // (shown as 0).
    const TFrm &first = f.Frames()[1];
    EXPECT_EQ(f.Level(first, 5, 0), 15);
    EXPECT_EQ(f.Level(first, 6, 0), 2);
    EXPECT_EQ(f.Level(first, 7, 0), 0);
    EXPECT_EQ(f.Frames().back().Pixels, f.Uniform(15));
}

} // namespace
