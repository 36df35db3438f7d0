/*
 * Provides a west-side tab bar with fixed-size tabs that it paints itself, with captions rotated
 * to read downwards. The active tab uses the palette's button colours; inactive tabs use
 * InactiveColour with white text. TSideTabWidget installs this bar on a document-mode QTabWidget.
 */
#include "mainwin/editor/Usidetabbar.h"

#include <QPainter>

TSideTabBar::TSideTabBar(QWidget *parent) : QTabBar(parent)
{
    setShape(QTabBar::RoundedWest);
    setDrawBase(false);
    setExpanding(false);
    setElideMode(Qt::ElideRight);
}

QSize TSideTabBar::tabSizeHint(int) const
{
    // Every tab gets the same size whatever its caption, and the minimum hint returns it too, so
    // tabs are never squeezed.
    return QSize(TabAcross, TabAlong);
}

QSize TSideTabBar::minimumTabSizeHint(int index) const
{
    return tabSizeHint(index);
}

void TSideTabBar::DrawTab(QPainter &painter, int index, const QRect &rect, bool active) const
{
    // An index outside the tabs draws an empty caption on the filled rect.
    const QString caption = index >= 0 && index < count() ? tabText(index) : QString();
    painter.fillRect(rect, active ? palette().color(QPalette::Button) : QColor(InactiveColour));
    painter.save();
    // Text reading downwards: the text's top faces the tab's right side, its baseline runs
    // 8 pixels in from the left edge.
    const int along = active ? 8 : 4;
    painter.translate(rect.left() + 8, rect.top() + along);
    painter.rotate(90);
    painter.setPen(active ? palette().color(QPalette::ButtonText) : QColor(Qt::white));
    const QFontMetrics metrics(font());
    // Example: an active tab 100 pixels tall leaves 100 - 8 - 2 = 90 pixels of caption before
    // elision.
    const QString shown = metrics.elidedText(caption, Qt::ElideRight, rect.height() - along - 2);
    painter.drawText(QPoint(0, -metrics.descent()), shown);
    painter.restore();
}

void TSideTabBar::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    for (int i = 0; i < count(); ++i) {
        // Hidden tabs are skipped.
        if (!isTabVisible(i))
            continue;
        DrawTab(painter, i, tabRect(i), i == currentIndex());
    }
}

TSideTabWidget::TSideTabWidget(QWidget *parent) : QTabWidget(parent)
{
    m_bar = new TSideTabBar(this);
    setTabBar(m_bar);
    setTabPosition(QTabWidget::West);
    setDocumentMode(true);
}
