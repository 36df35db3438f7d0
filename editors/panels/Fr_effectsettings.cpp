/*
 * Turns an effect's settings into a flow of group boxes, one per setting, each holding a selector
 * that MakeSelector builds by kind. Building writes the shown value back into each setting. Every
 * selector's OnChange then calls ApplyValues, which copies all selectors' values into the effect
 * and forwards the change. RefreshCaptions retranslates and widens boxes to fit, and
 * ClearSelectors tears a build down before the next.
 */
#include "editors/panels/Fr_effectsettings.h"

#include "app/Udm.h"
#include "editors/panels/Fr_commoncheckboxselector.h"
#include "editors/panels/Fr_commoncomboselector.h"
#include "editors/panels/Fr_commoneffectonbgrfrg.h"
#include "editors/panels/Fr_commonmovemethod.h"
#include "editors/panels/Fr_commontextontwoimageselector.h"
#include "editors/panels/Fr_commontrackselector.h"
#include "model/Ulngstrings.h"
#include "platform/Ufonts.h"
#include "widgets/Uflowlayout.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QSignalBlocker>
#include <QSlider>
#include <QVBoxLayout>

namespace {

constexpr int TitleHeight = 25;
constexpr int BoxExtraWidth = 5;
constexpr int BoxExtraHeight = 20;
constexpr int MinStripeWidth = 8;
constexpr int EmptyBoxWidth = 150;
// Room beside a box's caption.
constexpr int CaptionPadding = 14;
// Colour of the title strip (blue), its text white.
const QColor TitleColour(0, 128, 255);

// A one-dimensional list: a list whose elements are no lists.
bool IsOneDimensional(const QVariant &value)
{
    if (value.typeId() != QMetaType::QVariantList)
        return false;
    const QVariantList list = value.toList();
    for (const QVariant &element : list)
        if (element.typeId() == QMetaType::QVariantList)
            return false;
    return true;
}

bool IsList(const QVariant &value)
{
    return value.typeId() == QMetaType::QVariantList;
}

// The list selector: the offered numbers, the selection by the rules of the settings.
void FillCombo(TfCommonComboSelector &frame, TEffectSetting &setting)
{
    if (!IsList(setting.Choices))
        return; // nothing offered, the value stays
    QComboBox *list = frame.cbValues;
    // A list holding lists adds no items, so the count stays 0 and the branches below treat it as
    // empty.
    if (IsOneDimensional(setting.Choices)) {
        const QVariantList choices = setting.Choices.toList();
        // The last element is the upper bound and is not offered: StripeCountChoices(96) gives the
        // items 12, 8, 6, 4, 3, 2 and 1.
        for (qsizetype i = 0; i + 1 < choices.size(); ++i) // below the upper bound
            list->addItem(QString::number(choices.at(i).toInt()), choices.at(i).toInt());
    }
    // Over three items the middle one is forced and written into the setting, whatever was stored.
    // Seven items select index 7 / 2 - 1 = 2, which is 6 in the strip example.
    if (list->count() > 3) {
        list->setCurrentIndex(list->count() / 2 - 1);
        setting.Value = list->currentData().toInt();
    } else if (setting.Value.isNull()) {
        // With no stored value the first item is chosen; with no items there is no selection and
        // the value becomes 0.
        list->setCurrentIndex(list->count() > 0 ? 0 : -1);
        setting.Value = list->count() > 0 ? list->currentData().toInt() : 0;
    } else {
        // A stored value is matched by its text. If it is absent the index becomes -1,
        // SettingValue gives nothing and the value stays.
        list->setCurrentIndex(list->findText(setting.Value.toString(), Qt::MatchExactly));
    }
}

void FillTrack(TfCommonTrackSelector &frame, TEffectSetting &setting)
{
    QSlider *slider = frame.tbValue;
    const QVariantList choices = setting.Choices.toList();
    // Choices are read as minimum, default and maximum; any other shape leaves the slider at its
    // 0..100 range.
    if (IsOneDimensional(setting.Choices) && choices.size() >= 3) {
        slider->setMinimum(choices.at(0).toInt());
        slider->setMaximum(choices.at(2).toInt());
        slider->setValue(setting.Value.isNull() ? choices.at(1).toInt() : setting.Value.toInt());
    }
    // Read back from the slider, which clamps into its range: a stored 150 with choices [0, 50,
    // 100] becomes 100 in the setting.
    setting.Value = slider->value();
    // Connected after the values went in: building reports nothing, now or 800 ms later.
    QObject::connect(slider, &QSlider::valueChanged, &frame, &TfCommonTrackSelector::tbValueChange);
}

} // namespace

