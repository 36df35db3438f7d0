#pragma once
// A still picture shown centred and scaled proportionally into the widget (never enlarged
// beyond what fits, never distorted); an empty picture shows the widget's background.
// Used where a window shows a preview of a picture file or of a frame.

#include <QImage>
#include <QWidget>

class TPictureView : public QWidget
{
    Q_OBJECT

public:
    explicit TPictureView(QWidget *parent = nullptr);

    // Shows the picture (a null or 0 x 0 picture shows nothing).
    void SetPicture(const QImage &picture);
    const QImage &Picture() const { return m_picture; }
    // Where the picture is drawn within the widget (empty when there is none).
    QRect PictureRect() const;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QImage m_picture;
};
