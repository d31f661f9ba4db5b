#pragma once

#include "model/clipboard_snapshot.h"
#include "model/sync_provider.h"
#include "store/store_bootstrap.h"
#include "store/store_write_gate.h"

#include <QList>
#include <QObject>

#include <future>

namespace olvu {

class AppModel;

// Replaces the open store with another provider's while the app keeps running: the features
// let go of the old store and build again over the new one (or over the old one when the
// switch failed); copies made meanwhile are stored afterwards, in order. GUI thread, for the
// life of the model.
class LiveStoreSwitch final : public QObject {
  Q_OBJECT
public:
  explicit LiveStoreSwitch(AppModel& model);
  ~LiveStoreSwitch() override;

  // Switches from the store of `from` to that of `to`.
  void perform(SyncProvider to, SyncProvider from);
  // A copy seen while a switch runs waits for the new store: true when it was kept.
  bool keepWhileSwitching(const ClipboardSnapshot& snapshot);

private:
  void finish(Expected<StoreBootstrap::Result> result, SyncProvider from);

  AppModel& model_;
  // Copies seen while a switch runs; stored in order once it has finished.
  QList<ClipboardSnapshot> snapshotsDuringSwitch_;
  // The switch's claim on the store, from detaching the old store to attaching the new one.
  StoreWriteGate::Hold hold_;
  // Ready once the store the last switch left is closed (its files then stay as they are).
  std::shared_future<void> previousStoreReleased_;
};

} // namespace olvu
