/*
 * Draws the picture of a composition for the spot schedule window, chosen by the composition's
 * mode. The daily and weekly modes return a grey hour grid: a single column for a day, or seven
 * day columns with weekday headers for a week. The automatic and manual modes return a black
 * column with one rounded box per spot, showing its number, name, frame count, duration, and in
 * automatic mode its repeats. All sizes are fixed pixel counts, and font sizes are turned into
 * pixels for a screen of 96 dots per inch.
 */
#include "mainwin/composition/Uspotschedule.h"

#include "model/Uhelpers.h"
#include "model/Ulngstrings.h"
#include "model/Utcomposition.h"

#include <QFont>
#include <QFontMetrics>
#include <QPainter>

#include <algorithm>

namespace {

constexpr int HourHeight = 75;
constexpr int DayWidth = 300;
constexpr int BoxHeight = 53;
constexpr int DailyWidth = 610;
constexpr int DailyHeight = 1810;
constexpr int WeeklyTop = 40;
// Seven 300-pixel days plus 77 pixels for the hour labels and margins: 2177 pixels.
constexpr int WeeklyWidth = 7 * DayWidth + 77;
constexpr int WeeklyHeight = 1850;
constexpr int HourTextX = 20;

const QColor GridFill(224, 224, 224);
const QColor GridOutline(192, 192, 192);
const QColor DayHeaderText(128, 128, 128);
const QColor BoxOutline(0, 0, 128);
const QColor BoxFill(204, 204, 255);

// A font of the given size in points, as a screen of 96 dots per inch shows it.
QFont PointFont(int points, bool bold = false)
{
    QFont font;
    // Integer division truncates: 8 points gives 768 / 72 = 10 pixels, and 22 points gives 29.
    font.setPixelSize(points * 96 / 72);
    font.setBold(bold);
    return font;
}

QString HourText(int hour)
{
    return FormatText(QStringLiteral("%02d:00"), hour);
}

// Text drawn with its top-left corner at the point.
void TextAt(QPainter &p, int x, int y, const QString &text)
{
    // The rectangle is large enough that the text is never clipped, so only its top-left corner
    // matters.
    p.drawText(QRect(x, y, 10000, 1000), Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, text);
}

// The grid image filled and outlined.
QImage GridImage(int width, int height)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(GridFill);
    QPainter p(&image);
    p.setPen(GridOutline);
    // The outline ends at width - 1 and height - 1, the last pixels inside the image.
    p.drawRect(0, 0, width - 1, height - 1);
    return image;
}

QImage DailyGrid()
{
    QImage image = GridImage(DailyWidth, DailyHeight);
    QPainter p(&image);
    p.setPen(Qt::black);
    p.setFont(PointFont(8));
    for (const int x : {605, 65, 67})
        p.drawLine(x, 5, x, 1805);
    for (int hour = 0; hour < 24; ++hour) {
        // Hour 0 is drawn at y 5 and hour 23 at 75 * 23 + 5 = 1730; the closing line at 1804 ends
        // the last hour.
        const int y = HourHeight * hour + 5;
        p.drawLine(67, y, 605, y);
        TextAt(p, HourTextX, y, HourText(hour));
    }
    p.drawLine(67, 1804, 605, 1804);
    p.end();
    return image;
}

QImage WeeklyGrid()
{
    QImage image = GridImage(WeeklyWidth, WeeklyHeight);
    QPainter p(&image);
    p.setPen(Qt::black);
    p.drawLine(65, 5, 65, 1845);
    p.setFont(PointFont(14));
    for (int day = 0; day < 7; ++day) {
        // Day columns start at 67 and are 300 pixels wide, so day 6 starts at 1867 and the last
        // line falls at 2167.
        const int left = DayWidth * day + 67;
        p.setPen(DayHeaderText);
        p.drawText(QRect(QPoint(left, 5), QPoint(left + DayWidth, WeeklyTop)), Qt::AlignCenter | Qt::TextSingleLine,
                   WeekdayName(day));
        p.setPen(Qt::black);
        p.drawLine(left, 5, left, 1845);
    }
    p.drawLine(2167, 5, 2167, 1845);
    p.setFont(PointFont(8));
    p.drawLine(67, 38, 2167, 38);
    for (int hour = 0; hour < 24; ++hour) {
        // Below the 40-pixel weekday header: hour 0 is drawn at y 40 and hour 23 at 1765, and the
        // closing line sits at 1844.
        const int y = HourHeight * hour + WeeklyTop;
        p.drawLine(67, y, 2167, y);
        TextAt(p, HourTextX, y, HourText(hour));
    }
    p.drawLine(67, 1844, 2167, 1844);
    p.end();
    return image;
}

