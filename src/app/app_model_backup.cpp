// The backup archive on the model: the export and import flows with the lock's device-owner
// prompt, the file dialogs and the refreshes after an import.
#include "app/app_model.h"

#include "app/file_dialog_backup_dialogs.h"
#include "app/quick_paste_data_feature.h"
#include "diagnostics/disk_space_policy.h"
#include "quickpaste/data/quick_paste_custom_categories.h"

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

} // namespace

void AppModel::setClipboardBackupDialogs(std::unique_ptr<ClipboardBackupDialogs> dialogs) {
  backupFlows_.reset(); // the flows hold the dialogs they were made with
  backupDialogs_ = std::move(dialogs);
}

ClipboardBackupFlows& AppModel::clipboardBackupFlows() {
  if (backupFlows_) return *backupFlows_;
  if (!backupDialogs_) backupDialogs_ = std::make_unique<FileDialogBackupDialogs>();
  if (!backupAuthenticator_)
    backupAuthenticator_ = std::make_unique<AppLockBackupAuthenticator>(appLockService());
  ClipboardBackupFlowHooks hooks;
  hooks.revealSettingsWindow = [this] { Q_EMIT settingsWindowRevealRequested(); };
  hooks.exportFolder = [] {
    return QStandardPaths::writableLocation(QStandardPaths::DownloadLocation);
  };
  hooks.importLimits = [container = container_] {
    ClipboardBackupArchiveLimits limits;
    // What the import reads must fit the store's volume and leave the disk guard's reserve.
    if (container && !container->configurations().empty()) {
      const QStorageInfo volume(QFileInfo(container->configurations().front().path).absolutePath());
      if (volume.isValid())
        limits.readBudgetBytes = std::max<qint64>(
            volume.bytesAvailable() - DiskSpaceMonitoringPolicy::kCriticalBytes, 0);
    }
    return limits;
  };
  hooks.refreshAfterImport = [this] {
    // The stack and the storage figures follow the container's save notification.
    QuickPasteDataFeature& data = quickPasteData();
    if (QuickPasteCustomCategories* categories = data.customCategories())
      categories->reloadQuickPasteCustomCategories();
    const bool browserVisible = quickPaste_.fullscreenBrowserVisible();
    data.resetQuickPasteFullscreenBrowserPagination();
    if (browserVisible) data.loadNextQuickPasteFullscreenBrowserPage();
    data.scheduleVisibleQuickPasteCollectionsRefresh(false, std::chrono::milliseconds(0));
    // The merge wrote on a connection of its own: the search reads the history again (its
    // pinyin cache is kept out of the archive and made again for the new texts).
    data.reloadClipboardSearchIndex();
  };
  hooks.writeGate = &storeWriteGate_;
  backupFlows_ = std::make_unique<ClipboardBackupFlows>(container_, *backupDialogs_,
                                                        *backupAuthenticator_, std::move(hooks));
  return *backupFlows_;
}

void AppModel::exportClipboardBackupInteractively(ClipboardBackupFlows::ExportDone done) {
  clipboardBackupFlows().exportInteractively(std::move(done));
}

void AppModel::importClipboardBackupInteractively(ClipboardBackupFlows::ImportDone done) {
  clipboardBackupFlows().importInteractively(std::move(done));
}

} // namespace olvu
