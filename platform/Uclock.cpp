/*
 * Implements the steady system clock, the per-thread CPU-time clock whose sleep blocks like the
 * system clock's, and the system and fixed wall clocks, each handed out as a function-local
 * static. Zone helpers derive standard offset and daylight shift at a UTC instant.
 */
#include "platform/Uclock.h"

#include <QElapsedTimer>
#include <QThread>

#include <ctime>

namespace {

const QElapsedTimer &StartTimer()
{
    // Started on the first call, so now() counts from the first reading; static initialisation
    // runs once, even across threads.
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

qint64 TThreadTimeClock::now() const
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    // Nanoseconds truncate to whole milliseconds: 2 s and 1,999,999 ns give 2001.
    return qint64(t.tv_sec) * 1000 + t.tv_nsec / 1000000;
}

void TThreadTimeClock::sleep(int ms)
{
    SystemClock().sleep(ms);
}

TClock &ThreadTimeClock()
{
    static TThreadTimeClock clock;
    return clock;
}

// ---- Calendar time -------------------------------------------------------------------------

QDateTime TSystemWallClock::utcNow() const
{
    return QDateTime::currentDateTimeUtc();
}

QTimeZone TSystemWallClock::timeZone() const
{
    return QTimeZone::systemTimeZone();
}

TFixedWallClock::TFixedWallClock(const QDateTime &utc, const QTimeZone &zone)
    : m_utc(utc.toUTC())
    , m_zone(zone)
{
}

void TFixedWallClock::setUtc(const QDateTime &utc)
{
    m_utc = utc.toUTC();
}

TWallClock &SystemWallClock()
{
    static TSystemWallClock clock;
    return clock;
}

int ZoneStandardOffsetHours(const QTimeZone &zone, const QDateTime &utc)
{
    if (!zone.isValid())
        return 0;
    // UTC-3:30 is -12600 s, divided by 3600 gives -3.
    return zone.standardTimeOffset(utc) / 3600; // C++ division truncates toward zero
}

bool ZoneDaylightSavingInEffect(const QTimeZone &zone, const QDateTime &utc)
{
    return zone.isValid() && zone.isDaylightTime(utc);
}

int ZoneDaylightShiftSeconds(const QTimeZone &zone, const QDateTime &utc)
{
    if (!ZoneDaylightSavingInEffect(zone, utc))
        return 0;
    // Summer time one hour ahead of UTC+1 gives 7200 - 3600 = 3600.
    return zone.offsetFromUtc(utc) - zone.standardTimeOffset(utc);
}
