// Row colours of the display lists, column fitting and the level colour boxes.
#include <gtest/gtest.h>

#include <QHeaderView>
#include <QTreeWidget>

#include "app/Ulistviewhelpers.h"
#include "model/Utvx5display.h"

namespace {

// Builds a display through SetKind with the given display and board types; only when addressed is
// true does every board get the address 1A2B, otherwise the boards keep whatever address SetKind
// leaves them.
TVX5Display Display(uint8_t displayType, eBoardType boardType, bool addressed)
{
    TVX5Display d;
    d.SetKind(2, 1, displayType, boardType, false);
    if (addressed) {
        for (TBoard &b : d.boards)
            b.address = QStringLiteral("1A2B");
    }
    return d;
}

} // namespace

TEST(ListViewHelpers, DisplayRowColours)
{
    const QColor red(0xFF, 0, 0), navy(0, 0, 0x80), black(0, 0, 0);
    struct Case
    {
        uint8_t displayType;
        eBoardType boardType;
        bool addressed;
        QColor colour;
    };
    // In these cases, types 1/0 and 3/2 give navy and 0/0 and 2/1 give black when addressed. A 255
    // in either type gives red. An unaddressed display is red even with types that are navy when
    // addressed (1/0).
    const Case cases[] = {
        {1, 0, true, navy},  {3, 2, true, navy},   {0, 0, true, black},   {2, 1, true, black},
        {255, 0, true, red}, {0, 255, true, red},  {1, 0, false, red},    {255, 255, false, red},
    };
    for (const Case &c : cases) {
        const TVX5Display d = Display(c.displayType, c.boardType, c.addressed);
        EXPECT_EQ(DisplayItemFontColor(d), c.colour)
            << int(c.displayType) << "/" << int(c.boardType) << "/" << c.addressed;
    }
    QTreeWidget list;
    list.setColumnCount(3);
    auto *item = new QTreeWidgetItem(&list, QStringList{QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")});
    // SetDisplayItemFontColor must colour all three columns of the row, not only the first, as the
    // loop below checks.
    SetDisplayItemFontColor(item, Display(1, 0, true));
    for (int col = 0; col < 3; ++col)
        EXPECT_EQ(item->foreground(col).color(), navy);
}

TEST(ListViewHelpers, ColumnsFitTheWiderOfContentAndHeader)
{
    QTreeWidget list;
    list.setHeaderLabels({QStringLiteral("A very long header caption"), QStringLiteral("IP")});
    // The first column has a long header over a one-letter cell and the second the reverse, so
    // each column exercises a different side of the max below.
    new QTreeWidgetItem(&list, QStringList{QStringLiteral("x"), QStringLiteral("192.168.100.200 and more text")});
    list.resize(600, 300);
    list.header()->setStretchLastSection(false); // a stretched last column fills the view instead
    AutoSizeColumns(&list);
    const QAbstractItemView &items = list;
    EXPECT_GE(list.columnWidth(0), list.header()->sectionSizeHint(0));
    EXPECT_GE(list.columnWidth(1), items.sizeHintForColumn(1));
    EXPECT_EQ(list.columnWidth(0), std::max(list.header()->sectionSizeHint(0), items.sizeHintForColumn(0)));
    EXPECT_EQ(list.columnWidth(1), std::max(list.header()->sectionSizeHint(1), items.sizeHintForColumn(1)));
    AutoSizeColumns(nullptr); // no list, nothing happens
}

TEST(ListViewHelpers, ColorBoxRebuildsFromItsHandler)
{
    // Sixteen levels labelled 1 to 16 whose red rises by 17 a step: level 1 is 0, level 2 is 17,
    // level 16 is 15 × 17 = 255.
    const QList<TColorItem> levels = LevelColorItems();
    ASSERT_EQ(levels.size(), 16);
    EXPECT_EQ(levels[0].text, QStringLiteral("1"));
    EXPECT_EQ(levels[0].color, QColor(0, 0, 0));
    EXPECT_EQ(levels[1].color, QColor(17, 0, 0));
    EXPECT_EQ(levels[15].text, QStringLiteral("16"));
    EXPECT_EQ(levels[15].color, QColor(255, 0, 0));

    TColorBox box;
    int calls = 0;
    QString prefix = QStringLiteral("Level ");
    // Setting the handler runs it at once, so the box is filled and calls is 1 before any refresh;
    // the handler must clear the list itself, since it is refilled on every call.
    box.SetOnGetColors([&](TColorBox *, QList<TColorItem> &items) {
        ++calls;
        items.clear();
        for (const TColorItem &level : LevelColorItems())
            items.append(TColorItem{prefix + level.text, level.color});
    });
    EXPECT_EQ(calls, 1);
    ASSERT_EQ(box.count(), 16);
    EXPECT_EQ(box.currentIndex(), 0);
    box.setCurrentIndex(5);
    prefix = QStringLiteral("Niveau ");
    // The refresh calls the handler again and keeps the chosen index: index 5 is level 6, whose
    // red is 5 × 17 = 85, now under the new prefix.
    RefreshColorBox(&box);
    EXPECT_EQ(calls, 2);
    EXPECT_EQ(box.itemText(0), QStringLiteral("Niveau 1"));
    EXPECT_EQ(box.currentIndex(), 5);
    EXPECT_EQ(box.SelectedColor(), QColor(85, 0, 0));
    // A null box is accepted, like the null list given to AutoSizeColumns.
    RefreshColorBox(nullptr);
}
