#include "platform/Ulevelbitmap.h"

#include <QFontMetrics>
#include <QHash>
#include <QPainter>
#include <QVarLengthArray>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <memory>
#include <mutex>
#include <new>

namespace {

// Red and green of every palette entry (blue is 0 throughout).
struct TPaletteChannels
{
    std::array<int, LevelPaletteSize> red{};
    std::array<int, LevelPaletteSize> green{};
    constexpr TPaletteChannels()
    {
        for (int i = 0; i < LevelPaletteSize; ++i) {
            red[static_cast<size_t>(i)] = qRed(LevelPaletteRgb(i));
            green[static_cast<size_t>(i)] = qGreen(LevelPaletteRgb(i));
        }
    }
};
constexpr TPaletteChannels kChannels;

// Nearest level of a colour with real channels (halftone averages, text edges); on equal
// distance the lower level wins.
uint8_t NearestLevelF(double red, double green, double blue)
{
    // The nearest red level: the ceiling of red / 17 - 0.5 (beyond -1 and 16 the clamp to
    // 0..15 decides alone).
    const double v = std::clamp(red / 17.0 - 0.5, -1.0, 16.0);
    int level = static_cast<int>(v);
    if (level < v)
        ++level;
    level = std::clamp(level, 0, 15);
    // Without green or blue the red level is always nearer than pure green.
    if (green == 0 && blue == 0 && red >= 0)
        return static_cast<uint8_t>(level);
    const double dr = red - 17.0 * level;
    const double toRed = dr * dr + green * green + blue * blue;
    const double dg = green - 255.0;
    const double toGreen = red * red + dg * dg + blue * blue;
    return toGreen < toRed ? LevelPaletteTransparent : static_cast<uint8_t>(level);
}

QRgb RgbOfColor(int32_t color)
{
    const auto c = static_cast<uint32_t>(color);
    return qRgb(static_cast<int>(c & 0xFF), static_cast<int>((c >> 8) & 0xFF),
                static_cast<int>((c >> 16) & 0xFF));
}

// The palette entries a colour key leaves out, as a mask: 0xFF where the target keeps its
// own pixel. Kept for the last key asked for (nearly always pure green).
const std::array<uint8_t, LevelPaletteSize> &KeyMask(int32_t keyColor)
{
    thread_local std::array<uint8_t, LevelPaletteSize> mask{};
    thread_local int32_t maskKey = 0;
    thread_local bool known = false;
    const QRgb key = RgbOfColor(keyColor) & 0xFFFFFFu;
    if (!known || (RgbOfColor(maskKey) & 0xFFFFFFu) != key) {
        for (int i = 0; i < LevelPaletteSize; ++i)
            mask[static_cast<size_t>(i)] = (LevelPaletteRgb(i) & 0xFFFFFFu) == key ? 0xFF : 0x00;
        maskKey = keyColor;
        known = true;
    }
    return mask;
}

// Copies n levels from `in` to `out` except those of level 16, which leave `out` as it is.
void KeyedRow(uint8_t *out, const uint8_t *in, int n)
{
    constexpr uint64_t Ones = 0x0101010101010101ull;
    constexpr uint64_t Low7 = 0x7F7F7F7F7F7F7F7Full;
    int i = 0;
    for (; i + 8 <= n; i += 8) {
        uint64_t v;
        uint64_t o;
        std::memcpy(&v, in + i, 8);
        std::memcpy(&o, out + i, 8);
        // The high bit of each byte that equals 16, exactly.
        const uint64_t x = v ^ (Ones * LevelPaletteTransparent);
        const uint64_t zero = ~(((x & Low7) + Low7) | x | Low7);
        const uint64_t keep = (zero >> 7) * 0xFF;
        const uint64_t r = (o & keep) | (v & ~keep);
        std::memcpy(out + i, &r, 8);
    }
    for (; i < n; ++i)
        out[i] = in[i] == LevelPaletteTransparent ? out[i] : in[i];
}

// One target column (or row) of a stretch: the source index it samples, or the source
// interval it averages.
struct TSpan
{
    int first = 0;      // first source index covered
    int count = 0;      // number of source indices covered
    double headWeight;  // coverage of the first index
    double tailWeight;  // coverage of the last index (when count > 1)
};

// A rectangle with a possibly negative extent, as a start, a positive length and a flip.
struct TAxis
{
    int start = 0;
    int length = 0;
    bool flipped = false;
};

TAxis Axis(int from, int to)
{
    if (to >= from)
        return {from, to - from, false};
    // Negative extent: the pixels from `to` + 1 up to `from`, mirrored.
    return {to + 1, from - to, true};
}

// Where a stretched or copied rectangle lands: both axes of target and source, whether the
// picture is mirrored, and the part of the target inside a bitmap of width x height.
struct TBlitPlan
{
    TAxis tx, ty, sx, sy;
    bool flipX = false;
    bool flipY = false;
    int x0 = 0, x1 = 0, y0 = 0, y1 = 0;
};

// False when nothing of the rectangle shows.
bool PlanBlit(const TRect &target, const TRect &sourceRect, int width, int height, TBlitPlan &p)
{
    p.tx = Axis(target.left, target.right);
    p.ty = Axis(target.top, target.bottom);
    p.sx = Axis(sourceRect.left, sourceRect.right);
    p.sy = Axis(sourceRect.top, sourceRect.bottom);
    if (p.tx.length == 0 || p.ty.length == 0 || p.sx.length == 0 || p.sy.length == 0)
        return false;
    p.flipX = p.tx.flipped != p.sx.flipped;
    p.flipY = p.ty.flipped != p.sy.flipped;
    p.x0 = std::max(p.tx.start, 0);
    p.x1 = std::min(p.tx.start + p.tx.length, width);
    p.y0 = std::max(p.ty.start, 0);
    p.y1 = std::min(p.ty.start + p.ty.length, height);
    return p.x0 < p.x1 && p.y0 < p.y1;
}

// Source index sampled by target index i of n over a source of length m (pixel centres).
int SampleIndex(int i, int n, int m)
{
    return static_cast<int>((2 * static_cast<int64_t>(i) + 1) * m / (2 * static_cast<int64_t>(n)));
}

// The source interval that target index i of n covers over a source of length m.
TSpan AreaSpan(int i, int n, int m)
{
    const double scale = static_cast<double>(m) / n;
    const double a = i * scale;
    const double b = (i + 1) * scale;
    const int first = static_cast<int>(std::floor(a));
    int last = static_cast<int>(std::ceil(b)) - 1;
    if (last < first)
        last = first;
    TSpan s;
    s.first = first;
    s.count = last - first + 1;
    if (s.count == 1) {
        s.headWeight = b - a;
        s.tailWeight = 0;
    } else {
        s.headWeight = (first + 1) - a;
        s.tailWeight = b - last;
    }
    return s;
}

// Spans of the visible target indices only, [from, to) in bitmap coordinates: a picture
// scaled far beyond the bitmap costs no more than the part that shows.
std::vector<TSpan> VisibleSpans(const TAxis &target, int sourceLength, bool flip, int from, int to)
{
    std::vector<TSpan> spans;
    spans.reserve(static_cast<size_t>(to - from));
    for (int v = from; v < to; ++v) {
        int i = v - target.start;
        if (flip)
            i = target.length - 1 - i;
        spans.push_back(AreaSpan(i, target.length, sourceLength));
    }
    return spans;
}

// Mnemonic markers: "&&" shows one "&", a single "&" is left out.
QString StripPrefix(const QString &line)
{
    QString out;
    out.reserve(line.size());
    for (qsizetype i = 0; i < line.size(); ++i) {
        if (line.at(i) == QLatin1Char('&')) {
            if (i + 1 < line.size() && line.at(i + 1) == QLatin1Char('&')) {
                out.append(QLatin1Char('&'));
                ++i;
            }
            continue;
        }
        out.append(line.at(i));
    }
    return out;
}

// Floor and ceiling of a / 2 for any sign.
int64_t FloorHalf(int64_t a)
{
    return a >= 0 ? a / 2 : -((-a + 1) / 2);
}

int64_t CeilHalf(int64_t a)
{
    return -FloorHalf(-a);
}

// The pixel run [a, b) of row y whose pixel centres lie inside the ellipse inscribed in the
// box (left, top)-(right, bottom); empty (a >= b) where the row misses it. Exact in whole
// numbers: with X and Y twice the distances of a pixel centre from the box's centre and W, H
// the box's sides, a pixel is inside when X^2 H^2 + Y^2 W^2 <= W^2 H^2.
std::pair<int, int> EllipseRow(int left, int top, int right, int bottom, int y)
{
    const int64_t w = static_cast<int64_t>(right) - left;
    const int64_t h = static_cast<int64_t>(bottom) - top;
    if (w <= 0 || h <= 0)
        return {0, 0};
    const int64_t yy = 2 * static_cast<int64_t>(y) + 1 - top - bottom;
    if (yy <= -h || yy >= h)
        return {0, 0};
    int64_t xMax = 0;
    if (w <= 46340 && h <= 46340) {
        const int64_t rhs = w * w * (h * h - yy * yy); // fits: below 2^62
        const int64_t h2 = h * h;
        xMax = static_cast<int64_t>(std::sqrt(static_cast<double>(rhs) / static_cast<double>(h2)));
        while ((xMax + 1) * (xMax + 1) * h2 <= rhs)
            ++xMax;
        while (xMax > 0 && xMax * xMax * h2 > rhs)
            --xMax;
    } else {
        const double fy = static_cast<double>(yy) / static_cast<double>(h);
        xMax = static_cast<int64_t>(static_cast<double>(w) * std::sqrt(1.0 - fy * fy));
    }
    // X = 2x + 1 - left - right: x runs from ceil((sum - xMax) / 2) to floor((sum + xMax) / 2).
    const int64_t sum = static_cast<int64_t>(left) + right - 1;
    const int64_t a = CeilHalf(sum - xMax);
    const int64_t b = FloorHalf(sum + xMax) + 1;
    return {static_cast<int>(a), static_cast<int>(b)};
}

} // namespace

