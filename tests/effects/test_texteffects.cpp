// Changeable space, Flashing and Entry/Exit: where the text and the background are in each
// frame.
#include "EffectFixture.h"

#include "effects/Ueffecthelpers.h"

#include <gtest/gtest.h>

using vx5test::EffectFixture;
using vx5test::TBox;

namespace {

class TextEffect : public testing::Test
{
protected:
    void SetUp() override
    {
        f.Bind(64, 16);
        f.SetText(QStringLiteral("AB"), 9);
        f.Text().FontQuality = FontQualityNonAntialiased;
        f.Text().Background.Color1 = LevelColors[4];
    }

    static bool Has(const TFrm &frame, int level)
    {
        return std::find(frame.Pixels.begin(), frame.Pixels.end(), level) != frame.Pixels.end();
    }

    EffectFixture f;
};

TEST_F(TextEffect, ChangeableSpaceKeepsTheTextCentredThroughAnInvertedRectangle)
{
    f.Choose(eefSpace, 0);
    ASSERT_EQ(f.Generate(), ecOK);
    const std::vector<TFrm> &frames = f.Frames();
    ASSERT_EQ(frames.size(), 66u);
    f.Generator->PrepareGeneration();
    const int tw = f.Generator->SourceBitmap.TextWidth(f.Text().Text);
    // The rectangle starts 2 (5 + tw) wider than the display and narrows by 2 per frame:
    // from frame 37 + tw on it is inverted. The text stays centred on the rectangle's middle
    // all the way while it fits (the spacing e = 64 - n after its last letter counts to its
    // width, so the letters sit e / 2 left of the middle), and its letters close up.
    const size_t inverted = static_cast<size_t>(37 + tw);
    ASSERT_GT(inverted, 40u);
    ASSERT_LT(inverted, 60u);
    int previousWidth = 1000;
    size_t checkedInverted = 0;
    for (size_t n = 40; n + 1 < frames.size(); ++n) {
        const TBox box = f.BoxOf(frames[n], 15);
        ASSERT_FALSE(box.Empty()) << n;
        if (box.left == 0 || box.right == 63)
            continue; // does not fit yet
        const double extra = 64 - static_cast<double>(n);
        EXPECT_NEAR((box.left + box.right) / 2.0, 31.5 - extra / 2, 1.5) << n;
        EXPECT_LE(box.Width(), previousWidth) << n;
        previousWidth = box.Width();
        checkedInverted += n >= inverted ? 1 : 0;
    }
    EXPECT_GT(checkedInverted, 5u);
    // The closing frame is the source itself, for half a second.
    EXPECT_EQ(frames.back().Pixels, f.SourcePixels());
    EXPECT_EQ(frames.back().DisplayTime, 500u);

    // Flying apart: the letters spread until they leave the display.
    f.Choose(eefSpace, 1);
    ASSERT_EQ(f.Generate(), ecOK);
    ASSERT_EQ(f.Frames().size(), 65u);
    EXPECT_GT(f.BoxOf(f.Frames()[20], 15).Width(), f.BoxOf(f.Frames()[0], 15).Width());
}

// The letters are placed glyph by glyph from kept glyphs; the frames are those of the text
// rasterised whole at every spacing (the level bitmap keeping no text).
TEST(ChangeableSpace, GlyphsPlacedAtEachSpacingGiveTheFramesOfTheWholeText)
{
    struct TCase
    {
        const char *what;
        int width;
        int height;
        QString text;
        int size;
        uint8_t quality;
        uint8_t style;
        bool shadow;
        uint8_t placement;
    };
    const TCase cases[] = {
        {"fitted, antialiased", 128, 32, QStringLiteral("VX5 message"), 0, FontQualityAntialiased, 0, false, 4},
        {"shadow, italic, top left", 96, 24, QStringLiteral("Jazz fit"), 14, FontQualityAntialiased, FontStyleItalic,
         true, 0},
        {"two lines, bold, sharp", 64, 32, QStringLiteral("\u017B\u00F3\u0142w\r\nAB"), 11,
         FontQualityNonAntialiased, FontStyleBold, false, 8},
    };
    for (const TCase &c : cases)
        for (const int preset : {0, 1}) {
            SCOPED_TRACE(testing::Message() << c.what << ", preset " << preset);
            EffectFixture f;
            f.Bind(c.width, c.height);
            f.SetText(c.text, c.size, c.shadow);
            if (c.size == 0)
                f.Text().SizeMode = 0; // fitted to the display
            f.Text().FontQuality = c.quality;
            f.Text().FontStyle = c.style;
            f.Text().Placement = c.placement;
            f.Text().Background.Kind = bkGradient;
            f.Text().Background.Color1 = LevelColors[2];
            f.Text().Background.Color2 = LevelColors[9];
            f.Text().TextColor = LevelColors[14];
            f.Text().ShadowColor = LevelColors[5];
            f.Choose(eefSpace, preset);
            ASSERT_EQ(f.Generate(), ecOK);
            const std::vector<TFrm> placed = f.Frames();
            EXPECT_GT(f.Generator->TextStamps.GlyphPlacements(), placed.size() / 2);

            TLevelBitmap::SetTextCacheEnabled(false);
            const eErrorCode whole = f.Generate();
            TLevelBitmap::SetTextCacheEnabled(true);
            ASSERT_EQ(whole, ecOK);
            ASSERT_EQ(f.Frames().size(), placed.size());
            for (size_t i = 0; i < placed.size(); ++i) {
                ASSERT_EQ(f.Frames()[i].Pixels, placed[i].Pixels) << "frame " << i;
                ASSERT_EQ(f.Frames()[i].DisplayTime, placed[i].DisplayTime) << "frame " << i;
            }
        }
}

TEST_F(TextEffect, FlashingPairsForEveryBackgroundAndForegroundChoice)
{
    enum TLook { Background, BackgroundAndText, TextOnBlack, Black };
    struct Row
    {
        int bkg;
        int frg;
        TLook first;
        TLook second;
    };
    const Row rows[] = {
        {1, 0, BackgroundAndText, TextOnBlack},
        {0, 1, Background, BackgroundAndText},
        {1, 1, Background, TextOnBlack},
        {0, 0, Black, Black},
    };
    for (const Row &r : rows) {
        SCOPED_TRACE(testing::Message() << "BKG " << r.bkg << " FRG " << r.frg);
        f.Choose(eefBlink, 0);
        f.Helper().Options["BKG"] = r.bkg;
        f.Helper().Options["FRG"] = r.frg;
        f.Helper().Options["Repeats"] = 3; // odd: ends on a first-phase frame
        ASSERT_EQ(f.Generate(), ecOK);
        ASSERT_EQ(f.Frames().size(), 3u);
        for (size_t i = 0; i < 3; ++i) {
            const TLook look = i % 2 == 0 ? r.first : r.second;
            const TFrm &frame = f.Frames()[i];
            EXPECT_EQ(frame.DisplayTime, 200u);
            EXPECT_EQ(Has(frame, 4), look == Background || look == BackgroundAndText) << i;
            EXPECT_EQ(Has(frame, 15), look == BackgroundAndText || look == TextOnBlack) << i;
            if (look == BackgroundAndText) {
                EXPECT_EQ(frame.Pixels, f.SourcePixels()) << i;
            }
            if (look == Black) {
                EXPECT_EQ(frame.Pixels, f.Uniform(0)) << i;
            }
        }
    }
}

TEST_F(TextEffect, EntryMovesTheTextToItsPlaceAndRestsThere)
{
    f.Text().Placement = 3; // top centre
    f.Choose(eefMove_In_Out, 0); // from the right
    ASSERT_EQ(f.Generate(), ecOK);
    int tw = 0;
    int th = 0;
    TextExtent(f.Generator->SourceBitmap, f.Text().Text, tw, th);
    const int x0 = static_cast<int>((64 - tw) * 0.5);
    ASSERT_EQ(f.Frames().size(), static_cast<size_t>(64 - x0 + 2));
    EXPECT_FALSE(Has(f.Frames().front(), 15)); // left edge at x = 64
    const TBox a = f.BoxOf(f.Frames()[10], 15);
    const TBox b = f.BoxOf(f.Frames()[11], 15);
    EXPECT_EQ(b.left, a.left - 1);
    EXPECT_LE(a.top, 2); // in the top row of the grid
    // The last moving frame has the text at x0; the resting frame is the source.
    const TBox resting = f.BoxOf(f.Frames()[f.Frames().size() - 2], 15);
    EXPECT_GE(resting.left, x0);
    EXPECT_LE(resting.left, x0 + 2);
    EXPECT_EQ(f.Frames().back().Pixels, f.SourcePixels());
    EXPECT_EQ(f.Frames().back().DisplayTime, 500u);
}

TEST_F(TextEffect, ExitsAreEntriesBackwards)
{
    for (int direction = 0; direction < 4; ++direction) {
        SCOPED_TRACE(testing::Message() << "direction " << direction);
        f.Choose(eefMove_In_Out, direction);
        ASSERT_EQ(f.Generate(), ecOK);
        const std::vector<TFrm> entry = f.Frames();
        f.Choose(eefMove_In_Out, direction + 4);
        ASSERT_EQ(f.Generate(), ecOK);
        ASSERT_EQ(f.Frames().size(), entry.size());
        for (size_t i = 0; i < entry.size(); ++i) {
            ASSERT_EQ(f.Frames()[i].Pixels, entry[entry.size() - 1 - i].Pixels) << i;
            ASSERT_EQ(f.Frames()[i].DisplayTime, entry[entry.size() - 1 - i].DisplayTime) << i;
        }
    }
}

TEST_F(TextEffect, APictureEntersAsTheWholeSourceOverTheFill)
{
    f.SetText(QString());
    f.Choose(eefMove_In_Out, 2, ckImage); // from the top
    f.SetPicture(f.WritePicture(QStringLiteral("white.png"), 64, 16, Qt::white), idmCentre, 2);
    ASSERT_EQ(f.Generate(), ecOK);
    ASSERT_EQ(f.Frames().size(), 18u); // y = -16 .. 0, then the resting frame
    EXPECT_EQ(f.Frames()[0].Pixels, f.Uniform(2));
    EXPECT_EQ(f.BoxOf(f.Frames()[6], 15), (TBox{0, 0, 63, 5}));
    EXPECT_EQ(f.Frames()[16].Pixels, f.Uniform(15));
    EXPECT_EQ(f.Frames()[17].Pixels, f.Uniform(15));
    EXPECT_EQ(f.Frames()[17].DisplayTime, 500u);
}

} // namespace
