/*
 * Keeps a push button in step with one action: a click triggers the action only while it is
 * enabled, and every change signal of the action reapplies its text, icon, tooltip, enabled state
 * and visibility through Follow. SetAction drops the connection to the previous action before
 * binding the next, so only one action drives the button at a time.
 */
#include "widgets/Uactionbutton.h"

#include <QAction>

TActionButton::TActionButton(QWidget *parent) : QPushButton(parent)
{
    // An auto-default button would become the dialog's default on focus, so Enter could press it
    // instead of the dialog's own default.
    setAutoDefault(false);
    connect(this, &QPushButton::clicked, this, [this] {
        // m_action is a QPointer, so it is null once the action is deleted and the click then does
        // nothing.
        if (m_action && m_action->isEnabled())
            m_action->trigger();
    });
}

TActionButton::TActionButton(QAction *action, QWidget *parent) : TActionButton(parent)
{
    SetAction(action);
}

void TActionButton::SetAction(QAction *action)
{
    // Without this, changes of the old action would still overwrite the button's look.
    if (m_changed)
        disconnect(m_changed);
    m_action = action;
    if (action)
        m_changed = connect(action, &QAction::changed, this, &TActionButton::Follow);
    Follow();
}

void TActionButton::SetShowText(bool show)
{
    m_showText = show;
    Follow();
}

void TActionButton::SetLeastWidth(int width)
{
    m_leastWidth = width;
    updateGeometry();
}

QSize TActionButton::sizeHint() const
{
    return QPushButton::sizeHint().expandedTo(QSize(m_leastWidth, 0));
}

QSize TActionButton::minimumSizeHint() const
{
    return QPushButton::minimumSizeHint().expandedTo(QSize(m_leastWidth, 0));
}

void TActionButton::Follow()
{
    if (!m_action)
        return;
    setText(m_showText ? m_action->text() : QString());
    setIcon(m_action->icon());
    // A tooltip equal to the text adds nothing, so none is shown.
    setToolTip(m_action->toolTip() == m_action->text() ? QString() : m_action->toolTip());
    setEnabled(m_action->isEnabled());
    // Only a button the action hid is shown again: a button not yet placed must not turn
    // into a window of its own.
    if (!m_action->isVisible()) {
        hide();
        m_hiddenByAction = true;
    } else if (m_hiddenByAction) {
        show();
        m_hiddenByAction = false;
    }
}
