#pragma once

#include "search/application_browser_records.h"

#include <QDateTime>
#include <QTimeZone>

#include <optional>

namespace olvu {

// One calendar day in a time zone: the instants whose local date is that day. Worked out
// once, it answers the browser rows' "today" tests without a time-zone conversion per row.
struct CalendarDay {
  qint64 startMSecs = 0; // since the epoch, included
  qint64 endMSecs = 0;   // excluded

  // The day `now` falls on in `timeZone`.
  static CalendarDay of(const QDateTime& now, const QTimeZone& timeZone);
  bool contains(const std::optional<QDateTime>& date) const;
};

// The rows' two rules for a day: added and created that day; modified but not created then.
bool isNewInstallOn(const InstalledApplicationRecord& app, const CalendarDay& day);
bool isUpdatedOn(const InstalledApplicationRecord& app, const CalendarDay& day);
inline bool isNewInstallOn(const InstalledApplicationBrowserEntry& row, const CalendarDay& day) {
  return isNewInstallOn(row.installedApp, day);
}
inline bool isUpdatedOn(const InstalledApplicationBrowserEntry& row, const CalendarDay& day) {
  return isUpdatedOn(row.installedApp, day);
}
// The later of install and update (update on a tie); absent when neither is known.
std::optional<QDateTime> latestInstallOrUpdateOf(const InstalledApplicationRecord& app);

} // namespace olvu
