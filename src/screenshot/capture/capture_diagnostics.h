#pragma once

#include "diagnostics/diagnostics_line.h"

#include <QString>
#include <QUuid>

namespace olvu {

// Where the region capture writes its checkpoints, events, timed stages and system-log
// lines. The running app writes the app-wide diagnostics log (`shared()`); tests record.
class CaptureDiagnostics {
public:
  virtual ~CaptureDiagnostics() = default;
  // Returns once the checkpoint is stored.
  virtual void checkpoint(const QString& name, const DiagnosticsMetadata& metadata) = 0;
  virtual void event(const QString& name, const DiagnosticsMetadata& metadata) = 0;
  virtual QUuid beginStage(const QString& name, double timeoutSeconds,
                           const DiagnosticsMetadata& metadata) = 0;
  virtual void endStage(const QUuid& stage, const QString& outcome,
                        const DiagnosticsMetadata& metadata) = 0;
  virtual void systemLog(const QString& line) = 0;

  static CaptureDiagnostics& shared();
};

} // namespace olvu
