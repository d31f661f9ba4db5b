#pragma once

#include "capture/clipboard_recording_pause.h"

#include <QDateTime>
#include <QObject>
#include <QString>

#include <memory>
#include <optional>

namespace olvu {

class AppModel;
class DiskSpaceGuard;
namespace persistence {
class ModelContainer;
}

// Whether copies are recorded now: the user's pause, the guard that stops storing when the
// disk runs low, and the clipboard monitor started or stopped to match them. The model
// publishes the two states (`clipboardRecordingPauseState`,
// `isClipboardStoragePausedForLowDiskSpace`). GUI thread, for the life of the model.
class ClipboardRecording final : public QObject {
  Q_OBJECT
public:
  // `store`: the store whose volume the guard watches when the environment names none.
  ClipboardRecording(AppModel& model, const persistence::ModelContainer* store);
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
  AppModel& model_;
  ClipboardRecordingPause pause_;
  std::unique_ptr<DiskSpaceGuard> diskSpaceGuard_;
};

} // namespace olvu
