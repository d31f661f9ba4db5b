#include "search/application_browser_rows.h"

#include "foundation/json_date.h"
#include "foundation/text/folding.h"
#include "foundation/text/localized_compare.h"
#include "foundation/text/trimming.h"

#include <algorithm>
#include <vector>

namespace olvu::ApplicationBrowserRows {

namespace {

using Entry = InstalledApplicationBrowserEntry;

constexpr auto kCaseAndDiacritics =
    text::FoldOption::CaseInsensitive | text::FoldOption::DiacriticInsensitive;

QDateTime lastUse(const Entry& row) {
  return row.usageRecord ? row.usageRecord->lastUsedAt : JsonDate::distantPast();
}

qint64 weeklyCount(const Entry& row) {
  return row.usageRecord ? row.usageRecord->weeklyUsageCount : 0;
}

bool nameBefore(const Entry& a, const Entry& b) {
  return text::localizedStandardCompare(a.installedApp.appName, b.installedApp.appName) < 0;
}

QString displayName(const InstalledApplicationRecord& app) {
  return app.appName.isEmpty() ? app.bundleId : app.appName;
}

} // namespace

QList<Entry> entries(const QList<InstalledApplicationRecord>& installed, const Sources& sources,
                     const QString& query) {
  const QString trimmed = text::trimmedWhitespaceAndNewlines(query);
  const QString locale = text::currentFoldLocale();
  const QString foldedQuery = text::folded(trimmed, kCaseAndDiacritics, locale).toLower();
  const QString caseQuery = text::folded(trimmed, text::FoldOption::CaseInsensitive, locale);
  QList<Entry> rows;
  rows.reserve(installed.size());
  for (const InstalledApplicationRecord& app : installed) {
    if (!trimmed.isEmpty()) {
      const bool kept = text::folded(displayName(app), text::FoldOption::CaseInsensitive, locale)
                            .contains(caseQuery) ||
                        app.cachedPinyinToken.full.contains(foldedQuery) ||
                        app.cachedPinyinToken.initials.contains(foldedQuery);
      if (!kept) continue;
    }
    Entry row;
    row.installedApp = app;
    row.usageRecord = sources.usageRecord ? sources.usageRecord(app.bundleId) : std::nullopt;
    row.isRunning = sources.runningBundleIDs.contains(app.bundleId);
    row.cachedPinyinToken = app.cachedPinyinToken;
    row.initialLetter = Entry::initialLetterFor(app.cachedPinyinToken);
    rows.append(std::move(row));
  }
  return rows;
}

bool isAppleApplication(const Entry& entry) {
  return entry.installedApp.bundleId.startsWith(QLatin1String("com.apple.")) ||
         entry.installedApp.appPath.startsWith(QLatin1String("/System/Applications")) ||
         entry.installedApp.appPath.startsWith(QLatin1String("/System/Library"));
}

QList<Entry> visibleBaseEntries(const QList<Entry>& rows, const Switches& switches) {
  QList<Entry> visible;
  for (const Entry& row : rows) {
    if (switches.hideRunning && row.isRunning) continue;
    if (switches.hideApple && isAppleApplication(row)) continue;
    visible.append(row);
  }
  return visible;
}

void sortRecentUsage(QList<Entry>& rows, bool prioritizeTodayInstalls, const Switches& switches,
                     const QDateTime& now) {
  const bool today = prioritizeTodayInstalls && switches.showTodayInstalledSection;
  // What the order reads of a row, worked out once per row rather than per comparison (the
  // calendar tests convert to the local time zone).
  struct Keyed {
    Entry row;
    bool isToday = false;
    QDateTime latestInstallOrUpdate;
    QDateTime lastUse;
    qint64 weekly = 0;
  };
  std::vector<Keyed> keyed;
  keyed.reserve(size_t(rows.size()));
  for (Entry& row : rows) {
    Keyed k;
    if (today) {
      k.isToday = row.isNewInstallToday(now) || row.isUpdatedToday(now);
      k.latestInstallOrUpdate = row.latestInstallOrUpdateAt().value_or(JsonDate::distantPast());
    }
    k.lastUse = lastUse(row);
    k.weekly = weeklyCount(row);
    k.row = std::move(row);
    keyed.push_back(std::move(k));
  }
  std::stable_sort(keyed.begin(), keyed.end(), [](const Keyed& a, const Keyed& b) {
    if (a.isToday != b.isToday) return a.isToday;
    if (a.isToday) {
      if (a.latestInstallOrUpdate != b.latestInstallOrUpdate)
        return a.latestInstallOrUpdate > b.latestInstallOrUpdate;
      return nameBefore(a.row, b.row);
    }
    if (a.lastUse != b.lastUse) return a.lastUse > b.lastUse;
    if (a.weekly != b.weekly) return a.weekly > b.weekly;
    return nameBefore(a.row, b.row);
  });
  for (qsizetype i = 0; i < rows.size(); ++i)
    rows[i] = std::move(keyed[size_t(i)].row);
}

void sortAlphabetical(QList<Entry>& rows) {
  std::stable_sort(rows.begin(), rows.end(), [](const Entry& a, const Entry& b) {
    const int byPinyin =
        text::localizedStandardCompare(a.cachedPinyinToken.full, b.cachedPinyinToken.full);
    if (byPinyin != 0) return byPinyin < 0;
    return nameBefore(a, b);
  });
}

void sortUsageFrequency(QList<Entry>& rows) {
  std::stable_sort(rows.begin(), rows.end(), [](const Entry& a, const Entry& b) {
    if (weeklyCount(a) != weeklyCount(b)) return weeklyCount(a) > weeklyCount(b);
    if (lastUse(a) != lastUse(b)) return lastUse(a) > lastUse(b);
    return nameBefore(a, b);
  });
}

QList<Entry> sorted(QList<Entry> rows, QuickPasteApplicationSortOption order,
                    const Switches& switches, const QDateTime& now) {
  switch (order) {
  case QuickPasteApplicationSortOption::RecentUsage:
    sortRecentUsage(rows, true, switches, now);
    break;
  case QuickPasteApplicationSortOption::Alphabetical:
    sortAlphabetical(rows);
    break;
  case QuickPasteApplicationSortOption::UsageFrequency:
    sortUsageFrequency(rows);
    break;
  }
  return rows;
}

QList<RecentAppRecord> recentApps(const QList<Entry>& rows, const Sources& sources,
                                  const Switches& switches, const QDateTime& now) {
  QList<Entry> used;
  for (const Entry& row : rows) {
    if (row.isRunning || !row.usageRecord) continue;
    if (switches.hideApple && isAppleApplication(row)) continue;
    if (sources.isHidden && sources.isHidden(row.installedApp.bundleId)) continue;
    used.append(row);
  }
  sortRecentUsage(used, false, switches, now);
  QList<RecentAppRecord> records;
  records.reserve(used.size());
  for (const Entry& row : std::as_const(used)) {
    RecentAppRecord record = *row.usageRecord;
    record.bundleId = row.installedApp.bundleId;
    record.appName = row.installedApp.appName;
    record.appPath = row.installedApp.appPath;
    record.usageCount = std::max<qint64>(record.usageCount, 1);
    record.weeklyUsageCount = std::max<qint64>(record.weeklyUsageCount, 0);
    records.append(std::move(record));
  }
  return records;
}

} // namespace olvu::ApplicationBrowserRows
