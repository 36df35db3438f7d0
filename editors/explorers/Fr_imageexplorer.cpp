/*
 * Image flavour of the preview explorer: picture extensions, a preview pane with a size line, a
 * background colour box and an exclusive group of five placement actions in the list's toolbar.
 * Choosing a file asks a TPicturePreviewLoader for a copy no larger than the pane; PictureLoaded
 * takes only the answer for m_requested, then sets SelectedFile and calls OnChange. Placement and
 * colour changes call OnChange too, but only while a file is shown. The m_reload timer reads the
 * picture again, sharper, once the pane has grown past the bound it was read for.
 */
#include "editors/explorers/Fr_imageexplorer.h"

#include "app/Udm.h"
#include "app/Umsgroutines.h"
#include "editors/explorers/Uexplorerlistview.h"
#include "editors/explorers/Uexplorermodel.h"
#include "model/Ulngstrings.h"
#include "platform/Ulevelbitmap.h"
#include "widgets/Upicturepane.h"
#include "widgets/Upicturepreviewloader.h"

#include <QAction>
#include <QActionGroup>
#include <QBoxLayout>
#include <QItemSelectionModel>
#include <QLabel>
#include <QSplitter>
#include <QToolBar>
#include <QToolButton>

#include <algorithm>

namespace {

// Smallest bound a preview is read into while the pane has not been laid out yet.
constexpr int MinimumBound = 256;

// The entry of the colour box before the owner binds the level colours: no colour.
void NoColourItems(TColorBox *, QList<TColorItem> &items)
{
    // A transparent entry: BackgroundColor rejects any colour that is not opaque and falls back to
    // level colour 0.
    items = {TColorItem{Msg(239), QColor(Qt::transparent)}};
}

} // namespace

TfImageExplorer::TfImageExplorer(QWidget *owner, const QStringList *extensions)
    : TfPreviewExplorer(owner, extensions), ilFill(QStringLiteral("ilFill"))
{
    setObjectName(QStringLiteral("fImageExplorer"));
    // Added to whatever the base set; ExtensionsChanged then applies the list.
    for (const char *e : {".bmp", ".jpg", ".jpeg", ".ico", ".gif", ".png"})
        Extensions << QString::fromLatin1(e);
    ExtensionsChanged();
    LV->SetSortable(false);

    Image = new TPicturePane(pPreview);
    Image->setObjectName(QStringLiteral("Image"));
    Image->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    lbImageInfo = new QLabel(pPreview);
    lbImageInfo->setObjectName(QStringLiteral("lbImageInfo"));
    lbImageInfo->setWordWrap(true);
    lbImageInfo->setAlignment(Qt::AlignCenter);
    // The picture takes all spare room, the information line only what it needs.
    PreviewLayout()->addWidget(Image, 1);
    PreviewLayout()->addWidget(lbImageInfo, 0);

    ToolButton4 = tbList->addSeparator();
    ToolButton4->setObjectName(QStringLiteral("ToolButton4"));
    cbBkgColor = new TColorBox(tbList);
    cbBkgColor->setObjectName(QStringLiteral("cbBkgColor"));
    cbBkgColor->setFixedWidth(170);
    cbBkgColor->setMaxVisibleItems(16);
    cbBkgColor->SetOnGetColors(NoColourItems);
    tbList->addWidget(cbBkgColor);

    ToolBar1 = new QToolBar(tbList);
    ToolBar1->setObjectName(QStringLiteral("ToolBar1"));
    ToolBar1->setIconSize(ilFill.CellSize());
    ToolBar1->setToolButtonStyle(Qt::ToolButtonIconOnly);
    ToolButton5 = ToolBar1->addSeparator();
    ToolButton5->setObjectName(QStringLiteral("ToolButton5"));
    alFill = new QActionGroup(this);
    alFill->setExclusive(true);
    // The tags index the ilFill pictures and are what PlacementMode returns; the creation order
    // sets the button order, not the tag.
    acImageCenter = NewPlacement("acImageCenter", 4, "ToolButton11", ToolButton11);
    acImageFit = NewPlacement("acImageFit", 1, "ToolButton12", ToolButton12);
    acImageFill = NewPlacement("acImageFill", 0, "ToolButton14", ToolButton14);
    acImageStretch = NewPlacement("acImageStretch", 2, "ToolButton13", ToolButton13);
    acImageTile = NewPlacement("acImageTile", 3, "ToolButton15", ToolButton15);
    // Fill (tag 0) is checked from the start, so PlacementMode reports it before any click.
    acImageFill->setChecked(true);
    tbList->addWidget(ToolBar1);

    acSelectAll = new QAction(this);
    acSelectAll->setObjectName(QStringLiteral("acSelectAll"));
    acSelectAll->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_A));
    // Ctrl+A acts only while the focus is within this explorer.
    acSelectAll->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    // Enabled only by SetMultiSelect.
    acSelectAll->setEnabled(false);
    addAction(acSelectAll);

    m_loader = new TPicturePreviewLoader(this);
    // A single shot restarted by each PaneResized, so dragging the splitter reloads once, 150 ms
    // after the last resize.
    m_reload.setSingleShot(true);
    m_reload.setInterval(150);

    // Both a new current row and a selection change lead to LVChange; a repeat for the same path
    // is dropped there.
    connect(LV->SelectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex &current) { LVChange(current); });
    connect(LV->SelectionModel(), &QItemSelectionModel::selectionChanged, this,
            [this] { LVChange(LV->CurrentIndex()); });
    connect(alFill, &QActionGroup::triggered, this, [this] { acImageCenterExecute(); });
    connect(cbBkgColor, &QComboBox::activated, this, [this] { cbBkgColorChange(); });
    connect(acSelectAll, &QAction::triggered, this, [this] { acSelectAllExecute(); });
    connect(m_loader, &TPicturePreviewLoader::Loaded, this,
            [this](quint64, const QString &path, const QImage &picture, QSize fullSize, ePictureError error) {
                PictureLoaded(path, picture, fullSize, error);
            });
    connect(Image, &TPicturePane::Resized, this, [this] { PaneResized(); });
    connect(&m_reload, &QTimer::timeout, this, [this] {
        // A reload only while the shown file is still the last one asked for; a newer request in
        // between cancels it.
        if (!SelectedFile.isEmpty() && m_requested == SelectedFile)
            Request(SelectedFile, true);
    });
    // The information line under the preview at the right, beside it at the bottom.
    connect(acPreviewRight, &QAction::triggered, this,
            [this] { PreviewLayout()->setDirection(QBoxLayout::TopToBottom); });
    connect(acPreviewBottom, &QAction::triggered, this,
            [this] { PreviewLayout()->setDirection(QBoxLayout::LeftToRight); });
}

