#include "effects/Uttextstamp.h"

#include <algorithm>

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

    // The stamp holds everything DrawText may paint: lines may start left of the rectangle
    // (centred or right-aligned lines wider than it) and glyphs overhang their boxes.
    m_scratch.SetFont(bitmap.Font());
    m_scratch.SetCharacterExtra(bitmap.CharacterExtra());
    TRect extent(0, 0, rect.Width(), 0);
    m_scratch.DrawText(text, extent, format | DT_CALCRECT);
    const int lineHeight = m_scratch.TextHeight();
    const int pad = lineHeight + 4;
    m_stamps.emplace_front();
    TStamp &stamp = m_stamps.front();
    stamp.key = std::move(key);
    stamp.originX = extent.Width() + pad;
    stamp.originY = pad;
    stamp.width = rect.Width() + 2 * stamp.originX;
    stamp.height = extent.Height() + 2 * pad;
    return stamp;
}

void TTextStampCache::Render(TStamp &stamp, uint8_t level)
{
    TLayer &layer = stamp.layers[level];
    layer.rendered = true;
    if (!m_scratch.SetSize(stamp.width, stamp.height))
        return;
    m_scratch.Fill(level);
    m_scratch.SetFont(stamp.key.font);
    m_scratch.SetCharacterExtra(stamp.key.characterExtra);
    TRect rect(stamp.originX, stamp.originY, stamp.originX + stamp.key.rectWidth, stamp.originY);
    m_scratch.DrawText(stamp.key.text, rect, stamp.key.format);

    TRect box(stamp.width, stamp.height, 0, 0);
    for (int y = 0; y < stamp.height; ++y) {
        const uint8_t *row = m_scratch.ScanLine(y);
        for (int x = 0; x < stamp.width; ++x)
            if (row[x] != level) {
                box.left = std::min(box.left, x);
                box.right = std::max(box.right, x + 1);
                box.top = std::min(box.top, y);
                box.bottom = std::max(box.bottom, y + 1);
            }
    }
    if (box.IsEmpty()) {
        layer.box = TRect();
        return;
    }
    layer.box = box;
    layer.pixels.resize(static_cast<size_t>(box.Width()) * box.Height());
    for (int y = 0; y < box.Height(); ++y)
        std::copy_n(m_scratch.ScanLine(box.top + y) + box.left, box.Width(),
                    layer.pixels.data() + static_cast<size_t>(y) * box.Width());
}

void TTextStampCache::Draw(TLevelBitmap &bitmap, const QString &text, const TRect &rect, uint32_t format)
{
    if (!(format & DT_NOCLIP) || (format & DT_CALCRECT) || text.isEmpty() || rect.Width() < 0 ||
        bitmap.IsEmpty()) {
        TRect r = rect;
        bitmap.DrawText(text, r, format);
        return;
    }
    TStamp &stamp = Find(bitmap, text, rect, format);
    // Stamp coordinates (sx, sy) lie on bitmap pixel (sx + dx, sy + dy).
    const int dx = rect.left - stamp.originX;
    const int dy = rect.top - stamp.originY;
    const TRect area = TRect(dx, dy, dx + stamp.width, dy + stamp.height).Intersected(bitmap.ClientRect());
    if (area.IsEmpty())
        return;

    // The levels under the text decide which layers are needed.
    std::array<bool, 256> present{};
    for (int y = area.top; y < area.bottom; ++y) {
        const uint8_t *row = bitmap.ScanLine(y);
        for (int x = area.left; x < area.right; ++x)
            present[row[x]] = true;
    }
    TRect changed(stamp.width, stamp.height, 0, 0);
    for (int level = 0; level < 256; ++level) {
        if (!present[static_cast<size_t>(level)])
            continue;
        TLayer &layer = stamp.layers[static_cast<size_t>(level)];
        if (!layer.rendered)
            Render(stamp, static_cast<uint8_t>(level));
        if (layer.box.IsEmpty())
            continue;
        changed = TRect(std::min(changed.left, layer.box.left), std::min(changed.top, layer.box.top),
                        std::max(changed.right, layer.box.right), std::max(changed.bottom, layer.box.bottom));
    }
    if (changed.IsEmpty())
        return;
    changed.Offset(dx, dy);
    const TRect work = changed.Intersected(area);
    for (int y = work.top; y < work.bottom; ++y) {
        uint8_t *row = bitmap.ScanLine(y);
        const int sy = y - dy;
        for (int x = work.left; x < work.right; ++x) {
            const TLayer &layer = stamp.layers[row[x]];
            const int sx = x - dx;
            if (sx < layer.box.left || sx >= layer.box.right || sy < layer.box.top || sy >= layer.box.bottom)
                continue;
            row[x] = layer.pixels[static_cast<size_t>(sy - layer.box.top) * layer.box.Width() +
                                  (sx - layer.box.left)];
        }
    }
}
