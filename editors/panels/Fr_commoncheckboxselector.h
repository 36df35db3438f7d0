#pragma once
// Selector of a setting that is on or off (178 x 24): a check box carrying the setting's
// caption.

#include "editors/panels/Usettingselector.h"

class QCheckBox;

class TfCommonCheckBoxSelector : public TSettingSelector
{
    Q_OBJECT

public:
    explicit TfCommonCheckBoxSelector(QWidget *parent = nullptr);

    std::optional<QVariant> SettingValue() const override;
    // Its caption is the setting's, set by the settings panel.
    QString LanguageSection() const override { return QString(); }

    void CheckBoxClick();

    QCheckBox *CheckBox = nullptr;
};
