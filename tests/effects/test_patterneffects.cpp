// Plasma, Rotation, Zoom and Magnifying glass on sources without text, against their
// formulas evaluated here.
#include "EffectFixture.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>

using vx5test::EffectFixture;

namespace {

// ---- Plasma ---------------------------------------------------------------------------------

std::array<int, 256> Sine()
{
    std::array<int, 256> s{};
    for (int g = 0; g < 256; ++g)
        s[static_cast<size_t>(g)] = static_cast<int>(128 + 127 * std::sin((g + 1) * 3.14159265359 / 128));
    return s;
}

// Each of the six presets is checked on every pixel of all 255 frames at two display sizes,
// against the formula rebuilt here from the Sine table.
TEST(PlasmaEffect, EveryPixelOfEveryPresetFollowsTheFormula)
{
    // The constant 3.14159265359 is slightly above π. So at g = 127 the sine is a hair below zero
    // and truncation gives 127, and at g = 255 it is a hair above zero and gives 128.
    const std::array<int, 256> s = Sine();
    EXPECT_EQ(s[127], 127);
    EXPECT_EQ(s[255], 128);
    // Terms of the weights 0.144, 0.587 and 0.299 by preset: 0 = X, 1 = Y, 2 = C.
    const int assignment[6][3] = {{1, 0, 2}, {0, 1, 2}, {2, 0, 1}, {0, 2, 1}, {1, 0, 2}, {2, 1, 0}};
    // 272 columns: wider than the sine table's period.
    for (const auto &[w, h] : {std::pair{32, 8}, std::pair{272, 3}}) {
        // A fresh fixture per size, reused across presets, so each Choose/Generate pair replaces
        // the previous preset's frames.
        EffectFixture f;
        f.Bind(w, h);
        f.SetText(QString());
        for (int preset = 0; preset < 6; ++preset) {
            SCOPED_TRACE(testing::Message() << w << "x" << h << " preset " << preset);
            f.Choose(eefPlasma, preset);
            ASSERT_EQ(f.Generate(), ecOK);
            ASSERT_EQ(f.Frames().size(), 255u);
            for (int i = 0; i < 255; ++i) {
                const TFrm &frame = f.Frames()[static_cast<size_t>(i)];
                for (int y = 0; y < h; ++y) {
                    const int r = h - 1 - y; // rows count from the bottom
                    for (int x = 0; x < w; ++x) {
                        // X follows the column shifted left by the frame number, and Y follows the
                        // row from the bottom shifted up by it. C depends only on the frame,
                        // through s[s[i]]. The & 255 wraps each index into the table's period,
                        // which matters at 272 columns.
                        const int terms[3] = {s[static_cast<size_t>((x - i) & 255)], s[static_cast<size_t>((r + i) & 255)],
                                              s[static_cast<size_t>(s[static_cast<size_t>(i)])]};
                        const int a = terms[assignment[preset][0]];
                        const int b = terms[assignment[preset][1]];
                        const int c = terms[assignment[preset][2]];
                        // Example for preset 0, frame 0, bottom-left: a = Y = s[0] = 131, b = X =
                        // 131, c = C = s[131] = 115. That gives 18.864 + 76.897 + 34.385 =
                        // 130.146, and 130.146 / 17 = 7.66, truncated to 7.
                        const int level = static_cast<int>((a * 0.144 + b * 0.587 + c * 0.299) * (1.0 / 17));
                        ASSERT_EQ(f.Level(frame, x, y), level) << "frame " << i << " at " << x << "," << y;
                    }
                }
            }
        }
    }
}

// Presets 0 and 4 share the same assignment row {1, 0, 2}, so they must give identical frames.
TEST(PlasmaEffect, PresetsOneAndFiveAreTheSameAndTextGoesOver)
{
    EffectFixture f;
    f.Bind(32, 8);
    f.SetText(QString());
    f.Choose(eefPlasma, 0);
    ASSERT_EQ(f.Generate(), ecOK);
    const std::vector<TFrm> first = f.Frames();
    // Bottom-left pixel of the first frame: X = Y = 131, C = 115: level 7.
    EXPECT_EQ(f.Level(first[0], 0, 7), 7);
    f.Choose(eefPlasma, 4);
    ASSERT_EQ(f.Generate(), ecOK);
    for (size_t i = 0; i < first.size(); ++i)
        ASSERT_EQ(f.Frames()[i].Pixels, first[i].Pixels) << i;

    // The pattern never reaches 15; a text does.
    int highest = 0;
    // The highest level over all frames of the pattern alone, used to show that a text's 15 stands
    // out.
    for (const TFrm &frame : first)
        highest = std::max(highest, EffectFixture::MaxLevel(frame));
    EXPECT_LT(highest, 15);
    // A new text with the same preset still selected. The next Generate draws it over the plasma.
    f.SetText(QStringLiteral("A"), 8);
    ASSERT_EQ(f.Generate(), ecOK);
    EXPECT_EQ(EffectFixture::MaxLevel(f.Frames()[0]), 15);
}

// ---- Rotation -------------------------------------------------------------------------------

// Frame k of a turn in N frames, computed as written: the whole square, then its middle.
std::vector<TPixelLevel> Turned(const std::vector<TPixelLevel> &source, int w, int h, int n, int k)
{
    // d is the truncated diagonal and s rounds it up to a multiple of 4. For 64 x 16: sqrt(4352) =
    // 65.97, so d = 65 and s = 68.
    const int d = static_cast<int>(std::sqrt(static_cast<double>(w * w + h * h)));
    const int s = (d + 3) / 4 * 4;
    std::vector<TPixelLevel> square(static_cast<size_t>(s * s), 0);
    // The source is centred in the s x s square. For 64 x 16 the offsets are (68 - 64) / 2 = 2
    // columns and (68 - 16) / 2 = 26 rows.
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            square[static_cast<size_t>((y + (s - h) / 2) * s + x + (s - w) / 2)] = source[static_cast<size_t>(y * w + x)];
    const float a = 360.0f / static_cast<float>(n);
    const float theta = static_cast<float>(static_cast<float>(k) * a * 3.14159265359 / 180);
    const float c = static_cast<float>(std::cos(static_cast<double>(theta)));
    const float sn = static_cast<float>(std::sin(static_cast<double>(theta)));
    const float r = static_cast<float>(d) * 0.5f;
    // tx and ty make (r, r) a fixed point. With j = i = r, sx = r·c - r·sn + (1 - c)·r + sn·r = r,
    // so the turn is about the middle of the d x d area, not of the s x s square.
    const float tx = (1 - c) * r + sn * r;
    const float ty = -sn * r + (1 - c) * r;
    std::vector<TPixelLevel> turned(static_cast<size_t>(s * s), 0);
    // Only the d x d corner of the output is filled. Rows and columns from d to s - 1 keep 0, as
    // does any pixel whose rotated source lies outside d x d.
    for (int i = 0; i < d; ++i)
        for (int j = 0; j < d; ++j) {
            const float fj = static_cast<float>(j);
            const float fi = static_cast<float>(i);
            // The cast truncates toward zero, so small negative coordinates such as -0.5 become 0
            // and still count as inside.
            const int sx = static_cast<int>(fj * c - fi * sn + tx);
            const int sy = static_cast<int>(fj * sn + fi * c + ty);
            if (sx >= 0 && sx < d && sy >= 0 && sy < d)
                turned[static_cast<size_t>(i * s + j)] = square[static_cast<size_t>(sy * s + sx)];
        }
    std::vector<TPixelLevel> frame(static_cast<size_t>(w * h));
    // Reads the middle back out with the same offsets. (h - s) / 2 = -26 for 64 x 16, so display
    // row y is square row y + 26, and display column 63 is square column 65 = d, which is never
    // written.
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            frame[static_cast<size_t>(y * w + x)] = turned[static_cast<size_t>((y - (h - s) / 2) * s + x - (w - s) / 2)];
    return frame;
}

TEST(RotationEffect, FramesFollowTheMappingAndRunBackwardsForClockwise)
{
    EffectFixture f;
    f.Bind(64, 16);
    f.GradientSource();
    // The source is captured before any effect is generated, to serve as the input of Turned.
    const std::vector<TPixelLevel> source = f.SourcePixels();
    f.Choose(eefRotate, 1); // counterclockwise, 10 frames
    // Overrides the preset's frame count, so the angle step becomes 360 / 7 degrees.
    f.Helper().Options["FramesCount"] = 7;
    ASSERT_EQ(f.Generate(), ecOK);
    const std::vector<TFrm> ccw = f.Frames();
    ASSERT_EQ(ccw.size(), 7u);
    for (int k = 0; k < 7; ++k)
        EXPECT_EQ(ccw[static_cast<size_t>(k)].Pixels, Turned(source, 64, 16, 7, k)) << k;

    f.Choose(eefRotate, 0);
    f.Helper().Options["FramesCount"] = 7;
    ASSERT_EQ(f.Generate(), ecOK);
    ASSERT_EQ(f.Frames().size(), 7u);
    // Clockwise is the counterclockwise sequence reversed: frame k equals counterclockwise frame 6
    // - k.
    for (size_t k = 0; k < 7; ++k)
        EXPECT_EQ(f.Frames()[k].Pixels, ccw[6 - k].Pixels) << k;
}

TEST(RotationEffect, FirstCounterclockwiseFrameIsTheSourceAndColumnsBeyondTheDiagonalStayOff)
{
    EffectFixture f;
    f.Bind(64, 16); // D = 65, s = 68: display column 63 lies on square column 65
    f.UniformSource(9);
    f.Choose(eefRotate, 1);
    ASSERT_EQ(f.Generate(), ecOK);
    std::vector<TPixelLevel> expected = f.Uniform(9);
    // Frame 0 has theta = 0, c = 1 and sn = 0, so the mapping is the identity over d x d. Only
    // column 63, at square column 65 (beyond d), stays 0.
    for (int y = 0; y < 16; ++y)
        expected[static_cast<size_t>(y * 64 + 63)] = 0;
    EXPECT_EQ(f.Frames()[0].Pixels, expected);
    for (const TFrm &frame : f.Frames())
        for (int y = 0; y < 16; ++y)
            ASSERT_EQ(f.Level(frame, 63, y), 0);
}

// ---- Zoom -----------------------------------------------------------------------------------

TEST(ZoomEffect, FactorZeroShowsOnlyTheFillAndToOneEndsOnTheSource)
{
    EffectFixture f;
    f.Bind(64, 16);
    f.UniformSource(9);
    f.Helper().Image1.FillColor = LevelColors[3];
    f.Choose(eefZoom, 0); // 0 to 1
    ASSERT_EQ(f.Generate(), ecOK);
    ASSERT_EQ(f.Frames().size(), 26u);
    // The first frame has factor 0, so nothing of the source shows and every pixel has the fill
    // colour's level.
    EXPECT_EQ(f.Frames()[0].Pixels, f.Uniform(3));
    EXPECT_EQ(f.Frames().back().Pixels, f.Uniform(9));
    EXPECT_EQ(f.Frames().back().DisplayTime, 500u);
    // Half way the source covers the middle: z = 0.48 gives 30 x 7 pixels at (16, 4).
    const TFrm &half = f.Frames()[12];
    // The box is inclusive: columns 16 to 45 are 30 wide and rows 4 to 10 are 7 tall.
    EXPECT_EQ(f.BoxOf(half, 9), (vx5test::TBox{16, 4, 45, 10}));
}

TEST(ZoomEffect, ZoomingInStartsOnTheSourceAndKeepsItsMiddle)
{
    EffectFixture f;
    f.Bind(64, 16);
    f.GradientSource();
    const std::vector<TPixelLevel> source = f.SourcePixels();
    f.Choose(eefZoom, 1); // 1 to 3
    ASSERT_EQ(f.Generate(), ecOK);
    EXPECT_EQ(f.Frames()[0].Pixels, source);
    // Enlarged about the middle: the middle columns keep their levels roughly, the edges
    // show what lay nearer the middle.
    const TFrm &last = f.Frames().back();
    EXPECT_NEAR(f.Level(last, 32, 8), source[8 * 64 + 32], 1);
    // These two comparisons only hold for a source whose levels rise from column 0 toward column
    // 63 along row 8.
    EXPECT_GT(f.Level(last, 0, 8), source[8 * 64 + 0]);
    EXPECT_LT(f.Level(last, 63, 8), source[8 * 64 + 63]);
}

// ---- Magnifying glass -----------------------------------------------------------------------

TEST(MagnifyingGlassEffect, LensShowsTheEnlargedMiddleWithItsOutline)
{
    const int w = 80;
    const int h = 16;
    // For an 80-column display the lens is 16 columns wide.
    const int lens = w / 5;
    for (int preset = 0; preset < 4; ++preset) {
        SCOPED_TRACE(testing::Message() << "preset " << preset);
        EffectFixture f;
        f.Bind(w, h);
        f.GradientSource();
        const std::vector<TPixelLevel> source = f.SourcePixels();
        f.Choose(eefMagnifier, preset);
        ASSERT_EQ(f.Generate(), ecOK);
        // Direction and size are read from the options the preset wrote, so each preset checks its
        // own pair.
        const bool fromLeft = f.Helper().Options.at("Direction") == 1;
        const int m = f.Helper().Options.at("Size");
        // ox and oy pick which part under the lens is enlarged. With m = 2: ox = 8 and oy = 8, so
        // lens column u = 1 shows source column x + 4 and u = 14 shows x + 11. The lens thus shows
        // the middle 8 of its 16 columns doubled.
        const int ox = m == 2 ? m * lens / 4 : m * lens / 3;
        const int oy = m == 2 ? m * h / 4 : m * h / 3;
        // 96 frames: the lens moves one column per frame from fully outside at one side to fully
        // outside at the other.
        ASSERT_EQ(f.Frames().size(), static_cast<size_t>(w + lens));
        for (size_t n = 0; n < f.Frames().size(); ++n) {
            // From the left the lens starts at -15, with only its last column visible. Otherwise
            // it starts at 79 with only its first column visible. In the last frame (n = 95) x is
            // 80 or -16, so the lens is wholly off the display.
            const int x = fromLeft ? -lens + 1 + static_cast<int>(n) : w - 1 - static_cast<int>(n);
            std::vector<TPixelLevel> expected = source;
            for (int u = 0; u < lens; ++u) {
                if (x + u < 0 || x + u >= w)
                    continue;
                for (int v = 0; v < h; ++v) {
                    // The outermost row and column of the lens form an outline of level 5. Only
                    // its inner cells show enlarged source.
                    int level = 5;
                    if (u > 0 && u < lens - 1 && v > 0 && v < h - 1) {
                        // Lens columns beyond the source show 0.
                        const int column = x + (ox + u) / m;
                        level = column >= 0 && column < w ? source[static_cast<size_t>((oy + v) / m * w + column)] : 0;
                    }
                    expected[static_cast<size_t>(v * w + x + u)] = static_cast<TPixelLevel>(level);
                }
            }
            ASSERT_EQ(f.Frames()[n].Pixels, expected) << "frame " << n;
        }
        // The lens enters at the edge it comes from; the last frame is the plain source.
        const TFrm &first = f.Frames().front();
        // In frame 0 the one visible lens column is an outline column, so the entering edge reads
        // 5.
        EXPECT_EQ(f.Level(first, fromLeft ? 0 : w - 1, 5), 5);
        EXPECT_EQ(f.Frames().back().Pixels, source);
    }
}

} // namespace
