// The Passing effect: text and pictures crossing the display in the four directions.
#include "EffectFixture.h"

#include <gtest/gtest.h>

#include <QRandomGenerator>
#include <QTransform>

using vx5test::EffectFixture;
using vx5test::TBox;

namespace {

class PassingEffect : public testing::Test
{
protected:
    void SetUp() override
    {
        f.Bind(96, 32);
        f.SetText(QStringLiteral("Hello"), 10);
        f.Text().FontQuality = FontQualityNonAntialiased;
    }

    // Width and height of the text in the source font, measured as the effect measures.
    std::pair<int, int> TextSize()
    {
        f.Generator->PrepareGeneration();
        const TLevelBitmap &s = f.Generator->SourceBitmap;
        int w = 0;
        const QStringList lines = f.Text().Text.split(QStringLiteral("\r\n"));
        for (const QString &line : lines)
            w = std::max(w, s.TextWidth(line));
        return {w, s.TextHeight() * static_cast<int>(lines.size())};
    }

    EffectFixture f;
};

TEST_F(PassingEffect, TextFrameCountsInEveryDirection)
{
    const auto [tw, th] = TextSize();
    ASSERT_GT(tw, 10);
    struct Row
    {
        int preset;
        int frames;
    };
    const Row rows[] = {{0, 96 + tw + 1}, {1, 96 + tw + 1}, {2, 32 + th + 1}, {3, 32 + th + 1}};
    for (const Row &r : rows) {
        f.Choose(eefMove, r.preset);
        ASSERT_EQ(f.Generate(), ecOK);
        EXPECT_EQ(f.Frames().size(), static_cast<size_t>(r.frames)) << r.preset;
        for (const TFrm &frame : f.Frames())
            ASSERT_EQ(frame.DisplayTime, 17u);
    }
}

TEST_F(PassingEffect, TextEntersAtTheRightAndLeavesAtTheLeft)
{
    f.Text().Placement = 3; // top centre
    const auto [tw, th] = TextSize();
    f.Choose(eefMove, 0);
    ASSERT_EQ(f.Generate(), ecOK);
    const std::vector<TFrm> &frames = f.Frames();
    EXPECT_TRUE(f.BoxOf(frames.front()).Empty()); // left edge at x = 96
    EXPECT_TRUE(f.BoxOf(frames.back()).Empty());  // right edge at x = 0
    // One pixel per frame to the left.
    const TBox a = f.BoxOf(frames[40]);
    const TBox b = f.BoxOf(frames[41]);
    ASSERT_FALSE(a.Empty());
    EXPECT_EQ(b.left, a.left - 1);
    EXPECT_EQ(b.right, a.right - 1);
    // The text's rectangle starts at 96 - i in frame i.
    const TBox inside = f.BoxOf(frames[static_cast<size_t>(tw + 20)]);
    EXPECT_GE(inside.left, 96 - tw - 20);
    EXPECT_LT(inside.right, 96 - 20);

    f.Choose(eefMove, 1);
    ASSERT_EQ(f.Generate(), ecOK);
    const TBox c = f.BoxOf(f.Frames()[40]);
    const TBox d = f.BoxOf(f.Frames()[41]);
    EXPECT_EQ(d.left, c.left + 1);
}

TEST_F(PassingEffect, TwoLinesPassUpwardsWithTwiceTheLineHeight)
{
    f.SetText(QStringLiteral("Up\nUp"), 10); // a Linux line end
    f.Text().FontQuality = FontQualityNonAntialiased;
    f.Choose(eefMove, 3);
    ASSERT_EQ(f.Generate(), ecOK);
    const int lineHeight = f.Generator->SourceBitmap.TextHeight();
    EXPECT_EQ(f.Frames().size(), static_cast<size_t>(32 + 2 * lineHeight + 1));
    EXPECT_TRUE(f.BoxOf(f.Frames().front()).Empty());
    EXPECT_TRUE(f.BoxOf(f.Frames().back()).Empty());
    const TBox a = f.BoxOf(f.Frames()[20]);
    const TBox b = f.BoxOf(f.Frames()[21]);
    EXPECT_EQ(b.top, a.top - 1);
}

TEST_F(PassingEffect, TextOverAStillBackground)
{
    f.Text().Background.Kind = bkSolid;
    f.Text().Background.Color1 = LevelColors[3];
    f.Choose(eefMove, 0);
    ASSERT_EQ(f.Generate(), ecOK);
    for (const TFrm &frame : {f.Frames().front(), f.Frames().back()})
        EXPECT_EQ(frame.Pixels, std::vector<TPixelLevel>(96 * 32, 3));
}

TEST_F(PassingEffect, PictureFittedIntoTheStripInEveryMode)
{
    struct Row
    {
        int displayW;
        int displayH;
        int pictureW;
        int pictureH;
        uint8_t mode;
        int stripW;        // width of what moves
        int pictureWidth;  // lit columns of the picture when fully inside
    };
    const Row rows[] = {
        {64, 16, 200, 100, idmFitHeight, 64, 32},
        {32, 16, 200, 100, idmFitHeight, 32, 32},
        {32, 16, 400, 50, idmFitHeight, 32, 32}, // wider than the strip: cut at both sides
        {32, 16, 16, 32, idmFitWidth, 32, 32},
        {32, 16, 10, 10, idmStretch, 32, 32},
        {32, 16, 10, 10, idmTile, 32, 32},
        {32, 16, 40, 10, idmCentre, 40, 40},
    };
    for (const Row &r : rows) {
        SCOPED_TRACE(testing::Message() << r.pictureW << "x" << r.pictureH << " on " << r.displayW
                                        << "x" << r.displayH << " mode " << int(r.mode));
        EffectFixture g;
        g.Bind(r.displayW, r.displayH);
        g.SetText(QString());
        g.Choose(eefMove, 0, ckImage);
        g.SetPicture(g.WritePicture(QStringLiteral("p.png"), r.pictureW, r.pictureH, Qt::white), r.mode, 2);
        ASSERT_EQ(g.Generate(), ecOK);
        ASSERT_EQ(g.Frames().size(), static_cast<size_t>(r.displayW + r.stripW + 1));
        // First frame: only the fill colour; the strip's left edge at the display's width.
        EXPECT_EQ(g.Frames().front().Pixels,
                  std::vector<TPixelLevel>(static_cast<size_t>(r.displayW * r.displayH), 2));
        EXPECT_EQ(g.Frames().back().Pixels, g.Frames().front().Pixels);
        // Strip at x = 0 (frame displayW): the picture's lit columns.
        const TFrm &atZero = g.Frames()[static_cast<size_t>(r.displayW)];
        const TBox box = g.BoxOf(atZero, 15);
        EXPECT_EQ(box.Width(), std::min(r.pictureWidth, r.displayW));
    }
}

TEST_F(PassingEffect, PictureOnA64x16DisplayPassesIn129Frames)
{
    f.Bind(64, 16);
    f.SetText(QString());
    f.Choose(eefMove, 1, ckImage);
    f.SetPicture(f.WritePicture(QStringLiteral("p.png"), 200, 100, Qt::white), idmFitHeight);
    ASSERT_EQ(f.Generate(), ecOK);
    ASSERT_EQ(f.Frames().size(), 129u);
    // The 32 x 16 picture is centred in the 64-pixel strip: with the strip at x = 0 it
    // covers columns 16 to 47.
    EXPECT_EQ(f.BoxOf(f.Frames()[64], 15), (TBox{16, 0, 47, 15}));
}

TEST_F(PassingEffect, VerticalPictureIsCentredAcross)
{
    f.Bind(32, 16);
    f.SetText(QString());
    f.Choose(eefMove, 2, ckImage);
    f.SetPicture(f.WritePicture(QStringLiteral("p.png"), 8, 4, Qt::white), idmCentre);
    ASSERT_EQ(f.Generate(), ecOK);
    // The strip is the display's width and the picture's height: 16 + 4 + 1 frames.
    ASSERT_EQ(f.Frames().size(), 21u);
    EXPECT_EQ(f.BoxOf(f.Frames()[4], 15), (TBox{12, 0, 19, 3}));
    EXPECT_EQ(f.BoxOf(f.Frames()[5], 15), (TBox{12, 1, 19, 4}));
}

TEST_F(PassingEffect, CentredPictureColoursBecomeLevelsByLuminance)
{
    f.Bind(16, 8);
    f.SetText(QString());
    f.Choose(eefMove, 0, ckImage);
    QImage picture(3, 1, QImage::Format_RGB32);
    picture.setPixel(0, 0, qRgb(0, 255, 0)); // luminance 149: level 9, not transparent
    picture.setPixel(1, 0, qRgb(0, 0, 255)); // luminance 29: level 1
    picture.setPixel(2, 0, qRgb(255, 0, 0)); // luminance 76: level 4
    f.SetPicture(f.WritePicture(QStringLiteral("rgb.png"), picture), idmCentre);
    ASSERT_EQ(f.Generate(), ecOK);
    // Strip 3 x 8 at x = 0 in frame 16: the picture in its middle row.
    const TFrm &frame = f.Frames().at(16);
    EXPECT_EQ(f.Level(frame, 0, 3), 9);
    EXPECT_EQ(f.Level(frame, 1, 3), 1);
    EXPECT_EQ(f.Level(frame, 2, 3), 4);
}

TEST_F(PassingEffect, TextRidesOnThePicture)
{
    f.Bind(64, 16);
    f.SetText(QStringLiteral("X"), 8);
    f.Text().TextColor = LevelColors[11];
    f.Choose(eefMove, 0, ckImage);
    f.SetPicture(f.WritePicture(QStringLiteral("black.png"), 64, 16, Qt::black), idmStretch);
    ASSERT_EQ(f.Generate(), ecOK);
    const TBox atZero = f.BoxOf(f.Frames()[64], 11);
    const TBox later = f.BoxOf(f.Frames()[74], 11);
    ASSERT_FALSE(atZero.Empty());
    EXPECT_EQ(later.left, atZero.left - 10);
}

TEST_F(PassingEffect, APictureAndThenTheSamePictureRotatedPassAsAFreshGeneratorPassesThem)
{
    // Fitted to the height or the width, a picture is converted twice a run with the
    // generator's one converter: plainly as the source, then dithered for the strip. A
    // photograph and then the same one rotated have as many pixels in other widths.
    QRandomGenerator random(77);
    QImage portrait(480, 640, QImage::Format_RGB32);
    for (int y = 0; y < portrait.height(); ++y)
        for (int x = 0; x < portrait.width(); ++x)
            portrait.setPixel(x, y, qRgb(x * 255 / 480, y * 255 / 640, random.bounded(256)));
    const QImage landscape = portrait.transformed(QTransform().rotate(90));
    const QString portraitPath = f.WritePicture(QStringLiteral("portrait.png"), portrait);
    const QString landscapePath = f.WritePicture(QStringLiteral("landscape.png"), landscape);
    struct Case
    {
        const char *what;
        uint8_t mode;
        QString first;
        QString second;
    };
    const Case cases[] = {
        {"fit height, portrait then landscape", idmFitHeight, portraitPath, landscapePath},
        {"fit height, landscape then portrait", idmFitHeight, landscapePath, portraitPath},
        {"fit width, portrait then landscape", idmFitWidth, portraitPath, landscapePath},
        {"fit width, landscape then portrait", idmFitWidth, landscapePath, portraitPath},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        EffectFixture g;
        g.Bind(64, 16);
        g.SetText(QString());
        g.Choose(eefMove, 0, ckImage);
        g.SetPicture(c.first, c.mode, 2);
        ASSERT_EQ(g.Generate(), ecOK);
        g.SetPicture(c.second, c.mode, 2);
        ASSERT_EQ(g.Generate(), ecOK);

        EffectFixture fresh;
        fresh.Bind(64, 16);
        fresh.SetText(QString());
        fresh.Choose(eefMove, 0, ckImage);
        fresh.SetPicture(c.second, c.mode, 2);
        ASSERT_EQ(fresh.Generate(), ecOK);
        ASSERT_EQ(g.Frames().size(), fresh.Frames().size());
        for (size_t i = 0; i < g.Frames().size(); ++i)
            ASSERT_EQ(g.Frames()[i].Pixels, fresh.Frames()[i].Pixels) << i;
    }
}

TEST_F(PassingEffect, MissingDirectionOtherKindsAndDirections)
{
    f.Choose(eefMove, 0);
    f.Helper().Options.clear();
    EXPECT_EQ(f.Generate(), ecNoEffectOptions);
    EXPECT_TRUE(f.Frames().empty());

    f.Choose(eefMove, 0, ckFlash);
    EXPECT_EQ(f.Generate(), ecOK);
    EXPECT_TRUE(f.Frames().empty());

    f.Choose(eefMove, 0);
    f.Helper().Options["Direction"] = 4;
    EXPECT_EQ(f.Generate(), ecOK);
    EXPECT_TRUE(f.Frames().empty());
    f.Helper().Options["Direction"] = 0x100; // taken as a byte: 0
    EXPECT_EQ(f.Generate(), ecOK);
    EXPECT_FALSE(f.Frames().empty());
}

TEST_F(PassingEffect, SameSeedSameFrames)
{
    f.Choose(eefMove, 2);
    ASSERT_EQ(f.Generate(), ecOK);
    const std::vector<TFrm> first = f.Frames();
    EffectFixture g;
    g.Bind(96, 32);
    g.SetText(QStringLiteral("Hello"), 10);
    g.Text().FontQuality = FontQualityNonAntialiased;
    g.Choose(eefMove, 2);
    ASSERT_EQ(g.Generate(), ecOK);
    ASSERT_EQ(g.Frames().size(), first.size());
    for (size_t i = 0; i < first.size(); ++i)
        ASSERT_EQ(g.Frames()[i].Pixels, first[i].Pixels) << i;
}

} // namespace
