/*
 * Builds the Flash movie explorer: a picture pane, an info line, a hidden notice line, a
 * background colour box on the list's toolbar, and a TSwfPreview player. Choosing a list entry
 * opens the movie in the player and reads its header for the info line. The player's signals push
 * frames, its own frame count, open failures and notices back into the widgets. User choices in
 * the colour box, and the pane's Show and Hide events, are passed on to the player. The player
 * starts paused and runs only while the pane is shown.
 */
#include "editors/explorers/Fr_swfexplorer.h"

#include "app/Udm.h"
#include "editors/explorers/Uexplorerlistview.h"
#include "editors/explorers/Uexplorermodel.h"
#include "editors/extractors/Uswftexts.h"
#include "app/Umsgroutines.h"
#include "model/Uhelpers.h"
#include "model/Ulngstrings.h"
#include "platform/Ulevelbitmap.h"
#include "platform/swf/Uswfpreview.h"
#include "widgets/Upicturepane.h"

#include <QBoxLayout>
#include <QEvent>
#include <QItemSelectionModel>
#include <QLabel>
#include <QToolBar>

namespace {

// Shown when the explorer is built and again whenever the player cannot open a movie.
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

// ".swf" is appended before ExtensionsChanged runs, so the base class sees the extended list.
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
    lbSWFNotice = new QLabel(pPreview);
    lbSWFNotice->setObjectName(QStringLiteral("lbSWFNotice"));
    lbSWFNotice->setWordWrap(true);
    lbSWFNotice->setVisible(false);
    PreviewLayout()->addWidget(SWF, 1);
    PreviewLayout()->addWidget(lbSWFInfo, 0);
    PreviewLayout()->addWidget(lbSWFNotice, 0);

    ToolButton4 = tbList->addSeparator();
    ToolButton4->setObjectName(QStringLiteral("ToolButton4"));
    cbBkgColor = new TColorBox(tbList);
    cbBkgColor->setObjectName(QStringLiteral("cbBkgColor"));
    cbBkgColor->setFixedWidth(170);
    cbBkgColor->setMaxVisibleItems(16);
    cbBkgColor->SetOnGetColors([](TColorBox *, QList<TColorItem> &items) { items = StandardColorItems(); });
    // When no item holds Navy, findData gives -1 and the box has no choice, so BackgroundColor
    // falls back to level colour 0.
    cbBkgColor->setCurrentIndex(cbBkgColor->findData(Navy));
    tbList->addWidget(cbBkgColor);
    // Set by hand: the box's activated signal comes only from user choices, and it is connected
    // only further down.
    SWF->SetBackground(BackgroundColor());

    m_player = std::make_unique<TSwfPreview>();
    m_player->SetPaused(true); // until the pane is shown
    // Each newly drawn frame replaces the pane's picture.
    connect(m_player.get(), &TSwfPreview::PictureChanged, this, [this] { SWF->SetPicture(m_player->CurrentPicture()); });
    connect(m_player.get(), &TSwfPreview::Opened, this, &TfSWFExplorer::PlayerOpened);
    connect(m_player.get(), &TSwfPreview::OpenFailed, this, &TfSWFExplorer::PlayerFailed);
    connect(m_player.get(), &TSwfPreview::NoticesChanged, this, &TfSWFExplorer::ShowNotice);
    // The player fits its frames to the pane's current size.
    connect(SWF, &TPicturePane::Resized, this, [this](QSize size) { m_player->SetTargetSize(size); });
    SWF->installEventFilter(this);

    // A click can fire both currentChanged and selectionChanged; LVChange skips the second because
    // the path already equals m_movie.
    connect(LV->SelectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex &current) { LVChange(current); });
    connect(LV->SelectionModel(), &QItemSelectionModel::selectionChanged, this,
            [this] { LVChange(LV->CurrentIndex()); });
    connect(cbBkgColor, &QComboBox::activated, this, [this] { cbBkgColorSelect(); });
}

TfSWFExplorer::~TfSWFExplorer()
{
    // Stops the player before the members, m_player among them, are destroyed.
    m_player->Stop();
}

QColor TfSWFExplorer::BackgroundColor() const
{
    const QColor colour = cbBkgColor->SelectedColor();
    // With no choice (index -1) the colour is invalid, so palette entry 0 is used.
    return colour.isValid() ? colour : QColor(LevelPaletteRgb(0));
}

