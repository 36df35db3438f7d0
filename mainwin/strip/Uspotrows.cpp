/*
 * Paints the spot rows and runs the list that shows them. TSpotRowDelegate reads each row's texts
 * through the roles it was given, and reads the spot count and the composition mode from the
 * document. TSpotRowsView remembers a left press on a row and, once the pointer has moved the drag
 * distance, starts the program's own drag from itself. It accepts drops only from that drag and
 * reports the current row and the row under the drop through OnRowDropped.
 */
#include "mainwin/strip/Uspotrows.h"

#include "app/Ucompositiondocument.h"
#include "mainwin/strip/Uframestrip.h"
#include "model/Uhelpers.h"
#include "model/Ulngstrings.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPainter>

namespace {

// Verdana at the given point size, used for the position, the name, the smaller texts and the
// list's own font.
QFont RowFont(int points, bool bold = false)
{
    QFont font(QStringLiteral("Verdana"));
    font.setPointSize(points);
    font.setBold(bold);
    return font;
}

} // namespace

// ---- the rows ----

TSpotRowDelegate::TSpotRowDelegate(QAbstractItemView &view, const TCompositionDocument &document, TSpotRowRoles roles)
    : QStyledItemDelegate(&view), m_view(view), m_document(document), m_roles(roles)
{
}

QSize TSpotRowDelegate::sizeHint(const QStyleOptionViewItem &, const QModelIndex &) const
{
    return QSize(0, 48); // as wide as the list: the rows never scroll sideways
}

void TSpotRowDelegate::paint(QPainter *p, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    const QRect r = option.rect;
    const int clientWidth = m_view.viewport()->width();
    const bool selected = option.state & QStyle::State_Selected;
    p->save();
    p->fillRect(r, QColor(255, 251, 240));
    // Three pixels under each box stay empty. For a row at top 0, r.bottom() is 47 and boxBottom
    // is 45, so the box spans y 2..44. Its right edge follows the viewport width, not the row
    // rect.
    const int boxBottom = r.bottom() + 1 - 3;
    const QRect box(QPoint(r.left() + 5, r.top() + 2), QPoint(clientWidth - 5 - 1, boxBottom - 1));
    p->setPen(selected ? QColor(0, 0, 128) : QColor(128, 128, 128));
    p->setBrush(selected ? QColor(204, 204, 255) : QColor(224, 224, 224));
    p->drawRect(box);
    p->setPen(Qt::black);

    const QFont number = RowFont(22);
    // The number column is sized for the widest possible position: with 123 spots it is three '9'
    // advances right of x 10, so every row's name starts at the same x.
    const int digits = DecimalDigits(static_cast<unsigned>(m_document.SpotCount()));
    const int numberRight = 10 + QFontMetrics(number).horizontalAdvance(QLatin1Char('9')) * digits;
    p->setFont(number);
    p->drawText(QRect(QPoint(10, box.top()), QPoint(numberRight, box.bottom())),
                Qt::AlignRight | Qt::AlignVCenter | Qt::TextSingleLine, index.data(m_roles.caption).toString());

    // The two text lines split the height from 10 pixels below the row top down to boxBottom: for
    // a row at top 0, upper is y 10..27 and lower is y 27..45.
    const int upperTop = r.top() + 10;
    const int middle = upperTop + (boxBottom - upperTop) / 2;
    const QRect upper(QPoint(numberRight + 5, upperTop), QPoint(clientWidth - 10, middle));
    const QRect lower(QPoint(numberRight + 5, middle), QPoint(clientWidth - 10, boxBottom));
    p->setFont(RowFont(12, true));
    // The name is not clipped at its rect. The frame count is then drawn right-aligned in the same
    // rect.
    p->drawText(upper, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine | Qt::TextDontClip,
                index.data(m_roles.name).toString());
    p->setFont(RowFont(10));
    p->drawText(upper, Qt::AlignRight | Qt::AlignVCenter | Qt::TextSingleLine,
                FrameCountText(index.data(m_roles.frameCount).toLongLong()));
    const uint8_t mode = m_document.Composition().Mode;
    // Daily and weekly modes show their time text; every other mode shows the duration.
    const int role = mode == cmDaily ? m_roles.dailyTime : mode == cmWeekly ? m_roles.weeklyTime : m_roles.duration;
    p->drawText(lower, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, index.data(role).toString());
    if (mode == cmAutomatic)
        p->drawText(lower, Qt::AlignRight | Qt::AlignVCenter | Qt::TextSingleLine,
                    RepeatsText(index.data(m_roles.repeats).toLongLong()));
    p->restore();
}

