// The source of an effect: line ends, font fitting, text layout and shadow, the background
// kinds, pictures placed in every display mode, and the still preview.
#include "EffectFixture.h"

#include <QPainter>

#include <functional>

#include <gtest/gtest.h>

using vx5test::EffectFixture;
using vx5test::TBox;

namespace {

TEST(SourceText, LineEndsBecomeCrLf)
{
    struct Row
    {
        const char *in;
        const char *out;
    };
    const Row rows[] = {
        {"AB", "AB"},           {"A\nB", "A\r\nB"},      {"A\r\nB", "A\r\nB"},
        {"A\rB", "A\r\nB"},     {"A\n\rB", "A\r\n\r\nB"}, {"A\r\n\nB\r", "A\r\n\r\nB\r\n"},
        {"", ""},
    };
    for (const Row &r : rows)
        EXPECT_EQ(NormalizeLineEnds(QString::fromLatin1(r.in)), QString::fromLatin1(r.out)) << r.in;
}

TEST(SourceText, PlacementGivesRectangleAndFormat)
{
    EffectFixture f;
    f.Bind(96, 32);
    f.SetText(QStringLiteral("A\nB")); // a Linux line end counts as a line like CR LF
    const int lineHeight = [&] {
        f.Generator->PrepareGeneration();
        return f.Generator->SourceBitmap.TextHeight();
    }();
    ASSERT_GT(lineHeight, 0);
    const int th = 2 * lineHeight;
    const int middle = static_cast<int>((32 - th) * 0.5);
    struct Row
    {
        uint8_t placement;
        int top;
        int bottom;
        uint32_t align;
    };
    const Row rows[] = {
        {0, 0, th, DT_LEFT},           {1, middle, middle + th, DT_LEFT},
        {2, 32 - th, 32, DT_LEFT},     {3, 0, th, DT_CENTER},
        {4, middle, middle + th, DT_CENTER}, {5, 32 - th, 32, DT_CENTER},
        {6, 0, th, DT_RIGHT},          {7, middle, middle + th, DT_RIGHT},
        {8, 32 - th, 32, DT_RIGHT},    {9, 32 - th, 32, DT_LEFT},
        {200, 32 - th, 32, DT_LEFT},
    };
    for (const Row &r : rows) {
        f.Text().Placement = r.placement;
        f.Generator->PrepareGeneration();
        EXPECT_EQ(f.Generator->TextRect, TRect(0, r.top, 96, r.bottom)) << int(r.placement);
        EXPECT_EQ(f.Generator->TextFormat, DT_NOCLIP | DT_NOPREFIX | r.align) << int(r.placement);
    }

    // The offset moves the whole rectangle.
    f.Text().Placement = 0;
    f.Text().Offset = QPoint(3, -2);
    f.Generator->PrepareGeneration();
    EXPECT_EQ(f.Generator->TextRect, TRect(3, -2, 99, th - 2));
}

TEST(SourceText, MiddleOfATallerTextTruncatesTowardsZero)
{
    EffectFixture f;
    f.Bind(64, 8);
    f.SetText(QStringLiteral("A\r\nB\r\nC"), 12);
    f.Text().Placement = 1;
    f.Generator->PrepareGeneration();
    const int th = 3 * f.Generator->SourceBitmap.TextHeight();
    ASSERT_GT(th, 8);
    EXPECT_EQ(f.Generator->TextRect.top, static_cast<int>((8 - th) * 0.5));
    EXPECT_EQ(f.Generator->TextRect.Height(), th);
}

TEST(SourceText, SizeModesFitTheFont)
{
    EffectFixture f;
    f.Bind(96, 32);
    f.Text().Text = QStringLiteral("A text much too long for so small a display, even in the smallest size there is");
    f.Text().SizeMode = 0;
    f.Generator->PrepareGeneration();
    EXPECT_EQ(f.Generator->SourceBitmap.Font().size, 2);

    f.Bind(512, 128);
    f.Text().Text = QStringLiteral(".");
    f.Generator->PrepareGeneration();
    EXPECT_EQ(f.Generator->SourceBitmap.Font().size, 72);

    // Modes 1 and 2 test one direction each: a wide, low text fits the height at a larger
    // size than the width allows.
    f.Bind(64, 64);
    f.Text().Text = QStringLiteral("WWWWWWWW");
    f.Text().SizeMode = 1;
    f.Generator->PrepareGeneration();
    const int byWidth = f.Generator->SourceBitmap.Font().size;
    f.Text().SizeMode = 2;
    f.Generator->PrepareGeneration();
    const int byHeight = f.Generator->SourceBitmap.Font().size;
    EXPECT_LT(byWidth, byHeight);
    TRect extent(0, 0, 64, 64);
    f.Generator->SourceBitmap.DrawText(f.Text().Text, extent, DT_CALCRECT | DT_NOPREFIX);
    EXPECT_LE(extent.Height(), 64);

    f.Text().SizeMode = 3;
    f.Text().FontSize = 17;
    f.Generator->PrepareGeneration();
    EXPECT_EQ(f.Generator->SourceBitmap.Font().size, 17);
    f.Text().SizeMode = 9; // other modes keep the size
    f.Generator->PrepareGeneration();
    EXPECT_EQ(f.Generator->SourceBitmap.Font().size, 17);
}

TEST(SourceText, ShadowDirections)
{
    struct Row
    {
        uint8_t direction;
        int dx;
        int dy;
    };
    const Row rows[] = {{0, 1, 1}, {1, -1, 1}, {2, 1, -1}, {3, -1, -1}, {7, -1, 1}};
    EffectFixture f;
    for (const Row &r : rows) {
        f.Text().ShadowDirection = r.direction;
        TRect rect(10, 10, 20, 20);
        f.Generator->OffsetByShadow(rect);
        EXPECT_EQ(rect, TRect(10 + r.dx, 10 + r.dy, 20 + r.dx, 20 + r.dy)) << int(r.direction);
    }
}

TEST(SourceText, TextAndShadowLevels)
{
    EffectFixture f;
    f.Bind(64, 32);
    f.SetText(QStringLiteral("I"), 20, true);
    f.Text().FontQuality = FontQualityNonAntialiased;
    f.Text().ShadowDirection = 3; // up and left
    f.Text().TextColor = LevelColors[12];
    f.Text().ShadowColor = LevelColors[5];
    TLevelBitmap bitmap;
    f.Generator->DrawSourcePreview(&bitmap);
    const TBox text = EffectFixture::BoxOf(bitmap, 12);
    const TBox all = EffectFixture::BoxOf(bitmap, 1);
    ASSERT_FALSE(text.Empty());
    EXPECT_EQ(all.left, text.left - 1);
    EXPECT_EQ(all.top, text.top - 1);
    bool shadow = false;
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 64; ++x) {
            const int level = bitmap.Pixel(x, y);
            EXPECT_TRUE(level == 0 || level == 5 || level == 12) << x << "," << y << " " << level;
            shadow = shadow || level == 5;
        }
    EXPECT_TRUE(shadow);
}

