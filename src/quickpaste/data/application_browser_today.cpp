/*
 * Tests an application's dates against one calendar day, held as epoch milliseconds from the day's
 * start up to the next day's start.
 */
#include "quickpaste/data/application_browser_today.h"

namespace olvu {

CalendarDay CalendarDay::of(const QDateTime& now, const QTimeZone& timeZone) {
  const QDate date = now.toTimeZone(timeZone).date();
  // The end is the next day's own start, not 24 hours on, since a clock change makes a day shorter
  // or longer.
  return {date.startOfDay(timeZone).toMSecsSinceEpoch(),
          date.addDays(1).startOfDay(timeZone).toMSecsSinceEpoch()};
}

bool CalendarDay::contains(const std::optional<QDateTime>& date) const {
  if (!date || !date->isValid()) return false;
  const qint64 at = date->toMSecsSinceEpoch();
  return at >= startMSecs && at < endMSecs;
}

bool isNewInstallOn(const InstalledApplicationBrowserEntry& row, const CalendarDay& day) {
  return day.contains(row.installedApp.installedAt) &&
         day.contains(row.installedApp.bundleCreatedAt);
}

// An application whose bundle was also created that day does not count as updated.
bool isUpdatedOn(const InstalledApplicationBrowserEntry& row, const CalendarDay& day) {
  return day.contains(row.installedApp.updatedAt) &&
         !day.contains(row.installedApp.bundleCreatedAt);
}

} // namespace olvu
