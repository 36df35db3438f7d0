#pragma once
// Selector of a setting chosen from a list of numbers (146 x 24): each item shows a number
// and holds it.

#include "editors/panels/Usettingselector.h"

class QComboBox;

class TfCommonComboSelector : public TSettingSelector
{
    Q_OBJECT

public:
    explicit TfCommonComboSelector(QWidget *parent = nullptr);

    // The integer of the selected item; nothing when no item is selected.
    std::optional<QVariant> SettingValue() const override;
    QString LanguageSection() const override { return QStringLiteral("fCommonComboSelector"); }

    void cbValuesChange();

    QComboBox *cbValues = nullptr;
};
