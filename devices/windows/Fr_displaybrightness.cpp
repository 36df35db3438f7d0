/*
 * Paints and drives the brightness schedule dialog. Two custom widgets, the chart of 24 hourly
 * bars and the "auto" strip under it, draw what the form's TBrightnessScheduleEditor holds and
 * hand their mouse events back to the form. Each paint and each click asks the form for
 * ChartLayout, so the drawing and the hit tests use the same plot area and hour positions. The
 * form's handlers pass clicks and drags to the editor and repaint only when it reports a change.
 * Confirm closes with result 1; Cancel restores the editor's saved state, refreshes the controls
 * and closes with result 2.
 */
#include "devices/windows/Fr_displaybrightness.h"

#include "app/Udm.h"
#include "devices/windows/Fr_displaybrightnesssensor.h"
#include "devices/windows/Uformactions.h"

#include <QAction>
#include <QButtonGroup>
#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {

// Chart margins around the plot area: the level labels at the left, the hours below.
constexpr int PlotLeft = 56;
constexpr int PlotRight = 14;
constexpr int PlotTop = 12;
constexpr int PlotBottom = 24;
// Fixed height of the auto strip; its sizeHint and setFixedHeight both use it.
constexpr int StripHeight = 22;

// Manual levels are drawn in SeriesColor and automatic hours in AutomaticColor; CheckColor is the
// red of the strip's check marks.
const QColor SeriesColor(0x00, 0x40, 0x80);
const QColor AutomaticColor(0x80, 0x80, 0x80);
const QColor AxisColor(0x80, 0x80, 0x80);
const QColor GridColor(0xE0, 0xE0, 0xE0);
const QColor CheckColor(0xE0, 0x00, 0x00);

// Fills the bar with a horizontal gradient, lighter at the left edge and darker at the right, then
// outlines it in a darker shade; a bar with no height draws nothing, not even its outline.
void DrawBar(QPainter &p, const QRectF &bar, const QColor &colour)
{
    if (bar.height() <= 0)
        return;
    QLinearGradient gradient(bar.topLeft(), bar.topRight());
    gradient.setColorAt(0, colour.lighter(170));
    gradient.setColorAt(0.5, colour);
    gradient.setColorAt(1, colour.darker(130));
    p.fillRect(bar, gradient);
    p.setPen(colour.darker(150));
    p.setBrush(Qt::NoBrush);
    // The one-pixel cut on the width keeps the outline's right side on the filled area, since a
    // one-pixel pen's drawRect reaches one pixel past the right edge.
    p.drawRect(bar.adjusted(0, 0, -1, 0));
}

