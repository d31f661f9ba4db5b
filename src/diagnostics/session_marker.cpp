#include "diagnostics/session_marker.h"

#include "foundation/uuid_text.h"

#include <QJsonDocument>
#include <QJsonObject>

namespace olvu {
namespace {

std::optional<QDateTime> parseDate(const QJsonValue& value) {
  if (!value.isString()) return std::nullopt;
  QDateTime date = QDateTime::fromString(value.toString(), QStringLiteral("yyyy-MM-ddTHH:mm:ssZ"));
  if (!date.isValid()) return std::nullopt;
  date.setTimeSpec(Qt::UTC);
  return date;
}

} // namespace

QByteArray DiagnosticSessionMarker::toJson() const {
  QJsonObject object{{QStringLiteral("sessionID"), uuidText(sessionID)},
                     {QStringLiteral("startedAt"), DiagnosticsLine::iso8601Seconds(startedAt)},
                     {QStringLiteral("processID"), processID}};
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
      if (!it.value().isString()) return std::nullopt;
      decoded.metadata.insert(it.key(), it.value().toString());
    }
    marker.lastCheckpoint = decoded;
  } else if (!checkpoint.isUndefined() && !checkpoint.isNull()) {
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
    for (auto it = lastCheckpoint->metadata.constBegin(); it != lastCheckpoint->metadata.constEnd();
         ++it)
      metadata.insert(QStringLiteral("lastCheckpoint.") + it.key(), it.value());
  }
  return metadata;
}

} // namespace olvu
