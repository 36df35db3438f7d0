// The Many pictures effect: picture files of several kinds in list order, files that cannot
// be loaded skipped, the two conversions and the frame time.
#include "EffectFixture.h"

#include <QFile>

#include <gtest/gtest.h>

using vx5test::EffectFixture;
using vx5test::TBox;

namespace {

class ManyPictures : public testing::Test
{
protected:
    void SetUp() override
    {
        f.Bind(32, 16);
        f.SetText(QString());
        f.Choose(eefPictures, 0, ckImage);
        f.SetPicture(QString(), idmCentre, 1); // picture 1 plays no part here
    }

    // Creates a file in the fixture's folder that holds a few bytes but no usable picture, and
    // returns its full path so it can go into the file list. EXPECT_TRUE is used rather than an
    // ASSERT because the function returns a value.
    QString Damaged(const QString &name)
    {
        QFile file(f.Folder.filePath(name));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("\x89PNG\r\n\x1a\n not really");
        return file.fileName();
    }

    EffectFixture f;
};

TEST_F(ManyPictures, OneFramePerLoadableFileInListOrder)
{
    f.Helper().Files = {
        f.WritePicture(QStringLiteral("a.png"), 10, 4, Qt::white),
        f.Folder.filePath(QStringLiteral("missing.png")),
        f.WritePicture(QStringLiteral("b.jpg"), 20, 4, Qt::white),
        Damaged(QStringLiteral("broken.png")),
        f.WritePicture(QStringLiteral("c.bmp"), 30, 4, Qt::white),
    };
    // Preset 1 gives 500 ms per frame, as the loop checks. The missing file and the damaged file
    // each drop out, so five entries give three frames, still in list order.
    f.Choose(eefPictures, 1, ckImage); // half a second each
    ASSERT_EQ(f.Generate(), ecOK);
    ASSERT_EQ(f.Frames().size(), 3u);
    const int widths[] = {10, 20, 30};
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(f.Frames()[i].DisplayTime, 500u);
        // Only the white picture reaches level 14, so the box width equals the width the picture
        // was written with: 10, then 20, then 30.
        const TBox box = f.BoxOf(f.Frames()[i], 14);
        EXPECT_EQ(box.Width(), widths[i]) << i; // centred at its own size over the fill
        // The corner pixel lies outside every centred picture, so it shows the fill level of 1.
        EXPECT_EQ(f.Level(f.Frames()[i], 0, 0), 1) << i;
    }
    // The last picture stays as the source picture.
    EXPECT_EQ(f.Generator->SourceBitmap.Width(), 30);
}

TEST_F(ManyPictures, TheMiddleOfThreeMissing)
{
    f.Helper().Files = {
        f.WritePicture(QStringLiteral("a.png"), 32, 16, Qt::white),
        f.Folder.filePath(QStringLiteral("gone.png")),
        f.WritePicture(QStringLiteral("c.png"), 32, 16, Qt::gray),
    };
    ASSERT_EQ(f.Generate(), ecOK);
    ASSERT_EQ(f.Frames().size(), 2u);
    // The white picture fills the display at level 15 and the gray one stays below 15. With preset
    // 0 every frame lasts 17 ms.
    EXPECT_EQ(EffectFixture::MaxLevel(f.Frames()[0]), 15);
    EXPECT_LT(EffectFixture::MaxLevel(f.Frames()[1]), 15);
    for (const TFrm &frame : f.Frames())
        EXPECT_EQ(frame.DisplayTime, 17u);

    // An empty list is not an error: generation succeeds and yields no frames.
    f.Helper().Files.clear();
    EXPECT_EQ(f.Generate(), ecOK);
    EXPECT_TRUE(f.Frames().empty());
}

TEST_F(ManyPictures, BrightestChannelMakesASaturatedBlueBright)
{
    f.Helper().Files = {f.WritePicture(QStringLiteral("blue.png"), 32, 16, QColor(0, 0, 255))};
    f.Choose(eefPictures, 2, ckImage);
    ASSERT_EQ(f.Generate(), ecOK);
    ASSERT_EQ(f.Frames().size(), 1u);
    // Preset 2 judges by the brightest channel, so pure blue maps to level 15 on every pixel.
    // Preset 0, checked next, leaves it at level 2 or below.
    EXPECT_EQ(f.Frames()[0].Pixels, f.Uniform(15));
    f.Choose(eefPictures, 0, ckImage);
    ASSERT_EQ(f.Generate(), ecOK);
    EXPECT_LE(EffectFixture::MaxLevel(f.Frames()[0]), 2); // luminance of pure blue
}

TEST_F(ManyPictures, SpeedsThatWouldSpinPlayersBecomeTheShortestTime)
{
    f.Helper().Files = {f.WritePicture(QStringLiteral("a.png"), 8, 8, Qt::white)};
    // A Speed of 0 or -5 falls back to 17 ms, and a positive 123 is used as given. Erasing the
    // option afterwards shows that a missing Speed also gives 17 ms.
    for (const int speed : {0, -5, 123}) {
        f.Helper().Options["Speed"] = speed;
        ASSERT_EQ(f.Generate(), ecOK);
        EXPECT_EQ(f.Frames().at(0).DisplayTime, speed > 0 ? 123u : 17u) << speed;
    }
    f.Helper().Options.erase("Speed");
    ASSERT_EQ(f.Generate(), ecOK);
    EXPECT_EQ(f.Frames().at(0).DisplayTime, 17u);
}

} // namespace
