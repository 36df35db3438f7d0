/*
 * Builds the background page's controls into the dialog page and reports the background they
 * describe. The three radio buttons pick a page of the stacked widget. Every user change goes
 * through Changed to OnChange: a radio click, a level box activation, a flip, a gradient direction
 * toggle or a chooser change. Look reads the controls each time it is called, so the page keeps no
 * copy of the background. The swap and the starting levels are set with signals blocked, so only
 * one change notice goes out.
 */
#include "editors/text/Ubackgroundpage.h"

#include "app/Udm.h"
#include "app/Ulistviewhelpers.h"
#include "widgets/Fr_imagechooser.h"
#include "widgets/Ulevelcolorbox.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QSignalBlocker>
#include <QVBoxLayout>

namespace {

// A push button that mirrors the action's icon, tooltip, enabled, checkable and checked state,
// both now and on every changed signal of the action. Turning auto-default off keeps Enter in the
// dialog from pressing it.
QPushButton *ActionButton(QAction *action, QWidget *parent)
{
    auto *button = new QPushButton(parent);
    button->setAutoDefault(false);
    button->setIconSize(QSize(32, 32));
    const auto update = [button, action] {
        button->setIcon(action->icon());
        button->setToolTip(action->toolTip());
        button->setEnabled(action->isEnabled());
        button->setCheckable(action->isCheckable());
        button->setChecked(action->isChecked());
    };
    // Syncs the button once before the action has emitted anything.
    update();
    // The button is the context object, so the connection goes away with the button.
    QObject::connect(action, &QAction::changed, button, update);
    // Triggering toggles a checkable action, and its changed signal then syncs the button's
    // checked state again.
    QObject::connect(button, &QPushButton::clicked, action, [action] { action->trigger(); });
    return button;
}

} // namespace

TBackgroundPage::TBackgroundPage(QWidget *page, QWidget *actionOwner, uint8_t kind)
{
    // Returns the same pointer with its own type, so each control is created and named in one
    // expression.
    const auto named = [](auto *w, const char *name) {
        w->setObjectName(QString::fromLatin1(name));
        return w;
    };
    rbGradient = named(new QRadioButton(page), "rbGradient");
    rbColor = named(new QRadioButton(page), "rbColor");
    rbPicture = named(new QRadioButton(page), "rbPicture");
    pcBkg = named(new QStackedWidget(page), "pcBkg");
    tbGradient = named(new QWidget(pcBkg), "tbGradient");
    tbColor = named(new QWidget(pcBkg), "tbColor");
    tbPicture = named(new QWidget(pcBkg), "tbPicture");
    pcBkg->addWidget(tbGradient);
    pcBkg->addWidget(tbColor);
    pcBkg->addWidget(tbPicture);

    Label2 = named(new QLabel(tbGradient), "Label2");
    Label3 = named(new QLabel(tbGradient), "Label3");
    cbColor1 = named(new TColorBox(tbGradient), "cbColor1");
    cbColor2 = named(new TColorBox(tbGradient), "cbColor2");
    // Checked means top to bottom (Vertical reads it), so the gradient starts vertical.
    acGradient = named(new QAction(actionOwner), "acGradient");
    acGradient->setCheckable(true);
    acGradient->setChecked(true);
    acFlip = named(new QAction(actionOwner), "acFlip");
    // Without DM the actions get no icons; the buttons then show none.
    if (DM) {
        acGradient->setIcon(DM->Images.il32x32Std.Icon(Img32::GradientVertical));
        acFlip->setIcon(DM->Images.il32x32Std.Icon(Img32::Flip));
    }
    actionOwner->addAction(acGradient);
    actionOwner->addAction(acFlip);
    Button4 = named(ActionButton(acGradient, tbGradient), "Button4");
    Button5 = named(ActionButton(acFlip, tbGradient), "Button5");
    auto *gradient = new QGridLayout(tbGradient);
    gradient->addWidget(Label2, 0, 0);
    gradient->addWidget(cbColor1, 0, 1);
    gradient->addWidget(Label3, 1, 0);
    gradient->addWidget(cbColor2, 1, 1);
    // Both action buttons span the two level rows.
    gradient->addWidget(Button4, 0, 2, 2, 1);
    gradient->addWidget(Button5, 0, 3, 2, 1);
    // The empty stretch column and row keep the controls packed at the top left.
    gradient->setColumnStretch(4, 1);
    gradient->setRowStretch(2, 1);

    Label10 = named(new QLabel(tbColor), "Label10");
    cbColor3 = named(new TColorBox(tbColor), "cbColor3");
    auto *plain = new QGridLayout(tbColor);
    plain->addWidget(Label10, 0, 0);
    plain->addWidget(cbColor3, 0, 1);
    plain->setColumnStretch(2, 1);
    plain->setRowStretch(1, 1);

    Chooser = new TfImageChooser(tbPicture);
    auto *picture = new QVBoxLayout(tbPicture);
    picture->setContentsMargins(0, 0, 0, 0);
    picture->addWidget(Chooser);
    picture->addStretch(1);

    for (TColorBox *box : {cbColor1, cbColor2, cbColor3})
        BindLevelColorBox(box);
    {
        // The second gradient level starts at index 15; the blocker keeps that start from emitting
        // any signal of the box.
        const QSignalBlocker blocker(cbColor2);
        cbColor2->setCurrentIndex(15);
    }

    auto *kinds = new QVBoxLayout;
    kinds->addWidget(rbGradient);
    kinds->addWidget(rbColor);
    kinds->addWidget(rbPicture);
    kinds->addStretch(1);
    auto *layout = new QHBoxLayout(page);
    layout->addLayout(kinds);
    layout->addWidget(pcBkg, 1);

    (kind == bkGradient ? rbGradient : kind == bkPicture ? rbPicture : rbColor)->setChecked(true);
    // Any kind other than bkGradient or bkPicture checks the plain-colour radio and shows its
    // page, the same fallback that rbGradientClick and Kind use.
    pcBkg->setCurrentWidget(kind == bkGradient ? tbGradient : kind == bkPicture ? tbPicture : tbColor);

    // Uses clicked, so the setChecked above and other programmatic changes emit nothing; one
    // handler serves all three radios and reads which of them is checked.
    for (QRadioButton *radio : {rbGradient, rbColor, rbPicture})
        QObject::connect(radio, &QRadioButton::clicked, page, [this] { rbGradientClick(); });
    // activated fires only on a user choice, never on setCurrentIndex, so the flip and the start
    // level do not come through here.
    for (TColorBox *box : {cbColor1, cbColor2, cbColor3})
        QObject::connect(box, &QComboBox::activated, page, [this] { cbColor1Select(); });
    QObject::connect(acFlip, &QAction::triggered, page, [this] { acFlipExecute(); });
    QObject::connect(acGradient, &QAction::triggered, page, [this] { acGradientExecute(); });
    Chooser->OnChange = [this](QObject *) { Changed(); };
}

