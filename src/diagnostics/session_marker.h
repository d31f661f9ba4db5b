#pragma once

#include "diagnostics/diagnostics_line.h"

#include <QByteArray>
#include <QDateTime>
#include <QUuid>

#include <optional>

namespace olvu {

struct DiagnosticCheckpoint {
  QString name;
  QDateTime recordedAt;
  DiagnosticsMetadata metadata;
  bool operator==(const DiagnosticCheckpoint&) const = default;
};

// The content of "last-session.json": present while a session runs, so one found at start
// means the previous process did not end cleanly.
struct DiagnosticSessionMarker {
  QUuid sessionID;
  QDateTime startedAt; // whole seconds survive the file
  qint32 processID = 0;
  std::optional<DiagnosticCheckpoint> lastCheckpoint;
  bool operator==(const DiagnosticSessionMarker&) const = default;

  // Compact JSON; dates as ISO 8601 UTC with whole seconds.
  QByteArray toJson() const;
  // No value when the bytes do not decode as a marker. Dates are ISO 8601 read as UTC, or at
  // the offset they carry; never as local time.
  static std::optional<DiagnosticSessionMarker> fromJson(const QByteArray& json);
  // processID, sessionID, startedAt, and lastCheckpoint, lastCheckpointAt and
  // "lastCheckpoint.<key>" per checkpoint entry.
  DiagnosticsMetadata metadata() const;
};

} // namespace olvu
