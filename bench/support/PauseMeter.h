// The longest pause of the event loop: the longest time a repeating timer went without being
// served, from Start to Stop.
#pragma once

#include <QElapsedTimer>
#include <QTimer>

namespace vx5bench {

class TPauseMeter
{
public:
    explicit TPauseMeter(int intervalMs, Qt::TimerType type = Qt::CoarseTimer);

    // Starts the clock and the timer; the longest pause goes back to 0.
    void Start();
    // The longest gap between two ticks so far (the first from Start), in nanoseconds.
    qint64 LongestSoFar() const { return m_longest; }
    // Stops the timer; the longest gap with the one from the last tick up to now, in nanoseconds.
    qint64 Stop();

    // The timer, for a bench that does more at each tick: slots connected to its timeout run
    // after the meter's.
    QTimer &Timer() { return m_timer; }

private:
    QTimer m_timer;
    QElapsedTimer m_clock;
    qint64 m_last = 0;
    qint64 m_longest = 0;
};

} // namespace vx5bench
