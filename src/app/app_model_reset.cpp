// Erasing everything Olvu stored and starting afresh, and the restart it ends with.
#include "app/app_model.h"
#include "app/clipboard_history_feature.h"
#include "features/notebook/notebook_feature.h"
#include "features/stack/stack_feature.h"

#include "capture/thumbnail_store.h"
#include "foundation/app_localization.h"
#include "foundation/app_paths.h"
#include "foundation/preferences.h"
#include "foundation/worker_pool.h"
#include "preview/preview_cache_folder.h"
#include "quickpaste/commands/paste_file_folder.h"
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
  const QString temporary = QDir::tempPath();
  QStringList folders{ThumbnailStore::defaultDirectory(),
                      model.quickLookPreviewMaterializer().cacheDirectory(),
                      model.applications().icons().directory()};
  if (!caches.isEmpty())
    folders << caches + QLatin1Char('/') + QLatin1String(PasteFileFolder::kFolderName);
  if (!temporary.isEmpty())
    folders << temporary + QLatin1Char('/') + QLatin1String(PreviewCacheFolder::kFolderName);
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

bool AppModel::succeedsOrReports(const std::function<std::expected<void, Error>()>& step,
                                 const QString& failureText, const QString& missingStep) {
  std::expected<void, Error> done =
      step ? step()
           : std::unexpected(
                 Error{.domain = QStringLiteral("Olvu"), .code = 1, .description = missingStep});
  if (done) return true;
  // The storage page's status line shows the failure, with the error below it.
  sync_.statusIsError.set(true);
  sync_.statusText.set(AppLocalization::string(failureText, interfaceLanguagePreference()));
  sync_.detailText.set(done.error().description);
  return false;
}

void AppModel::resetApplicationAndEraseAllData() {
  if (applicationResetInProgress_) return;
  // 1. The next launch deletes every store; nothing else changes when that cannot be asked.
  if (!succeedsOrReports(env_.requestStoreResetOnNextLaunch, QStringLiteral("重置应用失败"),
                         QStringLiteral("No store to reset")))
    return;
  applicationResetInProgress_ = true;

  // 2. No more captures, warm-up, deferred start-up work or age cleanup.
  env_.clipboardMonitor->stop();
  warmupRun_.invalidate();
  warmupTimer_.reset();
  if (env_.features) history().stopCleanupScheduler();

  // 3.-7. Every preview, panel and window closes.
  systemQuickLookController_->hidePreview();
  Q_EMIT quickPastePanelHideRequested(QStringLiteral("application-reset"));
  quickPaste_.fullscreenBrowserVisible.set(false);
  quickPaste_.recentAppsDrawerVisible.set(false);
  quickPaste_.panelShown.set(false);
  feature<StackFeature>()->hideStackPanel();
  feature<NotebookFeature>()->hideCalculatorWindow();
  hideFileSearchWindow();
  Q_EMIT allWindowsCloseRequested();

  // 8. The lock is off in memory; the stored flag goes with the settings store.
  quickPasteLock_->clearForReset();

  // 9. The lock's secret item, if any (the outcome is not looked at).
  keychainService_->deleteItem(
      KeychainService::genericPasswordQuery(quickPasteUnlockPasswordService(), kLockAccount));

  // 10.-12. The folders go on a worker (ten thousand thumbnails take a while), then the
  // defaults domain, then the restart.
  workerPool().submit(
      [folders = resetFolders(*this)] {
        for (const QString& folder : folders)
          QDir(folder).removeRecursively();
      },
      this,
      [this] {
        env_.defaults->erasePersistentDomain();
        restartApplication();
      },
      WorkPriority::Interactive);
}

void AppModel::restartApplication() {
  if (!succeedsOrReports(env_.scheduleRelaunch, QStringLiteral("重启应用失败"),
                         QStringLiteral("Relaunching is not available")))
    return;
  if (env_.terminate) env_.terminate();
}

} // namespace olvu
