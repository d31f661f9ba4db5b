/*
 * Passes disk-space results from the monitor to the rest of the app. An evaluation, whether from a
 * check or from handleWriteFailure(), comes back through onEvaluation to
 * applyDiskSpaceEvaluation(), which updates the pause flag before it raises an alert.
 * startDiskSpaceMonitoring() has to run first, since without its callback the flag does not follow
 * the monitor.
 */
#include "diagnostics/disk_space_guard.h"

#include "diagnostics/disk_space_write_failure_classifier.h"

namespace olvu {

DiskSpaceGuard::DiskSpaceGuard(Preferences& preferences,
                               DiskSpaceMonitor::CapacityProvider provider, Clock& clock,
                               QObject* parent)
    : QObject(parent), monitor_(preferences, std::move(provider), clock) {}

DiskSpaceGuard::~DiskSpaceGuard() = default;

void DiskSpaceGuard::startDiskSpaceMonitoring(SystemWakeNotifier* wakeNotifier) {
  monitor_.onEvaluation =
      [self = QPointer<DiskSpaceGuard>(this)](const DiskSpaceMonitor::Evaluation& e) {
        if (self) self->applyDiskSpaceEvaluation(e);
      };
  if (wakeNotifier) monitor_.installWakeObserverIfNeeded(*wakeNotifier);
  // Comes last so that the first evaluation finds the callback set; as paused_ starts false, a
  // pause still in force is then announced.
  monitor_.checkNow();
}

void DiskSpaceGuard::applyDiskSpaceEvaluation(const DiskSpaceMonitor::Evaluation& evaluation) {
  const bool was = paused_;
  paused_ = evaluation.state.isStoragePaused;
  if (paused_ != was) Q_EMIT clipboardStoragePausedForLowDiskSpaceChanged(paused_);
  if (evaluation.alert && onAlert) onAlert(*evaluation.alert);
}

bool DiskSpaceGuard::handleWriteFailure(const Error& error) {
  if (!DiskSpaceWriteFailureClassifier::isOutOfSpace(error)) return false;
  monitor_.recordOutOfSpaceWriteFailure();
  return true;
}

} // namespace olvu
