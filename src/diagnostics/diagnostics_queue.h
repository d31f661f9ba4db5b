#pragma once

// The state of the diagnostics facility, shared by its source files. Everything but the
// termination descriptor is touched only on the worker.

#include "diagnostics/diagnostics_log_writer.h"
#include "foundation/clock.h"
#include "foundation/serial_executor.h"
#include "foundation/uuid_text.h"

#include <QHash>
#include <QUuid>

#include <atomic>
#include <chrono>
#include <memory>
#include <optional>

namespace olvu::diagnostics_detail {

struct TimedStage {
  QString name;
  std::chrono::milliseconds startedAt;
  double timeoutSeconds;
};

struct FacilityState {
  SerialExecutor queue{QStringLiteral("com.brinmoor.olvu.screenshot.diagnostics")};
  std::atomic<Clock*> clock{nullptr};
  // Worker only:
  QHash<QUuid, TimedStage> activeStages;
  std::unique_ptr<Timer> watchdogTimer;
  std::optional<QUuid> currentSessionID;
  bool didInstallTerminationSignalDiagnostics = false;
};

FacilityState& facility();
Clock& clock();
// A writer for the current diagnostics folder.
DiagnosticsLogWriter writer();

// Milliseconds truncated toward zero, as decimal text.
QString milliseconds(double seconds);
QString milliseconds(std::chrono::milliseconds duration);

// The descriptor of "termination.log" that the signal handler writes to, or -1.
extern std::atomic<int> g_terminationLogDescriptor;

} // namespace olvu::diagnostics_detail
