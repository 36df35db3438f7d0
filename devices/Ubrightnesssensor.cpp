/*
 * Holds a sensor curve as seven bytes, four levels then three thresholds, and turns presses, moves
 * and releases on its bars into changes to those bytes. m_values is what was stored, m_live is
 * what BarRect draws, and m_pressValues is the snapshot a drag measures from. Press has to choose
 * a drag before Move or Release does anything. Each Move rebuilds m_live from the snapshot and the
 * total pointer offset, and Release copies m_live to m_values. DrawBackground paints the fixed
 * chart behind the bars.
 */
#include "devices/Ubrightnesssensor.h"

#include <QFont>
#include <QPainter>

#include <algorithm>

namespace {

constexpr int SensorLevelCount = 4;  // J1..J4 at indices 0..3
constexpr int FirstThreshold = 4; // P1 at index 4
constexpr int MaxPercent = 100;
constexpr QRgb Grey = 0xFF808080;

// Whole steps of `step` pixels in a distance, truncated toward zero.
int Steps(int distance, int step)
{
    // Integer division, so a partial step counts for nothing in either direction: Steps(74, 75)
    // and Steps(-74, 75) are both 0, and Steps(80, 75) is 1.
    return distance / step;
}

} // namespace

TSensorCurveEditor::TSensorCurveEditor() = default;

TSensorCurveEditor::TSensorCurveEditor(const std::array<uint8_t, 4> &levels, const std::array<uint8_t, 3> &thresholds)
{
    TLevels v{};
    std::copy(levels.begin(), levels.end(), v.begin());
    std::copy(thresholds.begin(), thresholds.end(), v.begin() + FirstThreshold);
    m_values = m_live = m_pressValues = Normalised(v);
}

TSensorCurveEditor::TLevels TSensorCurveEditor::Normalised(const TLevels &values)
{
    TLevels v = values;
    // Each level is clamped between the one before it and Levels, so an out-of-order value is
    // raised to its predecessor: 3, 1, 5, 2 becomes 3, 3, 4, 4.
    int floor = 0;
    for (int k = 0; k < SensorLevelCount; ++k) {
        const int level = std::clamp<int>(v[size_t(k)], floor, Levels);
        v[size_t(k)] = static_cast<uint8_t>(level);
        floor = level;
    }
    // P1 in 1..97, P2 in P1+1..98, P3 in P2+1..99: room for the thresholds after each.
    int low = 1;
    for (int k = 0; k < 3; ++k) {
        // The ceiling leaves one percent for each later threshold, so P1 <= 97, P2 <= 98 and P3 <=
        // 99. Each floor is one above the previous threshold, so 0, 0, 0 becomes 1, 2, 3.
        const int high = MaxPercent - 3 + k;
        const int p = std::clamp<int>(v[size_t(FirstThreshold + k)], low, high);
        v[size_t(FirstThreshold + k)] = static_cast<uint8_t>(p);
        low = p + 1;
    }
    return v;
}

void TSensorCurveEditor::SetDefault()
{
    m_values = m_live = m_pressValues = DefaultLevels;
    m_drag = dgNone;
}

int TSensorCurveEditor::Threshold(const TLevels &v, int index)
{
    if (index <= 0)
        return 0;
    if (index >= SensorLevelCount)
        return MaxPercent;
    return v[size_t(FirstThreshold + index - 1)];
}

QRect TSensorCurveEditor::BarRectOf(const TLevels &v, int bar)
{
    const int from = Threshold(v, bar);
    const int to = Threshold(v, bar + 1);
    const int left = AxisLeft + PixelsPerAmbientPercent * from;
    // Every bar ends one pixel before the next; the last one reaches 100 %.
    const int width = PixelsPerAmbientPercent * (to - from) + (bar == SensorLevelCount - 1 ? 1 : -1);
    const int level = v[size_t(bar)];
    // With the defaults, bar 0 spans 0..25 %: left 80, width 99, top 40 + 3 x 75 = 265 and height
    // 76. Its bottom row is therefore 340, the ambient axis.
    const int top = AxisTop + (Levels - level) * PixelsPerLevel;
    return QRect(left, top, width, level * PixelsPerLevel + 1);
}

QRect TSensorCurveEditor::BarRect(int bar) const
{
    if (bar < 0 || bar >= SensorLevelCount)
        return {};
    return BarRectOf(m_live, bar);
}

TSensorCurveEditor::eDrag TSensorCurveEditor::HitTest(int bar, const QPoint &relative) const
{
    if (bar < 0 || bar >= SensorLevelCount)
        return dgNone;
    const QRect r = BarRect(bar);
    // The top band is tested first, so a press in a top corner drags the level rather than an
    // edge.
    if (relative.y() < EdgeBand)
        return dgLevel;
    if (bar < SensorLevelCount - 1 && relative.x() > r.width() - EdgeBand)
        return dgRightEdge;
    if (bar > 0 && relative.x() < EdgeBand)
        return dgLeftEdge;
    return dgNone;
}