TfImageExplorer::~TfImageExplorer() = default;

QAction *TfImageExplorer::NewPlacement(const char *name, int tag, const char *buttonName, QToolButton *&button)
{
    auto *action = new QAction(this);
    action->setObjectName(QString::fromLatin1(name));
    action->setCheckable(true);
    action->setData(tag);
    action->setIcon(ilFill.Icon(tag));
    alFill->addAction(action);
    ToolBar1->addAction(action);
    // The tool button Qt made for the action; it is named only when there is one.
    button = qobject_cast<QToolButton *>(ToolBar1->widgetForAction(action));
    if (button)
        button->setObjectName(QString::fromLatin1(buttonName));
    return action;
}

void TfImageExplorer::GetSelectedFiles(QStringList &list) const
{
    list.clear();
    // The list is emptied first and folder entries are skipped, so it holds files only.
    for (const QModelIndex &row : LV->SelectedRows())
        if (!IsFolderEntry(row))
            list << EntryPath(row);
}

void TfImageExplorer::SetMultiSelect(bool flag)
{
    LV->SetMultiSelect(flag);
    acSelectAll->setEnabled(flag);
}

void TfImageExplorer::ShowImageInfo()
{
    // Empty while no picture is shown.
    lbImageInfo->setText(m_fullSize.isValid() ? QStringLiteral("%1 x %2").arg(m_fullSize.width()).arg(m_fullSize.height())
                                              : QString());
}

uint8_t TfImageExplorer::PlacementMode() const
{
    const QAction *checked = alFill->checkedAction();
    // 0 (Fill) when no placement is checked.
    return uint8_t(checked ? checked->data().toInt() : 0);
}

QColor TfImageExplorer::BackgroundColor() const
{
    const QColor colour = cbBkgColor->SelectedColor();
    return colour.isValid() && colour.alpha() == 255 ? colour : QColor(LevelPaletteRgb(0));
}

int32_t TfImageExplorer::BackgroundColorValue() const
{
    const QColor colour = BackgroundColor();
    // Red in the low byte, blue in the third: red 0x12, green 0x34, blue 0x56 give 0x563412.
    return int32_t(colour.red() | (colour.green() << 8) | (colour.blue() << 16));
}

