// Loading of content pictures from files of every kind, and the failures.
#include <gtest/gtest.h>

#include "common/MovieFixtures.h"
#include "common/TestSupport.h"
#include "effects/EffectFixture.h"
#include "effects/Ugraphicsroutines.h"
#include "model/Ulngstrings.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace {

using vx5test::WriteBytes;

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

// Each test gets its own temporary folder, removed when the fixture is destroyed.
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
        // The writer format is given explicitly, so mixed-case extensions such as f.JPG and h.PNG
        // still get written. Loading them checks that the loader accepts any case.
        ASSERT_TRUE(Sample().save(Path(c.name), c.format)) << c.name;
        QImage picture;
        ASSERT_TRUE(LoadPictureFile(picture, Path(c.name))) << c.name;
        ASSERT_EQ(picture.size(), QSize(6, 4)) << c.name;
        EXPECT_FALSE(picture.hasAlphaChannel()) << c.name;
        // Loose thresholds let JPEG artefacts pass while still telling the white left half from
        // the black right half.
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
    // LoadGifFile is called directly as well, and must give the same first frame as
    // LoadPictureFile.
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
    // A white pixel with alpha 0 comes out black. Its colour channels do not survive the
    // composition.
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
    // A BMP keeps its indexed format, while the same picture saved as PNG comes back as RGB32.
    EXPECT_EQ(picture.format(), QImage::Format_Indexed8);
    EXPECT_EQ(picture.pixel(3, 1), qRgb(255, 0, 0));

    ASSERT_TRUE(indexed.save(Path("eight.png"), "png"));
    ASSERT_TRUE(LoadPictureFile(picture, Path("eight.png")));
    EXPECT_EQ(picture.format(), QImage::Format_RGB32);
}

TEST_F(PictureFiles, FailuresGiveFalseAndAnEmptyPicture)
{
    ASSERT_TRUE(Sample().save(Path("real.png"), "png"));
    // Valid PNG bytes under a .tif name and under no extension are expected to fail as
    // UnknownFormat, so the extension, not the content, decides the kind.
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
    // Text under an .ico name counts as UnknownFormat, while the damaged files with other
    // extensions count as Damaged.
    ASSERT_TRUE(WriteBytes(Path("text.ico"), QByteArray("hello")));

    // A folder with a picture's extension must fail as Unreadable rather than Missing.
    ASSERT_TRUE(QDir().mkpath(Path("folder.png")));
    // A named pipe is refused, never waited on.
    const vx5test::TNamedPipe pipe(Path("pipe.png"));
    ASSERT_TRUE(pipe.Made());
    // A picture larger than the reader may allocate: a PNG of 40000 x 40000 pixels.
    ASSERT_TRUE(WriteBytes(Path("huge.png"),
                           vx5test::FromHex("89 50 4E 47 0D 0A 1A 0A 00 00 00 0D 49 48 44 52 00 00 9C 40 00 00 9C 40 08 02 "
                                            "00 00 00 DE 6E 99 52 00 00 00 0B 49 44 41 54 78 9C 63 60 80 01 00 00 0A 00 01 "
                                            "7F 80 74 5E 00 00 00 00 49 45 4E 44 AE 42 60 82")));

    struct Case
    {
        const char *name;
        ePictureError why;
    };
    const Case cases[] = {
        {"real.tif", ePictureError::UnknownFormat},   {"noextension", ePictureError::UnknownFormat},
        {"corrupt.png", ePictureError::Damaged},      {"corrupt.jpg", ePictureError::Damaged},
        {"corrupt.gif", ePictureError::Damaged},      {"empty.bmp", ePictureError::Damaged},
        {"text.ico", ePictureError::UnknownFormat},   {"missing.png", ePictureError::Missing},
        {"missing.gif", ePictureError::Missing},      {"missing.tif", ePictureError::Missing},
        {"cut.png", ePictureError::Damaged},          {"cut.bmp", ePictureError::Damaged},
        {"folder.png", ePictureError::Unreadable},    {"huge.png", ePictureError::TooLarge},
        {"pipe.png", ePictureError::Unreadable},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The picture starts non-null and must come out null, so a failure clears any earlier
        // content.
        QImage picture(3, 3, QImage::Format_RGB32);
        ePictureError why = ePictureError::None;
        EXPECT_FALSE(LoadPictureFile(picture, Path(c.name), &why));
        EXPECT_TRUE(picture.isNull());
        EXPECT_EQ(int(why), int(c.why));
        // A preview fails for the same reason.
        QSize full(9, 9);
        why = ePictureError::None;
        EXPECT_FALSE(LoadPicturePreview(picture, Path(c.name), QSize(4, 4), &full, &why));
        EXPECT_TRUE(picture.isNull());
        EXPECT_FALSE(full.isValid());
        EXPECT_EQ(int(why), int(c.why));
    }
    // Addresses are not fetched: only local files are read.
    QImage picture;
    ePictureError why = ePictureError::None;
    // A URL counts as Missing, the same as an empty path below.
    EXPECT_FALSE(LoadPictureFile(picture, QStringLiteral("http://127.0.0.1:9/picture.gif"), &why));
    EXPECT_EQ(int(why), int(ePictureError::Missing));
    EXPECT_FALSE(LoadGifFile(picture, QStringLiteral("https://127.0.0.1:9/picture.gif")));
    EXPECT_FALSE(LoadPictureFile(picture, QString(), &why));
    EXPECT_EQ(int(why), int(ePictureError::Missing));
    // A success after failures sets why back to None.
    ASSERT_TRUE(LoadPictureFile(picture, Path("real.png"), &why));
    EXPECT_EQ(int(why), int(ePictureError::None));
    // Checked after every case, including both loads of pipe.png, so no read ever blocked on the
    // pipe.
    EXPECT_EQ(pipe.ReadersThatWaited(), 0);
}