bool TSensorCurveEditor::Press(int bar, const QPoint &point)
{
    m_drag = HitTest(bar, point - BarRect(bar).topLeft());
    if (m_drag == dgNone)
        return false;
    m_bar = bar;
    m_pressPoint = point;
    m_pressValues = m_live;
    return true;
}

bool TSensorCurveEditor::Move(const QPoint &point)
{
    if (m_drag == dgNone)
        return false;
    // Every move starts again from the snapshot, so the result depends only on the total offset
    // from the press point, and moving back to it restores the pressed values.
    TLevels v = m_pressValues;
    if (m_drag == dgLevel) {
        // Up is a higher level; the bar stays between its neighbours' levels.
        const int low = m_bar == 0 ? 0 : v[size_t(m_bar - 1)];
        const int high = m_bar == SensorLevelCount - 1 ? Levels : v[size_t(m_bar + 1)];
        // Screen y grows downward, hence the subtraction: 80 pixels down from the press is one
        // level lower.
        const int level = v[size_t(m_bar)] - Steps(point.y() - m_pressPoint.y(), PixelsPerLevel);
        v[size_t(m_bar)] = static_cast<uint8_t>(std::clamp(level, low, high));
    } else {
        // The right edge of bar k is threshold k + 1, the left edge threshold k; each stays
        // at least 1 % from its neighbours.
        const int index = m_drag == dgRightEdge ? m_bar + 1 : m_bar;
        const int low = Threshold(v, index - 1) + 1;
        // For the right edge of bar 0 with the defaults, index 1 is P1, with low 1 and high P2 - 1
        // = 49. Ten pixels to the right gives Steps(10, 4) = 2, so P1 becomes 27 in slot 4.
        const int high = std::min(Threshold(v, index + 1) - 1, MaxPercent - 1);
        const int p = Threshold(v, index) + Steps(point.x() - m_pressPoint.x(), PixelsPerAmbientPercent);
        v[size_t(FirstThreshold + index - 1)] = static_cast<uint8_t>(std::clamp(p, low, high));
    }
    const bool moved = v != m_live;
    m_live = v;
    return moved;
}

void TSensorCurveEditor::Release()
{
    if (m_drag == dgNone)
        return;
    m_values = m_live;
    m_drag = dgNone;
}

QImage TSensorCurveEditor::DrawBackground(const QString &ambientTitle, const QString &displayTitle)
{
    QImage image(ImageWidth, ImageHeight, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter p(&image);
    p.setPen(QPen(Qt::black, 1));
    p.drawRect(0, 0, ImageWidth - 1, ImageHeight - 1);

    // These are image coordinates, not window ones: the axes run from x 70 to 470 and from y 330
    // up to 30.
    const int axisRight = OriginX + PixelsPerAmbientPercent * MaxPercent;
    const int axisTop = OriginY - Levels * PixelsPerLevel;
    QFont scale(QStringLiteral("Verdana"));
    scale.setPointSize(8);
    p.setFont(scale);

    // Grid lines every 25 % of display brightness with their labels, 100 at the top.
    p.setPen(QPen(QColor(Grey), 1));
    for (int i = 0; i <= Levels; ++i) {
        const int y = OriginY - i * PixelsPerLevel;
        p.drawLine(OriginX - 3, y, axisRight, y);
        p.drawText(QRect(OriginX - 50, y - 8, 45, 16), Qt::AlignRight | Qt::AlignVCenter, QString::number(i * 25));
    }
    // Ticks every 10 % of ambient light, labelled under them.
    for (int i = 0; i <= 10; ++i) {
        const int x = OriginX + i * 10 * PixelsPerAmbientPercent;
        p.drawLine(x, OriginY, x, OriginY + 3);
        p.drawText(QRect(x - 20, OriginY + 4, 40, 14), Qt::AlignHCenter | Qt::AlignTop, QString::number(i * 10));
    }
    // The axes, 2 pixels wide.
    p.setPen(QPen(QColor(Grey), 2));
    p.drawLine(OriginX, OriginY, OriginX, axisTop);
    p.drawLine(OriginX, OriginY, axisRight, OriginY);

    QFont title(QStringLiteral("Verdana"));
    title.setPointSize(10);
    title.setBold(true);
    p.setFont(title);
    p.setPen(Qt::black);
    p.drawText(QRect(OriginX, OriginY + 20, axisRight - OriginX, ImageHeight - 10 - (OriginY + 20)), Qt::AlignCenter,
               ambientTitle);
    // Written upward, centred on the vertical axis, left of the scale labels.
    p.save();
    // After the origin moves to x 10 at half the axis height and the painter rotates, the 300-wide
    // text box centred on the new origin runs along the vertical axis.
    p.translate(10, (OriginY + axisTop) / 2);
    p.rotate(-90);
    p.drawText(QRect(-(OriginY - axisTop) / 2, -10, OriginY - axisTop, 20), Qt::AlignCenter, displayTitle);
    p.restore();
    return image;
}