// A tick scaled to 70 % of the box's shorter side and centred in it: a 20 x 16 box gives s = 11.2,
// a stroke from (cx-5.6, cy) down to (cx-1.4, cy+4.48) and up to (cx+5.6, cy-4.48).
void DrawCheckMark(QPainter &p, const QRectF &box)
{
    const double s = std::min(box.width(), box.height()) * 0.7;
    const QPointF c = box.center();
    QPainterPath path;
    path.moveTo(c.x() - s / 2, c.y());
    path.lineTo(c.x() - s / 8, c.y() + s / 2.5);
    path.lineTo(c.x() + s / 2, c.y() - s / 2.5);
    // The pen is s/6 wide but never under 2 pixels; for s = 11.2 that is 1.87, so 2 is used.
    p.setPen(QPen(CheckColor, std::max(2.0, s / 6), Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.drawPath(path);
}

} // namespace

// ---- chart ------------------------------------------------------------------------------------

TBrightnessChart::TBrightnessChart(TfDisplayBrightness &form, QWidget *parent)
    : QWidget(parent)
    , m_form(form)
{
    setObjectName(QStringLiteral("Chart"));
    // The paint event fills the whole widget white itself, so Qt skips erasing the background; any
    // change to painting must still cover every pixel.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
}

// The widget less its margins, never under 1 x 1 so the per-hour division stays positive; a
// 646-pixel-wide chart gives 646 - 56 - 14 = 576 pixels, 24 per hour.
QRectF TBrightnessChart::PlotRect() const
{
    return QRectF(PlotLeft, PlotTop, std::max(1, width() - PlotLeft - PlotRight),
                  std::max(1, height() - PlotTop - PlotBottom));
}

QSize TBrightnessChart::sizeHint() const
{
    // Preferred size gives 24 pixels per hour and 260 of plot height; the minimum halves the hour
    // width and allows 120.
    return {PlotLeft + PlotRight + 24 * 24, PlotTop + PlotBottom + 260};
}

QSize TBrightnessChart::minimumSizeHint() const
{
    return {PlotLeft + PlotRight + 24 * 12, PlotTop + PlotBottom + 120};
}

void TBrightnessChart::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.fillRect(rect(), Qt::white);
    // The layout comes from the form, so the bars sit exactly where ChartClick and ChartMouseMove
    // look for them.
    const TBrightnessChartLayout layout = m_form.ChartLayout();
    const QRectF plot = layout.Plot();
    const TBrightnessScheduleEditor &editor = m_form.Editor();

    // Left axis: levels 0..4 as 0 % .. 100 %, with a grid line at each.
    p.setFont(font());
    const QFontMetrics metrics(font());
    for (int level = 0; level <= TBrightnessScheduleEditor::ShownMaxLevel; ++level) {
        const double y = layout.LevelY(level);
        p.setPen(level == 0 ? AxisColor : GridColor);
        p.drawLine(QPointF(plot.left(), y), QPointF(plot.right(), y));
        p.setPen(Qt::black);
        p.drawText(QRectF(0, y - metrics.height() / 2.0, plot.left() - 6, metrics.height()),
                   Qt::AlignRight | Qt::AlignVCenter, TBrightnessChartLayout::LevelLabel(level));
    }
    p.setPen(AxisColor);
    p.drawLine(plot.bottomLeft(), plot.topLeft());

    // Bottom axis: a tick between hours, each hour's number under its bar.
    for (int hour = 0; hour <= ScheduleHours; ++hour) {
        // Hour boundaries run from the plot's left edge (hour 0) to its right edge (hour 24); with
        // a 576-pixel plot, hour 5 is 120 pixels in.
        const double x = plot.left() + hour * plot.width() / ScheduleHours;
        p.setPen(AxisColor);
        p.drawLine(QPointF(x, plot.bottom()), QPointF(x, plot.bottom() + 3));
        if (hour < ScheduleHours) {
            p.setPen(Qt::black);
            const double centre = layout.HourCentreX(hour);
            // The hour number is centred in a 30-pixel box on HourCentreX, just under the tick
            // marks.
            p.drawText(QRectF(centre - 15, plot.bottom() + 4, 30, PlotBottom - 4), Qt::AlignHCenter | Qt::AlignTop,
                       QString::number(hour));
        }
    }

    // Without a display only the axes and labels are drawn; the bars need the editor's schedule.
    if (!editor.Display())
        return;
    for (int hour = 0; hour < ScheduleHours; ++hour)
        DrawBar(p, layout.BarRect(hour, editor.ShownLevel(hour)),
                editor.IsAutomatic(hour) ? AutomaticColor : SeriesColor);
}

void TBrightnessChart::mousePressEvent(QMouseEvent *event)
{
    // Every button press goes on; the form's editor gets whether it was the left button.
    m_form.ChartClick(event->position(), event->button() == Qt::LeftButton);
}

void TBrightnessChart::mouseMoveEvent(QMouseEvent *event)
{
    // Moves only count while the left button is held, so dragging across hours sets them one after
    // another.
    if (event->buttons() & Qt::LeftButton)
        m_form.ChartMouseMove(event->position());
}

// ---- "auto" strip ---------------------------------------------------------------------------

TAutoStrip::TAutoStrip(TfDisplayBrightness &form, QWidget *parent)
    : QWidget(parent)
    , m_form(form)
{
    // Named pbAutoB, as the form's field and the language files name it.
    setObjectName(QStringLiteral("pbAutoB"));
    setAttribute(Qt::WA_OpaquePaintEvent);
    setFixedHeight(StripHeight);
}

QSize TAutoStrip::sizeHint() const
{
    return {PlotLeft + PlotRight + 24 * 24, StripHeight};
}