// Gradient is tested first, then picture, and anything else counts as solid, including no radio
// checked.
uint8_t TBackgroundPage::Kind() const
{
    if (rbGradient->isChecked())
        return bkGradient;
    if (rbPicture->isChecked())
        return bkPicture;
    return bkSolid;
}

// All three level boxes and the picture fields are filled whatever the kind is; Kind says which of
// them apply.
TBackgroundLook TBackgroundPage::Look() const
{
    TBackgroundLook look;
    look.Kind = Kind();
    look.GradientFrom = SelectedLevelColor(cbColor1);
    look.GradientTo = SelectedLevelColor(cbColor2);
    look.Vertical = Vertical();
    look.Color = SelectedLevelColor(cbColor3);
    look.PicturePath = Chooser->PicturePath;
    look.Placement = Chooser->FillMode;
    look.PictureFill = Chooser->BackgroundColor();
    return look;
}

void TBackgroundPage::RefreshLanguage()
{
    Chooser->RefreshLanguage();
}

// OnChange may be unset; then a change goes nowhere.
void TBackgroundPage::Changed()
{
    if (OnChange)
        OnChange();
}

void TBackgroundPage::rbGradientClick()
{
    pcBkg->setCurrentWidget(rbGradient->isChecked() ? tbGradient : rbPicture->isChecked() ? tbPicture : tbColor);
    Changed();
}

void TBackgroundPage::cbColor1Select()
{
    Changed();
}

// Swaps the two gradient levels, for example 0 and 15 become 15 and 0. Blocking both boxes keeps
// the two index changes from emitting signals, so one Changed follows the swap.
void TBackgroundPage::acFlipExecute()
{
    const int first = cbColor1->currentIndex();
    {
        const QSignalBlocker b1(cbColor1);
        const QSignalBlocker b2(cbColor2);
        cbColor1->setCurrentIndex(cbColor2->currentIndex());
        cbColor2->setCurrentIndex(first);
    }
    Changed();
}

void TBackgroundPage::acGradientExecute()
{
    // The action has switched itself: checked is top to bottom, else left to right.
    if (DM)
        acGradient->setIcon(DM->Images.il32x32Std.Icon(acGradient->isChecked() ? Img32::GradientVertical
                                                                               : Img32::GradientHorizontal));
    // Reports the change even when DM is null and the icon stays as it was.
    Changed();
}