TEST(SourceBackground, Kinds)
{
    EffectFixture f;
    f.Bind(32, 16);
    f.SetText(QString());
    TEffectBackgroundOptions &bg = f.Text().Background;
    TLevelBitmap bitmap;

    bg.Kind = bkSolid;
    bg.Color1 = LevelColors[7];
    f.Generator->DrawSourcePreview(&bitmap);
    EXPECT_EQ(EffectFixture::BoxOf(bitmap, 7), (TBox{0, 0, 31, 15}));
    EXPECT_EQ(EffectFixture::BoxOf(bitmap, 8), TBox{});

    // Gradient: level 0 in the first column (row), 15 in the last.
    bg.Kind = bkGradient;
    bg.Color1 = LevelColors[0];
    bg.Color2 = LevelColors[15];
    for (const uint8_t direction : {uint8_t(0), uint8_t(1)}) {
        bg.GradientDirection = direction;
        f.Generator->DrawSourcePreview(&bitmap);
        const bool vertical = direction == 1;
        EXPECT_EQ(bitmap.Pixel(0, 0), 0);
        EXPECT_EQ(vertical ? bitmap.Pixel(0, 15) : bitmap.Pixel(31, 0), 15);
        EXPECT_EQ(vertical ? bitmap.Pixel(31, 0) : bitmap.Pixel(0, 15), 0);
    }

    // Picture: a 16 x 16 white picture centred over colour 1.
    bg.Kind = bkPicture;
    bg.Color1 = LevelColors[2];
    bg.Image.Path = f.WritePicture(QStringLiteral("bg.png"), 16, 16, Qt::white);
    bg.Image.DisplayMode = idmCentre;
    f.Generator->DrawSourcePreview(&bitmap);
    EXPECT_EQ(EffectFixture::BoxOf(bitmap, 15), (TBox{8, 0, 23, 15}));
    EXPECT_EQ(bitmap.Pixel(0, 0), 2);

    // A given bitmap.
    bg.Kind = bkBitmap;
    TLevelBitmap given(32, 16, 0);
    given.SetPixel(3, 4, 11);
    f.Text().Bitmap.Assign(given);
    f.Generator->DrawSourcePreview(&bitmap);
    EXPECT_EQ(EffectFixture::BoxOf(bitmap, 1), (TBox{3, 4, 3, 4}));
    EXPECT_EQ(bitmap.Pixel(3, 4), 11);
}

