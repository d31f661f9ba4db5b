/*
 * Measures free space, lets DiskSpaceMonitoringPolicy judge it and plans the next look. checkNow()
 * feeds the provider's figure to the policy, while recordOutOfSpaceWriteFailure() builds its
 * evaluation without measuring; both go through apply(), which stores the state, reports it and
 * starts a timer that leads back to checkNow(). The constructor only loads the saved state, so the
 * owner has to start the cycle.
 */
#include "diagnostics/disk_space_monitor.h"

#include "foundation/preferences.h"
#include "platform/system_log.h"
#include "platform/system_wake.h"

#include <QDir>
#include <QFile>

#include <cerrno>
#include <sys/statvfs.h>

namespace olvu {

DiskSpaceMonitor::DiskSpaceMonitor(Preferences& preferences, CapacityProvider provider,
                                   Clock& clock, QObject* parent)
    : QObject(parent), preferences_(preferences), provider_(std::move(provider)), clock_(clock),
      state_(loadState(preferences)) {}

DiskSpaceMonitor::~DiskSpaceMonitor() {
  disconnect(wakeObserver_);
}

DiskSpaceMonitor::State DiskSpaceMonitor::loadState(const Preferences& preferences) {
  const std::optional<QByteArray> data = preferences.data(kStateKey);
  if (!data) return {};
  // Data that cannot be decoded is treated like missing data and gives the default state.
  return DiskSpaceMonitoringPolicy::decodeState(*data).value_or(State{});
}

std::expected<qint64, Error> DiskSpaceMonitor::systemAvailableCapacity() {
  return availableCapacity(QDir::homePath());
}

std::expected<qint64, Error> DiskSpaceMonitor::availableCapacity(const QString& folder) {
  struct statvfs info {};
  if (::statvfs(QFile::encodeName(folder).constData(), &info) != 0)
    return std::unexpected(Error::posix(errno, folder));
  if (info.f_frsize == 0 && info.f_bsize == 0) {
    Error error;
    error.domain = QStringLiteral("Olvu.DiskSpaceMonitor");
    error.code = 1;
    error.description = QStringLiteral("Available disk capacity is unavailable");
    error.typeName = QStringLiteral("DiskSpaceMonitorError");
    return std::unexpected(error);
  }
  // f_bavail counts blocks of f_frsize bytes, with f_bsize standing in when that is zero. 524288
  // blocks of 4096 bytes give 2147483648; both factors are widened first so the product is
  // computed in 64 bits.
  const unsigned long blockSize = info.f_frsize ? info.f_frsize : info.f_bsize;
  return static_cast<qint64>(info.f_bavail) * static_cast<qint64>(blockSize);
}

void DiskSpaceMonitor::installWakeObserverIfNeeded(SystemWakeNotifier& notifier) {
  // A second call keeps the first connection, so one resume does not trigger two checks.
  if (wakeObserver_) return;
  wakeObserver_ = connect(&notifier, &SystemWakeNotifier::didWake, this,
                          &DiskSpaceMonitor::checkNow, Qt::QueuedConnection);
}

void DiskSpaceMonitor::checkNow() {
  scheduledCheck_.reset();
  scheduledInterval_.reset();
  const std::expected<qint64, Error> available = provider_();
  if (!available) {
    SystemLog::error(QStringLiteral("diskspace"),
                     QStringLiteral("Failed to read available disk capacity: %1")
                         .arg(available.error().description));
    // Without a figure the state stays as it was, so a pause is neither lifted nor begun and
    // nothing is reported; the retry uses the interval that fits the old state.
    scheduleNextCheck(DiskSpaceMonitoringPolicy::nextCheckInterval(state_));
    return;
  }
  apply(DiskSpaceMonitoringPolicy::evaluate(*available, state_));
}

void DiskSpaceMonitor::recordOutOfSpaceWriteFailure() {
  Evaluation evaluation;
  evaluation.state = State{true, true, true};
  // Reads the state from before this failure. apply() then stores the flags as set, so a second
  // failure in the same episode carries no alert.
  if (!state_.hasShownCriticalAlert)
    evaluation.alert = DiskSpaceMonitoringPolicy::Alert::CriticalSpace;
  evaluation.nextCheckInterval = DiskSpaceMonitoringPolicy::nextCheckInterval(evaluation.state);
  apply(evaluation);
}

void DiskSpaceMonitor::noteSuccessfulWrite() {
  // A write went through while paused: space may have come back, so look now instead of
  // waiting for the next check.
  if (state_.isStoragePaused) checkNow();
}

void DiskSpaceMonitor::apply(const Evaluation& evaluation) {
  // Stored and saved before the callback runs, so a listener that asks state() sees the new
  // values.
  state_ = evaluation.state;
  preferences_.set(kStateKey, DiskSpaceMonitoringPolicy::encodeState(state_));
  if (onEvaluation) onEvaluation(evaluation);
  scheduleNextCheck(evaluation.nextCheckInterval);
}

void DiskSpaceMonitor::scheduleNextCheck(double seconds) {
  // A suspend stops this timer's clock; the wake observer checks again on resume.
  scheduledCheck_ = clock_.createTimer(Timer::Mode::SingleShot, [this] {
    scheduledInterval_.reset();
    checkNow();
  });
  // Assigning the new timer above destroyed the previous one, so at most one check is pending,
  // even when a write failure cuts in between two checks. An interval of 30 seconds becomes 30000
  // ms.
  scheduledCheck_->start(std::chrono::milliseconds(static_cast<qint64>(seconds * 1000.0)));
  scheduledInterval_ = seconds;
}

} // namespace olvu
