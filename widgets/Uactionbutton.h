#pragma once
// A push button that stands for an action: it shows the action's text, icon, hint, enabled
// state and visibility, follows every change of them (a language applied to the action
// reaches the button), and a click triggers the action. Dialogs keep their commands as
// actions (acOk, acCancel ...) with shortcuts, and put such a button in their button row.
// The button can be given another action later (a Start button that becomes Stop).
//
//   auto *btnStart = new TActionButton(acStart, panel);
//   btnStart->SetAction(acStop);   // later: Start becomes Stop

#include <QMetaObject>
#include <QPointer>
#include <QPushButton>

class QAction;

class TActionButton : public QPushButton
{
    Q_OBJECT

public:
    explicit TActionButton(QWidget *parent = nullptr);
    explicit TActionButton(QAction *action, QWidget *parent = nullptr);

    // Shows the action (null: none; the button keeps its last look and does nothing).
    void SetAction(QAction *action);
    QAction *Action() const { return m_action; }
    // Whether the action's text is shown (false: icon only).
    void SetShowText(bool show);
    // The least width of the button: wider when its text needs more in some language (a
    // minimum width set on the widget would let a layout squeeze the text below it).
    void SetLeastWidth(int width);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

private:
    void Follow();

    QPointer<QAction> m_action;
    QMetaObject::Connection m_changed;
    bool m_showText = true;
    bool m_hiddenByAction = false;
    int m_leastWidth = 0;
};
