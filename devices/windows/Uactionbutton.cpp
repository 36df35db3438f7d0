/*
 * Makes push buttons that mirror a QAction, and form actions whose shortcuts reach the whole
 * window. ActionButton copies the action's state into the button through Follow once at creation
 * and again on every changed signal of the action. It forwards each click to the action's
 * trigger().
 */
#include "devices/windows/Uactionbutton.h"

#include <QAction>
#include <QPushButton>

namespace {

void Follow(QPushButton *button, const QAction *action)
{
    button->setText(action->text());
    button->setIcon(action->icon());
    // A tool tip equal to the text is dropped, so the button shows none rather than repeating its
    // caption.
    button->setToolTip(action->toolTip() == action->text() ? QString() : action->toolTip());
    button->setEnabled(action->isEnabled());
    // Hidden with the action; shown again only when the action becomes visible.
    if (!action->isVisible())
        button->setVisible(false);
    else if (button->isHidden())
        button->setVisible(true);
}

} // namespace

QPushButton *ActionButton(QAction *action, QWidget *parent, const QString &objectName)
{
    auto *button = new QPushButton(parent);
    button->setObjectName(objectName);
    button->setAutoDefault(false);
    button->setDefault(false);
    Follow(button, action);
    // The button is the connection's context, so the connection ends when the button is destroyed.
    QObject::connect(action, &QAction::changed, button, [button, action] { Follow(button, action); });
    QObject::connect(button, &QPushButton::clicked, action, [action] { action->trigger(); });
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