// ---- the list ----

TSpotRowsView::TSpotRowsView(QWidget *parent) : QListView(parent)
{
    setObjectName(QStringLiteral("lvSpots"));
    // The single current row is the drag's source. The built-in item drag stays off, so only
    // StartDrag's own drag runs.
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setUniformItemSizes(true);
    setDragEnabled(false);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setFont(RowFont(10));
    QPalette pal = palette();
    pal.setColor(QPalette::Base, QColor(255, 251, 240));
    setPalette(pal);
}

bool TSpotRowsView::DragOver(TTDragObject &drag, const QPoint &)
{
    // Only a drag this list started is accepted.
    return drag.Control() == this;
}

void TSpotRowsView::DragDrop(TTDragObject &drag, const QPoint &local)
{
    if (drag.Control() != this)
        return;
    // The drop point is in the view's coordinates, while indexAt works in the viewport's, hence
    // the mapping.
    const QModelIndex index = indexAt(viewport()->mapFrom(this, local));
    const int from = currentIndex().row();
    if (index.isValid() && from >= 0 && index.row() != from && OnRowDropped)
        OnRowDropped(from, index.row());
}

void TSpotRowsView::mousePressEvent(QMouseEvent *event)
{
    QListView::mousePressEvent(event);
    // Only a left press on a row can start a drag; a press on empty space below the rows clears
    // the flag.
    m_leftDown = event->button() == Qt::LeftButton && indexAt(event->position().toPoint()).isValid();
    m_pressed = event->position().toPoint();
}

void TSpotRowsView::mouseMoveEvent(QMouseEvent *event)
{
    // The flag is cleared first, so one press starts at most one drag. The move that starts it is
    // not passed to QListView.
    if (m_leftDown && (event->position().toPoint() - m_pressed).manhattanLength() >= QApplication::startDragDistance()) {
        m_leftDown = false;
        StartDrag(viewport()->mapToGlobal(event->position().toPoint()));
        return;
    }
    QListView::mouseMoveEvent(event);
}

void TSpotRowsView::mouseReleaseEvent(QMouseEvent *event)
{
    // A click released without enough movement never starts a drag.
    m_leftDown = false;
    QListView::mouseReleaseEvent(event);
}

void TSpotRowsView::mouseDoubleClickEvent(QMouseEvent *event)
{
    // The callback gets the row under the pointer, not the current row.
    QListView::mouseDoubleClickEvent(event);
    const QModelIndex index = indexAt(event->position().toPoint());
    if (event->button() == Qt::LeftButton && index.isValid() && OnRowDoubleClicked)
        OnRowDoubleClicked(index.row());
}

void TSpotRowsView::StartDrag(const QPoint &global)
{
    // With no current row there is nothing to drag.
    if (currentIndex().row() < 0)
        return;
    QImage picture(30, 50, QImage::Format_RGB32);
    picture.fill(QColor(0, 128, 255));
    {
        QPainter p(&picture);
        p.setPen(QColor(192, 192, 192));
        // A 1-pixel grey border on the picture's outermost pixels, 0..29 by 0..49.
        p.drawRect(0, 0, 29, 49);
    }
    // m_drag owns the drag until it finishes. On Finished the pointer is released and the object
    // is deleted later, because it is still emitting the signal.
    m_drag = std::make_unique<TTDragObject>(this, &picture);
    QObject::connect(m_drag.get(), &TTDragObject::Finished, this, [this] {
        if (m_drag)
            m_drag.release()->deleteLater();
    });
    m_drag->Begin(global);
}
