#pragma once

#include "diagnostics/disk_space_monitor.h"

#include <QObject>
#include <QPointer>

#include <functional>

namespace olvu {

class Preferences;
class SystemWakeNotifier;
struct Error;

// The model-side hooks of the disk-space guard: publishes whether storing new clipboard
// content is paused for low disk space, shows the alert panel for each new alert, and turns
// out-of-space write failures into an immediate pause. GUI thread only. The alert panel
// itself is diagnostics/windows' (`showDiskSpaceAlertsInPanel`).
class DiskSpaceGuard final : public QObject {
  Q_OBJECT
public:
  explicit DiskSpaceGuard(
      Preferences& preferences,
      DiskSpaceMonitor::CapacityProvider provider = DiskSpaceMonitor::systemAvailableCapacity,
      Clock& clock = Clock::system(), QObject* parent = nullptr);
  ~DiskSpaceGuard() override;

  DiskSpaceMonitor& monitor() { return monitor_; }
  bool isClipboardStoragePausedForLowDiskSpace() const { return paused_; }

  // Wires the evaluations, observes resume and checks at once.
  void startDiskSpaceMonitoring(SystemWakeNotifier* wakeNotifier);
  void applyDiskSpaceEvaluation(const DiskSpaceMonitor::Evaluation& evaluation);
  // For a failed save or fetch: true (and storage paused) when it failed for lack of space.
  bool handleWriteFailure(const Error& error);

  // Each new alert, as the monitor raises it (once per episode).
  std::function<void(DiskSpaceMonitoringPolicy::Alert)> onAlert;

Q_SIGNALS:
  // The owner refreshes the clipboard monitor's running state on every change.
  void clipboardStoragePausedForLowDiskSpaceChanged(bool paused);

private:
  DiskSpaceMonitor monitor_;
  bool paused_ = false;
};

} // namespace olvu
