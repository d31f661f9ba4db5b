#pragma once

#include "search/application_browser_records.h"

#include <QDateTime>
#include <QList>
#include <QSet>
#include <QString>

#include <QByteArray>

#include <functional>
#include <optional>
#include <vector>

namespace olvu {

// The rows of the applications browser: each installed application with its usage record
// and running state, filtered by a query and two switches, in one of three orders, and the
// recent applications the rows give.
namespace ApplicationBrowserRows {

struct Sources {
  QSet<QString> runningBundleIDs;
  // The usage record of an id: the recent list first, then the hidden one.
  std::function<std::optional<RecentAppRecord>(const QString& bundleId)> usageRecord;
  // Whether the user hid the application from the recent list.
  std::function<bool(const QString& bundleId)> isHidden;
};

// What the filter and the orders read of one installed application. Made once per
// application when the scan's list arrives: folding and collation cost far more than the
// comparisons they feed, and the browser filters and sorts again on every keystroke.
struct Keys {
  QString caseFoldedName; // the display name folded for case
  QByteArray nameSortKey; // the name's localizedStandardSortKey
  QByteArray pinyinSortKey;
  QString initialLetter;

  static Keys of(const InstalledApplicationRecord& app, const QString& locale);
};

// The installed applications in the scan's order with their keys, made for one locale.
// Building it is the slow part (off the GUI thread for a whole scan); reading is cheap.
class Catalog {
public:
  Catalog() = default;
  // An empty locale means the current one.
  explicit Catalog(QList<InstalledApplicationRecord> installed, const QString& locale = {});

  const QList<InstalledApplicationRecord>& installed() const { return installed_; }
  const Keys& keys(qsizetype index) const { return keys_[size_t(index)]; }
  const QString& locale() const { return locale_; }

private:
  QList<InstalledApplicationRecord> installed_;
  std::vector<Keys> keys_;
  QString locale_;
};

// Every installed application in the scan's order, kept when its name contains `query`
// (case ignored) or its pinyin or initials contain the folded query; an empty query (after
// trimming) keeps all.
QList<InstalledApplicationBrowserEntry> entries(const Catalog& catalog, const Sources& sources,
                                                const QString& query);
QList<InstalledApplicationBrowserEntry> entries(const QList<InstalledApplicationRecord>& installed,
                                                const Sources& sources, const QString& query);

// A system application: its id starts "com.apple." or it lives under "/System/Applications"
// or "/System/Library" (none does on Linux; the switch is kept for the settings it mirrors).
bool isSystemApplication(const InstalledApplicationBrowserEntry& entry);

struct Switches {
  bool hideRunning = true;
  bool hideSystem = true;
  bool showTodayInstalledSection = true;
};

// The rows for the query without the running and system ones the switches hide.
QList<InstalledApplicationBrowserEntry>
visibleBaseEntries(const QList<InstalledApplicationBrowserEntry>& rows, const Switches& switches);

// Stable orders. Recent usage: (today's installs and updates first, newest first, when
// `prioritizeTodayInstalls` and the section is shown) then last use, weekly count, name.
// Alphabetical: pinyin, then name. Usage frequency: weekly count, last use, name.
void sortRecentUsage(QList<InstalledApplicationBrowserEntry>& rows, bool prioritizeTodayInstalls,
                     const Switches& switches, const QDateTime& now);
void sortAlphabetical(QList<InstalledApplicationBrowserEntry>& rows);
void sortUsageFrequency(QList<InstalledApplicationBrowserEntry>& rows);
QList<InstalledApplicationBrowserEntry> sorted(QList<InstalledApplicationBrowserEntry> rows,
                                               QuickPasteApplicationSortOption order,
                                               const Switches& switches, const QDateTime& now);

// The browser's rows for one keystroke: the rows for `query`, less what the switches hide,
// in `order`; the same as entries, visibleBaseEntries and sorted one after the other, but
// on the catalog's keys.
QList<InstalledApplicationBrowserEntry>
visibleApplications(const Catalog& catalog, const Sources& sources, const QString& query,
                    const Switches& switches, QuickPasteApplicationSortOption order,
                    const QDateTime& now);

// The used, not running, not hidden (and, when hidden by the switch, not system) rows in the
// recent-usage order, as recent records carrying the installed name and path.
QList<RecentAppRecord> recentApps(const QList<InstalledApplicationBrowserEntry>& rows,
                                  const Sources& sources, const Switches& switches,
                                  const QDateTime& now);

} // namespace ApplicationBrowserRows
} // namespace olvu
