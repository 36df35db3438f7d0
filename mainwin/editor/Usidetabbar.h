#pragma once
// The tab bar of the editor page's two-pictures and two-texts page controls: tabs on the
// left, 26 pixels across and 130 long, drawn by us. The active tab is filled with the
// button face colour, the others grey (0x808080); the caption runs down the tab, 8 pixels
// from its start on the active tab and 4 on the others, 8 pixels from its left edge.

#include <QTabBar>
#include <QTabWidget>

class TSideTabBar : public QTabBar
{
    Q_OBJECT

public:
    static constexpr int TabAcross = 26;
    static constexpr int TabAlong = 130;
    static constexpr QRgb InactiveColour = 0x808080;

    explicit TSideTabBar(QWidget *parent = nullptr);

    // Draws one tab (the page's caption; empty when there is no page of that index).
    void DrawTab(QPainter &painter, int index, const QRect &rect, bool active) const;

protected:
    QSize tabSizeHint(int index) const override;
    QSize minimumTabSizeHint(int index) const override;
    void paintEvent(QPaintEvent *event) override;
};

// A page control with the tab bar above on its left side.
class TSideTabWidget : public QTabWidget
{
    Q_OBJECT

public:
    explicit TSideTabWidget(QWidget *parent = nullptr);

    TSideTabBar *SideTabBar() const { return m_bar; }

private:
    TSideTabBar *m_bar = nullptr;
};
