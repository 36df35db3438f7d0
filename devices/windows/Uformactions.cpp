/*
 * The same two helpers built on TActionButton, which follows its action itself, so only the name
 * and the focus rule are set on the button here.
 */
#include "devices/windows/Uformactions.h"

#include "widgets/Uactionbutton.h"

#include <QAction>

QPushButton *ActionButton(QAction *action, QWidget *parent, const QString &objectName)
{
    auto *button = new TActionButton(action, parent);
    button->setObjectName(objectName);
    button->setAutoDefault(false);
    return button;
}

QAction *FormAction(QWidget *form, const QString &objectName)
{
    auto *action = new QAction(form);
    action->setObjectName(objectName);
    action->setShortcutContext(Qt::WindowShortcut);
    form->addAction(action);
    return action;
}
