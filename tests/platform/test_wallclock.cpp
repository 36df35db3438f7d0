// The clock seam: the wall clocks and what a time zone tells about an instant, and the thread-time
// clock of work budgets.
#include <gtest/gtest.h>

#include "platform/Uclock.h"

#include <QElapsedTimer>

#include <cstdint>

namespace {

QDateTime Utc(int year, int month, int day, int hour, int minute = 0)
{
    return QDateTime(QDate(year, month, day), QTime(hour, minute), Qt::UTC);
}

} // namespace

TEST(WallClock, ZoneOffsetsAndDaylightSavingAtAnInstant)
{
    struct Case
    {
        const char *zone;
        QDateTime at;
        int standardHours;
        bool daylight;
        int shiftSeconds;
    };
    const Case cases[] = {
        {"Europe/Warsaw", Utc(2024, 1, 15, 12), 1, false, 0},
        {"Europe/Warsaw", Utc(2024, 7, 15, 12), 1, true, 3600},
        // The change in spring at 01:00 UTC.
        {"Europe/Warsaw", Utc(2024, 3, 31, 0, 59), 1, false, 0},
        {"Europe/Warsaw", Utc(2024, 3, 31, 1, 0), 1, true, 3600},
        {"America/New_York", Utc(2024, 1, 15, 12), -5, false, 0},
        {"America/New_York", Utc(2024, 7, 15, 12), -5, true, 3600},
        {"Asia/Tokyo", Utc(2024, 7, 15, 12), 9, false, 0},
        // Half hours are cut toward zero.
        {"Asia/Kolkata", Utc(2024, 7, 15, 12), 5, false, 0},
        {"America/St_Johns", Utc(2024, 1, 15, 12), -3, false, 0},
        // Half an hour of daylight saving in the southern summer.
        {"Australia/Lord_Howe", Utc(2024, 1, 15, 12), 10, true, 1800},
        {"UTC", Utc(2024, 7, 15, 12), 0, false, 0},
        {"Nowhere/Nothing", Utc(2024, 7, 15, 12), 0, false, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.zone) + " " + c.at.toString(Qt::ISODate).toStdString());
        const QTimeZone zone(QByteArray(c.zone));
        EXPECT_EQ(ZoneStandardOffsetHours(zone, c.at), c.standardHours);
        EXPECT_EQ(ZoneDaylightSavingInEffect(zone, c.at), c.daylight);
        EXPECT_EQ(ZoneDaylightShiftSeconds(zone, c.at), c.shiftSeconds);
    }
}

TEST(WallClock, FixedClockStandsStillUntilSetAndSystemClockFollowsTheSystem)
{
    const QTimeZone warsaw("Europe/Warsaw");
    // Given in local time, kept as the instant it denotes.
    TFixedWallClock fixed(QDateTime(QDate(2024, 7, 15), QTime(14, 0), warsaw), warsaw);
    EXPECT_EQ(fixed.utcNow(), Utc(2024, 7, 15, 12));
    EXPECT_EQ(fixed.utcNow().timeSpec(), Qt::UTC);
    EXPECT_EQ(fixed.timeZone(), warsaw);
    fixed.addSecs(90);
    EXPECT_EQ(fixed.utcNow(), Utc(2024, 7, 15, 12, 1).addSecs(30));
    fixed.setUtc(Utc(2024, 1, 1, 0));
    fixed.setTimeZone(QTimeZone("Asia/Tokyo"));
    EXPECT_EQ(fixed.utcNow(), Utc(2024, 1, 1, 0));
    EXPECT_EQ(fixed.timeZone().id(), QByteArray("Asia/Tokyo"));

    const QDateTime before = QDateTime::currentDateTimeUtc();
    const QDateTime now = SystemWallClock().utcNow();
    EXPECT_EQ(now.timeSpec(), Qt::UTC);
    EXPECT_GE(now, before);
    EXPECT_LE(now, before.addSecs(60));
    EXPECT_EQ(SystemWallClock().timeZone(), QTimeZone::systemTimeZone());
}

// The thread-time clock counts what the calling thread works, not what it waits: a sleep of a
// third of a second moves it hardly at all, a loop that works moves it.
TEST(ThreadTimeClock, CountsTheThreadsWorkNotItsWaiting)
{
    TClock &clock = ThreadTimeClock();
    const qint64 beforeSleep = clock.now();
    clock.sleep(300);
    EXPECT_LT(clock.now() - beforeSleep, 100) << "waiting is not work";

    const qint64 beforeWork = clock.now();
    QElapsedTimer wall;
    wall.start();
    volatile uint64_t sink = 0;
    while (clock.now() - beforeWork < 20 && wall.elapsed() < 20000)
        for (int i = 0; i < 100000; ++i)
            sink = sink + uint64_t(i) * 7;
    EXPECT_GE(clock.now() - beforeWork, 20) << "work moves it";
}
