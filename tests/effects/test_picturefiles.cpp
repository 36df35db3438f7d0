// Loading of content pictures from files of every kind, and the failures.
#include <gtest/gtest.h>

#include "common/TestSupport.h"
#include "effects/Ugraphicsroutines.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace {

// 2 x 2 GIF of two frames: the first red, green / blue, transparent; the second all white.
const char *const kTwoFrameGif =
    "47 49 46 38 39 61 02 00 02 00 81 00 00 FF 00 00 00 FF 00 00 00 FF FF FF FF"
    "21 F9 04 01 00 00 03 00 2C 00 00 00 00 02 00 02 00 00 02 03 44 A8 15 00"
    "21 F9 04 00 00 00 00 00 2C 00 00 00 00 02 00 02 00 00 02 03 DC B8 15 00 3B";

// A 6 x 4 picture: left half white, right half black, so lossy formats keep it readable.
QImage Sample()
{
    QImage image(6, 4, QImage::Format_RGB32);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 6; ++x)
            image.setPixel(x, y, x < 3 ? qRgb(255, 255, 255) : qRgb(0, 0, 0));
    return image;
}

bool WriteBytes(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

class PictureFiles : public testing::Test
{
protected:
    QTemporaryDir dir;
    QString Path(const char *name) const { return dir.filePath(QString::fromLatin1(name)); }
};

} // namespace

TEST_F(PictureFiles, EveryKindLoadsAtItsNaturalSize)
{
    ASSERT_TRUE(dir.isValid());
    struct Case
    {
        const char *name;
        const char *format; // writer
    };
    const Case cases[] = {
        {"a.bmp", "bmp"}, {"b.jpg", "jpeg"}, {"c.jpeg", "jpeg"}, {"d.png", "png"},
        {"e.ico", "ico"}, {"f.JPG", "jpeg"}, {"g.Jpeg", "jpeg"}, {"h.PNG", "png"},
    };
    for (const Case &c : cases) {
        ASSERT_TRUE(Sample().save(Path(c.name), c.format)) << c.name;
        QImage picture;
        ASSERT_TRUE(LoadPictureFile(picture, Path(c.name))) << c.name;
        ASSERT_EQ(picture.size(), QSize(6, 4)) << c.name;
        EXPECT_FALSE(picture.hasAlphaChannel()) << c.name;
        EXPECT_GT(qGray(picture.pixel(0, 0)), 200) << c.name;
        EXPECT_LT(qGray(picture.pixel(5, 3)), 55) << c.name;
    }
}

TEST_F(PictureFiles, GifGivesItsFirstFrameOverBlack)
{
    ASSERT_TRUE(WriteBytes(Path("two.gif"), vx5test::FromHex(kTwoFrameGif)));
    QImage picture;
    ASSERT_TRUE(LoadPictureFile(picture, Path("two.gif")));
    ASSERT_EQ(picture.size(), QSize(2, 2));
    EXPECT_EQ(picture.pixel(0, 0), qRgb(255, 0, 0));
    EXPECT_EQ(picture.pixel(1, 0), qRgb(0, 255, 0));
    EXPECT_EQ(picture.pixel(0, 1), qRgb(0, 0, 255));
    EXPECT_EQ(picture.pixel(1, 1), qRgb(0, 0, 0)); // transparent
    QImage direct;
    EXPECT_TRUE(LoadGifFile(direct, Path("two.gif")));
    EXPECT_EQ(direct.pixel(0, 0), qRgb(255, 0, 0));
}

TEST_F(PictureFiles, TransparentPngIsComposedOverBlack)
{
    QImage image(2, 1, QImage::Format_ARGB32);
    image.setPixel(0, 0, qRgba(255, 255, 255, 0));
    image.setPixel(1, 0, qRgba(255, 255, 255, 255));
    ASSERT_TRUE(image.save(Path("alpha.png"), "png"));
    QImage picture;
    ASSERT_TRUE(LoadPictureFile(picture, Path("alpha.png")));
    EXPECT_FALSE(picture.hasAlphaChannel());
    EXPECT_EQ(picture.pixel(0, 0), qRgb(0, 0, 0));
    EXPECT_EQ(picture.pixel(1, 0), qRgb(255, 255, 255));
}

