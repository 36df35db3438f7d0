#pragma once
// The clock of the timers that matter to behaviour: the sender's countdown and pauses, and
// the other places that wait a fixed time. The program uses the system clock, which really
// sleeps; tests hand a TFastClock to the code under test, whose sleep only advances its own
// time, so a countdown of eight seconds passes at once and can still be measured.
//
// Calendar time comes from the same place: a wall clock gives the current UTC instant and
// the computer's time zone, for whatever shows local time (special-frame elements, the
// date-and-time dialog). The program uses the system's; tests fix both.

#include <QDateTime>
#include <QTimeZone>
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

// The processor time of the calling thread: now() counts only while that thread runs, so the
// difference of two readings on one thread is what it did in between, however long other
// programs kept it waiting. Budgets of work (how long a picture may take to decode) run on it.
// What the thread did includes what the system did for it: page faults, memory given back to
// the system and the flushes of the other processors that go with it, interrupts that came
// while it ran. A loaded machine stretches those to far more than the work itself, in bursts,
// so a budget on this clock allows for them (TVideoLimits::pictureReserveMs). sleep blocks
// the calling thread, as the system clock's does (and so moves now() hardly at all).
class TThreadTimeClock final : public TClock
{
public:
    qint64 now() const override;
    void sleep(int ms) override;
};

// The one thread-time clock of the program.
TClock &ThreadTimeClock();

// ---- Calendar time -------------------------------------------------------------------------

class TWallClock
{
public:
    virtual ~TWallClock() = default;
    // The current instant, in UTC.
    virtual QDateTime utcNow() const = 0;
    // The computer's time zone.
    virtual QTimeZone timeZone() const = 0;
};

// The system's time and time zone.
class TSystemWallClock final : public TWallClock
{
public:
    QDateTime utcNow() const override;
    QTimeZone timeZone() const override;
};

// A wall clock that stands still at a given instant in a given zone until it is set again.
class TFixedWallClock final : public TWallClock
{
public:
    // `utc` is taken as the instant it denotes, in whatever zone it is given.
    TFixedWallClock(const QDateTime &utc, const QTimeZone &zone);
    QDateTime utcNow() const override { return m_utc; }
    QTimeZone timeZone() const override { return m_zone; }
    void setUtc(const QDateTime &utc);
    void addSecs(qint64 seconds) { m_utc = m_utc.addSecs(seconds); }
    void setTimeZone(const QTimeZone &zone) { m_zone = zone; }

private:
    QDateTime m_utc;
    QTimeZone m_zone;
};

// The program's wall clock: the system's.
TWallClock &SystemWallClock();

// Whole hours of the zone's standard offset from UTC at an instant, daylight saving not
// included, truncated toward zero (UTC+5:30 gives 5, UTC-3:30 gives -3). 0 for an invalid
// zone.
int ZoneStandardOffsetHours(const QTimeZone &zone, const QDateTime &utc);
// Whether daylight saving is in effect in the zone at the instant.
bool ZoneDaylightSavingInEffect(const QTimeZone &zone, const QDateTime &utc);
// Seconds that daylight saving adds to the zone's standard time at the instant; 0 when it is
// not in effect.
int ZoneDaylightShiftSeconds(const QTimeZone &zone, const QDateTime &utc);
