/*
 * Sets up a scroll area whose content widget is sized by hand rather than stretched with the area.
 * FitContent measures the visible children and resizes the content to hold them. FreeTiles
 * detaches the children and schedules their deletion, then fits the content again. Wheel turns
 * move the vertical bar directly, and every resize refits the content so it spans at least the
 * viewport's width.
 */
#include "mainwin/tiles/Utilebox.h"

#include <QScrollBar>
#include <QWheelEvent>

TTileBox::TTileBox(QWidget *parent) : QScrollArea(parent)
{
    setFrameShape(QFrame::NoFrame);
    // Keeps the size FitContent gives; a resizable widget would be stretched to the viewport, and
    // the scroll bars would no longer follow the tiles.
    setWidgetResizable(false);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    m_content = new QWidget;
    m_content->setObjectName(QStringLiteral("qt_tilebox_content"));
    m_content->setAutoFillBackground(false);
    setWidget(m_content);
}

void TTileBox::FitContent()
{
    QRect bounds;
    // Hidden children are skipped, so tiles that are being freed no longer count.
    for (QObject *child : m_content->children())
        if (auto *w = qobject_cast<QWidget *>(child); w && !w->isHidden())
            bounds = bounds.united(w->geometry());
    // With no visible child the bounds stay a null rectangle whose right() + 1 is 0, so the
    // content takes the viewport's width and a height of 0.
    const int width = std::max(bounds.right() + 1, viewport()->width());
    const int height = std::max(bounds.bottom() + 1, 0);
    m_content->resize(width, height);
}

void TTileBox::FreeTiles()
{
    // A copy of the list, because setParent below removes each tile from the live children list
    // while the loop runs.
    const QObjectList children = m_content->children();
    for (auto it = children.crbegin(); it != children.crend(); ++it) {
        auto *tile = qobject_cast<QWidget *>(*it);
        if (!tile)
            continue;
        // A tile may be freed from its own click (a language change, a rebuilt page): it
        // leaves the box at once and is deleted once its handler has returned.
        tile->hide();
        // Detached before deletion, so the FitContent call below no longer sees it.
        tile->setParent(nullptr);
        tile->deleteLater();
    }
    FitContent();
}

void TTileBox::wheelEvent(QWheelEvent *event)
{
    const int delta = event->angleDelta().y();
    if (delta == 0) {
        QScrollArea::wheelEvent(event);
        return;
    }
    QScrollBar *bar = verticalScrollBar();
    // One common wheel step of 120 moves 60 pixels; the minus makes a forward turn scroll up. A
    // zero vertical delta goes to the base class instead.
    bar->setValue(bar->value() - static_cast<int>(delta * 0.5));
    event->accept();
}

void TTileBox::resizeEvent(QResizeEvent *event)
{
    QScrollArea::resizeEvent(event);
    FitContent();
}
