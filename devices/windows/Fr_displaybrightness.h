#pragma once
// The brightness schedule dialog: the weekly schedule of one display as a chart of 24
// hourly bars, one day at a time or one day for all days, with the "auto" strip under it.
// Levels 0..4 (n x 25 %) are set by clicking and dragging on the chart; the strip toggles
// hours between a level and automatic (the sensor decides, drawn as a grey bar at full
// height). The rules are TBrightnessScheduleEditor's; the chart and the strip are widgets of
// ours that paint what it says and hand their clicks to it.
//
// Two faces: a dialog (Confirm, Cancel, "Sensor settings"; Esc cancels) or a borderless
// panel docked in the new-display wizard. Changes go into the host's display at once;
// Cancel (and Esc or the title bar) puts back what the display had when LoadSchedule ran.
//
//   TfDisplayBrightness dialog(this, true);
//   DM->LanguageChanger.Apply(&dialog, "fDisplayBrightness");
//   dialog.SetDisplay(&display);
//   dialog.LoadSchedule();
//   if (dialog.exec() == 1) {
//       dialog.ApplySameForAllDays();
//       ... store the display
//   }

#include "devices/Ubrightnessschedule.h"
#include "devices/windows/Udockabledialog.h"

#include <QWidget>

#include <array>

class QAction;
class QButtonGroup;
class QCheckBox;
class QGroupBox;
class QPushButton;
class QRadioButton;
class TfDisplayBrightness;

// The chart: left axis 0 % .. 100 % (levels 0..4), bottom axis hours 0..24, one bar per hour.
class TBrightnessChart : public QWidget
{
    Q_OBJECT

public:
    TBrightnessChart(TfDisplayBrightness &form, QWidget *parent);
    // The plot area in this widget's pixels.
    QRectF PlotRect() const;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;

private:
    TfDisplayBrightness &m_form;
};

// The strip under the chart: the "auto" box left of the hours and one box per hour, with a
// red check mark in the box of every automatic hour.
class TAutoStrip : public QWidget
{
    Q_OBJECT

public:
    TAutoStrip(TfDisplayBrightness &form, QWidget *parent);
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;

private:
    TfDisplayBrightness &m_form;
};

class TfDisplayBrightness : public TDockableDialog
{
    Q_OBJECT
    Q_CLASSINFO("VX5Form", "")

public:
    TfDisplayBrightness(QWidget *owner, bool dialogMode);

    // The display edited (not owned; it must outlive the form or be replaced first).
    void SetDisplay(TVX5Display *display);
    TVX5Display *Display() const { return m_editor.Display(); }

    // Separate days exactly when the display has no one schedule for all days; Monday shown.
    // What Cancel restores is taken now.
    void LoadSchedule();
    // The bars of the day shown (day 0 without separate days); chart and strip repaint.
    void ShowDay();
    // An hour of the day shown gets a level; ignored for hours 24 and above and automatic
    // hours.
    void SetHourValue(int hour, int level);
    // BrightnessForAllDays := not "separate days"; with one schedule for all days days 1..6
    // become copies of day 0. The hosts run it after Confirm.
    void ApplySameForAllDays();

    // The chart's geometry (plot area and strip) as the clicks and the painting use it.
    TBrightnessChartLayout ChartLayout() const;
    const TBrightnessScheduleEditor &Editor() const { return m_editor; }

    // ---- handlers ----
    void chbAllDayClick();
    void rgDaysClick();
    // A click on the chart (any button) and a move with the left button held.
    void ChartClick(const QPointF &point, bool leftButton);
    void ChartMouseMove(const QPointF &point);
    void pbAutoBClick(double x);
    // The sensor dialog on the display's curve; on Confirm the curve goes into the display.
    void acSensorExecute();

    void reject() override;

    // Components, named as the language files name them.
    QCheckBox *chbAllDay = nullptr;
    QGroupBox *rgDays = nullptr;
    std::array<QRadioButton *, 7> rgDaysItems{};
    TBrightnessChart *Chart = nullptr;
    TAutoStrip *pbAutoB = nullptr;
    QWidget *pnlBottom = nullptr;
    QAction *acOk = nullptr;
    QAction *acCancel = nullptr;
    QAction *acSensor = nullptr;
    QPushButton *btnOk = nullptr;
    QPushButton *btnCancel = nullptr;
    QPushButton *btnSensor = nullptr;

private:
    void ShowSelectedDay(int day);
    // The check box, the day selector and the chart as the editor stands.
    void ShowEditorState();
    void Repaint();

    TBrightnessScheduleEditor m_editor;
    QButtonGroup *m_days = nullptr;
};
