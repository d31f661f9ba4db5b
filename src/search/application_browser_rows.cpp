/*
 * Turns the scan's application list into browser rows through a query filter, two hiding switches
 * and three orders. A Catalog holds the records and their keys index for index;
 * visibleApplications filters and sorts light SortRow values against it and builds full rows last,
 * while the sort functions take finished rows and make fresh keys on each call. Both routes meet
 * in sortRow and sortBy, so they order alike. A SortRow points into Keys it does not own, so those
 * keys must stay in place until sorting ends.
 */
#include "search/application_browser_rows.h"

#include "foundation/json_date.h"
#include "foundation/text/folding.h"
#include "foundation/text/localized_compare.h"
#include "foundation/text/trimming.h"
#include "search/application_browser_today.h"

#include <QTimeZone>

#include <algorithm>
#include <vector>

namespace olvu::ApplicationBrowserRows {

namespace {

using Entry = InstalledApplicationBrowserEntry;

constexpr auto kCaseAndDiacritics =
    text::FoldOption::CaseInsensitive | text::FoldOption::DiacriticInsensitive;

// Lets a query find a nameless application by its id. Only the search key uses this; nameSortKey
// is made from appName itself, so a nameless row sorts by the key of an empty name.
QString displayName(const InstalledApplicationRecord& app) {
  return app.appName.isEmpty() ? app.bundleId : app.appName;
}

// What an order compares of one row, read once per row rather than once per comparison.
struct SortRow {
  qsizetype index = 0; // in the rows being ordered
  // Both pointers borrow from a Keys and must be set before sorting, because the comparisons
  // dereference them without a null test.
  const QByteArray* nameKey = nullptr;
  const QByteArray* pinyinKey = nullptr;
  // This and latestInstallOrUpdate keep their defaults when sortRow gets no day, which turns off
  // the today branch of recentUsageBefore.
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

// Splits the rows into two groups, each with its own tie-breaks. Within today's group usage is not
// consulted: an application updated at 09:00 today and not used yet comes before one from last
// month used a minute ago.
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
  // Equal pinyin keys, such as those of two rows without pinyin, leave the decision to the name.
  const int byPinyin = compareKeys(*a.pinyinKey, *b.pinyinKey);
  if (byPinyin != 0) return byPinyin < 0;
  return nameBefore(a, b);
}

// The weekly count outweighs recency: 5 uses, the last one yesterday, come before 3 uses, the last
// one today.
bool usageFrequencyBefore(const SortRow& a, const SortRow& b) {
  if (a.weekly != b.weekly) return a.weekly > b.weekly;
  if (a.lastUse != b.lastUse) return a.lastUse > b.lastUse;
  return nameBefore(a, b);
}

// The values one row is ordered by. `today`: the day whose installs and updates come first
// (none: the order does not ask).
SortRow sortRow(qsizetype index, const Keys& keys, const InstalledApplicationRecord& app,
                const std::optional<RecentAppRecord>& usage, const CalendarDay* today,
                qint64 distantPast) {
  SortRow s;
  s.index = index;
  s.nameKey = &keys.nameSortKey;
  s.pinyinKey = &keys.pinyinSortKey;
  if (today) {
    // At most one of the two rules can hold, since the first needs a creation date within the day
    // and the second rules it out.
    s.today = isNewInstallOn(app, *today) || isUpdatedOn(app, *today);
    const auto latest = latestInstallOrUpdateOf(app);
    s.latestInstallOrUpdate = latest ? latest->toMSecsSinceEpoch() : distantPast;
  }
  // The distant past stands in for a missing date, so an application without a usage record falls
  // behind those used since, with a weekly count of 0.
  s.lastUse = usage ? usage->lastUsedAt.toMSecsSinceEpoch() : distantPast;
  s.weekly = usage ? usage->weeklyUsageCount : 0;
  return s;
}

// The sorts are stable so that rows equal in each compared value keep their incoming order instead
// of changing places between refreshes.
void sortBy(std::vector<SortRow>& rows, QuickPasteApplicationSortOption option) {
  switch (option) {
  case QuickPasteApplicationSortOption::RecentUsage:
    std::stable_sort(rows.begin(), rows.end(), recentUsageBefore);
    break;
  case QuickPasteApplicationSortOption::Alphabetical:
    std::stable_sort(rows.begin(), rows.end(), alphabeticalBefore);
    break;
  case QuickPasteApplicationSortOption::UsageFrequency:
    std::stable_sort(rows.begin(), rows.end(), usageFrequencyBefore);
    break;
  }
}

// Orders `rows` stably; `keys[i]` are the keys of rows[i]. `todayFirst`: the recent-usage
// order puts today's installs and updates first.
void order(QList<Entry>& rows, const std::vector<const Keys*>& keys,
           QuickPasteApplicationSortOption option, bool todayFirst, const QDateTime& now) {
  // The zeroed day is a placeholder: without todayFirst, sortRow gets a null pointer and `now` is
  // not read. The caller must supply at least as many keys as rows.
  const CalendarDay day =
      todayFirst ? CalendarDay::of(now, QTimeZone::systemTimeZone()) : CalendarDay{};
  const qint64 distantPast = JsonDate::distantPast().toMSecsSinceEpoch();
  std::vector<SortRow> sortRows;
  sortRows.reserve(size_t(rows.size()));
  for (qsizetype i = 0; i < rows.size(); ++i)
    sortRows.push_back(sortRow(i, *keys[size_t(i)], rows[i].installedApp, rows[i].usageRecord,
                               todayFirst ? &day : nullptr, distantPast));
  sortBy(sortRows, option);
  QList<Entry> ordered;
  ordered.reserve(rows.size());
  // The indexes are a permutation of the row positions, so each row is moved out exactly once. The
  // sort rows point at keys, not at the rows, and are unaffected by the moves.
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
  // Addresses are taken only after `own` is full, because a vector that grows may relocate its
  // elements and leave earlier pointers dangling.
  std::vector<const Keys*> keys;
  keys.reserve(own.size());
  for (const Keys& k : own)
    keys.push_back(&k);
  order(rows, keys, option, todayFirst, now);
}

// These are case-sensitive prefix tests. The final dot in the id prefix keeps an id such as
// "com.apples.x" from matching.
bool isSystemApplication(const InstalledApplicationRecord& app) {
  return app.bundleId.startsWith(QLatin1String("com.apple.")) ||
         app.appPath.startsWith(QLatin1String("/System/Applications")) ||
         app.appPath.startsWith(QLatin1String("/System/Library"));
}

bool hiddenBySwitches(const Entry& row, const Switches& switches) {
  return (switches.hideRunning && row.isRunning) ||
         (switches.hideSystem && isSystemApplication(row.installedApp));
}

// The search text, folded once: kept are names that contain it (case ignored) and pinyin
// forms that contain it folded for case and accents.
class Query {
public:
  // The locale must be the one the catalog's keys were folded with, or the query and the names may
  // fold differently and miss each other.
  Query(const QString& query, const QString& locale)
      : trimmed_(text::trimmedWhitespaceAndNewlines(query)),
        folded_(text::folded(trimmed_, kCaseAndDiacritics, locale).toLower()),
        caseFolded_(text::folded(trimmed_, text::FoldOption::CaseInsensitive, locale)) {}

