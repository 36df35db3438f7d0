#pragma once
// A pair of small arrow buttons, one above the other, that step a value up and down (the
// value itself is its owner's). Holding a button down repeats its step.

#include <QWidget>

class QToolButton;

class TSpinButton : public QWidget
{
    Q_OBJECT

public:
    explicit TSpinButton(QWidget *parent = nullptr);

    QToolButton *UpButton() const { return m_up; }
    QToolButton *DownButton() const { return m_down; }

signals:
    void UpClick();
    void DownClick();

private:
    QToolButton *m_up = nullptr;
    QToolButton *m_down = nullptr;
};
