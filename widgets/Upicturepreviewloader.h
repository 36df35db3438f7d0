#pragma once
// Reads pictures for a preview pane off the user-interface thread, so that a huge picture
// neither stops the window nor is held at full size: each picture is read with the
// generator's picture loader (effects/Ugraphicsroutines.h, LoadPicturePreview) reduced to
// the pane it is meant for.
//
// One reading thread of the loader's own works through the requests; a newer request makes
// the older ones void: a request not yet started is skipped, the result of one that was
// running is dropped. Loaded comes on the loader's thread (the user-interface thread) for
// the newest request only. The destructor voids every request and waits for the reading in
// progress (at most one picture).

#include "effects/Ugraphicsroutines.h"

#include <QImage>
#include <QObject>
#include <QSize>
#include <QString>
#include <QThreadPool>

#include <atomic>
#include <memory>

class TPicturePreviewLoader : public QObject
{
    Q_OBJECT

public:
    explicit TPicturePreviewLoader(QObject *parent = nullptr);
    ~TPicturePreviewLoader() override;

    TPicturePreviewLoader(const TPicturePreviewLoader &) = delete;
    TPicturePreviewLoader &operator=(const TPicturePreviewLoader &) = delete;

    // Starts reading `path` to fit into `bound`; the number of the request.
    quint64 Request(const QString &path, QSize bound);
    // Voids every request: nothing more is reported.
    void Cancel();
    // A request has been made and its answer has not come yet.
    bool Pending() const { return m_pending; }

signals:
    // The answer to the newest request: the picture (null on failure), the picture's own
    // size and the reason of a failure.
    void Loaded(quint64 request, const QString &path, const QImage &picture, QSize fullSize, ePictureError error);

private:
    QThreadPool m_pool;
    std::shared_ptr<std::atomic<quint64>> m_latest;
    quint64 m_counter = 0;
    bool m_pending = false;
};
