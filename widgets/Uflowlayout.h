#pragma once
// A layout that places its widgets left to right in their own sizes and starts a new row
// when the next one would pass the right edge (rows top-aligned, left-aligned). Its height
// follows its width, so a parent laid out by height-for-width grows with the rows.

#include <QLayout>
#include <QList>

class TFlowLayout : public QLayout
{
    Q_OBJECT

public:
    explicit TFlowLayout(QWidget *parent = nullptr, int margin = 2, int spacing = 4);
    ~TFlowLayout() override;

    void addItem(QLayoutItem *item) override;
    int count() const override;
    QLayoutItem *itemAt(int index) const override;
    QLayoutItem *takeAt(int index) override;
    Qt::Orientations expandingDirections() const override;
    bool hasHeightForWidth() const override;
    int heightForWidth(int width) const override;
    QSize minimumSize() const override;
    QSize sizeHint() const override;
    void setGeometry(const QRect &rect) override;

private:
    // Lays the items out in `rect` (only measuring when `apply` is false); the height used.
    int Arrange(const QRect &rect, bool apply) const;

    QList<QLayoutItem *> m_items;
};