QVariant StripeCountChoices(int pixels)
{
    QVariantList choices;
    for (int n = MinStripeWidth; n <= pixels; ++n) // strip widths, smallest first: counts largest first
        if (pixels % n == 0)
            choices << pixels / n;
    // The closing 0 is the upper bound FillCombo skips. With 20 pixels the list is 2, 1, 0; below
    // 8 pixels it is just 0.
    choices << 0;
    return choices;
}

TfEffectSettings::TfEffectSettings(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("fEffectSettings"));
    Label1 = new QLabel(QStringLiteral("Effect settings"), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setFixedHeight(TitleHeight);
    QFont title(ResolveFontFamily(QStringLiteral("Segoe UI")));
    title.setPixelSize(19);
    Label1->setFont(title);
    Label1->setAutoFillBackground(true);
    QPalette palette = Label1->palette();
    palette.setColor(QPalette::Window, TitleColour);
    palette.setColor(QPalette::WindowText, Qt::white);
    Label1->setPalette(palette);
    Label1->setContentsMargins(4, 0, 0, 0);

    fpPanel = new QWidget(this);
    fpPanel->setObjectName(QStringLiteral("fpPanel"));
    m_flow = new TFlowLayout(fpPanel);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(Label1);
    layout->addWidget(fpPanel, 1);
}

TfEffectSettings::~TfEffectSettings()
{
    ClearSelectors();
}

void TfEffectSettings::ClearSelectors()
{
    for (TShownSetting &shown : m_shown) {
        // Cut first, so a selector still alive until its deferred deletion can no longer call into
        // this panel.
        if (shown.selector)
            shown.selector->OnChange = nullptr;
        if (shown.box) {
            m_flow->removeWidget(shown.box);
            shown.box->hide();
            shown.box->setParent(nullptr);
            // A selector may be the one whose change is being handled right now.
            shown.box->deleteLater();
        }
    }
    m_shown.clear();
}

TSettingSelector *TfEffectSettings::MakeSelector(TEffectSetting &setting, QWidget *box)
{
    // Each case writes the shown value back into setting.Value, so the setting holds exactly what
    // the selector displays.
    switch (setting.Kind) {
    case estComboChoice: {
        auto *frame = new TfCommonComboSelector(box);
        FillCombo(*frame, setting);
        return frame;
    }
    case estTextOnTwoImages: {
        auto *frame = new TfCommonTextOnTwoImageSelector(box);
        if (!setting.Value.isNull())
            frame->SetValue(setting.Value.toInt());
        // Values outside 0..2 pass through unchanged, since SetValue stores them without checking
        // a button.
        setting.Value = frame->Value;
        return frame;
    }
    case estTrackBar: {
        auto *frame = new TfCommonTrackSelector(box);
        FillTrack(*frame, setting);
        return frame;
    }
    case estEffectOn: {
        auto *frame = new TfCommonEffectOnBgrFrg(box);
        if (!setting.Value.isNull())
            frame->SetValue(setting.Value.toInt());
        setting.Value = frame->Value;
        return frame;
    }
    case estCheckBox: {
        auto *frame = new TfCommonCheckBoxSelector(box);
        if (!setting.Value.isNull())
            frame->CheckBox->setChecked(setting.Value.toBool());
        // The check box carries the caption itself because its LanguageSection is empty.
        frame->CheckBox->setText(Msg(setting.Caption));
        frame->CheckBox->setToolTip(Msg(setting.Caption));
        setting.Value = frame->CheckBox->isChecked();
        return frame;
    }
    case estMoveMethod: {
        auto *frame = new TfCommonMoveMethod(box);
        // Any stored value is replaced: the move method starts at [0, 1, 8, 0, 0].
        setting.Value = frame->Value;
        return frame;
    }
    }
    return nullptr;
}

