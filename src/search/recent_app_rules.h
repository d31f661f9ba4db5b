#pragma once

#include "model/app_settings.h"
#include "model/recent_app_record.h"
#include "platform/workspace.h"

#include <QDateTime>
#include <QList>
#include <QString>

#include <chrono>
#include <optional>

namespace olvu {

// The pure rules of the recent and hidden application lists: the
// clamp of one record, the sanitising every write goes through, the merge of one use or
// launch, the fresh record of a running application and the coding of both lists in the
// settings row. Everything that varies (now, Olvu's own id, the collation locale) comes in
// as an argument, so table tests need no store, clock or workspace.
namespace RecentAppRules {

// The recent list keeps at most this many records; the hidden list has no limit.
inline constexpr qsizetype kMaxRecentAppsCount = 30;
// A use counts in the week that started at `weekStartDate` while it is less than this
// after it.
inline constexpr std::chrono::seconds kWeeklyWindow{604'800};

// `ownBundleId` empty means "Olvu has no id": nothing is dropped for being Olvu's.
bool isOwnBundleId(const QString& bundleId, const QString& ownBundleId);

// Last use no later than `referenceDate`, week start no later than the last use, usage at
// least 1, weekly count at least 0; ids, names and paths unchanged.
RecentAppRecord normalizedRecentAppRecord(const RecentAppRecord& record,
                                          const QDateTime& referenceDate);

// Normalises against `now`, drops empty ids and Olvu's own, merges records of one id (the
// first non-empty name and first present path win, the largest usage count wins, dates and
// weekly count come from the record used last; on equal last uses the earlier record), sorts
// by last use (newest first, equal dates by name in the file manager's order) and keeps the
// first `limit` (none: all). `collationLocale` empty: the current locale.
QList<RecentAppRecord> sanitizeStoredAppRecords(const QList<RecentAppRecord>& records,
                                                std::optional<qsizetype> limit,
                                                const QDateTime& now, const QString& ownBundleId,
                                                const QString& collationLocale = {});

// The two lists as the settings row holds them, sanitised; a record in both stays hidden.
// Absent or undecodable data reads as an empty list.
struct StoredCollections {
  QList<RecentAppRecord> recentApps;
  QList<RecentAppRecord> hiddenRecentApps;
};
StoredCollections decodeStoredCollections(const std::optional<QByteArray>& recentAppsData,
                                          const std::optional<QByteArray>& hiddenRecentAppsData,
                                          const QDateTime& now, const QString& ownBundleId,
                                          const QString& collationLocale = {});

// Writes both lists into the row: the recent list always (an empty list as "[]"), the hidden
// list only when it is not empty (absent otherwise).
void encodeStoredCollections(const QList<RecentAppRecord>& recentApps,
                             const QList<RecentAppRecord>& hiddenRecentApps, AppSettings& row);

// The one merge of a use (increment 1) or a launch (increment 0) of `incoming` with the
// stored record of the same id: both normalised
// against `now`; the week goes on while the use is less than kWeeklyWindow after the stored
// week start; the name and path fall back to the stored ones; the later last use wins (the
// incoming one on a tie); usage = max(stored, incoming) + increment, at least 1.
RecentAppRecord mergedRecentAppRecord(const RecentAppRecord& incoming,
                                      const std::optional<RecentAppRecord>& stored,
                                      qint64 usageIncrement, const QDateTime& now);

// Every application the workspace lists has a managed top-level window, which is what a
// regular activation policy means on the X desktop; so "regular and external" is: an id that
// is not empty and not Olvu's own.
bool isRegularExternalApplication(const RunningApplication& application,
                                  const QString& ownBundleId);

// The record of a running application that is hidden without being in the recent list: name and
// path fall back to the stored record, usage is the stored count (1 without one), weekly count 1,
// week start `now`. None for an application without id or for Olvu itself.
std::optional<RecentAppRecord> recentAppRecord(const RunningApplication& application,
                                               const QDateTime& usedAt, const QDateTime& now,
                                               const std::optional<RecentAppRecord>& stored,
                                               const QString& ownBundleId);

// The incoming record of one activation: the application's
// name, else its id; its desktop file as the path, or none; usage the stored count (1
// without one); weekly count 1; week start `now`.
RecentAppRecord incomingUseRecord(const RunningApplication& application, const QDateTime& usedAt,
                                  const QDateTime& now,
                                  const std::optional<RecentAppRecord>& stored);

// The incoming record of a launch.
RecentAppRecord incomingLaunchRecord(const QString& bundleId, const QString& displayName,
                                     const QString& appPath, const QDateTime& now,
                                     const std::optional<RecentAppRecord>& stored);

} // namespace RecentAppRules
} // namespace olvu
