#pragma once
// The movie extraction thread: reads an AVI with the video reader on its own thread and hands
// every decoded picture to the extraction workers, which scale it to the display's size,
// convert it to levels, draw the effect's text over it (TFrameRecipe) and hand the finished
// frames to the user-interface thread in order (TExtractionThread: TakePicture, GiveBack,
// PicturesReady, Stop). The user-interface thread shows each picture and adds each frame to
// the generator. Neither this thread nor the workers touch the generator, a window or the
// message table.
//
// Signals (emitted on the thread's own or a worker's thread; connect them queued):
// - InfoReady(info) once the video is open: length, duration, frame time, progress maximum.
// - PicturesReady() when frames wait (see TExtractionThread).
// - Finished(result) last: the video has been read to its end and every picture converted,
//   or it could not be opened or read (result.message). Frames may still wait then: take
//   them all.
// After Stop() nothing more is emitted; the destructor stops and joins the thread and the
// workers.
//
// Results and errors are message numbers and values: the user-interface thread makes the
// texts (messages 43, 44, 45, MsgVideoInfoError, MsgVideoTooLarge; after the run
// MsgVideoFramesUnreadable with `unreadable` of `frames`).

#include "effects/Utextractionthread.h"
#include "platform/Uvideoreader.h"

#include <QMetaType>
#include <QSize>
#include <QString>

#include <vector>

// Messages of the video reader's failures that the program has always had.
constexpr int MsgVideoOpenError = 43;   // "Opening video file error"
constexpr int MsgVideoStreamError = 44; // "Download data stream error"
constexpr int MsgVideoFramesError = 45; // "Interface frames download error"

// The message number of a reader failure; 0 for eVideoError::None and Cancelled.
int VideoErrorMessage(eVideoError error);

// What is known of a video once it is open.
struct TMovieInfo
{
    qint64 frames = 0;     // the stream's frame count
    qint64 durationMs = 0; // its duration
    // The duration and count for the int-based text of the information line (clamped).
    int textMs = 0;
    int textFrames = 0;
    // Display time of every frame: duration / frames, at least the minimum frame time.
    int frameTimeMs = 0;
    // The frames that will be read (the count held to the frame limit), for the progress bar.
    int progressMaximum = 0;
    bool limitReached = false; // the video has more frames than the limit
    QSize source;
};

// How a run ended.
struct TMovieResult
{
    // 0 when the video was read; else the message of the failure, with its values
    // (MsgVideoTooLarge: width, height, pixel limit).
    int message = 0;
    std::vector<qint64> values;
    qint64 given = 0;      // frames handed over
    qint64 unreadable = 0; // indices that could not be read (or scaled)
    qint64 frames = 0;     // indices read (the progress maximum)
    bool limitReached = false;
};

Q_DECLARE_METATYPE(TMovieInfo)
Q_DECLARE_METATYPE(TMovieResult)

class TMovieExtractorThread : public TExtractionThread
{
    Q_OBJECT

public:
    // Reads `path` to frames made by `recipe` (its display size is the frames') within the
    // limits (by default the frame limit of a spot). Call start() to begin.
    TMovieExtractorThread(QString path, TFrameRecipe recipe, const TVideoLimits &limits = {},
                          QObject *parent = nullptr);
    // Stops the run, drops the waiting frames and joins the thread and the workers.
    ~TMovieExtractorThread() override;

signals:
    void InfoReady(const TMovieInfo &info);
    void Finished(const TMovieResult &result);

protected:
    void run() override;

private:
    const QString m_path;
    const TVideoLimits m_limits;
};