// ---- Palette -------------------------------------------------------------------------------

QList<QRgb> LevelColorTable()
{
    QList<QRgb> table(LevelPaletteSize);
    for (int i = 0; i < LevelPaletteSize; ++i)
        table[i] = LevelPaletteRgb(i);
    return table;
}

uint8_t NearestLevel(int red, int green, int blue)
{
    red = std::clamp(red, 0, 255);
    int level = (red * 2 + 17) / 34;
    level = std::clamp(level, 0, 15);
    const int dr = red - 17 * level;
    const int toRed = dr * dr + green * green + blue * blue;
    const int dg = green - 255;
    const int toGreen = red * red + dg * dg + blue * blue;
    return toGreen < toRed ? LevelPaletteTransparent : static_cast<uint8_t>(level);
}

uint8_t NearestLevel(QRgb rgb)
{
    return NearestLevel(qRed(rgb), qGreen(rgb), qBlue(rgb));
}

uint8_t LevelOfColor(int32_t color)
{
    return NearestLevel(RgbOfColor(color));
}

int32_t ColorOfLevel(int index)
{
    const QRgb rgb = LevelPaletteRgb(index);
    return static_cast<int32_t>(static_cast<uint32_t>(qRed(rgb)) |
                                (static_cast<uint32_t>(qGreen(rgb)) << 8) |
                                (static_cast<uint32_t>(qBlue(rgb)) << 16));
}

// ---- Basic type ----------------------------------------------------------------------------

TLevelBitmap::TLevelBitmap(int width, int height, uint8_t level)
{
    if (SetSize(width, height))
        Fill(level);
}

bool TLevelBitmap::SetSize(int width, int height)
{
    width = std::max(width, 0);
    height = std::max(height, 0);
    if (width == m_width && height == m_height)
        return true;
    if (width == 0 || height == 0) {
        m_pixels.clear();
        m_pixels.shrink_to_fit();
        m_width = width;
        m_height = height;
        return true;
    }
    std::vector<uint8_t> resized;
    try {
        resized.assign(static_cast<size_t>(width) * static_cast<size_t>(height), 0);
    } catch (const std::bad_alloc &) {
        m_pixels.clear();
        m_width = 0;
        m_height = 0;
        return false;
    } catch (const std::length_error &) {
        m_pixels.clear();
        m_width = 0;
        m_height = 0;
        return false;
    }
    const int keepW = std::min(width, m_width);
    const int keepH = std::min(height, m_height);
    for (int y = 0; y < keepH; ++y)
        std::memcpy(resized.data() + static_cast<size_t>(y) * width, ScanLine(y),
                    static_cast<size_t>(keepW));
    m_pixels.swap(resized);
    m_width = width;
    m_height = height;
    return true;
}

void TLevelBitmap::Fill(uint8_t level)
{
    std::fill(m_pixels.begin(), m_pixels.end(), level);
}

uint8_t TLevelBitmap::Pixel(int x, int y) const
{
    if (x < 0 || y < 0 || x >= m_width || y >= m_height)
        return 0;
    return ScanLine(y)[x];
}

void TLevelBitmap::SetPixel(int x, int y, uint8_t level)
{
    if (x < 0 || y < 0 || x >= m_width || y >= m_height)
        return;
    ScanLine(y)[x] = level;
}

