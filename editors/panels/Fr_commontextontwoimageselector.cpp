/*
 * Offers three radio buttons for where a text goes relative to two images, keeping the choice in
 * Value. A click turns the checked button into 0, 1 or 2 and reports it, while SetValue checks a
 * button without reporting.
 */
#include "editors/panels/Fr_commontextontwoimageselector.h"

#include <QRadioButton>
#include <QVBoxLayout>

TfCommonTextOnTwoImageSelector::TfCommonTextOnTwoImageSelector(QWidget *parent) : TSettingSelector(parent)
{
    setObjectName(QStringLiteral("fCommonTextOnTwoImageSelector"));
    // As wide as the longest choice in the language applied, at least 147 pixels.
    setMinimumWidth(147);
    setFixedHeight(71);
    auto radio = [this](const char *name, const char *text) {
        auto *button = new QRadioButton(QString::fromLatin1(text), this);
        button->setObjectName(QString::fromLatin1(name));
        connect(button, &QRadioButton::clicked, this, &TfCommonTextOnTwoImageSelector::rbFirstClick);
        return button;
    };
    rbFirst = radio("rbFirst", "first image");
    rbSecond = radio("rbSecond", "second image");
    rbAbove = radio("rbAbove", "above image");
    // Above the image is checked first, matching Value's initial 0.
    rbAbove->setChecked(true);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(rbFirst);
    layout->addWidget(rbSecond);
    layout->addWidget(rbAbove);
}

void TfCommonTextOnTwoImageSelector::SetValue(int value)
{
    Value = value;
    // The numbering differs from the on-screen order: 0 is the bottom button, rbAbove, and 1 and 2
    // are the two above it.
    QRadioButton *buttons[] = {rbAbove, rbFirst, rbSecond};
    if (value >= 0 && value <= 2)
        buttons[value]->setChecked(true);
}

void TfCommonTextOnTwoImageSelector::rbFirstClick()
{
    if (rbFirst->isChecked())
        Value = 1;
    else if (rbSecond->isChecked())
        Value = 2;
    else if (rbAbove->isChecked())
        Value = 0;
    FireChange();
}