int32_t TfSWFExplorer::BackgroundColorValue() const
{
    const QColor colour = BackgroundColor();
    // Red goes in the low byte, green next, blue above: red 0x12, green 0x34, blue 0x56 gives
    // 0x563412.
    return int32_t(colour.red() | (colour.green() << 8) | (colour.blue() << 16));
}

void TfSWFExplorer::BindLevelColors()
{
    // Signals stay blocked while the item source is swapped and the choice is cleared, so no
    // activated handler runs in between.
    const bool blocked = cbBkgColor->blockSignals(true);
    cbBkgColor->SetOnGetColors([](TColorBox *box, QList<TColorItem> &items) {
        if (DM)
            DM->ColorBoxGetColors(box, items);
        else
            items = LevelColorItems();
    });
    // -1 leaves nothing chosen, so BackgroundColor falls back to level colour 0.
    cbBkgColor->setCurrentIndex(-1);
    cbBkgColor->blockSignals(blocked);
    // Pushed by hand because the blocked box sent no signal.
    SWF->SetBackground(BackgroundColor());
    m_player->SetBackground(BackgroundColor());
}

void TfSWFExplorer::ApplyLanguage()
{
    // Records whether anything was chosen before the texts are rebuilt.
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
    // Invalid, deselected and folder entries leave the current movie as it is.
    if (!item.isValid() || !LV->SelectionModel()->isSelected(item) || IsFolderEntry(item))
        return;
    const QString path = EntryPath(item);
    // Reselecting the movie already shown does not reopen it.
    if (path.isEmpty() || path == m_movie)
        return;
    SelectedFile = path;
    m_movie = path;
    // The colour alone until the first frame is drawn.
    SWF->Clear();
    lbSWFNotice->clear();
    lbSWFNotice->setVisible(false);
    // The player gets the pane's size and colour up front, so the first frame is already fitted
    // and backed.
    m_player->Open(path, SWF->size(), BackgroundColor());
    // The header is read here at once; PlayerOpened may later overwrite the line with the player's
    // own counts.
    ShowSwfInfo();
    // OnChange fires even when the header could not be read.
    if (OnChange)
        OnChange(this);
}

void TfSWFExplorer::ShowSwfInfo()
{
    TSwfHeader header;
    const eSwfStatus status = ReadSwfHeaderFile(SelectedFile, header);
    if (status == eSwfStatus::Ok)
        lbSWFInfo->setText(FramesTimeTextFromRate(header.frameCount, header.frameRate));
    else
        MsgError(SwfFailureText(status, MsgSwfInfoError), this);
}

void TfSWFExplorer::PlayerOpened()
{
    // A header that counts no frames (FFmpeg's movies of JPEG frames) is told the frames the
    // movie shows, as they play and are extracted.
    const TSwfMovieInfo &info = m_player->Info();
    // Also runs after ShowSwfInfo, so the player's figures replace the header's.
    lbSWFInfo->setText(FramesTimeTextFromRate(info.frameCount, info.frameRate));
}

void TfSWFExplorer::PlayerFailed()
{
    // The info line keeps whatever ShowSwfInfo wrote.
    SWF->SetPicture(QImage(SwfLogoResource));
}

void TfSWFExplorer::ShowNotice()
{
    const QString notice = SwfNoticeText(m_player->Notices());
    lbSWFNotice->setText(notice);
    // An empty notice hides the line, so it takes no room.
    lbSWFNotice->setVisible(!notice.isEmpty());
}

void TfSWFExplorer::cbBkgColorSelect()
{
    // The pane and the player both change, so the margins around a fitted frame match the frame's
    // own background.
    SWF->SetBackground(BackgroundColor());
    m_player->SetBackground(BackgroundColor());
}

bool TfSWFExplorer::eventFilter(QObject *watched, QEvent *event)
{
    // The movie plays only while the pane can be seen.
    if (watched == SWF && (event->type() == QEvent::Show || event->type() == QEvent::Hide))
        m_player->SetPaused(event->type() == QEvent::Hide);
    // The base class still sees every event, including those of other watched objects.
    return TfPreviewExplorer::eventFilter(watched, event);
}
