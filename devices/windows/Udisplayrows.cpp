/*
 * Fills and sets up the rows of the display lists: the column texts of a TVX5Display, the row
 * colour and a bold size column, the small picture of a display kind, and the fixed look of the
 * list view that holds the rows.
 */
#include "devices/windows/Udisplayrows.h"

#include "app/Udm.h"
#include "app/Uimagelists.h"
#include "app/Ulistviewhelpers.h"
#include "model/Uhelpers.h"
#include "model/Utvx5display.h"

#include <QHeaderView>
#include <QPixmap>
#include <QTreeWidget>

#include <array>

void SetDisplayRowTexts(QTreeWidgetItem *item, const TVX5Display &display)
{
    item->setText(dcName, display.Name);
    item->setText(dcIP, display.IP);
    item->setText(dcPort, QString::number(display.Port));
    item->setText(dcKind, DisplayKindText(display.DisplayType));
    item->setText(dcSize, DisplaySizeText(display.Width, display.Height, display.pixelWidth, display.pixelHeight));
    item->setText(dcModule, BoardTypeText(display.BoardType));
}

void SetDisplayRow(QTreeWidgetItem *item, const TVX5Display &display)
{
    SetDisplayRowTexts(item, display);
    SetDisplayItemFontColor(item, display);
    // Starts from the item's current font of the size column, so only boldness changes.
    QFont bold = item->font(dcSize);
    bold.setBold(true);
    item->setFont(dcSize, bold);
}

QIcon DisplayKindIcon(uint8_t displayType)
{
    // Kind 255 takes the warning picture from the DM image lists; without DM there is no icon.
    if (displayType == 255)
        return DM ? DM->Images.il16x16Std.Icon(Img16::DisplayIncomplete) : QIcon();
    if (displayType > 3)
        return QIcon();
    // The format pictures of the kind-and-size dialog, made small once.
    static const std::array<QIcon, 4> formats = [] {
        std::array<QIcon, 4> icons;
        for (int f = 0; f < 4; ++f) {
            const QPixmap picture(DisplayFormatResource(f));
            if (!picture.isNull())
                icons[static_cast<size_t>(f)] =
                    QIcon(picture.scaled(16, 16, Qt::KeepAspectRatio, Qt::SmoothTransformation));
        }
        return icons;
    }();
    return formats[displayType];
}

void SetUpDisplayListView(QTreeWidget *view, int columns)
{
    view->setColumnCount(columns);
    view->setRootIsDecorated(false);
    view->setItemsExpandable(false);
    view->setUniformRowHeights(true);
    view->setSelectionMode(QAbstractItemView::SingleSelection);
    view->setSelectionBehavior(QAbstractItemView::SelectRows);
    view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    view->setSortingEnabled(false);
    view->setIconSize(QSize(16, 16));
    view->setAllColumnsShowFocus(true);
    // Header clicks do nothing, in line with sorting being off.
    view->header()->setSectionsClickable(false);
    view->header()->setStretchLastSection(false);
}
