#pragma once
// Reuse of rendered text. Effects draw the same text in the same font hundreds of times, only
// moved or over other levels. The level bitmap keeps the glyph coverage of every text block
// it rasterised and lays it over whatever lies below through a level table, so drawing a
// text again costs no rasterising; this cache is the effects' door to it and keeps, for the
// current preparation, which texts (text, font, alignment) were stamped.
//
// Text drawn with a character extra (letters spread apart) is a new block for every extra,
// and a widely spread block is mostly empty room that would be rasterised and scanned anew
// each time. So a spread text is drawn glyph by glyph instead: each character is a block of
// its own, rasterised once at no extra and kept like any other, and placed where the spread
// text has it (a line's characters advance by their own width plus the extra). This gives the
// pixels of the whole block wherever no two characters' glyphs touch the same pixel; where
// they would (letters close together, overhanging glyphs), and for texts whose characters
// are not drawn one glyph each (marks, scripts that join letters, underlined fonts), the whole
// block is drawn as before. Before a text is placed glyph by glyph the first time, its lines
// are drawn both ways once at a spread where no glyphs touch and compared.

#include "platform/Ulevelbitmap.h"

#include <QString>

#include <cstdint>
#include <list>
#include <vector>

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
    // Draws `text` into `bitmap` with the bitmap's font and character extra, as
    // bitmap.DrawText(text, rect, format) does. Texts drawn with clipping go straight to
    // DrawText and are not counted.
    void Draw(TLevelBitmap &bitmap, const QString &text, const TRect &rect, uint32_t format);
    // Forgets every stamp.
    void Clear()
    {
        m_stamps.clear();
        m_spread.clear();
    }
    // Number of stamps kept (for tests).
    size_t Count() const { return m_stamps.size(); }
    // Spread texts drawn glyph by glyph since the cache was made (for tests).
    size_t GlyphPlacements() const { return m_glyphPlacements; }

    // Stamps kept at most; the least recently used goes first.
    static constexpr size_t MaxStamps = 64;
    // Spread texts whose glyphs are kept at most.
    static constexpr size_t MaxSpreadTexts = 8;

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

    // One character of a spread text: its advance at no extra and the box of the pixels its
    // glyph covers, relative to its pen position at the top of its line (empty: covers none).
    struct TGlyph
    {
        QString character;
        int advance = 0;
        TRect ink;
    };
    struct TSpreadLine
    {
        std::vector<TGlyph> glyphs;
        int advance = 0; // the glyphs' advances at no extra
    };
    // A text in a font (its colour aside) laid out for drawing at any extra.
    struct TSpreadText
    {
        QString text;
        TLevelFont font;
        uint32_t format = 0;
        bool placeable = false; // false: always drawn as a whole block
        int lineHeight = 0;
        std::vector<TSpreadLine> lines;
    };

    void Note(const TLevelBitmap &bitmap, const QString &text, const TRect &rect, uint32_t format);
    const TSpreadText &Spread(const TLevelBitmap &bitmap, const QString &text, uint32_t format);
    // Draws the spread text glyph by glyph at the bitmap's extra; false (nothing drawn) where
    // glyphs would touch.
    bool DrawGlyphs(TLevelBitmap &bitmap, const TSpreadText &spread, const TRect &rect);

    std::list<TKey> m_stamps;
    std::list<TSpreadText> m_spread;
    size_t m_glyphPlacements = 0;
    std::vector<int64_t> m_pens; // DrawGlyphs' pen positions, every line's in order
};
