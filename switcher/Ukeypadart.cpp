/*
 * Paints every picture at run time with QPainter onto transparent pixmaps. Each button image is
 * drawn by its own helper on a 48-unit grid. KeypadImage scales that grid to the requested size
 * and mirrors it vertically for the down images, so one upward drawing serves both directions.
 * KeypadIcon wraps those pixmaps into an icon. PanelPicture and ProgramIcon paint their shapes
 * directly.
 */
#include "switcher/Ukeypadart.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>
#include <QTransform>


namespace switcher {

namespace {

// Every image is drawn on a 48 x 48 grid and scaled.
constexpr double Grid = 48.0;

const QColor ArrowColour(0xf2, 0xf4, 0xf7);
const QColor SendColour(0x6c, 0xd8, 0x6c);
const QColor ClearColour(0xff, 0x7a, 0x66);

// Round caps and joins keep the ends and corners of thick strokes smooth.
QPen Stroke(const QColor &colour, double width)
{
    return QPen(colour, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
}

// A chevron pointing up with its tip at (24, tipY).
void Chevron(QPainter &p, double tipY, double half, double depth, double width)
{
    p.setPen(Stroke(ArrowColour, width));
    p.setBrush(Qt::NoBrush);
    // For example, Chevron(p, 8, 16, 14, 6) draws (8,22), (24,8), (40,22).
    const QPointF points[] = {{24 - half, tipY + depth}, {24, tipY}, {24 + half, tipY + depth}};
    p.drawPolyline(points, 3);
}

void DrawSpotUp(QPainter &p)
{
    // Two equal chevrons: the first spans y 8 to 22, the second y 24 to 38.
    Chevron(p, 8, 16, 14, 6);
    Chevron(p, 24, 16, 14, 6);
}

void DrawFrameUp(QPainter &p)
{
    Chevron(p, 14, 15, 15, 6);
}

void DrawSend(QPainter &p)
{
    p.setPen(Stroke(SendColour, 5));
    p.setBrush(Qt::NoBrush);
    QPainterPath path;
    // An L-shaped shaft runs down from (38,8) and then left to (12,30). The arrowhead below has
    // its tip at (11,30).
    path.moveTo(38, 8);
    path.lineTo(38, 30);
    path.lineTo(12, 30);
    p.drawPath(path);
    const QPointF head[] = {{20, 21}, {11, 30}, {20, 39}};
    p.drawPolyline(head, 3);
}

void DrawClear(QPainter &p)
{
    p.setPen(Stroke(ClearColour, 3.5));
    p.setBrush(Qt::NoBrush);
    // A pentagon with its point at (5,24) on the left, with a cross drawn inside its box part.
    const QPointF outline[] = {{17, 11}, {43, 11}, {43, 37}, {17, 37}, {5, 24}};
    p.drawPolygon(outline, 5);
    p.drawLine(QPointF(23, 18), QPointF(35, 30));
    p.drawLine(QPointF(35, 18), QPointF(23, 30));
}

void DrawFlagEN(QPainter &p)
{
    const QRectF flag(2, 10, 44, 28);
    // The clip keeps the wide diagonal strokes inside the flag. Restoring before the outline is
    // drawn keeps the outline itself unclipped.
    p.save();
    p.setClipRect(flag);
    p.fillRect(flag, QColor(0x01, 0x21, 0x69));
    // Wide white diagonals are drawn first, then narrow red ones over them.
    p.setPen(QPen(Qt::white, 6));
    p.drawLine(flag.topLeft(), flag.bottomRight());
    p.drawLine(flag.bottomLeft(), flag.topRight());
    p.setPen(QPen(QColor(0xc8, 0x10, 0x2e), 2));
    p.drawLine(flag.topLeft(), flag.bottomRight());
    p.drawLine(flag.bottomLeft(), flag.topRight());
    // White bars 10 units wide, then red bars 6 units wide, both centred on 24 (19..29 and
    // 21..27).
    p.fillRect(QRectF(19, 10, 10, 28), Qt::white);
    p.fillRect(QRectF(2, 19, 44, 10), Qt::white);
    p.fillRect(QRectF(21, 10, 6, 28), QColor(0xc8, 0x10, 0x2e));
    p.fillRect(QRectF(2, 21, 44, 6), QColor(0xc8, 0x10, 0x2e));
    p.restore();
    p.setPen(QPen(QColor(0, 0, 0, 120), 1));
    p.setBrush(Qt::NoBrush);
    p.drawRect(flag);
}

void DrawFlagPL(QPainter &p)
{
    const QRectF flag(2, 10, 44, 28);
    // Two halves 14 units high, covering y 10..24 and 24..38.
    p.fillRect(QRectF(2, 10, 44, 14), Qt::white);
    p.fillRect(QRectF(2, 24, 44, 14), QColor(0xdc, 0x14, 0x3c));
    p.setPen(QPen(QColor(0, 0, 0, 120), 1));
    p.setBrush(Qt::NoBrush);
    p.drawRect(flag);
}

void DrawAbout(QPainter &p)
{
    p.setPen(QPen(QColor(0x1d, 0x4e, 0xd8), 2));
    p.setBrush(QColor(0x3b, 0x82, 0xf6));
    p.drawEllipse(QPointF(24, 24), 20, 20);
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::white);
    p.drawEllipse(QPointF(24, 14), 3.5, 3.5);
    // The dot above and the stem below, in white on the blue disc.
    p.drawRoundedRect(QRectF(20.5, 20, 7, 17), 2, 2);
}

void DrawSettings(QPainter &p)
{
    QPainterPath cog;
    cog.addEllipse(QPointF(24, 24), 14, 14);
    // Eight teeth, 45 degrees apart, each rotated about the centre (24,24) by translating there,
    // rotating and translating back, then merged into one outline.
    for (int tooth = 0; tooth < 8; ++tooth) {
        QPainterPath t;
        t.addRoundedRect(QRectF(20, 2, 8, 12), 2, 2);
        QTransform turn;
        turn.translate(24, 24);
        turn.rotate(tooth * 45.0);
        turn.translate(-24, -24);
        cog = cog.united(turn.map(t));
    }
    QPainterPath hole;
    hole.addEllipse(QPointF(24, 24), 6, 6);
    // Cutting the hole out of the merged path lets one gradient fill only the ring and teeth.
    cog = cog.subtracted(hole);
    QLinearGradient metal(0, 0, 0, Grid);
    metal.setColorAt(0, QColor(0xe4, 0xe7, 0xeb));
    metal.setColorAt(1, QColor(0x9a, 0xa1, 0xab));
    p.setPen(QPen(QColor(0x4b, 0x52, 0x5c), 1.5));
    p.setBrush(metal);
    p.drawPath(cog);
}

void DrawUpdown(QPainter &p)
{
    Chevron(p, 6, 11, 11, 4.5);
    // The second chevron is drawn through y mapped to 48 - y, so its tip lies at 42 pointing down.
    // Passing true combines this flip with the painter's scaling. Save and restore keep the flip
    // from outlasting this drawing.
    p.save();
    QTransform flip;
    flip.translate(0, Grid);
    flip.scale(1, -1);
    p.setTransform(flip, true);
    Chevron(p, 6, 11, 11, 4.5);
    p.restore();
}

void Draw(QPainter &p, eKeypadImage image)
{
    // The down images share the up drawings. The mirroring is done in KeypadImage.
    switch (image) {
    case eKeypadImage::SpotUp:
    case eKeypadImage::SpotDown:
        DrawSpotUp(p);
        return;
    case eKeypadImage::FrameUp:
    case eKeypadImage::FrameDown:
        DrawFrameUp(p);
        return;
    case eKeypadImage::Send:
        DrawSend(p);
        return;
    case eKeypadImage::Clear:
        DrawClear(p);
        return;
    case eKeypadImage::FlagEN:
        DrawFlagEN(p);
        return;
    case eKeypadImage::FlagPL:
        DrawFlagPL(p);
        return;
    case eKeypadImage::About:
        DrawAbout(p);
        return;
    case eKeypadImage::Settings:
        DrawSettings(p);
        return;
    case eKeypadImage::Updown:
        DrawUpdown(p);
        return;
    }
}

bool PointsDown(eKeypadImage image)
{
    return image == eKeypadImage::SpotDown || image == eKeypadImage::FrameDown;
}

} // namespace

QPixmap KeypadImage(eKeypadImage image, int size)
{
    QPixmap pixmap(size, size);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    // Scales the 48-unit grid to the pixmap, for example 0.5 for a size of 24.
    p.scale(size / Grid, size / Grid);
    if (PointsDown(image)) {
        // Translating and then scaling by -1 maps y to 48 - y, turning the up drawing into the
        // down one.
        p.translate(0, Grid);
        p.scale(1, -1);
    }
    Draw(p, image);
    return pixmap;
}

QIcon KeypadIcon(eKeypadImage image, int size)
{
    QIcon icon;
    // The requested size, plus a 48-pixel form unless the requested size is already 48.
    icon.addPixmap(KeypadImage(image, size));
    if (size != 48)
        icon.addPixmap(KeypadImage(image, 48));
    return icon;
}

QPixmap PanelPicture(QSize size)
{
    QPixmap pixmap(size);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    // A half-pixel inset puts the 1-pixel border on pixel centres inside the pixmap.
    const QRectF plate = QRectF(pixmap.rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    QLinearGradient shade(0, 0, 0, size.height());
    shade.setColorAt(0, QColor(0x4a, 0x50, 0x58));
    shade.setColorAt(1, QColor(0x2b, 0x2f, 0x35));
    p.setPen(QPen(QColor(0x1a, 0x1c, 0x20), 1));
    p.setBrush(shade);
    p.drawRoundedRect(plate, 5, 5);
    p.setPen(QPen(QColor(255, 255, 255, 45), 1));
    // A faint highlight near the top edge, inset 5 pixels at each end to match the corner radius.
    p.drawLine(QPointF(5, 1.5), QPointF(size.width() - 5, 1.5));
    return pixmap;
}

QIcon ProgramIcon()
{
    QIcon icon;
    // Four sizes, all painted from the same 48-unit grid.
    for (int size : {16, 32, 48, 64}) {
        QPixmap pixmap(size, size);
        pixmap.fill(Qt::transparent);
        {
        QPainter p(&pixmap);
        p.setRenderHint(QPainter::Antialiasing);
        p.scale(size / Grid, size / Grid);
        p.setPen(QPen(QColor(0x1a, 0x1c, 0x20), 1.5));
        p.setBrush(QColor(0x3a, 0x3f, 0x46));
        p.drawRoundedRect(QRectF(4, 1, 40, 46), 6, 6);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0x14, 0x06, 0x06));
        p.drawRect(QRectF(9, 5, 30, 9));
        p.setBrush(QColor(0xff, 0x40, 0x20));
        for (int i = 0; i < 3; ++i)
            p.drawEllipse(QPointF(16 + 8 * i, 9.5), 2.4, 2.4);
        p.setBrush(QColor(0xd8, 0xdc, 0xe2));
        for (int row = 0; row < 3; ++row)
            for (int col = 0; col < 3; ++col)
                p.drawRoundedRect(QRectF(9.5 + col * 10.5, 18 + row * 9.5, 8, 7), 1.5, 1.5);
        }
        icon.addPixmap(pixmap);
    }
    return icon;
}

} // namespace switcher
