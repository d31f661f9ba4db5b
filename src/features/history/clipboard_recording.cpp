#include "features/history/clipboard_recording.h"

#include "diagnostics/disk_space_guard.h"
#include "diagnostics/windows/disk_space_alert_window.h"
#include "features/history/clipboard_monitor_port.h"
#include "foundation/persistence/model_container.h"
#include "platform/system_wake.h"

#include <QFileInfo>

namespace olvu {
namespace {

// The space that runs out is that of the volume holding the stores, which need not be the
// home folder's: the folder of the clipboard store (all stores share it). Without a store
// on disk, the home folder's.
DiskSpaceMonitor::CapacityProvider storesVolumeCapacity(const persistence::ModelContainer* store) {
  QString path;
  for (const auto& configuration :
       store ? store->configurations() : std::vector<persistence::ModelConfiguration>()) {
    if (path.isEmpty() || configuration.name == QLatin1String("clipboard"))
      path = configuration.path;
  }
  if (path.isEmpty()) return DiskSpaceMonitor::systemAvailableCapacity;
  return [folder = QFileInfo(path).absolutePath()] {
    return DiskSpaceMonitor::availableCapacity(folder);
  };
}

} // namespace

ClipboardRecording::ClipboardRecording(Services services, const persistence::ModelContainer* store)
    : services_(std::move(services)), pause_(*services_.clock) {
  const Services& env = services_;
  diskSpaceGuard_ = std::make_unique<DiskSpaceGuard>(
      *env.defaults, env.diskCapacity ? env.diskCapacity : storesVolumeCapacity(store), *env.clock);
  showDiskSpaceAlertsInPanel(*diskSpaceGuard_);
  connect(diskSpaceGuard_.get(), &DiskSpaceGuard::clipboardStoragePausedForLowDiskSpaceChanged,
          this, [this](bool paused) { setStoragePausedForLowDiskSpace(paused); });
  connect(&pause_, &ClipboardRecordingPause::stateChanged, this, [this] {
    services_.pauseState->set(pause_.state());
    refreshMonitorRunningState();
  });
  // Timers stand still during a suspend: a timed pause whose end passed meanwhile ends on
  // resume, not only when Olvu is next activated.
  if (env.wakeNotifier) {
    connect(env.wakeNotifier, &SystemWakeNotifier::didWake, this,
            [this] { pause_.recheckDeadline(); });
  }
}

ClipboardRecording::~ClipboardRecording() = default;

void ClipboardRecording::pause(ClipboardRecordingPausePreset preset) {
  pause_.pause(preset);
}

void ClipboardRecording::resume() {
  pause_.resume();
}

std::optional<QString> ClipboardRecording::remainingTimeText(const QDateTime& referenceDate) const {
  return pause_.remainingTimeText(referenceDate);
}

void ClipboardRecording::recheckPauseDeadline() {
  pause_.recheckDeadline();
}

void ClipboardRecording::refreshMonitorRunningState() {
  const bool resetInProgress = services_.resetInProgress && services_.resetInProgress();
  if (resetInProgress || !(*services_.pauseState)().isActive() ||
      (*services_.storagePausedForLowDiskSpace)())
    services_.monitor->stop();
  else
    services_.monitor->start();
}

void ClipboardRecording::setStoragePausedForLowDiskSpace(bool paused) {
  services_.storagePausedForLowDiskSpace->set(paused);
  refreshMonitorRunningState();
}

void ClipboardRecording::startDiskSpaceMonitoring() {
  diskSpaceGuard_->startDiskSpaceMonitoring(services_.wakeNotifier);
}

} // namespace olvu
