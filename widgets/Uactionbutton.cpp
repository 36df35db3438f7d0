#include "widgets/Uactionbutton.h"

#include <QAction>

TActionButton::TActionButton(QWidget *parent) : QPushButton(parent)
{
    setAutoDefault(false);
    connect(this, &QPushButton::clicked, this, [this] {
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
    if (m_changed)
        disconnect(m_changed);
    m_action = action;
    if (action)
        m_changed = connect(action, &QAction::changed, this, &TActionButton::Update);
    Update();
}

void TActionButton::SetShowText(bool show)
{
    m_showText = show;
    Update();
}

void TActionButton::Update()
{
    if (!m_action)
        return;
    setText(m_showText ? m_action->text() : QString());
    setIcon(m_action->icon());
    setToolTip(m_action->toolTip() == m_action->text() ? QString() : m_action->toolTip());
    setEnabled(m_action->isEnabled());
    setVisible(m_action->isVisible());
}
