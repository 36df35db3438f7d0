/*
 * Shows three radio buttons for content, background and foreground, all bound to one handler. The
 * handler turns the checked button into Value (0, 1 or 2) and reports the change; SetValue goes
 * the other way without reporting.
 */
#include "editors/panels/Fr_commoneffectonbgrfrg.h"

#include <QRadioButton>
#include <QVBoxLayout>

TfCommonEffectOnBgrFrg::TfCommonEffectOnBgrFrg(QWidget *parent) : TSettingSelector(parent)
{
    setObjectName(QStringLiteral("fCommonEffectOnBgrFrg"));
    setFixedSize(147, 71);
    auto radio = [this](const char *name, const char *text) {
        auto *button = new QRadioButton(QString::fromLatin1(text), this);
        button->setObjectName(QString::fromLatin1(name));
        connect(button, &QRadioButton::clicked, this, &TfCommonEffectOnBgrFrg::rbAllClick);
        return button;
    };
    rbAll = radio("rbAll", "content");
    rbBkg = radio("rbBkg", "background");
    rbFrg = radio("rbFrg", "foreground");
    rbAll->setChecked(true);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(rbAll);
    layout->addWidget(rbBkg);
    layout->addWidget(rbFrg);
}

void TfCommonEffectOnBgrFrg::SetValue(int value)
{
    Value = value;
    // Indexed by the value, so this order must match the numbering: 1 checks rbBkg.
    QRadioButton *buttons[] = {rbAll, rbBkg, rbFrg};
    if (value >= 0 && value <= 2)
        buttons[value]->setChecked(true);
}

void TfCommonEffectOnBgrFrg::rbAllClick()
{
    // clicked comes after the exclusive group has moved the check, so the checked button is
    // already the new choice.
    if (rbBkg->isChecked())
        Value = 1;
    else if (rbFrg->isChecked())
        Value = 2;
    else if (rbAll->isChecked())
        Value = 0;
    FireChange();
}
