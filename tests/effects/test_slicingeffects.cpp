// Strips, Blinds, Zip and Slides on sources without text: where the pieces of the source
// are in the first, last and some middle frames, and the reversed variants; and Strips,
// Slides and Zip on a patterned source, where a piece taken from the wrong place shows,
// every frame of every preset against the rule worked out here.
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

// A picture of levels 1 to 15 in no repeating order: any piece of it differs from the same
// piece shifted.
TLevelBitmap Patterned(int width, int height)
{
    TLevelBitmap levels(width, height);
    uint32_t state = 12345;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            state = state * 1103515245u + 12345u;
            levels.SetPixel(x, y, static_cast<uint8_t>(1 + (state >> 16) % 15));
        }
    return levels;
}

// A frame as the rule draws it: level 0, with rectangles of the source put at places.
class TExpectedFrame
{
public:
    TExpectedFrame(const TLevelBitmap &source, unsigned ms)
        : m_source(&source), m_ms(ms), m_pixels(source.ByteCount(), 0)
    {
    }

    // The source's rectangle (x, y, w, h) with its top-left corner at (toX, toY); what falls
    // outside the display is lost.
    TExpectedFrame &Put(int x, int y, int w, int h, int toX, int toY)
    {
        const int width = m_source->Width();
        for (int dy = 0; dy < h; ++dy)
            for (int dx = 0; dx < w; ++dx) {
                const int tx = toX + dx;
                const int ty = toY + dy;
                if (tx >= 0 && ty >= 0 && tx < width && ty < m_source->Height())
                    m_pixels[static_cast<size_t>(ty * width + tx)] = m_source->Pixel(x + dx, y + dy);
            }
        return *this;
    }

    // The same picture shown for another time.
    TExpectedFrame Held(unsigned ms) const
    {
        TExpectedFrame held = *this;
        held.m_ms = ms;
        return held;
    }

    const std::vector<TPixelLevel> &Pixels() const { return m_pixels; }
    unsigned Time() const { return m_ms; }

private:
    const TLevelBitmap *m_source;
    unsigned m_ms;
    std::vector<TPixelLevel> m_pixels;
};

// Every frame and time of the run against the expected ones.
void ExpectFrames(const std::vector<TFrm> &frames, const std::vector<TExpectedFrame> &expected)
{
    ASSERT_EQ(frames.size(), expected.size());
    for (size_t k = 0; k < frames.size(); ++k) {
        ASSERT_EQ(frames[k].DisplayTime, expected[k].Time()) << "frame " << k;
        ASSERT_EQ(frames[k].Pixels, expected[k].Pixels()) << "frame " << k;
    }
}

class PatternedSource : public testing::Test
{
protected:
    // Binds the display and gives it the patterned source.
    void Use(int width, int height)
    {
        ASSERT_TRUE(f.Bind(width, height));
        source = Patterned(width, height);
        f.BitmapSource(source);
        const std::vector<TPixelLevel> drawn = f.SourcePixels();
        ASSERT_TRUE(std::equal(drawn.begin(), drawn.end(), source.Bits())) << "the source is the pattern";
    }

    eErrorCode Run(eEffectType id, int preset, int stripesH = 1, int stripesV = 1)
    {
        f.Choose(id, preset);
        f.SetStripCounts(stripesH, stripesV);
        return f.Generate();
    }

    int Option(const char *key) const { return f.Generator->CreationHelper->Options.at(key); }
    int PresetCount(eEffectType id) const
    {
        return static_cast<int>(f.Generator->Effects[static_cast<size_t>(f.Generator->EntryOf(id))].Presets.size());
    }

