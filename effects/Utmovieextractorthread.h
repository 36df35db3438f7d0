#pragma once
// The movie extraction worker: reads an AVI with the video reader on its own thread and
// hands every picture, scaled to the display's size, to the user-interface thread, which
// converts it to levels, draws the effect text over it and adds it to the generator. The
// worker only decodes and scales; it never touches the generator, a window or the message
// table.
//
// Hand-over: a queue of at most QueueSize (8) finished pictures, guarded by the worker's
// lock. The worker waits only for free room in that queue or for Stop(), never for the
// user-interface thread to run anything, so the window may stop and destroy the worker at
// any moment. When the queue turns non-empty the worker emits PicturesReady (once until
// the next TakePicture), and the receiver takes every waiting picture with TakePicture.
//
// Signals (emitted on the worker's thread; connect them queued to the window):
// - InfoReady(info) once the video is open: length, duration, frame time, progress maximum.
// - PicturesReady() when pictures wait.
// - Finished(result) last: the video has been read to its end, or could not be opened or
//   read (result.message). Pictures may still wait in the queue then: take them all.
// After Stop() the worker emits nothing more; signals already on their way must be ignored
// by the receiver (StopRequested() tells). The destructor stops the worker, drops the queue
// and joins the thread.
//
// Results and errors are message numbers and values: the user-interface thread makes the
// texts (messages 43, 44, 45, MsgVideoInfoError, MsgVideoTooLarge; after the run
// MsgVideoFramesUnreadable with `unreadable` of `frames`).

#include "platform/Uvideoreader.h"

#include <QImage>
#include <QMetaType>
#include <QMutex>
#include <QSize>
#include <QString>
#include <QThread>
#include <QWaitCondition>

#include <atomic>
#include <deque>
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

// One finished picture.
struct TMoviePicture
{
    qint64 index = -1;
    QImage image; // Format_RGB32 of the target size
    bool repeated = false;
};

// How a run ended.
struct TMovieResult
{
    // 0 when the video was read; else the message of the failure, with its values
    // (MsgVideoTooLarge: width, height, pixel limit).
    int message = 0;
    std::vector<qint64> values;
    qint64 given = 0;      // pictures handed over
    qint64 unreadable = 0; // indices that could not be read
    qint64 frames = 0;     // indices read (the progress maximum)
    bool limitReached = false;
};

Q_DECLARE_METATYPE(TMovieInfo)
Q_DECLARE_METATYPE(TMovieResult)

class TMovieExtractorThread : public QThread
{
    Q_OBJECT

public:
    static constexpr int QueueSize = 8;

    // Reads `path` to pictures of `target` size (the display's) within the limits (by default
    // the frame limit of a spot).
    // Call start() to begin.
    TMovieExtractorThread(QString path, QSize target, const TVideoLimits &limits = {}, QObject *parent = nullptr);
    // Stops the worker, drops the waiting pictures and joins the thread.
    ~TMovieExtractorThread() override;

    TMovieExtractorThread(const TMovieExtractorThread &) = delete;
    TMovieExtractorThread &operator=(const TMovieExtractorThread &) = delete;

    // Asks the worker to stop: it ends within the picture it is decoding (a blocking read
    // ends at once) and emits nothing more. Safe from any thread.
    void Stop();
    // Stop(), drop the queue and wait for the thread to end.
    void StopAndWait();
    bool StopRequested() const { return m_stop.load(); }

    // The oldest waiting picture; false when none waits. Safe from any thread.
    bool TakePicture(TMoviePicture &picture);
    // Pictures waiting now.
    int Waiting() const;

signals:
    void InfoReady(const TMovieInfo &info);
    void PicturesReady();
    void Finished(const TMovieResult &result);

protected:
    void run() override;

private:
    // Puts a picture in the queue, waiting for room; false when stopped meanwhile.
    bool Push(TMoviePicture picture);

    const QString m_path;
    const QSize m_target;
    const TVideoLimits m_limits;

    std::atomic<bool> m_stop{false};
    mutable QMutex m_lock;
    QWaitCondition m_room;
    std::deque<TMoviePicture> m_queue;
    bool m_signalled = false; // PicturesReady emitted and no picture taken since
};