void TAutoStrip::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.fillRect(rect(), palette().window());
    const TBrightnessChartLayout layout = m_form.ChartLayout();
    const TBrightnessScheduleEditor &editor = m_form.Editor();

    // The auto box is inset from its layout cell so neighbouring frames do not touch.
    const QRectF autoBox = layout.AutoBoxRect().adjusted(2, 1, -6, -2);
    p.fillRect(autoBox, Qt::white);
    p.setPen(Qt::black);
    p.drawRect(autoBox);
    p.drawText(autoBox, Qt::AlignCenter, QStringLiteral("auto"));

    for (int hour = 0; hour < ScheduleHours; ++hour) {
        const QRectF box = layout.HourBoxRect(hour).adjusted(0, 1, 0, -2);
        p.fillRect(box, Qt::white);
        p.setPen(AxisColor);
        p.drawRect(box);
        // Check marks appear only with a display, for each hour the editor reports automatic.
        if (editor.Display() && editor.IsAutomatic(hour))
            DrawCheckMark(p, box);
    }
}

void TAutoStrip::mousePressEvent(QMouseEvent *event)
{
    // Only x is passed; the editor maps it through the layout onto the auto box or an hour box.
    if (event->button() == Qt::LeftButton)
        m_form.pbAutoBClick(event->position().x());
}

// ---- the dialog -----------------------------------------------------------------------------

TfDisplayBrightness::TfDisplayBrightness(QWidget *owner, bool dialogMode)
    : TDockableDialog(owner, dialogMode)
{
    setObjectName(QStringLiteral("fDisplayBrightness"));

    chbAllDay = new QCheckBox(this);
    chbAllDay->setObjectName(QStringLiteral("chbAllDay"));
    connect(chbAllDay, &QCheckBox::clicked, this, &TfDisplayBrightness::chbAllDayClick);

    rgDays = new QGroupBox(this);
    rgDays->setObjectName(QStringLiteral("rgDays"));
    m_days = new QButtonGroup(rgDays);
    auto *daysLayout = new QHBoxLayout(rgDays);
    // Button ids equal day indexes 0..ScheduleDays-1, which rgDaysClick reads back through
    // checkedId.
    for (int d = 0; d < ScheduleDays; ++d) {
        auto *item = new QRadioButton(rgDays);
        rgDaysItems[size_t(d)] = item;
        m_days->addButton(item, d);
        daysLayout->addWidget(item);
    }
    // Day 0 starts checked, so checkedId is never -1 before the first click.
    rgDaysItems[0]->setChecked(true);
    connect(m_days, &QButtonGroup::idClicked, this, [this] { rgDaysClick(); });

    Chart = new TBrightnessChart(*this, this);
    pbAutoB = new TAutoStrip(*this, this);

    acOk = FormAction(this, QStringLiteral("acOk"));
    acCancel = FormAction(this, QStringLiteral("acCancel"));
    acSensor = FormAction(this, QStringLiteral("acSensor"));
    // Esc cancels only as a dialog; docked in the wizard the action has no shortcut.
    if (dialogMode)
        acCancel->setShortcut(Qt::Key_Escape);
    connect(acOk, &QAction::triggered, this, [this] { done(1); });
    connect(acCancel, &QAction::triggered, this, &TfDisplayBrightness::reject);
    connect(acSensor, &QAction::triggered, this, &TfDisplayBrightness::acSensorExecute);

    pnlBottom = new QWidget(this);
    pnlBottom->setObjectName(QStringLiteral("pnlBottom"));
    btnSensor = ActionButton(acSensor, pnlBottom, QStringLiteral("btnSensor"));
    btnOk = ActionButton(acOk, pnlBottom, QStringLiteral("btnOk"));
    btnCancel = ActionButton(acCancel, pnlBottom, QStringLiteral("btnCancel"));
    auto *buttons = new QHBoxLayout(pnlBottom);
    buttons->setContentsMargins(0, 4, 0, 0);
    buttons->addWidget(btnSensor);
    buttons->addStretch(1);
    buttons->addWidget(btnOk);
    buttons->addWidget(btnCancel);
    // The Sensor, Confirm and Cancel buttons exist in both faces but are shown only as a dialog.
    pnlBottom->setVisible(dialogMode);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(chbAllDay);
    layout->addWidget(rgDays);
    // The strip stays right under the chart, directly above the bottom panel.
    layout->addWidget(Chart, 1);
    layout->addWidget(pbAutoB);
    layout->setSpacing(4);
    layout->addSpacing(2);
    layout->addWidget(pnlBottom);
    if (!dialogMode)
        layout->setContentsMargins(6, 6, 6, 6);

    // The day selector stays hidden until separate days are on; ShowEditorState and chbAllDayClick
    // show it.
    rgDays->setVisible(false);
    resize(680, 470);
    TakeOwnerGeometry();
}

