#pragma once
// Reuse of rendered text. Effects draw the same text in the same font hundreds of times, only
// moved or over other levels. TLevelBitmap::DrawText rasterises the glyphs every time; a
// stamp keeps, for one text, font and alignment, what DrawText makes of a uniform ground of
// each level, and draws the text by looking every pixel up in the layer of the level under
// it. Rasterising at whole-pixel offsets does not depend on the offset, so the result is
// the same as drawing the text directly.

#include "platform/Ulevelbitmap.h"

#include <QString>

#include <array>
#include <cstdint>
#include <list>
#include <memory>
#include <vector>

class TTextStampCache
{
public:
    // Draws `text` into `bitmap` with the bitmap's font, as bitmap.DrawText(text, rect,
    // format) does. Texts drawn with clipping go straight to DrawText.
    void Draw(TLevelBitmap &bitmap, const QString &text, const TRect &rect, uint32_t format);
    // Forgets every stamp.
    void Clear() { m_stamps.clear(); }
    // Number of stamps kept (for tests).
    size_t Count() const { return m_stamps.size(); }

    // Stamps kept at most; the least recently used goes first.
    static constexpr size_t MaxStamps = 64;

private:
    struct TKey
    {
        QString text;
        TLevelFont font;
        int characterExtra = 0;
        uint32_t format = 0;
        int rectWidth = 0;
        bool operator==(const TKey &) const = default;
    };
    // What DrawText leaves on a ground of one level, cropped to the pixels it changed.
    struct TLayer
    {
        bool rendered = false;
        TRect box; // in stamp coordinates
        std::vector<uint8_t> pixels;
    };
    struct TStamp
    {
        TKey key;
        int originX = 0; // the text rectangle's top-left corner in stamp coordinates
        int originY = 0;
        int width = 0;
        int height = 0;
        std::array<TLayer, 256> layers;
    };

    TStamp &Find(const TLevelBitmap &bitmap, const QString &text, const TRect &rect, uint32_t format);
    void Render(TStamp &stamp, uint8_t level);

    std::list<TStamp> m_stamps;
    TLevelBitmap m_scratch;
};
