/*
 * Shows a rounded balloon with an optional icon, a bold title and wrapping text, placed inside the
 * anchor's top-level window just under the anchor, with an arrow pointing up at it. ShowUnder
 * fills the labels, sizes and places the balloon, and starts a single-shot timer. HideHint runs
 * when the timer fires, when the balloon is clicked, or when the user types into an anchor that is
 * a line edit. Because the balloon is a child of that window, Place works in the window's
 * coordinates.
 */
#include "widgets/Uballoonhint.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>
#include <QStyle>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>

namespace {

constexpr int ArrowHeight = 9;
constexpr int ArrowX = 18; // where the arrow's tip stands from the balloon's left edge
constexpr int ArrowHalf = 8;
constexpr int Radius = 5;
constexpr int MaxTextWidth = 320;

} // namespace

TBalloonHint::TBalloonHint(QWidget *parent) : QFrame(parent)
{
    setObjectName(QStringLiteral("BalloonHint"));
    // The corners outside the rounded outline and the strip beside the arrow must stay
    // see-through.
    setAttribute(Qt::WA_TranslucentBackground);
    auto *layout = new QHBoxLayout(this);
    // The top margin leaves room for the arrow, which paintEvent draws in the strip above the
    // body.
    layout->setContentsMargins(10, ArrowHeight + 8, 12, 8);
    layout->setSpacing(10);
    m_icon = new QLabel(this);
    m_icon->setAlignment(Qt::AlignTop);
    layout->addWidget(m_icon, 0, Qt::AlignTop);
    auto *texts = new QVBoxLayout;
    texts->setSpacing(3);
    m_title = new QLabel(this);
    QFont bold = m_title->font();
    bold.setBold(true);
    m_title->setFont(bold);
    m_text = new QLabel(this);
    m_text->setWordWrap(true);
    m_text->setMaximumWidth(MaxTextWidth);
    for (QLabel *label : {m_title, m_text}) {
        QPalette palette = label->palette();
        // The labels take the tooltip text colour so they stay readable on the tooltip base colour
        // that paintEvent fills.
        palette.setColor(QPalette::WindowText, palette.color(QPalette::ToolTipText));
        label->setPalette(palette);
    }
    texts->addWidget(m_title);
    texts->addWidget(m_text);
    layout->addLayout(texts);
    m_timer = new QTimer(this);
    m_timer->setSingleShot(true);
    m_timer->setInterval(ShowMs);
    connect(m_timer, &QTimer::timeout, this, &TBalloonHint::HideHint);
    hide();
}

QIcon TBalloonHint::ErrorIcon()
{
    return QApplication::style()->standardIcon(QStyle::SP_MessageBoxCritical);
}

QString TBalloonHint::Title() const
{
    return m_title->text();
}

QString TBalloonHint::Text() const
{
    return m_text->text();
}

void TBalloonHint::ShowUnder(QWidget *anchor, const QString &title, const QString &text, const QIcon &icon)
{
    if (!anchor)
        return;
    // Stops the previous timer and drops the previous line-edit connection, so hints shown one
    // after another do not stack connections.
    HideHint();
    m_anchor = anchor;
    if (parentWidget() != anchor->window())
        setParent(anchor->window());
    m_icon->setPixmap(icon.pixmap(32, 32));
    m_icon->setVisible(!icon.isNull());
    m_title->setText(title);
    m_text->setText(text);
    // Short texts stay on one line; long ones wrap at the balloon's widest.
    m_text->setMinimumWidth(std::min(m_text->fontMetrics().horizontalAdvance(text) + 2, MaxTextWidth));
    if (auto *edit = qobject_cast<QLineEdit *>(anchor))
        m_edited = connect(edit, &QLineEdit::textEdited, this, &TBalloonHint::HideHint);
    adjustSize();
    Place();
    show();
    raise();
    m_timer->start();
}

void TBalloonHint::HideHint()
{
    if (m_edited)
        disconnect(m_edited);
    m_timer->stop();
    hide();
}

void TBalloonHint::Place()
{
    QWidget *window = parentWidget();
    QWidget *anchor = m_anchor.data();
    if (!window || !anchor)
        return;
    const QPoint under = anchor->mapTo(window, QPoint(0, anchor->height()));
    // The tip stands a quarter of the way into the anchor, at most 24 px: a 40 px anchor gives 10,
    // a 200 px anchor gives 24.
    const int tipX = under.x() + std::min(anchor->width() / 4, 24);
    int x = tipX - ArrowX;
    // Keeps the balloon inside the window horizontally; a balloon wider than the window starts at
    // 0.
    x = std::clamp(x, 0, std::max(0, window->width() - width()));
    const int y = std::min(under.y(), std::max(0, window->height() - height()));
    move(x, y);
}

void TBalloonHint::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The body begins below the arrow's strip; the half-pixel offsets put the 1 px pen on pixel
    // centres so the edges stay sharp.
    const QRectF body = QRectF(rect()).adjusted(0.5, ArrowHeight + 0.5, -0.5, -0.5);
    QPainterPath path;
    path.addRoundedRect(body, Radius, Radius);
    QPainterPath arrow;
    const double tip = ArrowX + 0.5;
    arrow.moveTo(tip - ArrowHalf, body.top() + 1);
    arrow.lineTo(tip, 0.5);
    arrow.lineTo(tip + ArrowHalf, body.top() + 1);
    arrow.closeSubpath();
    // The arrow's base reaches one pixel into the body, so the union is one outline with no line
    // across the arrow's base.
    path = path.united(arrow);
    painter.setPen(QPen(palette().color(QPalette::ToolTipText), 1));
    painter.setBrush(palette().color(QPalette::ToolTipBase));
    painter.drawPath(path);
}

void TBalloonHint::mousePressEvent(QMouseEvent *)
{
    HideHint();
}
