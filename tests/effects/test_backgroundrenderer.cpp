// The background renderer: gradient, plain level, and pictures in the five placements with
// the fill level around them, a picture that does not load, the kept picture.
#include "effects/Ubackgroundrenderer.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QImage>
#include <QTemporaryDir>

#include <algorithm>

namespace {

// A failed save is only flagged as a test failure, and the path is returned anyway.
QString WritePicture(const QTemporaryDir &dir, const QString &name, const QImage &image)
{
    const QString path = dir.filePath(name);
    EXPECT_TRUE(image.save(path));
    return path;
}

QImage Filled(int w, int h, QColor colour)
{
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(colour);
    return image;
}

} // namespace

// Every case places a picture in a 96 x 32 target. TRect holds left, top, right and bottom, with
// right and bottom exclusive.
TEST(BackgroundPlacement, RectanglesOfTheFivePlacements)
{
    struct Case
    {
        const char *what;
        uint8_t placement;
        int pw;
        int ph;
        std::vector<TRect> rects;
    };
    // Worked values. A 48 x 8 picture fitted to height 32 becomes 192 wide, so it starts at
    // (96-192)/2 = -48. A 10 x 16 picture becomes 20 x 32 and starts at 38. When centred, 11 x 5
    // starts at (42, 13), and 101 x 41 starts at (-2, -4) because the division truncates toward
    // zero. Tiles 40 x 20 repeat until they cover the target: 3 across and 2 down.
    const Case cases[] = {
        {"fill: to the height, centred across", idmFitHeight, 48, 8, {TRect(-48, 0, 144, 32)}},
        {"fill: narrow picture", idmFitHeight, 10, 16, {TRect(38, 0, 58, 32)}},
        {"fit: to the width, centred down", idmFitWidth, 48, 8, {TRect(0, 8, 96, 24)}},
        {"stretch", idmStretch, 5, 70, {TRect(0, 0, 96, 32)}},
        {"tile", idmTile, 40, 20, {TRect(0, 0, 40, 20), TRect(40, 0, 80, 20), TRect(80, 0, 120, 20),
                                   TRect(0, 20, 40, 40), TRect(40, 20, 80, 40), TRect(80, 20, 120, 40)}},
        {"centre, smaller", idmCentre, 11, 5, {TRect(42, 13, 53, 18)}},
        {"centre, larger: cut on every side", idmCentre, 101, 41, {TRect(-2, -4, 99, 37)}},
        {"a picture without pixels is never tiled", idmTile, 0, 5, {}},
        {"unknown placement", 9, 10, 10, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(PicturePlacement(c.placement, 96, 32, c.pw, c.ph), c.rects);
    }
}

TEST(BackgroundRenderer, GradientAndPlainLevel)
{
    TBackgroundRenderer renderer;
    TLevelBitmap target;
    TBackgroundLook look;
    look.Kind = bkGradient;
    look.GradientFrom = LevelColors[0];
    look.GradientTo = LevelColors[15];
    // The look starts out vertical, so the first render runs top to bottom. LevelColors[0] and
    // [15] come out as levels 0 and 15.
    ASSERT_TRUE(renderer.Render(look, 64, 16, target));
    EXPECT_EQ(target.Width(), 64);
    EXPECT_EQ(target.Pixel(30, 0), 0) << "dark at the top";
    EXPECT_EQ(target.Pixel(30, 15), 15) << "bright at the bottom";
    look.Vertical = false;
    ASSERT_TRUE(renderer.Render(look, 64, 16, target));
    EXPECT_EQ(target.Pixel(0, 8), 0) << "dark at the left";
    EXPECT_EQ(target.Pixel(63, 8), 15) << "bright at the right";
    // In a horizontal gradient, every column has one level from top to bottom.
    EXPECT_EQ(target.Pixel(32, 0), target.Pixel(32, 15));

    look.Kind = bkSolid;
    look.Color = LevelColors[7];
    ASSERT_TRUE(renderer.Render(look, 16, 8, target));
    // Bits holds one byte per pixel, so every byte must be the solid level 7.
    EXPECT_TRUE(std::all_of(target.Bits(), target.Bits() + target.ByteCount(), [](uint8_t p) { return p == 7; }));
}

TEST(BackgroundRenderer, PicturesArePlacedOverTheExactFillLevel)
{
    QTemporaryDir dir;
    const QString white = WritePicture(dir, QStringLiteral("white.png"), Filled(8, 4, Qt::white));
    TBackgroundRenderer renderer;
    TLevelBitmap target;
    TBackgroundLook look;
    look.Kind = bkPicture;
    look.PicturePath = white;
    look.Placement = idmCentre;
    look.PictureFill = LevelColors[5];
    ASSERT_TRUE(renderer.Render(look, 32, 16, target));
    // The 8 x 4 white picture is centred in 32 x 16 at x 12..19, since (32-8)/2 = 12, and at y
    // 6..9, since (16-4)/2 = 6. White becomes 15 and the rest keeps fill level 5.
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 32; ++x) {
            const bool inside = x >= 12 && x < 20 && y >= 6 && y < 10;
            ASSERT_EQ(target.Pixel(x, y), inside ? 15 : 5) << x << "," << y;
        }

    // Tiled: one bright pixel in each copy.
    QImage dot = Filled(4, 4, Qt::black);
    dot.setPixel(0, 0, qRgb(255, 255, 255));
    look.PicturePath = WritePicture(dir, QStringLiteral("dot.png"), dot);
    look.Placement = idmTile;
    ASSERT_TRUE(renderer.Render(look, 16, 8, target));
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 16; ++x)
            ASSERT_EQ(target.Pixel(x, y) > 0, x % 4 == 0 && y % 4 == 0) << x << "," << y;

    // Stretched and averaged: a black and a white half stay dark and bright.
    QImage halves = Filled(2, 1, Qt::black);
    halves.setPixel(1, 0, qRgb(255, 255, 255));
    look.PicturePath = WritePicture(dir, QStringLiteral("halves.png"), halves);
    look.Placement = idmStretch;
    ASSERT_TRUE(renderer.Render(look, 16, 4, target));
    // Pixels 1 and 14 lie well inside each half of the 16-pixel stretch, away from any blending at
    // the middle.
    EXPECT_EQ(target.Pixel(1, 2), 0);
    EXPECT_EQ(target.Pixel(14, 2), 15);

    // Fitted to the height of a very wide picture: only the visible middle is scaled.
    look.PicturePath = WritePicture(dir, QStringLiteral("wide.png"), Filled(4000, 2, QColor(255, 255, 255)));
    look.Placement = idmFitHeight;
    ASSERT_TRUE(renderer.Render(look, 64, 32, target));
    EXPECT_TRUE(std::all_of(target.Bits(), target.Bits() + target.ByteCount(), [](uint8_t p) { return p == 15; }));
}

