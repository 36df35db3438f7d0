#pragma once
// Reuse of rendered text. Effects draw the same text in the same font hundreds of times, only
// moved or over other levels. TLevelBitmap::DrawText rasterises the glyphs every time; a
// stamp keeps, for one text, font and alignment, what DrawText makes of a uniform ground of
// each level, and draws the text by looking every pixel up in the layer of the level under
// it. Rasterising at whole-pixel offsets does not depend on the offset, so the result is
// the same as drawing the text directly.
//
// A stamp covers the pixels the glyphs touch: those that full-level text changes on a
// level-0 ground (the largest change one coverage value can make). A text is drawn directly
// the first times it comes; the stamp is made when it keeps coming.

#include "platform/Ulevelbitmap.h"

#include <QString>

#include <array>
#include <cstdint>
#include <list>
#include <memory>
#include <utility>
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
    // Direct drawings of a text before its stamp is made.
    static constexpr int DirectUses = 2;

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
    struct TStamp
    {
        TKey key;
        int uses = 0;
        bool made = false;
        int originX = 0; // the text rectangle's top-left corner in stamp coordinates
        int originY = 0;
        int width = 0;   // the area DrawText may paint
        int height = 0;
        TRect cover;     // the box of the pixels the glyphs touch, in stamp coordinates
        // Per row of `cover`, the runs [first, last) of touched pixels.
        std::vector<std::vector<std::pair<int, int>>> runs;
        // What DrawText leaves on a ground of each level over `cover`; empty until needed.
        std::array<std::vector<uint8_t>, 256> layers;
    };

    TStamp &Find(const TLevelBitmap &bitmap, const QString &text, const TRect &rect, uint32_t format);
    void Make(TStamp &stamp);
    // Draws the stamp's text on a ground of `level` into the scratch bitmap.
    void RenderScratch(const TStamp &stamp, uint8_t level, int32_t color);
    const std::vector<uint8_t> &Layer(TStamp &stamp, uint8_t level);

    std::list<TStamp> m_stamps;
    TLevelBitmap m_scratch;
};
