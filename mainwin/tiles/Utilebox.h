#pragma once
// A scroll box of effect tiles placed at their own positions (the tiles' pixel places are
// the main window's behaviour, so no layout): the tiles are children of Content(), which
// FitContent() sizes to hold them all. A wheel turn over the box or over any of its tiles
// scrolls it by half the wheel's delta in pixels.

#include <QScrollArea>

class TTileBox : public QScrollArea
{
    Q_OBJECT

public:
    explicit TTileBox(QWidget *parent = nullptr);

    // The widget the tiles are placed on.
    QWidget *Content() const { return m_content; }
    // Sizes the content to the bounding box of its children (at least the viewport's width).
    void FitContent();
    // Removes every tile from the content, last to first (each is deleted once control
    // returns to the event loop, so a tile may be freed from its own click).
    void FreeTiles();

protected:
    void wheelEvent(QWheelEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    QWidget *m_content = nullptr;
};
