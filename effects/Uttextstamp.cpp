#include "effects/Uttextstamp.h"

#include <QChar>

#include <algorithm>
#include <limits>

namespace {

// A byte above every level. Text drawn over it replaces it wherever the glyphs cover a pixel
// at all, so it shows exactly which pixels a text touches.
constexpr uint8_t Untouched = 0xFF;
// The format a single character or line is drawn with: from the rectangle's left, unclipped.
constexpr uint32_t GlyphFormat = DT_LEFT | DT_NOCLIP | DT_NOPREFIX;

// A character that is drawn as one glyph of its own whatever stands beside it, and advances
// by its own width: no mark, no control, no script that joins or reorders letters.
bool SingleGlyph(QChar c)
{
    if (c.isSurrogate() || c.isMark() || c.isNonCharacter())
        return false;
    switch (c.category()) {
    case QChar::Other_Control:
    case QChar::Other_Format:
    case QChar::Other_NotAssigned:
    case QChar::Other_PrivateUse:
        return false;
    default:
        break;
    }
    switch (c.script()) {
    case QChar::Script_Common:
    case QChar::Script_Latin:
    case QChar::Script_Greek:
    case QChar::Script_Cyrillic:
        return true;
    default:
        return false;
    }
}

// The box of the bitmap's pixels that are not Untouched; empty when there are none.
TRect TouchedBox(const TLevelBitmap &bitmap)
{
    TRect box(bitmap.Width(), bitmap.Height(), 0, 0);
    for (int y = 0; y < bitmap.Height(); ++y) {
        const uint8_t *row = bitmap.ScanLine(y);
        for (int x = 0; x < bitmap.Width(); ++x)
            if (row[x] != Untouched) {
                box.left = std::min(box.left, x);
                box.right = std::max(box.right, x + 1);
                box.top = std::min(box.top, y);
                box.bottom = std::max(box.bottom, y + 1);
            }
    }
    return box.IsEmpty() ? TRect() : box;
}

// A scratch bitmap of Untouched bytes in `font` drawn in level 15, with the given extra.
TLevelBitmap Scratch(int width, int height, const TLevelFont &font, int extra)
{
    TLevelBitmap scratch(width, height, Untouched);
    scratch.SetFont(font);
    scratch.Font().color = ColorOfLevel(15);
    scratch.SetCharacterExtra(extra);
    return scratch;
}

// Room DrawText gives a text block around its lines.
int BlockPad(int lineHeight)
{
    return lineHeight / 2 + 2;
}

} // namespace

void TTextStampCache::Note(const TLevelBitmap &bitmap, const QString &text, const TRect &rect,
                           uint32_t format)
{
    TKey key{text, bitmap.Font(), bitmap.CharacterExtra(), format, rect.Width()};
    for (auto it = m_stamps.begin(); it != m_stamps.end(); ++it)
        if (*it == key) {
            m_stamps.splice(m_stamps.begin(), m_stamps, it);
            return;
        }
    if (m_stamps.size() >= MaxStamps)
        m_stamps.pop_back();
    m_stamps.push_front(std::move(key));
}

void TTextStampCache::Draw(TLevelBitmap &bitmap, const QString &text, const TRect &rect, uint32_t format)
{
    const bool stampable = (format & DT_NOCLIP) && !(format & DT_CALCRECT) && !text.isEmpty() &&
                           rect.Width() >= 0 && !bitmap.IsEmpty();
    if (stampable)
        Note(bitmap, text, rect, format);
    // Kept glyphs only where the bitmap keeps text: with the keeping off every text is
    // rasterised whole, as tests compare.
    if (stampable && bitmap.CharacterExtra() != 0 && TLevelBitmap::TextCacheEnabled()) {
        const TSpreadText &spread = Spread(bitmap, text, format);
        if (spread.placeable && DrawGlyphs(bitmap, spread, rect)) {
            ++m_glyphPlacements;
            return;
        }
    }
    TRect r = rect;
    bitmap.DrawText(text, r, format);
}

