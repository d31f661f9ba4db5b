#pragma once

#include <QString>

#include <optional>

namespace olvu {

// Whether biometric unlocking is possible and what it is called. On Linux there is no
// biometric service, so the lock service reports it unavailable.
struct AppLockBiometricAvailability {
  bool isAvailable = false;
  QString displayName = QStringLiteral("Touch ID");
  std::optional<QString> unavailableReason;

  bool operator==(const AppLockBiometricAvailability&) const = default;
};

enum class QuickPasteLockActionKind { DeviceOwnerAuthentication };
enum class QuickPasteLockMode { NotArmed, Armed };

struct QuickPasteUnlockActionPresentation {
  QString title;
  QString systemImageName;
  bool isProminent = false;
  QuickPasteLockActionKind kind = QuickPasteLockActionKind::DeviceOwnerAuthentication;

  bool operator==(const QuickPasteUnlockActionPresentation&) const = default;
};

// What the lock overlay of the QuickPaste panel shows, and the notice of a refused paste.
struct QuickPasteLockOverlayPresentation {
  QString title;
  QString message;
  QString toastMessage;
  QString systemImageName;
  QuickPasteUnlockActionPresentation action;

  bool operator==(const QuickPasteLockOverlayPresentation&) const = default;
};

struct QuickPasteLockPolicy {
  // Texts in the current interface language. The mode does not change the presentation.
  static QuickPasteLockOverlayPresentation
  overlayPresentation(QuickPasteLockMode mode,
                      const AppLockBiometricAvailability& biometricAvailability);
};

} // namespace olvu
