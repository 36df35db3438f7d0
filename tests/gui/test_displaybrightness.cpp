// The brightness schedule dialog and the sensor dialog, worked with the mouse: bars set by
// clicks and drags on the chart, whole days from left of the hours, the "auto" strip, the
// day selector and the one-for-all-days rule, the sensor bars dragged, Cancel restoring
// everything the dialogs changed.
#include "GuiFixture.h"

#include "devices/windows/Fr_displaybrightness.h"
#include "devices/windows/Fr_displaybrightnesssensor.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QGroupBox>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

using namespace vx5test;

namespace {

// A display with levels 2 at every hour, hours 0..5 automatic on every day.
TVX5Display ScheduledDisplay(bool forAllDays)
{
    TVX5Display d;
    d.BrightnessForAllDays = forAllDays;
    for (int day = 0; day < ScheduleDays; ++day)
        for (int h = 0; h < ScheduleHours; ++h)
            d.schedule[size_t(day * ScheduleHours + h)] = h < 6 ? BrightnessAutomatic : uint8_t(2);
    return d;
}

uint8_t At(const TVX5Display &d, int day, int hour)
{
    return d.schedule[size_t(day * ScheduleHours + hour)];
}

// A press, moves with the left button held, and a release, as the mouse sends them to the
// widget that took the press. The points are in `frame`'s coordinates (the widget's own
// when none is given) and are taken relative to the widget where it stands at each event,
// as a pointer's are while the widget moves under it.
void Drag(QWidget *widget, const QList<QPointF> &points, QWidget *frame = nullptr)
{
    ASSERT_FALSE(points.isEmpty());
    auto local = [&](const QPointF &p) { return frame ? QPointF(widget->mapFrom(frame, p.toPoint())) : p; };
    QTest::mousePress(widget, Qt::LeftButton, Qt::NoModifier, local(points.front()).toPoint());
    for (const QPointF &p : points) {
        const QPointF at = local(p);
        QMouseEvent move(QEvent::MouseMove, at, widget->mapToGlobal(at), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(widget, &move);
    }
    QTest::mouseRelease(widget, Qt::LeftButton, Qt::NoModifier, local(points.back()).toPoint());
}

// A click on a check box or radio button where its mark is.
void ClickMark(QAbstractButton *button)
{
    QTest::mouseClick(button, Qt::LeftButton, Qt::NoModifier, QPoint(6, button->height() / 2));
}

class Brightness : public TGuiFixture
{
protected:
    // The dialog on a display, shown (so its chart has its size).
    std::unique_ptr<TfDisplayBrightness> Open(TVX5Display &display, bool dialogMode = true)
    {
        auto form = std::make_unique<TfDisplayBrightness>(nullptr, dialogMode);
        DM->LanguageChanger.Apply(form.get(), QStringLiteral("fDisplayBrightness"));
        form->SetDisplay(&display);
        form->LoadSchedule();
        form->resize(700, 460);
        form->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(form.get()));
        return form;
    }

    // The chart point over an hour at a level's middle (level 4.5: above the plot).
    static QPoint Point(const TfDisplayBrightness &form, int hour, double level)
    {
        const TBrightnessChartLayout layout = form.ChartLayout();
        const double x = hour < 0 ? layout.Plot().left() - 20 : layout.HourCentreX(hour);
        return QPointF(x, layout.LevelY(level)).toPoint();
    }
};

TEST_F(Brightness, LoadScheduleShowsTheDaysOrOneScheduleForAll)
{
    for (const bool forAll : {true, false}) {
        SCOPED_TRACE(forAll ? "one schedule" : "separate days");
        TVX5Display display = ScheduledDisplay(forAll);
        display.schedule[size_t(3 * ScheduleHours + 10)] = 4; // Thursday differs
        auto form = Open(display);
        EXPECT_EQ(form->chbAllDay->isChecked(), !forAll);
        EXPECT_EQ(form->rgDays->isVisible(), !forAll);
        EXPECT_TRUE(form->rgDaysItems[0]->isChecked());
        EXPECT_EQ(form->Editor().Day(), 0);
        EXPECT_EQ(form->Editor().Value(10), 2);
    }
}

TEST_F(Brightness, ClicksAndDragsOnTheChartSetLevels)
{
    TVX5Display display = ScheduledDisplay(true);
    auto form = Open(display);

    // A click on an hour's bar, and over an hour above the bar (left button).
    QTest::mouseClick(form->Chart, Qt::LeftButton, Qt::NoModifier, Point(*form, 8, 1.5));
    EXPECT_EQ(At(display, 0, 8), 1);
    QTest::mouseClick(form->Chart, Qt::LeftButton, Qt::NoModifier, Point(*form, 9, 3.5));
    EXPECT_EQ(At(display, 0, 9), 3);
    // Another button sets an hour only on its bar.
    QTest::mouseClick(form->Chart, Qt::RightButton, Qt::NoModifier, Point(*form, 10, 3.5));
    EXPECT_EQ(At(display, 0, 10), 2);
    QTest::mouseClick(form->Chart, Qt::RightButton, Qt::NoModifier, Point(*form, 10, 0.5));
    EXPECT_EQ(At(display, 0, 10), 0);
    // An automatic hour keeps its value.
    QTest::mouseClick(form->Chart, Qt::LeftButton, Qt::NoModifier, Point(*form, 3, 1.5));
    EXPECT_EQ(At(display, 0, 3), BrightnessAutomatic);

    // A drag paints the hours under the pointer; above the plot it stays at 4.
    Drag(form->Chart, {Point(*form, 12, 0.5), Point(*form, 13, 1.5), Point(*form, 14, 6.0), Point(*form, 15, 3.5)});
    EXPECT_EQ(At(display, 0, 12), 0);
    EXPECT_EQ(At(display, 0, 13), 1);
    EXPECT_EQ(At(display, 0, 14), 4);
    EXPECT_EQ(At(display, 0, 15), 3);

    // Left of the hours: every hour of the day that is not automatic; above the plot 4.
    QTest::mouseClick(form->Chart, Qt::LeftButton, Qt::NoModifier, Point(*form, -1, 5.5));
    for (int h = 0; h < ScheduleHours; ++h)
        EXPECT_EQ(At(display, 0, h), h < 6 ? BrightnessAutomatic : 4) << h;
    EXPECT_EQ(At(display, 1, 12), 2) << "only the day shown";
}

TEST_F(Brightness, TheStripTogglesHoursAndTheWholeDay)
{
    TVX5Display display = ScheduledDisplay(true);
    auto form = Open(display);
    const TBrightnessChartLayout layout = form->ChartLayout();
    const int y = form->pbAutoB->height() / 2;

    QTest::mouseClick(form->pbAutoB, Qt::LeftButton, Qt::NoModifier,
                      QPoint(int(layout.HourBoxRect(7).center().x()), y));
    EXPECT_EQ(At(display, 0, 7), BrightnessAutomatic);
    QTest::mouseClick(form->pbAutoB, Qt::LeftButton, Qt::NoModifier,
                      QPoint(int(layout.HourBoxRect(7).center().x()), y));
    EXPECT_EQ(At(display, 0, 7), 4) << "automatic becomes level 4";

    // The "auto" box: hours 0..5 automatic become 4, the others automatic.
    QTest::mouseClick(form->pbAutoB, Qt::LeftButton, Qt::NoModifier, QPoint(int(layout.AutoBoxRect().center().x()), y));
    for (int h = 0; h < ScheduleHours; ++h)
        EXPECT_EQ(At(display, 0, h), h < 6 ? 4 : BrightnessAutomatic) << h;

    // Right of the last hour nothing changes.
    const TVX5Display before = display;
    QTest::mouseClick(form->pbAutoB, Qt::LeftButton, Qt::NoModifier, QPoint(form->pbAutoB->width() - 2, y));
    EXPECT_EQ(display.schedule, before.schedule);
}

TEST_F(Brightness, OneScheduleForAllDaysCopiesMondayOnConfirm)
{
    TVX5Display display = ScheduledDisplay(false);
    auto form = Open(display);
    ClickMark(form->rgDaysItems[3]);
    EXPECT_EQ(form->Editor().Day(), 3);
    QTest::mouseClick(form->Chart, Qt::LeftButton, Qt::NoModifier, Point(*form, 20, 0.5));
    EXPECT_EQ(At(display, 3, 20), 0);
    EXPECT_EQ(At(display, 0, 20), 2);

    // Unchecking the box goes back to Monday; Confirm then gives every day Monday's hours.
    ClickMark(form->chbAllDay);
    EXPECT_FALSE(form->rgDays->isVisible());
    EXPECT_EQ(form->Editor().Day(), 0);
    EXPECT_TRUE(form->rgDaysItems[0]->isChecked());
    EXPECT_TRUE(display.BrightnessForAllDays);
    QTest::mouseClick(form->Chart, Qt::LeftButton, Qt::NoModifier, Point(*form, 22, 1.5));
    QTest::mouseClick(form->btnOk, Qt::LeftButton);
    EXPECT_EQ(form->result(), 1);
    form->ApplySameForAllDays();
    for (int day = 1; day < ScheduleDays; ++day)
        for (int h = 0; h < ScheduleHours; ++h)
            ASSERT_EQ(At(display, day, h), At(display, 0, h)) << day << " " << h;
    EXPECT_EQ(At(display, 3, 22), 1);
}

TEST_F(Brightness, CancelRestoresScheduleDaysAndSensorCurve)
{
    TVX5Display display = ScheduledDisplay(false);
    const TVX5Display before = display;
    auto form = Open(display);
    DM->LanguageChanger.Apply(form.get(), QStringLiteral("fDisplayBrightness"));
    EXPECT_EQ(form->btnSensor->text(), QStringLiteral("Sensor settings"));

    QTest::mouseClick(form->Chart, Qt::LeftButton, Qt::NoModifier, Point(*form, 8, 0.5));
    QTest::mouseClick(form->Chart, Qt::LeftButton, Qt::NoModifier, Point(*form, -1, 3.5));
    ClickMark(form->chbAllDay);
    // The sensor curve changed and confirmed in its own dialog.
    QString why;
    EXPECT_TRUE(WorkModal([&] { form->acSensor->trigger(); }, QStringLiteral("fDisplayBrightnessSensor"),
                          [](QWidget &w) {
                              auto &sensor = static_cast<TfDisplayBrightnessSensor &>(w);
                              EXPECT_EQ(sensor.windowTitle(), QStringLiteral("Brightness sensor settings"));
                              TSensorBar *j4 = sensor.Bars[3];
                              // J4's top down by one level.
                              const QPointF start = j4->mapTo(&sensor, QPoint(20, 2));
                              Drag(j4, {start, start + QPointF(0, 78)}, &sensor);
                              EXPECT_TRUE(ClickButton(w, QStringLiteral("btnOk")));
                          },
                          3000, &why))
        << why.toStdString();
    EXPECT_EQ(display.Bright_J4, 3);
    EXPECT_NE(display.schedule, before.schedule);

    QTest::keyClick(form.get(), Qt::Key_Escape);
    EXPECT_EQ(form->result(), 2);
    EXPECT_EQ(display.schedule, before.schedule);
    EXPECT_EQ(display.BrightnessForAllDays, before.BrightnessForAllDays);
    EXPECT_EQ(display.Bright_J4, before.Bright_J4);
    EXPECT_TRUE(form->chbAllDay->isChecked());
}

TEST_F(Brightness, ThePanelHasNoButtonsAndEditsTheDisplayDirectly)
{
    TVX5Display display = ScheduledDisplay(true);
    auto form = Open(display, false);
    EXPECT_FALSE(form->pnlBottom->isVisible());
    EXPECT_FALSE(form->isWindow() && form->windowFlags().testFlag(Qt::Dialog));
    QTest::mouseClick(form->Chart, Qt::LeftButton, Qt::NoModifier, Point(*form, 8, 3.5));
    EXPECT_EQ(At(display, 0, 8), 3);
    QTest::keyClick(form.get(), Qt::Key_Escape);
    EXPECT_TRUE(form->isVisible()) << "a docked page is no dialog of its own";
}

// ---- the sensor dialog ----------------------------------------------------------------------

class Sensor : public TGuiFixture
{
protected:
    std::unique_ptr<TfDisplayBrightnessSensor> Open(std::array<uint8_t, 4> levels = {1, 2, 3, 4},
                                                    std::array<uint8_t, 3> thresholds = {25, 50, 75})
    {
        return ShowTranslated(std::make_unique<TfDisplayBrightnessSensor>(nullptr, levels, thresholds), QStringLiteral("fDisplayBrightnessSensor"));
    }
    // A drag on bar k from a point relative to its top-left corner by (dx, dy).
    static void DragBar(TfDisplayBrightnessSensor &form, int k, QPoint from, QPoint by)
    {
        TSensorBar *bar = form.Bars[size_t(k)];
        const QPointF start = bar->mapTo(&form, from);
        Drag(bar, {start, start + QPointF(by) / 2, start + QPointF(by)}, &form);
    }
};

TEST_F(Sensor, DefaultBarsStandOnTheAxis)
{
    auto form = Open();
    const int widths[] = {99, 99, 99, 101};
    const int heights[] = {76, 151, 226, 301};
    for (int k = 0; k < 4; ++k) {
        SCOPED_TRACE(k);
        EXPECT_EQ(form->Bars[size_t(k)]->width(), widths[k]);
        EXPECT_EQ(form->Bars[size_t(k)]->height(), heights[k]);
        EXPECT_EQ(form->Bars[size_t(k)]->geometry().bottom(), TSensorCurveEditor::AxisBottom);
    }
    EXPECT_EQ(form->Bars[0]->x(), TSensorCurveEditor::AxisLeft);
    EXPECT_EQ(form->size(), QSize(520, 400 + 41 + 20));
}

TEST_F(Sensor, DragsKeepTheCurvesRules)
{
    struct Case
    {
        const char *what;
        int bar;
        QPoint from; // relative to the bar
        QPoint by;
        TSensorCurveEditor::TLevels want;
    };
    const Case cases[] = {
        {"J2's top below J1 stops at J1's level", 1, {30, 2}, {0, 250}, {1, 1, 3, 4, 25, 50, 75}},
        {"J1 goes down to level 0", 0, {30, 2}, {0, 200}, {0, 2, 3, 4, 25, 50, 75}},
        {"J4's top stops at level 4", 3, {30, 2}, {0, -300}, {1, 2, 3, 4, 25, 50, 75}},
        {"J3's right edge to the far right stops at 99 %", 2, {97, 100}, {400, 0}, {1, 2, 3, 4, 25, 50, 99}},
        {"J2's left edge moves P1", 1, {2, 100}, {-40, 0}, {1, 2, 3, 4, 15, 50, 75}},
        {"a press and release without a move keeps every value", 0, {97, 50}, {0, 0}, {1, 2, 3, 4, 25, 50, 75}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        auto form = Open();
        DragBar(*form, c.bar, c.from, c.by);
        EXPECT_EQ(form->Levels(), c.want);
        for (int k = 0; k < 4; ++k)
            EXPECT_EQ(form->Bars[size_t(k)]->geometry(), form->Editor().BarRect(k)) << k;
    }
}

TEST_F(Sensor, DefaultSettingsAndCancel)
{
    auto form = Open({0, 1, 1, 4}, {10, 20, 90});
    DragBar(*form, 3, {30, 2}, {0, 160});
    EXPECT_EQ(form->Levels()[3], 2);
    QTest::mouseClick(form->btnSetDefault, Qt::LeftButton);
    EXPECT_EQ(form->Levels(), TSensorCurveEditor::DefaultLevels);
    EXPECT_EQ(form->Bars[3]->height(), 301);
    EXPECT_EQ(form->Bars[0]->width(), 99);

    QTest::keyClick(form.get(), Qt::Key_Escape);
    EXPECT_EQ(form->result(), 2);
}

} // namespace
