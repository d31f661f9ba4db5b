#pragma once

#include "features/sync/icloud_sync_activity.h"
#include "foundation/published.h"
#include "model/sync_provider.h"

#include <QObject>
#include <QString>

#include <optional>

namespace olvu {

// Where the history is kept this run and what the settings say about it, one published value
// each. The provider the user chose is the settings mirror `syncProvider`; it takes effect at
// the next launch. GUI thread.
class SyncState final : public QObject {
  Q_OBJECT
public:
  explicit SyncState(QObject* parent = nullptr) : QObject(parent) {}

  // The provider the store was opened with.
  Published<SyncProvider> activeProvider{SyncProvider::Local};
  // The chosen provider differs from the active one: a relaunch applies it.
  Published<bool> requiresRelaunch{false};
  Published<QString> statusText{QString()};
  // The status line shows a failure (with its detail below it).
  Published<bool> statusIsError{false};
  Published<QString> detailText{QString()};
  // The latest mirroring activity (shown only while the cloud store is open).
  Published<ICloudSyncActivity> iCloudSyncActivity{ICloudSyncActivity()};
  // A live switch of the store runs.
  Published<bool> isSwitchingSyncProvider{false};
  // The deletion of the iCloud copy: running, and its latest status for the storage page.
  Published<bool> cloudRemoteCleanupIsRunning{false};
  Published<std::optional<QString>> cloudRemoteCleanupStatusMessage{std::nullopt};
  Published<bool> cloudRemoteCleanupStatusIsError{false};
  Published<bool> cloudRemoteCleanupStatusAutoDismisses{false};
};

} // namespace olvu
