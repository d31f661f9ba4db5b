#pragma once

#include "foundation/error.h"

#include <QByteArray>
#include <QDateTime>
#include <QJsonObject>
#include <QList>
#include <QString>

#include <optional>

namespace olvu {

// The use of an application the user switched to; lists of these are stored as JSON in the
// settings row (recentAppsData, hiddenRecentAppsData). Identified by its bundle id.
struct RecentAppRecord {
  QString bundleId;
  QString appName;
  std::optional<QString> appPath;
  QDateTime lastUsedAt;
  qint64 usageCount = 1;       // total uses, at least 1
  qint64 weeklyUsageCount = 0; // uses in the week starting at weekStartDate
  QDateTime weekStartDate;

  const QString& id() const { return bundleId; }
  bool operator==(const RecentAppRecord&) const = default;

  // Keys are the field names; dates are seconds since 2001-01-01 UTC; "appPath" only when
  // present. Written as held, without clamping.
  QJsonObject toJson() const;
  // "bundleId", "appName" and "lastUsedAt" are required; counts are clamped (usage >= 1,
  // weekly >= 0); a missing week start is `now`.
  static Expected<RecentAppRecord> fromJson(const QJsonObject& object, const QDateTime& now);
};

size_t qHash(const RecentAppRecord& record, size_t seed = 0);

// A JSON array of records. One bad record fails the whole list.
QByteArray encodeRecentAppRecords(const QList<RecentAppRecord>& records);
Expected<QList<RecentAppRecord>> decodeRecentAppRecords(const QByteArray& json,
                                                        const QDateTime& now);

} // namespace olvu
