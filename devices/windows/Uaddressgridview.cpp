/*
 * Draws the addressing grid straight from the TAddressGrid model, maps viewport points to cells
 * and moves the selection by keys and pointer. The scroll bar values count the data columns and
 * rows hidden before the view, so LeftColumn and TopRow are value + 1, and CellRect, CellAt and
 * Paint derive every position from them and the pitches. The view keeps the selection's anchor and
 * moving corner itself and pushes each new range to the model with Select, while GridChanged
 * reloads both corners from the model. Keys go first to the KeyDown handlers and fall back to
 * Navigate only when left unaccepted.
 */
#include "devices/windows/Uaddressgridview.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>

#include <algorithm>
#include <vector>

namespace {

const QColor LineColor(0xC0, 0xC0, 0xC0);
const QColor OutsideColor(0xFF, 0xFB, 0xF0); // cream, right of and under the cells
// Width of the black bar drawn on a cell's right edge where the cell look asks for a face
// separator.
constexpr int SeparatorWidth = 2;

} // namespace

TAddressGridView::TAddressGridView(TAddressGrid &grid, QWidget *parent)
    : QAbstractScrollArea(parent)
    , m_grid(grid)
{
    setObjectName(QStringLiteral("SG"));
    setFocusPolicy(Qt::StrongFocus);
    viewport()->setMouseTracking(true);
    // Paint fills every pixel of the area, the cream outside colour first, so Qt need not clear
    // the viewport before painting.
    viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
    m_font = font();
    m_bold = m_font;
    m_bold.setBold(true);
    // Takes the first selection and the scroll ranges from the model.
    GridChanged();
}

void TAddressGridView::GridChanged()
{
    const TGridRange s = m_grid.Selection();
    m_anchor = {s.left, s.top};
    m_moving = {s.right, s.bottom};
    UpdateScrollBars();
    viewport()->update();
}

int TAddressGridView::VisibleColumns() const
{
    // One pitch is taken off for the fixed header column; for a pitch of 51, a 520-pixel viewport
    // gives (520 - 51) / 51 = 9 columns. At least 1, so page steps and ranges stay positive on a
    // tiny viewport.
    return std::max(1, (viewport()->width() - ColumnPitch) / ColumnPitch);
}

int TAddressGridView::VisibleRows() const
{
    return std::max(1, (viewport()->height() - RowPitch) / RowPitch);
}

void TAddressGridView::UpdateScrollBars()
{
    // The maximum is the number of columns that can stay hidden left of the view, so the last
    // column can be scrolled up to the right edge; a grid that fits gets the range 0..0.
    horizontalScrollBar()->setRange(0, std::max(0, m_grid.Columns() - VisibleColumns()));
    horizontalScrollBar()->setPageStep(VisibleColumns());
    verticalScrollBar()->setRange(0, std::max(0, m_grid.Rows() - VisibleRows()));
    verticalScrollBar()->setPageStep(VisibleRows());
}

int TAddressGridView::LeftColumn() const
{
    // Value 0 means data column 1 stands first beside the header.
    return horizontalScrollBar()->value() + 1;
}

int TAddressGridView::TopRow() const
{
    return verticalScrollBar()->value() + 1;
}

QRect TAddressGridView::CellRect(int column, int row) const
{
    // Index 0 (a header) is allowed here; anything past the model's count gives an empty
    // rectangle.
    if (column < 0 || row < 0 || column > m_grid.Columns() || row > m_grid.Rows())
        return {};
    int x = 0;
    if (column > 0) {
        if (column < LeftColumn())
            return {};
        // Header cells sit at 0 and the first shown data column one pitch further; with LeftColumn
        // 5, column 7 gets x = (7 - 5 + 1) * ColumnPitch = 3 pitches.
        x = (column - LeftColumn() + 1) * ColumnPitch;
    }
    int y = 0;
    if (row > 0) {
        if (row < TopRow())
            return {};
        y = (row - TopRow() + 1) * RowPitch;
    }
    // Only the cell itself: the LineWidth gap up to the next pitch is left to the line-coloured
    // ground.
    return {x, y, AddressCellWidth, AddressCellHeight};
}

QVariantList TAddressGridView::ShownCells() const
{
    QVariantList cells;
    const QRect view = viewport()->rect();
    // Walks every remaining row and column of the model; the intersection with the viewport drops
    // those out of view.
    for (int r = TopRow(); r <= m_grid.Rows(); ++r)
        for (int c = LeftColumn(); c <= m_grid.Columns(); ++c) {
            const QRect shown = CellRect(c, r).intersected(view);
            if (shown.isEmpty())
                continue;
            cells << QVariantMap{{QStringLiteral("col"), c},
                                 {QStringLiteral("row"), r},
                                 {QStringLiteral("rect"), shown.translated(viewport()->pos())}};
        }
    return cells;
}

