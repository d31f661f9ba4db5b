#include "app/live_store_switch.h"

#include "app/app_model.h"
#include "app/app_model_environment.h"
#include "app/settings_row_writer.h"
#include "features/history/clipboard_history_feature.h"
#include "features/stack/stack_list.h"
#include "features/sync/sync_feature.h"
#include "foundation/persistence/model_context.h"
#include "foundation/worker_pool.h"
#include "history/clipboard_indexing_queue.h"
#include "quickpaste/feature/quick_paste_data_feature.h"
#include "settings/settings_access.h"

#include <QPointer>
#include <QThread>

#include <future>

namespace olvu {
namespace {

constexpr std::chrono::milliseconds kListRefreshDelay{120};

// Lets a store left by a live switch go on a worker: the last connection's close copies its
// log back into the file and syncs it, disk work the GUI thread must not wait on. The
// container and its main context leave this thread's event loop first, so nothing of theirs
// is deleted while an event of this thread could still reach it. The answer is ready once
// the store is closed: a switch back copies that store's files, which must not change under
// the copy.
std::shared_future<void>
releaseStoreOffThread(std::shared_ptr<persistence::ModelContainer> container) {
  auto closed = std::make_shared<std::promise<void>>();
  std::shared_future<void> answer = closed->get_future().share();
  if (!container) {
    closed->set_value();
    return answer;
  }
  if (auto main = container->mainContext()) (*main)->moveToThread(nullptr);
  container->moveToThread(nullptr);
  workerPool().start(
      [container = std::move(container), closed]() mutable {
        container.reset();
        closed->set_value();
      },
      WorkPriority::Background);
  return answer;
}

} // namespace

LiveStoreSwitch::LiveStoreSwitch(AppModel& model) : model_(model) {}

LiveStoreSwitch::~LiveStoreSwitch() = default;

bool LiveStoreSwitch::keepWhileSwitching(const ClipboardSnapshot& snapshot) {
  SyncFeature* sync = model_.feature<SyncFeature>();
  if (!sync || !sync->state().isSwitchingSyncProvider()) return false;
  snapshotsDuringSwitch_.append(snapshot);
  return true;
}

void LiveStoreSwitch::perform(SyncProvider to, SyncProvider from) {
  AppModel& m = model_;
  const auto recordChoice = [to](AppSettings& row) { row.setSyncProvider(to); };
  SyncFeature& sync = *m.feature<SyncFeature>();
  if (sync.state().isSwitchingSyncProvider()) {
    // Kept by the running switch's hold and written after it.
    m.settingsRow().changeSettingsRow(recordChoice);
    return;
  }
  if (!m.environment().switchActiveSyncProvider || !m.modelContainer()) {
    // Nothing can switch the store in this run: the choice applies at the next launch.
    m.settingsRow().changeSettingsRow(recordChoice);
    sync.state().requiresRelaunch.set(true);
    return;
  }
  // Another exclusive job (a backup merge) has the store: the switch starts once it is done
  // and the writes it kept have landed, so none of them goes to the store being released.
  if (m.storeWriteGate().isHeld()) {
    m.storeWriteGate().runOrDefer(this, [this, to, from] { perform(to, from); });
    return;
  }
  sync.storeSwitchBegan();

  // Capture keeps watching, but copies wait for the new store (onSnapshot); every other
  // writer (settings rows, indexing results, cleanup) waits behind the gate.
  m.settingsRow().saveContext();
  hold_ = m.storeWriteGate().hold();
  disconnect(m.modelContextObserver_);
  m.quickPaste_.quickPasteCustomCategories.set({});
  m.quickPaste_.displayedItems.set({});
  m.quickPaste_.quickPasteSourceItems.set({});
  // Every writer built over the store goes with it: nothing writes the old store from here
  // on, and nothing is left to write into a released one.
  m.forEachFeature([&m](Feature& feature) { feature.storeDetached(m); });

  // The store work runs behind every write the store executor still has queued, so a large
  // capture on its way is in the store before it is copied.
  QThread* guiThread = m.thread();
  // The choice goes into the settings row of the store being left, as the first of the
  // switch's writes: a commit there can wait on the disk, which the GUI thread must not.
  const std::optional<bool> lockArmed = m.settingsRow().lockFlagWritePending()
                                            ? std::optional(m.quickPasteLockArmed())
                                            : std::nullopt;
  m.modelContainer()->submitWrite(
      [work = m.environment().switchActiveSyncProvider, to, guiThread, recordChoice, lockArmed,
       released = previousStoreReleased_](Expected<persistence::ModelContext*> storeContext) {
        if (storeContext) {
          (void)SettingsAccess::changeSettings(**storeContext, [&](AppSettings& row) {
            recordChoice(row);
            if (lockArmed) row.quickPasteLockArmed = *lockArmed;
          });
        }
        // A store an earlier switch left may still be closing, its log going back into its
        // file: its files are copied only once that is over.
        if (released.valid()) released.wait();
        auto result = work(to);
        // The container is handed to the GUI thread, which makes its main context there.
        if (result && result->container) result->container->moveToThread(guiThread);
        return result;
      },
      this,
      [this, from](Expected<StoreBootstrap::Result> result) { finish(std::move(result), from); });
}

void AppModel::attachStore(std::shared_ptr<persistence::ModelContainer> container) {
  container_ = std::move(container);
  context_ = nullptr;
  if (auto context = container_->mainContext()) context_ = *context;
  watchStoreSaves();
  forEachFeature([this](Feature& feature) { feature.storeAttached(*this); });
  settingsRow().ensureDefaultSettings();
  configureModelRefreshObservers();
  const AppSettings row = context_ ? settingsRow().fetchSettings().object : AppSettings();
  forEachFeature([this, &row](Feature& feature) { feature.configured(*this, row); });
}

void LiveStoreSwitch::finish(Expected<StoreBootstrap::Result> result, SyncProvider from) {
  AppModel& m = model_;
  SyncFeature& sync = *m.feature<SyncFeature>();
  // The old container goes once nothing refers to it any more, after the features moved on.
  std::shared_ptr<persistence::ModelContainer> previous = m.modelContainer();
  const SyncProvider requested = m.syncProvider();
  // A failed switch shows the provider of the store it keeps before the features see it again.
  if (!result) sync.storeSwitchEnded(from, false);
  m.attachStore(result ? result->container : previous);
  if (result) sync.storeSwitchEnded(result->activeProvider, true);
  if (m.environment().features) {
    if (StackList* stack = m.history().stack()) stack->reconcile();
    // Recognition and text extraction that the switch cut short run again, by id.
    if (ClipboardIndexingQueue* indexing = m.history().indexingQueue())
      indexing->requeuePendingItems();
    m.quickPasteData().scheduleVisibleQuickPasteCollectionsRefresh(true, kListRefreshDelay);
  }
  sync.storeSwitchSettled();
  hold_.release();
  // The copies made meanwhile go into the store now open, in order.
  for (const ClipboardSnapshot& snapshot : std::exchange(snapshotsDuringSwitch_, {}))
    m.onSnapshot(snapshot);
  // Closing it writes its log back into the file: done on a worker.
  if (result) previousStoreReleased_ = releaseStoreOffThread(std::move(previous));

  if (!result)
    sync.reportStoreSwitch(result.error().description, std::nullopt, false);
  else
    sync.reportStoreSwitch(std::nullopt, result->fallbackMessage,
                           result->activeProvider != requested);
  Q_EMIT m.events().settingsWindowRevealRequested(
      SettingsWindowFocusRecoveryTrigger::SyncProviderSwitch);
}

} // namespace olvu
