/*
 * Builds the spin control from two arrow buttons stacked in a vertical layout with no margins or
 * spacing, and passes each button's clicked signal on as the control's own UpClick or DownClick.
 */
#include "widgets/Uspinbutton.h"

#include <QToolButton>
#include <QVBoxLayout>

namespace {

QToolButton *ArrowButton(QWidget *parent, Qt::ArrowType arrow)
{
    auto *button = new QToolButton(parent);
    button->setArrowType(arrow);
    // With auto-repeat, a held button emits clicked again and again, so each repeat arrives as one
    // more step.
    button->setAutoRepeat(true);
    button->setFocusPolicy(Qt::NoFocus);
    button->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Expanding);
    button->setFixedWidth(18);
    return button;
}

} // namespace

TSpinButton::TSpinButton(QWidget *parent) : QWidget(parent)
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    m_up = ArrowButton(this, Qt::UpArrow);
    m_down = ArrowButton(this, Qt::DownArrow);
    layout->addWidget(m_up);
    layout->addWidget(m_down);
    connect(m_up, &QToolButton::clicked, this, &TSpinButton::UpClick);
    connect(m_down, &QToolButton::clicked, this, &TSpinButton::DownClick);
}
