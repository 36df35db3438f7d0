// Animated GIF files written with FFmpeg and read back with Qt's GIF reader: every frame's
// colours, its delay, the endless loop; refused input, a place that cannot be written and a
// disk that refuses the bytes.
#include "platform/Ugifwriter.h"
#include "platform/Ulevelbitmap.h"

#include "common/TestSupport.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QImageReader>
#include <QTemporaryDir>

namespace {

// A picture in the level palette: level `a` on the left half, `b` on the right, a dot of
// level 16 (the key green) at (1, 1).
QImage LevelPicture(int width, int height, uint8_t a, uint8_t b)
{
    TLevelBitmap bitmap(width, height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            bitmap.SetPixel(x, y, x < width / 2 ? a : b);
    bitmap.SetPixel(1, 1, LevelPaletteTransparent);
    return bitmap.ToImage();
}

} // namespace

TEST(GifWriter, FramesDelaysAndLoopReadBackWithQt)
{
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("icon.gif"));
    const std::vector<TGifFrame> frames = {
        {LevelPicture(128, 64, 0, 15), 10},
        {LevelPicture(128, 64, 15, 3), 25},
        {LevelPicture(128, 64, 7, 7), 40},
    };
    QString error;
    ASSERT_TRUE(WriteAnimatedGif(path, frames, &error)) << error.toStdString();

    QImageReader reader(path);
    ASSERT_EQ(reader.format(), QByteArray("gif"));
    EXPECT_EQ(reader.imageCount(), 3);
    EXPECT_EQ(reader.loopCount(), -1) << "loops forever";
    for (size_t i = 0; i < frames.size(); ++i) {
        SCOPED_TRACE(i);
        QImage read;
        ASSERT_TRUE(reader.read(&read)) << reader.errorString().toStdString();
        EXPECT_EQ(reader.nextImageDelay(), frames[i].delayCs * 10);
        ASSERT_EQ(read.size(), QSize(128, 64));
        const QImage want = frames[i].picture;
        for (const QPoint p : {QPoint(0, 0), QPoint(1, 1), QPoint(20, 40), QPoint(100, 10), QPoint(127, 63)})
            EXPECT_EQ(read.pixel(p) | 0xFF000000u, want.pixel(p) | 0xFF000000u) << p.x() << "," << p.y();
    }
}

TEST(GifWriter, RefusesWhatItCannotWrite)
{
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("x.gif"));
    const struct
    {
        const char *what;
        std::vector<TGifFrame> frames;
        QString path;
    } cases[] = {
        {"no frames", {}, path},
        {"sizes differ", {{LevelPicture(8, 8, 1, 2), 5}, {LevelPicture(9, 8, 1, 2), 5}}, path},
        {"empty picture", {{QImage(), 5}}, path},
        {"no such folder", {{LevelPicture(8, 8, 1, 2), 5}}, folder.filePath(QStringLiteral("none/x.gif"))},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        QString error;
        EXPECT_FALSE(WriteAnimatedGif(c.path, c.frames, &error));
        EXPECT_FALSE(error.isEmpty());
        EXPECT_FALSE(QFile::exists(c.path));
    }
}

// The disk refuses the bytes (here: no file may grow past a limit): a small file, held in
// the file's buffer until its end, fails too, and the old file stays byte for byte.
TEST(GifWriter, ADiskThatRefusesTheBytesLeavesTheOldFile)
{
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("kept.gif"));
    QString error;
    ASSERT_TRUE(WriteAnimatedGif(path, {{LevelPicture(8, 8, 1, 2), 5}}, &error)) << error.toStdString();
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray old = file.readAll();
    file.close();

    bool written = true;
    {
        const vx5test::TFileSizeLimit limit(100);
        written = WriteAnimatedGif(path, {{LevelPicture(8, 8, 3, 4), 5}, {LevelPicture(8, 8, 5, 6), 5}}, &error);
    }
    EXPECT_FALSE(written);
    EXPECT_FALSE(error.isEmpty());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), old);
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("kept.gif")});
}
