#include "app/backup_feature_installer.h"

#include "app/app_model.h"
#include "app/file_dialog_backup_dialogs.h"
#include "backup/clipboard_backup_feature.h"
#include "diagnostics/disk_space_policy.h"
#include "features/history/clipboard_history_feature.h"
#include "foundation/persistence/model_container.h"
#include "lock/lock_feature.h"
#include "quickpaste/data/quick_paste_custom_categories.h"
#include "quickpaste/feature/quick_paste_data_feature.h"

#include <QFileInfo>
#include <QStandardPaths>
#include <QStorageInfo>

namespace olvu {
namespace {

// The export's prompt is the app lock's: a cancel ends silently, anything else shows its text.
class AppLockBackupAuthenticator final : public ClipboardBackupAuthenticator {
public:
  explicit AppLockBackupAuthenticator(AppLockService& lock) : lock_(lock) {}
  void authenticate(const QString& reason, QObject* receiver, Done done) override {
    lock_.authenticateAsDeviceOwner(
        reason, receiver, [done = std::move(done)](const std::optional<AppLockError>& error) {
          if (!error) return done(std::nullopt);
          if (error->isCancelled()) return done(ClipboardBackupOperationError::userCancelled());
          done(ClipboardBackupOperationError::authorizationFailed(error->localizedDescription()));
        });
  }

private:
  AppLockService& lock_;
};

void refreshAfterImport(AppModel& model) {
  // The merge wrote on a connection of its own, which the container's save notification does
  // not report: the storage figures are counted again.
  model.history().refreshStorageSummaryInBackground();
  QuickPasteDataFeature& data = model.quickPasteData();
  if (QuickPasteCustomCategories* categories = data.customCategories())
    categories->reloadQuickPasteCustomCategories();
  const bool browserVisible = model.quickPaste().fullscreenBrowserVisible();
  data.resetQuickPasteFullscreenBrowserPagination();
  if (browserVisible) data.loadNextQuickPasteFullscreenBrowserPage();
  data.scheduleVisibleQuickPasteCollectionsRefresh(false, std::chrono::milliseconds(0));
  // The merge wrote on a connection of its own: the search reads the history again (its
  // pinyin cache is kept out of the archive and made again for the new texts).
  data.reloadClipboardSearchIndex();
}

} // namespace

void installClipboardBackupFeature(AppModel& model, ClipboardBackupFeature& backup) {
  ClipboardBackupFeature::Services services;
  services.makeDialogs = [] { return std::make_unique<FileDialogBackupDialogs>(); };
  services.makeAuthenticator = [&model]() -> std::unique_ptr<ClipboardBackupAuthenticator> {
    return std::make_unique<AppLockBackupAuthenticator>(
        model.feature<LockFeature>()->appLockService());
  };
  ClipboardBackupFlowHooks& hooks = services.hooks;
  hooks.revealSettingsWindow = [&model] { Q_EMIT model.events().settingsWindowRevealRequested(); };
  hooks.exportFolder = [] {
    return QStandardPaths::writableLocation(QStandardPaths::DownloadLocation);
  };
  hooks.importLimits = [&model] {
    ClipboardBackupArchiveLimits limits;
    // What the import reads must fit the store's volume and leave the disk guard's reserve.
    const std::shared_ptr<persistence::ModelContainer>& container = model.modelContainer();
    if (container && !container->configurations().empty()) {
      // The records wait on the store's volume, which the budget below leaves room on.
      limits.spillFolder = QFileInfo(container->configurations().front().path).absolutePath();
      const QStorageInfo volume(limits.spillFolder);
      if (volume.isValid())
        limits.readBudgetBytes = std::max<qint64>(
            volume.bytesAvailable() - DiskSpaceMonitoringPolicy::kCriticalBytes, 0);
    }
    return limits;
  };
  hooks.refreshAfterImport = [&model] { refreshAfterImport(model); };
  hooks.writeGate = &model.storeWriteGate();
  backup.setServices(std::move(services));
}

} // namespace olvu