void TLevelBitmap::ReadPixels(uint8_t *pixels) const
{
    if (!m_pixels.empty())
        std::memcpy(pixels, m_pixels.data(), m_pixels.size());
}

void TLevelBitmap::WritePixels(const uint8_t *pixels)
{
    if (!m_pixels.empty())
        std::memcpy(m_pixels.data(), pixels, m_pixels.size());
}

void TLevelBitmap::Assign(const TLevelBitmap &other)
{
    if (&other == this)
        return;
    m_pixels = other.m_pixels;
    m_width = other.m_width;
    m_height = other.m_height;
}

bool TLevelBitmap::SameLevels(const TLevelBitmap &other) const
{
    return m_width == other.m_width && m_height == other.m_height && m_pixels == other.m_pixels;
}

QImage TLevelBitmap::ToImage() const
{
    if (IsEmpty())
        return {};
    QImage image(m_width, m_height, QImage::Format_Indexed8);
    if (image.isNull())
        return {};
    image.setColorTable(LevelColorTable());
    for (int y = 0; y < m_height; ++y)
        std::memcpy(image.scanLine(y), ScanLine(y), static_cast<size_t>(m_width));
    return image;
}

bool TLevelBitmap::AssignImage(const QImage &image)
{
    if (image.isNull() || !SetSize(image.width(), image.height())) {
        SetSize(0, 0);
        return false;
    }
    // Premultiplied pixels are the colours composed over black.
    const QImage argb = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    QRgb lastRgb = 0;
    uint8_t lastLevel = 0;
    for (int y = 0; y < m_height; ++y) {
        const auto *in = reinterpret_cast<const QRgb *>(argb.constScanLine(y));
        uint8_t *out = ScanLine(y);
        for (int x = 0; x < m_width; ++x) {
            const QRgb rgb = in[x] & 0xFFFFFFu;
            if (rgb != lastRgb || (x == 0 && y == 0)) {
                lastRgb = rgb;
                lastLevel = NearestLevel(rgb);
            }
            out[x] = lastLevel;
        }
    }
    return true;
}

void TLevelBitmap::MoveTo(int x, int y)
{
    m_penX = x;
    m_penY = y;
}

// ---- Copies --------------------------------------------------------------------------------

void TLevelBitmap::Copy(int x, int y, int width, int height, const TLevelBitmap &source,
                        int sourceX, int sourceY, TCopyMode mode)
{
    if (width <= 0 || height <= 0)
        return;
    // Clip against the source, then against the target.
    if (sourceX < 0) {
        x -= sourceX;
        width += sourceX;
        sourceX = 0;
    }
    if (sourceY < 0) {
        y -= sourceY;
        height += sourceY;
        sourceY = 0;
    }
    if (x < 0) {
        sourceX -= x;
        width += x;
        x = 0;
    }
    if (y < 0) {
        sourceY -= y;
        height += y;
        y = 0;
    }
    width = std::min({width, source.m_width - sourceX, m_width - x});
    height = std::min({height, source.m_height - sourceY, m_height - y});
    if (width <= 0 || height <= 0)
        return;

    // A copy within one bitmap reads from a snapshot of the source rows.
    std::vector<uint8_t> snapshot;
    const uint8_t *src = nullptr;
    size_t srcStride = 0;
    if (&source == this) {
        snapshot.resize(static_cast<size_t>(width) * static_cast<size_t>(height));
        for (int k = 0; k < height; ++k)
            std::memcpy(snapshot.data() + static_cast<size_t>(k) * width,
                        ScanLine(sourceY + k) + sourceX, static_cast<size_t>(width));
        src = snapshot.data();
        srcStride = static_cast<size_t>(width);
    } else {
        src = source.ScanLine(sourceY) + sourceX;
        srcStride = static_cast<size_t>(source.m_width);
    }
    for (int k = 0; k < height; ++k) {
        uint8_t *t = ScanLine(y + k) + x;
        const uint8_t *s = src + static_cast<size_t>(k) * srcStride;
        if (mode == TCopyMode::Copy) {
            std::memcpy(t, s, static_cast<size_t>(width));
        } else {
            for (int m = 0; m < width; ++m)
                t[m] = static_cast<uint8_t>(t[m] & s[m]);
        }
    }
}