// A given bitmap of another size must not shrink the backgrounds drawn after it.
TEST(SourceBackground, DrawnKindsCoverTheDisplayAfterASmallerGivenBitmap)
{
    EffectFixture f;
    f.Bind(32, 16);
    f.SetText(QString());
    TEffectBackgroundOptions &bg = f.Text().Background;
    bg.Kind = bkBitmap;
    f.Text().Bitmap.Assign(TLevelBitmap(10, 4, 3));
    f.Generator->PrepareGeneration();

    // Colour 1 is level 0 for the gradients and 15 for the solid colour; colour 2 is 15.
    // The points lie outside the 10 x 4 bitmap: the first and the last pixel of the run.
    struct Row
    {
        uint8_t kind;
        uint8_t direction;
        int firstX, firstY, firstLevel;
        int lastX, lastY;
    };
    const Row rows[] = {
        {bkSolid, 0, 0, 15, 15, 31, 15},
        {bkGradient, 0, 0, 15, 0, 31, 15},
        {bkGradient, 1, 31, 0, 0, 31, 15},
    };
    for (const Row &r : rows) {
        bg.Kind = bkBitmap;
        f.Generator->PrepareGeneration();
        bg.Kind = r.kind;
        bg.GradientDirection = r.direction;
        bg.Color1 = LevelColors[static_cast<size_t>(r.firstLevel)];
        bg.Color2 = LevelColors[15];
        f.Generator->PrepareGeneration();
        const TLevelBitmap &background = f.Generator->BackgroundBitmap;
        ASSERT_EQ(background.Width(), 32) << int(r.kind);
        ASSERT_EQ(background.Height(), 16) << int(r.kind);
        EXPECT_EQ(background.Pixel(r.firstX, r.firstY), r.firstLevel) << int(r.kind);
        EXPECT_EQ(background.Pixel(r.lastX, r.lastY), 15) << int(r.kind);
    }
}

TEST(SourceBackground, MissingBackgroundPictureIsReportedForText)
{
    EffectFixture f;
    f.SetText(QStringLiteral("A"));
    f.Choose(eefStatic, 0);
    f.Text().Background.Kind = bkPicture;
    f.Text().Background.Image.Path = f.Folder.filePath(QStringLiteral("none.png"));
    EXPECT_EQ(f.Generate(), ecFileError);
    EXPECT_TRUE(f.Frames().empty());
}

