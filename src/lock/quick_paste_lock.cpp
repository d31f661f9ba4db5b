#include "lock/quick_paste_lock.h"

#include "foundation/clock.h"
#include "lock/app_lock_service.h"

#include <QPointer>

namespace olvu {

QuickPasteLock::QuickPasteLock(Published<bool>& armed, AppLockService& service,
                               QuickPasteLockHost& host, Clock& clock, QObject* parent)
    : QObject(parent), armed_(armed), service_(service), host_(host), clock_(clock) {}

void QuickPasteLock::armQuickPasteLock() {
  if (armed_()) {
    armNow();
    return;
  }
  // Without a usable login password no unlock could ever pass: the history would stay locked
  // for good. The system is asked at each arming, so a password set or removed meanwhile
  // counts; the lock is not armed without one, and the user is told why.
  service_.whenLoginPasswordKnown(this, [this](bool missing) {
    if (missing && !armed_()) {
      host_.showQuickPasteStatusToast(
          host_.localizedString(QStringLiteral("系统未设置登录密码，当前无法进行身份验证。")),
          true);
      return;
    }
    armNow();
  });
}

void QuickPasteLock::withdrawArmingWithoutPassword() {
  service_.whenLoginPasswordKnown(this, [this](bool missing) {
    if (!missing || !armed_() || unlockInProgress()) return;
    armed_.set(false);
    (void)host_.storeQuickPasteLockArmed(false);
  });
}

void QuickPasteLock::armNow() {
  unlockInProgress.set(false);
  unlockErrorMessage.set(std::nullopt);
  armed_.set(true);
  if (!host_.storeQuickPasteLockArmed(true))
    host_.showQuickPasteStatusToast(host_.localizedString(QStringLiteral("保存失败")), true);
  if (host_.isQuickPastePanelShown() || host_.isQuickPasteRecentAppsDrawerVisible())
    host_.hideQuickPastePanel(QStringLiteral("manual-lock"));
  host_.noteDesktopPetLocked();
}

void QuickPasteLock::unlockQuickPasteWithDeviceOwnerAuthentication() {
  if (unlockInProgress()) return;
  unlockInProgress.set(true);
  unlockErrorMessage.set(std::nullopt);
  // The dialog takes the focus: that must not read as an outside click on the panel.
  host_.setQuickPastePanelSuppressDismissUntil(
      clock_.now().addMSecs(qint64(kPromptDismissSuppression.count())));
  service_.authenticateAsDeviceOwner(
      host_.localizedString(QStringLiteral("解锁 Olvu")), this,
      [this](const std::optional<AppLockError>& error) {
        if (!error)
          completeQuickPasteUnlock();
        else if (!error->isCancelled())
          unlockErrorMessage.set(error->localizedDescription());
        unlockInProgress.set(false);
        host_.setQuickPastePanelSuppressDismissUntil(
            clock_.now().addMSecs(qint64(kAfterPromptDismissSuppression.count())));
      });
}

void QuickPasteLock::completeQuickPasteUnlock() {
  unlockErrorMessage.set(std::nullopt);
  armed_.set(false);
  // A failed save leaves the stored flag armed: the safe side, repaired by the next save.
  (void)host_.storeQuickPasteLockArmed(false);
  searchRefocusTick.set(searchRefocusTick() + 1);
}

void QuickPasteLock::refreshQuickPasteBiometricAvailability() {
  biometricAvailability.set(service_.biometricAvailability());
}

void QuickPasteLock::clearForReset() {
  armed_.set(false);
  unlockInProgress.set(false);
  unlockErrorMessage.set(std::nullopt);
}

} // namespace olvu
