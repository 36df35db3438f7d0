/*
 * Reads a video on its own thread. It opens the file with a video reader that watches the stop
 * flag and reports the stream's length, duration and frame time once through InfoReady. It then
 * decodes picture after picture and submits each one to the extraction workers. Finished is
 * emitted only after every submitted picture has been converted, or straight away with a message
 * number when the open fails; a stop ends the run without any signal.
 */
#include "effects/Utmovieextractorthread.h"

#include "model/Uglobaldefs.h"
#include "model/Ulngstrings.h"

#include <algorithm>

// Maps a reader failure to its message number: None and Cancelled give 0 (no message), and a value
// outside the listed cases falls back to the open-error message.
int VideoErrorMessage(eVideoError error)
{
    switch (error) {
    case eVideoError::None:
    case eVideoError::Cancelled:
        return 0;
    case eVideoError::Open:
        return MsgVideoOpenError;
    case eVideoError::Info:
        return MsgVideoInfoError;
    case eVideoError::NoVideo:
        return MsgVideoStreamError;
    case eVideoError::NoDecoder:
        return MsgVideoFramesError;
    case eVideoError::TooLarge:
        return MsgVideoTooLarge;
    }
    return MsgVideoOpenError;
}

TMovieExtractorThread::TMovieExtractorThread(QString path, TFrameRecipe recipe, const TVideoLimits &limits,
                                             QObject *parent)
    : TExtractionThread(std::move(recipe), parent), m_path(std::move(path)), m_limits(limits)
{
    // Registered so that the info and the result can cross queued connections to the
    // user-interface thread.
    qRegisterMetaType<TMovieInfo>("TMovieInfo");
    qRegisterMetaType<TMovieResult>("TMovieResult");
}

TMovieExtractorThread::~TMovieExtractorThread()
{
    StopAndWait();
}

void TMovieExtractorThread::run()
{
    TVideoReader reader(m_limits);
    reader.SetInterrupt(&m_stop);
    const eVideoError error = reader.Open(m_path);
    // Stop() interrupts the open through the reader, and a stopped run returns before any signal,
    // even when Open also failed.
    if (m_stop)
        return;
    if (error != eVideoError::None) {
        TMovieResult result;
        result.message = VideoErrorMessage(error);
        if (error == eVideoError::TooLarge)
            result.values = {reader.RefusedSize().width(), reader.RefusedSize().height(), m_limits.maxPixels};
        emit Finished(result);
        return;
    }

    TMovieInfo info;
    info.frames = reader.Length();
    info.durationMs = reader.DurationMs();
    info.textMs = ClampToInt(info.durationMs);
    info.textFrames = ClampToInt(info.frames);
    // Kept at least MinFrameTime, so even a zero-length or very short stream gives every frame
    // some display time.
    info.frameTimeMs = int(std::clamp<qint64>(reader.FrameTimeMs(), MinFrameTime, INT32_MAX));
    info.progressMaximum = ClampToInt(reader.End());
    info.limitReached = reader.LimitReached();
    info.source = reader.SourceSize();
    emit InfoReady(info);

    // This thread decodes; the workers scale, convert and draw the text side by side.
    reader.SetTargetSize(m_workers.Recipe().display);
    reader.SetDeferredScaling(true);
    TVideoPicture picture;
    qint64 submitted = 0;
    while (!m_stop && reader.Next(picture)) {
        TExtractionJob job;
        job.index = picture.index;
        job.fromVideo = true;
        job.video = std::move(picture.frame);
        job.repeated = picture.repeated;
        if (!m_workers.Submit(std::move(job)))
            return;
        ++submitted;
    }
    if (m_stop || !m_workers.WaitConverted())
        return;
    TMovieResult result;
    // Pictures that the workers could not scale were submitted, but they count as unreadable
    // rather than as given.
    const qint64 unscaled = m_workers.Unreadable();
    result.given = submitted - unscaled;
    result.unreadable = reader.Unreadable() + unscaled;
    result.frames = reader.End();
    result.limitReached = reader.LimitReached();
    if (!m_stop)
        emit Finished(result);
}