// A picture placed by every display mode, as the Static effect shows it.
TEST(SourcePicture, EveryDisplayMode)
{
    struct Row
    {
        int displayW;
        int displayH;
        int pictureW;
        int pictureH;
        uint8_t mode;
        TBox box; // pixels of the white picture
    };
    const Row rows[] = {
        {32, 16, 200, 100, idmFitHeight, {0, 0, 31, 15}},
        {96, 32, 128, 128, idmFitHeight, {32, 0, 63, 31}},
        {32, 16, 100, 20, idmFitWidth, {0, 4, 31, 9}},
        {32, 16, 8, 40, idmStretch, {0, 0, 31, 15}},
        {96, 32, 100, 10, idmCentre, {0, 11, 95, 20}},
        {32, 16, 10, 6, idmCentre, {11, 5, 20, 10}},
        // A picture of the display's size is copied 1:1 in the scaling modes too.
        {32, 16, 32, 16, idmFitHeight, {0, 0, 31, 15}},
        {32, 16, 32, 16, idmFitWidth, {0, 0, 31, 15}},
    };
    for (const Row &r : rows) {
        SCOPED_TRACE(testing::Message() << r.pictureW << "x" << r.pictureH << " on " << r.displayW
                                        << "x" << r.displayH << " mode " << int(r.mode));
        EffectFixture f;
        f.Bind(r.displayW, r.displayH);
        f.SetText(QString());
        f.Choose(eefStatic, 0, ckImage);
        f.SetPicture(f.WritePicture(QStringLiteral("p.png"), r.pictureW, r.pictureH, Qt::white), r.mode);
        ASSERT_EQ(f.Generate(), ecOK);
        ASSERT_EQ(f.Frames().size(), 1u);
        EXPECT_EQ(f.BoxOf(f.Frames()[0], 8), r.box);
        EXPECT_EQ(f.BoxOf(f.Frames()[0], 1), r.box); // nothing else lit on the black fill
    }
}

// A picture thousands of times wider than high, fitted to the display's height, scales
// beyond the int range: its extent is held, and the display shows the middle of the strip.
TEST(SourcePicture, ExtremeAspectRatiosStayInRange)
{
    struct Row
    {
        int displayW, displayH, pictureW, pictureH;
        uint8_t mode;
    };
    const Row rows[] = {
        {64, 4096, 600000, 1, idmFitHeight},
        {4096, 64, 1, 600000, idmFitWidth},
    };
    for (const Row &r : rows) {
        EffectFixture f;
        ASSERT_TRUE(f.Bind(r.displayW, r.displayH));
        f.Generator->SourceBitmap = TLevelBitmap(r.pictureW, r.pictureH, 9);
        TLevelBitmap target;
        f.Generator->PrepareBlackBitmap(&target);
        f.Generator->PlacePicture(&target, r.mode);
        EXPECT_EQ(EffectFixture::BoxOf(target, 9), (TBox{0, 0, r.displayW - 1, r.displayH - 1}))
            << int(r.mode);
        EXPECT_EQ(EffectFixture::BoxOf(target, 10), TBox{}) << int(r.mode);
    }

    const struct
    {
        float factor;
        int length;
        int extent;
    } extents[] = {
        {0.25f, 128, 32}, {1.5f, 3, 4}, {0.0f, 100, 0}, {4096.0f, 600000, MaxScaledExtent},
    };
    for (const auto &e : extents)
        EXPECT_EQ(ScaledExtent(e.factor, e.length), e.extent) << e.factor << " x " << e.length;
}

TEST(SourcePicture, TilesAndCentreKeepLevelsExact)
{
    EffectFixture f;
    f.Bind(32, 16);
    f.SetText(QString());
    f.Choose(eefStatic, 0, ckImage);
    // 10 x 6, black with one white pixel at (0, 0) and a grey one (level 9) at (9, 5).
    QImage picture(10, 6, QImage::Format_RGB32);
    picture.fill(Qt::black);
    picture.setPixel(0, 0, qRgb(255, 255, 255));
    picture.setPixel(9, 5, qRgb(153, 153, 153));
    f.SetPicture(f.WritePicture(QStringLiteral("tile.png"), picture), idmTile, 3);
    ASSERT_EQ(f.Generate(), ecOK);
    const TFrm &frame = f.Frames()[0];
    for (const int x : {0, 10, 20, 30})
        for (const int y : {0, 6, 12})
            EXPECT_EQ(f.Level(frame, x, y), 15) << x << "," << y;
    EXPECT_EQ(f.Level(frame, 9, 5), 9);
    EXPECT_EQ(f.Level(frame, 29, 11), 9);
    EXPECT_EQ(f.Level(frame, 5, 3), 0);

    // Centre: the picture at ((32 - 10) / 2, (16 - 6) / 2); the fill colour around it.
    f.SetPicture(f.Helper().Image1.Path, idmCentre, 3);
    ASSERT_EQ(f.Generate(), ecOK);
    EXPECT_EQ(f.Level(f.Frames()[0], 11, 5), 15);
    EXPECT_EQ(f.Level(f.Frames()[0], 20, 10), 9);
    EXPECT_EQ(f.Level(f.Frames()[0], 0, 0), 3);
    EXPECT_EQ(f.Level(f.Frames()[0], 12, 6), 0);

    // Another mode value draws no picture: only the fill colour.
    f.SetPicture(f.Helper().Image1.Path, 9, 3);
    ASSERT_EQ(f.Generate(), ecOK);
    EXPECT_EQ(f.BoxOf(f.Frames()[0], 4), TBox{});
}