TEST(BackgroundRenderer, APictureThatDoesNotLoadLeavesTheFillLevel)
{
    QTemporaryDir dir;
    const QString broken = dir.filePath(QStringLiteral("broken.png"));
    {
        QFile file(broken);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("not a picture");
    }
    struct Case
    {
        const char *what;
        QString path;
        bool drawn;
        ePictureError error;
    };
    const Case cases[] = {
        {"missing", dir.filePath(QStringLiteral("none.png")), false, ePictureError::Missing},
        {"not a picture", broken, false, ePictureError::UnknownFormat},
        {"no path", QString(), true, ePictureError::None},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        TBackgroundRenderer renderer;
        // The target starts 3 x 3 at level 9. Every case must resize it to 20 x 10 and cover it
        // with fill level 12.
        TLevelBitmap target(3, 3, 9);
        TBackgroundLook look;
        look.Kind = bkPicture;
        look.PicturePath = c.path;
        look.PictureFill = LevelColors[12];
        EXPECT_EQ(renderer.Render(look, 20, 10, target), c.drawn);
        EXPECT_EQ(renderer.Problem().error, c.error);
        EXPECT_EQ(target.Width(), 20);
        EXPECT_TRUE(std::all_of(target.Bits(), target.Bits() + target.ByteCount(), [](uint8_t p) { return p == 12; }));
    }
}

TEST(BackgroundRenderer, AKeptPictureIsReadAgainWhenTheFileChangesOrComes)
{
    QTemporaryDir dir;
    const QString path = WritePicture(dir, QStringLiteral("p.png"), Filled(4, 4, Qt::white));
    TBackgroundRenderer renderer;
    TLevelBitmap target;
    TBackgroundLook look;
    look.Kind = bkPicture;
    look.PicturePath = path;
    look.Placement = idmStretch;
    ASSERT_TRUE(renderer.Render(look, 8, 8, target));
    EXPECT_EQ(target.Pixel(3, 3), 15);
    // Another picture under the same name (another size of file).
    QImage stripes = Filled(8, 8, Qt::black);
    for (int x = 0; x < 8; ++x)
        stripes.setPixel(x, 0, qRgb(255, 255, 255));
    // This overwrites the same path, and the next render must show the new stripes instead of the
    // kept white picture.
    WritePicture(dir, QStringLiteral("p.png"), stripes);
    ASSERT_TRUE(renderer.Render(look, 8, 8, target));
    EXPECT_EQ(target.Pixel(3, 3), 0);
    EXPECT_EQ(target.Pixel(3, 0), 15);
    // A picture that was missing is looked for again the next time.
    look.PicturePath = dir.filePath(QStringLiteral("later.png"));
    // Render returns false for a missing picture. Once the file exists, the next render reads it
    // and Problem() reports nothing.
    EXPECT_FALSE(renderer.Render(look, 8, 8, target));
    WritePicture(dir, QStringLiteral("later.png"), Filled(4, 4, Qt::white));
    EXPECT_TRUE(renderer.Render(look, 8, 8, target));
    EXPECT_EQ(target.Pixel(3, 3), 15);
    EXPECT_FALSE(renderer.Problem());
    // Look built from stored background options.
    TEffectBackgroundOptions stored;
    stored.Kind = bkGradient;
    stored.Color1 = LevelColors[2];
    stored.Color2 = LevelColors[9];
    stored.GradientDirection = 0;
    // BackgroundLookOf copies Color1 and Color2 to the gradient ends, and a GradientDirection of 0
    // gives a look that is not vertical.
    const TBackgroundLook fromStored = BackgroundLookOf(stored);
    EXPECT_EQ(fromStored.GradientFrom, LevelColors[2]);
    EXPECT_EQ(fromStored.GradientTo, LevelColors[9]);
    EXPECT_FALSE(fromStored.Vertical);
    EXPECT_EQ(fromStored.Kind, bkGradient);
}
