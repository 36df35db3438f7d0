#include "editors/explorers/Fr_swfexplorer.h"

#include "app/Udm.h"
#include "editors/explorers/Uexplorerlistview.h"
#include "editors/explorers/Uexplorermodel.h"
#include "model/Ulngstrings.h"
#include "platform/Ulevelbitmap.h"
#include "widgets/Upicturepane.h"

#include <QBoxLayout>
#include <QItemSelectionModel>
#include <QLabel>
#include <QToolBar>

namespace {

const QString SwfLogoResource = QStringLiteral(":/images/ID_SWF_LOGO.bmp");
// The default background of the preview.
const QColor Navy(0, 0, 128);

} // namespace

QList<TColorItem> StandardColorItems()
{
    static const QRgb colours[] = {
        0x000000, 0x800000, 0x008000, 0x808000, 0x000080, 0x800080, 0x008080, 0x808080, 0xC0C0C0, 0xFF0000,
        0x00FF00, 0xFFFF00, 0x0000FF, 0xFF00FF, 0x00FFFF, 0xFFFFFF, 0xC0DCC0, 0xA6CAF0, 0xFFFBF0, 0xA0A0A4,
    };
    // Their names are messages 3 ("Black") to 22 ("Medium gray"), in this order.
    QList<TColorItem> items;
    int name = 3;
    for (const QRgb rgb : colours)
        items.append(TColorItem{Msg(name++), QColor(rgb)});
    return items;
}

TfSWFExplorer::TfSWFExplorer(QWidget *owner, const QStringList *extensions) : TfPreviewExplorer(owner, extensions)
{
    setObjectName(QStringLiteral("fSWFExplorer"));
    Extensions << QStringLiteral(".swf");
    ExtensionsChanged();

    SWF = new TPicturePane(pPreview);
    SWF->setObjectName(QStringLiteral("SWF"));
    SWF->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    SWF->SetPicture(QImage(SwfLogoResource));
    lbSWFInfo = new QLabel(pPreview);
    lbSWFInfo->setObjectName(QStringLiteral("lbSWFInfo"));
    lbSWFInfo->setWordWrap(true);
    PreviewLayout()->addWidget(SWF, 1);
    PreviewLayout()->addWidget(lbSWFInfo, 0);

    ToolButton4 = tbList->addSeparator();
    ToolButton4->setObjectName(QStringLiteral("ToolButton4"));
    cbBkgColor = new TColorBox(tbList);
    cbBkgColor->setObjectName(QStringLiteral("cbBkgColor"));
    cbBkgColor->setFixedWidth(170);
    cbBkgColor->setMaxVisibleItems(16);
    cbBkgColor->SetOnGetColors([](TColorBox *, QList<TColorItem> &items) { items = StandardColorItems(); });
    cbBkgColor->setCurrentIndex(cbBkgColor->findData(Navy));
    tbList->addWidget(cbBkgColor);
    SWF->SetBackground(BackgroundColor());

    connect(LV->SelectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex &current) { LVChange(current); });
    connect(LV->SelectionModel(), &QItemSelectionModel::selectionChanged, this,
            [this] { LVChange(LV->CurrentIndex()); });
    connect(cbBkgColor, &QComboBox::activated, this, [this] { cbBkgColorSelect(); });
}

QColor TfSWFExplorer::BackgroundColor() const
{
    const QColor colour = cbBkgColor->SelectedColor();
    return colour.isValid() ? colour : QColor(LevelPaletteRgb(0));
}

int32_t TfSWFExplorer::BackgroundColorValue() const
{
    const QColor colour = BackgroundColor();
    return int32_t(colour.red() | (colour.green() << 8) | (colour.blue() << 16));
}

void TfSWFExplorer::BindLevelColors()
{
    const bool blocked = cbBkgColor->blockSignals(true);
    cbBkgColor->SetOnGetColors([](TColorBox *box, QList<TColorItem> &items) {
        if (DM)
            DM->ColorBoxGetColors(box, items);
        else
            items = LevelColorItems();
    });
    cbBkgColor->setCurrentIndex(-1);
    cbBkgColor->blockSignals(blocked);
    SWF->SetBackground(BackgroundColor());
}

void TfSWFExplorer::ApplyLanguage()
{
    const int selected = cbBkgColor->currentIndex();
    if (DM)
        DM->LanguageChanger.Apply(this, objectName());
    RefreshColorBox(cbBkgColor);
    // A box without a choice keeps none (the rebuilt list would choose its first entry).
    if (selected < 0) {
        const bool blocked = cbBkgColor->blockSignals(true);
        cbBkgColor->setCurrentIndex(-1);
        cbBkgColor->blockSignals(blocked);
    }
    ListModel()->RefreshTexts();
}

void TfSWFExplorer::LVChange(const QModelIndex &item)
{
    if (!item.isValid() || !LV->SelectionModel()->isSelected(item) || IsFolderEntry(item))
        return;
    const QString path = EntryPath(item);
    if (path.isEmpty() || path == m_movie)
        return;
    SelectedFile = path;
    m_movie = path;
    SWF->update();
    if (OnChange)
        OnChange(this);
}

void TfSWFExplorer::cbBkgColorSelect()
{
    SWF->SetBackground(BackgroundColor());
}
