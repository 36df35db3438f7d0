#pragma once
// Reuse of rendered text. Effects draw the same text in the same font hundreds of times, only
// moved or over other levels. The level bitmap keeps the glyph coverage of every text block
// it rasterised and lays it over whatever lies below through a level table, so drawing a
// text again costs no rasterising; this cache is the effects' door to it and keeps, for the
// current preparation, which texts (text, font, alignment) were stamped.

#include "platform/Ulevelbitmap.h"

#include <QString>

#include <cstdint>
#include <list>

class TTextStampCache;

// A text with its shadow as the effects draw it over a frame: the shadow first (when it is
// on), then the text, each in its colour, with the bitmap's font at the text's quality. Held
// as values, so that other threads can draw it too (the extraction workers draw the effect's
// text over every frame).
struct TShadowedText
{
    QString text;
    uint32_t format = 0;
    TRect textRect;
    TRect shadowRect;
    int32_t textColor = 0;
    int32_t shadowColor = 0;
    bool shadow = false;
    uint8_t quality = 0;

    // Draws it with the bitmap's font and character extra; the font keeps the quality and the
    // text colour afterwards. With `stamps` the texts drawn are noted there. Nothing for an
    // empty text.
    void Draw(TLevelBitmap &bitmap, TTextStampCache *stamps = nullptr) const;
};

class TTextStampCache
{
public:
    // Draws `text` into `bitmap` with the bitmap's font, as bitmap.DrawText(text, rect,
    // format) does. Texts drawn with clipping go straight to DrawText and are not counted.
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

    void Note(const TLevelBitmap &bitmap, const QString &text, const TRect &rect, uint32_t format);

    std::list<TKey> m_stamps;
};
