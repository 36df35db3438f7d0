#pragma once
// Selector of what an effect works on (147 x 71): the whole content (0), the background
// (1) or the foreground text (2).

#include "editors/panels/Usettingselector.h"

class QRadioButton;

class TfCommonEffectOnBgrFrg : public TSettingSelector
{
    Q_OBJECT

public:
    explicit TfCommonEffectOnBgrFrg(QWidget *parent = nullptr);

    // Stores the value and checks its button; values other than 0..2 are only stored.
    void SetValue(int value);
    std::optional<QVariant> SettingValue() const override { return QVariant(Value); }
    QString LanguageSection() const override { return QStringLiteral("TfCommonEffectOnBgrFrg"); }

    void rbAllClick();

    int Value = 0;
    QRadioButton *rbAll = nullptr;
    QRadioButton *rbBkg = nullptr;
    QRadioButton *rbFrg = nullptr;
};
