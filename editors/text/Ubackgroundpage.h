#pragma once
// The background page of the many-lines and counting dialogs: the kind (gradient, plain
// level, picture) chosen by three radio buttons, each kind's controls on a page of its own
// (two level boxes with the direction and swap buttons; one level box; the image chooser),
// and the look the background renderer draws from them (effects/Ubackgroundrenderer.h).
//
// The components are children of the dialog's page and keep the names the dialogs' language
// sections use. OnChange runs after every change of the background the user makes.

#include "effects/Ubackgroundrenderer.h"

#include <QAction>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>

#include <functional>

class TColorBox;
class TfImageChooser;

class TBackgroundPage
{
public:
    // Builds the components into `page`; actions are added to `actionOwner` (the dialog).
    // Starts with `kind` checked (bkGradient, bkSolid or bkPicture), the gradient from level
    // 0 to 15 top to bottom, the plain level 0.
    TBackgroundPage(QWidget *page, QWidget *actionOwner, uint8_t kind);

    // The background as the controls describe it.
    TBackgroundLook Look() const;
    // The kind checked.
    uint8_t Kind() const;
    // The gradient runs from top to bottom.
    bool Vertical() const { return acGradient->isChecked(); }

    // Applies [fImageChooser] to the chooser (after the dialog's own section).
    void RefreshLanguage();

    std::function<void()> OnChange;

    QRadioButton *rbGradient;
    QRadioButton *rbColor;
    QRadioButton *rbPicture;
    QStackedWidget *pcBkg;
    QWidget *tbGradient;
    QWidget *tbColor;
    QWidget *tbPicture;
    QLabel *Label2;  // "First"
    QLabel *Label3;  // "Second"
    QLabel *Label10; // "Color"
    TColorBox *cbColor1;
    TColorBox *cbColor2;
    TColorBox *cbColor3;
    QAction *acGradient;
    QAction *acFlip;
    QPushButton *Button4; // acGradient
    QPushButton *Button5; // acFlip
    TfImageChooser *Chooser;

    // ---- handlers ----
    void rbGradientClick();
    void cbColor1Select();
    void acFlipExecute();
    void acGradientExecute();

private:
    void Changed();
};
