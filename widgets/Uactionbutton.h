#pragma once
// A push button that stands for an action: it shows the action's text, icon, hint, enabled
// state and visibility, follows every change of them (a language applied to the action
// reaches the button), and a click triggers the action. Dialogs keep their commands as
// actions (acOk, acCancel ...) with shortcuts, and put such a button in their button row.

#include <QPointer>
#include <QPushButton>

class QAction;

class TActionButton : public QPushButton
{
    Q_OBJECT

public:
    explicit TActionButton(QAction *action, QWidget *parent = nullptr);

    QAction *Action() const { return m_action; }

private:
    void Follow();

    QPointer<QAction> m_action;
    bool m_hiddenByAction = false;
};
