/*
 * Measures event-loop stalls: each timeout of a repeating timer records the gap since the previous
 * tick, and Stop adds the still-open final gap.
 */
#include "PauseMeter.h"

#include <algorithm>

namespace vx5bench {

TPauseMeter::TPauseMeter(int intervalMs, Qt::TimerType type)
{
    m_timer.setTimerType(type);
    m_timer.setInterval(intervalMs);
    // The timer is the context object, so the connection goes with it.
    QObject::connect(&m_timer, &QTimer::timeout, &m_timer, [this] {
        const qint64 now = m_clock.nsecsElapsed();
        m_longest = std::max(m_longest, now - m_last);
        m_last = now;
    });
}

void TPauseMeter::Start()
{
    m_last = 0;
    m_longest = 0;
    m_clock.start();
    m_timer.start();
}

qint64 TPauseMeter::Stop()
{
    m_timer.stop();
    return std::max(m_longest, m_clock.nsecsElapsed() - m_last);
}

} // namespace vx5bench
