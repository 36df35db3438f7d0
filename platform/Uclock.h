#pragma once
// The clock of the timers that matter to behaviour: the sender's countdown and pauses, and
// the other places that wait a fixed time. The program uses the system clock, which really
// sleeps; tests hand a TFastClock to the code under test, whose sleep only advances its own
// time, so a countdown of eight seconds passes at once and can still be measured.

#include <QtGlobal>

#include <atomic>

class TClock
{
public:
    virtual ~TClock() = default;
    // Milliseconds on a steady time line (the origin is the clock's own).
    virtual qint64 now() const = 0;
    // Returns after ms milliseconds (nothing for ms <= 0).
    virtual void sleep(int ms) = 0;
};

// Steady time since the program started; sleep blocks the calling thread.
class TSystemClock final : public TClock
{
public:
    qint64 now() const override;
    void sleep(int ms) override;
};

// Time that moves only when someone sleeps: sleep(ms) adds ms and returns at once. Safe to
// share between threads.
class TFastClock final : public TClock
{
public:
    explicit TFastClock(qint64 start = 0) : m_now(start) {}
    qint64 now() const override { return m_now.load(); }
    void sleep(int ms) override
    {
        if (ms > 0)
            m_now.fetch_add(ms);
    }
    // Sum of all sleeps so far plus the start.
    qint64 slept() const { return m_now.load(); }

private:
    std::atomic<qint64> m_now;
};

// The program's clock: one system clock shared by everyone.
TClock &SystemClock();
