/*
 * Emits Clicked only when the left button is pressed and then released inside the label; a press
 * with another button, or a release outside, reports nothing.
 */
#include "widgets/Uclickablelabel.h"

#include <QMouseEvent>

TClickableLabel::TClickableLabel(QWidget *parent) : QLabel(parent)
{
}

void TClickableLabel::mousePressEvent(QMouseEvent *event)
{
    m_pressed = event->button() == Qt::LeftButton;
    event->accept();
}

void TClickableLabel::mouseReleaseEvent(QMouseEvent *event)
{
    const bool click = m_pressed && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint());
    m_pressed = false;
    event->accept();
    if (click)
        emit Clicked();
}
