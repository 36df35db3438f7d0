#pragma once
// The player behind the movie explorer's preview: plays an AVI silently in a loop, one
// picture per frame time of the stream, scaled to the size of the pane that shows it. The
// widget on top only paints CurrentPicture() when PictureChanged arrives and hands its size
// to SetTargetSize().
//
// Threads: Open() returns at once; a decoder thread of the player's own opens the file with
// the video reader (decoding with frame threads, DefaultVideoDecoderThreads(), whatever the
// limits say) and keeps a buffer of at most BufferSize (4) pictures ahead, starting
// the video again from its first picture when it reaches the end. The player object lives
// on the user-interface thread: its timer takes the next picture from the buffer every
// frame time (the stream's duration / frame count, at least MinFrameMs; DefaultFrameMs when
// the file gives no duration); when the decoder is late the current picture stays. Signals
// come on the user-interface thread.
//
// Stop() (also run by Open() and the destructor) stops the decoder, joins it and forgets
// the picture; after it no signal of the stopped file arrives. A file that fails to open
// leaves nothing running, so the next Open() starts clean.

#include "platform/Uvideoreader.h"

#include <QImage>
#include <QMetaType>
#include <QObject>
#include <QSize>
#include <QString>
#include <QTimer>

#include <memory>

Q_DECLARE_METATYPE(eVideoError)

class TVideoPreview : public QObject
{
    Q_OBJECT

public:
    static constexpr int BufferSize = 4;
    static constexpr int MinFrameMs = 10;
    static constexpr int DefaultFrameMs = 40;

    explicit TVideoPreview(const TVideoLimits &limits = {}, QObject *parent = nullptr);
    ~TVideoPreview() override;

    TVideoPreview(const TVideoPreview &) = delete;
    TVideoPreview &operator=(const TVideoPreview &) = delete;

    // Stops what plays and starts opening `path`, to be shown at `target` size. Opened or
    // OpenFailed follows.
    void Open(const QString &path, QSize target);
    void Stop();
    // True from Open() until Stop() or a failed opening.
    bool IsActive() const { return m_decoder != nullptr; }

    // The size the pictures are scaled to (the pane's); pictures already decoded at the old
    // size are dropped.
    void SetTargetSize(QSize target);

    // The picture on show (null before the first one) and its index.
    const QImage &CurrentPicture() const { return m_picture; }
    qint64 CurrentIndex() const { return m_index; }
    // The interval of the frame timer (0 until opened).
    int FrameTimeMs() const { return m_frameMs; }

    // Shows the next decoded picture now, as the timer does every frame time; false when
    // none is decoded yet.
    bool Advance();

signals:
    // The file is open and plays: its frame count and duration (ClampToInt them for texts).
    void Opened(qint64 frames, qint64 durationMs);
    // The file cannot be played; nothing runs any more.
    void OpenFailed(eVideoError error);
    // CurrentPicture() changed.
    void PictureChanged();

private:
    class TDecoder;

    void DecoderOpened(quint64 generation, eVideoError error, qint64 frames, qint64 durationMs, qint64 frameMs);

    TVideoLimits m_limits;
    std::unique_ptr<TDecoder> m_decoder;
    quint64 m_generation = 0; // raised by every Stop(), so late news of a stopped file is dropped
    QTimer m_timer;
    QImage m_picture;
    qint64 m_index = -1;
    int m_frameMs = 0;
};
