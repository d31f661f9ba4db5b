/*
 * Reduces a local day to two epoch bounds and tests installs and updates against them.
 */
#include "search/application_browser_today.h"

namespace olvu {

CalendarDay CalendarDay::of(const QDateTime& now, const QTimeZone& timeZone) {
  const QDate date = now.toTimeZone(timeZone).date();
  // The end is the start of the next local date, not 24 hours later, because a clock change can
  // make a day 23 or 25 hours long. The next midnight itself is excluded.
  return {date.startOfDay(timeZone).toMSecsSinceEpoch(),
          date.addDays(1).startOfDay(timeZone).toMSecsSinceEpoch()};
}

bool CalendarDay::contains(const std::optional<QDateTime>& date) const {
  // A missing date lies in no day, so isUpdatedOn accepts an updated application without a
  // creation date.
  if (!date || !date->isValid()) return false;
  const qint64 at = date->toMSecsSinceEpoch();
  return at >= startMSecs && at < endMSecs;
}

bool isNewInstallOn(const InstalledApplicationRecord& app, const CalendarDay& day) {
  return day.contains(app.installedAt) && day.contains(app.bundleCreatedAt);
}

bool isUpdatedOn(const InstalledApplicationRecord& app, const CalendarDay& day) {
  return day.contains(app.updatedAt) && !day.contains(app.bundleCreatedAt);
}

std::optional<QDateTime> latestInstallOrUpdateOf(const InstalledApplicationRecord& app) {
  if (!app.installedAt) return app.updatedAt;
  if (!app.updatedAt) return app.installedAt;
  return *app.installedAt > *app.updatedAt ? app.installedAt : app.updatedAt;
}

} // namespace olvu
