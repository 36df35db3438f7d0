#pragma once
// A tool button that shows one action: its caption, picture, hint, checked and enabled
// state, and also whether the action is visible (a hidden action hides its button).

#include <QToolButton>

class QAction;

class TActionButton : public QToolButton
{
    Q_OBJECT

public:
    explicit TActionButton(QAction *action, QWidget *parent = nullptr,
                           Qt::ToolButtonStyle style = Qt::ToolButtonIconOnly);
};