TEST_F(PictureFiles, BmpKeepsItsOwnPixelFormat)
{
    QImage indexed(4, 2, QImage::Format_Indexed8);
    indexed.setColorTable({qRgb(0, 0, 0), qRgb(255, 0, 0)});
    indexed.fill(1);
    ASSERT_TRUE(indexed.save(Path("eight.bmp"), "bmp"));
    QImage picture;
    ASSERT_TRUE(LoadPictureFile(picture, Path("eight.bmp")));
    EXPECT_EQ(picture.format(), QImage::Format_Indexed8);
    EXPECT_EQ(picture.pixel(3, 1), qRgb(255, 0, 0));

    ASSERT_TRUE(indexed.save(Path("eight.png"), "png"));
    ASSERT_TRUE(LoadPictureFile(picture, Path("eight.png")));
    EXPECT_EQ(picture.format(), QImage::Format_RGB32);
}

TEST_F(PictureFiles, FailuresGiveFalseAndAnEmptyPicture)
{
    ASSERT_TRUE(Sample().save(Path("real.png"), "png"));
    ASSERT_TRUE(QFile::copy(Path("real.png"), Path("real.tif")));
    ASSERT_TRUE(QFile::copy(Path("real.png"), Path("noextension")));
    ASSERT_TRUE(WriteBytes(Path("corrupt.png"), vx5test::FromHex("89 50 4E 47 0D 0A 1A 0A 00 00 00 0D 49 48 44 52 FF")));
    ASSERT_TRUE(WriteBytes(Path("corrupt.jpg"), QByteArray("\xFF\xD8\xFF\xE0 not a jpeg")));
    ASSERT_TRUE(WriteBytes(Path("corrupt.gif"), vx5test::FromHex(kTwoFrameGif).left(20)));
    ASSERT_TRUE(WriteBytes(Path("empty.bmp"), QByteArray()));
    {
        // A real picture cut short.
        QFile real(Path("real.png"));
        ASSERT_TRUE(real.open(QIODevice::ReadOnly));
        const QByteArray bytes = real.readAll();
        ASSERT_TRUE(WriteBytes(Path("cut.png"), bytes.left(bytes.size() / 2)));
        ASSERT_TRUE(Sample().save(Path("real.bmp"), "bmp"));
        QFile bmp(Path("real.bmp"));
        ASSERT_TRUE(bmp.open(QIODevice::ReadOnly));
        ASSERT_TRUE(WriteBytes(Path("cut.bmp"), bmp.readAll().left(40)));
    }
    ASSERT_TRUE(WriteBytes(Path("text.ico"), QByteArray("hello")));

    const char *cases[] = {
        "real.tif",  "noextension", "corrupt.png", "corrupt.jpg", "corrupt.gif",
        "empty.bmp", "text.ico",    "missing.png", "missing.gif", "cut.png",  "cut.bmp",
    };
    for (const char *name : cases) {
        QImage picture(3, 3, QImage::Format_RGB32);
        EXPECT_FALSE(LoadPictureFile(picture, Path(name))) << name;
        EXPECT_TRUE(picture.isNull()) << name;
    }
    // Addresses are not fetched: only local files are read.
    QImage picture;
    EXPECT_FALSE(LoadPictureFile(picture, QStringLiteral("http://127.0.0.1:9/picture.gif")));
    EXPECT_FALSE(LoadGifFile(picture, QStringLiteral("https://127.0.0.1:9/picture.gif")));
    EXPECT_FALSE(LoadPictureFile(picture, QString()));
}
