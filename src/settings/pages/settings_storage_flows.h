#pragma once

#include "foundation/clock.h"
#include "settings/pages/settings_storage_environment.h"

#include <QObject>
#include <QString>

#include <memory>
#include <optional>

namespace olvu {

// The data and sync page's state and its guarded flows, apart from its widgets: the toast,
// the provider switch (password, confirmation when leaving iCloud, relaunch card), the
// cloud-copy cleanup (refused while iCloud is in use, password, two confirmations, the
// timed dismissal of a success), the backup export and import, the reset (password, card),
// and a storage limit that would delete items now (asked first). Every change is announced
// by `changed`. Texts it sets are already in the interface language. GUI thread.
class SettingsStorageFlows final : public QObject {
  Q_OBJECT
public:
  static constexpr std::chrono::milliseconds kToastDuration{2200};
  static constexpr std::chrono::milliseconds kCleanupStatusDismissDelay{4000};

  enum class CloudCleanupStep { First, Final };
  struct BlockedAlert {
    QString title;
    QString message;
  };
  struct PendingLimit {
    qint64 limitMB = 0;
    qint64 itemCount = 0;
  };

  explicit SettingsStorageFlows(SettingsStorageEnvironment environment, QObject* parent = nullptr);
  ~SettingsStorageFlows() override;

  const SettingsStorageEnvironment& environment() const { return env_; }

  // The toast.
  void showToast(const QString& message);
  bool toastVisible() const { return toastVisible_; }
  const QString& toastMessage() const { return toastMessage_; }

  // The provider switch.
  void selectSyncProvider(SyncProvider provider);
  void confirmSyncProviderSwitch();
  void cancelSyncProviderSwitch();
  std::optional<SyncProvider> pendingSyncProviderSwitch() const { return pendingSync_; }
  bool isAuthorizingSyncProviderSwitch() const { return authorizingSync_; }
  bool syncProviderDropdownDisabled() const;
  // The caption under the dropdown (empty: none).
  QString syncProviderCaption() const;
  bool showsSyncStatusSummary() const;
  bool showsRelaunchCard() const;
  // The model's relaunch flag changed.
  void syncRequiresRelaunchChanged();

  // The cloud copy's cleanup.
  void requestCloudCleanup();
  void advanceCloudCleanup();
  void cancelCloudCleanup();
  void dismissBlockedAlert();
  bool isAuthorizingCloudCleanup() const { return authorizingCleanup_; }
  bool cloudCleanupPending() const { return cleanupPending_; }
  CloudCleanupStep cloudCleanupStep() const { return cleanupStep_; }
  const std::optional<BlockedAlert>& blockedAlert() const { return blocked_; }
  bool cloudCleanupButtonDisabled() const;
  // The status line's text, trimmed (none: no line).
  std::optional<QString> cloudCleanupStatusText() const;
  // One of the three cleanup status values changed.
  void scheduleCloudCleanupStatusDismissIfNeeded();

  // Backup.
  void exportBackup();
  void importBackup();
  bool isRunningBackupOperation() const { return runningBackup_; }
  const std::optional<QString>& backupStatusMessage() const { return backupMessage_; }
  bool backupStatusIsError() const { return backupIsError_; }

  // Reset.
  void authorizeReset();
  void confirmReset();
  void cancelReset();
  bool isAuthorizingReset() const { return authorizingReset_; }
  bool showsResetConfirmation() const { return showReset_; }
  const std::optional<QString>& resetStatusMessage() const { return resetMessage_; }

  // The storage limit: stored at once unless it would delete items now, which asks first.
  void requestStorageLimit(qint64 limitMB);
  void confirmStorageLimit();
  void cancelStorageLimit();
  const std::optional<PendingLimit>& pendingStorageLimit() const { return pendingLimit_; }

Q_SIGNALS:
  void changed();
  // A toast with this text is to show now (replacing one still shown).
  void toastRequested(const QString& message);

private:
  void announce() { Q_EMIT changed(); }
  void reveal(bool afterSyncSwitch);
  void applySyncProviderSelection(SyncProvider provider);
  void setCleanupStatus(const std::optional<QString>& message, bool isError, bool autoDismisses);
  void runBackup(const SettingsAsync<SettingsBackupResult>& action, bool isExport);

  SettingsStorageEnvironment env_;
  Clock& clock_;
  std::unique_ptr<Timer> toastTimer_;
  std::unique_ptr<Timer> dismissTimer_;
  bool toastVisible_ = false;
  QString toastMessage_;

  std::optional<SyncProvider> pendingSync_;
  bool authorizingSync_ = false;
  bool showRelaunch_ = false;

  bool authorizingCleanup_ = false;
  bool cleanupPending_ = false;
  CloudCleanupStep cleanupStep_ = CloudCleanupStep::First;
  std::optional<BlockedAlert> blocked_;

  bool runningBackup_ = false;
  std::optional<QString> backupMessage_;
  bool backupIsError_ = false;

  bool authorizingReset_ = false;
  bool showReset_ = false;
  std::optional<QString> resetMessage_;

  std::optional<PendingLimit> pendingLimit_;
  quint64 limitRequest_ = 0;
};

// The size a byte count is shown with: decimal units in `locale`'s wording ("16 bytes",
// "1.5 MB").
QString settingsByteCountText(qint64 bytes, const QLocale& locale);

} // namespace olvu