const TTextStampCache::TSpreadText &TTextStampCache::Spread(const TLevelBitmap &bitmap, const QString &text,
                                                             uint32_t format)
{
    TLevelFont font = bitmap.Font();
    font.color = 0;
    for (auto it = m_spread.begin(); it != m_spread.end(); ++it)
        if (it->text == text && it->font == font && it->format == format) {
            m_spread.splice(m_spread.begin(), m_spread, it);
            return m_spread.front();
        }
    if (m_spread.size() >= MaxSpreadTexts)
        m_spread.pop_back();
    m_spread.push_front(TSpreadText{text, font, format, false, 0, {}});
    TSpreadText &spread = m_spread.front();

    const QStringList lines = TextLines(text);
    if (!(format & DT_NOPREFIX) || (font.style & (FontStyleUnderline | FontStyleStrikeOut)) != 0)
        return spread;
    for (const QString &line : lines)
        if (!std::all_of(line.begin(), line.end(), SingleGlyph))
            return spread;

    TLevelBitmap measure;
    measure.SetFont(font);
    const int lineHeight = measure.TextHeight();
    const int pad = BlockPad(lineHeight);
    spread.lineHeight = lineHeight;
    // Each glyph alone, in the block DrawText gives it: where it advances and what it covers.
    // How far glyphs reach left of their pen and right of their advance:
    int leftmost = 0;
    int rightmost = 0;
    for (const QString &line : lines) {
        TSpreadLine &out = spread.lines.emplace_back();
        for (const QChar c : line) {
            TGlyph glyph{QString(c), measure.TextWidth(QString(c)), TRect()};
            if (glyph.advance < 0)
                return spread;
            TLevelBitmap scratch = Scratch(glyph.advance + 2 * pad, lineHeight + 2 * pad, font, 0);
            TRect at(pad, pad, pad + glyph.advance, pad + lineHeight);
            scratch.DrawText(glyph.character, at, GlyphFormat);
            const TRect ink = TouchedBox(scratch);
            if (!ink.IsEmpty()) {
                // A glyph reaching the edge of its block may be cut there.
                if (ink.left == 0 || ink.top == 0 || ink.right == scratch.Width() || ink.bottom == scratch.Height())
                    return spread;
                glyph.ink = ink;
                glyph.ink.Offset(-pad, -pad);
                // Glyphs are compared with those of the neighbouring lines only.
                if (lines.size() > 1 && (glyph.ink.top < -lineHeight || glyph.ink.bottom > 2 * lineHeight))
                    return spread;
                leftmost = std::max(leftmost, -glyph.ink.left);
                rightmost = std::max(rightmost, glyph.ink.right - glyph.advance);
            }
            out.advance += glyph.advance;
            out.glyphs.push_back(std::move(glyph));
        }
    }

    // Each line drawn whole and glyph by glyph at a spread where no glyphs touch: the same
    // width and the same pixels, or the text is always drawn whole.
    const int extra = leftmost + rightmost + 1;
    for (size_t i = 0; i < spread.lines.size(); ++i) {
        const TSpreadLine &line = spread.lines[i];
        const QString &characters = lines[static_cast<qsizetype>(i)];
        const int64_t width = int64_t(line.advance) + int64_t(extra) * int64_t(line.glyphs.size());
        if (width + 2 * pad > std::numeric_limits<int>::max() / 2)
            return spread;
        measure.SetCharacterExtra(extra);
        if (measure.TextWidth(characters) != width)
            return spread;
        const int w = static_cast<int>(width) + 2 * pad;
        TLevelBitmap whole = Scratch(w, lineHeight + 2 * pad, font, extra);
        TRect at(pad, pad, pad + static_cast<int>(width), pad + lineHeight);
        whole.DrawText(characters, at, GlyphFormat);
        TLevelBitmap glyphs = Scratch(w, lineHeight + 2 * pad, font, 0);
        int pen = pad;
        for (const TGlyph &glyph : line.glyphs) {
            TRect box(pen, pad, pen + glyph.advance, pad + lineHeight);
            glyphs.DrawText(glyph.character, box, GlyphFormat);
            pen += glyph.advance + extra;
        }
        if (!whole.SameLevels(glyphs))
            return spread;
    }
    spread.placeable = true;
    return spread;
}

