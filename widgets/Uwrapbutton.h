#pragma once
// A push button whose text wraps onto several lines beside its icon (a long caption such as
// an instruction). Its height follows its width.

#include <QPushButton>

class TWrapButton : public QPushButton
{
    Q_OBJECT

public:
    explicit TWrapButton(QWidget *parent = nullptr);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    // The rectangles of icon and text inside a button of the given size.
    QRect TextRect(const QRect &bounds) const;
};
