#include "app/application_reset.h"

#include "app/app_model.h"
#include "app/quick_paste_panel_assembly.h"
#include "features/history/clipboard_history_feature.h"
#include "features/notebook/notebook_feature.h"
#include "features/stack/stack_feature.h"
#include "features/sync/sync_feature.h"
#include "lock/lock_feature.h"
#include "preview/system_quick_look_controller.h"
#include "quickpaste/data/quick_paste_state.h"

#include "app/startup_warmup.h"
#include "capture/thumbnail_store.h"
#include "features/applications/applications_feature.h"
#include "features/history/clipboard_monitor_port.h"
#include "foundation/app_localization.h"
#include "foundation/app_paths.h"
#include "foundation/preferences.h"
#include "foundation/worker_pool.h"
#include "preview/preview_cache_folder.h"
#include "preview/quick_look_preview_materializer.h"
#include "quickpaste/commands/paste_file_folder.h"
#include "quickpaste/preview/item_preview_services.h"
#include "search/application_icon_cache.h"

#include <QDir>

namespace olvu {

namespace {

const QString kLockAccount = QStringLiteral("unlock-password");

// Every folder Olvu writes besides the stores, the preferences and its diagnostics, each
// named by its writer: the thumbnails, the preview copies (the Caches folder and the
// temporary fallback), the application icons and the files materialised for pasting; then
// the folders older versions wrote under Application Support.
QStringList resetFolders(AppModel& model) {
  const QString support = AppPaths::applicationSupport();
  const QString caches = AppPaths::caches();
  // The temporary folder is every user's: a folder there under our name is erased only when
  // it is this user's own.
  const QString temporary = QuickLookPreviewMaterializer::temporaryCacheDirectory();
  const bool ownTemporary = PreviewCacheFolder(temporary).isPrivate();
  const QString previews = model.previews().materializer().cacheDirectory();
  QStringList folders{ThumbnailStore::defaultDirectory(),
                      previews != temporary || ownTemporary ? previews : QString(),
                      model.applications().icons().directory()};
  if (!caches.isEmpty())
    folders << caches + QLatin1Char('/') + QLatin1String(PasteFileFolder::kFolderName);
  if (ownTemporary) folders << temporary;
  if (!support.isEmpty()) {
    folders << support + QLatin1Char('/') + QLatin1String(PreviewCacheFolder::kFolderName)
            << support + QStringLiteral("/Olvu/Screenshots")
            << support + QStringLiteral("/OlvuDiagnostics");
  }
  folders.removeAll(QString());
  folders.removeDuplicates();
  return folders;
}

} // namespace

ApplicationReset::ApplicationReset(AppModel& model, Steps steps)
    : steps_(std::move(steps)), model_(&model) {}

bool ApplicationReset::succeedsOrReports(const Step& step, const QString& failureText,
                                         const QString& missingStep) {
  std::expected<void, Error> done =
      step ? step()
           : std::unexpected(
                 Error{.domain = QStringLiteral("Olvu"), .code = 1, .description = missingStep});
  if (done) return true;
  // The storage page's status line shows the failure, with the error below it.
  if (auto* sync = model_->feature<SyncFeature>())
    sync->reportFailure(AppLocalization::string(failureText, model_->interfaceLanguagePreference()),
                        done.error().description);
  return false;
}

void ApplicationReset::resetApplicationAndEraseAllData() {
  if (inProgress_ || !model_) return;
  AppModel& model = *model_;
  // 1. The next launch deletes every store; nothing else changes when that cannot be asked.
  if (!succeedsOrReports(steps_.requestStoreResetOnNextLaunch, QStringLiteral("重置应用失败"),
                         QStringLiteral("No store to reset")))
    return;
  inProgress_ = true;

  // 2. No more captures, warm-up, deferred start-up work or age cleanup.
  model.clipboardMonitor().stop();
  model.startupWarmup().cancel();
  if (auto* history = model.feature<ClipboardHistoryFeature>()) history->stopCleanupScheduler();
  // An icon found late must not bring its folder back once the folder is erased.
  model.applications().icons().stopWritingFiles();

  // 3.-7. Every preview, panel and window closes.
  model.previews().systemQuickLook().hidePreview();
  Q_EMIT model.events().quickPastePanelHideRequested(QStringLiteral("application-reset"));
  QuickPasteState& quickPaste = model.quickPaste();
  quickPaste.fullscreenBrowserVisible.set(false);
  quickPaste.recentAppsDrawerVisible.set(false);
  quickPaste.panelShown.set(false);
  model.feature<StackFeature>()->hideStackPanel();
  model.feature<NotebookFeature>()->hideCalculatorWindow();
  model.quickPastePanel().hideFileSearchWindow();
  Q_EMIT model.events().allWindowsCloseRequested();

  // 8. The lock is off in memory; the stored flag goes with the settings store.
  LockFeature& lock = *model.feature<LockFeature>();
  lock.quickPasteLock().clearForReset();

  // 9. The lock's secret item, if any (the outcome is not looked at).
  lock.keychainService().deleteItem(
      KeychainService::genericPasswordQuery(lock.unlockPasswordService(), kLockAccount));

  // 10.-12. The folders go on a worker (ten thousand thumbnails take a while), then the
  // defaults domain, then the restart.
  workerPool().submit(
      [folders = resetFolders(model)] {
        for (const QString& folder : folders)
          QDir(folder).removeRecursively();
      },
      this,
      [this] {
        if (model_) model_->defaults().erasePersistentDomain();
        restartApplication();
      },
      WorkPriority::Interactive);
}

void ApplicationReset::restartApplication() {
  if (!succeedsOrReports(steps_.scheduleRelaunch, QStringLiteral("重启应用失败"),
                         QStringLiteral("Relaunching is not available")))
    return;
  if (steps_.terminate) steps_.terminate();
}

} // namespace olvu
