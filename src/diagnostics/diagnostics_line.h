#pragma once

#include <QDateTime>
#include <QMap>
#include <QString>

namespace olvu {

// Text keys to text values; QMap keeps the keys sorted as the log lines need.
using DiagnosticsMetadata = QMap<QString, QString>;

namespace DiagnosticsLine {

// " a=x y b=2": pairs sorted by key, values with line feed -> "\n", carriage return -> "\r",
// tab -> space; empty metadata gives "".
QString formattedMetadata(const DiagnosticsMetadata& metadata);
// "[2025-03-01T08:15:30.123Z] event a=1\n"
QString line(const QDateTime& at, const QString& event, const DiagnosticsMetadata& metadata);
// 2025-03-01T08:15:30.123Z
QString iso8601Milliseconds(const QDateTime& at);
// 2025-03-01T08:15:30Z
QString iso8601Seconds(const QDateTime& at);
// Local time as "yyyyMMdd-HHmmss".
QString fileNameTimestamp(const QDateTime& at);
// Merges `overrides` into `base`; equal keys take the value of `overrides`.
DiagnosticsMetadata merged(DiagnosticsMetadata base, const DiagnosticsMetadata& overrides);

} // namespace DiagnosticsLine
} // namespace olvu
