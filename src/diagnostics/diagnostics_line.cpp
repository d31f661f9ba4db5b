/*
 * Turns diagnostics events into text: line() joins a bracketed UTC stamp, the event and the pairs
 * from formattedMetadata() into one newline-ended entry, while fileNameTimestamp() works in local
 * time.
 */
#include "diagnostics/diagnostics_line.h"

#include <QLocale>
#include <QStringList>

namespace olvu::DiagnosticsLine {

QString formattedMetadata(const DiagnosticsMetadata& metadata) {
  if (metadata.isEmpty()) return {};
  QString out;
  for (auto it = metadata.constBegin(); it != metadata.constEnd(); ++it) {
    QString value = it.value();
    value.replace(QLatin1Char('\n'), QLatin1String("\\n"));
    value.replace(QLatin1Char('\r'), QLatin1String("\\r"));
    value.replace(QLatin1Char('\t'), QLatin1Char(' '));
    // The space goes before each pair, so line() needs no separator and empty metadata leaves no
    // trailing blank.
    out += QLatin1Char(' ') + it.key() + QLatin1Char('=') + value;
  }
  return out;
}

QString line(const QDateTime& at, const QString& event, const DiagnosticsMetadata& metadata) {
  return QLatin1Char('[') + iso8601Milliseconds(at) + QLatin1String("] ") + event +
         formattedMetadata(metadata) + QLatin1Char('\n');
}

QString iso8601Milliseconds(const QDateTime& at) {
  // Converted first, since the Z is fixed text in the format and converts nothing.
  return at.toUTC().toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzzZ"));
}

QString iso8601Seconds(const QDateTime& at) {
  return at.toUTC().toString(QStringLiteral("yyyy-MM-ddTHH:mm:ssZ"));
}

QString fileNameTimestamp(const QDateTime& at) {
  return QLocale::c().toString(at.toLocalTime(), QStringLiteral("yyyyMMdd-HHmmss"));
}

DiagnosticsMetadata merged(DiagnosticsMetadata base, const DiagnosticsMetadata& overrides) {
  // insert() replaces the value of an equal key: {a=1, b=2} with {b=3} gives {a=1, b=3}.
  for (auto it = overrides.constBegin(); it != overrides.constEnd(); ++it)
    base.insert(it.key(), it.value());
  return base;
}

} // namespace olvu::DiagnosticsLine
