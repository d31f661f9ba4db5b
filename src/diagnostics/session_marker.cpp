/*
 * Converts a session marker to and from the JSON kept on disk, and flattens it into metadata for a
 * log line. toJson() and fromJson() share the same keys and must change together. Reading is
 * strict: a missing or mistyped required field, or a damaged checkpoint, gives no marker at all
 * instead of a partly filled one.
 */
#include "diagnostics/session_marker.h"

#include "foundation/uuid_text.h"

#include <QJsonDocument>
#include <QJsonObject>

namespace olvu {
namespace {

// The file holds UTC ("2026-03-29T02:30:00Z"); a date with an offset is read at that offset.
// The fields are never read as local time: a session started in the hour a daylight-saving
// change skips has no local time, and its marker could not be read back.
std::optional<QDateTime> parseDate(const QJsonValue& value) {
  if (!value.isString()) return std::nullopt;
  const QString text = value.toString();
  QDateTime date = QDateTime::fromString(text, Qt::ISODate);
  // Qt reads text without a zone as local time, so "2026-03-29T02:30:00" is taken apart again and
  // rebuilt as 02:30 UTC. With "+02:00" at the end it skips this branch and becomes 00:30 UTC
  // below.
  if (!date.isValid() || date.timeSpec() == Qt::LocalTime) {
    // No zone designator: the fields are UTC.
    const QDate day = QDate::fromString(text.left(10), Qt::ISODate);
    const QTime time = QTime::fromString(text.mid(11), Qt::ISODate);
    // The length is tested first, so index 10 exists when it is read. 19 characters are a full
    // date, the T and a time with seconds; "2026-03-29T02:30" has 16 and is refused.
    if (text.size() < 19 || text[10] != u'T' || !day.isValid() || !time.isValid())
      return std::nullopt;
    date = QDateTime(day, time, Qt::UTC);
  }
  return date.toUTC();
}

} // namespace

QByteArray DiagnosticSessionMarker::toJson() const {
  QJsonObject object{{QStringLiteral("sessionID"), uuidText(sessionID)},
                     {QStringLiteral("startedAt"), DiagnosticsLine::iso8601Seconds(startedAt)},
                     {QStringLiteral("processID"), processID}};
  // Without a checkpoint the key is left out entirely, which fromJson() reads back as none.
  if (lastCheckpoint) {
    QJsonObject metadata;
    for (auto it = lastCheckpoint->metadata.constBegin(); it != lastCheckpoint->metadata.constEnd();
         ++it)
      metadata.insert(it.key(), it.value());
    object.insert(QStringLiteral("lastCheckpoint"),
                  QJsonObject{{QStringLiteral("name"), lastCheckpoint->name},
                              {QStringLiteral("recordedAt"),
                               DiagnosticsLine::iso8601Seconds(lastCheckpoint->recordedAt)},
                              {QStringLiteral("metadata"), metadata}});
  }
  return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

std::optional<DiagnosticSessionMarker> DiagnosticSessionMarker::fromJson(const QByteArray& json) {
  QJsonParseError error{};
  const QJsonDocument document = QJsonDocument::fromJson(json, &error);
  if (error.error != QJsonParseError::NoError || !document.isObject()) return std::nullopt;
  const QJsonObject object = document.object();
  DiagnosticSessionMarker marker;
  const QJsonValue id = object.value(QStringLiteral("sessionID"));
  const std::optional<QUuid> sessionID = uuidFromText(id.toString());
  const auto startedAt = parseDate(object.value(QStringLiteral("startedAt")));
  const QJsonValue pid = object.value(QStringLiteral("processID"));
  if (!sessionID || !startedAt || !pid.isDouble()) return std::nullopt;
  marker.sessionID = *sessionID;
  marker.startedAt = *startedAt;
  // toInt() gives 0 for a number that is not whole or does not fit an int, so 12.5 is accepted and
  // becomes 0.
  marker.processID = pid.toInt();
  const QJsonValue checkpoint = object.value(QStringLiteral("lastCheckpoint"));
  if (checkpoint.isObject()) {
    const QJsonObject c = checkpoint.toObject();
    const auto recordedAt = parseDate(c.value(QStringLiteral("recordedAt")));
    const QJsonValue name = c.value(QStringLiteral("name"));
    const QJsonValue metadata = c.value(QStringLiteral("metadata"));
    if (!name.isString() || !recordedAt || !metadata.isObject()) return std::nullopt;
    DiagnosticCheckpoint decoded{name.toString(), *recordedAt, {}};
    const QJsonObject entries = metadata.toObject();
    for (auto it = entries.begin(); it != entries.end(); ++it) {
      // Checked explicitly, because toString() would turn a number or an object into an empty
      // string without any error.
      if (!it.value().isString()) return std::nullopt;
      decoded.metadata.insert(it.key(), it.value().toString());
    }
    marker.lastCheckpoint = decoded;
  } else if (!checkpoint.isUndefined() && !checkpoint.isNull()) {
    // An absent or null checkpoint is a valid marker without one; another type, such as a string
    // or an array, rejects the whole marker.
    return std::nullopt;
  }
  return marker;
}

DiagnosticsMetadata DiagnosticSessionMarker::metadata() const {
  DiagnosticsMetadata metadata{
      {QStringLiteral("processID"), QString::number(processID)},
      {QStringLiteral("sessionID"), uuidText(sessionID)},
      {QStringLiteral("startedAt"), DiagnosticsLine::iso8601Seconds(startedAt)}};
  if (lastCheckpoint) {
    metadata.insert(QStringLiteral("lastCheckpoint"), lastCheckpoint->name);
    metadata.insert(QStringLiteral("lastCheckpointAt"),
                    DiagnosticsLine::iso8601Seconds(lastCheckpoint->recordedAt));
    // The prefix keeps checkpoint entries apart from the marker's own: an entry "startedAt"
    // becomes "lastCheckpoint.startedAt" and does not replace the session's start.
    for (auto it = lastCheckpoint->metadata.constBegin(); it != lastCheckpoint->metadata.constEnd();
         ++it)
      metadata.insert(QStringLiteral("lastCheckpoint.") + it.key(), it.value());
  }
  return metadata;
}

} // namespace olvu
