#include "tools/digitstrips/Udigitstrips.h"

#include <algorithm>
#include <cmath>

#include "model/Uglobaldefs.h"

namespace {

constexpr int Stroke = 15;     // glyph strokes: pure red, recoloured by the drawing
constexpr int IconDetail = 9;  // hands, dots and glass of the icons
constexpr int IconShade = 15;  // mercury column

class TGrid
{
public:
    TGrid(int w, int h) : width(w), height(h), cells(static_cast<size_t>(w * h), GlyphKey) {}

    void Set(int x, int y, int level)
    {
        if (x >= 0 && y >= 0 && x < width && y < height)
            cells[static_cast<size_t>(y * width + x)] = level;
    }
    int Get(int x, int y) const { return cells[static_cast<size_t>(y * width + x)]; }
    // Fills columns [x0, x1) and rows [y0, y1).
    void Fill(int x0, int y0, int x1, int y1, int level)
    {
        for (int y = y0; y < y1; ++y) {
            for (int x = x0; x < x1; ++x)
                Set(x, y, level);
        }
    }

    int width;
    int height;
    std::vector<int> cells;
};

// Stroke thickness of a cell height: about a seventh of it, at least one pixel.
int Thickness(int h)
{
    return std::max(1, static_cast<int>(std::lround(h / 7.0)));
}

// Seven segments a (top), b (top right), c (bottom right), d (bottom), e (bottom left),
// f (top left), g (middle) as bits 0..6.
enum : unsigned { SegA = 1, SegB = 2, SegC = 4, SegD = 8, SegE = 16, SegF = 32, SegG = 64 };

constexpr unsigned DigitSegments[10] = {
    SegA | SegB | SegC | SegD | SegE | SegF,        // 0
    SegB | SegC,                                    // 1
    SegA | SegB | SegG | SegE | SegD,               // 2
    SegA | SegB | SegG | SegC | SegD,               // 3
    SegF | SegG | SegB | SegC,                      // 4
    SegA | SegF | SegG | SegC | SegD,               // 5
    SegA | SegF | SegG | SegE | SegC | SegD,        // 6
    SegA | SegB | SegC,                             // 7
    SegA | SegB | SegC | SegD | SegE | SegF | SegG, // 8
    SegA | SegB | SegC | SegD | SegF | SegG,        // 9
};

// Top row of the middle bar.
int MiddleRow(int h, int t)
{
    return (h - t) / 2;
}

void DrawSegments(TGrid &g, unsigned segments)
{
    const int w = g.width, h = g.height, t = Thickness(h), m = MiddleRow(h, t);
    if (segments & SegA)
        g.Fill(0, 0, w, t, Stroke);
    if (segments & SegD)
        g.Fill(0, h - t, w, h, Stroke);
    if (segments & SegG)
        g.Fill(0, m, w, m + t, Stroke);
    if (segments & SegF)
        g.Fill(0, 0, t, m + t, Stroke);
    if (segments & SegB)
        g.Fill(w - t, 0, w, m + t, Stroke);
    if (segments & SegE)
        g.Fill(0, m, t, h, Stroke);
    if (segments & SegC)
        g.Fill(w - t, m, w, h, Stroke);
    // Bevel the four outer corners of thick strokes, so the digits read as segments and
    // not as boxes; thin strokes keep every pixel.
    const int k = t / 2;
    for (int y = 0; y < k; ++y) {
        for (int x = 0; x + y < k; ++x) {
            g.Set(x, y, GlyphKey);
            g.Set(w - 1 - x, y, GlyphKey);
            g.Set(x, h - 1 - y, GlyphKey);
            g.Set(w - 1 - x, h - 1 - y, GlyphKey);
        }
    }
}

// A square dot of side s with its top left corner at (x, y).
void Dot(TGrid &g, int x, int y, int s)
{
    g.Fill(x, y, x + s, y + s, Stroke);
}

// A ring in the square of side s at (x0, y0), ring width rw: the pixels whose centres lie
// within the band of the circle; small squares take a square ring.
void Ring(TGrid &g, int x0, int y0, int s, int rw, int level)
{
    if (s < 6) {
        for (int y = 0; y < s; ++y) {
            for (int x = 0; x < s; ++x) {
                if (x < rw || y < rw || x >= s - rw || y >= s - rw)
                    g.Set(x0 + x, y0 + y, level);
            }
        }
        return;
    }
    const double c = s / 2.0, outer = s / 2.0, inner = outer - rw;
    for (int y = 0; y < s; ++y) {
        for (int x = 0; x < s; ++x) {
            const double d = std::hypot(x + 0.5 - c, y + 0.5 - c);
            if (d < outer && d >= inner)
                g.Set(x0 + x, y0 + y, level);
        }
    }
}

void Disc(TGrid &g, int x0, int y0, int s, int level)
{
    const double c = s / 2.0;
    for (int y = 0; y < s; ++y) {
        for (int x = 0; x < s; ++x) {
            if (s < 4 || std::hypot(x + 0.5 - c, y + 0.5 - c) < c)
                g.Set(x0 + x, y0 + y, level);
        }
    }
}

void Colon(TGrid &g)
{
    const int w = g.width, h = g.height, t = Thickness(h), m = MiddleRow(h, t);
    const int s = std::min(t, w);
    const int x = (w - s) / 2;
    Dot(g, x, t + (m - t - s) / 2, s);
    Dot(g, x, m + t + (h - t - (m + t) - s) / 2, s);
}

void DecimalPoint(TGrid &g)
{
    const int w = g.width, h = g.height, s = std::min(Thickness(h), w);
    Dot(g, (w - s) / 2, h - s, s);
}

void Degree(TGrid &g)
{
    const int w = g.width, h = g.height, t = Thickness(h);
    const int s = std::min(w, std::max(3, (w * 3 + 4) / 5));
    const int rw = std::max(1, (t * 2 + 2) / 3);
    Ring(g, (w - s) / 2, 0, s, rw, Stroke);
}

void Minus(TGrid &g)
{
    const int w = g.width, h = g.height, t = Thickness(h), m = MiddleRow(h, t);
    const int inset = w >= 6 ? t / 2 + 1 : 0;
    g.Fill(inset, m, w - inset, m + t, Stroke);
}

// Clock: a round face with two hands, in the square of the cell's smaller side.
void ClockIcon(TGrid &g)
{
    const int w = g.width, h = g.height, t = Thickness(h);
    const int s = std::min(w, h);
    const int x0 = (w - s) / 2, y0 = (h - s) / 2;
    const int rw = std::max(1, (t + 1) / 2);
    Ring(g, x0, y0, s, rw, Stroke);
    // Hands from the centre: one up (the minute hand), one to the right (the hour hand).
    const int ht = std::max(1, t / 2);
    const int cx = x0 + (s - ht) / 2, cy = y0 + (s - ht) / 2;
    const int inner = std::max(0, s / 2 - rw - std::max(1, s / 10));
    g.Fill(cx, cy - inner + ht, cx + ht, cy + ht, IconDetail);
    g.Fill(cx, cy, cx + std::max(ht, inner * 2 / 3), cy + ht, IconDetail);
}

// Thermometer: a glass tube over a round bulb; the mercury fills the bulb and the lower
// part of the tube.
void ThermometerIcon(TGrid &g)
{
    const int w = g.width, h = g.height;
    int tw = std::max(1, w / 4);
    if (tw >= 3 && tw % 2 == 0)
        --tw;
    if ((w - tw) % 2 != 0 && tw > 1)
        --tw; // keep the tube centred on the bulb
    const int bulb = std::min(w, std::max(std::min(3, w), (w * 3) / 5 + ((w * 3 / 5 - tw) % 2)));
    const int tx = (w - tw) / 2;
    const int tubeBottom = h - bulb + bulb / 2;
    g.Fill(tx, 0, tx + tw, tubeBottom, Stroke);
    Disc(g, (w - bulb) / 2, h - bulb, bulb, Stroke);
    if (tw >= 3) {
        // Empty glass above the mercury, mercury below, both inside the tube's outline.
        const int border = std::max(1, tw / 4);
        const int level = h / 3;
        g.Fill(tx + border, border, tx + tw - border, level, 0);
        g.Fill(tx + border, level, tx + tw - border, tubeBottom, IconShade);
        if (bulb > 2 * border + 2)
            Disc(g, (w - bulb) / 2 + border, h - bulb + border, bulb - 2 * border, IconShade);
    }
}

// Calendar: a sheet with a bold top band and a grid of day dots.
void CalendarIcon(TGrid &g)
{
    const int w = g.width, h = g.height, t = Thickness(h);
    const int s = std::min(w, h);
    const int x0 = (w - s) / 2, y0 = (h - s) / 2;
    const int bw = std::max(1, t / 2);
    const int band = std::max(1, s / 4);
    g.Fill(x0, y0, x0 + s, y0 + band + bw, Stroke);          // top band
    g.Fill(x0, y0, x0 + bw, y0 + s, Stroke);                  // left
    g.Fill(x0 + s - bw, y0, x0 + s, y0 + s, Stroke);          // right
    g.Fill(x0, y0 + s - bw, x0 + s, y0 + s, Stroke);          // bottom
    const int ix0 = x0 + bw, iy0 = y0 + band + bw, ix1 = x0 + s - bw, iy1 = y0 + s - bw;
    const int q = std::max(2, s / 5), dq = std::max(1, q / 2);
    const int pad = (ix1 - ix0 >= 4) ? 1 : 0;
    for (int y = iy0 + pad; y < iy1 - pad; ++y) {
        for (int x = ix0 + pad; x < ix1 - pad; ++x) {
            if ((x - ix0 - pad) % q < dq && (y - iy0 - pad) % q < dq)
                g.Set(x, y, IconDetail);
            else
                g.Set(x, y, 0);
        }
    }
}

} // namespace

