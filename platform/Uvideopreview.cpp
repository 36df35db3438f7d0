/*
 * Plays a preview by pairing an object on the user-interface thread with one decoder thread per
 * opened file. TDecoder opens the file, reports the result back through a queued call, then fills
 * a small mutex-guarded buffer; it waits while the buffer is full and rewinds at the end. The
 * preview's timer pulls one picture per frame time with Take, which wakes the decoder. Every Stop
 * raises a generation number and joins the decoder, so a late report from a stopped file is
 * recognised and dropped.
 */
#include "platform/Uvideopreview.h"

#include <QMetaObject>
#include <QMutex>
#include <QMutexLocker>
#include <QPointer>
#include <QThread>
#include <QWaitCondition>

#include <algorithm>
#include <atomic>
#include <deque>

// The decoder thread of one opened file.
class TVideoPreview::TDecoder : public QThread
{
public:
    TDecoder(TVideoPreview *owner, quint64 generation, QString path, QSize target, const TVideoLimits &limits)
        : m_owner(owner), m_generation(generation), m_path(std::move(path)), m_target(target), m_limits(limits)
    {
    }

    ~TDecoder() override { StopAndWait(); }

    // Setting the flag under the lock and waking m_room frees a Put blocked on a full buffer. The
    // same atomic flag is the reader's interrupt, so a blocking read inside the reader ends too,
    // and wait() then joins the thread.
    void StopAndWait()
    {
        {
            QMutexLocker lock(&m_lock);
            m_stop = true;
            m_room.wakeAll();
        }
        wait();
    }

    void SetTarget(QSize target)
    {
        QMutexLocker lock(&m_lock);
        m_target = target;
        // Buffered pictures have the old size; clearing them also makes room, so the decoder goes
        // on at once.
        m_buffer.clear();
        m_room.wakeAll();
    }

    bool Take(TVideoPicture &picture)
    {
        QMutexLocker lock(&m_lock);
        if (m_buffer.empty())
            return false;
        picture = std::move(m_buffer.front());
        m_buffer.pop_front();
        m_room.wakeAll();
        return true;
    }

protected:
    void run() override
    {
        // A preview keeps none of its pictures: it decodes with frame threads, which keep up
        // with larger videos and may conceal a damaged stream's pictures differently each time.
        TVideoLimits limits = m_limits;
        limits.decoderThreads = 0;
        TVideoReader reader(limits);
        reader.SetInterrupt(&m_stop);
        const eVideoError error = reader.Open(m_path);
        Report(error, reader);
        if (error != eVideoError::None)
            return;
        bool gaveAny = false;
        while (!m_stop) {
            {
                QMutexLocker lock(&m_lock);
                // Read under the lock on every round, since SetTarget changes it from the owner's
                // thread.
                reader.SetTargetSize(m_target);
            }
            TVideoPicture picture;
            if (reader.Next(picture)) {
                gaveAny = true;
                if (!Put(std::move(picture)))
                    return;
                continue;
            }
            // The end: play again from the first picture, unless a whole pass gave nothing.
            if (m_stop || !gaveAny || !reader.Rewind())
                return;
            gaveAny = false;
        }
    }

private:
    void Report(eVideoError error, const TVideoReader &reader)
    {
        // Once stopped nothing is reported, since the owner's generation has already moved on.
        if (m_stop)
            return;
        const qint64 frames = reader.Length();
        const qint64 durationMs = reader.DurationMs();
        const qint64 frameMs = reader.FrameTimeMs();
        const quint64 generation = m_generation;
        // Runs on the owner's thread; dropped with the owner if it is gone by then.
        QMetaObject::invokeMethod(
            m_owner,
            [owner = m_owner, generation, error, frames, durationMs, frameMs] {
                owner->DecoderOpened(generation, error, frames, durationMs, frameMs);
            },
            Qt::QueuedConnection);
    }

    bool Put(TVideoPicture picture)
    {
        QMutexLocker lock(&m_lock);
        // Blocks while BufferSize pictures wait; Take and StopAndWait wake it. Returns false only
        // when stopped, which ends run().
        while (!m_stop && m_buffer.size() >= size_t(BufferSize))
            m_room.wait(&m_lock);
        if (m_stop)
            return false;
        // A picture of a size given up meanwhile is not kept.
        if (picture.image.size() == m_target || m_target.isEmpty())
            m_buffer.push_back(std::move(picture));
        return true;
    }

    TVideoPreview *const m_owner;
    const quint64 m_generation;
    const QString m_path;
    QSize m_target;
    const TVideoLimits m_limits;

    std::atomic<bool> m_stop{false};
    QMutex m_lock;
    QWaitCondition m_room;
    std::deque<TVideoPicture> m_buffer;
};

TVideoPreview::TVideoPreview(const TVideoLimits &limits, QObject *parent) : QObject(parent), m_limits(limits)
{
    // Registered so that eVideoError can travel in queued signal connections such as OpenFailed's.
    qRegisterMetaType<eVideoError>("eVideoError");
    connect(&m_timer, &QTimer::timeout, this, [this] { Advance(); });
}

TVideoPreview::~TVideoPreview()
{
    Stop();
}

void TVideoPreview::Open(const QString &path, QSize target)
{
    Stop();
    // The decoder gets the generation that Stop has just raised, so its report matches until the
    // next Stop.
    m_decoder = std::make_unique<TDecoder>(this, m_generation, path, target, m_limits);
    m_decoder->start();
}

void TVideoPreview::Stop()
{
    // Raised first, so a DecoderOpened call already queued by the old decoder counts as stale.
    ++m_generation;
    m_timer.stop();
    m_decoder.reset(); // stops and joins
    m_picture = QImage();
    m_index = -1;
    m_frameMs = 0;
}

void TVideoPreview::SetTargetSize(QSize target)
{
    if (m_decoder)
        m_decoder->SetTarget(target);
}

bool TVideoPreview::Advance()
{
    TVideoPicture picture;
    // When the decoder is behind, the current picture stays and no signal goes out.
    if (!m_decoder || !m_decoder->Take(picture))
        return false;
    m_picture = std::move(picture.image);
    m_index = picture.index;
    emit PictureChanged();
    return true;
}

void TVideoPreview::DecoderOpened(quint64 generation, eVideoError error, qint64 frames, qint64 durationMs,
                                  qint64 frameMs)
{
    if (generation != m_generation)
        return; // news of a file stopped meanwhile
    if (error != eVideoError::None) {
        // On failure run() has already returned, so the reset only joins the thread, and IsActive
        // turns false.
        m_decoder.reset();
        emit OpenFailed(error);
        return;
    }
    // For example, 3 ms becomes 10 and 120000 becomes 60000, while 0 or a negative value gives
    // DefaultFrameMs (40).
    m_frameMs = frameMs > 0 ? int(std::clamp<qint64>(frameMs, MinFrameMs, 60000)) : DefaultFrameMs;
    m_timer.start(m_frameMs);
    emit Opened(frames, durationMs);
}
