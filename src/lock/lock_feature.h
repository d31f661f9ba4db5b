#pragma once

#include "foundation/published.h"
#include "lifecycle/feature.h"
#include "lock/app_lock_service.h"
#include "lock/keychain_service.h"
#include "lock/quick_paste_lock.h"

#include <QString>

#include <memory>

namespace olvu {

class Clock;
class LoginPasswordChecker;
class LoginPasswordPresenceProbe;
class PasswordPrompt;
class SecretStore;

// The app lock as a feature of the app: device-owner authentication, the secret store and the
// QuickPaste lock over the stored armed flag. GUI thread.
class LockFeature final : public Feature {
public:
  // The password dialog, the login check and the secret store; none: the lock cannot prompt,
  // the keychain has no backend. `ownBundleId` names the lock's secret item.
  struct Services {
    PasswordPrompt* passwordPrompt = nullptr;
    LoginPasswordChecker* loginPasswordChecker = nullptr;
    // Whether the account has a usable login password; none: the dialog always opens.
    LoginPasswordPresenceProbe* loginPasswordPresence = nullptr;
    SecretStore* secretStore = nullptr;
    QString ownBundleId;
  };

  LockFeature(Services services, Clock& clock);
  ~LockFeature() override;

  // Builds the QuickPaste lock over the stored armed flag (the settings mirror) and what it
  // reaches of the app; once, before anything uses the lock.
  void install(Published<bool>& armed, std::unique_ptr<QuickPasteLockHost> host);

  AppLockService& appLockService() const { return *appLockService_; }
  KeychainService& keychainService() const { return *keychainService_; }
  QuickPasteLock& quickPasteLock() const { return *quickPasteLock_; }
  // The secret-store service of the lock's item: the bundle identifier + ".quick-paste-lock".
  QString unlockPasswordService() const;
  // A launch starts without an unlock attempt or its failure, and reads again whether the
  // device can authenticate.
  void resetUnlockState();

private:
  Services services_;
  Clock& clock_;
  std::unique_ptr<QuickPasteLockHost> host_;
  std::unique_ptr<AppLockService> appLockService_;
  std::unique_ptr<KeychainService> keychainService_;
  std::unique_ptr<QuickPasteLock> quickPasteLock_;
};

} // namespace olvu
