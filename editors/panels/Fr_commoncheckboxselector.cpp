/*
 * Shows one check box as a setting selector: its checked state is the setting's value.
 */
#include "editors/panels/Fr_commoncheckboxselector.h"

#include <QCheckBox>
#include <QVBoxLayout>

TfCommonCheckBoxSelector::TfCommonCheckBoxSelector(QWidget *parent) : TSettingSelector(parent)
{
    setObjectName(QStringLiteral("fCommonCheckBoxSelector"));
    setFixedSize(178, 24);
    CheckBox = new QCheckBox(this);
    CheckBox->setObjectName(QStringLiteral("CheckBox"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(2, 0, 0, 0);
    layout->addWidget(CheckBox);
    // clicked fires on user clicks but not on setChecked, so setting the box from code reports no
    // change.
    connect(CheckBox, &QCheckBox::clicked, this, &TfCommonCheckBoxSelector::CheckBoxClick);
}

std::optional<QVariant> TfCommonCheckBoxSelector::SettingValue() const
{
    return QVariant(CheckBox->isChecked());
}

void TfCommonCheckBoxSelector::CheckBoxClick()
{
    FireChange();
}
