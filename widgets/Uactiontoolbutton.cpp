/*
 * A tool button driven by its action through setDefaultAction that also hides or shows itself
 * whenever the action's visibility changes.
 */
#include "widgets/Uactiontoolbutton.h"

#include <QAction>

TActionToolButton::TActionToolButton(QAction *action, QWidget *parent, Qt::ToolButtonStyle style) : QToolButton(parent)
{
    setToolButtonStyle(style);
    setDefaultAction(action);
    if (!action->isVisible())
        hide();
    connect(action, &QAction::changed, this, [this, action] { setVisible(action->isVisible()); });
}
