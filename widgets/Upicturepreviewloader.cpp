#include "widgets/Upicturepreviewloader.h"

#include <QMetaObject>

TPicturePreviewLoader::TPicturePreviewLoader(QObject *parent)
    : QObject(parent), m_latest(std::make_shared<std::atomic<quint64>>(0))
{
    m_pool.setMaxThreadCount(1);
}

TPicturePreviewLoader::~TPicturePreviewLoader()
{
    Cancel();
    m_pool.clear();
    m_pool.waitForDone();
}

quint64 TPicturePreviewLoader::Request(const QString &path, QSize bound)
{
    const quint64 request = ++m_counter;
    m_latest->store(request);
    m_pending = true;
    const std::shared_ptr<std::atomic<quint64>> latest = m_latest;
    m_pool.start([this, latest, request, path, bound] {
        if (latest->load() != request)
            return; // a newer request came before this one started
        QImage picture;
        QSize fullSize;
        ePictureError error = ePictureError::None;
        LoadPicturePreview(picture, path, bound, &fullSize, &error);
        if (latest->load() != request)
            return;
        // The loader outlives this task (its destructor waits), and a call posted to it is
        // dropped if it is destroyed before the call is delivered.
        QMetaObject::invokeMethod(
            this,
            [this, request, path, picture, fullSize, error] {
                if (m_latest->load() != request)
                    return;
                m_pending = false;
                emit Loaded(request, path, picture, fullSize, error);
            },
            Qt::QueuedConnection);
    });
    return request;
}

void TPicturePreviewLoader::Cancel()
{
    m_latest->store(++m_counter);
    m_pending = false;
}