std::optional<TGridCell> TAddressGridView::CellAt(const QPoint &point) const
{
    if (point.x() < 0 || point.y() < 0)
        return std::nullopt;
    // Points within the first pitch are the header (0); further on, the number of whole pitches is
    // added to LeftColumn, so x = 130 with pitch 51 and LeftColumn 1 gives 1 + 79 / 51 = 2.
    const int column = point.x() < ColumnPitch ? 0 : LeftColumn() + (point.x() - ColumnPitch) / ColumnPitch;
    const int row = point.y() < RowPitch ? 0 : TopRow() + (point.y() - RowPitch) / RowPitch;
    // Only the far side needs checking, since no column left of LeftColumn can come out of the
    // formula.
    if (column > m_grid.Columns() || row > m_grid.Rows())
        return std::nullopt;
    return TGridCell{column, row};
}

void TAddressGridView::ScrollTo(int column, int row)
{
    // Header indices (0) never scroll.
    if (column >= 1) {
        if (column < LeftColumn())
            horizontalScrollBar()->setValue(column - 1);
        else if (column >= LeftColumn() + VisibleColumns())
            horizontalScrollBar()->setValue(column - VisibleColumns());
    }
    if (row >= 1) {
        if (row < TopRow())
            verticalScrollBar()->setValue(row - 1);
        else if (row >= TopRow() + VisibleRows())
            verticalScrollBar()->setValue(row - VisibleRows());
    }
}

void TAddressGridView::SelectCell(int column, int row, bool extend)
{
    // An empty model has no data cell to select.
    if (m_grid.Columns() < 1 || m_grid.Rows() < 1)
        return;
    // Clamped to the data cells, so keys and pointer moves past an edge stop at the first or last
    // cell.
    const TGridCell cell{std::clamp(column, 1, m_grid.Columns()), std::clamp(row, 1, m_grid.Rows())};
    if (!extend)
        m_anchor = cell;
    m_moving = cell;
    // The corners are passed as they stand; the anchor may lie right of or below the moving
    // corner.
    m_grid.Select({m_anchor.column, m_anchor.row, m_moving.column, m_moving.row});
    ScrollTo(cell.column, cell.row);
    viewport()->update();
}

void TAddressGridView::Paint(QPainter &p, const QRect &area) const
{
    // The lines are what the cells leave free of the line-coloured ground.
    const int lastColumn = std::min(m_grid.Columns(), LeftColumn() + VisibleColumns());
    // VisibleColumns counts whole cells, so LeftColumn + VisibleColumns adds the partly shown cell
    // at the edge, cut to the model's count.
    const int lastRow = std::min(m_grid.Rows(), TopRow() + VisibleRows());
    // Header plus lastColumn - LeftColumn + 1 data pitches; LeftColumn 1 and lastColumn 10 give 11
    // pitches of line-coloured ground.
    const int gridRight = (lastColumn - LeftColumn() + 2) * ColumnPitch;
    const int gridBottom = (lastRow - TopRow() + 2) * RowPitch;
    p.fillRect(area, OutsideColor);
    p.fillRect(area.intersected(QRect(0, 0, gridRight, gridBottom)), LineColor);

    // Outlines and separators are gathered while cells are filled and drawn after all fills, so no
    // later cell covers them.
    std::vector<QLine> dotted;
    std::vector<QRect> separators;
    const auto paintCell = [&](int c, int r) {
        const QRect cell = CellRect(c, r);
        if (cell.isEmpty() || !cell.intersects(area))
            return;
        const TCellLook look = m_grid.CellLook(c, r);
        p.fillRect(cell, QColor::fromRgb(look.background));
        if (look.lowerHalf)
            p.fillRect(cell.x(), cell.y() + cell.height() / 2, cell.width(), cell.height() - cell.height() / 2,
                       QColor::fromRgb(look.halfColor));
        if (look.outlineLeft)
            dotted.emplace_back(cell.left(), cell.top(), cell.left(), cell.bottom());
        if (look.outlineTop)
            dotted.emplace_back(cell.left(), cell.top(), cell.right(), cell.top());
        if (look.faceSeparator)
            separators.emplace_back(cell.right() + 1 - SeparatorWidth + 1, cell.top(), SeparatorWidth, RowPitch);
        if (look.drawText) {
            const QString text = m_grid.CellText(c, r);
            if (!text.isEmpty()) {
                p.setPen(QColor::fromRgb(look.text));
                p.setFont(look.bold ? m_bold : m_font);
                p.drawText(cell, Qt::AlignCenter, text);
            }
        }
    };
    // The corner first, then the header row, then each row's header cell followed by its data
    // cells.
    paintCell(0, 0);
    for (int c = LeftColumn(); c <= lastColumn; ++c)
        paintCell(c, 0);
    for (int r = TopRow(); r <= lastRow; ++r) {
        paintCell(0, r);
        for (int c = LeftColumn(); c <= lastColumn; ++c)
            paintCell(c, r);
    }
    if (!dotted.empty()) {
        p.setPen(QPen(Qt::black, 1, Qt::DotLine));
        p.drawLines(dotted.data(), static_cast<int>(dotted.size()));
    }
    for (const QRect &s : separators)
        p.fillRect(s, Qt::black);
}

