#pragma once
// The view of the module addressing grid: a scrolling grid of 50 x 20-pixel cells with one
// fixed header row and column (the column and row numbers), painted from a TAddressGrid
// (no item object per cell). The view draws, scrolls, turns the pointer into cells and
// keeps the selection's anchor; what keys and clicks mean is the addressing window's.
//
// Cells are counted as the model counts them: data cells from 1, the header row and column
// 0. Scrolling moves whole cells, the headers stay where they are.

#include "devices/Uaddressgrid.h"

#include <QAbstractScrollArea>
#include <QFont>
#include <QVariantList>

#include <optional>

class TAddressGridView : public QAbstractScrollArea
{
    Q_OBJECT

public:
    // Width of the lines between cells.
    static constexpr int LineWidth = 1;
    static constexpr int ColumnPitch = AddressCellWidth + LineWidth;
    static constexpr int RowPitch = AddressCellHeight + LineWidth;

    TAddressGridView(TAddressGrid &grid, QWidget *parent = nullptr);

    // The model's shape changed (a new display, an import): scroll ranges and repaint.
    void GridChanged();

    // First data column and row shown right of and under the headers.
    int LeftColumn() const;
    int TopRow() const;
    // The cell's rectangle in the viewport (without the lines around it); empty for a data
    // cell scrolled out of view.
    QRect CellRect(int column, int row) const;
    // The cell under a viewport point (headers included); std::nullopt outside the cells.
    std::optional<TGridCell> CellAt(const QPoint &point) const;
    // Scrolls so the data cell is shown.
    void ScrollTo(int column, int row);
    // Selects from the anchor to the cell (a single cell without anchor) and shows it.
    void SelectCell(int column, int row, bool extend = false);

    // Paints the cells that meet the area (viewport coordinates).
    void Paint(QPainter &painter, const QRect &area) const;

    // The data cells shown, for the look-in switch (app/Uintrospection.h): one map a cell
    // with "col", "row" and "rect" (a QRect in this widget's coordinates, the part in view).
    Q_INVOKABLE QVariantList ShownCells() const;

signals:
    // A key pressed on the grid; a handler accepts the event when it took it, otherwise the
    // view moves the selection (arrows, Home, End, Page Up, Page Down).
    void KeyDown(QKeyEvent *event);
    // A press on a cell (after the selection moved to it), a double click, a move of the
    // pointer over the grid (viewport point; no button needed) and a scroll.
    void CellPressed(int column, int row);
    void CellDoubleClicked(int column, int row);
    void PointerMoved(const QPoint &point);
    void TopLeftChanged();

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void scrollContentsBy(int dx, int dy) override;
    void keyPressEvent(QKeyEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;

private:
    void UpdateScrollBars();
    // Data columns and rows that fit wholly beside and under the headers.
    int VisibleColumns() const;
    int VisibleRows() const;
    void Navigate(QKeyEvent *event);

    TAddressGrid &m_grid;
    TGridCell m_anchor{1, 1};
    TGridCell m_moving{1, 1}; // the corner that the keys and the pointer move
    QFont m_font;
    QFont m_bold;
};
