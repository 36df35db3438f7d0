/*
 * Draws and lays out tab-like mode buttons on a gradient band. The bar creates and owns its
 * buttons in AddButton and places them left to right from its indent in PlaceButtons, which runs
 * again on every resize, every indent change and every QAction::changed of a button's action. Each
 * button paints itself: it reaches its bar through parentWidget to pick its picture from the
 * normal or the disabled list by its image index. Enter and leave events keep the hover flag that
 * colours the caption.
 */
#include "mainwin/bars/Umodetoolbar.h"

#include "app/Uimagelists.h"

#include <QAction>
#include <QEnterEvent>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

namespace {

// The outline colour of every tab and of both kinds of bottom line.
const QColor LineGrey(160, 160, 160);
const QColor UncheckedFill(192, 192, 192);

// The family is fixed; only the size comes from the base font, and a base font set in pixels
// (pointSizeF of -1) falls back to 9 points.
QFont BarFont(const QFont &base)
{
    QFont font(QStringLiteral("Segoe UI"));
    font.setPointSizeF(base.pointSizeF() > 0 ? base.pointSizeF() : 9);
    font.setBold(true);
    return font;
}

} // namespace

// ---- button --------------------------------------------------------------------------------

TModeToolButton::TModeToolButton(QAction *action, int imageIndex, QWidget *parent)
    : QToolButton(parent), m_image(imageIndex)
{
    // The default action supplies text, checked and enabled state, and clicking triggers it.
    setDefaultAction(action);
    setFixedSize(ButtonWidth, ButtonHeight);
    setFont(BarFont(font()));
    setFocusPolicy(Qt::NoFocus);
    setAttribute(Qt::WA_Hover);
}

void TModeToolButton::enterEvent(QEnterEvent *event)
{
    // Repaints so the caption turns blue at once; leaveEvent turns it back to black the same way.
    m_hover = true;
    update();
    QToolButton::enterEvent(event);
}

void TModeToolButton::leaveEvent(QEvent *event)
{
    m_hover = false;
    update();
    QToolButton::leaveEvent(event);
}

void TModeToolButton::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing, false);
    const QRect r = rect();
    const bool checked = isChecked();
    // d is how far the tab's top edge sits below the widget's top: 0 when checked, 4 otherwise.
    const int d = checked ? 0 : 4;

    // The tab: a rounded rectangle reaching 30 pixels below the button, so that only its
    // top corners show; the checked one stands 4 pixels higher and keeps the bar's colour.
    p.setPen(LineGrey);
    p.setBrush(checked ? palette().color(QPalette::Window) : UncheckedFill);
    // For an unchecked 103 x 52 button the rectangle spans (0,4) to (103,81); everything below y =
    // 51, including the lower rounded corners, lies outside the widget and is clipped.
    p.drawRoundedRect(QRect(QPoint(r.left(), r.top() + d), QPoint(r.right() + 1, r.bottom() + 30)), 8, 8);

    // Without a TModeToolBar parent, or with the default index -1, no picture is drawn; either
    // image list may also be null.
    const auto *bar = qobject_cast<const TModeToolBar *>(parentWidget());
    if (bar && m_image >= 0) {
        const TImageList *list = isEnabled() ? bar->Images() : bar->DisabledImages();
        if (list)
            p.drawImage(QPoint(r.left() + 4, r.top() + d + 2), list->Image(m_image));
    }

    p.setPen(m_hover ? QColor(0, 0, 255) : QColor(0, 0, 0));
    p.setFont(font());
    // The caption's baseline area ends at bottom + d - 6: at 45 for a checked button and 49 for an
    // unchecked one, so the caption moves down with the tab.
    const QRect textRect(QPoint(r.left(), r.top()), QPoint(r.right(), r.bottom() + d - 6));
    p.drawText(textRect, Qt::AlignHCenter | Qt::AlignBottom | Qt::TextSingleLine, text());

    p.setPen(LineGrey);
    const int y = r.bottom();
    // A checked tab gets two short lines inset 5 pixels at each end, leaving its bottom open; an
    // unchecked one gets a full-width line that continues the bar's own bottom line.
    if (checked) {
        p.drawLine(r.left() + 5, y, r.right() - 5, y);
        p.drawLine(r.left() + 5, y - 2, r.right() - 5, y - 2);
    } else {
        p.drawLine(r.left(), y, r.right(), y);
    }
}

// ---- bar ---------------------------------------------------------------------------------

TModeToolBar::TModeToolBar(const TImageList *images, const TImageList *disabledImages, QWidget *parent)
    : QWidget(parent), m_images(images), m_disabled(disabledImages)
{
    // The bar is exactly as tall as a button, and only its width may change.
    setFixedHeight(TModeToolButton::ButtonHeight);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
}

// Re-places at once, and updateGeometry because sizeHint depends on the indent.
void TModeToolBar::SetIndent(int indent)
{
    m_indent = indent;
    PlaceButtons();
    updateGeometry();
}

TModeToolButton *TModeToolBar::AddButton(QAction *action, int imageIndex, const QString &objectName)
{
    // Parented to the bar, so the bar owns it and the button's paintEvent finds the bar as its
    // parent; buttons are never removed from m_buttons.
    auto *button = new TModeToolButton(action, imageIndex, this);
    button->setObjectName(objectName);
    m_buttons.push_back(button);
    // Hidden actions hide their buttons; PlaceButtons shows the others again.
    connect(action, &QAction::changed, this, &TModeToolBar::PlaceButtons);
    // Place at once, since the new button may need to be hidden right away.
    PlaceButtons();
    updateGeometry();
    return button;
}

QSize TModeToolBar::sizeHint() const
{
    // Counts every button, hidden ones included: indent 10 with three buttons asks for 319 x 52.
    return {m_indent + static_cast<int>(m_buttons.size()) * TModeToolButton::ButtonWidth, TModeToolButton::ButtonHeight};
}

QSize TModeToolBar::minimumSizeHint() const
{
    // Width 0 lets a layout squeeze the bar; PlaceButtons then hides the buttons that no longer
    // fit.
    return {0, TModeToolButton::ButtonHeight};
}

void TModeToolBar::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    PlaceButtons();
}

// x advances only past buttons whose actions are visible, so a hidden action leaves no gap. With
// indent 10 and width 250, buttons go to 10 and 113; the third, at 216, would end at 319 and is
// hidden.
void TModeToolBar::PlaceButtons()
{
    int x = m_indent;
    for (TModeToolButton *button : m_buttons) {
        const QAction *action = button->defaultAction();
        // A button that has lost its default action is also hidden.
        const bool wanted = action && action->isVisible();
        if (!wanted) {
            button->setVisible(false);
            continue;
        }
        button->move(x, 0);
        // A button the bar cannot show whole is not shown.
        button->setVisible(x + TModeToolButton::ButtonWidth <= width());
        x += TModeToolButton::ButtonWidth;
    }
}

void TModeToolBar::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    const QRect r = rect();
    // Fades from the Base colour at the top to the Window colour at the bottom; checked tabs are
    // filled with Window, so they merge with the bar's lower edge.
    QLinearGradient gradient(r.topLeft(), r.bottomLeft());
    gradient.setColorAt(0, palette().color(QPalette::Base));
    gradient.setColorAt(1, palette().color(QPalette::Window));
    p.fillRect(r, gradient);
    p.setPen(LineGrey);
    p.drawLine(r.left(), r.bottom(), r.right(), r.bottom());
}