TEST_F(PictureFiles, PreviewsAreReadReducedToTheirBound)
{
    struct Case
    {
        const char *name;
        const char *format; // writer; null: the two-frame GIF
        QSize size;
        QSize bound;
        QSize read;
    };
    const Case cases[] = {
        {"wide.jpg", "jpeg", {400, 300}, {100, 100}, {100, 75}},
        {"tall.png", "png", {300, 400}, {100, 100}, {75, 100}},
        {"small.bmp", "bmp", {50, 20}, {100, 100}, {50, 20}},
        {"icon.ico", "ico", {32, 32}, {16, 16}, {16, 16}},
        {"two.gif", nullptr, {2, 2}, {1, 1}, {1, 1}},
        {"whole.png", "png", {30, 20}, {}, {30, 20}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        if (c.format) {
            QImage image(c.size, QImage::Format_RGB32);
            image.fill(qRgb(200, 100, 50));
            ASSERT_TRUE(image.save(Path(c.name), c.format));
        } else {
            ASSERT_TRUE(WriteBytes(Path(c.name), vx5test::FromHex(kTwoFrameGif)));
        }
        QImage picture;
        QSize full;
        // why starts as Damaged, so reading None afterwards shows a successful preview writes it.
        ePictureError why = ePictureError::Damaged;
        ASSERT_TRUE(LoadPicturePreview(picture, Path(c.name), c.bound, &full, &why));
        EXPECT_EQ(int(why), int(ePictureError::None));
        EXPECT_EQ(picture.size(), c.read);
        EXPECT_EQ(full, c.size) << "the picture's own size";
    }
}

TEST(PictureErrors, EveryReasonHasItsOwnMessageBeforeThePath)
{
    const ePictureError reasons[] = {ePictureError::Missing, ePictureError::UnknownFormat, ePictureError::Damaged,
                                     ePictureError::TooLarge, ePictureError::Unreadable};
    QList<int> numbers;
    for (ePictureError why : reasons) {
        // Each reason maps to its own message number, and SetMsg gives that number a recognisable
        // text. The full text is that message, a space, then the path.
        const int n = PictureErrorMessage(why);
        EXPECT_FALSE(numbers.contains(n));
        numbers << n;
        SetMsg(n, QStringLiteral("reason %1:").arg(n));
        EXPECT_EQ(PictureErrorText({QStringLiteral("/p/a.png"), why}), QStringLiteral("reason %1: /p/a.png").arg(n));
    }
    // None gives an empty text, whatever the path.
    EXPECT_EQ(PictureErrorText({QStringLiteral("/p/a.png"), ePictureError::None}), QString());
    // The SetMsg overrides are reset so they don't carry into other tests.
    ResetMessages();
}

// A generation that fails on its picture keeps the file and the reason for the message.
TEST(PictureErrors, TheGeneratorKeepsWhichPictureFailedAndWhy)
{
    vx5test::EffectFixture f;
    f.Bind(32, 16);
    f.SetText(QString());
    f.Choose(eefStatic, 0, ckImage);
    const QString missing = f.Folder.filePath(QStringLiteral("missing.png"));
    f.SetPicture(missing, idmCentre);
    // A missing picture makes the whole generation fail with ecFileError, and PictureProblem keeps
    // the path and the reason.
    EXPECT_EQ(f.Generate(), ecFileError);
    EXPECT_EQ(f.Generator->PictureProblem.path, missing);
    EXPECT_EQ(int(f.Generator->PictureProblem.error), int(ePictureError::Missing));

    // The next preparation that loads starts without a problem.
    f.SetPicture(f.WritePicture(QStringLiteral("white.png"), 32, 16, Qt::white), idmCentre);
    ASSERT_EQ(f.Generate(), ecOK);
    // PictureProblem converts to false once a later preparation has loaded its picture.
    EXPECT_FALSE(f.Generator->PictureProblem);
}
