#include "effects/Uttextstamp.h"

#include <algorithm>
#include <cstddef>

TTextStampCache::TStamp &TTextStampCache::Find(const TLevelBitmap &bitmap, const QString &text,
                                               const TRect &rect, uint32_t format)
{
    TKey key{text, bitmap.Font(), bitmap.CharacterExtra(), format, rect.Width()};
    for (auto it = m_stamps.begin(); it != m_stamps.end(); ++it)
        if (it->key == key) {
            m_stamps.splice(m_stamps.begin(), m_stamps, it);
            return m_stamps.front();
        }
    if (m_stamps.size() >= MaxStamps)
        m_stamps.pop_back();
    m_stamps.emplace_front();
    m_stamps.front().key = std::move(key);
    return m_stamps.front();
}

void TTextStampCache::RenderScratch(const TStamp &stamp, uint8_t level, int32_t color)
{
    m_scratch.Fill(level);
    TLevelFont font = stamp.key.font;
    font.color = color;
    m_scratch.SetFont(font);
    m_scratch.SetCharacterExtra(stamp.key.characterExtra);
    TRect rect(stamp.originX, stamp.originY, stamp.originX + stamp.key.rectWidth, stamp.originY);
    m_scratch.DrawText(stamp.key.text, rect, stamp.key.format);
}

void TTextStampCache::Make(TStamp &stamp)
{
    stamp.made = true;
    // Room for everything DrawText may paint: lines may start left of the rectangle (centred
    // or right-aligned lines wider than it) and glyphs overhang their boxes.
    m_scratch.SetFont(stamp.key.font);
    m_scratch.SetCharacterExtra(stamp.key.characterExtra);
    TRect extent(0, 0, stamp.key.rectWidth, 0);
    m_scratch.DrawText(stamp.key.text, extent, stamp.key.format | DT_CALCRECT);
    const int pad = m_scratch.TextHeight() + 4;
    stamp.originX = extent.Width() + pad;
    stamp.originY = pad;
    stamp.width = stamp.key.rectWidth + 2 * stamp.originX;
    stamp.height = extent.Height() + 2 * pad;
    stamp.cover = TRect();
    if (!m_scratch.SetSize(stamp.width, stamp.height))
        return;

    // Full-level text on a level-0 ground changes every pixel that any text level changes on
    // any ground.
    RenderScratch(stamp, 0, ColorOfLevel(15));
    TRect box(stamp.width, stamp.height, 0, 0);
    for (int y = 0; y < stamp.height; ++y) {
        const uint8_t *row = m_scratch.ScanLine(y);
        for (int x = 0; x < stamp.width; ++x)
            if (row[x] != 0) {
                box.left = std::min(box.left, x);
                box.right = std::max(box.right, x + 1);
                box.top = std::min(box.top, y);
                box.bottom = std::max(box.bottom, y + 1);
            }
    }
    if (box.IsEmpty())
        return;
    stamp.cover = box;
    stamp.runs.assign(static_cast<size_t>(box.Height()), {});
    for (int y = box.top; y < box.bottom; ++y) {
        const uint8_t *row = m_scratch.ScanLine(y);
        auto &runs = stamp.runs[static_cast<size_t>(y - box.top)];
        for (int x = box.left; x < box.right;) {
            if (row[x] == 0) {
                ++x;
                continue;
            }
            const int first = x;
            while (x < box.right && row[x] != 0)
                ++x;
            runs.emplace_back(first, x);
        }
    }
}

const std::vector<uint8_t> &TTextStampCache::Layer(TStamp &stamp, uint8_t level)
{
    std::vector<uint8_t> &layer = stamp.layers[level];
    if (!layer.empty())
        return layer;
    const TRect &c = stamp.cover;
    if (m_scratch.Width() != stamp.width || m_scratch.Height() != stamp.height)
        m_scratch.SetSize(stamp.width, stamp.height);
    RenderScratch(stamp, level, stamp.key.font.color);
    layer.resize(static_cast<size_t>(c.Width()) * c.Height());
    for (int y = 0; y < c.Height(); ++y)
        std::copy_n(m_scratch.ScanLine(c.top + y) + c.left, c.Width(),
                    layer.data() + static_cast<size_t>(y) * c.Width());
    return layer;
}

void TTextStampCache::Draw(TLevelBitmap &bitmap, const QString &text, const TRect &rect, uint32_t format)
{
    const bool stampable = (format & DT_NOCLIP) && !(format & DT_CALCRECT) && !text.isEmpty() &&
                           rect.Width() >= 0 && !bitmap.IsEmpty();
    TStamp *stamp = stampable ? &Find(bitmap, text, rect, format) : nullptr;
    if (stamp != nullptr && !stamp->made && ++stamp->uses > DirectUses)
        Make(*stamp);
    if (stamp == nullptr || !stamp->made) {
        TRect r = rect;
        bitmap.DrawText(text, r, format);
        return;
    }
    if (stamp->cover.IsEmpty())
        return;

    // Stamp coordinates (sx, sy) lie on bitmap pixel (sx + dx, sy + dy).
    const int dx = rect.left - stamp->originX;
    const int dy = rect.top - stamp->originY;
    TRect work = stamp->cover;
    work.Offset(dx, dy);
    work = work.Intersected(bitmap.ClientRect());
    if (work.IsEmpty())
        return;
    const TRect &c = stamp->cover;
    const int cw = c.Width();
    std::array<const uint8_t *, 256> layers{};
    for (int y = work.top; y < work.bottom; ++y) {
        uint8_t *row = bitmap.ScanLine(y);
        // Index in a layer of bitmap pixel (x, y): (y - dy - top) * cw + (x - dx - left).
        const std::ptrdiff_t rowOffset = static_cast<std::ptrdiff_t>(y - dy - c.top) * cw - (c.left + dx);
        for (const auto &[first, last] : stamp->runs[static_cast<size_t>(y - dy - c.top)]) {
            const int from = std::max(first + dx, work.left);
            const int to = std::min(last + dx, work.right);
            for (int x = from; x < to; ++x) {
                const uint8_t level = row[x];
                const uint8_t *layer = layers[level];
                if (layer == nullptr)
                    layers[level] = layer = Layer(*stamp, level).data();
                row[x] = layer[rowOffset + x];
            }
        }
    }
}