    EffectFixture f;
    TLevelBitmap source;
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

TEST_F(PatternedSource, StripsFollowTheRuleInEveryFrameOfEveryPreset)
{
    // Even strips d pixels to the left (or up), odd ones d to the right (or down); the
    // offsets of the table, odd ones skipped on the half of the way away from the picture.
    Use(64, 16);
    ASSERT_EQ(PresetCount(eefStripes), 4);
    for (const int n : {2, 4}) {
        for (int preset = 0; preset < PresetCount(eefStripes); ++preset) {
            SCOPED_TRACE(testing::Message() << n << " strips, preset " << preset);
            ASSERT_EQ(Run(eefStripes, preset, n, n), ecOK);
            const int direction = Option("Direction");
            const bool horizontal = direction == 0 || direction == 1;
            const bool comingIn = direction == 0 || direction == 3;
            const int way = horizontal ? 64 : 16;
            const int size = (horizontal ? 16 : 64) / n;
            std::vector<TExpectedFrame> expected;
            for (int step = 0; step <= way; ++step) {
                const int d = comingIn ? way - step : step;
                if (d % 2 != 0 && (comingIn ? d < way / 2 : d > way / 2))
                    continue;
                TExpectedFrame &frame = expected.emplace_back(source, 17);
                for (int j = 0; j < n; ++j) {
                    const int shift = j % 2 == 0 ? -d : d;
                    if (horizontal)
                        frame.Put(0, j * size, 64, size, shift, j * size);
                    else
                        frame.Put(j * size, 0, size, 16, j * size, shift);
                }
            }
            if (comingIn)
                expected.emplace_back(source, 500).Put(0, 0, 64, 16, 0, 0);
            ExpectFrames(f.Frames(), expected);
        }
    }
}

TEST_F(PatternedSource, SlidesFollowTheRuleInEveryFrameOfEveryPreset)
{
    // Halves or quarters closing (Show set, a = i - D) or opening (a = -i) at the places of
    // the rule's table; odd steps skipped on the half of the way away from the picture; the
    // last step held 500 ms. An odd size leaves a column or row out of the pieces.
    for (const QSize display : {QSize(64, 16), QSize(24, 32), QSize(25, 31)}) {
        Use(display.width(), display.height());
        const int W = display.width();
        const int H = display.height();
        const int hw = W / 2;
        const int hh = H / 2;
        ASSERT_EQ(PresetCount(eefSlide), 6);
        for (int preset = 0; preset < PresetCount(eefSlide); ++preset) {
            SCOPED_TRACE(testing::Message() << W << " x " << H << ", preset " << preset);
            ASSERT_EQ(Run(eefSlide, preset), ecOK);
            const int direction = Option("Direction");
            const bool show = Option("Show") != 0;
            const int D = direction == 1 ? hw : direction == 2 ? hh : std::min(W, H) / 2;
            std::vector<TExpectedFrame> expected;
            for (int i = 0; i <= D; ++i) {
                if (i % 2 != 0 && (show ? i < D / 2 : i > D / 2))
                    continue;
                const int a = show ? i - D : -i;
                const int out = show ? D - i : i;
                TExpectedFrame &frame = expected.emplace_back(source, 17);
                if (direction == 1) {
                    frame.Put(0, 0, hw, H, a, 0).Put(hw, 0, hw, H, show ? W - i : hw + i, 0);
                } else if (direction == 2) {
                    frame.Put(0, 0, W, hh, 0, a).Put(0, hh, W, hh, 0, show ? H - i : hh + i);
                } else {
                    frame.Put(0, 0, hw, hh, a, a)
                        .Put(0, hh, hw, hh, a, hh + out)
                        .Put(hw, 0, hw, hh, hw + out, a)
                        .Put(hw, hh, hw, hh, hw + out, hh + out);
                }
            }
            expected.push_back(expected.back().Held(500));
            ExpectFrames(f.Frames(), expected);
        }
    }
}

TEST_F(PatternedSource, ZipFollowsTheRuleInEveryFrameOfEveryPreset)
{
    // Strip k opens 5 k steps after strip 0, t rows each side of the middle line, the whole
    // strip squeezed into them (at its own size once fully open); the open picture again for
    // 500 ms; Show 0 the same backwards.
    ASSERT_EQ(PresetCount(eefZipper), 2);
    for (const auto &[W, H, n] : {std::tuple{64, 16, 4}, std::tuple{48, 15, 3}}) {
        Use(W, H);
        const int s = W / n;
        const int h = H / 2;
        const int steps = h + 5 * (n - 1);
        std::vector<std::vector<TPixelLevel>> opening;
        TLevelBitmap frame(W, H);
        for (int step = 0; step < steps; ++step) {
            frame.Fill(0);
            for (int k = 0; k < n; ++k) {
                const int t = std::min(step + 1 - 5 * k, h);
                if (t <= 0)
                    continue;
                if (2 * t == H)
                    frame.Copy(k * s, 0, s, H, source, k * s, 0);
                else
                    frame.Stretch(TRect(k * s, h - t, (k + 1) * s, h + t), source, TRect(k * s, 0, (k + 1) * s, H),
                                  TStretchMode::Halftone);
            }
            opening.emplace_back(frame.Bits(), frame.Bits() + frame.ByteCount());
        }
        opening.push_back(opening.back());
        if (H % 2 == 0) {
            EXPECT_TRUE(std::equal(opening.back().begin(), opening.back().end(), source.Bits())) << "open in the end";
        }
        for (int preset = 0; preset < PresetCount(eefZipper); ++preset) {
            SCOPED_TRACE(testing::Message() << W << " x " << H << ", preset " << preset);
            ASSERT_EQ(Run(eefZipper, preset, n), ecOK);
            const bool show = Option("Show") != 0;
            ASSERT_EQ(f.Frames().size(), opening.size());
            for (size_t k = 0; k < opening.size(); ++k) {
                const size_t at = show ? k : opening.size() - 1 - k;
                ASSERT_EQ(f.Frames()[at].DisplayTime, k + 1 == opening.size() ? 500u : 17u) << k;
                ASSERT_EQ(f.Frames()[at].Pixels, opening[k]) << k;
            }
        }
    }
}

} // namespace
