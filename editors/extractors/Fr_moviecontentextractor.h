#pragma once
// The video extractor: turns every frame of the video effect's AVI file (the path of the
// generator's first picture options) into a display frame. The extraction thread
// (TMovieExtractorThread) decodes the video; its workers scale the pictures to the display's
// size, convert them to levels (with the dithering of the chosen preset) and draw the
// effect's text over them, several at once. This window takes the finished frames in order
// on the user-interface thread, shows each picture in imMovie and adds each frame to the
// generator's frames. All frames get the video's frame time (duration / frame count, at
// least the shortest frame time).
//
// The main window answers the generator's OnMovie callback with it:
//
//   TfMovieContentExtractor extractor(this, dithering);
//   DM->LanguageChanger.Apply(&extractor, QStringLiteral("fSimpleContentExtractor"));
//   if (extractor.exec() == 2)
//       DM->Generator.Frames.clear(); // cancelled: the frames added so far are dropped
//
// No more frames are read than the run's room leaves (the frames the spot they are for can
// still take, TRunRoom). Results: 1 when the video has been read to its end (also with no
// frames at all, with frames that could not be read: one warning says how many, or when the
// room or the generator ended the run: one message says why and how many frames were kept,
// the frames added stay); 2 when the user cancelled. A video
// that cannot be opened shows its error once and the window stays until Cancel (2).
//
// Cancel, Esc and the destructor stop the thread and its workers, drop what waits and join
// them before they return; nothing is added, shown or reported after that.

#include "editors/extractors/Fr_simpleextractor.h"
#include "effects/Utmovieextractorthread.h"
#include "model/Uglobaldefs.h"
#include "model/Ulngstrings.h"

#include <memory>

class TPicturePane;
class TEffectGenerator;

class TfMovieContentExtractor : public TfSimpleContentExtractor
{
    Q_OBJECT

public:
    TfMovieContentExtractor(QWidget *owner, bool dithering);
    ~TfMovieContentExtractor() override;

    void Extract() override;

    bool Dithering() const { return m_dithering; }
    // The display time of the frames added (known once the video is open).
    int FrameTime() const { return m_frameTime; }
    // Frames added to the generator so far.
    int FramesAdded() const { return m_added; }
    // The worker has been started and has not ended or been stopped.
    bool Running() const;

    TPicturePane *imMovie = nullptr;

protected:
    void FormShow();
    void TimerTimer();
    void btnCancelClick() override;
    void showEvent(QShowEvent *event) override;

private:
    void InfoReady(const TMovieInfo &info);
    void TakePictures();
    void Finished(const TMovieResult &result);
    // Ends a run the generator stopped: the worker stopped, the reason told once, result 1.
    void Refused(eErrorCode code);
    void StopWorker();
    QSize DisplaySize() const;

    std::unique_ptr<TMovieExtractorThread> m_thread;
    const bool m_dithering;
    int m_frameTime = MinFrameTime;
    int m_added = 0;
    bool m_over = false; // cancelled, refused or ended: nothing more is taken or said
};
