/*
 * Draws a set of small vector pictograms with QPainter and renders them into images. Square
 * pictograms live in a 32 x 32 unit space: low-level helpers set pen and brush and draw boxes,
 * discs, polylines, polygons and arrows; shared parts build displays, sheets, clocks, calendars
 * and gears from them; and a static map from name to lambda holds every square drawing. Names
 * starting with "work", and names starting with "fill" other than "fillColor", skip the map and
 * are drawn by WorkMode or FillMode in wider spaces. PictogramCell picks the path from the name,
 * sets antialiasing and scales the painter to the cell, and DisabledTwin makes a greyed copy of a
 * finished image. The helpers leave pen and brush changed, so each drawing sets its own state
 * before it paints.
 */
#include "Upictograms.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>

#include <cmath>
#include <functional>
#include <map>
#include <numbers>

namespace {

// ---- palette and strokes -----------------------------------------------------------------

const QColor Outline(43, 52, 64);
const QColor Blue(47, 127, 216);
const QColor LightBlue(160, 200, 240);
const QColor Green(46, 158, 79);
const QColor Red(216, 67, 59);
const QColor Yellow(242, 178, 51);
const QColor Grey(138, 147, 158);
const QColor LightGrey(222, 226, 231);
const QColor Paper(250, 250, 247);
const QColor Panel(36, 36, 40);
const QColor Led(230, 40, 30);
const QColor White(255, 255, 255);

// Cells scale the painter by side / 32, so this width scales with it: a 64-pixel cell draws
// outlines 4 pixels wide.
constexpr double Line = 2.0; // outline width in units

// Round caps and joins keep polyline ends and corners smooth at every scale.
QPen Pen(const QColor &c, double w = Line)
{
    return QPen(c, w, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
}

// Sets the brush and pen used by the next draw call. A QPen of width 0 would still draw a
// one-pixel cosmetic line, so any width of zero or less selects Qt::NoPen instead, which is how
// callers draw a fill with no outline.
void Shape(QPainter &p, const QColor &fill, const QColor &line = Outline, double w = Line)
{
    p.setBrush(fill);
    p.setPen(w > 0 ? Pen(line, w) : Qt::NoPen);
}

// The outline always uses the shared Outline colour at Line width; the radius applies to both
// axes.
void RoundBox(QPainter &p, const QRectF &r, const QColor &fill, double radius = 3)
{
    Shape(p, fill);
    p.drawRoundedRect(r, radius, radius);
}

void Disc(QPainter &p, const QPointF &c, double r, const QColor &fill)
{
    Shape(p, fill);
    p.drawEllipse(c, r, r);
}

// Draws an open polyline and clears the brush, so any fill set earlier does not carry over into
// later calls that rely on this state.
void Stroke(QPainter &p, const QColor &c, double w, std::initializer_list<QPointF> points)
{
    p.setPen(Pen(c, w));
    p.setBrush(Qt::NoBrush);
    p.drawPolyline(QPolygonF(QList<QPointF>(points)));
}

// A closed, filled polygon; passing w = 0 draws it without an outline, as the heads in LoopArrows
// do.
void Polygon(QPainter &p, const QColor &fill, std::initializer_list<QPointF> points, double w = Line)
{
    Shape(p, fill, Outline, w);
    p.drawPolygon(QPolygonF(QList<QPointF>(points)));
}

// A bold arrow from the tail to the head.
void Arrow(QPainter &p, const QColor &fill, QPointF tail, QPointF head, double width = 6)
{
    // Builds the arrow from a unit direction u and its left-hand normal n. For "up", tail (16, 29)
    // and head (16, 3) give length 26 and n = (1, 0).
    const QPointF d = head - tail;
    const double length = std::hypot(d.x(), d.y());
    // A zero-length arrow has no direction, and dividing by the length below would fail, so
    // nothing is drawn.
    if (length <= 0)
        return;
    const QPointF u = d / length;
    const QPointF n(-u.y(), u.x());
    // The head takes the smaller of 55% of the length and 1.6 widths. For "up", with width 8, that
    // is min(14.3, 12.8) = 12.8, so the barbs start at y = 15.8.
    const double headLength = std::min(length * 0.55, width * 1.6);
    const QPointF base = head - u * headLength;
    const double hw = width / 2;
    // Seven points: the shaft edges at half width on each side, the barbs at 2.1 half widths, and
    // the tip. For "up" the barbs reach x = 16 ± 8.4.
    Polygon(p, fill,
            {tail + n * hw, base + n * hw, base + n * (hw * 2.1), head, base - n * (hw * 2.1), base - n * hw,
             tail - n * hw},
            1.5);
}

// ---- common parts --------------------------------------------------------------------------

// An LED panel: a dark board with a grid of lit and dark dots.
void DisplayPanel(QPainter &p, const QRectF &r)
{
    // The dot grid sits inside a 3-unit margin, so the cells share the width and height minus 6.
    // For the standard 26 x 16 panel, both dx and dy come to about 3.33.
    RoundBox(p, r, Panel, 2.5);
    p.setPen(Qt::NoPen);
    const int cols = 6;
    const int rows = 3;
    const double dx = (r.width() - 6) / cols;
    const double dy = (r.height() - 6) / rows;
    for (int y = 0; y < rows; ++y) {
        for (int x = 0; x < cols; ++x) {
            // Skips one of every three diagonals, which leaves stripes of dark dots among the lit
            // ones.
            const bool lit = (x + y) % 3 != 1;
            p.setBrush(lit ? Led : QColor(90, 30, 28));
            // The radii follow dx and dy separately, so the dots become ellipses when the cells
            // are not square.
            p.drawEllipse(QPointF(r.left() + 3 + dx * (x + 0.5), r.top() + 3 + dy * (y + 0.5)), dx * 0.32, dy * 0.32);
        }
    }
}

void StandardDisplay(QPainter &p)
{
    // The stand's neck starts at y = 23, the panel's bottom edge, and the base overlaps the neck's
    // foot.
    DisplayPanel(p, QRectF(3, 7, 26, 16));
    Shape(p, Grey);
    p.drawRect(QRectF(14, 23, 4, 4));
    p.drawRoundedRect(QRectF(9, 26.5, 14, 3), 1, 1);
}

// A small badge in the bottom right corner.
void WarningBadge(QPainter &p)
{
    // The triangle covers the lower right corner on top of anything drawn before it, so callers
    // draw it last.
    Polygon(p, Yellow, {{22, 15}, {31, 31}, {13, 31}}, 1.5);
    Stroke(p, Outline, 2.2, {{22, 20.5}, {22, 25.5}});
    p.setBrush(Outline);
    p.setPen(Qt::NoPen);
    p.drawEllipse(QPointF(22, 28.3), 1.2, 1.2);
}

void Sheet(QPainter &p, const QRectF &r, const QColor &fill = Paper)
{
    // The folded corner is 30% of the width; a 20-wide sheet cuts a 6 x 6 corner, and the stroke
    // then draws the crease.
    const double fold = r.width() * 0.3;
    Polygon(p, fill,
            {r.topLeft(), {r.right() - fold, r.top()}, {r.right(), r.top() + fold}, r.bottomRight(), r.bottomLeft()});
    Stroke(p, Outline, 1.5, {{r.right() - fold, r.top()}, {r.right() - fold, r.top() + fold}, {r.right(), r.top() + fold}});
}

// Draws count lines step units apart; odd-numbered lines end 3 units short so the text looks
// ragged.
void TextLines(QPainter &p, double x0, double x1, double y0, int count, double step = 4)
{
    for (int i = 0; i < count; ++i)
        Stroke(p, Grey, 1.5, {{x0, y0 + i * step}, {x1 - (i % 2) * 3, y0 + i * step}});
}

void ClockFace(QPainter &p, const QPointF &c, double r, double hourAngle, double minuteAngle)
{
    Disc(p, c, r, White);
    // Angles are degrees clockwise from twelve o'clock. Subtracting 90 turns them into Qt's y-down
    // angle, where 0 points right. For example, 300 becomes 210 degrees, which points up and left,
    // that is, ten o'clock.
    const auto hand = [&](double angle, double length, double w, const QColor &colour) {
        const double a = (angle - 90) * std::numbers::pi / 180;
        Stroke(p, colour, w, {c, c + QPointF(std::cos(a), std::sin(a)) * length});
    };
    // Ticks mark only 12, 3, 6 and 9. Using sin for x and -cos for y gives the same
    // clockwise-from-top convention as the hands.
    for (int h = 0; h < 12; h += 3) {
        const double a = h * 30 * std::numbers::pi / 180;
        const QPointF u(std::sin(a), -std::cos(a));
        Stroke(p, Outline, 1.2, {c + u * (r * 0.78), c + u * (r * 0.92)});
    }
    hand(hourAngle, r * 0.5, 2.2, Outline);
    hand(minuteAngle, r * 0.75, 1.6, Outline);
    // The red hub is drawn last so it covers the roots of both hands.
    p.setBrush(Red);
    p.setPen(Qt::NoPen);
    p.drawEllipse(c, 1.4, 1.4);
}

void Calendar(QPainter &p, const QRectF &r, bool week)
{
    RoundBox(p, r, White, 2);
    Shape(p, Red);
    // The red header band is the top 28% of the box, drawn over the white box's top edge.
    p.drawRoundedRect(QRectF(r.left(), r.top(), r.width(), r.height() * 0.28), 2, 2);
    p.setPen(Qt::NoPen);
    // Week mode shows one row of seven day cells with the third cell in blue; month mode shows a
    // plain 4 x 3 grid.
    const int cols = week ? 7 : 4;
    const int rows = week ? 1 : 3;
    const double gx = (r.width() - 4) / cols;
    const double top = r.top() + r.height() * 0.36;
    const double gy = (r.bottom() - 2 - top) / rows;
    for (int y = 0; y < rows; ++y)
        for (int x = 0; x < cols; ++x) {
            p.setBrush(week && x == 2 ? Blue : Grey);
            // Each cell keeps a 2-unit inset, is offset 15% into its slot and fills 70% of it (80%
            // of the height in week mode).
            p.drawRect(QRectF(r.left() + 2 + gx * x + gx * 0.15, top + gy * y + gy * 0.15, gx * 0.7,
                              week ? gy * 0.8 : gy * 0.7));
        }
}

void Picture(QPainter &p, const QRectF &r)
{
    Shape(p, LightBlue, Outline, 1.5);
    p.drawRect(r);
    p.setPen(Qt::NoPen);
    p.setBrush(Yellow);
    p.drawEllipse(QPointF(r.left() + r.width() * 0.72, r.top() + r.height() * 0.3), r.height() * 0.13, r.height() * 0.13);
    p.setBrush(Green);
    // The hill's corner points sit 0.75 units inside the rectangle, half of the 1.5 outline, so
    // the green stays inside the frame line.
    p.drawPolygon(QPolygonF({QPointF(r.left() + 0.75, r.bottom() - 0.75), QPointF(r.left() + r.width() * 0.38, r.top() + r.height() * 0.42),
                             QPointF(r.left() + r.width() * 0.62, r.bottom() - r.height() * 0.25),
                             QPointF(r.left() + r.width() * 0.78, r.top() + r.height() * 0.58),
                             QPointF(r.right() - 0.75, r.bottom() - 0.75)}));
}

void Gear(QPainter &p, const QPointF &c, double r, const QColor &fill)
{
    QPainterPath path;
    const int teeth = 8;
    // Steps through 16 angles of pi/8 each. Even steps use the full radius (a tooth) and odd steps
    // use 0.78 r (a gap). Each step adds two points 0.18 radians either side of its angle, so the
    // teeth have flat tops.
    for (int i = 0; i < teeth * 2; ++i) {
        const double a0 = i * std::numbers::pi / teeth;
        const double rr = i % 2 == 0 ? r : r * 0.78;
        const QPointF a = c + QPointF(std::cos(a0 - 0.18), std::sin(a0 - 0.18)) * rr;
        const QPointF b = c + QPointF(std::cos(a0 + 0.18), std::sin(a0 + 0.18)) * rr;
        if (i == 0)
            path.moveTo(a);
        else
            path.lineTo(a);
        path.lineTo(b);
    }
    path.closeSubpath();
    path.addEllipse(c, r * 0.32, r * 0.32);
    // The odd-even rule turns the inner circle into a hole instead of filling it with the gear.
    path.setFillRule(Qt::OddEvenFill);
    Shape(p, fill, Outline, 1.5);
    p.drawPath(path);
}

void Letter(QPainter &p, const QRectF &r, const QString &text, const QColor &colour, double size, bool bold = true)
{
    QFont font(QStringLiteral("DejaVu Sans"));
    // The size is in painter units, because the painter is already scaled, and is cut to a whole
    // number.
    font.setPixelSize(static_cast<int>(size));
    font.setBold(bold);
    p.setFont(font);
    // drawText uses the pen colour, not the brush.
    p.setPen(colour);
    p.drawText(r, Qt::AlignCenter, text);
}

// ---- the pictograms ------------------------------------------------------------------------

using TDraw = std::function<void(QPainter &)>;

void CircleSymbol(QPainter &p, const QColor &fill, const std::function<void(QPainter &)> &symbol)
{
    // The 13-unit disc at the cell centre is painted before the symbol, so the symbol shows on
    // top.
    Disc(p, {16, 16}, 13, fill);
    symbol(p);
}

void Cross(QPainter &p, const QColor &c, double w, double inset)
{
    // inset is the distance of both strokes' ends from the edges of the 32-unit cell.
    Stroke(p, c, w, {{inset, inset}, {32 - inset, 32 - inset}});
    Stroke(p, c, w, {{32 - inset, inset}, {inset, 32 - inset}});
}

void Check(QPainter &p, const QColor &c, double w)
{
    Stroke(p, c, w, {{8, 17}, {14, 23}, {25, 9}});
}

void LoopArrows(QPainter &p, const QColor &c)
{
    p.setPen(Pen(c, 3.5));
    p.setBrush(Qt::NoBrush);
    // Qt arc angles are in sixteenths of a degree. The two 150-degree arcs leave gaps at 0 to 30
    // and 180 to 210 degrees, where the heads sit.
    p.drawArc(QRectF(6, 6, 20, 20), 30 * 16, 150 * 16);
    p.drawArc(QRectF(6, 6, 20, 20), 210 * 16, 150 * 16);
    // The heads have width 0, so they are filled with no outline and blend into the arcs.
    Polygon(p, c, {{22, 3}, {28.5, 10}, {19.5, 11.5}}, 0);
    Polygon(p, c, {{10, 29}, {3.5, 22}, {12.5, 20.5}}, 0);
}

void SpotList(QPainter &p)
{
    RoundBox(p, QRectF(4, 3, 24, 26), Paper, 2);
    for (int i = 0; i < 4; ++i) {
        // Shape has to be called again on every row, because Stroke below changes both pen and
        // brush.
        Shape(p, Blue, Outline, 0);
        p.drawRect(QRectF(7.5, 7 + i * 5.5, 3, 3));
        Stroke(p, Grey, 1.6, {{13, 8.5 + i * 5.5}, {24, 8.5 + i * 5.5}});
    }
}

const std::map<QString, TDraw> &Drawings()
{
    // Built once, on the first call, as a function-local static. Because it is a std::map, keys
    // iterate in sorted order, and PictogramNames lists them in that order. Each lambda draws in
    // the 32-unit cell and may change pen, brush, transform or clip; DrawPictogram restores them
    // afterwards.
    static const std::map<QString, TDraw> drawings = {
        // -- displays and devices
        {QStringLiteral("display"), [](QPainter &p) { StandardDisplay(p); }},
        {QStringLiteral("displayWarning"),
         [](QPainter &p) {
             StandardDisplay(p);
             WarningBadge(p);
         }},
        {QStringLiteral("size"),
         [](QPainter &p) {
             DisplayPanel(p, QRectF(7, 9, 18, 12));
             // All three arrows start from one point just below the panel and point outward, to
             // show width and height.
             Arrow(p, Blue, {16, 24}, {29, 24}, 3);
             Arrow(p, Blue, {16, 24}, {3, 24}, 3);
             Arrow(p, Blue, {28, 15}, {28, 3}, 3);
         }},
        {QStringLiteral("sizeWarning"),
         [](QPainter &p) {
             DisplayPanel(p, QRectF(3, 5, 20, 13));
             Arrow(p, Blue, {3, 22}, {16, 22}, 3);
             WarningBadge(p);
         }},
        {QStringLiteral("address"),
         [](QPainter &p) {
             for (int y = 0; y < 2; ++y)
                 for (int x = 0; x < 2; ++x)
                     RoundBox(p, QRectF(3 + x * 13.5, 3 + y * 13.5, 12, 12), x + y == 1 ? Blue : Panel, 1.5);
             Letter(p, QRectF(3, 3, 12, 12), QStringLiteral("1"), White, 9);
             Letter(p, QRectF(16.5, 16.5, 12, 12), QStringLiteral("4"), White, 9);
         }},
        {QStringLiteral("addressWarning"),
         [](QPainter &p) {
             for (int y = 0; y < 2; ++y)
                 for (int x = 0; x < 2; ++x)
                     if (x + y < 2)
                         RoundBox(p, QRectF(2 + x * 12, 2 + y * 12, 10.5, 10.5), x + y == 1 ? Blue : Panel, 1.5);
             WarningBadge(p);
         }},
        {QStringLiteral("find"),
         [](QPainter &p) {
             DisplayPanel(p, QRectF(2, 4, 20, 13));
             // Alpha 170 lets the panel show faintly through the lens.
             Shape(p, QColor(255, 255, 255, 170), Outline, 2.5);
             p.drawEllipse(QPointF(19, 18), 7, 7);
             Stroke(p, Outline, 4, {{24, 23}, {29.5, 28.5}});
         }},
        {QStringLiteral("wizard"),
         [](QPainter &p) {
             DisplayPanel(p, QRectF(2, 12, 22, 14));
             Polygon(p, Yellow, {{24, 2}, {26, 7}, {31, 7.5}, {27, 11}, {28.5, 16}, {24, 13}, {19.5, 16}, {21, 11}, {17, 7.5}, {22, 7}}, 1.2);
         }},
        {QStringLiteral("displayData"),
         [](QPainter &p) {
             DisplayPanel(p, QRectF(2, 3, 20, 13));
             Sheet(p, QRectF(14, 12, 15, 18));
             TextLines(p, 16.5, 25, 19, 3);
         }},
        {QStringLiteral("displayInfo"),
         [](QPainter &p) {
             DisplayPanel(p, QRectF(2, 3, 22, 14));
             Disc(p, {23, 23}, 7.5, Blue);
             Letter(p, QRectF(15.5, 15.5, 15, 15), QStringLiteral("i"), White, 11);
         }},
        {QStringLiteral("brightness"),
         [](QPainter &p) {
             for (int i = 0; i < 8; ++i) {
                 const double a = i * std::numbers::pi / 4;
                 const QPointF u(std::cos(a), std::sin(a));
                 Stroke(p, Yellow.darker(130), 2.4, {QPointF(16, 16) + u * 10, QPointF(16, 16) + u * 14});
             }
             Disc(p, {16, 16}, 7, Yellow);
         }},
        {QStringLiteral("download"),
         [](QPainter &p) {
             DisplayPanel(p, QRectF(2, 3, 28, 13));
             Arrow(p, Green, {16, 14}, {16, 30}, 5);
         }},
        {QStringLiteral("upload"),
         [](QPainter &p) {
             DisplayPanel(p, QRectF(2, 3, 28, 13));
             Arrow(p, Blue, {16, 30}, {16, 12}, 5);
         }},
        {QStringLiteral("erase"),
         [](QPainter &p) {
             DisplayPanel(p, QRectF(2, 3, 28, 13));
             Polygon(p, QColor(240, 150, 170), {{10, 26}, {20, 16}, {27, 23}, {20, 30}, {14, 30}});
             Stroke(p, Outline, 1.5, {{14, 22}, {21, 29}});
         }},
        {QStringLiteral("dateTime"),
         [](QPainter &p) {
             Calendar(p, QRectF(2, 4, 20, 20), false);
             // Hour 300 and minute 60 put the hands at ten and two.
             ClockFace(p, {22, 21}, 8.5, 300, 60);
         }},
        {QStringLiteral("reset"),
         [](QPainter &p) {
             p.setPen(Pen(Red, 4));
             p.setBrush(Qt::NoBrush);
             // Starting at 120 degrees and running 300 degrees counter-clockwise ends at 60,
             // leaving a gap centred at the top for the stroke.
             p.drawArc(QRectF(5, 5, 22, 22), 120 * 16, 300 * 16);
             Stroke(p, Red, 4, {{16, 3}, {16, 14}});
         }},
        {QStringLiteral("ping"),
         [](QPainter &p) {
             DisplayPanel(p, QRectF(14, 14, 16, 11));
             p.setPen(Pen(Blue, 2.5));
             p.setBrush(Qt::NoBrush);
             // The arcs are centred at (4, 12) with radius 4i and cover the upper right quarter.
             // For i = 3 the box is (-8, 0, 24, 24), which runs off the cell's left edge.
             for (int i = 1; i <= 3; ++i)
                 p.drawArc(QRectF(4 - i * 4, 4 - i * 4 + 8, i * 8, i * 8), 0, 90 * 16);
         }},
        // -- states and answers
        {QStringLiteral("cancel"), [](QPainter &p) { Cross(p, Red, 5, 7); }},
        {QStringLiteral("ok"), [](QPainter &p) { Check(p, Green, 5); }},
        {QStringLiteral("error"),
         [](QPainter &p) { CircleSymbol(p, Red, [](QPainter &q) { Cross(q, White, 3.5, 11); }); }},
        {QStringLiteral("success"),
         [](QPainter &p) { CircleSymbol(p, Green, [](QPainter &q) { Check(q, White, 3.5); }); }},
        {QStringLiteral("info"),
         [](QPainter &p) {
             CircleSymbol(p, Blue, [](QPainter &q) { Letter(q, QRectF(3, 3, 26, 26), QStringLiteral("i"), White, 19); });
         }},
        {QStringLiteral("question"),
         [](QPainter &p) {
             CircleSymbol(p, Blue, [](QPainter &q) { Letter(q, QRectF(3, 3, 26, 26), QStringLiteral("?"), White, 19); });
         }},
        {QStringLiteral("help"),
         [](QPainter &p) {
             Disc(p, {16, 16}, 13, Yellow);
             Letter(p, QRectF(3, 3, 26, 26), QStringLiteral("?"), Outline, 19);
         }},
        {QStringLiteral("message"),
         [](QPainter &p) {
             Shape(p, LightGrey);
             QPainterPath bubble;
             bubble.addRoundedRect(QRectF(3, 5, 26, 17), 5, 5);
             bubble.moveTo(9, 21);
             bubble.lineTo(7, 28);
             bubble.lineTo(15, 21);
             // The tail is a separate subpath that overlaps the rounded box; simplified() merges
             // them into one outline, so no seam is stroked between them.
             p.drawPath(bubble.simplified());
             TextLines(p, 8, 24, 11, 2, 5);
         }},
        {QStringLiteral("warning"),
         [](QPainter &p) {
             Polygon(p, Yellow, {{16, 3}, {30, 28}, {2, 28}});
             Stroke(p, Outline, 3, {{16, 11}, {16, 19}});
             p.setBrush(Outline);
             p.setPen(Qt::NoPen);
             p.drawEllipse(QPointF(16, 24), 1.8, 1.8);
         }},
        // -- flags
        {QStringLiteral("flagPL"),
         [](QPainter &p) {
             Shape(p, White, Outline, 1.2);
             p.drawRect(QRectF(2, 7, 28, 18));
             // The red half is inset 0.6 units, half of the 1.2 outline, so it stays inside the
             // frame line.
             Shape(p, QColor(220, 20, 60), Outline, 0);
             p.drawRect(QRectF(2.6, 16, 26.8, 8.4));
         }},
        {QStringLiteral("flagEN"),
         [](QPainter &p) {
             Shape(p, QColor(1, 33, 105), Outline, 1.2);
             p.drawRect(QRectF(2, 7, 28, 18));
             p.save();
             // Clipping to the flag's inner area cuts the thick stroke ends flush. save and
             // restore remove the clip before any later drawing.
             p.setClipRect(QRectF(2.6, 7.6, 26.8, 16.8));
             // The order matters: white saltire, then thinner red saltire, then white cross, then
             // thinner red cross, each covering part of the one before.
             Stroke(p, White, 4, {{2, 7}, {30, 25}});
             Stroke(p, White, 4, {{30, 7}, {2, 25}});
             Stroke(p, QColor(200, 16, 46), 1.6, {{2, 7}, {30, 25}});
             Stroke(p, QColor(200, 16, 46), 1.6, {{30, 7}, {2, 25}});
             Stroke(p, White, 6, {{16, 7}, {16, 25}});
             Stroke(p, White, 6, {{2, 16}, {30, 16}});
             Stroke(p, QColor(200, 16, 46), 3.5, {{16, 7}, {16, 25}});
             Stroke(p, QColor(200, 16, 46), 3.5, {{2, 16}, {30, 16}});
             p.restore();
         }},
        {QStringLiteral("flagFR"),
         [](QPainter &p) {
             Shape(p, White, Outline, 1.2);
             p.drawRect(QRectF(2, 7, 28, 18));
             p.setPen(Qt::NoPen);
             p.setBrush(QColor(0, 85, 164));
             // The 8.9-unit stripes are thirds of the 26.8-unit inner width, leaving white between
             // them.
             p.drawRect(QRectF(2.6, 7.6, 8.9, 16.8));
             p.setBrush(QColor(239, 65, 53));
             p.drawRect(QRectF(20.5, 7.6, 8.9, 16.8));
         }},
        // -- list and document actions
        {QStringLiteral("add"),
         [](QPainter &p) {
             Polygon(p, Green, {{12, 4}, {20, 4}, {20, 12}, {28, 12}, {28, 20}, {20, 20}, {20, 28}, {12, 28}, {12, 20}, {4, 20}, {4, 12}, {12, 12}}, 1.5);
         }},
        {QStringLiteral("remove"), [](QPainter &p) { Polygon(p, Red, {{4, 12}, {28, 12}, {28, 20}, {4, 20}}, 1.5); }},
        {QStringLiteral("duplicate"),
         [](QPainter &p) {
             Sheet(p, QRectF(4, 3, 16, 20), LightGrey);
             Sheet(p, QRectF(12, 9, 16, 20));
             TextLines(p, 15, 24, 17, 3);
         }},
        {QStringLiteral("up"), [](QPainter &p) { Arrow(p, Blue, {16, 29}, {16, 3}, 8); }},
        {QStringLiteral("down"), [](QPainter &p) { Arrow(p, Blue, {16, 3}, {16, 29}, 8); }},
        {QStringLiteral("sort"),
         [](QPainter &p) {
             for (int i = 0; i < 4; ++i)
                 RoundBox(p, QRectF(3, 4 + i * 6.5, 6 + i * 4.5, 4.5), Blue, 1);
             Arrow(p, Green, {26, 4}, {26, 29}, 4);
         }},
        {QStringLiteral("merge"),
         [](QPainter &p) {
             Stroke(p, Blue, 4, {{6, 4}, {6, 12}, {16, 19}});
             Stroke(p, Blue, 4, {{26, 4}, {26, 12}, {16, 19}});
             Arrow(p, Blue, {16, 17}, {16, 30}, 4);
         }},
        {QStringLiteral("edit"),
         [](QPainter &p) {
             Polygon(p, Yellow, {{8, 20}, {22, 6}, {26, 10}, {12, 24}});
             Polygon(p, QColor(240, 150, 170), {{22, 6}, {25, 3}, {29, 7}, {26, 10}}, 1.5);
             Polygon(p, Paper, {{8, 20}, {12, 24}, {5, 27}}, 1.5);
         }},
        {QStringLiteral("open"),
         [](QPainter &p) {
             Polygon(p, Yellow.darker(115), {{3, 7}, {12, 7}, {14, 10}, {27, 10}, {27, 27}, {3, 27}});
             Polygon(p, Yellow, {{3, 27}, {8, 14}, {31, 14}, {27, 27}});
         }},
        {QStringLiteral("save"),
         [](QPainter &p) {
             RoundBox(p, QRectF(4, 4, 24, 24), Blue, 2);
             Shape(p, Paper, Outline, 1.5);
             p.drawRect(QRectF(9, 4, 14, 9));
             Shape(p, LightGrey, Outline, 1.5);
             p.drawRect(QRectF(8, 18, 16, 10));
         }},
        {QStringLiteral("newDocument"),
         [](QPainter &p) {
             Sheet(p, QRectF(6, 3, 20, 26));
             TextLines(p, 10, 22, 12, 4);
         }},
        {QStringLiteral("exportDocument"),
         [](QPainter &p) {
             Sheet(p, QRectF(3, 3, 18, 24));
             Arrow(p, Green, {12, 20}, {30, 20}, 4.5);
         }},
        {QStringLiteral("importDocument"),
         [](QPainter &p) {
             Sheet(p, QRectF(11, 3, 18, 24));
             Arrow(p, Blue, {2, 20}, {20, 20}, 4.5);
         }},
        {QStringLiteral("settings"), [](QPainter &p) { Gear(p, {16, 16}, 13, Grey); }},
        // -- players and pictures
        {QStringLiteral("play"), [](QPainter &p) { Polygon(p, Green, {{8, 4}, {28, 16}, {8, 28}}); }},
        {QStringLiteral("pause"),
         [](QPainter &p) {
             RoundBox(p, QRectF(6, 5, 7, 22), Blue, 1.5);
             RoundBox(p, QRectF(19, 5, 7, 22), Blue, 1.5);
         }},
        {QStringLiteral("stop"), [](QPainter &p) { RoundBox(p, QRectF(6, 6, 20, 20), Red, 2); }},
        {QStringLiteral("grid"),
         [](QPainter &p) {
             RoundBox(p, QRectF(3, 3, 26, 26), Panel, 2);
             p.setPen(Qt::NoPen);
             for (int y = 0; y < 4; ++y)
                 for (int x = 0; x < 4; ++x) {
                     p.setBrush(Led);
                     p.drawEllipse(QPointF(6.5 + x * 6.3, 6.5 + y * 6.3), 2.2, 2.2);
                 }
             p.setPen(Pen(Grey, 0.8));
             for (int i = 1; i < 4; ++i) {
                 // The divider lines fall about midway between dot centres, which are 6.3 units
                 // apart starting at 6.5.
                 p.drawLine(QPointF(3.3 + i * 6.3, 3.5), QPointF(3.3 + i * 6.3, 28.5));
                 p.drawLine(QPointF(3.5, 3.3 + i * 6.3), QPointF(28.5, 3.3 + i * 6.3));
             }
         }},
        {QStringLiteral("gradientHorizontal"),
         [](QPainter &p) {
             // The gradient is in logical units, so it follows the painter's scale and spans the
             // box from left to right.
             QLinearGradient g(4, 0, 28, 0);
             g.setColorAt(0, Panel);
             g.setColorAt(1, Led);
             // Shape sets the outline pen; the brush it sets is replaced by the gradient on the
             // next line.
             Shape(p, Qt::black);
             p.setBrush(g);
             p.drawRoundedRect(QRectF(4, 6, 24, 20), 2, 2);
         }},
        {QStringLiteral("gradientVertical"),
         [](QPainter &p) {
             QLinearGradient g(0, 6, 0, 26);
             g.setColorAt(0, Panel);
             g.setColorAt(1, Led);
             Shape(p, Qt::black);
             p.setBrush(g);
             p.drawRoundedRect(QRectF(4, 6, 24, 20), 2, 2);
         }},
        {QStringLiteral("flip"),
         [](QPainter &p) {
             RoundBox(p, QRectF(3, 3, 12, 12), Panel, 1.5);
             RoundBox(p, QRectF(17, 17, 12, 12), Led, 1.5);
             Arrow(p, Blue, {18, 8}, {29, 8}, 3);
             Arrow(p, Blue, {14, 24}, {3, 24}, 3);
         }},
        {QStringLiteral("fillColor"),
         [](QPainter &p) {
             Polygon(p, LightGrey, {{5, 14}, {15, 4}, {25, 14}, {15, 24}});
             Polygon(p, Blue, {{5, 14}, {25, 14}, {15, 24}}, 1.5);
             Shape(p, Blue, Outline, 1.2);
             p.drawEllipse(QPointF(27, 24), 2.8, 4);
         }},
        {QStringLiteral("swapPictures"),
         [](QPainter &p) {
             Picture(p, QRectF(2, 3, 14, 11));
             Picture(p, QRectF(16, 18, 14, 11));
             Arrow(p, Green, {19, 8}, {30, 8}, 3);
             Arrow(p, Green, {13, 24}, {2, 24}, 3);
         }},
        {QStringLiteral("picture"), [](QPainter &p) { Picture(p, QRectF(3, 6, 26, 20)); }},
        // -- the explorers: views of the file list, preview placements, pages
        {QStringLiteral("viewIcon"),
         [](QPainter &p) {
             for (int y = 0; y < 2; ++y)
                 for (int x = 0; x < 2; ++x)
                     RoundBox(p, QRectF(3 + x * 15, 3 + y * 15, 11, 11), Blue, 2);
         }},
        {QStringLiteral("viewSmallIcon"),
         [](QPainter &p) {
             for (int y = 0; y < 3; ++y)
                 for (int x = 0; x < 3; ++x)
                     RoundBox(p, QRectF(3 + x * 10, 3 + y * 10, 6, 6), Blue, 1);
         }},
        {QStringLiteral("viewList"),
         [](QPainter &p) {
             for (int y = 0; y < 4; ++y) {
                 RoundBox(p, QRectF(3, 3 + y * 7, 5, 5), Blue, 1);
                 Stroke(p, Outline, 2.5, {{12, 5.5 + y * 7}, {29, 5.5 + y * 7}});
             }
         }},
        {QStringLiteral("viewReport"),
         [](QPainter &p) {
             RoundBox(p, QRectF(2, 3, 28, 26), Paper, 2);
             Shape(p, LightBlue, Outline, 0);
             p.drawRect(QRectF(3, 4, 26, 6));
             for (int y = 0; y < 3; ++y)
                 Stroke(p, Grey, 2, {{6, 15.0 + y * 5}, {26, 15.0 + y * 5}});
             Stroke(p, Outline, 1.5, {{14, 4}, {14, 28}});
         }},
        {QStringLiteral("previewRight"),
         [](QPainter &p) {
             RoundBox(p, QRectF(2, 4, 28, 24), Paper, 2);
             Shape(p, LightBlue, Outline, 1.5);
             p.drawRect(QRectF(17, 5, 12, 22));
             for (int y = 0; y < 3; ++y)
                 Stroke(p, Grey, 2, {{6, 10.0 + y * 6}, {13, 10.0 + y * 6}});
         }},
        {QStringLiteral("previewBottom"),
         [](QPainter &p) {
             RoundBox(p, QRectF(2, 4, 28, 24), Paper, 2);
             Shape(p, LightBlue, Outline, 1.5);
             p.drawRect(QRectF(3, 17, 26, 10));
             for (int y = 0; y < 2; ++y)
                 Stroke(p, Grey, 2, {{6, 9 + y * 4.5}, {26, 9 + y * 4.5}});
         }},
        {QStringLiteral("folderTree"),
         [](QPainter &p) {
             Stroke(p, Outline, 2, {{7, 11}, {7, 26}, {14, 26}});
             Stroke(p, Outline, 2, {{7, 18}, {14, 18}});
             Polygon(p, Yellow, {{2, 3}, {8, 3}, {10, 5}, {15, 5}, {15, 12}, {2, 12}}, 1.5);
             Polygon(p, Yellow, {{14, 14}, {19, 14}, {21, 16}, {29, 16}, {29, 22}, {14, 22}}, 1.5);
             Polygon(p, Yellow, {{14, 22.5}, {19, 22.5}, {21, 24.5}, {29, 24.5}, {29, 30}, {14, 30}}, 1.5);
         }},
        // -- composition modes and spot lists
        {QStringLiteral("modeDay"),
         [](QPainter &p) {
             // Hour 240 with minute 0 shows eight o'clock, and the "24" text is drawn over the
             // face.
             ClockFace(p, {16, 16}, 13, 240, 0);
             Letter(p, QRectF(6, 14, 20, 12), QStringLiteral("24"), Blue, 8);
         }},
        {QStringLiteral("modeWeek"), [](QPainter &p) { Calendar(p, QRectF(3, 5, 26, 22), true); }},
        {QStringLiteral("modeAutomatic"), [](QPainter &p) { LoopArrows(p, Green); }},
        {QStringLiteral("modeManual"),
         [](QPainter &p) {
             RoundBox(p, QRectF(6, 2, 20, 28), LightGrey, 3);
             for (int y = 0; y < 4; ++y)
                 for (int x = 0; x < 3; ++x)
                     RoundBox(p, QRectF(9 + x * 5, 5 + y * 6, 4, 4.5), y == 3 && x == 2 ? Green : White, 1);
         }},
        {QStringLiteral("spotList"), [](QPainter &p) { SpotList(p); }},
        {QStringLiteral("spotListDay"),
         [](QPainter &p) {
             SpotList(p);
             ClockFace(p, {23, 23}, 8, 300, 0);
         }},
        {QStringLiteral("spotListWeek"),
         [](QPainter &p) {
             SpotList(p);
             Calendar(p, QRectF(14, 16, 17, 14), true);
         }},
        // -- special-frame elements
        {QStringLiteral("time"),
         [](QPainter &p) {
             RoundBox(p, QRectF(2, 8, 28, 16), Panel, 2);
             Letter(p, QRectF(2, 8, 28, 16), QStringLiteral("12:30"), Led, 9);
         }},
        {QStringLiteral("date"), [](QPainter &p) { Calendar(p, QRectF(4, 4, 24, 24), false); }},
        {QStringLiteral("temperature"),
         [](QPainter &p) {
             Shape(p, White);
             p.drawRoundedRect(QRectF(12, 3, 8, 20), 4, 4);
             Disc(p, {16, 24}, 6, Red);
             Shape(p, Red, Outline, 0);
             p.drawRect(QRectF(14.5, 9, 3, 12));
         }},
        {QStringLiteral("clock"), [](QPainter &p) { ClockFace(p, {16, 16}, 13, 300, 120); }},
        // an element slot that holds nothing: a dashed empty box
        {QStringLiteral("emptySlot"),
         [](QPainter &p) {
             QPen pen = Pen(Grey, 2);
             pen.setStyle(Qt::DashLine);
             p.setPen(pen);
             p.setBrush(Qt::NoBrush);
             p.drawRoundedRect(QRectF(5, 8, 22, 16), 2, 2);
         }},
        // the delete button of a text label row, and the same under the mouse
        {QStringLiteral("deleteLabel"), [](QPainter &p) { Cross(p, Grey, 5, 7); }},
        {QStringLiteral("deleteLabelHot"), [](QPainter &p) { Cross(p, Red, 5, 7); }},
        {QStringLiteral("textLabel"),
         [](QPainter &p) {
             RoundBox(p, QRectF(3, 3, 26, 26), Paper, 3);
             Letter(p, QRectF(3, 3, 26, 26), QStringLiteral("T"), Outline, 20);
         }},
    };
    return drawings;
}

// ---- wide drawings: the work-mode buttons (96 x 32) and the fill modes (64 x 41) ----------

// The four work modes: a pictogram on the left half of a 96 x 32 cell.
void WorkMode(QPainter &p, const QString &name)
{
    // Each branch draws in a 32-unit square at the left of the wide cell; an unknown name draws
    // nothing.
    if (name == QLatin1String("workEdit")) {
        Sheet(p, QRectF(4, 3, 20, 26));
        TextLines(p, 7, 20, 11, 4);
        // Reuses the "edit" drawing, shifted 8 units to the right over the sheet. The shift stays
        // on the painter, and the caller's save and restore undo it.
        p.translate(8, 0);
        Drawings().at(QStringLiteral("edit"))(p);
    } else if (name == QLatin1String("workPreview")) {
        DisplayPanel(p, QRectF(2, 4, 28, 18));
        Disc(p, {16, 24}, 6, White);
        Polygon(p, Green, {{14, 21}, {19.5, 24}, {14, 27}}, 1);
    } else if (name == QLatin1String("workSend")) {
        DisplayPanel(p, QRectF(10, 12, 21, 14));
        p.setPen(Pen(Blue, 2.5));
        p.setBrush(Qt::NoBrush);
        // The same quarter arcs as "ping", centred at (2, 8) here.
        for (int i = 1; i <= 3; ++i)
            p.drawArc(QRectF(2 - i * 4, 2 - i * 4 + 6, i * 8, i * 8), 0, 90 * 16);
        Arrow(p, Green, {3, 28}, {12, 20}, 3);
    } else if (name == QLatin1String("workInstant")) {
        DisplayPanel(p, QRectF(2, 10, 22, 15));
        Polygon(p, Yellow, {{22, 1}, {14, 15}, {20, 15}, {15, 31}, {29, 12}, {22, 12}, {27, 1}}, 1.5);
    }
}

// The fill modes of a picture in a display-shaped frame (64 x 41).
void FillMode(QPainter &p, const QString &name)
{
    // The frame is 56 x 33 inside the 64 x 41 space. The clip is 1 unit smaller, so each picture
    // stays inside it, and the frame outline is drawn again on top after restore.
    const QRectF frame(4, 4, 56, 33);
    RoundBox(p, frame, Panel, 2);
    p.save();
    p.setClipRect(frame.adjusted(1, 1, -1, -1));
    if (name == QLatin1String("fillFill")) {
        // Width 28 starting at 18 puts the picture's centre at x = 32, the frame's centre.
        Picture(p, QRectF(18, 4, 28, 33)); // height fitted, centred
    } else if (name == QLatin1String("fillFit")) {
        // This picture is taller than the frame and reaches past its top and bottom; the clip cuts
        // those parts off.
        Picture(p, QRectF(4, 0, 56, 41)); // width fitted, centred
    } else if (name == QLatin1String("fillStretch")) {
        Picture(p, frame);
    } else if (name == QLatin1String("fillTile")) {
        // Twelve 15 x 12 tiles cover 60 x 36, which is larger than the frame; the clip trims the
        // right and bottom rows.
        for (int y = 0; y < 3; ++y)
            for (int x = 0; x < 4; ++x)
                Picture(p, QRectF(4 + x * 15, 4 + y * 12, 15, 12));
    } else if (name == QLatin1String("fillCenter")) {
        // The 20 x 17 picture centred on (32, 20.5), the frame's centre.
        Picture(p, QRectF(22, 12, 20, 17));
    }
    p.restore();
    p.setBrush(Qt::NoBrush);
    p.setPen(Pen(Outline, 2));
    p.drawRoundedRect(frame, 2, 2);
}

bool IsWorkMode(const QString &name)
{
    return name.startsWith(QLatin1String("work"));
}

bool IsFillMode(const QString &name)
{
    // "fillColor" is a square drawing in the map, so it is left out here and goes through
    // DrawPictogram.
    return name.startsWith(QLatin1String("fill")) && name != QLatin1String("fillColor");
}

} // namespace

// Returns false for an unknown name and leaves the painter unchanged. save and restore keep the
// lambda's pen, brush, transform and clip from reaching the caller.
bool DrawPictogram(QPainter &painter, const QString &name)
{
    const auto &all = Drawings();
    const auto it = all.find(name);
    if (it == all.end())
        return false;
    painter.save();
    it->second(painter);
    painter.restore();
    return true;
}

QStringList PictogramNames()
{
    QStringList names;
    for (const auto &[name, draw] : Drawings())
        names << name;
    // These nine names are not in the map; they have to match the strings WorkMode and FillMode
    // test, or they render as blank cells.
    names << QStringLiteral("workEdit") << QStringLiteral("workPreview") << QStringLiteral("workSend")
          << QStringLiteral("workInstant") << QStringLiteral("fillFill") << QStringLiteral("fillFit")
          << QStringLiteral("fillStretch") << QStringLiteral("fillTile") << QStringLiteral("fillCenter");
    return names;
}

QImage PictogramCell(const QString &name, int width, int height)
{
    // The image starts fully transparent, so anything a drawing leaves unpainted stays
    // see-through.
    QImage cell(width, height, QImage::Format_ARGB32_Premultiplied);
    cell.fill(Qt::transparent);
    QPainter p(&cell);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    if (IsFillMode(name)) {
        // Fill modes scale x and y separately, so the 64 x 41 drawing stretches to fill any cell
        // size.
        p.scale(width / 64.0, height / 41.0);
        FillMode(p, name);
        return cell;
    }
    // The square drawings, and the work-mode picture, use the shorter side and keep their aspect
    // ratio.
    const int side = std::min(width, height);
    if (IsWorkMode(name)) {
        // The picture stands at the left of a wide button; its caption runs beside it.
        p.translate((width - 3 * side) / 2.0, (height - side) / 2.0);
        p.scale(side / 32.0, side / 32.0);
        p.save();
        WorkMode(p, name);
        p.restore();
        return cell;
    }
    // Centres the square in the cell: a 48 x 32 cell gives side 32 and an x offset of 8.
    p.translate((width - side) / 2.0, (height - side) / 2.0);
    p.scale(side / 32.0, side / 32.0);
    // Only names outside the two wide families can produce a null image. An unrecognised name
    // starting with "work" returns a transparent cell, and one starting with "fill" returns an
    // empty frame.
    if (!DrawPictogram(p, name)) {
        p.end();
        return QImage();
    }
    return cell;
}

QImage DisabledTwin(const QImage &image)
{
    // Converting to non-premultiplied ARGB32 gives qGray the true colour values and lets the alpha
    // be halved on its own.
    QImage twin = image.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < twin.height(); ++y) {
        auto *row = reinterpret_cast<QRgb *>(twin.scanLine(y));
        for (int x = 0; x < twin.width(); ++x) {
            const QRgb c = row[x];
            // Maps grey levels 0 to 255 onto 96 to 255: black becomes 96, and white gives 96 +
            // 1275 / 8 = 255. Alpha is halved, so an opaque pixel becomes 127.
            const int grey = 96 + qGray(c) * 5 / 8;
            row[x] = qRgba(grey, grey, grey, qAlpha(c) / 2);
        }
    }
    return twin;
}
