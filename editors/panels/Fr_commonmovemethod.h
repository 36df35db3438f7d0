#pragma once
// Selector of how an element moves (245 x 61): by a step in pixels, in a time, or (not
// offered) by a speed pattern. Its value is an integer list of five elements: the mode
// (0 step, 1 time, 2 pattern), the step in pixels (1, 2, 4, 8), the time in seconds (8, 4,
// 2), the pattern (0..5) and 0. Choosing an item of a list also chooses its mode.

#include "editors/panels/Usettingselector.h"

class QComboBox;
class QRadioButton;

class TfCommonMoveMethod : public TSettingSelector
{
    Q_OBJECT

public:
    explicit TfCommonMoveMethod(QWidget *parent = nullptr);

    std::optional<QVariant> SettingValue() const override { return Value; }
    QString LanguageSection() const override { return QStringLiteral("TfCommonMoveMethod"); }

    // Value := the five elements from the controls.
    void UpdateValue();

    void rbStepClick();
    void cbStepSelect();
    void cbTimeSelect();
    void cbPatternSelect();

    QVariant Value; // null until UpdateValue, then a list of five integers
    QRadioButton *rbStep = nullptr;
    QRadioButton *rbTime = nullptr;
    QRadioButton *rbPattern = nullptr;
    QComboBox *cbStep = nullptr;
    QComboBox *cbTime = nullptr;
    QComboBox *cbPattern = nullptr;

private:
    void Select(QRadioButton *mode);
};