void TLevelBitmap::Stretch(const TRect &target, const TLevelBitmap &source, const TRect &sourceRect,
                           TStretchMode mode)
{
    TBlitPlan plan;
    if (!PlanBlit(target, sourceRect, m_width, m_height, plan))
        return;
    const TAxis &tx = plan.tx, &ty = plan.ty, &sx = plan.sx, &sy = plan.sy;
    const bool flipX = plan.flipX, flipY = plan.flipY;
    const int x0 = plan.x0, x1 = plan.x1, y0 = plan.y0, y1 = plan.y1;

    const TLevelBitmap *src = &source;
    TLevelBitmap snapshot;
    if (&source == this) {
        snapshot.Assign(source);
        src = &snapshot;
    }
    // Source rows and columns outside the source read level 0.
    const auto sourceRow = [src](int y) -> const uint8_t * {
        return y < 0 || y >= src->m_height ? nullptr : src->ScanLine(y);
    };

    if (mode == TStretchMode::Sample) {
        // The sampled columns run monotonically, so those inside the source are one run
        // [xa, xb); the rest of each row reads 0. Scratch kept per thread.
        thread_local std::vector<int> columns;
        columns.resize(static_cast<size_t>(x1 - x0));
        int xa = x1;
        int xb = x0;
        for (int x = x0; x < x1; ++x) {
            int i = x - tx.start;
            if (flipX)
                i = tx.length - 1 - i;
            const int column = sx.start + SampleIndex(i, tx.length, sx.length);
            columns[static_cast<size_t>(x - x0)] = column;
            if (column >= 0 && column < src->m_width) {
                xa = std::min(xa, x);
                xb = std::max(xb, x + 1);
            }
        }
        // One to one, in order: whole runs are copied.
        const bool straight = xa < xb && columns[static_cast<size_t>(xb - 1 - x0)] - columns[static_cast<size_t>(xa - x0)] ==
                                             xb - 1 - xa;
        int lastRow = -1;
        const uint8_t *lastOut = nullptr;
        for (int y = y0; y < y1; ++y) {
            int j = y - ty.start;
            if (flipY)
                j = ty.length - 1 - j;
            const int row = sy.start + SampleIndex(j, ty.length, sy.length);
            uint8_t *out = ScanLine(y);
            if (row == lastRow && lastOut != nullptr) {
                std::memcpy(out + x0, lastOut + x0, static_cast<size_t>(x1 - x0));
                continue;
            }
            const uint8_t *in = sourceRow(row);
            if (in == nullptr || xa >= xb) {
                std::memset(out + x0, 0, static_cast<size_t>(x1 - x0));
            } else {
                std::memset(out + x0, 0, static_cast<size_t>(xa - x0));
                std::memset(out + xb, 0, static_cast<size_t>(x1 - xb));
                const int *c = columns.data() + (xa - x0);
                if (straight) {
                    std::memcpy(out + xa, in + c[0], static_cast<size_t>(xb - xa));
                } else {
                    for (int x = xa; x < xb; ++x)
                        out[x] = in[*c++];
                }
            }
            lastRow = row;
            lastOut = out;
        }
        return;
    }

    // Halftone: area average of the covered source pixels in screen colours. The sums are
    // built in the same order as ever (rows, then columns; a zero channel adds nothing), so
    // the averages and the levels stay exactly the same.
    const std::vector<TSpan> colSpans = VisibleSpans(tx, sx.length, flipX, x0, x1);
    const std::vector<TSpan> rowSpans = VisibleSpans(ty, sy.length, flipY, y0, y1);
    const auto weight = [](const TSpan &s, int k) {
        if (s.count == 1 || k == 0)
            return s.headWeight;
        if (k == s.count - 1)
            return s.tailWeight;
        return 1.0;
    };
    // The red and green of every byte value, as the sums take them.
    static const auto channels = [] {
        std::array<std::array<double, 2>, LevelPaletteSize> c{};
        for (size_t i = 0; i < c.size(); ++i)
            c[i] = {static_cast<double>(kChannels.red[i]), static_cast<double>(kChannels.green[i])};
        return c;
    }();
    // The weights of every visible column's span, one after the other, and where each
    // column's weights start; kept per thread.
    thread_local std::vector<double> columnWeights;
    thread_local std::vector<size_t> columnStart;
    columnStart.resize(colSpans.size() + 1);
    columnStart[0] = 0;
    for (size_t i = 0; i < colSpans.size(); ++i)
        columnStart[i + 1] = columnStart[i] + static_cast<size_t>(colSpans[i].count);
    columnWeights.resize(columnStart.back());
    for (size_t i = 0; i < colSpans.size(); ++i)
        for (int c = 0; c < colSpans[i].count; ++c)
            columnWeights[columnStart[i] + static_cast<size_t>(c)] = weight(colSpans[i], c);

    // The weights and source rows of the current row's span.
    thread_local std::vector<double> rowWeights;
    thread_local std::vector<const uint8_t *> rows;
    for (int y = y0; y < y1; ++y) {
        const TSpan &rs = rowSpans[static_cast<size_t>(y - y0)];
        rowWeights.resize(static_cast<size_t>(rs.count));
        rows.resize(static_cast<size_t>(rs.count));
        for (int r = 0; r < rs.count; ++r) {
            rowWeights[static_cast<size_t>(r)] = weight(rs, r);
            rows[static_cast<size_t>(r)] = sourceRow(sy.start + rs.first + r);
        }
        uint8_t *out = ScanLine(y);
        for (int x = x0; x < x1; ++x) {
            const size_t column = static_cast<size_t>(x - x0);
            const TSpan &cs = colSpans[column];
            const double *wc = columnWeights.data() + columnStart[column];
            const int first = sx.start + cs.first;
            const bool inside = first >= 0 && first + cs.count <= src->m_width;
            double red = 0, green = 0, total = 0;
            for (int r = 0; r < rs.count; ++r) {
                const double wr = rowWeights[static_cast<size_t>(r)];
                const uint8_t *in = rows[static_cast<size_t>(r)];
                if (in != nullptr && inside) {
                    const uint8_t *levels = in + first;
                    for (int c = 0; c < cs.count; ++c) {
                        const double w = wr * wc[c];
                        const std::array<double, 2> &rg = channels[levels[c]];
                        red += w * rg[0];
                        green += w * rg[1];
                        total += w;
                    }
                    continue;
                }
                for (int c = 0; c < cs.count; ++c) {
                    const double w = wr * wc[c];
                    const int at = first + c;
                    if (in != nullptr && at >= 0 && at < src->m_width) {
                        const std::array<double, 2> &rg = channels[in[at]];
                        red += w * rg[0];
                        green += w * rg[1];
                    }
                    total += w;
                }
            }
            // Only transparent pixels bring green; without them it averages to 0 exactly.
            out[x] = total > 0 ? NearestLevelF(red / total, green > 0 ? green / total : 0.0, 0) : 0;
        }
    }
}

void TLevelBitmap::TransparentCopy(const TRect &target, const TLevelBitmap &source,
                                   const TRect &sourceRect, int32_t keyColor)
{
    TBlitPlan plan;
    if (!PlanBlit(target, sourceRect, m_width, m_height, plan))
        return;
    const TAxis &tx = plan.tx, &ty = plan.ty, &sx = plan.sx, &sy = plan.sy;
    const bool flipX = plan.flipX, flipY = plan.flipY;
    const int x0 = plan.x0, x1 = plan.x1, y0 = plan.y0, y1 = plan.y1;

    const std::array<uint8_t, LevelPaletteSize> &keep = KeyMask(keyColor);

    const TLevelBitmap *src = &source;
    std::unique_ptr<TLevelBitmap> snapshot;
    if (&source == this) {
        snapshot = std::make_unique<TLevelBitmap>();
        snapshot->Assign(source);
        src = snapshot.get();
    }
    if (tx.length == sx.length && ty.length == sy.length && !flipX && !flipY) {
        // Same size: pixel for pixel (glyphs, stamps). Their key pixels come in no
        // predictable order, so without branches, and for the usual key (level 16 alone)
        // eight pixels at a time.
        const int dx = sx.start - tx.start;
        const int dy = sy.start - ty.start;
        const int xa = std::max(x0, -dx);
        const int xb = std::min(x1, src->m_width - dx);
        const int ya = std::max(y0, -dy);
        const int yb = std::min(y1, src->m_height - dy);
        const bool onlyTransparent = keyColor == TransparentKeyColor;
        for (int y = ya; y < yb; ++y) {
            const uint8_t *in = src->ScanLine(y + dy) + dx;
            uint8_t *out = ScanLine(y);
            if (onlyTransparent) {
                KeyedRow(out + xa, in + xa, xb - xa);
                continue;
            }
            for (int x = xa; x < xb; ++x) {
                const uint8_t mask = keep[in[x]];
                out[x] = static_cast<uint8_t>((out[x] & mask) | (in[x] & ~mask));
            }
        }
        return;
    }
    for (int y = y0; y < y1; ++y) {
        int j = y - ty.start;
        if (flipY)
            j = ty.length - 1 - j;
        const int srow = sy.start + SampleIndex(j, ty.length, sy.length);
        if (srow < 0 || srow >= src->m_height)
            continue;
        const uint8_t *in = src->ScanLine(srow);
        uint8_t *out = ScanLine(y);
        for (int x = x0; x < x1; ++x) {
            int i = x - tx.start;
            if (flipX)
                i = tx.length - 1 - i;
            const int scol = sx.start + SampleIndex(i, tx.length, sx.length);
            if (scol < 0 || scol >= src->m_width)
                continue;
            const uint8_t level = in[scol];
            if (keep[level] == 0)
                out[x] = level;
        }
    }
}

