#pragma once
// Buttons of the display windows that show and run an action: the button takes the
// action's text, icon, tool tip, enabled and visible state whenever the action changes,
// and a click triggers the action. The action carries the caption (the language files
// name the action), so the button needs no text of its own.

#include <QString>

class QAction;
class QPushButton;
class QWidget;

// A push button for the action, child of `parent`, named `objectName`. It is no default
// button and never becomes one by focus (Enter stays with the control that has the focus).
QPushButton *ActionButton(QAction *action, QWidget *parent, const QString &objectName);

// An action of the form, named, with the form as parent (so the language files reach it)
// and added to the form so its shortcut works anywhere in it.
QAction *FormAction(QWidget *form, const QString &objectName);
