#pragma once
// A balloon of our own that tells what is wrong with a field: a small panel under the
// field, pointing up at it, with an icon, a bold title and the text. It lies inside the
// field's window, above the other controls, and goes away on a click, when the field's text
// is edited, when it is shown for another field, or after a few seconds.
//
//   BalloonHint->ShowUnder(edPort, Msg(172), Msg(41), TBalloonHint::ErrorIcon());

#include <QFrame>
#include <QIcon>
#include <QMetaObject>
#include <QPointer>
#include <QString>

class QLabel;
class QTimer;

class TBalloonHint : public QFrame
{
    Q_OBJECT

public:
    // How long a balloon stays.
    static constexpr int ShowMs = 6000;

    explicit TBalloonHint(QWidget *parent = nullptr);

    // Shows the balloon under the anchor (in the anchor's window).
    void ShowUnder(QWidget *anchor, const QString &title, const QString &text, const QIcon &icon);
    void HideHint();

    bool IsShown() const { return isVisible(); }
    QWidget *Anchor() const { return m_anchor; }
    QString Title() const;
    QString Text() const;

    // The large error icon of message boxes.
    static QIcon ErrorIcon();

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;

private:
    void Place();

    QLabel *m_icon = nullptr;
    QLabel *m_title = nullptr;
    QLabel *m_text = nullptr;
    QTimer *m_timer = nullptr;
    QPointer<QWidget> m_anchor;
    QMetaObject::Connection m_edited;
};
