#pragma once

#include "foundation/persistence/persistent_model.h"
#include "foundation/published.h"
#include "model/app_settings.h"

#include <QObject>
#include <QString>

#include <functional>

namespace olvu {

class AppModel;
struct SettingsSaveEdit;
struct DesktopPetPlacement;

// The settings row of the open store as the GUI thread reads and writes it: the row itself,
// its changes queued on the store's executor (so the GUI thread never waits for the store's
// write lock), the lock flag written at once, and the setters of the settings that one control
// changes alone. GUI thread, for the life of the model.
class SettingsRowWriter final : public QObject {
  Q_OBJECT
public:
  explicit SettingsRowWriter(AppModel& model);

  // Reads the settings row into the mirrors with the start-up repairs (saving the row only
  // when something was repaired), then pushes the capture flags to the monitor.
  void loadSettingsState();
  // The shared save of the storage, search, shortcut and panel-appearance settings: the
  // edit laid over the mirror, normalised and assigned at once; the row stored off the GUI
  // thread, then the features' `settingsSaved` and `done(saved)` back here. After a failed
  // save the mirror shows the stored values again and `settingsSaveFailed` is set.
  void saveSettings(const SettingsSaveEdit& edit, std::function<void(bool saved)> done = {});
  // The pet came to rest on a screen: the placement is kept under the screen's identifier
  // (none: nothing changes), that screen becomes the last one, and the row is saved.
  void recordDesktopPetPlacement(const std::optional<QString>& screenID,
                                 const DesktopPetPlacement& placement);

  // The store's settings access on the main context.
  persistence::Stored<AppSettings> fetchSettings();
  bool saveContext();
  void ensureDefaultSettings();

  // Changes the settings row and saves it (SettingsAccess::changeSettings) on the store's
  // executor; the writes land in the order they were asked for, along with a lock flag an
  // earlier failed save left unstored. `done` gets the outcome (the row as stored) on the GUI
  // thread.
  using SettingsRowDone = std::function<void(bool saved, const AppSettings& storedRow)>;
  void changeSettingsRow(std::function<void(AppSettings&)> change, SettingsRowDone done = {});
  // Stores the lock's armed flag (the mirror's value) now; a failed write keeps it pending
  // for the next row write. False when it could not be stored.
  bool writeLockFlagNow();
  // A lock flag that a failed write left unstored, waiting for the next row write.
  bool lockFlagWritePending() const { return lockFlagWritePending_; }

  // One setting changed by its own control: the mirror shows the value at once; a failed save
  // puts the stored value back and publishes the failure.
  void setQuickPasteSoundEnabled(bool enabled);
  void setDelayedClipboardDeletionEnabled(bool enabled);
  void setSensitiveContentMaskingEnabled(bool enabled);
  void setQuickPasteSoundVolume(qint64 volume);
  // The floating tools' switches and the magic-follow duration ("5", "10", "20", "always";
  // other text changes nothing): each stores its own field.
  void setMagicFollowEnabled(bool enabled);
  void setMagicFollowDuration(const QString& raw);
  void setSelectedTextCopyEnabled(bool enabled);
  // Whether the QuickPaste lock arms after the computer restarted.
  void setLockQuickPasteOnSystemRestartEnabled(bool enabled);
  // The preview's text size from its smaller and larger buttons, clamped to its range; a size
  // no different from the shown one writes nothing.
  void setQuickPastePreviewTextSize(double size);

private:
  void applyShownSettings(const AppSettings& shown);
  // The same write made now on the main context, for the one caller that needs the answer
  // before it goes on (the lock flag).
  bool changeSettingsRowNow(const std::function<void(AppSettings&)>& change);

  AppModel& model_;
  bool lockFlagWritePending_ = false;
};

} // namespace olvu
