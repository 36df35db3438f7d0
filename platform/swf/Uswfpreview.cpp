/*
 * Plays a Flash movie for a view: a TDrawer thread opens and owns the TSwfMovie and draws frames
 * ahead into a bounded queue. The owner's timer takes one frame per tick at the movie's rate. News
 * from the drawer reaches the owner's thread through queued calls carrying a generation, and Stop
 * raises the generation, so calls from an older drawer are ignored. A new size or colour raises
 * the drawer's look counter, which drops queued frames and any frame drawn for the old look.
 * Target, colour, look, next frame and queue are shared under m_lock.
 */
#include "platform/swf/Uswfpreview.h"

#include <QMetaObject>
#include <QMutex>
#include <QMutexLocker>
#include <QThread>
#include <QWaitCondition>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <deque>

namespace {

// The frame time of a rate, for the preview's timer.
int PreviewFrameMs(double frameRate)
{
    // A rate of 0, a negative rate or NaN gives the slowest frame time.
    if (!(frameRate > 0))
        return TSwfPreview::MaxFrameMs;
    // 24 frames per second gives round(41.67) = 42 ms, then clamped.
    const double ms = std::round(1000.0 / frameRate);
    return int(std::clamp(ms, double(TSwfPreview::MinFrameMs), double(TSwfPreview::MaxFrameMs)));
}

struct TDrawnFrame
{
    QImage image;
    int frame = 0;
};

} // namespace

// The drawing thread of one opened movie. It alone uses the movie.
class TSwfPreview::TDrawer : public QThread
{
public:
    TDrawer(TSwfPreview *owner, quint64 generation, QString path, QSize target, QColor background,
            const TSwfLimits &limits)
        : m_owner(owner), m_generation(generation), m_path(std::move(path)), m_limits(limits), m_target(target),
          m_background(std::move(background))
    {
    }

    // Joins the thread, so run never outlives the members it uses.
    ~TDrawer() override { StopAndWait(); }

    void StopAndWait()
    {
        {
            // Setting the flag under the lock keeps a waiting run from missing it. A frame being
            // drawn finishes before wait returns.
            QMutexLocker lock(&m_lock);
            m_stop = true;
            m_wake.wakeAll();
        }
        wait();
    }

    // A new size or colour: what was drawn for the old one is dropped, and drawing goes on
    // from `from`.
    void SetLook(QSize target, const QColor &background, int from)
    {
        QMutexLocker lock(&m_lock);
        m_target = target;
        m_background = background;
        ++m_look;
        m_buffer.clear();
        // The frame after the shown one; -1, before any frame, gives 0.
        m_next = std::max(from, 0);
        m_wake.wakeAll();
    }

    bool Take(TDrawnFrame &drawn)
    {
        QMutexLocker lock(&m_lock);
        if (m_buffer.empty())
            return false;
        drawn = std::move(m_buffer.front());
        m_buffer.pop_front();
        // Frees a queue place, so a drawer waiting on a full queue goes on.
        m_wake.wakeAll();
        return true;
    }

protected:
    void run() override
    {
        eSwfStatus status = eSwfStatus::FileError;
        const std::unique_ptr<TSwfMovie> movie = TSwfMovie::Open(m_path, status, m_limits);
        const TSwfMovieInfo info = movie ? movie->Info() : TSwfMovieInfo();
        // Posted even when opening failed, so the owner learns the status.
        Post([generation = m_generation, status, info](TSwfPreview *owner) {
            owner->DrawerOpened(generation, status, info);
        });
        if (!movie)
            return;
        // A movie without frames shows its empty stage.
        const int count = std::max(info.frameCount, 1);
        TSwfNotices told = 0;
        quint64 stillDrawn = ~quint64(0); // the look a movie of one frame was drawn in
        quint64 announced = ~quint64(0);  // the last look whose first frame was announced
        for (;;) {
            QSize target;
            QColor background;
            int frame = 0;
            quint64 look = 0;
            {
                QMutexLocker lock(&m_lock);
                // Waits while there is no target size, the queue holds BufferSize frames, or a
                // one-frame movie has already been drawn in this look.
                while (!m_stop && (m_target.isEmpty() || m_buffer.size() >= size_t(BufferSize) ||
                                   (count == 1 && stillDrawn == m_look)))
                    m_wake.wait(&m_lock);
                if (m_stop)
                    return;
                target = m_target;
                background = m_background;
                frame = m_next % count;
                look = m_look;
            }
            // Drawing happens outside the lock, so the owner's calls are not blocked by it.
            movie->GoToFrame(frame);
            QImage image(target, QImage::Format_RGB32);
            movie->Render(image, background);
            bool first = false;
            {
                QMutexLocker lock(&m_lock);
                if (m_stop)
                    return;
                // A frame drawn for an old look is dropped, and the next pass draws from the
                // `m_next` that SetLook set.
                if (look == m_look) {
                    m_buffer.push_back({std::move(image), frame});
                    m_next = (frame + 1) % count;
                    if (count == 1)
                        stillDrawn = look;
                    first = announced != look;
                    announced = look;
                }
            }
            const TSwfNotices notices = movie->Notices();
            // Only a change in the notices is posted.
            if (notices != told) {
                told = notices;
                Post([generation = m_generation, notices](TSwfPreview *owner) { owner->DrawerNoticed(generation, notices); });
            }
            // The first frame of a movie or of a new look is shown without waiting for the timer.
            if (first)
                Post([generation = m_generation](TSwfPreview *owner) {
                    if (generation == owner->m_generation)
                        owner->Advance();
                });
        }
    }

private:
    // Runs `call` on the owner's thread; dropped with the owner if it is gone by then.
    template <typename Call>
    void Post(Call call)
    {
        // Once stopped, nothing more is posted. With `m_owner` as the context object, Qt drops the
        // queued call if the owner is destroyed first.
        if (m_stop)
            return;
        QMetaObject::invokeMethod(
            m_owner, [owner = m_owner, call = std::move(call)] { call(owner); }, Qt::QueuedConnection);
    }

