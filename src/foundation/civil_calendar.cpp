/*
 * Does calendar arithmetic on instants in milliseconds through an ICU calendar, Gregorian or
 * Chinese, opened for a time zone and a locale. A query about an instant first sets the calendar
 * to it, then reads or moves its fields, and gives no value when ICU reports an error. These
 * queries are const yet overwrite the state of that one calendar, so calls on the same object must
 * not overlap between threads. follow() reopens the calendar when the zone or locale differs.
 */
#include "foundation/civil_calendar.h"

#include <QFile>

#include <cstdlib>
#include <unistd.h>

#include <unicode/ucal.h>

namespace olvu {

struct CivilCalendar::Handle {
  UCalendar* calendar = nullptr;
  ~Handle() {
    if (calendar) ucal_close(calendar);
  }
};

namespace {

QByteArray zoneFromLocaltimeLink() {
  char target[512];
  // readlink() writes no terminator, hence the explicit length below; a missing link or a plain
  // file gives -1 and so no zone.
  const ssize_t n = ::readlink("/etc/localtime", target, sizeof target - 1);
  if (n <= 0) return {};
  const QByteArray path(target, int(n));
  const int at = path.indexOf("zoneinfo/");
  // Skips the 9 characters of "zoneinfo/": "/usr/share/zoneinfo/Europe/Berlin" gives
  // "Europe/Berlin".
  return at < 0 ? QByteArray() : path.mid(at + 9);
}

QByteArray systemZone() {
  if (const char* tz = std::getenv("TZ"); tz && *tz) {
    QByteArray zone(tz);
    // TZ may carry a leading colon or a full path: ":/usr/share/zoneinfo/Asia/Tokyo" comes down to
    // "Asia/Tokyo".
    if (zone.startsWith(':')) zone.remove(0, 1);
    const int at = zone.indexOf("zoneinfo/");
    if (at >= 0) zone = zone.mid(at + 9);
    if (!zone.isEmpty()) return zone;
  }
  if (QByteArray zone = zoneFromLocaltimeLink(); !zone.isEmpty()) return zone;
  QFile file(QStringLiteral("/etc/timezone"));
  if (file.open(QIODevice::ReadOnly))
    if (QByteArray zone = file.read(128).trimmed(); !zone.isEmpty()) return zone;
  return QByteArrayLiteral("UTC");
}

QByteArray systemLocale() {
  for (const char* name : {"LC_ALL", "LC_TIME", "LANG"}) {
    const char* value = std::getenv(name);
    if (!value || !*value) continue;
    QByteArray locale(value);
    // "de_DE.UTF-8@euro" -> "de_DE"
    for (char stop : {'.', '@'})
      if (const int at = locale.indexOf(stop); at >= 0) locale.truncate(at);
    // Compared after the cut, so "C.UTF-8" is caught here too.
    if (locale == "C" || locale == "POSIX") return QByteArrayLiteral("en_US_POSIX");
    return locale;
  }
  return QByteArrayLiteral("en_US_POSIX");
}

void setWallTimePolicies(UCalendar* c) {
  // A time skipped by a clock change moves to the next valid one, and a time that occurs twice
  // means its first occurrence.
  ucal_setAttribute(c, UCAL_SKIPPED_WALL_TIME, UCAL_WALLTIME_NEXT_VALID);
  ucal_setAttribute(c, UCAL_REPEATED_WALL_TIME, UCAL_WALLTIME_FIRST);
}

std::optional<qint64> millis(UCalendar* c) {
  UErrorCode status = U_ZERO_ERROR;
  const UDate date = ucal_getMillis(c, &status);
  if (U_FAILURE(status)) return std::nullopt;
  return qint64(date);
}

bool setInstant(UCalendar* c, qint64 instant) {
  UErrorCode status = U_ZERO_ERROR;
  ucal_setMillis(c, UDate(instant), &status);
  return U_SUCCESS(status);
}

int field(UCalendar* c, UCalendarDateFields f, bool& ok) {
  UErrorCode status = U_ZERO_ERROR;
  const int value = ucal_get(c, f, &status);
  // ok is only ever cleared here, so a caller can read several fields and test it once at the end.
  if (U_FAILURE(status)) ok = false;
  return value;
}

// The calendar's current day at hour:00:00.000 of its wall clock.
std::optional<qint64> atHourOfCurrentDay(UCalendar* c, int hour) {
  // The fields set here are resolved in millis(); where a clock change skips midnight, hour 0
  // gives the next valid time, such as 01:00.
  ucal_set(c, UCAL_HOUR_OF_DAY, hour);
  ucal_set(c, UCAL_MINUTE, 0);
  ucal_set(c, UCAL_SECOND, 0);
  ucal_set(c, UCAL_MILLISECOND, 0);
  return millis(c);
}

} // namespace

CivilCalendar::Settings CivilCalendar::systemSettings() {
  return {systemZone(), systemLocale()};
}

CivilCalendar::CivilCalendar(Kind kind, Settings settings)
    : kind_(kind), settings_(std::move(settings)) {
  open();
}

CivilCalendar::~CivilCalendar() = default;
CivilCalendar::CivilCalendar(CivilCalendar&&) noexcept = default;
CivilCalendar& CivilCalendar::operator=(CivilCalendar&&) noexcept = default;

void CivilCalendar::open() {
  handle_ = std::make_unique<Handle>();
  const QString zone = QString::fromUtf8(settings_.zoneID);
  QByteArray locale = settings_.locale;
  // Keywords already in the locale are cut so that just the calendar keyword follows: "de_DE"
  // becomes "de_DE@calendar=gregorian".
  if (const int at = locale.indexOf('@'); at >= 0) locale.truncate(at);
  locale += kind_ == Kind::Chinese ? "@calendar=chinese" : "@calendar=gregorian";
  UErrorCode status = U_ZERO_ERROR;
  handle_->calendar = ucal_open(reinterpret_cast<const UChar*>(zone.utf16()), int32_t(zone.size()),
                                locale.constData(), UCAL_DEFAULT, &status);
  if (U_FAILURE(status)) {
    if (handle_->calendar) ucal_close(handle_->calendar);
    // Null keeps the handle from closing it again; instant queries then return no value and
    // firstWeekday() returns 1.
    handle_->calendar = nullptr;
    return;
  }
  setWallTimePolicies(handle_->calendar);
}

bool CivilCalendar::follow(const Settings& settings) {
  if (settings == settings_) return false;
  settings_ = settings;
  open();
  return true;
}

std::optional<CivilCalendar::Fields> CivilCalendar::fields(qint64 instant) const {
  UCalendar* c = handle_ ? handle_->calendar : nullptr;
  if (!c || !setInstant(c, instant)) return std::nullopt;
  bool ok = true;
  Fields f;
  f.year = field(c, UCAL_YEAR, ok);
  // ICU counts months from 0, so January becomes 1.
  f.month = field(c, UCAL_MONTH, ok) + 1;
  f.day = field(c, UCAL_DATE, ok);
  f.isLeapMonth = field(c, UCAL_IS_LEAP_MONTH, ok) != 0;
  f.weekYear = field(c, UCAL_YEAR_WOY, ok);
  f.weekOfYear = field(c, UCAL_WEEK_OF_YEAR, ok);
  if (!ok) return std::nullopt;
  return f;
}

std::optional<qint64> CivilCalendar::startOfDay(qint64 instant) const {
  return atHour(instant, 0);
}

std::optional<qint64> CivilCalendar::atHour(qint64 instant, int hour) const {
  UCalendar* c = handle_ ? handle_->calendar : nullptr;
  if (!c || !setInstant(c, instant)) return std::nullopt;
  return atHourOfCurrentDay(c, hour);
}

std::optional<qint64> CivilCalendar::addDays(qint64 instant, int days) const {
  UCalendar* c = handle_ ? handle_->calendar : nullptr;
  if (!c || !setInstant(c, instant)) return std::nullopt;
  UErrorCode status = U_ZERO_ERROR;
  // Moves by calendar days, not by 24 hours, so the wall-clock time is kept across a clock change
  // where it exists.
  ucal_add(c, UCAL_DATE, days, &status);
  if (U_FAILURE(status)) return std::nullopt;
  return millis(c);
}

std::optional<qint64> CivilCalendar::addWeeks(qint64 instant, int weeks) const {
  UCalendar* c = handle_ ? handle_->calendar : nullptr;
  if (!c || !setInstant(c, instant)) return std::nullopt;
  UErrorCode status = U_ZERO_ERROR;
  ucal_add(c, UCAL_WEEK_OF_YEAR, weeks, &status);
  if (U_FAILURE(status)) return std::nullopt;
  return millis(c);
}

std::optional<CivilCalendar::Span> CivilCalendar::weekContaining(qint64 instant) const {
  UCalendar* c = handle_ ? handle_->calendar : nullptr;
  if (!c || !setInstant(c, instant)) return std::nullopt;
  bool ok = true;
  const int weekday = field(c, UCAL_DAY_OF_WEEK, ok);
  if (!ok) return std::nullopt;
  // Days since the week began, 0 to 6: with Monday (2) first, Sunday (1) gives (1 - 2 + 7) % 7 =
  // 6.
  const int back = (weekday - firstWeekday() + 7) % 7;
  UErrorCode status = U_ZERO_ERROR;
  ucal_add(c, UCAL_DATE, -back, &status);
  if (U_FAILURE(status)) return std::nullopt;
  const std::optional<qint64> start = atHourOfCurrentDay(c, 0);
  if (!start) return std::nullopt;
  // The calendar still stands at the start, so this reaches the next week's first day; midnight is
  // then set anew, as a one-hour clock change makes the week 167 or 169 hours long.
  ucal_add(c, UCAL_DATE, 7, &status);
  if (U_FAILURE(status)) return std::nullopt;
  const std::optional<qint64> end = atHourOfCurrentDay(c, 0);
  if (!end || *end <= *start) return std::nullopt;
  return Span{*start, *end};
}

int CivilCalendar::firstWeekday() const {
  if (!handle_ || !handle_->calendar) return 1;
  return ucal_getAttribute(handle_->calendar, UCAL_FIRST_DAY_OF_WEEK);
}

} // namespace olvu
