#pragma once
// Displays, digit strips and command payloads that a simulated controller takes, for the
// tests of the display commands, the addressing grid and the simulator.

#include "devices/Udisplaycommands.h"
#include "devices/Ufontblock.h"
#include "model/Utvx5display.h"

#include <QByteArray>
#include <QImage>

#include <memory>

namespace vx5test {

// A display of w x h modules of the given kind with every board addressed: board i of the
// list gets the address 1000 + i in hexadecimal digits, on its default port.
inline TVX5Display AddressedDisplay(int w, int h, uint8_t displayType = 0, eBoardType boardType = 0,
                                    bool halves = false)
{
    TVX5Display d;
    d.SetKind(w, h, displayType, boardType, halves);
    for (size_t i = 0; i < d.boards.size(); ++i) {
        TBoard &b = d.boards[i];
        const uint32_t grid = d.IsDoubleSided() ? 2 * d.columns : d.columns;
        b.x = uint32_t(i % grid);
        b.y = int32_t(i / grid);
        if (b.address != QLatin1String("0000"))
            b.address = QStringLiteral("%1").arg(0x1000 + i, 4, 16, QLatin1Char('0')).toUpper();
    }
    return d;
}

// Strip n (1..10) of its DigitSizes size; the red component of pixel (x, y) is pattern(n, x, y).
template <typename Pattern>
TDigitStrips MakeStrips(Pattern pattern)
{
    TDigitStrips strips;
    for (int n = 1; n <= DigitStripCount; ++n) {
        const TDigitSize &s = DigitSizes[size_t(n)];
        auto image = std::make_shared<QImage>(GlyphsPerStrip * s.width, s.height, QImage::Format_RGB32);
        for (int y = 0; y < image->height(); ++y)
            for (int x = 0; x < image->width(); ++x)
                image->setPixel(x, y, qRgb(pattern(n, x, y), 0, 0));
        strips[size_t(n - 1)] = image;
    }
    return strips;
}

// Strips of varied pixels: levels 0..15 and lit and dark mask pixels.
inline TDigitStrips PatternStrips()
{
    return MakeStrips([](int n, int x, int y) { return ((x * 7 + y * 3 + n) % 16) * 17; });
}

// The configuration image of a 2 x 1 board display (32 x 16 pixels, ports 0) with the pattern
// strips' font block: what the configuration upload sends.
inline QByteArray ConfigImage()
{
    return BuildUploadImage(AddressedDisplay(2, 1), PatternStrips());
}

// A date and time block the controller takes: 31 December 2024, 23:59:59, UTC+1.
inline QByteArray DateTimeBytes()
{
    return QByteArray::fromHex("173B3B180C1F0100");
}

} // namespace vx5test
