/*
 * Checks the count the user typed, formats numbers and clock times, fits one font size, and draws
 * the frames of a count. Prepare keeps a pointer to the background, which DrawFrame copies under
 * each frame's text.
 */
#include "effects/Ucounting.h"

#include <QRegularExpression>

eCountingValue ParseCountingValue(eCountingKind kind, const QString &value, int &count)
{
    const QString text = value.trimmed();
    if (kind == eCountingKind::Numbers) {
        // A leading plus and leading zeros pass, so "+007" gives 7.
        static const QRegularExpression number(QStringLiteral("^\\+?[0-9]+$"));
        if (!number.match(text).hasMatch())
            return eCountingValue::Invalid;
        // Digits only: a number too long for the conversion is beyond the limit as well.
        bool converted = false;
        const qulonglong n = text.toULongLong(&converted);
        // The limit is tested before the lower bound: "0" is invalid, while "70000" is above the
        // limit.
        if (!converted || n > static_cast<qulonglong>(CountingMaxCount))
            return eCountingValue::AboveLimit;
        if (n < 1)
            return eCountingValue::Invalid;
        count = static_cast<int>(n);
        return eCountingValue::Valid;
    }
    static const QRegularExpression time(QStringLiteral("^([0-9]{1,2}):([0-9]{1,2})(?::([0-9]{1,2}))?$"));
    const QRegularExpressionMatch m = time.match(text);
    if (!m.hasMatch())
        return eCountingValue::Invalid;
    const int hours = m.captured(1).toInt();
    const int minutes = m.captured(2).toInt();
    const int seconds = m.captured(3).isEmpty() ? 0 : m.captured(3).toInt();
    // A field out of range makes the time invalid rather than above the limit: "25:00" is invalid,
    // "18:12:16" (65536 seconds) is above the limit, and "0:0" is valid with a count of 0.
    if (hours > 23 || minutes > 59 || seconds > 59)
        return eCountingValue::Invalid;
    const int total = hours * 3600 + minutes * 60 + seconds;
    if (total > CountingMaxCount)
        return eCountingValue::AboveLimit;
    count = total;
    return eCountingValue::Valid;
}

namespace {

QString ClockText(int seconds)
{
    // Hours are not wrapped at 24: 3725 seconds give "01:02:05".
    return QStringLiteral("%1:%2:%3")
        .arg(seconds / 3600, 2, 10, QLatin1Char('0'))
        .arg(seconds / 60 % 60, 2, 10, QLatin1Char('0'))
        .arg(seconds % 60, 2, 10, QLatin1Char('0'));
}

} // namespace

QString CountingValueText(eCountingKind kind, int count)
{
    return kind == eCountingKind::Numbers ? QString::number(count) : ClockText(count);
}

QString CountingFrameText(eCountingKind kind, int i)
{
    return kind == eCountingKind::Numbers ? QString::number(i + 1) : ClockText(i);
}

QString CountingSampleText(eCountingKind kind)
{
    return kind == eCountingKind::Numbers ? QStringLiteral("123") : QStringLiteral("01:00:00");
}

int FitCountingFontSize(const TLevelFont &font, const QString &text, int width, int height)
{
    TLevelBitmap measure;
    TLevelFont f = font;
    int size = CountingLargestFontSize;
    while (true) {
        f.size = size;
        measure.SetFont(f);
        TRect extent;
        measure.DrawText(text, extent, DT_CALCRECT | DT_NOCLIP | DT_NOPREFIX);
        // The sizes tried are 100, 98, down to 2. At size 2 the next step would be 0, so 2 is
        // returned even when the text still does not fit.
        if ((extent.Width() <= width && extent.Height() <= height) || size - 2 < CountingSmallestFontSize)
            return size;
        size -= 2;
    }
}

void DrawCountingText(TLevelBitmap &bitmap, const QString &text)
{
    const int lineHeight = bitmap.TextHeight();
    const int top = (bitmap.Height() - lineHeight) / 2;
    TRect box(0, top, bitmap.Width(), top + lineHeight);
    bitmap.DrawText(text, box, DT_CENTER | DT_NOCLIP | DT_NOPREFIX);
}

void TCountingRenderer::Prepare(eCountingKind kind, int count, bool down, const TLevelFont &font,
                                const TLevelBitmap &background)
{
    m_kind = kind;
    m_count = count;
    m_down = down;
    // Only the address is kept, so the background must stay alive and unchanged while frames are
    // drawn.
    m_background = &background;
    m_font = font;
    m_font.size = FitCountingFontSize(font, CountingValueText(kind, count), background.Width(), background.Height());
}

QString TCountingRenderer::FrameText(int i) const
{
    // Counting down reverses the index: three numbers give 3, 2, 1, and a time count of 3 gives
    // 00:00:02, 00:00:01, 00:00:00.
    return CountingFrameText(m_kind, m_down ? m_count - 1 - i : i);
}

void TCountingRenderer::DrawFrame(int i, TLevelBitmap &bitmap) const
{
    if (m_background)
        bitmap.Assign(*m_background);
    bitmap.SetFont(m_font);
    DrawCountingText(bitmap, FrameText(i));
}
