/*
 * Computes the recent and hidden lists from values passed in, keeping no state between calls.
 * Stored bytes are decoded, clamped, merged by id, sorted and cut by `decodeStoredCollections`;
 * `encodeStoredCollections` puts the lists back into the row. For a use or launch, an incoming
 * record is built first and then combined with the stored one by `mergedRecentAppRecord`, which
 * alone applies the increment. Both paths clamp records against `now` before comparing their
 * dates.
 */
#include "search/recent_app_rules.h"

#include "foundation/json_date.h"
#include "foundation/text/localized_compare.h"

#include <QHash>

#include <algorithm>

namespace olvu::RecentAppRules {
namespace {

// Two records of one id merged; `earlier` comes first in the input (it may already be the
// merge of several).
RecentAppRecord mergedDuplicate(const RecentAppRecord& earlier, const RecentAppRecord& later) {
  // The strict comparison leaves a tie with `earlier`. Date, week start and weekly count are then
  // taken from this one record, because a weekly count means something only together with its own
  // week start. Example: `earlier` has usage 5 and weekly 2, `later` was used more recently with
  // usage 3 and weekly 1; the result has usage 5 and weekly 1.
  const RecentAppRecord& newer = later.lastUsedAt > earlier.lastUsedAt ? later : earlier;
  RecentAppRecord merged;
  merged.bundleId = earlier.bundleId;
  merged.appName = earlier.appName.isEmpty() ? later.appName : earlier.appName;
  merged.appPath = earlier.appPath ? earlier.appPath : later.appPath;
  merged.lastUsedAt = newer.lastUsedAt;
  merged.weekStartDate = newer.weekStartDate;
  merged.weeklyUsageCount = std::max<qint64>(newer.weeklyUsageCount, 0);
  merged.usageCount = std::max<qint64>(std::max(earlier.usageCount, later.usageCount), 1);
  return merged;
}

QList<RecentAppRecord> decodedList(const std::optional<QByteArray>& data, const QDateTime& now) {
  if (!data || data->isEmpty()) return {};
  auto records = decodeRecentAppRecords(*data, now);
  if (!records) return {};
  return std::move(*records);
}

// Turns an empty text into "none", so that the fallbacks to a stored value take effect; a present
// but empty path would count as a path and replace the stored one.
std::optional<QString> nonEmpty(const QString& text) {
  if (text.isEmpty()) return std::nullopt;
  return text;
}

} // namespace

bool isOwnBundleId(const QString& bundleId, const QString& ownBundleId) {
  return !ownBundleId.isEmpty() && bundleId == ownBundleId;
}

RecentAppRecord normalizedRecentAppRecord(const RecentAppRecord& record,
                                          const QDateTime& referenceDate) {
  RecentAppRecord normalized = record;
  normalized.lastUsedAt = std::min(referenceDate, record.lastUsedAt);
  // Clamps against the already clamped last use, so the order of these two steps matters. With a
  // reference of 10:00, a last use of 12:00 and a week start of 11:00, both end at 10:00.
  normalized.weekStartDate = std::min(normalized.lastUsedAt, record.weekStartDate);
  normalized.usageCount = std::max<qint64>(record.usageCount, 1);
  normalized.weeklyUsageCount = std::max<qint64>(record.weeklyUsageCount, 0);
  return normalized;
}

QList<RecentAppRecord> sanitizeStoredAppRecords(const QList<RecentAppRecord>& records,
                                                std::optional<qsizetype> limit,
                                                const QDateTime& now, const QString& ownBundleId,
                                                const QString& collationLocale) {
  // Merged records in order of first occurrence, so that records equal in both sort keys
  // keep a reproducible order.
  QList<RecentAppRecord> merged;
  // Maps an id to its position in `merged`. The positions stay right because the loop only appends
  // or replaces in place; after the sort they no longer apply.
  QHash<QString, qsizetype> indexById;
  for (const RecentAppRecord& record : records) {
    // Clamping comes before merging, otherwise a record dated in the future would win as the one
    // used last.
    RecentAppRecord normalized = normalizedRecentAppRecord(record, now);
    if (normalized.bundleId.isEmpty() || isOwnBundleId(normalized.bundleId, ownBundleId)) continue;
    const auto found = indexById.constFind(normalized.bundleId);
    if (found == indexById.constEnd()) {
      indexById.insert(normalized.bundleId, merged.size());
      merged.append(std::move(normalized));
    } else {
      merged[*found] = mergedDuplicate(merged[*found], normalized);
    }
  }

  std::stable_sort(
      merged.begin(), merged.end(), [&](const RecentAppRecord& a, const RecentAppRecord& b) {
        if (a.lastUsedAt != b.lastUsedAt) return a.lastUsedAt > b.lastUsedAt;
        return text::localizedStandardCompare(a.appName, b.appName, collationLocale) < 0;
      });
  // A negative limit counts as 0 and gives an empty list.
  if (limit && merged.size() > std::max<qsizetype>(*limit, 0)) {
    merged.resize(std::max<qsizetype>(*limit, 0));
  }
  return merged;
}

StoredCollections decodeStoredCollections(const std::optional<QByteArray>& recentAppsData,
                                          const std::optional<QByteArray>& hiddenRecentAppsData,
                                          const QDateTime& now, const QString& ownBundleId,
                                          const QString& collationLocale) {
  // The cut to kMaxRecentAppsCount happens before hidden ids are taken out, so the result can be
  // shorter than the limit: 30 recent records of which 2 are hidden leave 28.
  QList<RecentAppRecord> recent = sanitizeStoredAppRecords(
      decodedList(recentAppsData, now), kMaxRecentAppsCount, now, ownBundleId, collationLocale);
  const QList<RecentAppRecord> hidden = sanitizeStoredAppRecords(
      decodedList(hiddenRecentAppsData, now), std::nullopt, now, ownBundleId, collationLocale);

  QSet<QString> hiddenIds;
  for (const RecentAppRecord& record : hidden)
    hiddenIds.insert(record.bundleId);
  recent.removeIf(
      [&](const RecentAppRecord& record) { return hiddenIds.contains(record.bundleId); });

  StoredCollections result;
  result.recentApps =
      sanitizeStoredAppRecords(recent, kMaxRecentAppsCount, now, ownBundleId, collationLocale);
  result.hiddenRecentApps =
      sanitizeStoredAppRecords(hidden, std::nullopt, now, ownBundleId, collationLocale);
  return result;
}

void encodeStoredCollections(const QList<RecentAppRecord>& recentApps,
                             const QList<RecentAppRecord>& hiddenRecentApps, AppSettings& row) {
  row.recentAppsData = encodeRecentAppRecords(recentApps);
  if (hiddenRecentApps.isEmpty()) {
    row.hiddenRecentAppsData = std::nullopt;
  } else {
    row.hiddenRecentAppsData = encodeRecentAppRecords(hiddenRecentApps);
  }
}

RecentAppRecord mergedRecentAppRecord(const RecentAppRecord& incomingRecord,
                                      const std::optional<RecentAppRecord>& storedRecord,
                                      qint64 usageIncrement, const QDateTime& now) {
  const RecentAppRecord incoming = normalizedRecentAppRecord(incomingRecord, now);
  std::optional<RecentAppRecord> stored;
  if (storedRecord) stored = normalizedRecentAppRecord(*storedRecord, now);

  // The clamped date, so a use reported later than `now` cannot push the week start past `now`.
  const QDateTime usedAt = incoming.lastUsedAt;
  // Without a stored record the week starts at this use; the distance below is then 0 and the
  // weekly count is just the increment.
  QDateTime weekStart = stored ? stored->weekStartDate : usedAt;
  qint64 weeklyCount = 0;
  const auto windowMs = std::chrono::duration_cast<std::chrono::milliseconds>(kWeeklyWindow);
  // Exactly one window after the start is already a new week. With a stored start of Monday 09:00
  // and a weekly count of 4, a use the next Monday at 08:59 gives 5, while one at 09:00 gives 1
  // and moves the start there. A use dated before the stored start has a negative distance and
  // counts in the stored week.
  if (weekStart.msecsTo(usedAt) < windowMs.count()) {
    weeklyCount = (stored ? stored->weeklyUsageCount : 0) + usageIncrement;
  } else {
    weeklyCount = usageIncrement;
    weekStart = usedAt;
  }

  RecentAppRecord merged;
  merged.bundleId = incoming.bundleId;
  if (!incoming.appName.isEmpty()) {
    merged.appName = incoming.appName;
  } else {
    merged.appName = stored ? stored->appName : incoming.bundleId;
  }
  // Tests presence, not content, which is why the builders of incoming records turn an empty path
  // into none.
  merged.appPath = incoming.appPath ? incoming.appPath : (stored ? stored->appPath : std::nullopt);
  const QDateTime storedLastUse = stored ? stored->lastUsedAt : JsonDate::distantPast();
  merged.lastUsedAt = incoming.lastUsedAt >= storedLastUse ? incoming.lastUsedAt : storedLastUse;
  // The larger count, not the sum, because the incoming record already carries the stored count.
  // Stored 7 and incoming 7 give 8 for a use and 7 for a launch.
  const qint64 baseCount = stored ? std::max(stored->usageCount, incoming.usageCount)
                                  : std::max<qint64>(incoming.usageCount, 0);
  merged.usageCount = std::max<qint64>(baseCount + usageIncrement, 1);
  merged.weeklyUsageCount = std::max<qint64>(weeklyCount, 0);
  merged.weekStartDate = weekStart;
  return merged;
}

bool isRegularExternalApplication(const RunningApplication& application,
                                  const QString& ownBundleId) {
  return !application.bundleId().isEmpty() && !isOwnBundleId(application.bundleId(), ownBundleId);
}

std::optional<RecentAppRecord> recentAppRecord(const RunningApplication& application,
                                               const QDateTime& usedAt, const QDateTime& now,
                                               const std::optional<RecentAppRecord>& stored,
                                               const QString& ownBundleId) {
  if (!isRegularExternalApplication(application, ownBundleId)) return std::nullopt;
  RecentAppRecord record;
  record.bundleId = application.bundleId();
  // Takes the first non-empty of the application's own name, the stored name and the id, so the
  // name is never empty here.
  record.appName = nonEmpty(application.name())
                       .or_else([&] { return stored ? nonEmpty(stored->appName) : std::nullopt; })
                       .value_or(application.bundleId());
  record.appPath = nonEmpty(application.identity.desktopFilePath).or_else([&] {
    return stored ? stored->appPath : std::nullopt;
  });
  record.lastUsedAt = usedAt;
  record.usageCount = std::max<qint64>(stored ? stored->usageCount : 1, 1);
  record.weeklyUsageCount = 1;
  record.weekStartDate = now;
  return record;
}

// The path has no fallback here: none lets `mergedRecentAppRecord` keep the stored one. That merge
// also takes the week from the stored record and the increment, so the weekly count and week start
// set below do not reach its result.
RecentAppRecord incomingUseRecord(const RunningApplication& application, const QDateTime& usedAt,
                                  const QDateTime& now,
                                  const std::optional<RecentAppRecord>& stored) {
  RecentAppRecord record;
  record.bundleId = application.bundleId();
  record.appName = application.name().isEmpty() ? application.bundleId() : application.name();
  record.appPath = nonEmpty(application.identity.desktopFilePath);
  record.lastUsedAt = usedAt;
  record.usageCount = std::max<qint64>(stored ? stored->usageCount : 1, 1);
  record.weeklyUsageCount = 1;
  record.weekStartDate = now;
  return record;
}

// An empty `displayName` is passed on as it is; the merge then uses the stored name, or the id
// when nothing is stored.
RecentAppRecord incomingLaunchRecord(const QString& bundleId, const QString& displayName,
                                     const QString& appPath, const QDateTime& now,
                                     const std::optional<RecentAppRecord>& stored) {
  RecentAppRecord record;
  record.bundleId = bundleId;
  record.appName = displayName;
  record.appPath = nonEmpty(appPath);
  record.lastUsedAt = now;
  record.usageCount = std::max<qint64>(stored ? stored->usageCount : 1, 1);
  record.weeklyUsageCount = 1;
  record.weekStartDate = now;
  return record;
}

} // namespace olvu::RecentAppRules