// ---- Shapes --------------------------------------------------------------------------------

void TLevelBitmap::FillRect(const TRect &rect)
{
    const TRect r = rect.Intersected(ClientRect());
    if (r.IsEmpty())
        return;
    const uint8_t level = LevelOfColor(m_brushColor);
    for (int y = r.top; y < r.bottom; ++y)
        std::memset(ScanLine(y) + r.left, level, static_cast<size_t>(r.Width()));
}

void TLevelBitmap::Rectangle(int left, int top, int right, int bottom)
{
    if (left > right)
        std::swap(left, right);
    if (top > bottom)
        std::swap(top, bottom);
    if (right - left < 1 || bottom - top < 1)
        return;
    const int from = std::max(top, -m_penWidth);
    const int to = std::min(bottom, m_height + m_penWidth);
    std::vector<std::pair<int, int>> rows;
    rows.reserve(static_cast<size_t>(std::max(0, to - from)));
    for (int y = from; y < to; ++y)
        rows.emplace_back(left, right);
    DrawShape(from, rows);
}

void TLevelBitmap::RoundRect(int left, int top, int right, int bottom, int ellipseWidth, int ellipseHeight)
{
    if (left > right)
        std::swap(left, right);
    if (top > bottom)
        std::swap(top, bottom);
    if (right - left < 1 || bottom - top < 1)
        return;
    const int ew = std::min(std::abs(ellipseWidth), right - left);
    const int eh = std::min(std::abs(ellipseHeight), bottom - top);
    if (ew < 2 || eh < 2) {
        Rectangle(left, top, right, bottom);
        return;
    }
    const int from = std::max(top, -m_penWidth);
    const int to = std::min(bottom, m_height + m_penWidth);
    std::vector<std::pair<int, int>> rows;
    rows.reserve(static_cast<size_t>(std::max(0, to - from)));
    for (int y = from; y < to; ++y) {
        // Rows whose centre lies above the centre of the top corners (or below that of the
        // bottom ones) are narrowed by the corner ellipses.
        int cornerTop = 0;
        if (2 * (y - top) + 1 < eh)
            cornerTop = top;
        else if (2 * (bottom - y) - 1 < eh)
            cornerTop = bottom - eh;
        else {
            rows.emplace_back(left, right);
            continue;
        }
        const auto l = EllipseRow(left, cornerTop, left + ew, cornerTop + eh, y);
        const auto r = EllipseRow(right - ew, cornerTop, right, cornerTop + eh, y);
        rows.emplace_back(l.first, r.second);
    }
    DrawShape(from, rows);
}

void TLevelBitmap::Ellipse(int left, int top, int right, int bottom)
{
    if (left > right)
        std::swap(left, right);
    if (top > bottom)
        std::swap(top, bottom);
    if (right - left < 1 || bottom - top < 1)
        return;
    const int from = std::max(top, -m_penWidth);
    const int to = std::min(bottom, m_height + m_penWidth);
    std::vector<std::pair<int, int>> rows;
    rows.reserve(static_cast<size_t>(std::max(0, to - from)));
    for (int y = from; y < to; ++y)
        rows.push_back(EllipseRow(left, top, right, bottom, y));
    DrawShape(from, rows);
}

void TLevelBitmap::DrawShape(int top, const std::vector<std::pair<int, int>> &rows)
{
    // `rows` holds every row of the shape from pen-width rows above the bitmap to pen-width
    // rows below it, so for a visible row a neighbour missing from the list lies outside the
    // shape.
    const uint8_t pen = LevelOfColor(m_penColor);
    const uint8_t brush = LevelOfColor(m_brushColor);
    const int w = m_penWidth;
    const int n = static_cast<int>(rows.size());
    auto fill = [this](int y, int a, int b, uint8_t level) {
        a = std::max(a, 0);
        b = std::min(b, m_width);
        if (a < b)
            std::memset(ScanLine(y) + a, level, static_cast<size_t>(b - a));
    };
    for (int i = 0; i < n; ++i) {
        const int y = top + i;
        const auto [a, b] = rows[static_cast<size_t>(i)];
        if (y < 0 || y >= m_height || a >= b)
            continue;
        // The inner part: pixels whose square neighbourhood of the pen width lies wholly
        // inside the shape.
        int innerA = a;
        int innerB = b;
        bool inner = true;
        for (int d = -w; d <= w && inner; ++d) {
            const int j = i + d;
            if (j < 0 || j >= n) {
                inner = false;
                break;
            }
            const auto [ja, jb] = rows[static_cast<size_t>(j)];
            if (ja >= jb) {
                inner = false;
                break;
            }
            innerA = std::max(innerA, ja);
            innerB = std::min(innerB, jb);
        }
        innerA += w;
        innerB -= w;
        if (!inner || innerA >= innerB) {
            fill(y, a, b, pen);
            continue;
        }
        fill(y, a, innerA, pen);
        fill(y, innerA, innerB, brush);
        fill(y, innerB, b, pen);
    }
}

void TLevelBitmap::LineTo(int x, int y)
{
    const uint8_t pen = LevelOfColor(m_penColor);
    // A wide pen covers a square of its width around each pixel of the thin line.
    const int before = (m_penWidth - 1) / 2;
    const int after = m_penWidth - before;
    auto plot = [&](int px, int py) {
        if (m_penWidth == 1) {
            if (px >= 0 && py >= 0 && px < m_width && py < m_height)
                m_pixels[static_cast<size_t>(py) * static_cast<size_t>(m_width) + static_cast<size_t>(px)] = pen;
            return;
        }
        const TRect r = TRect(px - before, py - before, px + after, py + after).Intersected(ClientRect());
        for (int row = r.top; row < r.bottom; ++row)
            std::memset(ScanLine(row) + r.left, pen, static_cast<size_t>(r.Width()));
    };
    int cx = m_penX;
    int cy = m_penY;
    const int dx = std::abs(x - cx);
    const int dy = -std::abs(y - cy);
    const int stepX = cx < x ? 1 : -1;
    const int stepY = cy < y ? 1 : -1;
    int err = dx + dy;
    while (cx != x || cy != y) {
        plot(cx, cy);
        const int e2 = 2 * err;
        if (e2 >= dy) {
            err += dy;
            cx += stepX;
        }
        if (e2 <= dx) {
            err += dx;
            cy += stepY;
        }
    }
    m_penX = x;
    m_penY = y;
}

