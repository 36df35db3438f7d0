/*
 * Maps pointer positions on the brightness chart and strip to hours and levels, and edits the
 * schedule of the display it points at directly. The layout converts pixels to values linearly
 * over the plot rectangle. The click, drag and strip handlers ask the layout for an hour and a
 * level, then call SetHourValue or the toggles, which write through Entry into the day shown.
 * Restore writes back only what the last LoadSchedule took, so LoadSchedule must run first.
 */
#include "devices/Ubrightnessschedule.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr int Hours = ScheduleHours;
constexpr int MaxLevel = TBrightnessScheduleEditor::ShownMaxLevel;

int ClampLevel(int level)
{
    return std::clamp(level, 0, MaxLevel);
}

} // namespace

// ---- layout ---------------------------------------------------------------------------------

double TBrightnessChartLayout::HourValueAt(double x) const
{
    // A plot with no width gives -1, which HourAt reads as left of the plot.
    if (m_plot.width() <= 0)
        return -1;
    // Example: plot left 100, width 480, x = 130 gives 30 x 24 / 480 = 1.5, which HourAt turns
    // into hour 1.
    return (x - m_plot.left()) * Hours / m_plot.width();
}

double TBrightnessChartLayout::LevelValueAt(double y) const
{
    if (m_plot.height() <= 0)
        return 0;
    return (m_plot.bottom() - y) * MaxLevel / m_plot.height();
}

int TBrightnessChartLayout::HourAt(double x) const
{
    const double value = HourValueAt(x);
    if (value < 0)
        return -1;
    // Right of the plot the value reaches 24 or more and is capped at 24, the case callers refuse
    // with hour >= Hours.
    return std::min(Hours, static_cast<int>(value));
}

int TBrightnessChartLayout::LevelAt(double y) const
{
    // Clamping to -1..5 keeps the cast in range for pointers far off the plot, and truncation
    // turns -0.5 into 0. Example: bottom 200, height 100, y = 130 gives 70 x 4 / 100 = 2.8, so
    // level 2.
    const double value = std::clamp(LevelValueAt(y), -1.0, double(MaxLevel) + 1);
    return ClampLevel(static_cast<int>(value)); // truncation toward zero
}

double TBrightnessChartLayout::HourCentreX(int hour) const
{
    return m_plot.left() + (hour + 0.5) * m_plot.width() / Hours;
}

double TBrightnessChartLayout::LevelY(double level) const
{
    return m_plot.bottom() - level * m_plot.height() / MaxLevel;
}

QRectF TBrightnessChartLayout::BarRect(int hour, int level) const
{
    // Example: a 480-pixel plot gives each hour a 20-pixel span and a 10-pixel bar, starting 5
    // pixels left of the span's centre.
    const double span = m_plot.width() / Hours;
    const double width = span / 2;
    const double top = LevelY(ClampLevel(level));
    return QRectF(HourCentreX(hour) - width / 2, top, width, m_plot.bottom() - top);
}

QString TBrightnessChartLayout::LevelLabel(int level)
{
    return QString::number(level * 25) + QStringLiteral(" %");
}

QRectF TBrightnessChartLayout::AutoBoxRect() const
{
    // The width stays at 0 rather than going negative when the strip starts at or right of the
    // plot's left edge.
    return QRectF(m_strip.left(), m_strip.top(), std::max(0.0, m_plot.left() - m_strip.left()), m_strip.height());
}

QRectF TBrightnessChartLayout::HourBoxRect(int hour) const
{
    // A level-0 bar is used only for its x and width.
    const QRectF bar = BarRect(hour, 0);
    return QRectF(bar.left(), m_strip.top(), bar.width(), m_strip.height());
}

// ---- editor ---------------------------------------------------------------------------------

void TBrightnessScheduleEditor::LoadSchedule()
{
    m_day = 0;
    if (!m_display)
        return;
    m_separateDays = !m_display->BrightnessForAllDays;
    m_snapshot.schedule = m_display->schedule;
    m_snapshot.forAllDays = m_display->BrightnessForAllDays;
    m_snapshot.sensor = {m_display->Bright_J1, m_display->Bright_J2, m_display->Bright_J3, m_display->Bright_J4,
                         m_display->Bright_P1, m_display->Bright_P2, m_display->Bright_P3};
}

