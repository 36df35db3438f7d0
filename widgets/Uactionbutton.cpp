#include "widgets/Uactionbutton.h"

#include <QAction>

TActionButton::TActionButton(QAction *action, QWidget *parent) : QPushButton(parent), m_action(action)
{
    if (!action)
        return;
    connect(action, &QAction::changed, this, &TActionButton::Follow);
    connect(this, &QPushButton::clicked, action, [this] {
        if (m_action && m_action->isEnabled())
            m_action->trigger();
    });
    Follow();
}

void TActionButton::Follow()
{
    if (!m_action)
        return;
    setText(m_action->text());
    setIcon(m_action->icon());
    setToolTip(m_action->toolTip() == m_action->text() ? QString() : m_action->toolTip());
    setEnabled(m_action->isEnabled());
    // Only a button the action hid is shown again: a button not yet placed must not turn
    // into a window of its own.
    if (!m_action->isVisible()) {
        hide();
        m_hiddenByAction = true;
    } else if (m_action->isVisible() && m_hiddenByAction) {
        show();
        m_hiddenByAction = false;
    }
}