void TLevelBitmap::GradientFill(const TRect &rect, int32_t color1, int32_t color2, bool vertical)
{
    const int n = vertical ? rect.Height() : rect.Width();
    if (n <= 0 || rect.IsEmpty())
        return;
    const QRgb a = RgbOfColor(color1);
    const QRgb b = RgbOfColor(color2);
    const TRect clip = rect.Intersected(ClientRect());
    if (clip.IsEmpty())
        return;
    auto mix = [n](int c1, int c2, int k) {
        if (n == 1)
            return c1;
        const int64_t d = n - 1;
        return static_cast<int>(((c1 * (d - k) + c2 * static_cast<int64_t>(k)) * 2 + d) / (2 * d));
    };
    auto levelAt = [&](int k) {
        return NearestLevel(mix(qRed(a), qRed(b), k), mix(qGreen(a), qGreen(b), k),
                            mix(qBlue(a), qBlue(b), k));
    };
    if (vertical) {
        for (int y = clip.top; y < clip.bottom; ++y)
            std::memset(ScanLine(y) + clip.left, levelAt(y - rect.top), static_cast<size_t>(clip.Width()));
    } else {
        std::vector<uint8_t> row(static_cast<size_t>(clip.Width()));
        for (int x = clip.left; x < clip.right; ++x)
            row[static_cast<size_t>(x - clip.left)] = levelAt(x - rect.left);
        for (int y = clip.top; y < clip.bottom; ++y)
            std::memcpy(ScanLine(y) + clip.left, row.data(), row.size());
    }
}

// ---- Text ----------------------------------------------------------------------------------
//
// Qt measures and rasterises text slowly next to the level operations, and the effects draw
// the same text in the same font over and over, only moved or over other levels. So the line
// measures of a text in a font and the glyph coverage of a whole text block are kept, shared
// by every bitmap. Rasterising at whole-pixel offsets does not depend on the offset, and the
// coverage of a block rendered whole and then cut is what rendering only its visible part
// gives, so kept coverage draws the same pixels as rasterising afresh.

