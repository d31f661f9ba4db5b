// The app lock on the model: its services, the QuickPaste lock and the host that lets the
// lock reach the panel, the pet, the settings row and the toast.
#include "app/app_model.h"

#include "foundation/app_localization.h"
#include "platform/login_password_checker.h"
#include "platform/password_prompt.h"
#include "platform/secret_store.h"
#include "settings/settings_access.h"

namespace olvu {

namespace {

// Stand-ins when the environment gives no dialog, check or secret store: the lock reports
// that it cannot prompt and the keychain that it has no backend.
class NoPasswordPrompt final : public PasswordPrompt {
public:
  bool canPrompt() const override { return false; }
  void open(const PasswordPromptRequest&, Submitted, Cancelled) override {}
  void setBusy(bool) override {}
  void close() override {}
  bool isOpen() const override { return false; }
};

class NoLoginPasswordChecker final : public LoginPasswordChecker {
public:
  QString userName() const override { return {}; }
  void check(SecretBytes, QObject*, Done done) override {
    done({PasswordCheckOutcome::Unavailable, {}});
  }
};

class NoSecretStore final : public SecretStore {
public:
  // QtKeychain's "no backend available".
  static constexpr qint64 kNoBackend = 5;
  std::expected<std::optional<QByteArray>, SecretStoreError> read(const QString&,
                                                                  const QString&) override {
    return std::unexpected(SecretStoreError{SecretStoreError::Kind::Status, kNoBackend});
  }
  std::expected<void, SecretStoreError> write(const QString&, const QString&,
                                              const QByteArray&) override {
    return std::unexpected(SecretStoreError{SecretStoreError::Kind::Status, kNoBackend});
  }
  std::expected<void, SecretStoreError> remove(const QString&, const QString&) override {
    return std::unexpected(SecretStoreError{SecretStoreError::Kind::Status, kNoBackend});
  }
};

} // namespace

// What the lock needs of the model. The panel, its drawer and the pet are reached through
// the model's state and window seams.
class AppModel::LockHost final : public QuickPasteLockHost {
public:
  explicit LockHost(AppModel& model) : m_(model) {}

  bool isQuickPastePanelShown() const override { return m_.quickPaste_.panelShown(); }
  bool isQuickPasteRecentAppsDrawerVisible() const override {
    return m_.quickPaste_.recentAppsDrawerVisible();
  }
  void hideQuickPastePanel(const QString& reason) override {
    Q_EMIT m_.quickPastePanelHideRequested(reason);
  }
  void setQuickPastePanelSuppressDismissUntil(const QDateTime& until) override {
    Q_EMIT m_.quickPastePanelSuppressDismissRequested(until);
  }
  void noteDesktopPetLocked() override { Q_EMIT m_.desktopPetLockFeedbackRequested(); }
  bool storeQuickPasteLockArmed(bool) override {
    // The row takes the model's flag, which is the one being stored.
    m_.lockFlagWritePending_ = true;
    return m_.changeSettingsRowNow([](AppSettings&) {});
  }
  void showQuickPasteStatusToast(const QString& message, bool isError) override {
    Q_EMIT m_.quickPasteStatusToastRequested(message, isError);
  }
  QString localizedString(const QString& source) const override {
    return AppLocalization::string(source, m_.interfaceLanguagePreference());
  }

private:
  AppModel& m_;
};

void AppModel::configureAppLock() {
  static NoPasswordPrompt noPrompt;
  static NoLoginPasswordChecker noChecker;
  static NoSecretStore noStore;
  PasswordPrompt& prompt = env_.passwordPrompt ? *env_.passwordPrompt : noPrompt;
  LoginPasswordChecker& checker =
      env_.loginPasswordChecker ? *env_.loginPasswordChecker : noChecker;
  SecretStore& store = env_.secretStore ? *env_.secretStore : noStore;
  lockHost_ = std::make_unique<LockHost>(*this);
  appLockService_ = std::make_unique<AppLockService>(prompt, checker);
  keychainService_ = std::make_unique<KeychainService>(store);
  quickPasteLock_ = std::make_unique<QuickPasteLock>(quickPasteLockArmed, *appLockService_,
                                                     *lockHost_, *env_.clock);
}

void AppModel::changeSettingsRow(std::function<void(AppSettings&)> change, SettingsRowDone done) {
  if (!context_ || !container_) {
    if (done) done(false, AppSettings());
    return;
  }
  // While an exclusive job keeps the store the row is written after it, to the store open
  // then (the mirrors show the value meanwhile).
  if (deferWhileHeld(&storeWriteGate_, this,
                     [this, change, done] { changeSettingsRow(change, done); }))
    return;
  const bool writeLockFlag = lockFlagWritePending_;
  const bool lockArmed = quickPasteLockArmed();
  container_->submitWrite(
      [change = std::move(change), writeLockFlag,
       lockArmed](Expected<persistence::ModelContext*> context) {
        if (!context) return SettingsAccess::SaveOutcome{};
        return SettingsAccess::changeSettings(**context, [&](AppSettings& row) {
          change(row);
          // A lock flag that an earlier failed save left unstored goes in with this one.
          if (writeLockFlag) row.quickPasteLockArmed = lockArmed;
        });
      },
      this,
      [this, writeLockFlag, done = std::move(done)](const SettingsAccess::SaveOutcome& outcome) {
        if (outcome.saved && writeLockFlag) lockFlagWritePending_ = false;
        if (done) done(outcome.saved, outcome.row);
      });
}

bool AppModel::changeSettingsRowNow(const std::function<void(AppSettings&)>& change) {
  if (!context_) return false;
  if (storeWriteGate_.isHeld()) {
    // Kept until the exclusive job is done; a failure then is published as any failed save.
    changeSettingsRow(change,
                      [this](bool saved, const AppSettings&) { settingsSaveFailed.set(!saved); });
    return true;
  }
  const SettingsAccess::SaveOutcome outcome =
      SettingsAccess::changeSettings(*context_, [&](AppSettings& row) {
        change(row);
        if (lockFlagWritePending_) row.quickPasteLockArmed = quickPasteLockArmed();
      });
  if (outcome.saved) lockFlagWritePending_ = false;
  return outcome.saved;
}

QString AppModel::quickPasteUnlockPasswordService() const {
  const QString bundle =
      env_.ownBundleId.isEmpty() ? QStringLiteral("com.brinmoor.olvu") : env_.ownBundleId;
  return bundle + QStringLiteral(".quick-paste-lock");
}

void AppModel::armQuickPasteLock() {
  quickPasteLock_->armQuickPasteLock();
}

void AppModel::unlockQuickPasteWithDeviceOwnerAuthentication() {
  quickPasteLock_->unlockQuickPasteWithDeviceOwnerAuthentication();
}

void AppModel::completeQuickPasteUnlock() {
  quickPasteLock_->completeQuickPasteUnlock();
}

void AppModel::refreshQuickPasteBiometricAvailability() {
  quickPasteLock_->refreshQuickPasteBiometricAvailability();
}

} // namespace olvu
