#include "effects/Uttextstamp.h"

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
    TRect r = rect;
    bitmap.DrawText(text, r, format);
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
