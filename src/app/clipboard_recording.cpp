#include "app/clipboard_recording.h"

#include "app/app_model.h"
#include "app/app_model_environment.h"
#include "app/application_reset.h"
#include "app/clipboard_monitor_port.h"
#include "diagnostics/disk_space_guard.h"
#include "diagnostics/windows/disk_space_alert_window.h"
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

ClipboardRecording::ClipboardRecording(AppModel& model, const persistence::ModelContainer* store)
    : model_(model), pause_(model.clock()) {
  const AppModelEnvironment& env = model.environment();
  diskSpaceGuard_ = std::make_unique<DiskSpaceGuard>(
      model.defaults(), env.diskCapacity ? env.diskCapacity : storesVolumeCapacity(store),
      model.clock());
  showDiskSpaceAlertsInPanel(*diskSpaceGuard_);
  connect(diskSpaceGuard_.get(), &DiskSpaceGuard::clipboardStoragePausedForLowDiskSpaceChanged,
          this, [this](bool paused) { setStoragePausedForLowDiskSpace(paused); });
  connect(&pause_, &ClipboardRecordingPause::stateChanged, this, [this] {
    model_.clipboardRecordingPauseState.set(pause_.state());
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
  const ApplicationReset* reset = model_.feature<ApplicationReset>();
  if ((reset && reset->isInProgress()) || !model_.clipboardRecordingPauseState().isActive() ||
      model_.isClipboardStoragePausedForLowDiskSpace())
    model_.clipboardMonitor().stop();
  else
    model_.clipboardMonitor().start();
}

void ClipboardRecording::setStoragePausedForLowDiskSpace(bool paused) {
  model_.isClipboardStoragePausedForLowDiskSpace.set(paused);
  refreshMonitorRunningState();
}

void ClipboardRecording::startDiskSpaceMonitoring() {
  diskSpaceGuard_->startDiskSpaceMonitoring(model_.environment().wakeNotifier);
}

} // namespace olvu