namespace {

// What decides the glyphs: the level font without its colour and character set, and the
// character extra.
struct TTextFontKey
{
    QString name;
    int size = 0;
    uint8_t style = 0;
    uint8_t quality = 0;
    int characterExtra = 0;
    bool operator==(const TTextFontKey &) const = default;
};

size_t qHash(const TTextFontKey &k, size_t seed = 0)
{
    return qHashMulti(seed, k.name, k.size, k.style, k.quality, k.characterExtra);
}

// How a text is measured: as DrawText lines (with or without mnemonic markers), or as one
// run for TextWidth.
enum class TMeasure : uint8_t { Lines, LinesWithPrefix, Whole };

struct TLayoutKey
{
    TTextFontKey font;
    QString text;
    TMeasure measure = TMeasure::Lines;
    bool operator==(const TLayoutKey &) const = default;
};

size_t qHash(const TLayoutKey &k, size_t seed = 0)
{
    return qHashMulti(seed, k.font, k.text, static_cast<int>(k.measure));
}

// The lines of a text in a font and their measures (for TMeasure::Whole only `widest`, the
// advance of the whole text).
struct TTextLayout
{
    QStringList lines;
    std::vector<int> widths;
    int widest = 0;
    int lineHeight = 0;
    int ascent = 0;
};

// A text block: the lines of a layout, each starting `starts[i]` pixels right of the
// leftmost line start.
struct TRunKey
{
    TLayoutKey layout;
    QVarLengthArray<int, 4> starts;
    bool operator==(const TRunKey &o) const { return layout == o.layout && starts == o.starts; }
};

size_t qHash(const TRunKey &k, size_t seed = 0)
{
    return qHashMulti(seed, k.layout, k.starts);
}

// Glyph coverage of a text block over the whole area DrawText may paint for it (the lines'
// boxes and the pad around them), with the runs of covered pixels of every row.
struct TTextRun
{
    int width = 0;
    int height = 0;
    // A stretch [first, last) of a row's covered pixels; `full` when every one of them is
    // fully covered (drawn as a plain fill of the text level).
    struct TSpan
    {
        int first = 0;
        int last = 0;
        bool full = false;
    };
    std::vector<uint8_t> coverage; // width x height, rows from the top
    std::vector<std::vector<TSpan>> spans; // per row, left to right
};

// Fully covered stretches at least this long become fills of their own.
constexpr int MinFullSpan = 8;

// The spans of one coverage row.
void RowSpans(const uint8_t *in, int width, std::vector<TTextRun::TSpan> &spans)
{
    for (int x = 0; x < width;) {
        if (in[x] == 0) {
            ++x;
            continue;
        }
        // A covered stretch: split out its long fully covered parts.
        int from = x;
        while (x < width && in[x] != 0) {
            if (in[x] != 255) {
                ++x;
                continue;
            }
            int end = x;
            while (end < width && in[end] == 255)
                ++end;
            if (end - x >= MinFullSpan) {
                if (from < x)
                    spans.push_back({from, x, false});
                spans.push_back({x, end, true});
                from = end;
            }
            x = end;
        }
        if (from < x)
            spans.push_back({from, x, false});
    }
}

// Bounds of what is kept: beyond them the cache starts afresh. A block larger than
// MaxRunPixels is drawn directly, never kept.
constexpr qsizetype MaxLayouts = 1024;
constexpr qsizetype MaxRuns = 256;
constexpr size_t MaxRunBytes = 32u * 1024 * 1024;
constexpr int64_t MaxRunPixels = 4 * 1024 * 1024;

struct TTextCache
{
    std::mutex mutex;
    bool enabled = true;
    QHash<TLayoutKey, std::shared_ptr<const TTextLayout>> layouts;
    QHash<TRunKey, std::shared_ptr<const TTextRun>> runs;
    size_t runBytes = 0;
};

TTextCache &TextCache()
{
    static TTextCache cache;
    return cache;
}

TLayoutKey LayoutKeyOf(const TLevelFont &font, int characterExtra, const QString &text, TMeasure measure)
{
    return TLayoutKey{TTextFontKey{font.name, font.size, font.style, font.quality, characterExtra},
                      text, measure};
}

// The level font of a key (colour and character set play no part in measuring or coverage).
TLevelFont FontOfKey(const TTextFontKey &key)
{
    TLevelFont font;
    font.name = key.name;
    font.size = key.size;
    font.style = key.style;
    font.quality = key.quality;
    return font;
}

std::shared_ptr<const TTextLayout> MeasureText(const TLayoutKey &key)
{
    TTextCache &cache = TextCache();
    {
        const std::lock_guard<std::mutex> lock(cache.mutex);
        if (cache.enabled) {
            const auto found = cache.layouts.constFind(key);
            if (found != cache.layouts.constEnd())
                return *found;
        }
    }
    auto layout = std::make_shared<TTextLayout>();
    const QFontMetrics metrics(MakeQFont(FontOfKey(key.font), key.font.characterExtra));
    layout->lineHeight = metrics.height();
    layout->ascent = metrics.ascent();
    if (key.measure == TMeasure::Whole) {
        layout->widest = metrics.horizontalAdvance(key.text);
    } else {
        layout->lines = TextLines(key.text);
        if (key.measure == TMeasure::LinesWithPrefix) {
            for (QString &line : layout->lines)
                line = StripPrefix(line);
        }
        layout->widths.reserve(static_cast<size_t>(layout->lines.size()));
        for (const QString &line : layout->lines) {
            layout->widths.push_back(metrics.horizontalAdvance(line));
            layout->widest = std::max(layout->widest, layout->widths.back());
        }
    }
    const std::lock_guard<std::mutex> lock(cache.mutex);
    if (cache.enabled) {
        if (cache.layouts.size() >= MaxLayouts)
            cache.layouts.clear();
        cache.layouts.insert(key, layout);
    }
    return layout;
}

// Renders the lines of `layout` into `coverage` (Format_Alpha8, cleared first): line i
// starts at xs[i] and has its baseline at firstBaseline + i x the line height.
void RenderCoverage(QImage &coverage, const TTextFontKey &fontKey, const TTextLayout &layout,
                    const std::vector<int> &xs, int firstBaseline)
{
    coverage.fill(0);
    QPainter painter(&coverage);
    painter.setRenderHint(QPainter::TextAntialiasing, fontKey.quality != FontQualityNonAntialiased);
    painter.setFont(MakeQFont(FontOfKey(fontKey), fontKey.characterExtra));
    painter.setPen(QColor(0, 0, 0, 255));
    for (size_t i = 0; i < xs.size(); ++i) {
        const int baseline = firstBaseline + static_cast<int>(i) * layout.lineHeight;
        painter.drawText(QPoint(xs[i], baseline), layout.lines[static_cast<qsizetype>(i)]);
    }
}

// The kept coverage of a text block, rendered on first use; null when the cache is off, the
// block is too large or its memory cannot be had.
std::shared_ptr<const TTextRun> FindRun(const TRunKey &key, const TTextLayout &layout, int width,
                                        int height, int pad)
{
    if (static_cast<int64_t>(width) * height > MaxRunPixels)
        return nullptr;
    TTextCache &cache = TextCache();
    {
        const std::lock_guard<std::mutex> lock(cache.mutex);
        if (!cache.enabled)
            return nullptr;
        const auto found = cache.runs.constFind(key);
        if (found != cache.runs.constEnd())
            return *found;
    }
    QImage image(width, height, QImage::Format_Alpha8);
    if (image.isNull())
        return nullptr;
    std::vector<int> xs(key.starts.begin(), key.starts.end());
    for (int &x : xs)
        x += pad;
    RenderCoverage(image, key.layout.font, layout, xs, pad + layout.ascent);

    auto run = std::make_shared<TTextRun>();
    try {
        run->width = width;
        run->height = height;
        run->coverage.resize(static_cast<size_t>(width) * static_cast<size_t>(height));
        run->spans.resize(static_cast<size_t>(height));
        for (int y = 0; y < height; ++y) {
            const uchar *in = image.constScanLine(y);
            std::memcpy(run->coverage.data() + static_cast<size_t>(y) * width, in, static_cast<size_t>(width));
            RowSpans(in, width, run->spans[static_cast<size_t>(y)]);
        }
    } catch (const std::bad_alloc &) {
        return nullptr;
    }
    const size_t bytes = run->coverage.size();
    const std::lock_guard<std::mutex> lock(cache.mutex);
    if (cache.enabled) {
        if (cache.runs.size() >= MaxRuns || cache.runBytes + bytes > MaxRunBytes) {
            cache.runs.clear();
            cache.runBytes = 0;
        }
        cache.runs.insert(key, run);
        cache.runBytes += bytes;
    }
    return run;
}

// What text of level t with coverage a (1..255) leaves on a pixel of level g: entry
// (t x 17 + g) x 256 + a. Levels above 16 show black, as level 0 does. Full coverage gives
// the text level whatever lies below.
constexpr int BlendLevels = 17;

const std::vector<uint8_t> &BlendTable()
{
    static const std::vector<uint8_t> table = [] {
        std::vector<uint8_t> t(static_cast<size_t>(BlendLevels) * BlendLevels * 256);
        for (int text = 0; text < BlendLevels; ++text) {
            const int textRed = kChannels.red[static_cast<size_t>(text)];
            const int textGreen = kChannels.green[static_cast<size_t>(text)];
            for (int ground = 0; ground < BlendLevels; ++ground) {
                uint8_t *entry = t.data() + static_cast<size_t>(text * BlendLevels + ground) * 256;
                const int red = kChannels.red[static_cast<size_t>(ground)];
                const int green = kChannels.green[static_cast<size_t>(ground)];
                entry[0] = static_cast<uint8_t>(ground);
                for (int a = 1; a < 255; ++a) {
                    const double f = a / 255.0;
                    entry[a] = NearestLevelF(red + (textRed - red) * f, green + (textGreen - green) * f, 0);
                }
                entry[255] = static_cast<uint8_t>(text);
            }
        }
        return t;
    }();
    return table;
}

// Lays `count` coverage values over a row; `blend` is the table part of the text level.
void BlendRow(uint8_t *out, const uint8_t *cov, int count, const uint8_t *blend)
{
    for (int x = 0; x < count; ++x) {
        const int a = cov[x];
        if (a == 0)
            continue;
        const int ground = out[x] < BlendLevels ? out[x] : 0;
        out[x] = blend[ground * 256 + a];
    }
}

} // namespace

void TLevelBitmap::SetTextCacheEnabled(bool enabled)
{
    TTextCache &cache = TextCache();
    const std::lock_guard<std::mutex> lock(cache.mutex);
    cache.enabled = enabled;
    cache.layouts.clear();
    cache.runs.clear();
    cache.runBytes = 0;
}

bool TLevelBitmap::TextCacheEnabled()
{
    TTextCache &cache = TextCache();
    const std::lock_guard<std::mutex> lock(cache.mutex);
    return cache.enabled;
}

