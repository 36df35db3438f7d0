/*
 * Helpers for the display lists and the level colour boxes: column sizing, a row colour worked out
 * from a display's state, and a combo box whose colour entries come from a handler. TColorBox
 * keeps the handler, and Rebuild fills the list from it on SetOnGetColors and on each
 * RefreshColorBox.
 */
#include "app/Ulistviewhelpers.h"

#include <QHeaderView>
#include <QPixmap>
#include <QTreeView>
#include <QTreeWidgetItem>

#include <algorithm>

#include "model/Uglobaldefs.h"
#include "model/Utvx5display.h"

namespace {

// A colour value with red in the low byte, then green, then blue.
QColor FromColorValue(int32_t value)
{
    // Example: 0x00FF8000 gives red 0x00, green 0x80, blue 0xFF.
    return QColor(value & 0xFF, (value >> 8) & 0xFF, (value >> 16) & 0xFF);
}

constexpr int SwatchSize = 12;

} // namespace

void AutoSizeColumns(QTreeView *view)
{
    if (!view || !view->model())
        return;
    QHeaderView *header = view->header();
    const QAbstractItemView *items = view; // the content width is public there
    const int columns = view->model()->columnCount(view->rootIndex());
    for (int c = 0; c < columns; ++c) {
        const int content = items->sizeHintForColumn(c);
        const int caption = header ? header->sectionSizeHint(c) : 0;
        // Example: content 80 and caption 120 give 120, so the caption is never cut.
        view->setColumnWidth(c, std::max(content, caption));
    }
}

QColor DisplayItemFontColor(const TVX5Display &display)
{
    if (display.DisplayType == 255 || display.BoardType == BoardTypeNone || !display.AddressesComplete())
        return QColor(0xFF, 0x00, 0x00);
    if (display.DisplayType == 1 || display.DisplayType == 3)
        return QColor(0x00, 0x00, 0x80);
    return QColor(0x00, 0x00, 0x00);
}

void SetDisplayItemFontColor(QTreeWidgetItem *item, const TVX5Display &display)
{
    if (!item)
        return;
    const QColor colour = DisplayItemFontColor(display);
    // Column 0 is coloured even on an item that has no columns yet.
    for (int c = 0; c < std::max(1, item->columnCount()); ++c)
        item->setForeground(c, colour);
}

TColorBox::TColorBox(QWidget *parent) : QComboBox(parent)
{
    setIconSize(QSize(SwatchSize, SwatchSize));
}

void TColorBox::SetOnGetColors(TGetColors handler)
{
    m_onGetColors = std::move(handler);
    Rebuild();
}

void TColorBox::Rebuild()
{
    const int selected = currentIndex();
    QList<TColorItem> items;
    if (m_onGetColors)
        m_onGetColors(this, items);
    // Signals stay blocked while the list is cleared and refilled, so listeners see no index
    // changes in between; the earlier blocking state is put back afterwards.
    const bool blocked = blockSignals(true);
    clear();
    for (const TColorItem &item : items) {
        QPixmap swatch(SwatchSize, SwatchSize);
        swatch.fill(item.color);
        addItem(QIcon(swatch), item.text, item.color);
    }
    // Example: with entry 5 selected and 3 new entries, the selection falls to entry 0; with no
    // entries, to none (-1).
    setCurrentIndex(selected >= 0 && selected < count() ? selected : (count() > 0 ? 0 : -1));
    blockSignals(blocked);
}

QColor TColorBox::SelectedColor() const
{
    return currentIndex() < 0 ? QColor() : currentData().value<QColor>();
}

void RefreshColorBox(TColorBox *box)
{
    if (box)
        box->Rebuild();
}

QList<TColorItem> LevelColorItems()
{
    QList<TColorItem> items;
    for (int k = 1; k <= 16; ++k)
        items.append(TColorItem{QString::number(k), FromColorValue(LevelColors[static_cast<size_t>(k - 1)])});
    return items;
}
