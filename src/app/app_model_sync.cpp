// Sync on the model: the status line of the storage page (mirroring activity, account
// status), the deletion of the iCloud copy.
#include "app/app_model.h"
#include "app/clipboard_history_feature.h"
#include "app/quick_paste_data_feature.h"
#include "features/stack/stack_list.h"
#include "foundation/app_localization.h"
#include "foundation/persistence/model_context.h"
#include "foundation/worker_pool.h"
#include "history/clipboard_indexing_queue.h"
#include "platform/cloud_mirror.h"
#include "quickpaste/data/quick_paste_custom_categories.h"
#include "settings/settings_access.h"
#include "store/store_bootstrap.h"
#include "store/store_environment.h"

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

void AppModel::makeICloudSyncMonitor() {
  ICloudSyncMonitor::Hooks hooks;
  hooks.selectedProvider = [this] { return syncProvider(); };
  hooks.localized = [this](const QString& key) { return localizedString(key); };
  hooks.formatted = [this](const QString& key, const QString& argument) {
    return AppLocalization::formattedString(key, interfaceLanguagePreference(), {argument});
  };
  hooks.refreshAfterImport = [this] { refreshAfterCloudImport(); };
  iCloudSyncMonitor_ =
      std::make_unique<ICloudSyncMonitor>(sync_, *env_.clock, env_.cloudMirror, std::move(hooks));
  iCloudSyncMonitor_->configureICloudSyncMonitor();
}

void AppModel::refreshAfterCloudImport() {
  // Other devices may have changed what the lists show.
  if (!env_.features) return;
  if (StackList* stack = history().stack()) stack->reconcile();
  if (QuickPasteCustomCategories* categories = quickPasteData().customCategories())
    categories->reloadQuickPasteCustomCategories();
  quickPasteData().scheduleVisibleQuickPasteCollectionsRefresh(false, kListRefreshDelay);
}

void AppModel::refreshSyncPresentation() {
  iCloudSyncMonitor_->refreshSyncPresentation();
}

void AppModel::refreshICloudAccountStatus() {
  iCloudSyncMonitor_->refreshICloudAccountStatus();
}

void AppModel::clearICloudRemoteData() {
  if (sync_.activeProvider() == SyncProvider::ICloud) {
    sync_.statusIsError.set(true);
    sync_.statusText.set(localizedString(QStringLiteral("当前正在使用 iCloud")));
    sync_.detailText.set(
        localizedString(QStringLiteral("同步方案要求禁止清除当前正在使用的云端 provider。")));
    return;
  }
  if (sync_.cloudRemoteCleanupIsRunning()) return;
  sync_.cloudRemoteCleanupIsRunning.set(true);
  sync_.cloudRemoteCleanupStatusMessage.set(
      localizedString(QStringLiteral("正在清除 iCloud 云端副本...")));
  sync_.cloudRemoteCleanupStatusIsError.set(false);
  sync_.cloudRemoteCleanupStatusAutoDismisses.set(false);
  QPointer self(this);
  auto done = [self](Expected<void> result) {
    // The mirror may answer on another thread: the outcome is applied on the GUI thread.
    if (!self) return;
    QMetaObject::invokeMethod(
        self.data(),
        [self, result] {
          if (!self) return;
          SyncState& sync = self->sync_;
          if (result) {
            const QString detail = self->localizedString(
                QStringLiteral("已清空 iCloud 云端数据，本地数据库不受影响。iCloud "
                               "存储用量可能需要一段时间才会在系统设置中更新。"));
            sync.statusIsError.set(false);
            sync.statusText.set(self->localizedString(QStringLiteral("iCloud 云端副本已清除")));
            sync.detailText.set(detail);
            sync.cloudRemoteCleanupStatusMessage.set(detail);
            sync.cloudRemoteCleanupStatusIsError.set(false);
            sync.cloudRemoteCleanupStatusAutoDismisses.set(true);
          } else {
            sync.statusIsError.set(true);
            sync.statusText.set(self->localizedString(QStringLiteral("清除 iCloud 失败")));
            sync.detailText.set(result.error().description);
            sync.cloudRemoteCleanupStatusMessage.set(result.error().description);
            sync.cloudRemoteCleanupStatusIsError.set(true);
            sync.cloudRemoteCleanupStatusAutoDismisses.set(false);
          }
          sync.cloudRemoteCleanupIsRunning.set(false);
        },
        Qt::QueuedConnection);
  };
  StoreEnvironment environment;
  environment.mirror = env_.cloudMirror;
  if (!environment.mirror) {
    done(makeError(QString::fromLatin1(CloudMirror::kErrorDomain), CloudMirror::kNotAuthenticated,
                   QStringLiteral("No cloud mirror")));
    return;
  }
  StoreBootstrap::clearICloudData(environment, std::move(done));
}

