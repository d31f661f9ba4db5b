#pragma once

#include "features/sync/icloud_sync_monitor.h"
#include "features/sync/sync_state.h"
#include "lifecycle/feature.h"
#include "model/sync_provider.h"

#include <QObject>

#include <functional>
#include <optional>

namespace olvu {

class Clock;
class CloudMirror;
class SettingsMirrors;

// Where the history is kept, as a feature of the app: the storage page's status line (the
// mirror's activity and the account), the choice of provider, and the deletion of the cloud
// copy. The store itself is the app's: a choice that needs another store asks the app to
// switch it while it keeps running. GUI thread.
class SyncFeature final : public QObject, public Feature {
  Q_OBJECT
public:
  // What the feature needs of the app around it; wired once, before the features are created.
  struct Host {
    // A source text in the interface language, and a "%@" format filled in.
    std::function<QString(const QString&)> localized;
    std::function<QString(const QString& key, const QString& argument)> formatted;
    // A mirroring import finished: what the lists show may have changed.
    std::function<void()> refreshAfterImport;
    // Stores the chosen provider in the settings row (off the GUI thread).
    std::function<void(SyncProvider)> storeChoice;
    // Switches the open store to `to`'s while the app keeps running (`from` is the provider of
    // the open store).
    std::function<void(SyncProvider to, SyncProvider from)> switchStore;
  };

  // `mirror` none: no sync events, no account to ask about, no cloud copy to clear.
  // `recordDesiredProvider` records the choice for the next launch (tests leave it empty).
  SyncFeature(Clock& clock, CloudMirror* mirror,
              std::function<void(SyncProvider)> recordDesiredProvider);
  ~SyncFeature() override;

  void setHost(Host host);

  SyncState& state() { return state_; }
  ICloudSyncMonitor& monitor() { return *monitor_; }
  // The provider chosen for the next launch, when one was; recording it records it for the
  // next launch too.
  std::optional<SyncProvider> desiredProvider() const { return desiredProvider_; }
  void recordDesiredProvider(SyncProvider provider);
  // The provider the store was opened with and the one chosen for the next launch.
  void setOpenedProviders(SyncProvider active, std::optional<SyncProvider> desired);

  void refreshSyncPresentation();
  void refreshICloudAccountStatus();
  void clearICloudRemoteData();
  // The provider the user chose (after authenticating): stored in the settings row, and when
  // it needs another store, a live switch to it while the app keeps running.
  void setSyncProvider(SyncProvider provider);

  // The app's live switch of the store: it began; it ended with the store of `active` open
  // (the same as before when it failed); it settled (copies made meanwhile may be stored).
  void storeSwitchBegan();
  void storeSwitchEnded(SyncProvider active, bool switched);
  void storeSwitchSettled() { state_.isSwitchingSyncProvider.set(false); }
  // The switch's outcome on the status line: its error, or the fall-back's message when the
  // requested provider could not be opened, or the usual presentation.
  void reportStoreSwitch(const std::optional<QString>& error,
                         const std::optional<QString>& fallbackMessage, bool fellBack);
  // A step of the reset or the restart failed: the status line says so.
  void reportFailure(const QString& statusText, const QString& detail);

  void created(AppContext& context) override;

private:
  QString localized(const QString& key) const;
  void setStatus(bool isError, const QString& text, const QString& detail);
  void setCleanupStatus(const std::optional<QString>& message, bool isError, bool autoDismisses);

  CloudMirror* mirror_ = nullptr;
  std::function<void(SyncProvider)> recordDesired_;
  SettingsMirrors* settings_ = nullptr;
  Host host_;
  SyncState state_;
  std::unique_ptr<ICloudSyncMonitor> monitor_;
  std::optional<SyncProvider> desiredProvider_;
};

} // namespace olvu
