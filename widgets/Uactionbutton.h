#pragma once
// A push button that shows an action: it takes the action's text, icon, tooltip, enabled
// and visible state whenever the action changes, and a click triggers the action. The
// button can be given another action later (a Start button that becomes Stop).
//
//   auto *btnStart = new TActionButton(panel);
//   btnStart->SetAction(acStart);   // later: btnStart->SetAction(acStop)

#include <QPointer>
#include <QPushButton>

class QAction;

class TActionButton : public QPushButton
{
    Q_OBJECT

public:
    explicit TActionButton(QWidget *parent = nullptr);
    TActionButton(QAction *action, QWidget *parent);

    // Shows the action (null: none; the button keeps its last look and does nothing).
    void SetAction(QAction *action);
    QAction *Action() const { return m_action; }
    // Whether the action's text is shown (false: icon only).
    void SetShowText(bool show);

private:
    void Update();

    QPointer<QAction> m_action;
    QMetaObject::Connection m_changed;
    bool m_showText = true;
};