// ---- choosing the provider, the live switch ----

void AppModel::setSyncProvider(SyncProvider provider) {
  if (sync_.cloudRemoteCleanupIsRunning()) {
    const QString detail =
        localizedString(QStringLiteral("正在清理云端数据，完成前不能切换同步方式。"));
    sync_.statusIsError.set(true);
    sync_.statusText.set(localizedString(QStringLiteral("无法切换同步方式")));
    sync_.detailText.set(detail);
    sync_.cloudRemoteCleanupStatusMessage.set(detail);
    sync_.cloudRemoteCleanupStatusIsError.set(false);
    sync_.cloudRemoteCleanupStatusAutoDismisses.set(false);
    return;
  }
  if (provider == syncProvider()) return;
  const SyncProvider previous = sync_.activeProvider();
  const bool live = requiresRelaunch(provider, previous);
  // A live switch writes the row itself, off this thread.
  if (!live) changeSettingsRow([provider](AppSettings& row) { row.setSyncProvider(provider); });
  syncProvider.set(provider);
  desiredSyncProvider_ = provider;
  if (env_.recordDesiredSyncProvider) env_.recordDesiredSyncProvider(provider);
  if (live) {
    performLiveSyncProviderSwitch(provider, previous);
    return;
  }
  // The open store already has this provider.
  sync_.activeProvider.set(provider);
  sync_.requiresRelaunch.set(false);
  refreshSyncPresentation();
}

