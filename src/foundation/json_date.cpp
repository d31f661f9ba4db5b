/*
 * Converts between QDateTime and the count of seconds kept in JSON; the two JSON functions add
 * only a type and validity check to the numeric pair.
 */
#include "foundation/json_date.h"

#include <cmath>

namespace olvu::JsonDate {

QDateTime referenceDate() {
  return QDateTime(QDate(2001, 1, 1), QTime(0, 0), Qt::UTC);
}

QDateTime distantPast() {
  return QDateTime(QDate(1, 1, 1), QTime(0, 0), Qt::UTC);
}

double toSeconds(const QDateTime& date) {
  // Tested before the arithmetic, because Qt's own count gives -63113904000 here, 172800 seconds
  // (two days) short of the stored constant.
  if (date == distantPast()) return kDistantPastSeconds;
  return static_cast<double>(referenceDate().msecsTo(date)) / 1000.0;
}

QDateTime fromSeconds(double seconds) {
  if (!std::isfinite(seconds)) return {};
  if (seconds == kDistantPastSeconds) return distantPast();
  return referenceDate().addMSecs(std::llround(seconds * 1000.0));
}

QJsonValue toJson(const QDateTime& date) {
  return QJsonValue(toSeconds(date));
}

std::optional<QDateTime> fromJson(const QJsonValue& value) {
  if (!value.isDouble()) return std::nullopt;
  const QDateTime date = fromSeconds(value.toDouble());
  if (!date.isValid()) return std::nullopt;
  return date;
}

} // namespace olvu::JsonDate
