#include "effects/Utimagemanipulator.h"

#include "model/Utsizehelper.h"

#include <algorithm>
#include <cmath>
#include <cstring>

void TImageManipulator::SetSize(const TSizeHelper *size)
{
    m_size = size;
    if (!m_size || m_size->widthPx <= 0 || m_size->heightPx <= 0) {
        m_work.SetSize(0, 0);
        return;
    }
    if (!m_work.SetSize(m_size->widthPx + 2, m_size->heightPx + 2))
        m_size = nullptr;
}

int TImageManipulator::DisplayWidth() const
{
    return m_size ? m_size->widthPx : 0;
}

int TImageManipulator::DisplayHeight() const
{
    return m_size ? m_size->heightPx : 0;
}

void TImageManipulator::Blit(const TLevelBitmap &source, TLevelBitmap &target, int x, int y, int width,
                             int height, int sourceX, int sourceY, uint8_t mode, const uint8_t *threshold)
{
    if (mode > 6 || (mode == 6 && !threshold))
        return;
    const int tw = target.Width();
    const int th = target.Height();
    const int sw = source.Width();
    const int sh = source.Height();
    for (int k = 0; k < height; ++k) {
        const int ty = mode == 4 ? y + height - 1 - k : y + k;
        const int sy = sourceY + k;
        if (ty < 0 || ty >= th || sy < 0 || sy >= sh)
            continue;
        uint8_t *t = target.ScanLine(ty);
        const uint8_t *s = source.ScanLine(sy);
        for (int m = 0; m < width; ++m) {
            const int tx = mode == 3 ? x + width - 1 - m : x + m;
            const int sx = sourceX + m;
            if (tx < 0 || tx >= tw || sx < 0 || sx >= sw)
                continue;
            const uint8_t sv = s[sx];
            uint8_t &tv = t[tx];
            switch (mode) {
            case 0:
                if (sv != 0 && sv != LevelPaletteTransparent)
                    tv = sv;
                break;
            case 1:
                tv = (sv != 0 && sv != LevelPaletteTransparent) ? sv : 0;
                break;
            case 2:
                tv = std::max(tv, sv);
                break;
            case 3:
            case 4:
                tv = sv;
                break;
            case 5:
                if (sv != LevelPaletteTransparent)
                    tv = sv < tv ? static_cast<uint8_t>(tv - sv / 2) : sv;
                break;
            case 6:
                if (sv <= *threshold)
                    tv = sv;
                break;
            default:
                break;
            }
        }
    }
}

void TImageManipulator::PrepareSmoothing(const TLevelBitmap &picture)
{
    const int w = DisplayWidth();
    const int h = DisplayHeight();
    if (w <= 0 || h <= 0 || m_work.Width() != w + 2 || m_work.Height() != h + 2)
        return;
    m_work.Fill(0);
    m_work.Copy(1, 1, w, h, picture, 0, 0);
    for (int r = 1; r <= h; ++r) {
        uint8_t *row = m_work.ScanLine(r);
        row[0] = row[1];
        row[w + 1] = row[w];
    }
    std::memcpy(m_work.ScanLine(0), m_work.ScanLine(1), static_cast<size_t>(w + 2));
    std::memcpy(m_work.ScanLine(h + 1), m_work.ScanLine(h), static_cast<size_t>(w + 2));
}

void TImageManipulator::Smooth(TLevelBitmap &bitmap)
{
    const int w = DisplayWidth();
    const int h = DisplayHeight();
    if (w <= 0 || h <= 0 || m_work.Width() != w + 2 || m_work.Height() != h + 2)
        return;
    PrepareSmoothing(bitmap);
    const int stride = w + 2;
    uint8_t *buffer = m_work.Bits();
    for (int r = 1; r <= h; ++r) {
        for (int c = 1; c <= w; ++c) {
            bool touchesTransparency = false;
            float sum = 0.0f;
            for (int i = 0; i < 3; ++i) {
                const uint8_t *row = buffer + static_cast<size_t>(r - 1 + i) * stride;
                for (int j = 0; j < 3; ++j) {
                    int value = row[c - 1 + j];
                    if (value > 15) {
                        value = 0;
                        touchesTransparency = true;
                    }
                    sum += kSmoothing[static_cast<size_t>(i * 3 + j)] * static_cast<float>(value);
                }
            }
            const int value = std::clamp(static_cast<int>(std::trunc(sum / 24.0f)), 0, 15);
            buffer[static_cast<size_t>(r) * stride + c] =
                (touchesTransparency && value == 0) ? LevelPaletteTransparent : static_cast<uint8_t>(value);
        }
    }
    bitmap.Copy(0, 0, w, h, m_work, 1, 1);
}

void TImageManipulator::ColumnPerspective(TLevelBitmap &bitmap, int margin, int amount, bool direction)
{
    const int w = DisplayWidth();
    const int h = DisplayHeight();
    const int span = w - 2 * margin;
    if (w <= 0 || h <= 0 || span <= 0)
        return;
    const float slope = static_cast<float>(2 * amount) / static_cast<float>(span);
    TLevelBitmap column(1, h);
    for (int e = margin; e < w - margin; ++e) {
        if (e < 0 || e >= bitmap.Width())
            continue;
        const int f = static_cast<int>(std::trunc(static_cast<float>(e - margin) * slope));
        column.Copy(0, 0, 1, h, bitmap, e, 0);
        for (int y = 0; y < std::min(h, bitmap.Height()); ++y)
            bitmap.ScanLine(y)[e] = 0;
        const int top = direction ? amount - f : f - amount;
        const int height = direction ? h - 2 * amount + 2 * f : h + 2 * amount - 2 * f;
        bitmap.Stretch(TRect(e, top, e + 1, top + height), column, column.ClientRect());
    }
}
