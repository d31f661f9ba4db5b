/*
 * Turns recent-application records into compact JSON and back. Writing copies the fields as they
 * stand, while reading checks types, fills in what may be missing and clamps counts. A failure at
 * either level, list or record, comes back as an error naming the field or shape at fault, so the
 * caller gets the whole list or none of it.
 */
#include "model/recent_app_record.h"

#include "foundation/json_date.h"

#include <QJsonArray>
#include <QJsonDocument>

namespace olvu {
namespace {

// The decoding failure of a stored list ("data corrupted").
constexpr qint64 kCodingReadCorruptCode = 4864;

// Returns the error side alone, which converts to whichever Expected the caller returns, a record
// or a list.
std::unexpected<Error> corrupted(const QString& what) {
  return makeError(QStringLiteral("Coding"), kCodingReadCorruptCode,
                   QStringLiteral("The data couldn't be read because it isn't in the correct "
                                  "format (%1).")
                       .arg(what));
}

// Accepts whole numbers: 3 passes, 2.5 truncates to 2, no longer compares equal and gives nullopt,
// as does the text "3".
std::optional<qint64> integerValue(const QJsonValue& value) {
  if (!value.isDouble()) return std::nullopt;
  const double d = value.toDouble();
  if (d != double(qint64(d))) return std::nullopt;
  return qint64(d);
}

} // namespace

QJsonObject RecentAppRecord::toJson() const {
  QJsonObject object;
  object.insert(QStringLiteral("bundleId"), bundleId);
  object.insert(QStringLiteral("appName"), appName);
  if (appPath) object.insert(QStringLiteral("appPath"), *appPath);
  object.insert(QStringLiteral("lastUsedAt"), JsonDate::toJson(lastUsedAt));
  object.insert(QStringLiteral("usageCount"), usageCount);
  object.insert(QStringLiteral("weeklyUsageCount"), weeklyUsageCount);
  object.insert(QStringLiteral("weekStartDate"), JsonDate::toJson(weekStartDate));
  return object;
}

// Checks the three required fields first, in order, so a record with several faults is reported by
// the first one met.
Expected<RecentAppRecord> RecentAppRecord::fromJson(const QJsonObject& object,
                                                    const QDateTime& now) {
  RecentAppRecord record;
  const QJsonValue bundleId = object.value(QStringLiteral("bundleId"));
  const QJsonValue appName = object.value(QStringLiteral("appName"));
  if (!bundleId.isString()) return corrupted(QStringLiteral("bundleId"));
  if (!appName.isString()) return corrupted(QStringLiteral("appName"));
  const auto lastUsedAt = JsonDate::fromJson(object.value(QStringLiteral("lastUsedAt")));
  if (!lastUsedAt) return corrupted(QStringLiteral("lastUsedAt"));
  record.bundleId = bundleId.toString();
  record.appName = appName.toString();
  record.lastUsedAt = *lastUsedAt;

  // An absent or null path leaves the optional unset, a string (even an empty one) sets it, and
  // another type fails the record.
  const QJsonValue appPath = object.value(QStringLiteral("appPath"));
  if (appPath.isString()) {
    record.appPath = appPath.toString();
  } else if (!appPath.isUndefined() && !appPath.isNull()) {
    return corrupted(QStringLiteral("appPath"));
  }

  const QJsonValue usage = object.value(QStringLiteral("usageCount"));
  if (!usage.isUndefined() && !usage.isNull()) {
    const auto value = integerValue(usage);
    if (!value) return corrupted(QStringLiteral("usageCount"));
    // A stored 0 or -3 becomes 1; a missing count keeps the member's default, also 1.
    record.usageCount = std::max<qint64>(*value, 1);
  }
  const QJsonValue weekly = object.value(QStringLiteral("weeklyUsageCount"));
  if (!weekly.isUndefined() && !weekly.isNull()) {
    const auto value = integerValue(weekly);
    if (!value) return corrupted(QStringLiteral("weeklyUsageCount"));
    record.weeklyUsageCount = std::max<qint64>(*value, 0);
  }
  const QJsonValue weekStart = object.value(QStringLiteral("weekStartDate"));
  // Without a stored week start the week begins at the caller's time; a value that is present but
  // unreadable is an error and does not fall back to it.
  if (weekStart.isUndefined() || weekStart.isNull()) {
    record.weekStartDate = now;
  } else if (const auto date = JsonDate::fromJson(weekStart)) {
    record.weekStartDate = *date;
  } else {
    return corrupted(QStringLiteral("weekStartDate"));
  }
  return record;
}

// Covers the same fields as operator==. Presence of the path is hashed apart from its text, since
// value_or alone would feed in the same text for an unset path and an empty one.
size_t qHash(const RecentAppRecord& r, size_t seed) {
  return qHashMulti(seed, r.bundleId, r.appName, r.appPath.has_value(),
                    r.appPath.value_or(QString()), r.lastUsedAt, r.usageCount, r.weeklyUsageCount,
                    r.weekStartDate);
}

QByteArray encodeRecentAppRecords(const QList<RecentAppRecord>& records) {
  QJsonArray array;
  for (const RecentAppRecord& record : records)
    array.append(record.toJson());
  return QJsonDocument(array).toJson(QJsonDocument::Compact);
}

Expected<QList<RecentAppRecord>> decodeRecentAppRecords(const QByteArray& json,
                                                        const QDateTime& now) {
  QJsonParseError parseError;
  const QJsonDocument document = QJsonDocument::fromJson(json, &parseError);
  // Empty input fails here as a parse error, whereas "[]" passes and gives an empty list.
  if (parseError.error != QJsonParseError::NoError || !document.isArray()) {
    return corrupted(QStringLiteral("not a JSON array"));
  }
  QList<RecentAppRecord> records;
  for (const QJsonValue& value : document.array()) {
    if (!value.isObject()) return corrupted(QStringLiteral("record"));
    auto record = RecentAppRecord::fromJson(value.toObject(), now);
    if (!record) return std::unexpected(record.error());
    records.append(std::move(*record));
  }
  return records;
}

} // namespace olvu
