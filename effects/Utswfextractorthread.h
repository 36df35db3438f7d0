#pragma once
// The Flash extraction thread: plays a Flash movie frame by frame on its own thread, draws
// each frame at the display's size over the chosen background and hands the pictures to the
// extraction workers, which convert them to levels, draw the effect's text over them
// (TFrameRecipe) and hand the finished frames to the user-interface thread in order
// (TExtractionThread: TakePicture, GiveBack, PicturesReady, Stop). The user-interface thread
// shows each picture and adds each frame to the generator. Neither this thread nor the
// workers touch the generator, a window or the message table.
//
// The movie is opened by the caller (so that a file that cannot be read is told at once)
// and handed over: from start() on only this thread uses it. Frames past the movie's last
// one repeat it.
//
// Each frame carries in `notes` what the movie had noted (TSwfNotices) up to its drawing.
// Finished(result) is emitted last, once every frame has been drawn and converted; frames
// may still wait then: take them all. After Stop() nothing more is emitted; the destructor
// stops and joins the thread and the workers.

#include "effects/Utextractionthread.h"
#include "platform/swf/Uswfmovie.h"

#include <QColor>
#include <QMetaType>

#include <memory>

// How a run ended.
struct TSwfExtractionResult
{
    int drawn = 0;           // frames drawn and converted
    TSwfNotices notices = 0; // content of the movie that was not shown
};

Q_DECLARE_METATYPE(TSwfExtractionResult)

class TSwfExtractorThread : public TExtractionThread
{
    Q_OBJECT

public:
    // Draws frames 0 .. count - 1 of `movie` over `background` into frames made by `recipe`
    // (its display size is the pictures'). Call start() to begin.
    TSwfExtractorThread(std::unique_ptr<TSwfMovie> movie, int count, QColor background, TFrameRecipe recipe,
                        QObject *parent = nullptr);
    // Stops the run, drops the waiting frames and joins the thread and the workers.
    ~TSwfExtractorThread() override;

signals:
    void Finished(const TSwfExtractionResult &result);

protected:
    void run() override;

private:
    std::unique_ptr<TSwfMovie> m_movie;
    const int m_count;
    const QColor m_background;
};
