/*
 * Builds a grid of mode radio buttons, each beside a list of its amounts, and keeps Value as a
 * five-integer list rebuilt from all controls by UpdateValue. A radio click and a list choice both
 * go through UpdateValue, then FireChange. A list choice first checks its row's button, so picking
 * 4 px while time is chosen switches to step mode. The pattern row is built and wired but hidden.
 */
#include "editors/panels/Fr_commonmovemethod.h"

#include <QComboBox>
#include <QGridLayout>
#include <QRadioButton>

TfCommonMoveMethod::TfCommonMoveMethod(QWidget *parent) : TSettingSelector(parent)
{
    setObjectName(QStringLiteral("fCommonMoveMethod"));
    setFixedSize(245, 61);
    auto radio = [this](const char *name, const char *text) {
        auto *button = new QRadioButton(QString::fromLatin1(text), this);
        button->setObjectName(QString::fromLatin1(name));
        connect(button, &QRadioButton::clicked, this, &TfCommonMoveMethod::rbStepClick);
        return button;
    };
    rbStep = radio("rbStep", "Step");
    rbTime = radio("rbTime", "Move in time");
    rbPattern = radio("rbPattern", "Speed pattern");
    rbStep->setChecked(true);
    // Each list starts at its first item, so the first Value is [0, 1, 8, 0, 0].
    auto list = [this](const char *name, const std::vector<std::pair<QString, int>> &items) {
        auto *box = new QComboBox(this);
        box->setObjectName(QString::fromLatin1(name));
        for (const auto &[text, value] : items)
            box->addItem(text, value);
        box->setCurrentIndex(0);
        return box;
    };
    cbStep = list("cbStep", {{QStringLiteral("1 px"), 1}, {QStringLiteral("2 px"), 2}, {QStringLiteral("4 px"), 4},
                             {QStringLiteral("8 px"), 8}});
    cbTime = list("cbTime", {{QStringLiteral("8 s"), 8}, {QStringLiteral("4 s"), 4}, {QStringLiteral("2 s"), 2}});
    std::vector<std::pair<QString, int>> patterns;
    // Pattern items show 1 to 6 but hold 0 to 5.
    for (int i = 0; i < 6; ++i)
        patterns.emplace_back(QString::number(i + 1), i);
    cbPattern = list("cbPattern", patterns);
    connect(cbStep, &QComboBox::activated, this, &TfCommonMoveMethod::cbStepSelect);
    connect(cbTime, &QComboBox::activated, this, &TfCommonMoveMethod::cbTimeSelect);
    connect(cbPattern, &QComboBox::activated, this, &TfCommonMoveMethod::cbPatternSelect);
    // The speed pattern is not offered.
    rbPattern->hide();
    cbPattern->hide();

    auto *layout = new QGridLayout(this);
    layout->setContentsMargins(4, 0, 2, 0);
    layout->setVerticalSpacing(2);
    layout->addWidget(rbStep, 0, 0);
    layout->addWidget(cbStep, 0, 1);
    layout->addWidget(rbTime, 1, 0);
    layout->addWidget(cbTime, 1, 1);
    layout->addWidget(rbPattern, 2, 0);
    layout->addWidget(cbPattern, 2, 1);
    layout->setColumnStretch(0, 1);
    // Filled here so SettingValue gives a complete list before any user action.
    UpdateValue();
}

void TfCommonMoveMethod::UpdateValue()
{
    // Neither step nor time checked counts as pattern, mode 2.
    const int mode = rbStep->isChecked() ? 0 : (rbTime->isChecked() ? 1 : 2);
    // Every list's current amount goes in, not only the checked mode's; the fifth element is
    // always 0.
    Value = QVariantList{mode, cbStep->currentData().toInt(), cbTime->currentData().toInt(),
                         cbPattern->currentData().toInt(), 0};
}

void TfCommonMoveMethod::rbStepClick()
{
    UpdateValue();
    FireChange();
}

void TfCommonMoveMethod::Select(QRadioButton *mode)
{
    // Checking by code reports nothing: only a click on the button runs its handler.
    mode->setChecked(true);
    UpdateValue();
    FireChange();
}

void TfCommonMoveMethod::cbStepSelect()
{
    // Choosing 2 px gives [0, 2, t, p, 0], where t and p are the other lists' current amounts.
    Select(rbStep);
}

void TfCommonMoveMethod::cbTimeSelect()
{
    Select(rbTime);
}

void TfCommonMoveMethod::cbPatternSelect()
{
    Select(rbPattern);
}
