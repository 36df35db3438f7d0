/*
 * Draws special-frame text labels with the same level font and text flags whether the target is a
 * frame canvas or an editor picture. The size comes from measuring on a 1 x 1 level bitmap.
 * TextLabelImage draws the label at the origin into a transparent bitmap, copies it into an ARGB
 * image and scales it by the zoom.
 */
#include "editors/specialframe/Utextlabeldrawing.h"

#include <algorithm>

namespace {

// The text is left-aligned, not clipped to the rectangle, and '&' is drawn as a character rather
// than marking a prefix.
constexpr uint32_t LabelTextFormat = DT_LEFT | DT_NOCLIP | DT_NOPREFIX;

} // namespace

TLevelFont TextLabelFont(const TTextLabelContainer &label)
{
    TLevelFont font;
    font.name = label.font.name;
    font.size = label.font.size;
    font.style = label.font.style;
    font.color = label.font.color;
    font.charset = label.font.charset;
    font.quality = FontQualityNonAntialiased;
    return font;
}

QSize TextLabelSize(const TTextLabelContainer &label)
{
    TLevelBitmap measure(1, 1);
    measure.SetFont(TextLabelFont(label));
    TRect rect(0, 0, 0, 0);
    measure.DrawText(label.text, rect, LabelTextFormat | DT_CALCRECT);
    // The height is never below the font's text height, so an empty text measures 1 pixel wide and
    // one line high.
    return {std::max(1, rect.Width()), std::max(1, std::max(rect.Height(), measure.TextHeight()))};
}

void DrawTextLabel(TLevelBitmap &canvas, const TTextLabelContainer &label)
{
    canvas.SetFont(TextLabelFont(label));
    const QSize size = TextLabelSize(label);
    TRect rect(label.position.x(), label.position.y(), label.position.x() + size.width(),
               label.position.y() + size.height());
    canvas.DrawText(label.text, rect, LabelTextFormat);
}

QImage TextLabelImage(const TTextLabelContainer &label, int zoom)
{
    const QSize size = TextLabelSize(label);
    TLevelBitmap letters(size.width(), size.height(), LevelPaletteTransparent);
    TTextLabelContainer atOrigin = label;
    atOrigin.position = QPoint(0, 0);
    DrawTextLabel(letters, atOrigin);
    QImage image(size, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    CopyLevelsToImage(image, 0, 0, letters, letters.ClientRect());
    // A zoom of 0 or below is treated as 1; fast scaling copies pixels, so zoom 4 turns each
    // display pixel into a 4 x 4 block.
    zoom = std::max(1, zoom);
    if (zoom == 1)
        return image;
    return image.scaled(size * zoom, Qt::IgnoreAspectRatio, Qt::FastTransformation);
}
