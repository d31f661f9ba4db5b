#pragma once

#include "features/sync/sync_state.h"
#include "model/sync_provider.h"

#include <QObject>
#include <QPointer>

#include <functional>
#include <memory>
#include <optional>

namespace olvu {

class Clock;
class CloudMirror;
class Preferences;
class Timer;
struct CloudMirrorEvent;

// The sync status line of the storage page. While the cloud store is open it follows the
// mirror's events (uploading, downloading, synced, failed), holds each failure back for
// 6 s and drops it when anything else is heard meanwhile, and shows account problems; with
// the local store it says the data stays on this machine. A finished import also asks for
// the lists to be refreshed, since other devices may have changed them. GUI thread.
class ICloudSyncMonitor final : public QObject {
  Q_OBJECT
public:
  static constexpr std::chrono::seconds kFailureHoldBack{6};

  struct Hooks {
    // The provider the user selected (the model's `syncProvider`).
    std::function<SyncProvider()> selectedProvider;
    // A source text in the interface language, and a "%@" format filled in.
    std::function<QString(const QString&)> localized;
    std::function<QString(const QString&, const QString&)> formatted;
    // A mirroring import finished: reconcile, reload, refresh the visible lists.
    std::function<void()> refreshAfterImport;
  };

  // `mirror` may be none (nothing to listen to, no account to ask about).
  ICloudSyncMonitor(SyncState& state, Clock& clock, CloudMirror* mirror, Hooks hooks,
                    QObject* parent = nullptr);
  ~ICloudSyncMonitor() override;

  // Starts listening to the mirror's events (once); stopMonitoring() ends that and drops a
  // held-back failure.
  void configureICloudSyncMonitor();
  void stopMonitoring();
  bool isMonitoring() const { return static_cast<bool>(eventConnection_); }

  void handleICloudSyncEvent(int type, bool inProgress, bool succeeded,
                             const std::optional<QString>& errorMessage);
  void scheduleICloudSyncFailurePresentation(const QString& reason);
  bool hasPendingFailure() const;
  void cancelPendingFailure();
  void refreshSyncPresentation();
  void refreshICloudAccountStatus();

private:
  void applyICloudActivityPresentation();
  void showPendingFailure(const QString& reason);

  SyncState& state_;
  Clock& clock_;
  QPointer<CloudMirror> mirror_;
  Hooks hooks_;
  QMetaObject::Connection eventConnection_;
  std::unique_ptr<Timer> pendingFailure_;
};

// The provider stored under "olvu.sync.desiredProvider": none when the key is missing or
// holds another text than "local" or "icloud". The settings load prefers it to the row.
std::optional<SyncProvider> desiredSyncProviderOverride(const Preferences& defaults);

} // namespace olvu
