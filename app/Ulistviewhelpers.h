#pragma once
// Helpers for the list views of displays and for the level colour boxes.

#include <QColor>
#include <QComboBox>
#include <QList>
#include <QString>

#include <functional>

class QTreeView;
class QTreeWidgetItem;
class TVX5Display;

// Gives every column the larger of its content width and its header width.
void AutoSizeColumns(QTreeView *view);

// Text colour of a display's row: red when its kind or module type is not chosen or its
// board addresses are incomplete, navy for a double-sided display, black otherwise.
QColor DisplayItemFontColor(const TVX5Display &display);
// Colours every column of the row with DisplayItemFontColor.
void SetDisplayItemFontColor(QTreeWidgetItem *item, const TVX5Display &display);

// One entry of a colour box: its text and its colour.
struct TColorItem
{
    QString text;
    QColor color;
};

// A drop-down list of colours whose entries come from a handler, so that they can be
// built again (after a language change, for instance) with RefreshColorBox.
class TColorBox : public QComboBox
{
    Q_OBJECT

public:
    using TGetColors = std::function<void(TColorBox *box, QList<TColorItem> &items)>;

    explicit TColorBox(QWidget *parent = nullptr);

    // Installs the handler that fills the list and builds the list with it.
    void SetOnGetColors(TGetColors handler);
    // Builds the entries again from the handler, keeping the selected position when the
    // new list still has it.
    void Rebuild();
    // The colour of the selected entry (invalid when none is selected).
    QColor SelectedColor() const;

private:
    TGetColors m_onGetColors;
};

// Makes a colour box build its entries again, so that its handler runs again.
void RefreshColorBox(TColorBox *box);

// The 16 entries of a level colour box: texts "1" to "16", entry k showing level k - 1.
QList<TColorItem> LevelColorItems();
