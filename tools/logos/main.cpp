// Draws the preview logos of Flash and movie content (ID_SWF_LOGO.bmp, ID_VIDEO_LOGO.bmp):
// 128 x 128 pictures in the level palette, drawn straight on a level bitmap so every pixel
// is an exact level.
#include "platform/Usavefile.h"
#include "platform/Ulevelbitmap.h"

#include <QDir>
#include <QCoreApplication>
#include <QImage>
#include <QSaveFile>

#include <cstdio>

namespace {

constexpr int Size = 128;

void Fill(TLevelBitmap &b, int x0, int y0, int x1, int y1, uint8_t level)
{
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x)
            if (x >= 0 && y >= 0 && x < b.Width() && y < b.Height())
                b.SetPixel(x, y, level);
}

// A rounded frame shared by both logos.
void Frame(TLevelBitmap &b)
{
    Fill(b, 0, 0, Size, Size, 0);
    Fill(b, 4, 4, Size - 4, Size - 4, 3);
    Fill(b, 8, 8, Size - 8, Size - 8, 1);
    for (int c = 0; c < 4; ++c) { // cut the outer corners
        Fill(b, 4, 4 + c, 8 - c, 5 + c, 0);
        Fill(b, Size - 8 + c, 4 + c, Size - 4, 5 + c, 0);
        Fill(b, 4, Size - 5 - c, 8 - c, Size - 4 - c, 0);
        Fill(b, Size - 8 + c, Size - 5 - c, Size - 4, Size - 4 - c, 0);
    }
}

// Movie: a film strip with sprocket holes and a play triangle.
TLevelBitmap VideoLogo()
{
    TLevelBitmap b(Size, Size, 0);
    Frame(b);
    Fill(b, 16, 28, 112, 100, 9);
    for (int x = 20; x < 108; x += 12) {
        Fill(b, x, 32, x + 6, 38, 1);
        Fill(b, x, 90, x + 6, 96, 1);
    }
    Fill(b, 20, 42, 108, 86, 4);
    for (int row = 0; row < 32; ++row) { // play triangle pointing right
        const int half = row < 16 ? row : 31 - row;
        Fill(b, 54, 48 + row, 56 + 2 * half, 49 + row, 15);
    }
    return b;
}

// Flash: a bolt on a bright square.
TLevelBitmap FlashLogo()
{
    TLevelBitmap b(Size, Size, 0);
    Frame(b);
    Fill(b, 24, 24, 104, 104, 12);
    for (int row = 0; row < 28; ++row) // upper stroke, leaning left
        Fill(b, 70 - row, 32 + row, 84 - row, 33 + row, 1);
    Fill(b, 42, 60, 86, 68, 1);          // bar
    for (int row = 0; row < 28; ++row) // lower stroke, leaning left
        Fill(b, 72 - row, 68 + row, 86 - row, 69 + row, 1);
    return b;
}

bool Write(const TLevelBitmap &bitmap, const QString &path)
{
    const QImage image = bitmap.ToImage(); // 8-bit, level palette
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || !image.save(&file, "BMP"))
        return false;
    return CommitSaveFile(file);
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: vx5logos <output folder>\n");
        return 2;
    }
    const QDir out(QString::fromLocal8Bit(argv[1]));
    const bool ok = Write(FlashLogo(), out.filePath(QStringLiteral("ID_SWF_LOGO.bmp")))
                    && Write(VideoLogo(), out.filePath(QStringLiteral("ID_VIDEO_LOGO.bmp")));
    if (!ok)
        std::fprintf(stderr, "vx5logos: cannot write the logos\n");
    return ok ? 0 : 1;
}