int DigitCount(int value)
{
    int digits = 1;
    while (value >= 10) {
        value /= 10;
        ++digits;
    }
    return digits;
}

// The box of the spot at the position; the numbers end at numberRight.
void DrawSpotBox(QPainter &p, const TComposition &c, int position, int numberRight)
{
    const TSpot &spot = c.Spots[static_cast<size_t>(position)];
    // Each spot has a 53-pixel row. Spot 0 has its box from y 5 to 52; its text splits at middle =
    // (15 + 53) / 2 = 34.
    const int top = BoxHeight * position + 5;
    const int bottom = BoxHeight * (position + 1);
    p.setPen(BoxOutline);
    p.setBrush(BoxFill);
    p.drawRoundedRect(QRect(QPoint(5, top), QPoint(DayWidth - 1, bottom - 1)), 5, 5);

    p.setPen(Qt::black);
    p.setFont(PointFont(22));
    p.drawText(QRect(QPoint(10, top), QPoint(numberRight, bottom)), Qt::AlignRight | Qt::AlignVCenter | Qt::TextSingleLine,
               QString::number(position + 1));

    const int textLeft = numberRight + 5;
    const int upperTop = top + 10;
    const int middle = (upperTop + bottom) / 2;
    const QRect upper(QPoint(textLeft, upperTop), QPoint(295, middle));
    const QRect lower(QPoint(textLeft, middle), QPoint(295, bottom));
    p.setFont(PointFont(12, true));
    p.drawText(upper, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, spot.Name);
    p.setFont(PointFont(10));
    p.drawText(upper, Qt::AlignRight | Qt::AlignVCenter | Qt::TextSingleLine, FrameCountText(spot.FrameCount()));
    QString duration;
    spot.GetDurationText(duration);
    p.drawText(lower, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, duration);
    // Repeats are shown only in automatic mode.
    if (c.Mode == cmAutomatic)
        p.drawText(lower, Qt::AlignRight | Qt::AlignVCenter | Qt::TextSingleLine,
                   RepeatsText(spot.Repeats));
}

QImage SpotColumn(const TComposition &c)
{
    const int count = static_cast<int>(c.Spots.size());
    // Five spare rows below the last spot; an empty composition still gives a black image 265
    // pixels high.
    QImage image(DayWidth, (count + 5) * BoxHeight, QImage::Format_RGB32);
    image.fill(Qt::black);
    QPainter p(&image);
    p.setRenderHint(QPainter::TextAntialiasing);
    const int digitWidth = QFontMetrics(PointFont(22)).horizontalAdvance(QLatin1Char('9'));
    // Leaves room for the widest number: with 120 spots there are 3 digits, so the numbers end at
    // 10 + 3 digit widths. The max keeps one digit's width when there are no spots.
    const int numberRight = 10 + digitWidth * DigitCount(std::max(1, count));
    for (int k = 0; k < count; ++k)
        DrawSpotBox(p, c, k, numberRight);
    return image;
}

} // namespace

QImage SpotSchedulePicture(const TComposition &composition)
{
    switch (composition.Mode) {
    case cmDaily:
        return DailyGrid();
    case cmWeekly:
        return WeeklyGrid();
    case cmAutomatic:
    case cmManualSpots:
    case cmManualFrames:
        return SpotColumn(composition);
    // Any other mode gives a null image, which the window shows as empty.
    default:
        return QImage();
    }
}
