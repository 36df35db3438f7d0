#pragma once
// The video explorer of the main window's video input: the list shows folders and AVI
// videos (".avi"); the chosen video plays silently in a loop over the whole preview pane
// (pMovie), at the stream's own frame time, with its length and frame count below it.
//
// The player (TVideoPreview) opens the video on a decoder thread of its own, so choosing a
// large or damaged file never stops the window. Choosing a video stops the one playing
// (StopPreview), sets SelectedFile and fires OnChange at once, whether or not the video can
// be played; a video that cannot be opened leaves the information line empty and nothing
// playing. The owner calls StopPreview when it leaves the editor; the destructor stops it.
//
//   auto *explorer = new TfMovieExplorer(owner);
//   explorer->ApplyLanguage();                         // section "fMovieExplorer"
//   site->layout()->addWidget(explorer);
//   explorer->OnChange = [this](QObject *) { RegeneratePreview(false); };
//   ... explorer->SelectedFile; explorer->StopPreview();

#include "editors/explorers/Fr_previewexplorer.h"
#include "platform/Uvideoreader.h"

#include <functional>

class QLabel;
class TPicturePane;
class TVideoPreview;

class TfMovieExplorer : public TfPreviewExplorer
{
    Q_OBJECT

public:
    using TChangeEvent = std::function<void(QObject *sender)>;

    explicit TfMovieExplorer(QWidget *owner = nullptr, const QStringList *extensions = nullptr);
    ~TfMovieExplorer() override;

    // Stops and closes the video playing (nothing when none plays).
    void StopPreview();
    // A video is opening or playing.
    bool PreviewActive() const;
    // The video plays (it has opened).
    bool PreviewPlaying() const { return m_playing; }
    // Texts of the section "fMovieExplorer", the information line and the list's column
    // titles.
    void ApplyLanguage();

    QString SelectedFile;
    TChangeEvent OnChange;
    // The player of the preview.
    TVideoPreview *Preview = nullptr;

    TPicturePane *pMovie = nullptr;
    QLabel *lbMovieInfo = nullptr;

protected:
    void LVChange(const QModelIndex &item);
    void OpenPreview();
    void ShowMovieInfo();
    void pMovieResize();
    void FormDestroy();

private:
    void Opened(qint64 frames, qint64 durationMs);
    void OpenFailed();

    QString m_chosen; // the entry chosen last
    bool m_playing = false;
    qint64 m_frames = 0;
    qint64 m_durationMs = 0;
};
