#pragma once
// The Flash extractor: turns every frame of the Flash effect's movie (the path of the
// generator's first picture options) into a display frame. Half a second after it is shown
// it reads the movie; then the extraction thread (TSwfExtractorThread) draws its frames at
// the display's size over the chosen background colour (the colour of the first picture
// options, see FlashBackground; it covers the movie's own background), and its workers
// convert them to levels with dithering and draw the effect's text over them, several at
// once. The window takes the finished frames in order, a batch per pass of the event loop:
// it shows each picture in Flash and adds each frame to the generator's frames. All frames
// get the movie's frame time (1000 / rate ms, at least the shortest frame time).
//
// The frame count is the movie's: the header's count, or, where the header says 0 (FFmpeg's
// muxer writes 0 into movies of JPEG frames), the number of frames the movie shows; frames
// past the movie's last one repeat it.
//
// The main window answers the generator's OnFlash callback with OnFlashFrames (below); from
// a member of the same name, call it qualified:
//
//   DM->Generator.OnFlash = [this] { OnFlashFrames(); };
//   void TfMain::OnFlashFrames() { ::OnFlashFrames(this); }
//
// The run cannot be stopped (Cancel stays hidden; Esc does nothing); the window always
// closes with 1. The destructor stops and joins the thread and its workers. A file that
// cannot be read: one error box (46, or the LZMA message), no frames. A frame the generator
// refuses (the room of the run, what the spot can still take; the memory budget) ends the
// run: one box says why and how many frames were kept, the frames added stay. Content of the movie that is not shown is told in one box after the
// run.

#include "editors/extractors/Fr_simpleextractor.h"
#include "effects/Utswfextractorthread.h"
#include "model/Uglobaldefs.h"
#include "model/Ulngstrings.h"
#include "platform/swf/Uswfmovie.h"

#include <QColor>

#include <memory>

class TPicturePane;

// The colour a movie is drawn over for the chosen colour value (red in the low byte). The
// explorer offers the level colours; the conversion to levels goes by brightness, so level
// n's colour becomes the grey of level n's brightness and the background comes out at level
// n. Any other colour is drawn as it is.
QColor FlashBackground(int32_t fillColor);

class TfSWFContentExtractor : public TfSimpleContentExtractor
{
    Q_OBJECT

public:
    explicit TfSWFContentExtractor(QWidget *owner = nullptr);
    ~TfSWFContentExtractor() override;

    void Extract() override;

    // What the run found and did (for the window's owner and the tests).
    int FrameCount() const { return m_count; }
    int FrameTime() const { return m_frameTime; }
    int FramesAdded() const { return m_added; }
    QColor Background() const { return m_background; }
    // Between the start of Extract and the end of the run.
    bool Running() const { return (m_movie || m_thread) && !m_over; }
    // Frames taken per pass of the event loop at most, while the run goes on (else 0).
    int QueueSize() const { return m_thread ? m_thread->QueueSize() : 0; }

    // The movie's frame at the display's size, as the extraction drew it last.
    TPicturePane *Flash = nullptr;

protected:
    void FormShow();
    void TimerTimer();
    void showEvent(QShowEvent *event) override;

private:
    // Takes the frames waiting; a refusal of the generator ends the run.
    void TakePictures();
    // The thread has drawn and converted every frame.
    void Finished(const TSwfExtractionResult &result);
    // Ends the run: the thread joined, the generator's refusal (unless ecOK) and the notice
    // told, result 1.
    void Finish(eErrorCode refused);
    QSize DisplaySize() const;

    std::unique_ptr<TSwfMovie> m_movie; // from opening until the thread takes it
    std::unique_ptr<TSwfExtractorThread> m_thread;
    QColor m_background;
    int m_count = 0;
    int m_frameTime = MinFrameTime;
    int m_added = 0;
    TSwfNotices m_notices = 0; // noted up to the last frame taken
    bool m_started = false;
    bool m_over = false;
};

// What the main window does when the Flash effect asks for its frames (the generator's
// OnFlash, on the user-interface thread): the extractor, owned by `owner`, with the texts of
// "fSimpleContentExtractor", shown modally and freed. Its result is not looked at: the frames
// it has added stay in the generator's list (DM->Generator.Frames).
void OnFlashFrames(QWidget *owner);
