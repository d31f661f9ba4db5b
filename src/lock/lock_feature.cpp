/*
 * Wires the lock together in two stages. The constructor picks the given dialog, checker and
 * store, or an inert replacement for a null one, and builds the authentication and keychain
 * services on them. install() then adds the QuickPaste lock, which needs the armed flag and the
 * host; until it has run, quickPasteLock() and resetUnlockState() dereference a null pointer.
 */
#include "lock/lock_feature.h"

#include "platform/login_password_checker.h"
#include "platform/password_prompt.h"
#include "platform/secret_store.h"

namespace olvu {

namespace {

// Stand-ins when the app gives no dialog, check or secret store: the lock reports that it
// cannot prompt and the keychain that it has no backend.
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
  // Answers inside the call and ignores the receiver, so the callback has already run when check()
  // returns.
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

LockFeature::LockFeature(Services services, Clock& clock)
    : services_(std::move(services)), clock_(clock) {
  // Static, because the services keep references to them beyond this constructor; they hold no
  // state, so several features can share them.
  static NoPasswordPrompt noPrompt;
  static NoLoginPasswordChecker noChecker;
  static NoSecretStore noStore;
  PasswordPrompt& prompt = services_.passwordPrompt ? *services_.passwordPrompt : noPrompt;
  LoginPasswordChecker& checker =
      services_.loginPasswordChecker ? *services_.loginPasswordChecker : noChecker;
  SecretStore& store = services_.secretStore ? *services_.secretStore : noStore;
  appLockService_ =
      std::make_unique<AppLockService>(prompt, checker, services_.loginPasswordPresence);
  keychainService_ = std::make_unique<KeychainService>(store);
}

// Members go in reverse order: the QuickPaste lock first, then the services, and last the host
// that the lock refers to.
LockFeature::~LockFeature() = default;

void LockFeature::install(Published<bool>& armed, std::unique_ptr<QuickPasteLockHost> host) {
  // The host is stored first because the lock is built on a reference to *host_, not on the
  // moved-from parameter.
  host_ = std::move(host);
  quickPasteLock_ = std::make_unique<QuickPasteLock>(armed, *appLockService_, *host_, clock_);
}

QString LockFeature::unlockPasswordService() const {
  const QString bundle =
      services_.ownBundleId.isEmpty() ? QStringLiteral("com.brinmoor.olvu") : services_.ownBundleId;
  return bundle + QStringLiteral(".quick-paste-lock");
}

// Leaves the armed flag as it is: a history that was locked stays locked.
void LockFeature::resetUnlockState() {
  quickPasteLock_->unlockInProgress.set(false);
  quickPasteLock_->unlockErrorMessage.set(std::nullopt);
  quickPasteLock_->refreshQuickPasteBiometricAvailability();
}

} // namespace olvu