void TfImageExplorer::BindLevelColors()
{
    // The box emits nothing while its source of entries is replaced and its index reset.
    const bool blocked = cbBkgColor->blockSignals(true);
    cbBkgColor->SetOnGetColors([](TColorBox *box, QList<TColorItem> &items) {
        if (DM)
            DM->ColorBoxGetColors(box, items);
        else
            items = LevelColorItems();
    });
    cbBkgColor->setCurrentIndex(0);
    cbBkgColor->blockSignals(blocked);
}

void TfImageExplorer::ApplyLanguage()
{
    if (DM)
        DM->LanguageChanger.Apply(this, objectName());
    // After the named captions, the colour box and the list texts are redone in the new language.
    RefreshColorBox(cbBkgColor);
    ListModel()->RefreshTexts();
}

bool TfImageExplorer::PreviewPending() const
{
    return m_loader->Pending();
}

void TfImageExplorer::LVChange(const QModelIndex &item)
{
    // Skipped during select-all and for rows not actually selected (a current row can be
    // deselected) or folders.
    if (m_selectingAll || !item.isValid() || !LV->SelectionModel()->isSelected(item) || IsFolderEntry(item))
        return;
    const QString path = EntryPath(item);
    if (path.isEmpty() || path == m_requested)
        return; // shown already, on its way, or refused already
    Request(path, false);
}

void TfImageExplorer::Request(const QString &path, bool reload)
{
    // Set before the answer arrives, so PictureLoaded can drop answers for paths asked earlier.
    m_requested = path;
    m_reloading = reload;
    // Kept so PaneResized can tell whether the pane has outgrown the copy.
    m_readBound = PreviewBound();
    m_loader->Request(path, m_readBound);
}

QSize TfImageExplorer::PreviewBound() const
{
    const qreal ratio = Image->devicePixelRatioF();
    // In device pixels, so at ratio 2 a 400 x 300 pane asks for 800 x 600; never below 256 in
    // either direction.
    const QSize pane = Image->size() * ratio;
    return pane.expandedTo(QSize(MinimumBound, MinimumBound));
}

void TfImageExplorer::PictureLoaded(const QString &path, const QImage &picture, QSize fullSize, ePictureError error)
{
    // An answer for a path asked before the current one is dropped.
    if (path != m_requested)
        return;
    if (m_reloading) {
        // A sharper copy for a larger pane; the selection does not change.
        m_reloading = false;
        // A failed reload keeps the earlier copy without a message.
        if (error == ePictureError::None)
            Image->SetPicture(picture);
        return;
    }
    if (error != ePictureError::None) {
        // m_requested keeps the path: the picture is read again only when chosen anew, not
        // on every notice of the list about the same entry.
        ClearPreview();
        SelectedFile.clear();
        MsgError(PictureErrorText(TPictureProblem{path, error}), this);
        return;
    }
    // SelectedFile changes only on success.
    SelectedFile = path;
    m_fullSize = fullSize;
    Image->SetPicture(picture);
    ShowImageInfo();
    FireChange();
}

void TfImageExplorer::ClearPreview()
{
    m_fullSize = QSize();
    Image->Clear();
    lbImageInfo->clear();
}

void TfImageExplorer::PaneResized()
{
    // A picture read reduced is read again when the pane has grown past the size it was
    // read for.
    if (SelectedFile.isEmpty() || !m_fullSize.isValid())
        return;
    const QSize bound = PreviewBound();
    // Reduced when the full size exceeds the read bound either way: 4000 x 3000 read for 800 x 600
    // is reduced, and a pane grown to 1000 x 600 starts the timer.
    const bool reduced = m_fullSize.width() > m_readBound.width() || m_fullSize.height() > m_readBound.height();
    if (reduced && (bound.width() > m_readBound.width() || bound.height() > m_readBound.height()))
        m_reload.start();
}

void TfImageExplorer::acImageCenterExecute()
{
    if (!SelectedFile.isEmpty())
        FireChange();
}

void TfImageExplorer::cbBkgColorChange()
{
    if (!SelectedFile.isEmpty())
        FireChange();
}

void TfImageExplorer::acSelectAllExecute()
{
    // Stops LVChange from previewing every row as it is selected; the preview stays as it was.
    m_selectingAll = true;
    LV->SelectAllEntries();
    m_selectingAll = false;
}

void TfImageExplorer::FireChange()
{
    // OnChange may be unset; then nothing is notified.
    if (OnChange)
        OnChange(this);
}