std::vector<int> DigitGlyph(int cell, int width, int height)
{
    TGrid g(width, height);
    if (cell >= 0 && cell <= 9)
        DrawSegments(g, DigitSegments[cell]);
    else if (cell == 10)
        Colon(g);
    else if (cell == 11)
        DecimalPoint(g);
    else if (cell == 12)
        Degree(g);
    else if (cell == 13)
        DrawSegments(g, SegA | SegF | SegE | SegD);
    else if (cell == 14)
        Minus(g);
    else if (cell == 15)
        ClockIcon(g);
    else if (cell == 16)
        ThermometerIcon(g);
    else if (cell == 17)
        CalendarIcon(g);
    return g.cells;
}

QImage DigitStripImage(int n)
{
    const TDigitSize size = DigitSizes[static_cast<size_t>(n)];
    QImage image(DigitStripCells * size.width, size.height, QImage::Format_RGB32);
    for (int cell = 0; cell < DigitStripCells; ++cell) {
        const std::vector<int> glyph = DigitGlyph(cell, size.width, size.height);
        for (int y = 0; y < size.height; ++y) {
            for (int x = 0; x < size.width; ++x) {
                const int level = glyph[static_cast<size_t>(y * size.width + x)];
                const QRgb rgb = level == GlyphKey ? qRgb(0, 255, 0) : qRgb(17 * level, 0, 0);
                image.setPixel(cell * size.width + x, y, rgb);
            }
        }
    }
    return image;
}

