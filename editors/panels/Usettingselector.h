#pragma once
// What the effect settings panel knows of its selector frames: each shows the value of one
// adjustable setting, reports a change the user makes through OnChange (with itself as
// sender) and gives the value it holds now. The six frames are the forms
// TfCommonComboSelector, TfCommonTextOnTwoImageSelector, TfCommonTrackSelector,
// TfCommonEffectOnBgrFrg, TfCommonCheckBoxSelector and TfCommonMoveMethod.

#include <QString>
#include <QVariant>
#include <QWidget>

#include <functional>
#include <optional>

class TSettingSelector : public QWidget
{
    Q_OBJECT
    Q_CLASSINFO("VX5Form", "")

public:
    using TChangeEvent = std::function<void(QObject *sender)>;

    using QWidget::QWidget;

    // The value to write into the setting; nothing when the frame holds none (a list with
    // no item selected), so the setting keeps its value.
    virtual std::optional<QVariant> SettingValue() const = 0;
    // The language section of the frame's own texts; "" when its texts come from its owner.
    virtual QString LanguageSection() const = 0;

    TChangeEvent OnChange;

protected:
    void FireChange()
    {
        if (OnChange)
            OnChange(this);
    }
};
