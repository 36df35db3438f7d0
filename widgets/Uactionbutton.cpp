#include "widgets/Uactionbutton.h"

#include <QAction>

TActionButton::TActionButton(QAction *action, QWidget *parent, Qt::ToolButtonStyle style) : QToolButton(parent)
{
    setToolButtonStyle(style);
    setDefaultAction(action);
    if (!action->isVisible())
        hide();
    connect(action, &QAction::changed, this, [this, action] { setVisible(action->isVisible()); });
}
