/*
 * Wires colour boxes to the level-colour list and converts between QColor and the stored colour
 * values, which keep red in bits 0 to 7, green in 8 to 15 and blue in 16 to 23.
 */
#include "widgets/Ulevelcolorbox.h"

#include "app/Udm.h"
#include "app/Ulistviewhelpers.h"
#include "model/Uglobaldefs.h"

#include <QSignalBlocker>

void BindLevelColorBox(TColorBox *box)
{
    if (!box)
        return;
    const QSignalBlocker blocker(box);
    box->SetOnGetColors([](TColorBox *b, QList<TColorItem> &items) {
        if (DM)
            DM->ColorBoxGetColors(b, items);
        else
            items = LevelColorItems();
    });
    box->setCurrentIndex(box->count() > 0 ? 0 : -1);
}

bool SelectLevelColor(TColorBox *box, int32_t colorValue)
{
    if (!box)
        return false;
    const QColor wanted = ColorOfValue(colorValue);
    for (int i = 0; i < box->count(); ++i) {
        // rgb() is compared, so red, green and blue must match whatever the alpha; the first match
        // wins.
        if (box->itemData(i).value<QColor>().rgb() == wanted.rgb()) {
            const QSignalBlocker blocker(box);
            box->setCurrentIndex(i);
            return true;
        }
    }
    return false;
}

int32_t SelectedLevelColor(const TColorBox *box)
{
    const QColor color = box ? box->SelectedColor() : QColor();
    return color.isValid() ? ValueOfColor(color) : LevelColors[0];
}

QColor ColorOfValue(int32_t colorValue)
{
    // The top byte is ignored: 0x00336699 gives red 0x99, green 0x66, blue 0x33.
    return QColor(colorValue & 0xFF, (colorValue >> 8) & 0xFF, (colorValue >> 16) & 0xFF);
}

int32_t ValueOfColor(const QColor &color)
{
    return static_cast<int32_t>(color.red() | (color.green() << 8) | (color.blue() << 16));
}