void TLevelBitmap::ClearTextCache()
{
    TTextCache &cache = TextCache();
    const std::lock_guard<std::mutex> lock(cache.mutex);
    cache.layouts.clear();
    cache.runs.clear();
    cache.runBytes = 0;
}

int TLevelBitmap::TextHeight() const
{
    return MeasureText(LayoutKeyOf(m_font, m_characterExtra, QString(), TMeasure::Whole))->lineHeight;
}

int TLevelBitmap::TextWidth(const QString &text) const
{
    return MeasureText(LayoutKeyOf(m_font, m_characterExtra, text, TMeasure::Whole))->widest;
}

int TLevelBitmap::DrawText(const QString &text, TRect &rect, uint32_t format)
{
    TLayoutKey key = LayoutKeyOf(m_font, m_characterExtra, text,
                                 (format & DT_NOPREFIX) ? TMeasure::Lines : TMeasure::LinesWithPrefix);
    const std::shared_ptr<const TTextLayout> layout = MeasureText(key);
    const int lineHeight = layout->lineHeight;
    const std::vector<int> &widths = layout->widths;
    const int textHeight = static_cast<int>(layout->lines.size()) * lineHeight;
    if (format & DT_CALCRECT) {
        rect.right = rect.left + layout->widest;
        rect.bottom = rect.top + textHeight;
        return textHeight;
    }
    if (IsEmpty())
        return textHeight;

    // Start of each line.
    QVarLengthArray<int, 4> starts(static_cast<qsizetype>(widths.size()));
    int minX = 0, maxX = 0;
    for (size_t i = 0; i < widths.size(); ++i) {
        const int x = LineStart(rect, widths[i], format);
        starts[i] = x;
        minX = i == 0 ? x : std::min(minX, x);
        maxX = i == 0 ? x + widths[i] : std::max(maxX, x + widths[i]);
    }
    // The area of the block: the lines' boxes with room for overhanging glyphs. What is
    // painted of it lies inside the bitmap and, unless DT_NOCLIP, inside the rectangle.
    const int pad = lineHeight / 2 + 2;
    const TRect block(minX - pad, rect.top - pad, maxX + pad, rect.top + textHeight + pad);
    TRect area = block.Intersected(ClientRect());
    if (!(format & DT_NOCLIP))
        area = area.Intersected(rect);
    if (area.IsEmpty())
        return textHeight;

    const uint8_t textLevel = LevelOfColor(m_font.color);
    const uint8_t *blend = BlendTable().data() + static_cast<size_t>(textLevel) * BlendLevels * 256;

    TRunKey runKey{std::move(key), starts};
    for (int &x : runKey.starts)
        x -= minX;
    if (const auto run = FindRun(runKey, *layout, block.Width(), block.Height(), pad)) {
        // Block coordinates (bx, by) lie on bitmap pixel (bx + block.left, by + block.top);
        // the visible columns are [from, to).
        const int from = area.left - block.left;
        const int to = area.right - block.left;
        for (int y = area.top; y < area.bottom; ++y) {
            const size_t row = static_cast<size_t>(y - block.top);
            const uint8_t *cov = run->coverage.data() + row * static_cast<size_t>(run->width);
            uint8_t *out = ScanLine(y) + area.left; // block column `from`
            for (const TTextRun::TSpan &span : run->spans[row]) {
                const int a = std::max(span.first, from);
                const int b = std::min(span.last, to);
                if (a >= b)
                    continue;
                if (span.full)
                    std::memset(out + (a - from), textLevel, static_cast<size_t>(b - a));
                else
                    BlendRow(out + (a - from), cov + a, b - a, blend);
            }
        }
        return textHeight;
    }

    // Not kept: rasterise the visible part only.
    QImage coverage(area.Width(), area.Height(), QImage::Format_Alpha8);
    if (coverage.isNull())
        return textHeight;
    std::vector<int> xs(static_cast<size_t>(starts.size()));
    for (size_t i = 0; i < xs.size(); ++i)
        xs[i] = starts[static_cast<qsizetype>(i)] - area.left;
    RenderCoverage(coverage, runKey.layout.font, *layout, xs, rect.top + layout->ascent - area.top);
    for (int y = 0; y < area.Height(); ++y)
        BlendRow(ScanLine(area.top + y) + area.left, coverage.constScanLine(y), area.Width(), blend);
    return textHeight;
}

QStringList TextLines(const QString &text)
{
    QStringList lines;
    QString current;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c == QLatin1Char('\r') || c == QLatin1Char('\n')) {
            lines.append(current);
            current.clear();
            if (c == QLatin1Char('\r') && i + 1 < text.size() && text.at(i + 1) == QLatin1Char('\n'))
                ++i;
        } else {
            current.append(c);
        }
    }
    lines.append(current);
    return lines;
}

int LineStart(const TRect &rect, int width, uint32_t format)
{
    if (format & DT_RIGHT)
        return rect.right - width;
    if (format & DT_CENTER)
        return rect.left + (rect.Width() - width) / 2;
    return rect.left;
}

// ---- The RGB32 edge ------------------------------------------------------------------------

void CopyLevelsToImage(QImage &target, int x, int y, const TLevelBitmap &source, const TRect &sourceRect)
{
    const TRect src = sourceRect.Intersected(source.ClientRect());
    if (src.IsEmpty() || target.isNull())
        return;
    // Where the clipped source lands, clipped again to the image.
    TRect dst(x + (src.left - sourceRect.left), y + (src.top - sourceRect.top), 0, 0);
    dst.right = dst.left + src.Width();
    dst.bottom = dst.top + src.Height();
    const TRect visible = dst.Intersected(TRect(0, 0, target.width(), target.height()));
    if (visible.IsEmpty())
        return;
    const int dx = src.left - dst.left;
    const int dy = src.top - dst.top;
    const QImage::Format format = target.format();
    const bool direct = format == QImage::Format_RGB32 || format == QImage::Format_ARGB32
                        || format == QImage::Format_ARGB32_Premultiplied;
    for (int row = visible.top; row < visible.bottom; ++row) {
        const uint8_t *in = source.ScanLine(row + dy) + dx;
        if (direct) {
            auto *out = reinterpret_cast<QRgb *>(target.scanLine(row));
            for (int col = visible.left; col < visible.right; ++col)
                if (in[col] != LevelPaletteTransparent)
                    out[col] = LevelPaletteRgb(in[col]);
        } else {
            for (int col = visible.left; col < visible.right; ++col)
                if (in[col] != LevelPaletteTransparent)
                    target.setPixel(col, row, LevelPaletteRgb(in[col]));
        }
    }
}
