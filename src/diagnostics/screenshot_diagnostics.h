#pragma once

#include "diagnostics/diagnostics_line.h"
#include "foundation/error.h"

#include <QString>
#include <QUuid>

#include <functional>

namespace olvu {

class Clock;

// The app-wide diagnostics log: one line per event in
// <Application Support>/Olvu/Diagnostics/screenshot-diagnostics.log, written on one serial
// worker ("com.brinmoor.olvu.screenshot.diagnostics") that owns every file operation.
// Every call may come from any thread and none fails toward the caller.
class ScreenshotDiagnostics {
public:
  using EventProvider = std::function<QString()>;
  using MetadataProvider = std::function<DiagnosticsMetadata()>;

  // Appends one line asynchronously; event and metadata are evaluated on the worker, when
  // the line is written (they must not wait for the GUI thread).
  static void record(const QString& event, const DiagnosticsMetadata& metadata = {});
  static void record(EventProvider event, MetadataProvider metadata);

  // "errorCode", "errorDomain", "errorType".
  static DiagnosticsMetadata errorMetadata(const Error& error);

  // <Application Support>/Olvu/Diagnostics; empty when there is no Application Support (the
  // diagnostics then go to the system log only).
  static QString diagnosticsDirectory();

  // Timed stages: "stage-begin" now, then exactly one of "stage-end" (endStage) or
  // "stage-timeout" (the 0.5 s watchdog, once the time-out has passed; a time-out of zero or
  // less never passes).
  static QUuid beginStage(const QString& name, double timeoutSeconds,
                          MetadataProvider metadata = {});
  static void endStage(const QUuid& id, const QString& outcome, MetadataProvider metadata = {});

  // Session records. Each runs on the worker and returns once its files are written; never
  // call them from the worker itself.
  static void installTerminationSignalDiagnostics();
  static void recordSessionStart();
  static void recordCheckpoint(const QString& name, const DiagnosticsMetadata& metadata = {});
  static void recordTerminationEvent(const QString& reason);
  static void recordSessionEnd(const QString& reason);

  // Blocks until every line queued so far is written (orderly shutdown, tests).
  static void waitForIdle();

  // Tests: the clock for time stamps, stage durations and the watchdog (nullptr: the system
  // clock), and a reset of the in-memory session and stage state.
  static void setClockForTesting(Clock* clock);
  static void resetForTesting();
};

} // namespace olvu
