#include "search/application_browser_rows.h"

#include "foundation/json_date.h"
#include "foundation/text/folding.h"
#include "foundation/text/localized_compare.h"
#include "foundation/text/trimming.h"
#include "quickpaste/data/application_browser_today.h"

#include <QTimeZone>

#include <algorithm>
#include <vector>

namespace olvu::ApplicationBrowserRows {

namespace {

using Entry = InstalledApplicationBrowserEntry;

constexpr auto kCaseAndDiacritics =
    text::FoldOption::CaseInsensitive | text::FoldOption::DiacriticInsensitive;

QString displayName(const InstalledApplicationRecord& app) {
  return app.appName.isEmpty() ? app.bundleId : app.appName;
}

qint64 lastUseMSecs(const Entry& row) {
  return (row.usageRecord ? row.usageRecord->lastUsedAt : JsonDate::distantPast())
      .toMSecsSinceEpoch();
}

qint64 weeklyCount(const Entry& row) {
  return row.usageRecord ? row.usageRecord->weeklyUsageCount : 0;
}

// What an order compares of one row, read once per row rather than once per comparison.
struct SortRow {
  qsizetype index = 0; // in the rows being ordered
  const QByteArray* nameKey = nullptr;
  const QByteArray* pinyinKey = nullptr;
  bool today = false;
  qint64 latestInstallOrUpdate = 0;
  qint64 lastUse = 0;
  qint64 weekly = 0;
};

int compareKeys(const QByteArray& a, const QByteArray& b) {
  return a < b ? -1 : b < a ? 1 : 0;
}

bool nameBefore(const SortRow& a, const SortRow& b) {
  return *a.nameKey < *b.nameKey;
}

bool recentUsageBefore(const SortRow& a, const SortRow& b) {
  if (a.today != b.today) return a.today;
  if (a.today) {
    if (a.latestInstallOrUpdate != b.latestInstallOrUpdate)
      return a.latestInstallOrUpdate > b.latestInstallOrUpdate;
    return nameBefore(a, b);
  }
  if (a.lastUse != b.lastUse) return a.lastUse > b.lastUse;
  if (a.weekly != b.weekly) return a.weekly > b.weekly;
  return nameBefore(a, b);
}

bool alphabeticalBefore(const SortRow& a, const SortRow& b) {
  const int byPinyin = compareKeys(*a.pinyinKey, *b.pinyinKey);
  if (byPinyin != 0) return byPinyin < 0;
  return nameBefore(a, b);
}

bool usageFrequencyBefore(const SortRow& a, const SortRow& b) {
  if (a.weekly != b.weekly) return a.weekly > b.weekly;
  if (a.lastUse != b.lastUse) return a.lastUse > b.lastUse;
  return nameBefore(a, b);
}

// Orders `rows` stably; `keys[i]` are the keys of rows[i]. `todayFirst`: the recent-usage
// order puts today's installs and updates first.
void order(QList<Entry>& rows, const std::vector<const Keys*>& keys,
           QuickPasteApplicationSortOption option, bool todayFirst, const QDateTime& now) {
  const CalendarDay day =
      todayFirst ? CalendarDay::of(now, QTimeZone::systemTimeZone()) : CalendarDay{};
  const qint64 distantPast = JsonDate::distantPast().toMSecsSinceEpoch();
  std::vector<SortRow> sortRows;
  sortRows.reserve(size_t(rows.size()));
  for (qsizetype i = 0; i < rows.size(); ++i) {
    const Entry& row = rows[i];
    SortRow s;
    s.index = i;
    s.nameKey = &keys[size_t(i)]->nameSortKey;
    s.pinyinKey = &keys[size_t(i)]->pinyinSortKey;
    if (todayFirst) {
      s.today = isNewInstallOn(row, day) || isUpdatedOn(row, day);
      const auto latest = row.latestInstallOrUpdateAt();
      s.latestInstallOrUpdate = latest ? latest->toMSecsSinceEpoch() : distantPast;
    }
    s.lastUse = lastUseMSecs(row);
    s.weekly = weeklyCount(row);
    sortRows.push_back(s);
  }
  switch (option) {
  case QuickPasteApplicationSortOption::RecentUsage:
    std::stable_sort(sortRows.begin(), sortRows.end(), recentUsageBefore);
    break;
  case QuickPasteApplicationSortOption::Alphabetical:
    std::stable_sort(sortRows.begin(), sortRows.end(), alphabeticalBefore);
    break;
  case QuickPasteApplicationSortOption::UsageFrequency:
    std::stable_sort(sortRows.begin(), sortRows.end(), usageFrequencyBefore);
    break;
  }
  QList<Entry> ordered;
  ordered.reserve(rows.size());
  for (const SortRow& s : sortRows)
    ordered.append(std::move(rows[s.index]));
  rows = std::move(ordered);
}

// Rows without a catalog make their keys for this one ordering.
void orderWithOwnKeys(QList<Entry>& rows, QuickPasteApplicationSortOption option, bool todayFirst,
                      const QDateTime& now) {
  const QString locale = text::currentFoldLocale();
  std::vector<Keys> own;
  own.reserve(size_t(rows.size()));
  for (const Entry& row : std::as_const(rows))
    own.push_back(Keys::of(row.installedApp, locale));
  std::vector<const Keys*> keys;
  keys.reserve(own.size());
  for (const Keys& k : own)
    keys.push_back(&k);
  order(rows, keys, option, todayFirst, now);
}

bool hiddenBySwitches(const Entry& row, const Switches& switches) {
  return (switches.hideRunning && row.isRunning) || (switches.hideApple && isAppleApplication(row));
}

// The catalog positions `query` keeps, with their rows.
struct Filtered {
  QList<Entry> rows;
  std::vector<const Keys*> keys;
};

Filtered filtered(const Catalog& catalog, const Sources& sources, const QString& query,
                  const Switches* switches) {
  const QString trimmed = text::trimmedWhitespaceAndNewlines(query);
  const QString& locale = catalog.locale();
  const QString foldedQuery = text::folded(trimmed, kCaseAndDiacritics, locale).toLower();
  const QString caseQuery = text::folded(trimmed, text::FoldOption::CaseInsensitive, locale);
  Filtered result;
  const QList<InstalledApplicationRecord>& installed = catalog.installed();
  for (qsizetype i = 0; i < installed.size(); ++i) {
    const InstalledApplicationRecord& app = installed[i];
    const Keys& keys = catalog.keys(i);
    if (!trimmed.isEmpty() && !keys.caseFoldedName.contains(caseQuery) &&
        !app.cachedPinyinToken.full.contains(foldedQuery) &&
        !app.cachedPinyinToken.initials.contains(foldedQuery))
      continue;
    Entry row;
    row.installedApp = app;
    row.isRunning = sources.runningBundleIDs.contains(app.bundleId);
    row.cachedPinyinToken = app.cachedPinyinToken;
    row.initialLetter = keys.initialLetter;
    if (switches && hiddenBySwitches(row, *switches)) continue;
    row.usageRecord = sources.usageRecord ? sources.usageRecord(app.bundleId) : std::nullopt;
    result.rows.append(std::move(row));
    result.keys.push_back(&keys);
  }
  return result;
}

} // namespace

Keys Keys::of(const InstalledApplicationRecord& app, const QString& locale) {
  Keys keys;
  keys.caseFoldedName = text::folded(displayName(app), text::FoldOption::CaseInsensitive, locale);
  keys.nameSortKey = text::localizedStandardSortKey(app.appName, locale);
  keys.pinyinSortKey = text::localizedStandardSortKey(app.cachedPinyinToken.full, locale);
  keys.initialLetter = Entry::initialLetterFor(app.cachedPinyinToken);
  return keys;
}

Catalog::Catalog(QList<InstalledApplicationRecord> installed, const QString& locale)
    : installed_(std::move(installed)),
      locale_(locale.isEmpty() ? text::currentFoldLocale() : locale) {
  keys_.reserve(size_t(installed_.size()));
  for (const InstalledApplicationRecord& app : std::as_const(installed_))
    keys_.push_back(Keys::of(app, locale_));
}

QList<Entry> entries(const Catalog& catalog, const Sources& sources, const QString& query) {
  return filtered(catalog, sources, query, nullptr).rows;
}

QList<Entry> entries(const QList<InstalledApplicationRecord>& installed, const Sources& sources,
                     const QString& query) {
  return entries(Catalog(installed), sources, query);
}

bool isAppleApplication(const Entry& entry) {
  return entry.installedApp.bundleId.startsWith(QLatin1String("com.apple.")) ||
         entry.installedApp.appPath.startsWith(QLatin1String("/System/Applications")) ||
         entry.installedApp.appPath.startsWith(QLatin1String("/System/Library"));
}

QList<Entry> visibleBaseEntries(const QList<Entry>& rows, const Switches& switches) {
  QList<Entry> visible;
  for (const Entry& row : rows) {
    if (!hiddenBySwitches(row, switches)) visible.append(row);
  }
  return visible;
}

void sortRecentUsage(QList<Entry>& rows, bool prioritizeTodayInstalls, const Switches& switches,
                     const QDateTime& now) {
  orderWithOwnKeys(rows, QuickPasteApplicationSortOption::RecentUsage,
                   prioritizeTodayInstalls && switches.showTodayInstalledSection, now);
}

void sortAlphabetical(QList<Entry>& rows) {
  orderWithOwnKeys(rows, QuickPasteApplicationSortOption::Alphabetical, false, {});
}

void sortUsageFrequency(QList<Entry>& rows) {
  orderWithOwnKeys(rows, QuickPasteApplicationSortOption::UsageFrequency, false, {});
}

QList<Entry> sorted(QList<Entry> rows, QuickPasteApplicationSortOption option,
                    const Switches& switches, const QDateTime& now) {
  orderWithOwnKeys(rows, option,
                   option == QuickPasteApplicationSortOption::RecentUsage &&
                       switches.showTodayInstalledSection,
                   now);
  return rows;
}

QList<Entry> visibleApplications(const Catalog& catalog, const Sources& sources,
                                 const QString& query, const Switches& switches,
                                 QuickPasteApplicationSortOption option, const QDateTime& now) {
  Filtered rows = filtered(catalog, sources, query, &switches);
  order(rows.rows, rows.keys, option,
        option == QuickPasteApplicationSortOption::RecentUsage &&
            switches.showTodayInstalledSection,
        now);
  return std::move(rows.rows);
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
