#include "effects/Utcolorconverter.h"

#include <algorithm>
#include <cmath>
#include <new>

QList<QRgb> TLevelPalette::ColorTable() const
{
    QList<QRgb> table(LevelPaletteSize);
    for (int i = 0; i < LevelPaletteSize; ++i) {
        const TPaletteEntry &e = entries[static_cast<size_t>(i)];
        table[i] = qRgb(e.red, e.green, e.blue);
    }
    return table;
}

void TColorConverter::BuildPalette(TLevelPalette &palette)
{
    for (int i = 0; i < LevelPaletteSize; ++i) {
        const QRgb rgb = LevelPaletteRgb(i);
        TPaletteEntry &e = palette.entries[static_cast<size_t>(i)];
        e.blue = static_cast<uint8_t>(qBlue(rgb));
        e.green = static_cast<uint8_t>(qGreen(rgb));
        e.red = static_cast<uint8_t>(qRed(rgb));
        e.reserved = 0;
    }
}

int TColorConverter::DitherLevel(float value, float step)
{
    // Distances are truncated towards zero; the integer conversion does exactly that for the
    // values that occur (far inside the int range). Values beyond it go to the ends.
    if (!(value > -1.0e9f))
        return 0;
    if (value > 1.0e9f)
        return 15;
    auto distance = [value, step](int n) {
        return std::abs(static_cast<int>(static_cast<float>(n) * step - value));
    };
    // Below the value the truncated distance never grows with n, so the search from 0 passes
    // every level up to the last one at or below the value; it starts there instead.
    int start = 0;
    if (step > 0.0f && value > 0.0f) {
        const float quotient = value / step;
        start = quotient >= 16.0f ? 15 : std::max(static_cast<int>(quotient) - 1, 0);
        while (start > 0 && static_cast<float>(start) * step - value > 0.0f)
            --start;
    }
    int best = distance(start);
    for (int n = start + 1; n <= 15; ++n) {
        const int d = distance(n);
        if (d > best)
            return n - 1;
        best = d;
    }
    return 15;
}

bool TColorConverter::Convert(const QImage &source, TLevelBitmap &target, bool dithering)
{
    return Run(source, target, dithering, false);
}

bool TColorConverter::ConvertByMaxChannel(const QImage &source, TLevelBitmap &target, bool dithering)
{
    return Run(source, target, dithering, true);
}

bool TColorConverter::Run(const QImage &source, TLevelBitmap &target, bool dithering, bool maxChannel)
{
    const int w = source.width();
    const int h = source.height();
    if (source.isNull() || w <= 0 || h <= 0) {
        target.SetSize(0, 0);
        return false;
    }
    if (!target.SetSize(w, h))
        return false;

    // Rows of 32-bit pixels; premultiplied pixels are the colours composed over black.
    QImage converted;
    const QImage *rows = &source;
    if (source.format() != QImage::Format_RGB32 &&
        source.format() != QImage::Format_ARGB32_Premultiplied) {
        converted = source.convertToFormat(QImage::Format_ARGB32_Premultiplied);
        if (converted.isNull())
            return false;
        rows = &converted;
    }

    if (!dithering) {
        // Plain quantisation ignores the brightest value: a dark picture stays dark. Each
        // pixel goes straight to its level.
        for (int y = 0; y < h; ++y) {
            const auto *in = reinterpret_cast<const QRgb *>(rows->constScanLine(y));
            uint8_t *out = target.ScanLine(y);
            if (maxChannel) {
                for (int x = 0; x < w; ++x)
                    out[x] = static_cast<uint8_t>(std::max({qRed(in[x]), qGreen(in[x]), qBlue(in[x])}) / 17);
            } else {
                for (int x = 0; x < w; ++x) {
                    const unsigned value = (114u * static_cast<unsigned>(qBlue(in[x])) +
                                            587u * static_cast<unsigned>(qGreen(in[x])) +
                                            299u * static_cast<unsigned>(qRed(in[x]))) / 1000u;
                    out[x] = static_cast<uint8_t>(value / 16u);
                }
            }
        }
        m_cachedWidth = w;
        m_cachedHeight = h;
        return true;
    }

    const size_t errorRow = static_cast<size_t>(w) + 2;
    try {
        if (w != m_cachedWidth || h != m_cachedHeight || m_brightness.size() != static_cast<size_t>(w) * h) {
            m_brightness.assign(static_cast<size_t>(w) * static_cast<size_t>(h), 0);
            m_error.assign(2 * errorRow, 0.0f);
        } else {
            std::fill(m_error.begin(), m_error.end(), 0.0f);
        }
    } catch (const std::bad_alloc &) {
        m_brightness.clear();
        m_error.clear();
        m_cachedWidth = 0;
        m_cachedHeight = 0;
        return false;
    }

    // Brightness of every pixel and the brightest of the picture.
    int brightest = 0;
    for (int y = 0; y < h; ++y) {
        const auto *in = reinterpret_cast<const QRgb *>(rows->constScanLine(y));
        uint8_t *out = m_brightness.data() + static_cast<size_t>(y) * w;
        for (int x = 0; x < w; ++x) {
            const int r = qRed(in[x]);
            const int g = qGreen(in[x]);
            const int b = qBlue(in[x]);
            const int value = maxChannel ? std::max({r, g, b}) : (114 * b + 587 * g + 299 * r) / 1000;
            out[x] = static_cast<uint8_t>(value);
            brightest = std::max(brightest, value);
        }
    }
    if (brightest == 0)
        brightest = 16;

    {
        const float step = static_cast<float>(brightest * (maxChannel ? 1.0 / 16.0 : 1.0 / 15.0));
        float *current = m_error.data();
        float *next = m_error.data() + errorRow;
        for (int y = 0; y < h; ++y) {
            const uint8_t *in = m_brightness.data() + static_cast<size_t>(y) * w;
            uint8_t *out = target.ScanLine(y);
            for (int x = 0; x < w; ++x) {
                const float value = static_cast<float>(in[x]) + current[x + 1];
                const int level = DitherLevel(value, step);
                const float err = value - static_cast<float>(level) * step;
                current[x + 2] += (err * 7.0f) * 0.0625f;
                next[x] += (err * 3.0f) * 0.0625f;
                next[x + 1] += (err * 5.0f) * 0.0625f;
                next[x + 2] += (err * 1.0f) * 0.0625f;
                out[x] = static_cast<uint8_t>(level);
            }
            std::swap(current, next);
            std::fill(next, next + errorRow, 0.0f);
        }
    }
    m_cachedWidth = w;
    m_cachedHeight = h;
    return true;
}
