#pragma once

#include "foundation/published.h"
#include "quickpaste/data/quick_paste_lock_policy.h"

#include <QDateTime>
#include <QObject>
#include <QString>

#include <chrono>
#include <optional>

namespace olvu {

class AppLockService;
class Clock;

// What the QuickPaste lock needs of the rest of the app: the panel and its drawer, the desktop
// pet, the settings row and the panel's toast.
class QuickPasteLockHost {
public:
  virtual ~QuickPasteLockHost() = default;

  // The panel controller exists and its window is visible and not logically hidden.
  virtual bool isQuickPastePanelShown() const = 0;
  virtual bool isQuickPasteRecentAppsDrawerVisible() const = 0;
  virtual void hideQuickPastePanel(const QString& reason) = 0;
  // Outside clicks before `until` do not dismiss the panel (nothing without a panel).
  virtual void setQuickPastePanelSuppressDismissUntil(const QDateTime& until) = 0;
  virtual void noteDesktopPetLocked() = 0;
  // Writes the flag into the settings row and saves; false when the save failed.
  virtual bool storeQuickPasteLockArmed(bool armed) = 0;
  virtual void showQuickPasteStatusToast(const QString& message, bool isError) = 0;
  // The source text in the model's interface language.
  virtual QString localizedString(const QString& source) const = 0;
};

// The QuickPaste lock: arming (keys, the lock hot key, menus), the single unlock attempt
// through the device-owner authentication, and its published state. The armed flag is the
// model's settings mirror; a failed store of it is the host's to repair. GUI thread.
class QuickPasteLock final : public QObject {
  Q_OBJECT
public:
  static constexpr std::chrono::milliseconds kPromptDismissSuppression{6000};
  static constexpr std::chrono::milliseconds kAfterPromptDismissSuppression{400};

  QuickPasteLock(Published<bool>& armed, AppLockService& service, QuickPasteLockHost& host,
                 Clock& clock, QObject* parent = nullptr);

  // An unlock attempt is running (the dialog is up or the password is being checked).
  Published<bool> unlockInProgress{false};
  // The last attempt's failure text; none after a cancellation or a success.
  Published<std::optional<QString>> unlockErrorMessage{std::nullopt};
  Published<AppLockBiometricAvailability> biometricAvailability{AppLockBiometricAvailability()};
  // Raised after an unlock: the panel puts the focus back into its search field.
  Published<qint64> searchRefocusTick{0};

  bool isArmed() const { return armed_(); }

  // Arms the lock, stores it (a failed save shows "保存失败"), hides a shown panel (or the
  // recent-apps drawer) with "manual-lock" and lets the pet play its lock feedback. The
  // account's password is asked about first (the arming lands when the answer does): one
  // without a usable login password is not locked, and an error toast says why.
  void armQuickPasteLock();
  // The lock armed by itself at start (after a system restart) is taken back, stored false,
  // when the account turns out to have no usable login password: it could never be opened.
  void withdrawArmingWithoutPassword();
  // Starts one unlock attempt; a second press while one runs does nothing.
  void unlockQuickPasteWithDeviceOwnerAuthentication();
  // Disarms after a passed authentication, stores false, raises the refocus tick.
  void completeQuickPasteUnlock();
  void refreshQuickPasteBiometricAvailability();
  // Back to unlocked in memory only (the application reset): the stored flag stays.
  void clearForReset();

private:
  void armNow();

  Published<bool>& armed_;
  AppLockService& service_;
  QuickPasteLockHost& host_;
  Clock& clock_;
};

} // namespace olvu
