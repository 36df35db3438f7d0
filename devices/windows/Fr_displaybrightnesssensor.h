#pragma once
// The brightness sensor dialog: the step curve a controller follows in automatic hours,
// edited on a chart. Four grey bars J1..J4 stand on the ambient-light axis; the user drags
// a bar's top to change its level and its side edges to move the thresholds between the
// bars. The rules (geometry, limits, what a release stores) are TSensorCurveEditor's; the
// bars are widgets of ours that hand their mouse events to it and take its rectangles.
//
//   TfDisplayBrightnessSensor sensor(this, levels, thresholds);
//   DM->LanguageChanger.Apply(&sensor, "fDisplayBrightnessSensor");
//   if (sensor.exec() == 1) ... copy sensor.Levels() into the display
//
// Modal result 1 is OK, 2 Cancel (also Esc and the title bar).

#include "devices/Ubrightnesssensor.h"

#include <QDialog>
#include <QWidget>

#include <array>
#include <cstdint>

class QAction;
class QLabel;
class QPushButton;
class TfDisplayBrightnessSensor;

// One bar of the chart (J1..J4, Tag 0..3): grey fill and outline; its presses, moves and
// releases go to the dialog, and without a drag its cursor shows what a press would do.
class TSensorBar : public QWidget
{
    Q_OBJECT

public:
    TSensorBar(TfDisplayBrightnessSensor &form, int tag, QWidget *parent);
    int Tag() const { return m_tag; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    TfDisplayBrightnessSensor &m_form;
    int m_tag = 0;
};

class TfDisplayBrightnessSensor : public QDialog
{
    Q_OBJECT
    Q_CLASSINFO("VX5Form", "")

public:
    // The display's four levels (J1..J4) and three thresholds (P1..P3); values outside the
    // curve's rules are brought into them.
    TfDisplayBrightnessSensor(QWidget *owner, const std::array<uint8_t, 4> &levels,
                              const std::array<uint8_t, 3> &thresholds);

    // J1..J4 then P1..P3, as the last release (or the defaults) left them.
    const TSensorCurveEditor::TLevels &Levels() const { return m_editor.Values(); }
    const TSensorCurveEditor &Editor() const { return m_editor; }

    // Draws the chart's background (white, frame, axes, grid, scale and titles).
    void DrawBackground();
    // Puts the four bars where the editor's values (or the drag) put them.
    void PlaceBars();
    // acSetDefault: 1, 2, 3, 4 and 25, 50, 75.
    void acSetDefaultExecute();

    // Mouse on a bar (window coordinates).
    void J1MouseDown(int tag, const QPoint &point);
    void J1MouseMove(int tag, const QPoint &point);
    void J1MouseUp();
    // Esc and the title bar: as Cancel.
    void reject() override;

    // Components, named as the language files name them.
    QLabel *imBkg = nullptr;
    std::array<TSensorBar *, 4> Bars{}; // J1..J4
    QWidget *pnlBottom = nullptr;
    QAction *acOk = nullptr;
    QAction *acCancel = nullptr;
    QAction *acSetDefault = nullptr;
    QPushButton *btnOk = nullptr;
    QPushButton *btnCancel = nullptr;
    QPushButton *btnSetDefault = nullptr;

private:
    TSensorCurveEditor m_editor;
};
