#include "platform/Uclock.h"

#include <QElapsedTimer>
#include <QThread>

namespace {

const QElapsedTimer &StartTimer()
{
    static const QElapsedTimer timer = [] {
        QElapsedTimer t;
        t.start();
        return t;
    }();
    return timer;
}

} // namespace

qint64 TSystemClock::now() const
{
    return StartTimer().elapsed();
}

void TSystemClock::sleep(int ms)
{
    if (ms > 0)
        QThread::msleep(static_cast<unsigned long>(ms));
}

TClock &SystemClock()
{
    static TSystemClock clock;
    return clock;
}