void TBrightnessScheduleEditor::Restore()
{
    if (!m_display)
        return;
    m_display->schedule = m_snapshot.schedule;
    m_display->BrightnessForAllDays = m_snapshot.forAllDays;
    const auto &s = m_snapshot.sensor;
    m_display->Bright_J1 = s[0];
    m_display->Bright_J2 = s[1];
    m_display->Bright_J3 = s[2];
    m_display->Bright_J4 = s[3];
    m_display->Bright_P1 = s[4];
    m_display->Bright_P2 = s[5];
    m_display->Bright_P3 = s[6];
    m_separateDays = !m_snapshot.forAllDays;
    m_day = 0;
}

void TBrightnessScheduleEditor::SetSeparateDays(bool separate)
{
    m_separateDays = separate;
    if (!separate)
        m_day = 0;
    if (m_display)
        m_display->BrightnessForAllDays = !separate;
}

void TBrightnessScheduleEditor::SetDay(int day)
{
    if (day >= 0 && day < ScheduleDays)
        m_day = day;
}

uint8_t &TBrightnessScheduleEditor::Entry(int hour)
{
    // Has no checks of its own: callers test the display pointer and the hour range first.
    return m_display->schedule[static_cast<size_t>(Day() * Hours + hour)];
}

uint8_t TBrightnessScheduleEditor::Value(int hour) const
{
    if (!m_display || hour < 0 || hour >= Hours)
        return 0;
    return m_display->schedule[static_cast<size_t>(Day() * Hours + hour)];
}

int TBrightnessScheduleEditor::ShownLevel(int hour) const
{
    const uint8_t v = Value(hour);
    // Stored values 5..10 are drawn at 4 but are left in the schedule.
    return v == BrightnessAutomatic ? MaxLevel : std::min<int>(v, MaxLevel);
}

bool TBrightnessScheduleEditor::SetHourValue(int hour, int level)
{
    // An automatic hour refuses a level; only ToggleHour takes it out of automatic.
    if (!m_display || hour < 0 || hour >= Hours || IsAutomatic(hour))
        return false;
    uint8_t &entry = Entry(hour);
    const auto value = static_cast<uint8_t>(ClampLevel(level));
    if (entry == value)
        return false;
    entry = value;
    return true;
}

bool TBrightnessScheduleEditor::SetDayLevel(int level)
{
    bool changed = false;
    for (int h = 0; h < Hours; ++h)
        changed = SetHourValue(h, level) || changed;
    return changed;
}

void TBrightnessScheduleEditor::ToggleHour(int hour)
{
    if (!m_display || hour < 0 || hour >= Hours)
        return;
    uint8_t &entry = Entry(hour);
    // Any fixed value, 5..10 included, becomes automatic; automatic comes back as level 4.
    entry = entry == BrightnessAutomatic ? static_cast<uint8_t>(MaxLevel) : BrightnessAutomatic;
}

void TBrightnessScheduleEditor::ToggleDay()
{
    for (int h = 0; h < Hours; ++h)
        ToggleHour(h);
}

void TBrightnessScheduleEditor::ApplySameForAllDays()
{
    if (!m_display)
        return;
    m_display->BrightnessForAllDays = !m_separateDays;
    if (!m_display->BrightnessForAllDays)
        return;
    auto &s = m_display->schedule;
    // The schedule is day after day, Hours entries each, so day d starts at d x Hours.
    for (int d = 1; d < ScheduleDays; ++d)
        std::copy_n(s.begin(), Hours, s.begin() + d * Hours);
}

bool TBrightnessScheduleEditor::ChartClick(const TBrightnessChartLayout &layout, const QPointF &point, bool leftButton)
{
    const int hour = layout.HourAt(point.x());
    const int level = layout.LevelAt(point.y());
    if (hour < 0)
        return SetDayLevel(level);
    if (hour >= Hours)
        return false;
    // The bar is tested at its shown height, so another button counts only on the bar itself.
    const bool onBar = layout.BarRect(hour, ShownLevel(hour)).contains(point);
    if (!onBar && !leftButton)
        return false;
    return SetHourValue(hour, level);
}

bool TBrightnessScheduleEditor::ChartDrag(const TBrightnessChartLayout &layout, const QPointF &point)
{
    const int hour = layout.HourAt(point.x());
    if (hour < 0 || hour >= Hours)
        return false;
    return SetHourValue(hour, layout.LevelAt(point.y()));
}

bool TBrightnessScheduleEditor::StripClick(const TBrightnessChartLayout &layout, double x)
{
    const int hour = layout.HourAt(x);
    // A click right of the last hour changes nothing; HourAt's -1, the "auto" box, toggles the
    // whole day.
    if (hour >= Hours)
        return false;
    if (hour < 0)
        ToggleDay();
    else
        ToggleHour(hour);
    return true;
}