void TAddressGridView::paintEvent(QPaintEvent *event)
{
    QPainter p(viewport());
    // Only the damaged rectangle is repainted.
    Paint(p, event->rect());
}

void TAddressGridView::resizeEvent(QResizeEvent *event)
{
    QAbstractScrollArea::resizeEvent(event);
    // A new viewport size changes how many cells fit, and with it the ranges and page steps.
    UpdateScrollBars();
}

void TAddressGridView::scrollContentsBy(int, int)
{
    // The pixel offsets are not used: the whole viewport is repainted from the new scroll values.
    viewport()->update();
    emit TopLeftChanged();
}

void TAddressGridView::keyPressEvent(QKeyEvent *event)
{
    // Ignored first so that an accepted event afterwards means a KeyDown handler took the key.
    event->ignore();
    emit KeyDown(event);
    if (event->isAccepted())
        return;
    Navigate(event);
}

void TAddressGridView::Navigate(QKeyEvent *event)
{
    const bool extend = event->modifiers() & Qt::ShiftModifier;
    // Moves from the moving corner, never the anchor, so Shift keeps extending the same range.
    TGridCell to = m_moving;
    switch (event->key()) {
    case Qt::Key_Left:
        --to.column;
        break;
    case Qt::Key_Right:
        ++to.column;
        break;
    case Qt::Key_Up:
        --to.row;
        break;
    case Qt::Key_Down:
        ++to.row;
        break;
    case Qt::Key_Home:
        to.column = 1;
        break;
    case Qt::Key_End:
        to.column = m_grid.Columns();
        break;
    case Qt::Key_PageUp:
        // Whole visible rows at a time; SelectCell clamps the result at the first and last row.
        to.row -= VisibleRows();
        break;
    case Qt::Key_PageDown:
        to.row += VisibleRows();
        break;
    default:
        // Any other key is the scroll area's.
        QAbstractScrollArea::keyPressEvent(event);
        return;
    }
    event->accept();
    SelectCell(to.column, to.row, extend);
}

void TAddressGridView::mousePressEvent(QMouseEvent *event)
{
    const std::optional<TGridCell> cell = CellAt(event->position().toPoint());
    if (!cell)
        return;
    // Only a left press on a cell the model calls a data cell moves the selection; header presses
    // still reach CellPressed.
    if (event->button() == Qt::LeftButton && m_grid.IsDataCell(cell->column, cell->row))
        SelectCell(cell->column, cell->row, event->modifiers() & Qt::ShiftModifier);
    emit CellPressed(cell->column, cell->row);
}

void TAddressGridView::mouseMoveEvent(QMouseEvent *event)
{
    const QPoint point = event->position().toPoint();
    if (event->buttons() & Qt::LeftButton) {
        // Dragging the selection; beyond the cells it stops at the last one.
        const int column = point.x() < ColumnPitch ? LeftColumn() - 1 : LeftColumn() + (point.x() - ColumnPitch) / ColumnPitch;
        const int row = point.y() < RowPitch ? TopRow() - 1 : TopRow() + (point.y() - RowPitch) / RowPitch;
        // max(1, …) keeps clamp's upper bound not below its lower one for an empty model;
        // SelectCell then returns at once.
        const TGridCell to{std::clamp(column, 1, std::max(1, m_grid.Columns())),
                           std::clamp(row, 1, std::max(1, m_grid.Rows()))};
        // Moves within the same cell cause no new selection or repaint.
        if (to != m_moving)
            SelectCell(to.column, to.row, true);
    }
    emit PointerMoved(point);
}

void TAddressGridView::mouseDoubleClickEvent(QMouseEvent *event)
{
    const std::optional<TGridCell> cell = CellAt(event->position().toPoint());
    // Only the left button; header cells are reported too.
    if (cell && event->button() == Qt::LeftButton)
        emit CellDoubleClicked(cell->column, cell->row);
}