    TSwfPreview *const m_owner;
    const quint64 m_generation;
    const QString m_path;
    const TSwfLimits m_limits;

    // Atomic because Post reads it without the lock.
    std::atomic<bool> m_stop{false};
    QMutex m_lock;
    QWaitCondition m_wake;
    QSize m_target;
    QColor m_background;
    quint64 m_look = 0;
    int m_next = 0;
    std::deque<TDrawnFrame> m_buffer;
};

TSwfPreview::TSwfPreview(const TSwfLimits &limits, QObject *parent) : QObject(parent), m_limits(limits)
{
    // `eSwfStatus` is registered as a metatype, and each timer tick shows one drawn frame.
    qRegisterMetaType<eSwfStatus>("eSwfStatus");
    connect(&m_timer, &QTimer::timeout, this, [this] { Advance(); });
}

TSwfPreview::~TSwfPreview()
{
    Stop();
}

void TSwfPreview::Open(const QString &path, QSize target, const QColor &background)
{
    Stop();
    m_target = target;
    m_background = background;
    // The drawer carries the current generation, which Stop raised.
    m_drawer = std::make_unique<TDrawer>(this, m_generation, path, target, background, m_limits);
    m_drawer->start();
}

void TSwfPreview::Stop()
{
    // Raised before the drawer is joined, so calls it already queued are ignored.
    ++m_generation;
    m_timer.stop();
    m_drawer.reset(); // stops and joins
    m_info = TSwfMovieInfo();
    m_notices = 0;
    m_picture = QImage();
    m_frame = -1;
    m_frameMs = 0;
}

void TSwfPreview::SetTargetSize(QSize target)
{
    if (target == m_target)
        return;
    m_target = target;
    // Drawing goes on from the frame after the shown one.
    if (m_drawer)
        m_drawer->SetLook(m_target, m_background, m_frame + 1);
}

void TSwfPreview::SetBackground(const QColor &background)
{
    if (background == m_background)
        return;
    m_background = background;
    if (m_drawer)
        m_drawer->SetLook(m_target, m_background, m_frame + 1);
}

void TSwfPreview::SetPaused(bool paused)
{
    m_paused = paused;
    UpdateTimer();
}

void TSwfPreview::UpdateTimer()
{
    // The timer runs only with a drawer, a frame time from DrawerOpened, and play not paused. It
    // restarts only when the interval changes.
    if (m_drawer && m_frameMs > 0 && !m_paused) {
        if (!m_timer.isActive() || m_timer.interval() != m_frameMs)
            m_timer.start(m_frameMs);
    } else {
        m_timer.stop();
    }
}

bool TSwfPreview::Advance()
{
    TDrawnFrame drawn;
    // False when nothing is drawn yet; the tick then shows nothing.
    if (!m_drawer || !m_drawer->Take(drawn))
        return false;
    m_picture = std::move(drawn.image);
    m_frame = drawn.frame;
    emit PictureChanged();
    return true;
}

void TSwfPreview::DrawerOpened(quint64 generation, eSwfStatus status, const TSwfMovieInfo &info)
{
    if (generation != m_generation)
        return; // news of a movie stopped meanwhile
    if (status != eSwfStatus::Ok) {
        // The drawer's run has already returned, so the join is quick.
        m_drawer.reset();
        emit OpenFailed(status);
        return;
    }
    m_info = info;
    m_frameMs = PreviewFrameMs(info.frameRate);
    UpdateTimer();
    emit Opened();
}

void TSwfPreview::DrawerNoticed(quint64 generation, TSwfNotices notices)
{
    if (generation != m_generation || notices == m_notices)
        return;
    m_notices = notices;
    emit NoticesChanged();
}