  // Accents count in the name but not in the query's pinyin form: "É" is looked for as "é" in the
  // name and as "e" in the pinyin. The token is compared as stored, without folding it here.
  bool keeps(const InstalledApplicationRecord& app, const Keys& keys) const {
    return trimmed_.isEmpty() || keys.caseFoldedName.contains(caseFolded_) ||
           app.cachedPinyinToken.full.contains(folded_) ||
           app.cachedPinyinToken.initials.contains(folded_);
  }

private:
  // Must stay declared before the two folded forms: members are initialised in declaration order,
  // and both are built from this one.
  QString trimmed_;
  QString folded_;
  QString caseFolded_;
};

Entry entryFor(const InstalledApplicationRecord& app, const Keys& keys, bool running,
               std::optional<RecentAppRecord> usage) {
  Entry row;
  row.installedApp = app;
  row.usageRecord = std::move(usage);
  row.isRunning = running;
  row.cachedPinyinToken = app.cachedPinyinToken;
  row.initialLetter = keys.initialLetter;
  return row;
}

} // namespace

Keys Keys::of(const InstalledApplicationRecord& app, const QString& locale) {
  Keys keys;
  keys.caseFoldedName = text::folded(displayName(app), text::FoldOption::CaseInsensitive, locale);
  // A sort key moves the locale's collation rules into bytes, so ordering needs only a byte
  // comparison. Keys made for different locales must not be compared with each other.
  keys.nameSortKey = text::localizedStandardSortKey(app.appName, locale);
  keys.pinyinSortKey = text::localizedStandardSortKey(app.cachedPinyinToken.full, locale);
  keys.initialLetter = Entry::initialLetterFor(app.cachedPinyinToken);
  return keys;
}

Catalog::Catalog(QList<InstalledApplicationRecord> installed, const QString& locale)
    : installed_(std::move(installed)),
      locale_(locale.isEmpty() ? text::currentFoldLocale() : locale) {
  // One key is made per record in the same order, which is the invariant that lets keys(i)
  // describe installed()[i]. The constructor reads installed_ and locale_, so both must be set
  // before this loop.
  keys_.reserve(size_t(installed_.size()));
  for (const InstalledApplicationRecord& app : std::as_const(installed_))
    keys_.push_back(Keys::of(app, locale_));
}

QList<Entry> entries(const Catalog& catalog, const Sources& sources, const QString& query) {
  const Query matcher(query, catalog.locale());
  QList<Entry> rows;
  const QList<InstalledApplicationRecord>& installed = catalog.installed();
  for (qsizetype i = 0; i < installed.size(); ++i) {
    const InstalledApplicationRecord& app = installed[i];
    // Filtering comes first so that the usage lookup does not run for dropped applications.
    if (!matcher.keeps(app, catalog.keys(i))) continue;
    // An unset usageRecord means no usage is known; calling an empty std::function would throw.
    rows.append(entryFor(app, catalog.keys(i), sources.runningBundleIDs.contains(app.bundleId),
                         sources.usageRecord ? sources.usageRecord(app.bundleId) : std::nullopt));
  }
  return rows;
}

QList<Entry> entries(const QList<InstalledApplicationRecord>& installed, const Sources& sources,
                     const QString& query) {
  // The catalog lives for this call alone. The rows hold their own copies, but every key is made
  // again each time, so repeated queries should share one Catalog.
  return entries(Catalog(installed), sources, query);
}

bool isSystemApplication(const Entry& entry) {
  return isSystemApplication(entry.installedApp);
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
  // The null date is not read, because today's rows are not put first in this order.
  orderWithOwnKeys(rows, QuickPasteApplicationSortOption::Alphabetical, false, {});
}

void sortUsageFrequency(QList<Entry>& rows) {
  orderWithOwnKeys(rows, QuickPasteApplicationSortOption::UsageFrequency, false, {});
}

QList<Entry> sorted(QList<Entry> rows, QuickPasteApplicationSortOption option,
                    const Switches& switches, const QDateTime& now) {
  // `rows` came by value, so the caller's list keeps its order. The today rule applies to the
  // recent-usage order alone.
  orderWithOwnKeys(rows, option,
                   option == QuickPasteApplicationSortOption::RecentUsage &&
                       switches.showTodayInstalledSection,
                   now);
  return rows;
}

QList<Entry> visibleApplications(const Catalog& catalog, const Sources& sources,
                                 const QString& query, const Switches& switches,
                                 QuickPasteApplicationSortOption option, const QDateTime& now) {
  // The kept applications are ordered by their values first; only the rows shown are built,
  // each once, in their final place.
  const bool todayFirst =
      option == QuickPasteApplicationSortOption::RecentUsage && switches.showTodayInstalledSection;
  const CalendarDay day =
      todayFirst ? CalendarDay::of(now, QTimeZone::systemTimeZone()) : CalendarDay{};
  const qint64 distantPast = JsonDate::distantPast().toMSecsSinceEpoch();
  const Query matcher(query, catalog.locale());
  struct Kept {
    // Indexes the catalog, whereas SortRow::index points into `kept`. They part once something is
    // filtered out: if the first of three applications is dropped, the second has position 1 and
    // index 0.
    qsizetype position = 0;
    bool running = false;
    std::optional<RecentAppRecord> usage;
  };
  std::vector<Kept> kept;
  std::vector<SortRow> sortRows;
  const QList<InstalledApplicationRecord>& installed = catalog.installed();
  kept.reserve(size_t(installed.size()));
  sortRows.reserve(size_t(installed.size()));
  for (qsizetype i = 0; i < installed.size(); ++i) {
    const InstalledApplicationRecord& app = installed[i];
    const Keys& keys = catalog.keys(i);
    if (!matcher.keeps(app, keys)) continue;
    const bool running = sources.runningBundleIDs.contains(app.bundleId);
    // The same rule as hiddenBySwitches, tested before a row exists. The two must change together,
    // or this route and visibleBaseEntries would show different rows.
    if ((switches.hideRunning && running) || (switches.hideSystem && isSystemApplication(app)))
      continue;
    Kept k{i, running, sources.usageRecord ? sources.usageRecord(app.bundleId) : std::nullopt};
    // kept.size() is the index `k` is about to get, so this must run before the push_back; it also
    // reads k.usage before `k` is moved away.
    sortRows.push_back(sortRow(qsizetype(kept.size()), keys, app, k.usage,
                               todayFirst ? &day : nullptr, distantPast));
    kept.push_back(std::move(k));
  }
  sortBy(sortRows, option);
  QList<Entry> rows;
  rows.reserve(qsizetype(sortRows.size()));
  for (const SortRow& s : sortRows) {
    Kept& k = kept[size_t(s.index)];
    // Each kept item has one sort row, so its usage record is moved from only once.
    rows.append(
        entryFor(installed[k.position], catalog.keys(k.position), k.running, std::move(k.usage)));
  }
  return rows;
}

QList<RecentAppRecord> recentApps(const QList<Entry>& rows, const Sources& sources,
                                  const Switches& switches, const QDateTime& now) {
  QList<Entry> used;
  for (const Entry& row : rows) {
    if (row.isRunning || !row.usageRecord) continue;
    if (switches.hideSystem && isSystemApplication(row)) continue;
    // An unset isHidden hides nothing.
    if (sources.isHidden && sources.isHidden(row.installedApp.bundleId)) continue;
    used.append(row);
  }
  // Passing false keeps today's installs from rising to the top, whatever
  // showTodayInstalledSection says.
  sortRecentUsage(used, false, switches, now);
  QList<RecentAppRecord> records;
  records.reserve(used.size());
  for (const Entry& row : std::as_const(used)) {
    // The first loop dropped rows without a usage record, so the optional holds a value here.
    RecentAppRecord record = *row.usageRecord;
    // The scan's id, name and path replace the stored ones, which may date from an earlier install
    // or location.
    record.bundleId = row.installedApp.bundleId;
    record.appName = row.installedApp.appName;
    record.appPath = row.installedApp.appPath;
    // A listed application counts as used at least once, so 0 becomes 1, and a negative weekly
    // count becomes 0. This happens after sorting, which saw the raw weekly count.
    record.usageCount = std::max<qint64>(record.usageCount, 1);
    record.weeklyUsageCount = std::max<qint64>(record.weeklyUsageCount, 0);
    records.append(std::move(record));
  }
  return records;
}

} // namespace olvu::ApplicationBrowserRows
