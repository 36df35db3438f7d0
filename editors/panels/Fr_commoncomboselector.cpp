/*
 * Wraps a combo box in a 146 x 24 selector whose value is the integer held by the chosen item; a
 * user's choice reports a change through FireChange.
 */
#include "editors/panels/Fr_commoncomboselector.h"

#include <QComboBox>
#include <QVBoxLayout>

TfCommonComboSelector::TfCommonComboSelector(QWidget *parent) : TSettingSelector(parent)
{
    setObjectName(QStringLiteral("fCommonComboSelector"));
    setFixedSize(146, 24);
    cbValues = new QComboBox(this);
    cbValues->setObjectName(QStringLiteral("cbValues"));
    cbValues->setMaxVisibleItems(16);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(cbValues);
    // activated fires only on a user's choice, so the index the settings panel sets while filling
    // the list reports nothing.
    connect(cbValues, &QComboBox::activated, this, &TfCommonComboSelector::cbValuesChange);
}

std::optional<QVariant> TfCommonComboSelector::SettingValue() const
{
    if (cbValues->currentIndex() < 0)
        return std::nullopt;
    return QVariant(cbValues->currentData().toInt());
}

void TfCommonComboSelector::cbValuesChange()
{
    FireChange();
}
