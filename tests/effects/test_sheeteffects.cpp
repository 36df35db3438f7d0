// Rolling, Laser and Text rotating: the source as a sheet that is unrolled, painted line by
// line or turned, frame by frame against the effects' rules worked out here.
#include "EffectFixture.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <numbers>

using vx5test::EffectFixture;

namespace {

// Levels that differ from column to column and row to row, with a few transparent pixels.
TLevelBitmap Pattern(int width, int height)
{
    TLevelBitmap b(width, height, 0);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            b.SetPixel(x, y, static_cast<uint8_t>((x * 5 + y * 3) % 17));
    return b;
}

// The same picture with rows and columns swapped.
TLevelBitmap Transposed(const TLevelBitmap &b)
{
    TLevelBitmap t(b.Height(), b.Width(), 0);
    for (int y = 0; y < b.Height(); ++y)
        for (int x = 0; x < b.Width(); ++x)
            t.SetPixel(y, x, b.Pixel(x, y));
    return t;
}

std::vector<TPixelLevel> TransposedPixels(const std::vector<TPixelLevel> &p, int width, int height)
{
    std::vector<TPixelLevel> t(p.size());
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            t[static_cast<size_t>(x * height + y)] = p[static_cast<size_t>(y * width + x)];
    return t;
}

// Frame pixels as the sink stores them: transparent shows 0.
std::vector<TPixelLevel> Stored(std::vector<TPixelLevel> p)
{
    for (TPixelLevel &v : p)
        if (v == 16)
            v = 0;
    return p;
}

constexpr std::array<int, 16> Shading = {8, 7, 6, 5, 4, 3, 3, 3, 3, 3, 3, 4, 5, 6, 7, 8};

// Step i of a horizontal roll from the left (fromLeft) or the right, as the effect's table
// gives it.
std::vector<TPixelLevel> RollStep(const TLevelBitmap &s, bool fromLeft, int i)
{
    const int w = s.Width();
    const int h = s.Height();
    const bool final = i >= w - 16;
    const int e = final ? 2 * i - w : i - 16;
    const int roll = final ? w - i : 16;
    std::vector<TPixelLevel> f(static_cast<size_t>(w * h), 0);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            int level = 0;
            const int rollStart = fromLeft ? e : w - i;
            if (fromLeft ? x < e : x >= w - e) {
                level = s.Pixel(x, y);
            } else if (x >= rollStart && x < rollStart + roll) {
                const int m = rollStart + roll - 1 - x; // mirrored
                const int sx = (fromLeft ? i : w - i - 16) + m;
                const int under = sx >= 0 && sx < w ? s.Pixel(sx, y) : 0;
                const int shade = Shading[static_cast<size_t>(fromLeft ? 16 - roll + (x - rollStart) : x - rollStart)];
                level = std::max(under, shade);
            }
            f[static_cast<size_t>(y * w + x)] = static_cast<TPixelLevel>(level);
        }
    return Stored(f);
}

TEST(SheetEffects, RollingUnrollsTheSheetAsTheTableSays)
{
    struct Row
    {
        int w;
        int preset;
        bool fromLeft;
        bool reversed;
    };
    // 40 pixels of way, and 12: narrower than the roll, every step is in the final phase.
    const Row rows[] = {{40, 0, true, false}, {40, 1, false, false}, {40, 4, true, true}, {40, 5, false, true},
                        {12, 0, true, false}, {12, 1, false, false}};
    for (const Row &r : rows) {
        SCOPED_TRACE(testing::Message() << "width " << r.w << " preset " << r.preset);
        const int w = r.w;
        const int h = 6;
        const TLevelBitmap source = Pattern(w, h);
        EffectFixture f;
        f.Bind(w, h);
        f.BitmapSource(source);
        f.Choose(eefRolling, r.preset);
        ASSERT_EQ(f.Generate(), ecOK);
        std::vector<std::vector<TPixelLevel>> expected;
        for (int i = 0; i <= w; ++i)
            if (!(i % 2 != 0 && i < w / 2))
                expected.push_back(RollStep(source, r.fromLeft, i));
        expected.push_back(f.SourcePixels());
        ASSERT_EQ(f.Frames().size(), expected.size());
        for (size_t k = 0; k < expected.size(); ++k) {
            const size_t at = r.reversed ? expected.size() - 1 - k : k;
            ASSERT_EQ(f.Frames()[at].Pixels, Stored(expected[k])) << k;
            ASSERT_EQ(f.Frames()[at].DisplayTime, k + 1 == expected.size() ? 500u : 17u);
        }
        // Rolling out starts black and ends on the whole source.
        if (!r.reversed) {
            EXPECT_EQ(f.Frames().front().Pixels, f.Uniform(0));
        }
    }
}

