#include "platform/Uvideoreader.h"

#include "platform/Ufileio.h"
#include "platform/Umediamodule.h"

#include <QThread>

TVideoReader::TVideoReader(const TVideoLimits &limits)
{
    // The module reaches the program's clock and its settings only through the limits. The
    // budgets count the reading thread's own work: time it spends waiting for a processor on
    // a busy machine makes no picture unreadable.
    TVideoLimits settled = limits;
    if (!settled.clock)
        settled.clock = &ThreadTimeClock();
    if (settled.decoderThreads <= 0)
        settled.decoderThreads = DefaultVideoDecoderThreads();
    if (const TMediaModule *module = MediaModule())
        m_core = module->NewVideoReader(settled);
}

int DefaultVideoDecoderThreads()
{
    return VideoDecoderThreadsFor(QThread::idealThreadCount());
}

TVideoReader::~TVideoReader() = default;

eVideoError TVideoReader::Open(const QString &path)
{
    if (!m_core)
        return eVideoError::NoDecoder;
    if (!CanReadFile(path)) {
        m_core->Close();
        return eVideoError::Open;
    }
    return m_core->Open(path);
}

TVideoScaler::TVideoScaler()
{
    if (const TMediaModule *module = MediaModule())
        m_core = module->NewVideoScaler();
}

TVideoScaler::~TVideoScaler() = default;

bool TVideoScaler::Scale(const TVideoFrame &frame, QSize target, QImage &image)
{
    if (frame)
        return m_core && m_core->Scale(*frame, target, image);
    // Black before the first picture, as the reader gives it.
    const QSize size = target.isEmpty() ? QSize(1, 1) : target;
    if (image.size() != size || image.format() != QImage::Format_RGB32 || !image.isDetached())
        image = QImage(size, QImage::Format_RGB32);
    if (image.isNull())
        return false;
    image.fill(Qt::black);
    return true;
}
