#pragma once
// Colour converter: turns a colour picture (a picture file, a Flash or video frame, a rendered
// background) into a level bitmap of the same size, by luminance or by the brightest colour
// channel, plainly quantised or with Floyd-Steinberg error diffusion. The level palette is
// the colour table that shows those levels on screen.

#include "platform/Ulevelbitmap.h"

#include <QImage>
#include <QList>
#include <QRgb>

#include <array>
#include <cstdint>
#include <vector>

// One colour-table entry in stored order: blue, green, red, reserved.
struct TPaletteEntry
{
    uint8_t blue = 0;
    uint8_t green = 0;
    uint8_t red = 0;
    uint8_t reserved = 0;

    bool operator==(const TPaletteEntry &) const = default;
};

// The 256-entry colour table of every level bitmap: black for 0, red 17 x i for 1..15, pure
// green for 16, black for 17..255.
struct TLevelPalette
{
    std::array<TPaletteEntry, LevelPaletteSize> entries{};

    // The entries as a QImage colour table.
    QList<QRgb> ColorTable() const;
};

// Each converter keeps work buffers between calls and serves one thread at a time; threads
// that convert at once (the extraction workers) have one each.
class TColorConverter
{
public:
    // Converts `source` (any format; alpha counts as composed over black) into `target`,
    // which takes the source's size. Brightness is the luminance (114 B + 587 G + 299 R) / 1000.
    // False for an empty source (the target is then 0 x 0) or when memory runs out.
    bool Convert(const QImage &source, TLevelBitmap &target, bool dithering);
    // The same with the brightest of the three channels as brightness.
    bool ConvertByMaxChannel(const QImage &source, TLevelBitmap &target, bool dithering);

    // Writes the 256 entries of the level palette.
    static void BuildPalette(TLevelPalette &palette);

    // The level a dithered brightness value goes to with the given step: the search runs up
    // the levels while the truncated distance |trunc(n x step - value)| does not grow, so on
    // equal distances the higher level wins. The dithering finds the same levels on a band
    // of rows at once.
    static int DitherLevel(float value, float step);

    // The dithering uses AVX2 instructions where the processor has them; tests switch them
    // off to check the plain form too (both give the same levels).
    static void UseWideInstructions(bool use);
    static bool WideInstructions();

    // Size of the last picture converted successfully (0 x 0 before the first). The work
    // buffers do not go by it: each conversion sizes them for its own picture.
    int CachedWidth() const { return m_cachedWidth; }
    int CachedHeight() const { return m_cachedHeight; }

private:
    bool Run(const QImage &source, TLevelBitmap &target, bool dithering, bool maxChannel);

    int m_cachedWidth = 0;
    int m_cachedHeight = 0;
    std::vector<uint8_t> m_brightness; // one brightness per pixel, rows from the top
    std::vector<float> m_error;        // a band's brightness by step, two rows of error terms
    std::vector<uint8_t> m_levels;     // a band's levels by step
};