void TfEffectSettings::BuildForEffect(TEffect *effect)
{
    ClearSelectors();
    Effect = effect;
    if (!Effect)
        return;
    for (auto &[key, setting] : Effect->Settings) {
        auto *box = new QGroupBox(fpPanel);
        box->setTitle(Msg(setting.Caption));
        TSettingSelector *frame = MakeSelector(setting, box);
        if (frame) {
            // Selector sizes are fixed in their constructors, so they are known before any layout:
            // a 146 x 24 list gives a 151 x 44 box.
            box->setFixedSize(frame->width() + BoxExtraWidth, frame->height() + BoxExtraHeight);
            // Only kinds whose values lie from estComboChoice to estEffectOn count; with the
            // 25-pixel title, that list box asks for 69.
            if (setting.Kind >= estComboChoice && setting.Kind <= estEffectOn)
                RequiredHeight = std::max(RequiredHeight, Label1->height() + box->height());
            frame->setObjectName(QString::fromStdString(key));
            // Below the box's caption, filling the rest of it.
            frame->move(2, BoxExtraHeight - 2);
            frame->OnChange = [this](QObject *sender) { ApplyValues(sender); };
        } else {
            box->setFixedSize(EmptyBoxWidth, BoxExtraHeight + 10);
        }
        m_flow->addWidget(box);
        box->show();
        // The build-time width is kept so that RefreshCaptions can recompute the box from it.
        m_shown.push_back(TShownSetting{key, box, frame, frame ? frame->width() : 0});
    }
    RefreshCaptions();
}

void TfEffectSettings::ApplyValues(QObject *sender)
{
    if (Effect) {
        // All shown selectors are read, not just the sender.
        for (const TShownSetting &shown : m_shown) {
            const auto it = Effect->Settings.find(shown.key);
            if (it == Effect->Settings.end() || !shown.selector)
                continue;
            // A list with no selection gives nothing and leaves its setting's value.
            if (const std::optional<QVariant> value = shown.selector->SettingValue())
                it->second.Value = *value;
        }
    }
    if (OnChange)
        OnChange(sender);
}

void TfEffectSettings::RefreshCaptions()
{
    if (!Effect)
        return;
    for (const TShownSetting &shown : m_shown) {
        const auto it = Effect->Settings.find(shown.key);
        if (it == Effect->Settings.end())
            continue;
        const QString caption = Msg(it->second.Caption);
        shown.box->setTitle(caption);
        shown.box->setToolTip(caption);
        if (auto *check = qobject_cast<TfCommonCheckBoxSelector *>(shown.selector)) {
            check->CheckBox->setText(caption);
            check->CheckBox->setToolTip(caption);
        } else if (shown.selector && DM) {
            DM->LanguageChanger.Apply(shown.selector, shown.selector->LanguageSection());
        }
        // A caption or a selector's text wider than the selector widens the box, so neither
        // is cut.
        const int selectorWidth =
            shown.selector ? std::max(shown.selectorWidth, shown.selector->minimumSizeHint().width()) : 0;
        // Starting from the build-time width rather than the current one lets a shorter caption in
        // another language narrow the box again.
        const int frameWidth = shown.selector ? selectorWidth + BoxExtraWidth : EmptyBoxWidth;
        // A 147-pixel selector under a caption 180 pixels wide gives a box of max(152, 194) = 194
        // and a selector of 189.
        shown.box->setFixedWidth(std::max(frameWidth, shown.box->fontMetrics().horizontalAdvance(caption) + CaptionPadding));
        if (shown.selector)
            shown.selector->setFixedWidth(shown.box->width() - BoxExtraWidth);
    }
}
