#pragma once
// A plain picture area: shows one QImage, either centred and reduced to fit when it is
// larger than the area (never enlarged), or stretched over the whole area. Without a
// background colour the parent shows through around the picture. The explorers' previews
// and the extractors' frame view are made of it.

#include <QColor>
#include <QImage>
#include <QSize>
#include <QWidget>

class TPicturePane : public QWidget
{
    Q_OBJECT

public:
    enum class eFit : uint8_t {
        Proportional, // centred; reduced to fit, aspect ratio kept; small pictures as they are
        Stretch,      // over the whole area, aspect ratio not kept
    };

    explicit TPicturePane(QWidget *parent = nullptr, eFit fit = eFit::Proportional);

    void SetPicture(const QImage &picture);
    const QImage &Picture() const { return m_picture; }
    void Clear() { SetPicture(QImage()); }

    // The colour painted under the picture; an invalid colour paints nothing.
    void SetBackground(const QColor &colour);
    QColor Background() const { return m_background; }

    eFit Fit() const { return m_fit; }
    // Where the picture is drawn in the area (empty without a picture).
    QRect PictureRect() const;

    QSize sizeHint() const override;

signals:
    // The area changed its size.
    void Resized(QSize size);

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    QImage m_picture;
    QColor m_background;
    eFit m_fit;
};
