/*
 * Paints a push button with its icon at the left and word-wrapped text beside it, both inside an
 * 8-pixel margin, and sizes its height from its width. heightForWidth and paintEvent both use
 * TextRect, so the text is measured in the same rectangle it is painted in.
 */
#include "widgets/Uwrapbutton.h"

#include <QStyleOptionButton>
#include <QStylePainter>

#include <algorithm>

namespace {

constexpr int Margin = 8;
constexpr int Gap = 8;

} // namespace

TWrapButton::TWrapButton(QWidget *parent) : QPushButton(parent)
{
    setAutoDefault(false);
    QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

QRect TWrapButton::TextRect(const QRect &bounds) const
{
    const int iconRoom = icon().isNull() ? 0 : iconSize().width() + Gap;
    return bounds.adjusted(Margin + iconRoom, Margin, -Margin, -Margin);
}

int TWrapButton::heightForWidth(int width) const
{
    // The height of 10000 only bounds the measurement. Width 300 with a 16-pixel icon gives 300 -
    // (8 + 16 + 8) - 8 = 260 for the text.
    const QRect text = TextRect(QRect(0, 0, width, 10000));
    // The max keeps the measuring width positive when the button is narrower than its margins and
    // icon.
    const QRect needed =
        fontMetrics().boundingRect(QRect(0, 0, std::max(1, text.width()), 10000), Qt::TextWordWrap, this->text());
    return std::max(needed.height(), icon().isNull() ? 0 : iconSize().height()) + 2 * Margin;
}

QSize TWrapButton::sizeHint() const
{
    // Half the one-line hint, but at least 200, so a long caption wraps instead of widening the
    // button.
    const int width = std::max(200, QPushButton::sizeHint().width() / 2);
    return QSize(width, heightForWidth(width));
}

QSize TWrapButton::minimumSizeHint() const
{
    const int width = (icon().isNull() ? 0 : iconSize().width() + Gap) + 2 * Margin + 60;
    return QSize(width, iconSize().height() + 2 * Margin);
}

void TWrapButton::paintEvent(QPaintEvent *)
{
    QStylePainter painter(this);
    QStyleOptionButton option;
    initStyleOption(&option);
    // The style draws only the bevel; text and icon are drawn by hand so the text can wrap.
    option.text.clear();
    option.icon = QIcon();
    painter.drawControl(QStyle::CE_PushButtonBevel, option);
    const QRect bounds = rect();
    if (!icon().isNull()) {
        const QIcon::Mode mode = isEnabled() ? QIcon::Normal : QIcon::Disabled;
        const QPixmap picture = icon().pixmap(iconSize(), devicePixelRatio(), mode);
        // Centres the icon vertically: a height of 40 with a 16-pixel icon gives y = 12.
        const int y = (bounds.height() - iconSize().height()) / 2;
        painter.drawPixmap(Margin, y, picture);
    }
    painter.setPen(palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::ButtonText));
    painter.drawText(TextRect(bounds), Qt::TextWordWrap | Qt::AlignLeft | Qt::AlignVCenter, text());
}
