/*
 * Packs the ten digit strips into the controller's font block and reports why strips cannot be
 * packed. BuildFontBlock runs CheckDigitStrips first and packs only when it passes. It then
 * appends each strip's level group and mask group through AppendStripFont, which walks the pixels
 * with ForGlyphPixels. FontBlockStart sums the same group sizes to find where a font begins in the
 * configuration image.
 */
#include "devices/Ufontblock.h"

#include "devices/Uprotocol.h"
#include "model/Ulngstrings.h"

namespace {

// Maps red 0..255 to levels 0..15: 255 / 17 = 15, 16 / 17 = 0, 34 / 17 = 2.
constexpr int LevelDivisor = 17;

// Calls visit(red) for every pixel of glyphs first..last, glyph by glyph, each row from the
// top and each row from the left.
template <typename Visit>
void ForGlyphPixels(const QImage &strip, int first, int last, Visit visit)
{
    // Integer division: columns beyond 18 whole glyphs are never read.
    const int w = strip.width() / GlyphsPerStrip;
    const int h = strip.height();
    // RGB32 and ARGB32 images are read as they are; any other format is converted so that each
    // scan line can be read as QRgb values.
    const QImage rgb = strip.format() == QImage::Format_RGB32 || strip.format() == QImage::Format_ARGB32
                           ? strip
                           : strip.convertToFormat(QImage::Format_RGB32);
    for (int g = first; g <= last; ++g)
        for (int y = 0; y < h; ++y) {
            const QRgb *line = reinterpret_cast<const QRgb *>(rgb.constScanLine(y));
            // Each glyph's own columns g*w .. g*w+w-1 are walked before the next row, so pixels
            // come glyph by glyph, not across the whole strip.
            for (int x = g * w; x < g * w + w; ++x)
                visit(qRed(line[x]));
        }
}

} // namespace

int FontLevelGroupSize(int glyphWidth, int glyphHeight)
{
    // Three glyphs at two pixels per byte, rounded up: 3 x 5 gives (45 + 1) / 2 = 23.
    return (3 * glyphWidth * glyphHeight + 1) / 2;
}

int FontMaskGroupSize(int glyphWidth, int glyphHeight)
{
    // Fifteen glyphs at one bit each, rounded up to whole bytes: 3 x 5 gives (225 + 7) / 8 = 29.
    return (FirstLevelGlyph * glyphWidth * glyphHeight + 7) / 8;
}

int FontBlockStart(int font)
{
    if (font < 1 || font > DigitStripCount)
        return -1;
    // Fonts follow the configuration record. Font 2 starts at ConfigRecordSize + 23 + 29, which is
    // 1214 in the header's table.
    int at = ConfigRecordSize;
    for (int n = 1; n < font; ++n) {
        // DigitSizes is indexed from 1, so n is used as it stands.
        const TDigitSize &s = DigitSizes[static_cast<size_t>(n)];
        at += FontLevelGroupSize(s.width, s.height) + FontMaskGroupSize(s.width, s.height);
    }
    return at;
}

void AppendStripFont(QByteArray &block, const QImage &strip)
{
    // A null image appends nothing at all.
    if (strip.isNull())
        return;
    // Level group: two levels per byte, the first in the high nibble.
    bool high = true;
    ForGlyphPixels(strip, FirstLevelGlyph, GlyphsPerStrip - 1, [&](int red) {
        const int level = red / LevelDivisor;
        // The first pixel of each pair opens a new byte with its level in the high nibble, and the
        // second ORs into the low nibble. A running flag alternates between them.
        if (high)
            block.append(static_cast<char>(level << 4));
        else
            block.back() = static_cast<char>(static_cast<uint8_t>(block.back()) | (level & 0x0F));
        high = !high;
    });
    // Mask group: one bit per pixel from bit 7 down.
    int bit = 7;
    ForGlyphPixels(strip, 0, FirstLevelGlyph - 1, [&](int red) {
        // A zero byte is opened whenever bit is back at 7, so each glyph pixel group starts on a
        // fresh byte and the last byte keeps 0 bits.
        if (bit == 7)
            block.append('\0');
        if (red != 0)
            block.back() = static_cast<char>(static_cast<uint8_t>(block.back()) | (1u << bit));
        bit = bit == 0 ? 7 : bit - 1;
    });
}

QString TStripProblem::FileName() const
{
    // Font 3 gives "KRV_3.bmp".
    return QStringLiteral("KRV_%1.bmp").arg(font);
}

QString TStripProblem::Text() const
{
    if (message == 0)
        return {};
    // Only the size message takes the expected width and height as arguments.
    const QString head = message == MsgDigitStripSize ? MsgFormat(message, expectedWidth, expectedHeight) : Msg(message);
    return head + QLatin1Char(' ') + FileName();
}

TStripProblem CheckDigitStrips(const TDigitStrips &strips)
{
    TStripProblem problem;
    for (int n = 1; n <= DigitStripCount; ++n) {
        const std::shared_ptr<QImage> &strip = strips[static_cast<size_t>(n - 1)];
        const TDigitSize &size = DigitSizes[static_cast<size_t>(n)];
        // The font number and expected size are filled in before the tests, so a returned problem
        // names the strip and the size it needs.
        problem.font = n;
        problem.expectedWidth = GlyphsPerStrip * size.width;
        problem.expectedHeight = size.height;
        // A null pointer and a null image both count as not loaded (184).
        if (!strip || strip->isNull()) {
            problem.message = 184;
            return problem;
        }
        if (strip->width() != problem.expectedWidth || strip->height() != problem.expectedHeight) {
            problem.message = MsgDigitStripSize;
            return problem;
        }
    }
    // A fresh object, so a passing check carries font 0 and no sizes rather than those of the last
    // strip.
    return TStripProblem();
}

std::optional<QByteArray> BuildFontBlock(const TDigitStrips &strips, TStripProblem *problem)
{
    const TStripProblem found = CheckDigitStrips(strips);
    // problem is written on success too, with message 0.
    if (problem)
        *problem = found;
    if (found.message != 0)
        return std::nullopt;
    QByteArray block;
    // Only reserves capacity; the block's length comes from the appended groups.
    block.reserve(FontBlockSize);
    for (const std::shared_ptr<QImage> &strip : strips)
        AppendStripFont(block, *strip);
    return block;
}
