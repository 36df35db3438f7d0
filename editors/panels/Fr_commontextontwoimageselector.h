#pragma once
// Selector of where a text stands over two pictures (147 x 71): above the pictures (0), on
// the first (1) or on the second (2).

#include "editors/panels/Usettingselector.h"

class QRadioButton;

class TfCommonTextOnTwoImageSelector : public TSettingSelector
{
    Q_OBJECT

public:
    explicit TfCommonTextOnTwoImageSelector(QWidget *parent = nullptr);

    // Stores the value and checks its button; values other than 0..2 are only stored.
    void SetValue(int value);
    std::optional<QVariant> SettingValue() const override { return QVariant(Value); }
    QString LanguageSection() const override { return QStringLiteral("fCommonTextOnTwoImageSelector"); }

    void rbFirstClick();

    int Value = 0;
    QRadioButton *rbFirst = nullptr;
    QRadioButton *rbSecond = nullptr;
    QRadioButton *rbAbove = nullptr;
};
