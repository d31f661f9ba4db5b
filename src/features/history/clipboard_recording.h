#pragma once

#include "capture/clipboard_recording_pause.h"
#include "diagnostics/disk_space_monitor.h"
#include "foundation/published.h"

#include <QDateTime>
#include <QObject>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

namespace olvu {

class ClipboardMonitorPort;
class Clock;
class DiskSpaceGuard;
class Preferences;
class SystemWakeNotifier;
namespace persistence {
class ModelContainer;
}

// Whether copies are recorded now: the user's pause, the guard that stops storing when the
// disk runs low, and the clipboard monitor started or stopped to match them. It publishes the
// two states into the values the app hands it. GUI thread, for the life of the app.
class ClipboardRecording final : public QObject {
  Q_OBJECT
public:
  // What recording works with, all of it outliving the recording.
  struct Services {
    Clock* clock = nullptr;
    Preferences* defaults = nullptr;
    ClipboardMonitorPort* monitor = nullptr;
    // The space left for the stores; none: the volume of `store` (see the constructor).
    DiskSpaceMonitor::CapacityProvider diskCapacity;
    // Hears the system wake from a suspend; none in runs without.
    SystemWakeNotifier* wakeNotifier = nullptr;
    // An application reset is under way (the monitor stays stopped).
    std::function<bool()> resetInProgress;
    // Where the two states are published.
    Published<ClipboardRecordingPauseState>* pauseState = nullptr;
    Published<bool>* storagePausedForLowDiskSpace = nullptr;
  };
  // `store`: the store whose volume the guard watches when the services name no capacity.
  ClipboardRecording(Services services, const persistence::ModelContainer* store);
  ~ClipboardRecording() override;

  void pause(ClipboardRecordingPausePreset preset);
  void resume();
  std::optional<QString> remainingTimeText(const QDateTime& referenceDate) const;
  // A timed pause whose end passed while timers stood still (a suspend) ends now.
  void recheckPauseDeadline();
  // Starts the monitor unless recording is paused, storage is paused or a reset runs.
  void refreshMonitorRunningState();
  void setStoragePausedForLowDiskSpace(bool paused);
  void startDiskSpaceMonitoring();
  DiskSpaceGuard& diskSpaceGuard() const { return *diskSpaceGuard_; }

private:
  Services services_;
  ClipboardRecordingPause pause_;
  std::unique_ptr<DiskSpaceGuard> diskSpaceGuard_;
};

} // namespace olvu
