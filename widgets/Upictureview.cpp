/*
 * Draws its one picture into the rectangle PictureRect gives: the largest centred rectangle of the
 * picture's aspect ratio that fits the widget.
 */
#include "widgets/Upictureview.h"

#include <QPainter>

TPictureView::TPictureView(QWidget *parent) : QWidget(parent)
{
}

void TPictureView::SetPicture(const QImage &picture)
{
    m_picture = picture;
    update();
}

QRect TPictureView::PictureRect() const
{
    if (m_picture.isNull() || m_picture.width() <= 0 || m_picture.height() <= 0 || width() <= 0 || height() <= 0)
        return {};
    QSize size = m_picture.size();
    // QSize::scale enlarges as well as reduces: 16 x 8 in a 100 x 100 widget becomes 100 x 50 at
    // (0, 25).
    size.scale(this->size(), Qt::KeepAspectRatio);
    // A very thin picture still gets at least one pixel in each direction.
    if (size.width() < 1)
        size.setWidth(1);
    if (size.height() < 1)
        size.setHeight(1);
    return QRect(QPoint((width() - size.width()) / 2, (height() - size.height()) / 2), size);
}

void TPictureView::paintEvent(QPaintEvent *)
{
    const QRect target = PictureRect();
    if (target.isEmpty())
        return;
    QPainter painter(this);
    // Small pictures (display frames) keep their hard pixels when scaled up.
    const bool enlarged = target.width() > m_picture.width();
    painter.setRenderHint(QPainter::SmoothPixmapTransform, !enlarged);
    painter.drawImage(target, m_picture);
}
