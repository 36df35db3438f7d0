#pragma once
// The actions and action buttons of the display windows. The action carries the caption
// (the language files name the action); its button (widgets/Uactionbutton.h) follows it.

#include <QString>

class QAction;
class QPushButton;
class QWidget;

// A button for the action, child of `parent`, named `objectName`. It never becomes the
// default button by focus: Enter stays with the control that has the focus.
QPushButton *ActionButton(QAction *action, QWidget *parent, const QString &objectName);

// An action of the form, named, with the form as parent (so the language files reach it)
// and added to the form so its shortcut works anywhere in it.
QAction *FormAction(QWidget *form, const QString &objectName);