TEST(SourcePreview, CrossDisplayAndTransparentPixels)
{
    EffectFixture f;
    ASSERT_TRUE(f.BindModules(3, 3, dtCrossSingle, 0));
    f.SetText(QString());
    f.Text().Background.Kind = bkSolid;
    f.Text().Background.Color1 = LevelColors[16]; // transparent
    TLevelBitmap bitmap;
    f.Generator->DrawSourcePreview(&bitmap);
    EXPECT_EQ(EffectFixture::BoxOf(bitmap, 1), TBox{});

    f.Text().Background.Color1 = LevelColors[9];
    f.Generator->DrawSourcePreview(&bitmap);
    EXPECT_EQ(bitmap.Pixel(0, 0), 0);
    EXPECT_EQ(bitmap.Pixel(47, 47), 0);
    EXPECT_EQ(bitmap.Pixel(20, 0), 9);
    EXPECT_EQ(bitmap.Pixel(0, 20), 9);
}

TEST(SourcePreview, FlashAndMovieShowTheirLogos)
{
    struct Case
    {
        eContentKind kind;
        int x, y;
        uint8_t level;
    };
    const Case cases[] = {{ckFlash, 30, 30, 12}, {ckMovie, 18, 30, 9}, {ckMovie, 60, 64, 15}};
    for (const Case &c : cases) {
        EffectFixture f;
        f.Bind(128, 128);
        f.SetText(QString());
        f.Choose(eefStatic, 0, ckImage);
        f.Helper().ContentKind = c.kind;
        TLevelBitmap bitmap;
        f.Generator->DrawSourcePreview(&bitmap);
        EXPECT_EQ(bitmap.Pixel(c.x, c.y), c.level) << int(c.kind);
    }
}

TEST(SourcePreview, FlashAndMovieDrawNoStaleSource)
{
    EffectFixture f;
    f.Bind(32, 16);
    f.SetText(QString());
    f.Choose(eefStatic, 0, ckImage);
    f.SetPicture(f.WritePicture(QStringLiteral("w.png"), 32, 16, Qt::white), idmCentre);
    TLevelBitmap bitmap;
    f.Generator->DrawSourcePreview(&bitmap);
    EXPECT_EQ(EffectFixture::BoxOf(bitmap, 15), (TBox{0, 0, 31, 15}));

    f.Helper().ContentKind = ckFlash;
    f.Generator->DrawSourcePreview(&bitmap);
    EXPECT_EQ(bitmap.Width(), 32);
    EXPECT_EQ(EffectFixture::BoxOf(bitmap, 15).Width() < 32 || EffectFixture::BoxOf(bitmap, 15).Empty(), true);

    TLevelBitmap source;
    f.Generator->DrawSource(nullptr); // nothing for null
    f.Helper().ContentKind = ckText;
    f.Generator->PrepareGeneration();
    f.Generator->DrawSource(&source);
    EXPECT_EQ(source.Width(), 32);
    EXPECT_EQ(source.Height(), 16);
}


