/*
 * Builds the fixed texts and symbols of the lock overlay and of the refused-paste notice, looking
 * the texts up at each call.
 */
#include "quickpaste/data/quick_paste_lock_policy.h"

#include "foundation/app_localization.h"

namespace olvu {

QuickPasteLockOverlayPresentation QuickPasteLockPolicy::overlayPresentation(
    QuickPasteLockMode /*mode*/, const AppLockBiometricAvailability& biometricAvailability) {
  using AppLocalization::currentString;
  // The mode is ignored, message stays empty, and only the action's symbol depends on the input:
  // touchid when biometrics are available, else lock.open.
  return {
      .title = currentString(QStringLiteral("请先解锁")),
      .message = QString(),
      .toastMessage = currentString(QStringLiteral("请先解锁后继续使用 Olvu。")),
      .systemImageName = QStringLiteral("lock.fill"),
      .action =
          {
              .title = currentString(QStringLiteral("开始解锁")),
              .systemImageName = biometricAvailability.isAvailable ? QStringLiteral("touchid")
                                                                   : QStringLiteral("lock.open"),
              .isProminent = true,
              .kind = QuickPasteLockActionKind::DeviceOwnerAuthentication,
          },
  };
}

} // namespace olvu
