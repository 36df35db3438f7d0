#pragma once
// The weekly brightness schedule of a display as the brightness dialog edits it: a bar chart
// of the 24 hours of one day (or of day 0 for all days) and, below it, the "auto" strip.
//
// Values: 0..4 a fixed level (the chart shows level n as n x 25 %), 255 automatic (the
// sensor decides; drawn as a grey bar at full height). Values 5..10, which a display-list
// file can hold, are drawn at level 4 and kept until the hour is changed.
//
// The chart's plot area runs from hour 0 at its left to hour 24 at its right and from level
// 0 at its bottom to level 4 at its top. Hour h covers [h, h + 1); its bar is centred in
// that span and half as wide, so the hour under the pointer is the bar under it. The strip
// under the chart has the same hour spans, and left of the plot the "auto" box.
//
// The editor changes the display it is given at once; LoadSchedule keeps a copy of what the
// dialog may change (schedule, one-for-all flag, sensor curve) for Restore (Cancel).

#include "model/Utvx5display.h"

#include <QPointF>
#include <QRectF>
#include <QString>

#include <array>
#include <cstdint>

// Pixel geometry of the chart and the strip, given by the widget that paints them.
class TBrightnessChartLayout
{
public:
    TBrightnessChartLayout() = default;
    // plot: the plot area in widget pixels; strip: the strip's rectangle in its own widget's
    // pixels, with the same x positions as the chart.
    explicit TBrightnessChartLayout(const QRectF &plot, const QRectF &strip = {})
        : m_plot(plot)
        , m_strip(strip)
    {
    }

    const QRectF &Plot() const { return m_plot; }
    const QRectF &Strip() const { return m_strip; }
    // Bottom-axis value (hours) at x and left-axis value (levels) at y.
    double HourValueAt(double x) const;
    double LevelValueAt(double y) const;
    // The hour whose span holds x: -1 left of the plot, 24 right of it.
    int HourAt(double x) const;
    // The level at y truncated toward zero and kept to 0..4 (above the plot 4, below it 0).
    int LevelAt(double y) const;
    // The bar of an hour drawn at a level (0..4): centred in the hour's span, half its width.
    QRectF BarRect(int hour, int level) const;
    // Centre x of an hour's span, and the y of a level: for labels and ticks.
    double HourCentreX(int hour) const;
    double LevelY(double level) const;
    // The left-axis label of a level: level x 25 followed by " %".
    static QString LevelLabel(int level);
    // The strip's "auto" box (left of the plot) and the box under an hour's bar.
    QRectF AutoBoxRect() const;
    QRectF HourBoxRect(int hour) const;

private:
    QRectF m_plot;
    QRectF m_strip;
};

class TBrightnessScheduleEditor
{
public:
    // The level an automatic hour is drawn at, and the highest fixed level.
    static constexpr int ShownMaxLevel = 4;

    TBrightnessScheduleEditor() = default;
    explicit TBrightnessScheduleEditor(TVX5Display *display) : m_display(display) {}

    // The display edited (TfDisplayBrightness::Display); not owned.
    void SetDisplay(TVX5Display *display) { m_display = display; }
    TVX5Display *Display() const { return m_display; }

    // Separate days exactly when the display has no one schedule for all days; Monday shown;
    // what Restore brings back is taken now.
    void LoadSchedule();
    // Puts back schedule, one-for-all flag, sensor levels and thresholds of LoadSchedule.
    void Restore();

    // "Separate settings for each day of the week".
    bool SeparateDays() const { return m_separateDays; }
    // The check box clicked: hiding the days goes back to Monday; the display's
    // BrightnessForAllDays follows (not checked).
    void SetSeparateDays(bool separate);
    // The day shown (0 Monday .. 6 Sunday); always 0 without separate days.
    int Day() const { return m_separateDays ? m_day : 0; }
    void SetDay(int day);

    // The stored value of an hour of the day shown (0..10 or 255).
    uint8_t Value(int hour) const;
    bool IsAutomatic(int hour) const { return Value(hour) == BrightnessAutomatic; }
    // The bar's height: the level, 4 for automatic hours and for stored levels above 4.
    int ShownLevel(int hour) const;

    // An hour of the day shown gets a level (0..4, else kept to that range); ignored for
    // hours outside 0..23 and automatic hours. True when the value changed.
    bool SetHourValue(int hour, int level);
    // Every hour of the day shown that is not automatic gets the level (kept to 0..4).
    bool SetDayLevel(int level);
    // Automatic becomes level 4; any level becomes automatic.
    void ToggleHour(int hour);
    // Every hour of the day shown toggled by itself.
    void ToggleDay();
    // The display's BrightnessForAllDays := not separate days; with one schedule for all
    // days, days 1..6 become copies of day 0.
    void ApplySameForAllDays();

    // ---- pointer ----
    // A click on the chart: left of the hours every non-automatic hour gets the level at the
    // pointer (any button); on an hour's bar that hour (any button); elsewhere over an hour
    // that hour with the left button only. True when something changed.
    bool ChartClick(const TBrightnessChartLayout &layout, const QPointF &point, bool leftButton);
    // A move with the left button held: the hour under the pointer gets the level at the
    // pointer, so a drag paints the hours one by one; nothing outside the hours.
    bool ChartDrag(const TBrightnessChartLayout &layout, const QPointF &point);
    // A click on the strip at x: the "auto" box toggles the whole day, an hour's span that
    // hour, right of the last hour nothing.
    bool StripClick(const TBrightnessChartLayout &layout, double x);

private:
    uint8_t &Entry(int hour);

    struct TSnapshot
    {
        std::array<uint8_t, ScheduleSize> schedule{};
        bool forAllDays = true;
        std::array<uint8_t, 7> sensor{};
    };

    TVX5Display *m_display = nullptr;
    bool m_separateDays = false;
    int m_day = 0;
    TSnapshot m_snapshot;
};