bool TTextStampCache::DrawGlyphs(TLevelBitmap &bitmap, const TSpreadText &spread, const TRect &rect)
{
    const int64_t extra = bitmap.CharacterExtra();
    const int64_t lineHeight = spread.lineHeight;
    // Each pen advances by its character's width and the extra from where DrawText starts
    // the line. Positions stay in 64 bits; what lies beyond the int range is never drawn.
    m_pens.clear();
    for (const TSpreadLine &line : spread.lines) {
        const int64_t width = int64_t(line.advance) + extra * int64_t(line.glyphs.size());
        if (width > std::numeric_limits<int>::max() / 4 || width < std::numeric_limits<int>::min() / 4)
            return false;
        int64_t pen = LineStart(rect, static_cast<int>(width), spread.format);
        for (const TGlyph &glyph : line.glyphs) {
            m_pens.push_back(pen);
            pen += glyph.advance + extra;
        }
    }
    // Glyphs that would touch leave the whole text to DrawText: within a line the glyphs
    // stand left to right, so each is compared with the farthest reach before it; glyphs
    // that leave their line are compared with those of the next line they reach into.
    size_t first = 0;
    for (size_t i = 0; i < spread.lines.size(); ++i) {
        const std::vector<TGlyph> &glyphs = spread.lines[i].glyphs;
        int64_t reached = std::numeric_limits<int64_t>::min();
        for (size_t k = 0; k < glyphs.size(); ++k) {
            const TRect &ink = glyphs[k].ink;
            if (ink.IsEmpty())
                continue;
            const int64_t pen = m_pens[first + k];
            if (pen + ink.left < reached)
                return false;
            reached = std::max(reached, pen + ink.right);
        }
        if (i + 1 < spread.lines.size()) {
            const std::vector<TGlyph> &below = spread.lines[i + 1].glyphs;
            const size_t next = first + glyphs.size();
            for (size_t a = 0; a < glyphs.size(); ++a) {
                const TRect &upper = glyphs[a].ink;
                if (upper.IsEmpty())
                    continue;
                for (size_t b = 0; b < below.size(); ++b) {
                    const TRect &lower = below[b].ink;
                    if (lower.IsEmpty() || upper.bottom <= lineHeight + lower.top)
                        continue;
                    const int64_t ua = m_pens[first + a];
                    const int64_t lb = m_pens[next + b];
                    if (ua + upper.left < lb + lower.right && lb + lower.left < ua + upper.right)
                        return false;
                }
            }
        }
        first += glyphs.size();
    }
    // Then the glyphs that reach the bitmap, each from its own kept block at no extra.
    bitmap.SetCharacterExtra(0);
    first = 0;
    for (size_t i = 0; i < spread.lines.size(); ++i) {
        const std::vector<TGlyph> &glyphs = spread.lines[i].glyphs;
        const int64_t top = int64_t(rect.top) + int64_t(i) * lineHeight;
        for (size_t k = 0; k < glyphs.size(); ++k) {
            const TGlyph &glyph = glyphs[k];
            const int64_t pen = m_pens[first + k];
            const bool visible = !glyph.ink.IsEmpty() && pen + glyph.ink.right > 0 &&
                                 pen + glyph.ink.left < bitmap.Width() && top + glyph.ink.bottom > 0 &&
                                 top + glyph.ink.top < bitmap.Height();
            if (visible) {
                TRect box(static_cast<int>(pen), static_cast<int>(top), static_cast<int>(pen) + glyph.advance,
                          static_cast<int>(top + lineHeight));
                bitmap.DrawText(glyph.character, box, GlyphFormat);
            }
        }
        first += glyphs.size();
    }
    bitmap.SetCharacterExtra(static_cast<int>(extra));
    return true;
}

void TShadowedText::Draw(TLevelBitmap &bitmap, TTextStampCache *stamps) const
{
    if (text.isEmpty())
        return;
    TLevelFont &font = bitmap.Font();
    font.quality = quality;
    const auto layer = [&](int32_t color, const TRect &rect) {
        font.color = color;
        if (stamps) {
            stamps->Draw(bitmap, text, rect, format);
        } else {
            TRect r = rect;
            bitmap.DrawText(text, r, format);
        }
    };
    if (shadow)
        layer(shadowColor, shadowRect);
    layer(textColor, textRect);
}
