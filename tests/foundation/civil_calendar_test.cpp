/*
 * Checks CivilCalendar with real zones and locales: reading the system settings, day and week
 * steps around clock changes, and Chinese lunar dates. Expected moments come from wall(), which
 * turns a local date and time into epoch milliseconds. ScopedEnv sets TZ and LC_ALL for a block,
 * so the settings test can change them midway.
 */
#include "foundation/civil_calendar.h"

#include <QDateTime>
#include <QTimeZone>

#include <gtest/gtest.h>

#include <cstdlib>

namespace olvu {
namespace {

qint64 wall(const char* zone, int y, int mo, int d, int h = 0, int mi = 0) {
  return QDateTime(QDate(y, mo, d), QTime(h, mi), QTimeZone(zone)).toMSecsSinceEpoch();
}

// Sets an environment variable for the scope, then puts the old value back.
struct ScopedEnv {
  ScopedEnv(const char* name, const char* value) : name(name) {
    // Copied at once, since the setenv below may invalidate the pointer getenv returned. A
    // variable that wasn't set leaves this empty, so the destructor unsets it again.
    if (const char* old = std::getenv(name)) previous = QByteArray(old);
    ::setenv(name, value, 1);
  }
  ~ScopedEnv() {
    if (previous)
      ::setenv(name, previous->constData(), 1);
    else
      ::unsetenv(name);
  }
  // Not copied: the text must outlive the scope, as the literals used here do.
  const char* name;
  std::optional<QByteArray> previous;
};

TEST(CivilCalendarTest, SystemSettingsAreReadAgainEachTime) {
  {
    ScopedEnv tz("TZ", ":Europe/Berlin");
    ScopedEnv lc("LC_ALL", "de_DE.UTF-8");
    // The leading colon of TZ and the encoding suffix of LC_ALL are dropped.
    EXPECT_EQ(CivilCalendar::systemSettings(), (CivilCalendar::Settings{"Europe/Berlin", "de_DE"}));
  }
  ScopedEnv tz("TZ", "Asia/Tokyo");
  ScopedEnv lc("LC_ALL", "en_US");
  const CivilCalendar::Settings now = CivilCalendar::systemSettings();
  EXPECT_EQ(now, (CivilCalendar::Settings{"Asia/Tokyo", "en_US"}));
  CivilCalendar calendar(CivilCalendar::Kind::Gregorian, {"Europe/Berlin", "de_DE"});
  EXPECT_EQ(calendar.firstWeekday(), 2); // Monday
  EXPECT_TRUE(calendar.follow(now));
  // The settings were taken on by the first call, so the second reports no change.
  EXPECT_FALSE(calendar.follow(now));
  EXPECT_EQ(calendar.firstWeekday(), 1); // Sunday
  EXPECT_EQ(calendar.startOfDay(wall("Asia/Tokyo", 2025, 5, 1, 13)),
            wall("Asia/Tokyo", 2025, 5, 1));
}

TEST(CivilCalendarTest, DaysAndWeeksKeepTheWallClockAcrossDaylightSaving) {
  const CivilCalendar berlin(CivilCalendar::Kind::Gregorian, {"Europe/Berlin", "de_DE"});
  const qint64 spring = wall("Europe/Berlin", 2025, 3, 30, 12);
  EXPECT_EQ(berlin.startOfDay(spring), wall("Europe/Berlin", 2025, 3, 30));
  // 02:00 does not exist that day: the first moment after the gap.
  EXPECT_EQ(berlin.atHour(spring, 2), wall("Europe/Berlin", 2025, 3, 30, 3));
  // Clocks jump from 02:00 to 03:00, so midnight to midnight is 23 hours; adding a flat 24 would
  // land at 01:00 the next day.
  EXPECT_EQ(*berlin.addDays(*berlin.startOfDay(spring), 1) - *berlin.startOfDay(spring),
            23 * 3600 * 1000LL);
  // 02:00 twice in October: the first one.
  const qint64 autumn = wall("Europe/Berlin", 2025, 10, 26, 12);
  EXPECT_EQ(*berlin.atHour(autumn, 2), *berlin.startOfDay(autumn) + 2 * 3600 * 1000LL);
  const auto fields = berlin.fields(wall("Europe/Berlin", 2024, 12, 30, 9));
  ASSERT_TRUE(fields);
  EXPECT_EQ(fields->year, 2024);
  EXPECT_EQ(fields->month, 12);
  EXPECT_EQ(fields->day, 30);
  // That Monday's week holds Thursday 2 January 2025, so it is week 1 of 2025 while the calendar
  // year is still 2024.
  EXPECT_EQ(fields->weekYear, 2025);
  EXPECT_EQ(fields->weekOfYear, 1);
  EXPECT_EQ(berlin.addWeeks(spring, 1), wall("Europe/Berlin", 2025, 4, 6, 12));
}

TEST(CivilCalendarTest, TheChineseCalendarGivesLunarMonthsDaysAndLeapMonths) {
  const CivilCalendar lunar(CivilCalendar::Kind::Chinese, {"Asia/Shanghai", "zh_CN"});
  struct Row {
    qint64 t;
    int month, day;
    bool leap;
  };
  // A leap month bears the number of the month before it, so only the flag tells the two apart: 25
  // July 2025 is day 1 of a second month 6.
  const Row rows[] = {
      {wall("Asia/Shanghai", 2025, 10, 6, 10), 8, 15, false},  // Mid-Autumn
      {wall("Asia/Shanghai", 2025, 1, 28, 10), 12, 29, false}, // the year's last day
      {wall("Asia/Shanghai", 2025, 1, 29, 10), 1, 1, false},
      {wall("Asia/Shanghai", 1995, 10, 9, 10), 8, 15, true}, // 1995's leap eighth month
      {wall("Asia/Shanghai", 2025, 7, 25, 10), 6, 1, true},  // 2025's leap sixth month
  };
  for (const Row& row : rows) {
    const auto f = lunar.fields(row.t);
    ASSERT_TRUE(f);
    EXPECT_EQ(f->month, row.month);
    EXPECT_EQ(f->day, row.day);
    EXPECT_EQ(f->isLeapMonth, row.leap);
  }
}

} // namespace
} // namespace olvu
