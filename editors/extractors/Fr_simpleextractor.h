#pragma once
// The base window of the content extractors (the Flash and the video extractor): a
// borderless window centred on the screen with the content being extracted (sbContent), a
// progress bar, an information line and a Cancel button (hidden unless the extractor can be
// stopped). The work starts from the one-shot Timer (500 ms) that the derived window enables
// once it is shown, and runs in the abstract Extract().
//
// Modal results: 1 when the extraction has ended, 2 when the user cancelled. Esc stands for
// Cancel while the Cancel button is shown and does nothing otherwise. Texts: section
// "fSimpleContentExtractor" (both extractors use it).
//
// Both extractors make their frames on an extraction thread and its workers
// (effects/Utextractionthread.h); the window takes the finished frames in order (TakeFrames),
// a batch per pass of the event loop, so that it paints and answers while they come.

#include "model/Ulngstrings.h"

#include <QDialog>
#include <QSize>
#include <QTimer>

#include <cstdint>

class QLabel;
class QProgressBar;
class QPushButton;
class QScrollArea;
class TExtractionThread;
class TPicturePane;

class TfSimpleContentExtractor : public QDialog
{
    Q_OBJECT
    Q_CLASSINFO("VX5Form", "")

public:
    explicit TfSimpleContentExtractor(QWidget *owner = nullptr);

    virtual void Extract() = 0;

    QScrollArea *sbContent = nullptr;
    QProgressBar *pbProgress = nullptr;
    QWidget *Panel1 = nullptr;
    QLabel *lbInfo = nullptr;
    QPushButton *btnCancel = nullptr;
    QTimer *Timer = nullptr;

protected:
    virtual void btnCancelClick();
    // Puts the content into sbContent at the given size (the display's): centred in each
    // direction where it is smaller than the box, else at 0 with the box scrolled to half the
    // content's size.
    void PlaceContent(QWidget *content, QSize size);
    // `steps` more steps on the progress bar (repainted at once).
    void AdvanceProgress(int steps = 1);

    // Takes at most a queue's worth of the frames waiting in `thread`, in order: each
    // picture is shown in `pane`, each frame added to the generator with `frameTime`, and
    // the progress advances by the frames added (once for the batch). Frames whose picture
    // could not be read are passed over (the thread counts them). ecOK, or the generator's
    // refusal (ecNoMemory for a frame that could not be converted), which ends the taking.
    // `added` counts the frames added; with `notes` the notes of the last frame taken are
    // kept there.
    eErrorCode TakeFrames(TExtractionThread &thread, TPicturePane &pane, unsigned frameTime, int &added,
                          uint32_t *notes = nullptr);
    // Takes every frame waiting (at the end of a run), as TakeFrames.
    eErrorCode TakeAllFrames(TExtractionThread &thread, TPicturePane &pane, unsigned frameTime, int &added,
                             uint32_t *notes = nullptr);

    // Runs while frames wait to be taken: started by the thread's PicturesReady, it calls
    // the derived window's taking once per pass of the event loop (a timer of no interval
    // runs only when no posted event waits, so the thread's notices cannot crowd it out).
    QTimer m_drain;

    void reject() override;
    void showEvent(QShowEvent *event) override;

private:
    void ScrollToContentMiddle(QSize size);
};
