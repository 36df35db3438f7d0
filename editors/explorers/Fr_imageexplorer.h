#pragma once
// The picture explorer of the main window's picture input: the list shows folders and
// pictures (".bmp", ".jpg", ".jpeg", ".ico", ".gif", ".png"); the chosen picture is shown in
// the preview pane with its size ("w x h") below it. Its tool bar holds the placement of the
// picture on the display (the Tags of alFill's actions: fill 0, fit 1, stretch 2, tile 3,
// centre 4) and the background colour.
//
// The picture is read off the user-interface thread, reduced to the pane, so a huge picture
// neither stops the window nor fills the memory. Once it is shown, SelectedFile names it and
// OnChange fires; a picture that cannot be read is reported (MsgError with the file's name),
// the pane and the information line are emptied and SelectedFile is cleared, without
// OnChange.
//
// For the main window (as the pictures effect needs it): SetMultiSelect lets the user select
// several files (Ctrl+A selects them all without loading a preview); GetSelectedFiles gives
// the selected files in the order the list shows them.
//
//   auto *explorer = new TfImageExplorer(owner);
//   explorer->ApplyLanguage();                         // section "fImageExplorer"
//   site->layout()->addWidget(explorer);
//   explorer->OnChange = [this](QObject *) { RegeneratePreview(false); };
//   explorer->BindLevelColors();                       // level colours, level 0 chosen
//   explorer->tbSettings->layout()->addWidget(textPanel);
//   explorer->ShowTabs(true);
//   explorer->SetMultiSelect(effectType == eefPictures);
//   ... explorer->GetSelectedFiles(files); explorer->PlacementMode(); explorer->BackgroundColorValue();

#include "app/Ulistviewhelpers.h"
#include "editors/explorers/Fr_previewexplorer.h"
#include "effects/Ugraphicsroutines.h"

#include <QImage>
#include <QSize>
#include <QTimer>

#include <functional>

class QLabel;
class TPicturePane;
class TPicturePreviewLoader;

class TfImageExplorer : public TfPreviewExplorer
{
    Q_OBJECT

public:
    using TChangeEvent = std::function<void(QObject *sender)>;

    explicit TfImageExplorer(QWidget *owner = nullptr, const QStringList *extensions = nullptr);
    ~TfImageExplorer() override;

    // The selected files (folders left out), in the order the list shows them.
    void GetSelectedFiles(QStringList &list) const;
    // Several files may be selected at once; Ctrl+A (acSelectAll) is enabled with it.
    void SetMultiSelect(bool flag);
    // lbImageInfo: the size of the picture file shown, "w x h".
    void ShowImageInfo();

    // The Tag of the checked placement action.
    uint8_t PlacementMode() const;
    // The chosen background colour; level 0 (black) while none is chosen.
    QColor BackgroundColor() const;
    // The same as the picture options store a colour (red in the low byte).
    int32_t BackgroundColorValue() const;
    // The colour box lists the 16 level colours of the data module, level 0 chosen.
    void BindLevelColors();
    // Texts of the section "fImageExplorer", the colour box and the list's column titles.
    void ApplyLanguage();
    // A preview is on its way (tests wait for it).
    bool PreviewPending() const;

    // The picture shown in the preview ("" while none).
    QString SelectedFile;
    TChangeEvent OnChange;

    TPicturePane *Image = nullptr;
    QLabel *lbImageInfo = nullptr;
    QAction *ToolButton4 = nullptr; // separator
    TColorBox *cbBkgColor = nullptr;
    QToolBar *ToolBar1 = nullptr;
    QAction *ToolButton5 = nullptr; // separator
    QToolButton *ToolButton11 = nullptr;
    QToolButton *ToolButton12 = nullptr;
    QToolButton *ToolButton13 = nullptr;
    QToolButton *ToolButton14 = nullptr;
    QToolButton *ToolButton15 = nullptr;
    QActionGroup *alFill = nullptr;
    QAction *acImageFill = nullptr;
    QAction *acImageFit = nullptr;
    QAction *acImageStretch = nullptr;
    QAction *acImageTile = nullptr;
    QAction *acImageCenter = nullptr;
    QAction *acSelectAll = nullptr;

protected:
    void LVChange(const QModelIndex &item);
    void acImageCenterExecute();
    void cbBkgColorChange();
    void acSelectAllExecute();

private:
    QAction *NewPlacement(const char *name, int tag, const char *buttonName, QToolButton *&button);
    void Request(const QString &path, bool reload);
    void PictureLoaded(const QString &path, const QImage &picture, QSize fullSize, ePictureError error);
    void ClearPreview();
    void PaneResized();
    QSize PreviewBound() const;
    void FireChange();

    TImageList ilFill;
    TPicturePreviewLoader *m_loader = nullptr;
    QString m_requested;  // the picture chosen last: shown, on its way or refused
    bool m_reloading = false;
    QSize m_fullSize;     // the shown picture's own size
    QSize m_readBound;    // the bound it was read into
    bool m_selectingAll = false;
    QTimer m_reload;
};
