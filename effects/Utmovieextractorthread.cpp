#include "effects/Utmovieextractorthread.h"

#include "model/Uglobaldefs.h"
#include "model/Ulngstrings.h"

#include <QMutexLocker>

#include <algorithm>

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

TMovieExtractorThread::TMovieExtractorThread(QString path, QSize target, const TVideoLimits &limits,
                                             QObject *parent)
    : QThread(parent), m_path(std::move(path)), m_target(target), m_limits(limits)
{
    qRegisterMetaType<TMovieInfo>("TMovieInfo");
    qRegisterMetaType<TMovieResult>("TMovieResult");
}

TMovieExtractorThread::~TMovieExtractorThread()
{
    StopAndWait();
}

void TMovieExtractorThread::Stop()
{
    QMutexLocker lock(&m_lock);
    m_stop = true;
    m_room.wakeAll();
}

void TMovieExtractorThread::StopAndWait()
{
    Stop();
    {
        QMutexLocker lock(&m_lock);
        m_queue.clear();
    }
    wait();
}

bool TMovieExtractorThread::TakePicture(TMoviePicture &picture)
{
    QMutexLocker lock(&m_lock);
    m_signalled = false;
    if (m_queue.empty())
        return false;
    picture = std::move(m_queue.front());
    m_queue.pop_front();
    m_room.wakeAll();
    return true;
}

int TMovieExtractorThread::Waiting() const
{
    QMutexLocker lock(&m_lock);
    return int(m_queue.size());
}

bool TMovieExtractorThread::Push(TMoviePicture picture)
{
    bool signal = false;
    {
        QMutexLocker lock(&m_lock);
        while (!m_stop && m_queue.size() >= size_t(QueueSize))
            m_room.wait(&m_lock);
        if (m_stop)
            return false;
        m_queue.push_back(std::move(picture));
        signal = !m_signalled;
        m_signalled = true;
    }
    if (signal)
        emit PicturesReady();
    return true;
}

void TMovieExtractorThread::run()
{
    TVideoReader reader(m_limits);
    reader.SetInterrupt(&m_stop);
    const eVideoError error = reader.Open(m_path);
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
    info.frameTimeMs = int(std::clamp<qint64>(reader.FrameTimeMs(), MinFrameTime, INT32_MAX));
    info.progressMaximum = ClampToInt(reader.End());
    info.limitReached = reader.LimitReached();
    info.source = reader.SourceSize();
    emit InfoReady(info);

    reader.SetTargetSize(m_target);
    TVideoPicture picture;
    qint64 given = 0;
    while (!m_stop && reader.Next(picture)) {
        if (!Push(TMoviePicture{picture.index, std::move(picture.image), picture.repeated}))
            return;
        ++given;
    }
    if (m_stop)
        return;
    TMovieResult result;
    result.given = given;
    result.unreadable = reader.Unreadable();
    result.frames = reader.End();
    result.limitReached = reader.LimitReached();
    emit Finished(result);
}
