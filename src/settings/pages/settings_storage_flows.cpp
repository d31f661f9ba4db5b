/*
 * Runs the data page's multi-step actions: provider switch, cloud cleanup, backup, reset, storage
 * limit and toast. Where an action needs a password or a count, the request asks for it first, the
 * callback stores a pending state, and a confirm or cancel method then resolves that state.
 * Changes reach the model only through the environment's bindings and functions. Flags such as
 * authorizingSync_ block a second prompt of the same kind while one is open. The asynchronous
 * callbacks hold a QPointer and return at once if this object is gone.
 */
#include "settings/pages/settings_storage_flows.h"

#include "foundation/app_localization.h"

#include <QLocale>
#include <QPointer>

namespace olvu {
namespace {

QString tr_(const char* source) {
  return AppLocalization::currentString(QString::fromUtf8(source));
}

QString format(const char* source, const QVariantList& arguments) {
  return AppLocalization::currentFormattedString(QString::fromUtf8(source), arguments);
}

const QString kCloudName = QStringLiteral("iCloud");

} // namespace

// Negative sizes count as 0. Units step by 1000 with one decimal, so 1500000 bytes read as 1.5 MB
// in an English locale.
QString settingsByteCountText(qint64 bytes, const QLocale& locale) {
  return locale.formattedDataSize(std::max<qint64>(bytes, 0), 1, QLocale::DataSizeSIFormat);
}

SettingsStorageFlows::SettingsStorageFlows(SettingsStorageEnvironment environment, QObject* parent)
    : QObject(parent), env_(std::move(environment)),
      clock_(env_.clock ? *env_.clock : Clock::system()) {
  toastTimer_ = clock_.createTimer(Timer::Mode::SingleShot, [this] {
    toastVisible_ = false;
    announce();
  });
  dismissTimer_ = clock_.createTimer(Timer::Mode::SingleShot, [this] {
    // Read again now: only a success that still stands goes.
    if (env_.cloudCleanupRunning.value() || env_.cloudCleanupIsError.value() ||
        !env_.cloudCleanupAutoDismisses.value())
      return;
    setCleanupStatus(std::nullopt, false, false);
  });
}

SettingsStorageFlows::~SettingsStorageFlows() = default;

void SettingsStorageFlows::reveal(bool afterSyncSwitch) {
  if (env_.revealSettingsWindow) env_.revealSettingsWindow(afterSyncSwitch);
}

// The toast.

void SettingsStorageFlows::showToast(const QString& message) {
  // A second toast while one is up restarts the timer, so the new message gets the full duration.
  toastTimer_->stop();
  toastMessage_ = message;
  toastVisible_ = true;
  toastTimer_->start(kToastDuration);
  Q_EMIT toastRequested(message);
  announce();
}

// The provider switch.

void SettingsStorageFlows::selectSyncProvider(SyncProvider provider) {
  // Choosing the current provider, or choosing during an open prompt, does nothing. Without an
  // authenticate function no switch can be started here.
  if (provider == env_.syncProvider.value() || authorizingSync_) return;
  if (!env_.authenticate) return;
  authorizingSync_ = true;
  announce();
  QPointer<SettingsStorageFlows> self(this);
  env_.authenticate(QStringLiteral("切换同步方式"), this,
                    [self, provider](const SettingsActionOutcome& outcome) {
                      if (!self) return;
                      if (outcome.succeeded()) {
                        // Decided now: the provider may have changed while the prompt was up.
                        if (requiresSwitchConfirmation(self->env_.syncProvider.value(), provider))
                          self->pendingSync_ = provider;
                        else
                          self->applySyncProviderSelection(provider);
                      } else if (!outcome.cancelled) {
                        self->showToast(outcome.error.value_or(QString()));
                      }
                      // Cleared on success, failure and cancel alike, since a flag left set would
                      // keep the dropdown disabled and block later choices.
                      self->authorizingSync_ = false;
                      self->announce();
                      self->reveal(true);
                    });
}

void SettingsStorageFlows::applySyncProviderSelection(SyncProvider provider) {
  // The write comes first because it may be what makes a relaunch necessary; the relaunch state is
  // read only afterwards.
  env_.syncProvider.write(provider);
  if (env_.syncRequiresRelaunch.value()) showRelaunch_ = true;
  announce();
}

void SettingsStorageFlows::confirmSyncProviderSwitch() {
  if (!pendingSync_) return;
  const SyncProvider provider = *pendingSync_;
  pendingSync_.reset();
  applySyncProviderSelection(provider);
}

void SettingsStorageFlows::cancelSyncProviderSwitch() {
  pendingSync_.reset();
  announce();
}

bool SettingsStorageFlows::syncProviderDropdownDisabled() const {
  return env_.cloudCleanupRunning.value() || authorizingSync_ ||
         env_.isSwitchingSyncProvider.value();
}

QString SettingsStorageFlows::syncProviderCaption() const {
  if (env_.cloudCleanupRunning.value()) return tr_("正在清理云端数据，完成前不能切换同步方式。");
  if (env_.isSwitchingSyncProvider.value()) return tr_("正在切换存储方式…");
  return {};
}

bool SettingsStorageFlows::showsSyncStatusSummary() const {
  // A switch to iCloud that failed and fell back to local storage says why, here.
  return env_.syncProvider.value() == SyncProvider::ICloud ||
         env_.activeSyncProvider.value() == SyncProvider::ICloud || env_.syncStatusIsError.value();
}

// Both must hold: showRelaunch_ records that a switch made here asked for the relaunch, and the
// model must still need it.
bool SettingsStorageFlows::showsRelaunchCard() const {
  return showRelaunch_ && env_.syncRequiresRelaunch.value();
}

void SettingsStorageFlows::syncRequiresRelaunchChanged() {
  // Forgets the request once the model no longer needs a relaunch, so that a later need does not
  // bring the card back without a new switch.
  if (!env_.syncRequiresRelaunch.value()) showRelaunch_ = false;
  announce();
}

// The cloud copy's cleanup.

void SettingsStorageFlows::setCleanupStatus(const std::optional<QString>& message, bool isError,
                                            bool autoDismisses) {
  env_.cloudCleanupMessage.write(message);
  env_.cloudCleanupIsError.write(isError);
  env_.cloudCleanupAutoDismisses.write(autoDismisses);
}

void SettingsStorageFlows::requestCloudCleanup() {
  // Tests the provider in use, not the chosen one, and refuses before any password is asked for.
  if (env_.activeSyncProvider.value() == SyncProvider::ICloud) {
    blocked_ = BlockedAlert{
        tr_("无法清除 iCloud 内容"),
        tr_("当前正在使用 iCloud。为了避免清除正在使用的云端数据，请先切换到不同步，再清除 iCloud "
            "云端副本。")};
    announce();
    return;
  }
  if (authorizingCleanup_ || !env_.authenticate) return;
  authorizingCleanup_ = true;
  announce();
  QPointer<SettingsStorageFlows> self(this);
  env_.authenticate(
      QStringLiteral("清理云端数据"), this, [self](const SettingsActionOutcome& outcome) {
        if (!self) return;
        if (outcome.succeeded()) {
          // Success deletes nothing yet; it opens the first of two confirmations, which
          // advanceCloudCleanup() walks through.
          self->cleanupPending_ = true;
          self->cleanupStep_ = CloudCleanupStep::First;
          self->setCleanupStatus(
              format("已验证机主身份，请确认是否继续清除%@云端副本。", {kCloudName}), false, false);
        } else if (!outcome.cancelled) {
          self->setCleanupStatus(outcome.error.value_or(QString()), true, false);
        }
        self->authorizingCleanup_ = false;
        self->announce();
        self->reveal(false);
      });
}

// Called once for each confirmation. The first call moves First to Final and returns; the second
// clears the pending state and only then starts the cleanup, so a further call finds nothing
// pending and cannot start it twice.
void SettingsStorageFlows::advanceCloudCleanup() {
  if (!cleanupPending_) return;
  if (cleanupStep_ == CloudCleanupStep::First) {
    cleanupStep_ = CloudCleanupStep::Final;
    setCleanupStatus(tr_("等待最后确认。"), false, false);
    announce();
    return;
  }
  cleanupPending_ = false;
  cleanupStep_ = CloudCleanupStep::First;
  announce();
  if (env_.clearCloudRemoteData) env_.clearCloudRemoteData();
}

void SettingsStorageFlows::cancelCloudCleanup() {
  cleanupPending_ = false;
  cleanupStep_ = CloudCleanupStep::First;
  announce();
}

void SettingsStorageFlows::dismissBlockedAlert() {
  blocked_.reset();
  announce();
}

// An active iCloud does not disable the button, since requestCloudCleanup() answers that case with
// an alert that tells why.
bool SettingsStorageFlows::cloudCleanupButtonDisabled() const {
  return env_.cloudCleanupRunning.value() || authorizingCleanup_;
}

std::optional<QString> SettingsStorageFlows::cloudCleanupStatusText() const {
  const std::optional<QString> message = env_.cloudCleanupMessage.value();
  if (!message) return std::nullopt;
  const QString trimmed = message->trimmed();
  if (trimmed.isEmpty()) return std::nullopt;
  return trimmed;
}

void SettingsStorageFlows::scheduleCloudCleanupStatusDismissIfNeeded() {
  // Stopped first so that a timer started for an earlier status cannot remove a newer one early.
  // Errors, the status of a running cleanup and messages not marked for dismissal stay up.
  dismissTimer_->stop();
  if (!cloudCleanupStatusText()) return;
  if (env_.cloudCleanupRunning.value() || env_.cloudCleanupIsError.value() ||
      !env_.cloudCleanupAutoDismisses.value())
    return;
  dismissTimer_->start(kCleanupStatusDismissDelay);
}

// Backup.

void SettingsStorageFlows::exportBackup() {
  runBackup(env_.exportBackup, true);
}

void SettingsStorageFlows::importBackup() {
  runBackup(env_.importBackup, false);
}

void SettingsStorageFlows::runBackup(const SettingsAsync<SettingsBackupResult>& action,
                                     bool isExport) {
  // Export and import share runningBackup_, so neither can start while the other runs. The old
  // result is cleared at the start, so a cancelled run ends with no message.
  if (runningBackup_ || !action) return;
  runningBackup_ = true;
  backupMessage_.reset();
  backupIsError_ = false;
  announce();
  QPointer<SettingsStorageFlows> self(this);
  action(this, [self, isExport](const SettingsBackupResult& result) {
    if (!self) return;
    if (result.outcome.succeeded()) {
      if (isExport) {
        self->backupMessage_ = format(
            "已导出 %lld 条内容到 %@（%@）。",
            {result.count, result.fileName, settingsByteCountText(result.archiveBytes, QLocale())});
      } else {
        QString text = format("导入完成：新增 %lld 条，跳过 %lld 条重复内容。",
                              {result.count, result.skipped});
        // With 12 added, 3 skipped and 2 past the cleanup age, the text has both sentences; with 0
        // past it, the second is left out.
        if (result.olderThanCleanup > 0)
          text += format("其中 %lld 条早于自动清理期限，将在下次清理时删除。",
                         {result.olderThanCleanup});
        self->backupMessage_ = text;
      }
      self->backupIsError_ = false;
    } else if (!result.outcome.cancelled) {
      self->backupMessage_ = result.outcome.error.value_or(QString());
      self->backupIsError_ = true;
    }
    self->runningBackup_ = false;
    self->announce();
  });
}

// Reset.

void SettingsStorageFlows::authorizeReset() {
  if (authorizingReset_ || !env_.authenticate) return;
  resetMessage_.reset();
  authorizingReset_ = true;
  announce();
  QPointer<SettingsStorageFlows> self(this);
  env_.authenticate(QStringLiteral("重置应用"), this, [self](const SettingsActionOutcome& outcome) {
    if (!self) return;
    // The password only opens the confirmation; confirmReset() does nothing unless showReset_ was
    // set here.
    if (outcome.succeeded())
      self->showReset_ = true;
    else if (!outcome.cancelled)
      self->resetMessage_ = outcome.error.value_or(QString());
    self->authorizingReset_ = false;
    self->announce();
    self->reveal(false);
  });
}

void SettingsStorageFlows::confirmReset() {
  if (!showReset_) return;
  if (env_.resetApplication) env_.resetApplication();
  showReset_ = false;
  announce();
}

void SettingsStorageFlows::cancelReset() {
  showReset_ = false;
  announce();
}

// The storage limit.

void SettingsStorageFlows::requestStorageLimit(qint64 limitMB) {
  pendingLimit_.reset();
  // Raised even for a limit written at once, so that a count still running for an earlier choice
  // is ignored when it arrives.
  const quint64 request = ++limitRequest_;
  const bool limits = limitMB > 0;
  const bool tighter = env_.maxStorageMB.value() <= 0 || limitMB < env_.maxStorageMB.value();
  if (!limits || !tighter || !env_.countItemsOverLimit) {
    env_.maxStorageMB.write(limitMB);
    announce();
    return;
  }
  QPointer<SettingsStorageFlows> self(this);
  env_.countItemsOverLimit(limitMB, this, [self, request, limitMB](qint64 count) {
    // Only the latest request answers; a later choice replaced this one.
    if (!self || request != self->limitRequest_) return;
    // With nothing to delete the limit is stored without a question; otherwise it waits with its
    // count for confirmStorageLimit().
    if (count <= 0)
      self->env_.maxStorageMB.write(limitMB);
    else
      self->pendingLimit_ = PendingLimit{limitMB, count};
    self->announce();
  });
}

void SettingsStorageFlows::confirmStorageLimit() {
  if (!pendingLimit_) return;
  const qint64 limit = pendingLimit_->limitMB;
  pendingLimit_.reset();
  env_.maxStorageMB.write(limit);
  announce();
}

void SettingsStorageFlows::cancelStorageLimit() {
  pendingLimit_.reset();
  announce();
}

} // namespace olvu
