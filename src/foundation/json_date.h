#pragma once

#include <QDateTime>
#include <QJsonValue>

#include <optional>

namespace olvu::JsonDate {

// Stored files count dates as seconds (with fraction) since 2001-01-01T00:00:00Z.
QDateTime referenceDate();

// The "distant past" sentinel: 0001-01-01T00:00:00Z.
QDateTime distantPast();

// Stored files write the distant past counted on the Julian calendar, two days further back
// than Qt's proleptic Gregorian count; both directions map that sentinel exactly.
inline constexpr double kDistantPastSeconds = -63114076800.0;

// Seconds since the reference date (millisecond precision, as QDateTime keeps).
double toSeconds(const QDateTime& date);
// The UTC date for a stored count of seconds; non-finite values give an invalid date.
QDateTime fromSeconds(double seconds);

QJsonValue toJson(const QDateTime& date);
// A JSON number read as seconds since the reference date; anything else gives no date.
std::optional<QDateTime> fromJson(const QJsonValue& value);

} // namespace olvu::JsonDate
