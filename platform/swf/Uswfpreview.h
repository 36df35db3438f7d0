#pragma once
// The player behind the Flash explorer's preview: plays a Flash movie silently in a loop at
// its frame rate, each frame drawn at the size of the pane that shows it (the stage fitted,
// centred) over a chosen background colour. The widget on top paints CurrentPicture() when
// PictureChanged arrives, hands its size to SetTargetSize() and pauses the player while it
// is hidden.
//
// Threads: Open() returns at once; a drawing thread of the player's own reads the movie and
// keeps at most BufferSize frames drawn ahead, going back to the first frame after the last.
// A movie of one frame is drawn once (again after a change of size or colour). The player
// object lives on the user-interface thread: its timer takes the next drawn frame every
// frame time (1000 / rate ms, within MinFrameMs and MaxFrameMs); when the drawing thread is
// late the current picture stays. So a frame that takes long to draw (every frame's work is
// bounded by the renderer's limits) never holds up the windows. Signals come on the
// user-interface thread.
//
// SetTargetSize() and SetBackground() drop the frames drawn for the old ones and go on from
// the frame after the one on show. SetPaused() stops and restarts the timer; while paused the
// drawing thread fills its buffer and waits.
//
// Stop() (also run by Open() and the destructor) stops the drawing thread, joins it and
// forgets the picture; after it no signal of the stopped movie arrives. A file that cannot
// be read leaves nothing running.

#include "platform/swf/Uswfheader.h"
#include "platform/swf/Uswfmovie.h"

#include <QColor>
#include <QImage>
#include <QMetaType>
#include <QObject>
#include <QSize>
#include <QString>
#include <QTimer>

#include <memory>

Q_DECLARE_METATYPE(eSwfStatus)

class TSwfPreview : public QObject
{
    Q_OBJECT

public:
    static constexpr int BufferSize = 3;
    static constexpr int MinFrameMs = 10;
    static constexpr int MaxFrameMs = 10000;

    explicit TSwfPreview(const TSwfLimits &limits = {}, QObject *parent = nullptr);
    ~TSwfPreview() override;

    TSwfPreview(const TSwfPreview &) = delete;
    TSwfPreview &operator=(const TSwfPreview &) = delete;

    // Stops what plays and starts reading `path`, drawn at `target` size over `background`.
    // Opened or OpenFailed follows.
    void Open(const QString &path, QSize target, const QColor &background);
    void Stop();
    // True from Open() until Stop() or a failed opening.
    bool IsActive() const { return m_drawer != nullptr; }

    void SetTargetSize(QSize target);
    void SetBackground(const QColor &background);
    void SetPaused(bool paused);
    bool IsPaused() const { return m_paused; }

    // The movie's facts once Opened has come.
    const TSwfMovieInfo &Info() const { return m_info; }
    // What the movie holds that is not shown, noted so far.
    TSwfNotices Notices() const { return m_notices; }
    // The picture on show (null before the first one) and its frame.
    const QImage &CurrentPicture() const { return m_picture; }
    int CurrentFrame() const { return m_frame; }
    // The interval of the frame timer (0 until opened).
    int FrameTimeMs() const { return m_frameMs; }

    // Shows the next drawn frame now, as the timer does every frame time; false when none is
    // drawn yet.
    bool Advance();

signals:
    // The movie is read and plays; Info() holds its facts.
    void Opened();
    // The file cannot be read; nothing runs any more.
    void OpenFailed(eSwfStatus status);
    // CurrentPicture() changed.
    void PictureChanged();
    // Notices() has more kinds.
    void NoticesChanged();

private:
    class TDrawer;

    void DrawerOpened(quint64 generation, eSwfStatus status, const TSwfMovieInfo &info);
    void DrawerNoticed(quint64 generation, TSwfNotices notices);
    void UpdateTimer();

    TSwfLimits m_limits;
    std::unique_ptr<TDrawer> m_drawer;
    quint64 m_generation = 0; // raised by every Stop(), so late news of a stopped movie is dropped
    QTimer m_timer;
    QSize m_target;
    QColor m_background;
    TSwfMovieInfo m_info;
    TSwfNotices m_notices = 0;
    QImage m_picture;
    int m_frame = -1;
    int m_frameMs = 0;
    bool m_paused = false;
};