// Kept fitted sizes: a generator that has fitted other texts, fonts and displays before
// fits each text as a fresh one does, and changing any input fits anew.
TEST(SourceText, KeptFittedSizesMatchFreshFitting)
{
    struct Case
    {
        int width;
        int height;
        const char *text;
        uint8_t mode;
        const char *face;
        uint8_t style;
    };
    const Case cases[] = {
        {128, 32, "VX5 message", 0, "Tahoma", 0},
        {512, 128, "VX5 message", 0, "Tahoma", 0},
        {128, 32, "VX5 message", 1, "Tahoma", 0},
        {128, 32, "VX5 message", 2, "Tahoma", 0},
        {128, 32, "VX5 message", 0, "Tahoma", FontStyleBold},
        {128, 32, "VX5 message", 0, "Times New Roman", 0},
        {128, 32, "VX5\nmessage", 0, "Tahoma", 0},
        {64, 64, "WWWWWWWW", 1, "Arial", FontStyleItalic},
    };
    auto fit = [](EffectFixture &f, const Case &c) {
        f.Bind(c.width, c.height);
        f.Text().Text = QString::fromLatin1(c.text);
        f.Text().SizeMode = c.mode;
        f.Text().FontName = QString::fromLatin1(c.face);
        f.Text().FontStyle = c.style;
        f.Generator->PrepareGeneration();
        return f.Generator->SourceBitmap.Font().size;
    };
    std::vector<int> fresh;
    for (const Case &c : cases) {
        EffectFixture f;
        fresh.push_back(fit(f, c));
    }
    EXPECT_NE(fresh[0], fresh[1]);
    EffectFixture kept;
    for (int round = 0; round < 2; ++round)
        for (size_t i = 0; i < std::size(cases); ++i)
            EXPECT_EQ(fit(kept, cases[i]), fresh[i]) << "case " << i << " round " << round;
}

// Effects that show the still source under every frame draw it once and copy it. That is
// the same as drawing it again into the frame they made before, whatever that held.
TEST(SourcePreview, SourceDrawnOverAnyFrameEqualsACopyOfIt)
{
    using TSetUp = std::function<void(EffectFixture &)>;
    struct Row
    {
        const char *what;
        TSetUp setUp;
    };
    const Row rows[] = {
        {"text over a gradient, shadow, smoothed",
         [](EffectFixture &f) {
             f.GradientSource(true);
             f.SetText(QStringLiteral("VX5 Ag"), 12, true);
             f.Text().FontQuality = 4;
         }},
        {"text over a smaller given bitmap",
         [](EffectFixture &f) {
             f.SetText(QStringLiteral("VX5"), 10, false);
             f.Text().Background.Kind = bkBitmap;
             f.Text().Bitmap = TLevelBitmap(20, 9, 5);
             f.Helper().Image1.FillColor = LevelColors[2];
         }},
        {"picture fitted to the height",
         [](EffectFixture &f) {
             f.Helper().ContentKind = ckImage;
             QImage image(40, 30, QImage::Format_RGB32);
             image.fill(QColor(200, 90, 10));
             f.SetPicture(f.WritePicture(QStringLiteral("p.png"), image), idmFitHeight, 3);
         }},
        {"picture in the centre",
         [](EffectFixture &f) {
             f.Helper().ContentKind = ckImage;
             f.SetPicture(f.WritePicture(QStringLiteral("c.png"), 10, 6, QColor(30, 30, 30)), idmCentre, 1);
         }},
    };
    for (const Row &r : rows) {
        SCOPED_TRACE(r.what);
        EffectFixture f;
        f.Bind(64, 16);
        r.setUp(f);
        ASSERT_EQ(f.Generator->PrepareGeneration(), ecOK);
        TLevelBitmap copy;
        f.Generator->DrawSource(&copy);
        TLevelBitmap frame(64, 16, 0);
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 64; ++x)
                frame.SetPixel(x, y, static_cast<uint8_t>((x * 7 + y) % 17));
        f.Generator->PrepareFrameBitmap(&frame);
        f.Generator->DrawBackground(&frame);
        f.Generator->DrawEffectText(&frame);
        EXPECT_TRUE(frame.SameLevels(copy));
    }
}

} // namespace
