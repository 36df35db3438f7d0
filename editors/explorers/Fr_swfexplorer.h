#pragma once
// The Flash explorer of the main window's Flash input: the list shows folders and Flash
// movies (".swf"). Choosing a movie sets SelectedFile, writes its frame count and length
// into lbSWFInfo (ShowSwfInfo) and fires OnChange. The preview pane (SWF) plays the movie in
// a loop at its rate, fitted into the pane over the colour of the colour box, and pauses
// while the pane is hidden; a movie that cannot be read shows ID_SWF_LOGO over that colour.
// Content the movie holds that is not shown is told in a second line (lbSWFNotice).
//
// The frames are drawn by the player's own thread (platform/swf/Uswfpreview.h): the window
// only takes each drawn frame on its timer, so a movie that is slow to read or to draw
// never holds up the main window.
//
//   auto *explorer = new TfSWFExplorer(owner);
//   explorer->ApplyLanguage();                         // section "fSWFExplorer"
//   site->layout()->addWidget(explorer);
//   explorer->OnChange = [this](QObject *) { RegeneratePreview(false); };
//   explorer->BindLevelColors();                       // level colours, none chosen
//   ... explorer->SelectedFile; explorer->BackgroundColorValue();

#include "app/Ulistviewhelpers.h"
#include "editors/explorers/Fr_previewexplorer.h"

#include <functional>
#include <memory>

class QLabel;
class TPicturePane;
class TSwfPreview;

class TfSWFExplorer : public TfPreviewExplorer
{
    Q_OBJECT

public:
    using TChangeEvent = std::function<void(QObject *sender)>;

    explicit TfSWFExplorer(QWidget *owner = nullptr, const QStringList *extensions = nullptr);
    ~TfSWFExplorer() override;

    // The chosen background colour; level 0 (black) while none is chosen.
    QColor BackgroundColor() const;
    // The same as the picture options store a colour (red in the low byte).
    int32_t BackgroundColorValue() const;
    // The colour box lists the 16 level colours of the data module, none chosen.
    void BindLevelColors();
    // Texts of the section "fSWFExplorer", the colour box and the list's column titles.
    void ApplyLanguage();
    // The movie the preview pane stands for.
    const QString &Movie() const { return m_movie; }
    // Reads the frame count and rate of SelectedFile into lbSWFInfo; a file whose header
    // cannot be read gets an error box (240, or the LZMA message) and the line stays as it was.
    void ShowSwfInfo();
    // The player of the preview pane.
    TSwfPreview &Player() const { return *m_player; }

    QString SelectedFile;
    TChangeEvent OnChange;

    TPicturePane *SWF = nullptr;
    QLabel *lbSWFInfo = nullptr;
    QLabel *lbSWFNotice = nullptr; // what is not shown of the movie; hidden when nothing
    QAction *ToolButton4 = nullptr; // separator
    TColorBox *cbBkgColor = nullptr;

protected:
    void LVChange(const QModelIndex &item);
    void cbBkgColorSelect();
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void PlayerOpened();
    void PlayerFailed();
    void ShowNotice();

    QString m_movie;
    std::unique_ptr<TSwfPreview> m_player;
};

// The colours the Flash explorer's colour box offers before the owner binds its own: the
// sixteen standard colours and four more, with their names in the current language.
QList<TColorItem> StandardColorItems();
