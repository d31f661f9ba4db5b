/*
 * Queues diagnostics work from any thread onto one worker, where the log lines are built and
 * appended. The table of open stages and the watchdog timer are touched only in jobs on that
 * queue, which is why they need no lock. beginStage() adds an entry and starts the watchdog;
 * endStage() or a watchdog tick removes it, and the timer is dropped once no stage is open.
 */
#include "diagnostics/screenshot_diagnostics.h"

#include "diagnostics/diagnostics_queue.h"
#include "foundation/app_paths.h"

#include <QDir>
#include <QFileInfo>

#include <cmath>

namespace olvu {
namespace diagnostics_detail {

FacilityState& facility() {
  // Lives for the whole process: lines may still be queued while statics are torn down.
  static FacilityState* state = new FacilityState;
  return *state;
}

// Looked up on each call through an atomic load, since beginStage() reads the clock on the
// caller's thread while the other uses are on the worker.
Clock& clock() {
  Clock* injected = facility().clock.load();
  return injected ? *injected : Clock::system();
}

DiagnosticsLogWriter writer() {
  return DiagnosticsLogWriter(ScreenshotDiagnostics::diagnosticsDirectory());
}

// Fractions of a millisecond are cut off, not rounded: 1.2345 s gives "1234".
QString millisecondsText(double seconds) {
  return QString::number(static_cast<qint64>(std::trunc(seconds * 1000.0)));
}

QString millisecondsText(std::chrono::milliseconds duration) {
  return QString::number(duration.count());
}

} // namespace diagnostics_detail

using namespace diagnostics_detail;

namespace {

void watchdogTick();

// Call on the worker only, after removing a stage, so that no timer keeps firing with nothing to
// watch.
void stopWatchdogIfIdle() {
  if (facility().activeStages.isEmpty()) facility().watchdogTimer.reset();
}

void ensureWatchdog() {
  FacilityState& f = facility();
  if (f.watchdogTimer) return;
  // The timer may fire on another thread (a test clock); the tick itself runs on the worker.
  f.watchdogTimer =
      clock().createTimer(Timer::Mode::Repeating, [] { facility().queue.post(watchdogTick); });
  f.watchdogTimer->start(std::chrono::milliseconds(500));
}

void watchdogTick() {
  FacilityState& f = facility();
  const std::chrono::milliseconds now = clock().monotonic();
  const QDateTime wallNow = clock().now();
  DiagnosticsLogWriter log = writer();
  // Iterates over a copy, because timed-out stages are removed from the live table inside the
  // loop.
  const auto snapshot = f.activeStages;
  for (auto it = snapshot.constBegin(); it != snapshot.constEnd(); ++it) {
    const TimedStage& stage = it.value();
    const std::chrono::milliseconds elapsed = now - stage.startedAt;
    // Time-outs are noticed at a tick, not at the exact moment: a 1.2 s stage whose watchdog
    // started with it is reported at about 1500 ms. Removing the entry makes a later endStage()
    // for the same id do nothing.
    if (stage.timeoutSeconds > 0 && elapsed.count() >= stage.timeoutSeconds * 1000.0) {
      f.activeStages.remove(it.key());
      log.append(wallNow, QStringLiteral("stage-timeout"),
                 {{QStringLiteral("id"), uuidText(it.key())},
                  {QStringLiteral("stage"), stage.name},
                  {QStringLiteral("durationMs"), millisecondsText(elapsed)},
                  {QStringLiteral("timeoutMs"), millisecondsText(stage.timeoutSeconds)}});
    }
  }
  stopWatchdogIfIdle();
}

} // namespace

void ScreenshotDiagnostics::record(const QString& event, const DiagnosticsMetadata& metadata) {
  // The time stamp is taken when the worker reaches the line, so it can be later than the call if
  // the queue is busy.
  facility().queue.post([event, metadata] { writer().append(clock().now(), event, metadata); });
}

void ScreenshotDiagnostics::record(EventProvider event, MetadataProvider metadata) {
  facility().queue.post([event = std::move(event), metadata = std::move(metadata)] {
    // An empty provider is allowed and stands for an empty event name or no metadata.
    writer().append(clock().now(), event ? event() : QString(),
                    metadata ? metadata() : DiagnosticsMetadata());
  });
}

DiagnosticsMetadata ScreenshotDiagnostics::errorMetadata(const Error& error) {
  return {{QStringLiteral("errorCode"), QString::number(error.code)},
          {QStringLiteral("errorDomain"), error.domain},
          {QStringLiteral("errorType"), error.typeName}};
}

QString ScreenshotDiagnostics::diagnosticsDirectory() {
  // Without Application Support there is no folder: the writer then reports to the system
  // log only (a fixed name under the shared temporary folder could be taken by anyone).
  const QString base = AppPaths::applicationSupport();
  if (!QFileInfo(base).isDir()) return {};
  return base + QStringLiteral("/Olvu/Diagnostics");
}

QUuid ScreenshotDiagnostics::beginStage(const QString& name, double timeoutSeconds,
                                        MetadataProvider metadata) {
  const QUuid id = QUuid::createUuid();
  // Read on the caller's thread, so time spent waiting in the queue counts toward the stage's
  // duration and its time-out.
  const std::chrono::milliseconds startedAt = clock().monotonic();
  facility().queue.post([id, name, timeoutSeconds, startedAt, metadata = std::move(metadata)] {
    FacilityState& f = facility();
    f.activeStages.insert(id, TimedStage{name, startedAt, timeoutSeconds});
    DiagnosticsMetadata built{{QStringLiteral("id"), uuidText(id)},
                              {QStringLiteral("stage"), name},
                              {QStringLiteral("timeoutMs"), millisecondsText(timeoutSeconds)}};
    if (metadata) built = DiagnosticsLine::merged(built, metadata());
    writer().append(clock().now(), QStringLiteral("stage-begin"), built);
    ensureWatchdog();
  });
  // Returned before the worker has registered the stage. An endStage() made with it is queued
  // later, and so finds the entry in place.
  return id;
}

void ScreenshotDiagnostics::endStage(const QUuid& id, const QString& outcome,
                                     MetadataProvider metadata) {
  facility().queue.post([id, outcome, metadata = std::move(metadata)] {
    FacilityState& f = facility();
    const auto found = f.activeStages.constFind(id);
    // An unknown id, a stage already ended or one that timed out writes nothing, which keeps it to
    // one closing line per stage.
    if (found == f.activeStages.constEnd()) return;
    // Copied out because the erase below destroys the entry while its name and start are still
    // needed.
    const TimedStage stage = *found;
    f.activeStages.erase(found);
    DiagnosticsMetadata built{
        {QStringLiteral("id"), uuidText(id)},
        {QStringLiteral("stage"), stage.name},
        {QStringLiteral("outcome"), outcome},
        {QStringLiteral("durationMs"), millisecondsText(clock().monotonic() - stage.startedAt)}};
    if (metadata) built = DiagnosticsLine::merged(built, metadata());
    writer().append(clock().now(), QStringLiteral("stage-end"), built);
    stopWatchdogIfIdle();
  });
}

void ScreenshotDiagnostics::waitForIdle() {
  facility().queue.waitForIdle();
}

void ScreenshotDiagnostics::setClockForTesting(Clock* clock) {
  // The order matters: the old clock's timer goes first, on the worker that owns it, then the
  // clock is swapped, and a new timer is made from the new clock if stages are still open.
  facility().queue.runAndWait([] { facility().watchdogTimer.reset(); });
  facility().clock.store(clock);
  facility().queue.runAndWait([] {
    if (!facility().activeStages.isEmpty()) ensureWatchdog();
  });
}

} // namespace olvu
