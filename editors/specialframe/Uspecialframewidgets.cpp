/*
 * Small widgets for the special-frame editor. Each one paints a picture or a line and passes mouse
 * events to callbacks that the editor sets. TEditorWidget sends press, move, release and
 * context-menu events to its std::function members, and runs QWidget's default handling when a
 * member is unset. TRowImage builds on this: a left press followed by a move of the drag distance
 * fires OnStartDrag once. A row drag carries a MIME payload that NewRowDragData writes and
 * RowDragIndex checks when something is dropped.
 */
#include "editors/specialframe/Uspecialframewidgets.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>

namespace {

// The MIME type that row drags travel under; RowDragIndex rejects data without it, so drops from
// elsewhere are ignored.
const QString RowDragFormat = QStringLiteral("application/x-vx5-special-frame-row");

} // namespace

QMimeData *NewRowDragData(char kind, const void *editor, int index)
{
    auto *data = new QMimeData;
    // The payload is ASCII "kind:address:index", with the address written in decimal. For example,
    // kind 'S', an editor at 4096 and row 2 give "S:4096:2". The caller owns the returned object.
    data->setData(RowDragFormat, QByteArray(1, kind) + ':' + QByteArray::number(reinterpret_cast<quintptr>(editor))
                                     + ':' + QByteArray::number(index));
    return data;
}

int RowDragIndex(const QMimeData *data, char kind, const void *editor)
{
    // Null data and data of any other format both give -1.
    if (!data || !data->hasFormat(RowDragFormat))
        return -1;
    const QList<QByteArray> parts = data->data(RowDragFormat).split(':');
    // There must be exactly three fields, a one-byte kind equal to `kind`, and an address equal to
    // `editor`. So "S:4096:2" dropped on a label row ('L'), or on another editor, gives -1.
    if (parts.size() != 3 || parts[0] != QByteArray(1, kind)
        || parts[1].toULongLong() != reinterpret_cast<quintptr>(editor))
        return -1;
    bool ok = false;
    const int index = parts[2].toInt(&ok);
    // A non-numeric or negative index also gives -1, so -1 is the only "not a row of ours" answer.
    return ok && index >= 0 ? index : -1;
}

TEditorWidget::TEditorWidget(QWidget *parent) : QWidget(parent)
{
}

void TEditorWidget::mousePressEvent(QMouseEvent *event)
{
    // When a callback is set, it alone handles the press and QWidget's default does not run; the
    // same pattern holds for move and release.
    if (OnMouseDown)
        OnMouseDown(this, event);
    else
        QWidget::mousePressEvent(event);
}

void TEditorWidget::mouseMoveEvent(QMouseEvent *event)
{
    if (OnMouseMove)
        OnMouseMove(this, event);
    else
        QWidget::mouseMoveEvent(event);
}

void TEditorWidget::mouseReleaseEvent(QMouseEvent *event)
{
    if (OnMouseUp)
        OnMouseUp(this, event);
    else
        QWidget::mouseReleaseEvent(event);
}

void TEditorWidget::contextMenuEvent(QContextMenuEvent *event)
{
    if (OnContextMenu) {
        OnContextMenu(this, event->globalPos());
        // Accepting keeps the event from going on to the parent widget's context menu.
        event->accept();
    } else {
        QWidget::contextMenuEvent(event);
    }
}

TBackgroundView::TBackgroundView(QWidget *parent) : QWidget(parent)
{
    // Qt skips erasing the background before painting, which is sound only because both branches
    // below cover the whole rect.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void TBackgroundView::SetPicture(const QImage &picture)
{
    m_picture = picture;
    update();
}

void TBackgroundView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    if (m_picture.isNull()) {
        painter.fillRect(rect(), Qt::black);
        return;
    }
    // With smoothing off, each display pixel stays a hard-edged square when stretched. A 32 x 16
    // picture in a 320 x 160 widget becomes 10 x 10 blocks.
    painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
    painter.drawImage(rect(), m_picture);
}

TOverlayImage::TOverlayImage(QWidget *parent) : TEditorWidget(parent)
{
    setAttribute(Qt::WA_TranslucentBackground);
    setCursor(Qt::PointingHandCursor);
}

void TOverlayImage::SetPicture(const QImage &picture)
{
    m_picture = picture;
    // The widget takes the picture's size, so its clickable area is exactly the picture.
    resize(picture.size());
    update();
}

void TOverlayImage::paintEvent(QPaintEvent *)
{
    // A null picture paints nothing; with the translucent background, the widget is then
    // invisible.
    if (m_picture.isNull())
        return;
    QPainter painter(this);
    painter.drawImage(0, 0, m_picture);
}

TGuideLine::TGuideLine(Qt::Orientation orientation, QWidget *parent) : TEditorWidget(parent), m_orientation(orientation)
{
    setCursor(orientation == Qt::Horizontal ? Qt::SplitVCursor : Qt::SplitHCursor);
}

QColor TGuideLine::PenColor()
{
    return QColor(0, 255, 0);
}

void TGuideLine::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    // The strip is filled black, then the dotted line runs along its top edge (horizontal) or left
    // edge (vertical); the -1 keeps the line's end inside the widget.
    painter.fillRect(rect(), Qt::black);
    QPen pen(PenColor());
    pen.setStyle(Qt::DotLine);
    pen.setWidth(1);
    painter.setPen(pen);
    if (m_orientation == Qt::Horizontal)
        painter.drawLine(0, 0, width() - 1, 0);
    else
        painter.drawLine(0, 0, 0, height() - 1);
}

TBandShape::TBandShape(QWidget *parent) : QWidget(parent)
{
    // Mouse events pass through the band to the widgets under it, so a drag that shows the band
    // keeps reaching them.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_TranslucentBackground);
}

void TBandShape::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    QPen pen(QColor(166, 202, 240)); // sky blue
    pen.setStyle(Qt::DashDotDotLine);
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    // Shrinking by one keeps the right and bottom edges of the outline inside: a 10 x 10 widget
    // draws its edges at 0 and 9.
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
}

TRowImage::TRowImage(QWidget *parent) : TEditorWidget(parent)
{
}

void TRowImage::paintEvent(QPaintEvent *)
{
    // Without a painter callback, the row image stays empty.
    if (!OnPaint)
        return;
    QPainter painter(this);
    OnPaint(this, painter);
}

void TRowImage::mousePressEvent(QMouseEvent *event)
{
    // Only a left press arms a drag; the press point is kept for the distance test, and the press
    // is still reported.
    m_armed = event->button() == Qt::LeftButton;
    m_pressed = event->position().toPoint();
    TEditorWidget::mousePressEvent(event);
}

void TRowImage::mouseMoveEvent(QMouseEvent *event)
{
    // The distance is Manhattan: a press at (5,5) and a move to (9,7) give 4 + 2 = 6, which starts
    // the drag if the drag distance is 6 or less.
    if (m_armed && (event->buttons() & Qt::LeftButton)
        && (event->position().toPoint() - m_pressed).manhattanLength() >= QApplication::startDragDistance()) {
        // Disarming first means one press starts at most one drag; the move that starts it is not
        // reported to OnMouseMove.
        m_armed = false;
        if (OnStartDrag)
            OnStartDrag(this);
        return;
    }
    TEditorWidget::mouseMoveEvent(event);
}
