/*
 * Plays the video chosen in the list inside the preview pane. A choice reaches LVChange, which
 * stops the current video, sets SelectedFile, starts opening the new path through the player and
 * then fires OnChange. The player answers later through Opened, OpenFailed and PictureChanged.
 * m_chosen holds the entry chosen last, so notices repeated for the same entry are dropped.
 * m_playing, m_frames and m_durationMs are set when a video opens, and ShowMovieInfo and
 * ApplyLanguage read them.
 */
#include "editors/explorers/Fr_movieexplorer.h"

#include "app/Udm.h"
#include "editors/explorers/Uexplorerlistview.h"
#include "editors/explorers/Uexplorermodel.h"
#include "model/Uhelpers.h"
#include "platform/Uvideopreview.h"
#include "widgets/Upicturepane.h"

#include <QBoxLayout>
#include <QItemSelectionModel>
#include <QLabel>

TfMovieExplorer::TfMovieExplorer(QWidget *owner, const QStringList *extensions) : TfPreviewExplorer(owner, extensions)
{
    setObjectName(QStringLiteral("fMovieExplorer"));
    // ".avi" is appended to whatever list the caller passed, so ExtensionsChanged must follow to
    // hand the new list to the list model.
    Extensions << QStringLiteral(".avi");
    ExtensionsChanged();
    LV->SetSortable(false);

    pMovie = new TPicturePane(pPreview, TPicturePane::eFit::Stretch);
    pMovie->setObjectName(QStringLiteral("pMovie"));
    pMovie->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    lbMovieInfo = new QLabel(pPreview);
    lbMovieInfo->setObjectName(QStringLiteral("lbMovieInfo"));
    lbMovieInfo->setWordWrap(true);
    PreviewLayout()->addWidget(pMovie, 1);
    PreviewLayout()->addWidget(lbMovieInfo, 0);

    Preview = new TVideoPreview({}, this);
    connect(Preview, &TVideoPreview::Opened, this, &TfMovieExplorer::Opened);
    connect(Preview, &TVideoPreview::OpenFailed, this, [this] { OpenFailed(); });
    connect(Preview, &TVideoPreview::PictureChanged, this, [this] { pMovie->SetPicture(Preview->CurrentPicture()); });
    connect(pMovie, &TPicturePane::Resized, this, [this] { pMovieResize(); });
    // Both notices lead to LVChange. A selection change passes the list's current index, so a
    // choice that leaves the current entry where it is still arrives; m_chosen drops the repeats.
    connect(LV->SelectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex &current) { LVChange(current); });
    connect(LV->SelectionModel(), &QItemSelectionModel::selectionChanged, this,
            [this] { LVChange(LV->CurrentIndex()); });
}

TfMovieExplorer::~TfMovieExplorer()
{
    FormDestroy();
}

void TfMovieExplorer::FormDestroy()
{
    StopPreview();
}

void TfMovieExplorer::StopPreview()
{
    Preview->Stop();
    m_playing = false;
    pMovie->Clear();
}

bool TfMovieExplorer::PreviewActive() const
{
    return Preview->IsActive();
}

void TfMovieExplorer::ApplyLanguage()
{
    if (DM)
        DM->LanguageChanger.Apply(this, objectName());
    if (m_playing)
        ShowMovieInfo();
    ListModel()->RefreshTexts();
}

void TfMovieExplorer::LVChange(const QModelIndex &item)
{
    // Only a selected file counts: an invalid index, a current entry that is not selected, or a
    // folder is ignored.
    if (!item.isValid() || !LV->SelectionModel()->isSelected(item) || IsFolderEntry(item))
        return;
    const QString path = EntryPath(item);
    // The same entry again (the list repeats its notices when the folder is listed anew) is
    // no new choice, whether its video plays or could not be opened.
    if (path.isEmpty() || path == m_chosen)
        return;
    m_chosen = path;
    // StopPreview clears m_playing and the pane before the new path is opened.
    StopPreview();
    SelectedFile = path;
    OpenPreview();
    // OnChange fires as soon as the open has started, before Opened or OpenFailed can arrive.
    if (OnChange)
        OnChange(this);
}

void TfMovieExplorer::OpenPreview()
{
    // The information of the last video stays off the line until this one has opened.
    lbMovieInfo->clear();
    m_frames = 0;
    m_durationMs = 0;
    // The target size is at least 1x1; a pane that is not laid out yet (0x0) asks for 1x1.
    Preview->Open(SelectedFile, pMovie->size().expandedTo(QSize(1, 1)));
}

void TfMovieExplorer::Opened(qint64 frames, qint64 durationMs)
{
    m_playing = true;
    m_frames = frames;
    m_durationMs = durationMs;
    ShowMovieInfo();
}

void TfMovieExplorer::OpenFailed()
{
    m_playing = false;
    lbMovieInfo->clear();
    pMovie->Clear();
}

void TfMovieExplorer::ShowMovieInfo()
{
    lbMovieInfo->setText(FramesTimeText(ClampToInt(m_durationMs), ClampToInt(m_frames)));
}

void TfMovieExplorer::pMovieResize()
{
    // The new size is passed on only while a video is opening or playing; otherwise the next
    // OpenPreview reads the pane's size itself.
    if (PreviewActive())
        Preview->SetTargetSize(pMovie->size().expandedTo(QSize(1, 1)));
}
