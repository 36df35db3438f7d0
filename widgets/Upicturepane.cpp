/*
 * Holds one picture, a fit mode and an optional background; painting fills the background and
 * draws the picture into the rectangle PictureRect gives.
 */
#include "widgets/Upicturepane.h"

#include <QPainter>
#include <QResizeEvent>

TPicturePane::TPicturePane(QWidget *parent, eFit fit) : QWidget(parent), m_fit(fit)
{
    // The widget does not claim to paint every pixel, so the parent shows through where no
    // background colour is set.
    setAttribute(Qt::WA_OpaquePaintEvent, false);
}

void TPicturePane::SetPicture(const QImage &picture)
{
    m_picture = picture;
    update();
}

void TPicturePane::SetBackground(const QColor &colour)
{
    m_background = colour;
    update();
}

QRect TPicturePane::PictureRect() const
{
    if (m_picture.isNull())
        return {};
    if (m_fit == eFit::Stretch)
        return rect();
    QSize shown = m_picture.size();
    if (shown.width() > width() || shown.height() > height())
        shown = shown.scaled(size(), Qt::KeepAspectRatio);
    return QRect(QPoint((width() - shown.width()) / 2, (height() - shown.height()) / 2), shown);
}

QSize TPicturePane::sizeHint() const
{
    return m_picture.isNull() ? QSize(64, 48) : m_picture.size();
}

void TPicturePane::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    if (m_background.isValid())
        p.fillRect(rect(), m_background);
    const QRect target = PictureRect();
    if (target.isEmpty())
        return;
    // Smooth scaling only when the picture is drawn at another size than its own.
    if (target.size() != m_picture.size())
        p.setRenderHint(QPainter::SmoothPixmapTransform);
    p.drawImage(target, m_picture);
}

void TPicturePane::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    emit Resized(event->size());
}