QByteArray Bmp24(const QImage &image)
{
    const int w = image.width(), h = image.height();
    const int rowBytes = (w * 3 + 3) / 4 * 4;
    const int dataSize = rowBytes * h;
    QByteArray out;
    auto put16 = [&out](int v) {
        out.append(char(v & 0xFF));
        out.append(char((v >> 8) & 0xFF));
    };
    auto put32 = [&out](int v) {
        for (int i = 0; i < 4; ++i)
            out.append(char((v >> (8 * i)) & 0xFF));
    };
    out.append("BM");
    put32(14 + 40 + dataSize);
    put32(0);
    put32(14 + 40);
    put32(40);
    put32(w);
    put32(h);
    put16(1);
    put16(24);
    put32(0); // no compression
    put32(dataSize);
    put32(2835); // 72 dpi
    put32(2835);
    put32(0);
    put32(0);
    for (int y = h - 1; y >= 0; --y) {
        for (int x = 0; x < w; ++x) {
            const QRgb p = image.pixel(x, y);
            out.append(char(qBlue(p)));
            out.append(char(qGreen(p)));
            out.append(char(qRed(p)));
        }
        for (int pad = w * 3; pad < rowBytes; ++pad)
            out.append('\0');
    }
    return out;
}

QString DigitStripFileName(int n)
{
    return QStringLiteral("KRV_%1.bmp").arg(n);
}