void TfDisplayBrightness::SetDisplay(TVX5Display *display)
{
    // Only a repaint here; the check box and day selector follow the schedule once LoadSchedule
    // calls ShowEditorState.
    m_editor.SetDisplay(display);
    Repaint();
}

void TfDisplayBrightness::LoadSchedule()
{
    m_editor.LoadSchedule();
    ShowEditorState();
}

void TfDisplayBrightness::ShowEditorState()
{
    chbAllDay->setChecked(m_editor.SeparateDays());
    rgDays->setVisible(chbAllDay->isChecked());
    // Day() indexes rgDaysItems directly, so it must lie in 0..6.
    rgDaysItems[size_t(m_editor.Day())]->setChecked(true);
    ShowDay();
}

void TfDisplayBrightness::ShowDay()
{
    Repaint();
}

void TfDisplayBrightness::Repaint()
{
    Chart->update();
    pbAutoB->update();
}

void TfDisplayBrightness::SetHourValue(int hour, int level)
{
    if (m_editor.SetHourValue(hour, level))
        Repaint();
}

void TfDisplayBrightness::ApplySameForAllDays()
{
    m_editor.ApplySameForAllDays();
}

TBrightnessChartLayout TfDisplayBrightness::ChartLayout() const
{
    // The strip lies under the chart at the same x positions (same left edge and width).
    const QRectF strip(Chart->x() - pbAutoB->x(), 0, pbAutoB->width(), pbAutoB->height());
    // The strip's x is expressed in the strip's own pixels: a chart at x 9 and a strip at x 9 give
    // an offset of 0, so hour boxes line up under the bars.
    return TBrightnessChartLayout(Chart->PlotRect(), strip);
}

void TfDisplayBrightness::chbAllDayClick()
{
    const bool separate = chbAllDay->isChecked();
    rgDays->setVisible(separate);
    // Without separate days the selector falls back to the first day before the editor is told.
    if (!separate)
        rgDaysItems[0]->setChecked(true);
    m_editor.SetSeparateDays(separate);
    ShowDay();
}

void TfDisplayBrightness::rgDaysClick()
{
    ShowSelectedDay(m_days->checkedId());
}

void TfDisplayBrightness::ShowSelectedDay(int day)
{
    m_editor.SetDay(day);
    ShowDay();
}

void TfDisplayBrightness::ChartClick(const QPointF &point, bool leftButton)
{
    // The editor decides which hour and level the point means; a repaint follows only when
    // something changed.
    if (m_editor.ChartClick(ChartLayout(), point, leftButton))
        Repaint();
}

void TfDisplayBrightness::ChartMouseMove(const QPointF &point)
{
    if (m_editor.ChartDrag(ChartLayout(), point))
        Repaint();
}

void TfDisplayBrightness::pbAutoBClick(double x)
{
    // A change in the strip may flip hours between automatic and a level, so the whole day is
    // redrawn.
    if (m_editor.StripClick(ChartLayout(), x))
        ShowDay();
}

void TfDisplayBrightness::acSensorExecute()
{
    TVX5Display *display = m_editor.Display();
    if (!display)
        return;
    // The sensor dialog gets copies of the four levels and three thresholds; nothing reaches the
    // display until it is confirmed.
    TfDisplayBrightnessSensor sensor(this, {display->Bright_J1, display->Bright_J2, display->Bright_J3, display->Bright_J4},
                                     {display->Bright_P1, display->Bright_P2, display->Bright_P3});
    if (DM)
        DM->LanguageChanger.Apply(&sensor, QStringLiteral("fDisplayBrightnessSensor"));
    if (sensor.exec() != 1)
        return;
    // Levels() holds the seven values in the order given: J1..J4, then P1..P3.
    const TSensorCurveEditor::TLevels &v = sensor.Levels();
    display->Bright_J1 = v[0];
    display->Bright_J2 = v[1];
    display->Bright_J3 = v[2];
    display->Bright_J4 = v[3];
    display->Bright_P1 = v[4];
    display->Bright_P2 = v[5];
    display->Bright_P3 = v[6];
}

void TfDisplayBrightness::reject()
{
    // Restore first, then ShowEditorState, so the check box, day selector and chart show the
    // restored schedule before the window closes with result 2.
    m_editor.Restore();
    ShowEditorState();
    done(2);
}