void AppModel::performLiveSyncProviderSwitch(SyncProvider to, SyncProvider from) {
  const auto recordChoice = [to](AppSettings& row) { row.setSyncProvider(to); };
  if (sync_.isSwitchingSyncProvider()) {
    // Kept by the running switch's hold and written after it.
    changeSettingsRow(recordChoice);
    return;
  }
  if (!env_.switchActiveSyncProvider || !container_) {
    // Nothing can switch the store in this run: the choice applies at the next launch.
    changeSettingsRow(recordChoice);
    sync_.requiresRelaunch.set(true);
    return;
  }
  // Another exclusive job (a backup merge) has the store: the switch starts once it is done
  // and the writes it kept have landed, so none of them goes to the store being released.
  if (storeWriteGate().isHeld()) {
    storeWriteGate().runOrDefer(this,
                                [this, to, from] { performLiveSyncProviderSwitch(to, from); });
    return;
  }
  sync_.isSwitchingSyncProvider.set(true);
  sync_.statusIsError.set(false);
  sync_.statusText.set(localizedString(QStringLiteral("正在切换存储方式…")));
  sync_.detailText.set(QString());

  // Capture keeps watching, but copies wait for the new store (onSnapshot); every other
  // writer (settings rows, indexing results, cleanup) waits behind the gate.
  saveContext();
  syncSwitchHold_ = storeWriteGate().hold();
  disconnect(modelContextObserver_);
  iCloudSyncMonitor_->stopMonitoring();
  quickPaste_.quickPasteCustomCategories.set({});
  quickPaste_.displayedItems.set({});
  quickPaste_.quickPasteSourceItems.set({});
  // Every writer built over the store goes with it: nothing writes the old store from here
  // on, and nothing is left to write into a released one.
  forEachFeature([this](Feature& feature) { feature.storeDetached(*this); });

  // The store work runs behind every write the store executor still has queued, so a large
  // capture on its way is in the store before it is copied.
  QThread* guiThread = thread();
  // The choice goes into the settings row of the store being left, as the first of the
  // switch's writes: a commit there can wait on the disk, which the GUI thread must not.
  const std::optional<bool> lockArmed =
      lockFlagWritePending_ ? std::optional(quickPasteLockArmed()) : std::nullopt;
  container_->submitWrite(
      [work = env_.switchActiveSyncProvider, to, guiThread, recordChoice, lockArmed,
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
      [this, from](Expected<StoreBootstrap::Result> result) {
        finishLiveSyncProviderSwitch(std::move(result), from);
      });
}

void AppModel::attachStore(std::shared_ptr<persistence::ModelContainer> container) {
  container_ = std::move(container);
  context_ = nullptr;
  if (auto context = container_->mainContext()) context_ = *context;
  connect(container_.get(), &persistence::ModelContainer::didSave, diskSpaceGuard_.get(),
          [guard = diskSpaceGuard_.get()] { guard->monitor().noteSuccessfulWrite(); });
  forEachFeature([this](Feature& feature) { feature.storeAttached(*this); });
  ensureDefaultSettings();
  configureModelRefreshObservers();
  const AppSettings row = context_ ? fetchSettings().object : AppSettings();
  forEachFeature([this, &row](Feature& feature) { feature.configured(*this, row); });
}

void AppModel::finishLiveSyncProviderSwitch(Expected<StoreBootstrap::Result> result,
                                            SyncProvider from) {
  // The old container goes once nothing refers to it any more, after the features moved on.
  std::shared_ptr<persistence::ModelContainer> previous = container_;
  const SyncProvider requested = syncProvider();
  if (result) {
    attachStore(result->container);
    sync_.activeProvider.set(result->activeProvider);
    syncProvider.set(result->activeProvider);
    desiredSyncProvider_ = result->activeProvider;
    sync_.iCloudSyncActivity.set(ICloudSyncActivity());
  } else {
    syncProvider.set(from);
    sync_.activeProvider.set(from);
    desiredSyncProvider_ = from;
    if (env_.recordDesiredSyncProvider) env_.recordDesiredSyncProvider(from);
    attachStore(previous);
  }
  sync_.requiresRelaunch.set(false);
  iCloudSyncMonitor_->configureICloudSyncMonitor();
  if (env_.features) {
    if (StackList* stack = history().stack()) stack->reconcile();
    // Recognition and text extraction that the switch cut short run again, by id.
    if (ClipboardIndexingQueue* indexing = history().indexingQueue())
      indexing->requeuePendingItems();
    quickPasteData().scheduleVisibleQuickPasteCollectionsRefresh(true, kListRefreshDelay);
  }
  sync_.isSwitchingSyncProvider.set(false);
  syncSwitchHold_.release();
  // The copies made meanwhile go into the store now open, in order.
  for (const ClipboardSnapshot& snapshot : std::exchange(snapshotsDuringSwitch_, {}))
    onSnapshot(snapshot);
  // Closing it writes its log back into the file: done on a worker.
  if (result) previousStoreReleased_ = releaseStoreOffThread(std::move(previous));

  if (!result) {
    sync_.statusIsError.set(true);
    sync_.statusText.set(localizedString(QStringLiteral("切换存储方式失败")));
    sync_.detailText.set(result.error().description);
  } else if (result->fallbackMessage && result->activeProvider != requested) {
    sync_.statusIsError.set(true);
    sync_.statusText.set(localizedString(QStringLiteral("iCloud 同步未启用")));
    sync_.detailText.set(*result->fallbackMessage);
  } else {
    refreshSyncPresentation();
    refreshICloudAccountStatus();
  }
  Q_EMIT settingsWindowRevealRequested(SettingsWindowFocusRecoveryTrigger::SyncProviderSwitch);
}

} // namespace olvu