TEST(SheetEffects, VerticalRollsAndLasersAreTheHorizontalOnesTurned)
{
    const int w = 36;
    const int h = 20;
    const TLevelBitmap source = Pattern(w, h);
    struct Row
    {
        eEffectType id;
        int horizontal; // preset along the width
        int vertical;   // the same along the height
    };
    // From the left as from the top, from the right as from the bottom: Rolling's presets
    // 0 and 2, 1 and 3, 5 and 7; Laser's 0 and 2, 1 and 3.
    for (const Row r : {Row{eefRolling, 0, 2}, Row{eefRolling, 1, 3}, Row{eefRolling, 5, 7}, Row{eefLaser, 0, 2},
                        Row{eefLaser, 1, 3}}) {
        SCOPED_TRACE(testing::Message() << int(r.id) << " " << r.horizontal << " " << r.vertical);
        EffectFixture across;
        across.Bind(w, h);
        across.BitmapSource(source);
        across.Choose(r.id, r.horizontal);
        ASSERT_EQ(across.Generate(), ecOK);
        EffectFixture down;
        down.Bind(h, w);
        down.BitmapSource(Transposed(source));
        down.Choose(r.id, r.vertical);
        ASSERT_EQ(down.Generate(), ecOK);
        ASSERT_EQ(down.Frames().size(), across.Frames().size());
        for (size_t k = 0; k < across.Frames().size(); ++k)
            ASSERT_EQ(down.Frames()[k].Pixels, TransposedPixels(across.Frames()[k].Pixels, w, h)) << k;
    }
}

TEST(SheetEffects, LaserBeamsCarryTheLastLineToTheFarEdge)
{
    const int w = 24;
    const int h = 5;
    const TLevelBitmap source = Pattern(w, h);
    EffectFixture f;
    f.Bind(w, h);
    f.BitmapSource(source);
    struct Row
    {
        int preset;
        bool fromLeft;
    };
    for (const Row r : {Row{0, true}, Row{1, false}}) {
        SCOPED_TRACE(r.preset);
        f.Choose(eefLaser, r.preset);
        ASSERT_EQ(f.Generate(), ecOK);
        std::vector<int> steps;
        for (int i = 0; i <= w; ++i)
            if (!(i % 2 != 0 && i < w / 2))
                steps.push_back(i);
        ASSERT_EQ(f.Frames().size(), steps.size() + 1);
        for (size_t k = 0; k < steps.size(); ++k) {
            const int i = steps[k];
            std::vector<TPixelLevel> expected(static_cast<size_t>(w * h), 0);
            for (int y = 0; y < h; ++y)
                for (int x = 0; x < w; ++x) {
                    int from = -1; // the source column shown at x
                    if (r.fromLeft && i > 0)
                        from = x < i ? x : i - 1;
                    else if (!r.fromLeft && i > 0)
                        from = x >= w - i ? x : w - i;
                    if (from >= 0)
                        expected[static_cast<size_t>(y * w + x)] = source.Pixel(from, y);
                }
            ASSERT_EQ(f.Frames()[k].Pixels, Stored(expected)) << "step " << i;
        }
        EXPECT_EQ(f.Frames().front().Pixels, f.Uniform(0));
        EXPECT_EQ(f.Frames().back().Pixels, Stored(f.SourcePixels()));
        EXPECT_EQ(f.Frames().back().DisplayTime, 500u);
    }

    // A display 16 pixels high, from the bottom: steps 0, 2, 4, 6 and 8 .. 16, then 500 ms.
    EffectFixture low;
    low.Bind(8, 16);
    low.GradientSource();
    low.Choose(eefLaser, 3);
    ASSERT_EQ(low.Generate(), ecOK);
    EXPECT_EQ(low.Frames().size(), 14u);
}

