// The ten digit strips beside the program: 24-bit BMPs of 18 cells of the DigitSizes
// cell size, strokes of cells 0..14 pure red, icons in level colours, the rest key green.
#include <gtest/gtest.h>

#include <QFile>
#include <QImage>
#include <QSet>

#include "common/TestSupport.h"
#include "model/Uglobaldefs.h"

namespace {

// Each strip holds this many cells side by side, so its width is Cells times the cell width.
constexpr int Cells = 18;

// Reads a little-endian 16-bit value at byte offset at. The caller must keep at + 1 inside the
// array.
uint16_t Le16(const QByteArray &b, int at)
{
    return uint16_t(uint8_t(b[at]) | (uint8_t(b[at + 1]) << 8));
}

} // namespace

// Each strip is checked on the raw BMP header for 24 bits per pixel, on its decoded size, and on
// the colour of every cell pixel.
TEST(DigitStrips, EveryStripHasItsSizeDepthAndColours)
{
    const QRgb key = qRgb(0, 255, 0);
    const QRgb stroke = qRgb(255, 0, 0);
    for (int n = 1; n <= DigitStripCount; ++n) {
        SCOPED_TRACE(n);
        const QString path = vx5test::SourceDir() + QStringLiteral("/resources/gfx/KRV_%1.bmp").arg(n);
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
        const QByteArray bytes = file.readAll();
        // 54 bytes covers the 14-byte file header and the 40-byte info header, so the read at
        // offset 28 stays in range.
        ASSERT_GE(bytes.size(), 54);
        EXPECT_EQ(bytes.left(2), QByteArray("BM"));
        EXPECT_EQ(Le16(bytes, 28), 24); // bits per pixel

        QImage image;
        ASSERT_TRUE(image.loadFromData(bytes, "BMP"));
        // DigitSizes is indexed by the strip number n itself, from 1 to DigitStripCount.
        const TDigitSize size = DigitSizes[static_cast<size_t>(n)];
        ASSERT_EQ(image.width(), Cells * size.width);
        ASSERT_EQ(image.height(), size.height);
        // The font upload reads the cell width back as strip width / 18.
        EXPECT_EQ(image.width() / Cells, size.width);

        for (int cell = 0; cell < Cells; ++cell) {
            int lit = 0;
            QSet<QRgb> colours;
            for (int y = 0; y < size.height; ++y) {
                for (int x = 0; x < size.width; ++x) {
                    // Setting the alpha byte makes each pixel comparable with the opaque qRgb
                    // values whatever alpha the decoder gave.
                    const QRgb p = image.pixel(cell * size.width + x, y) | 0xFF000000u;
                    colours.insert(p);
                    if (p == key)
                        continue;
                    ++lit;
                    if (cell < 15) {
                        EXPECT_EQ(p, stroke) << "cell " << cell << " at " << x << "," << y;
                    } else {
                        // a level colour: red 17 x level, no green or blue
                        EXPECT_EQ(qGreen(p), 0);
                        EXPECT_EQ(qBlue(p), 0);
                        // For example, red 255 is 17 × 15 and passes, while 250 fails.
                        EXPECT_EQ(qRed(p) % 17, 0);
                    }
                }
            }
            EXPECT_GT(lit, 0) << "cell " << cell << " is empty";
            // Each cell must hold at least one key-green pixel as well as at least one lit pixel.
            EXPECT_TRUE(colours.contains(key)) << "cell " << cell << " has no background";
        }
    }
}

// The first ten cells of each strip are compared as raw RGB32 pixel bytes. Any two identical
// glyphs collapse into one set entry and leave fewer than 10.
TEST(DigitStrips, TheTenDigitsOfEveryStripDiffer)
{
    for (int n = 1; n <= DigitStripCount; ++n) {
        const QImage image(vx5test::SourceDir() + QStringLiteral("/resources/gfx/KRV_%1.bmp").arg(n));
        ASSERT_FALSE(image.isNull()) << n;
        const TDigitSize size = DigitSizes[static_cast<size_t>(n)];
        QSet<QByteArray> shapes;
        for (int cell = 0; cell < 10; ++cell) {
            const QImage glyph = image.copy(cell * size.width, 0, size.width, size.height).convertToFormat(QImage::Format_RGB32);
            shapes.insert(QByteArray(reinterpret_cast<const char *>(glyph.constBits()), glyph.sizeInBytes()));
        }
        EXPECT_EQ(shapes.size(), 10) << "strip " << n;
    }
}