// X[n] of the turn: the sine of the single-precision angle, in double, times half the width.
int TurnOffset(int width, int n)
{
    const auto angle = static_cast<float>(n * std::numbers::pi / 180.0);
    return static_cast<int>(std::sin(static_cast<double>(angle)) * (width * 0.5f));
}

TEST(SheetEffects, TextRotatingSqueezesTheFrontAndTheBackByTheSine)
{
    const int w = 40;
    const int h = 16;
    EXPECT_EQ(TurnOffset(w, 90), w / 2 - 1);
    EXPECT_EQ(TurnOffset(41, 90), 20);

    // The left half lit: the back shows the right half lit.
    TLevelBitmap half(w, h, 0);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w / 2; ++x)
            half.SetPixel(x, y, 9);
    EffectFixture f;
    f.Bind(w, h);
    f.BitmapSource(half);
    f.Choose(eefRotateChangeZ, 1); // Direction 0
    ASSERT_EQ(f.Generate(), ecOK);
    ASSERT_EQ(f.Frames().size(), 180u);
    EXPECT_EQ(f.Times(), std::vector<unsigned>(180, 17));
    EXPECT_EQ(f.Frames()[0].Pixels, f.SourcePixels());
    std::vector<TPixelLevel> mirrored = f.SourcePixels();
    for (int y = 0; y < h; ++y)
        std::reverse(mirrored.begin() + y * w, mirrored.begin() + (y + 1) * w);
    EXPECT_EQ(f.Frames()[90].Pixels, mirrored); // the back, flat

    // Every frame shows the picture in columns X[n] .. W - X[n] - 1: a uniform source shows
    // exactly that band, two pixels wide edge-on.
    f.UniformSource(9);
    ASSERT_EQ(f.Generate(), ecOK);
    for (size_t k = 0; k < 180; ++k) {
        const int step = static_cast<int>(k % 45);
        const bool rising = (k / 45) % 2 == 0;
        const int n = rising ? 2 * step : 90 - 2 * step;
        const vx5test::TBox lit = f.BoxOf(f.Frames()[k]);
        ASSERT_EQ(lit.left, TurnOffset(w, n)) << k;
        ASSERT_EQ(lit.right, w - TurnOffset(w, n) - 1) << k;
    }
    EXPECT_EQ(f.BoxOf(f.Frames()[45]).Width(), 2);

    // The perspective: with Direction 0 the first quarter has the right edge taller, with
    // Direction 1 the left one; the columns stay centred on the middle row.
    auto litRows = [&](const TFrm &frame, int x) {
        int n = 0;
        for (int y = 0; y < h; ++y)
            n += f.Level(frame, x, y) != 0 ? 1 : 0;
        return n;
    };
    const TFrm &turned = f.Frames()[30]; // n = 60
    const int x0 = TurnOffset(w, 60);
    EXPECT_LT(litRows(turned, x0), h);
    EXPECT_EQ(litRows(turned, w - x0 - 1), h);
    f.Choose(eefRotateChangeZ, 0); // Direction 1
    ASSERT_EQ(f.Generate(), ecOK);
    EXPECT_EQ(litRows(f.Frames()[30], x0), h);
    EXPECT_LT(litRows(f.Frames()[30], w - x0 - 1), h);
}

} // namespace
