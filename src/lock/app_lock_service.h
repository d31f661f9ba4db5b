#pragma once

#include "lock/app_lock_error.h"
#include "quickpaste/data/quick_paste_lock_policy.h"

#include <QObject>
#include <QPointer>

#include <functional>
#include <optional>

namespace olvu {

class LoginPasswordChecker;
class LoginPasswordPresenceProbe;
class PasswordPrompt;

// Proves that the person at the computer is the logged-in user: Olvu's password dialog
// (reason, user name, password field) and the login password checked by the system (PAM)
// off the GUI thread while the dialog shows it is busy. The lock keeps no password of its
// own: nothing is stored, compared or logged here. There is no biometric unlock on this
// platform. One prompt at a time. GUI thread.
class AppLockService final : public QObject {
  Q_OBJECT
public:
  // Nothing on success, else the error whose description is the text to show.
  using Completion = std::function<void(const std::optional<AppLockError>& error)>;

  // `presence` (may be none) tells first whether the account has a password to check at all.
  AppLockService(PasswordPrompt& prompt, LoginPasswordChecker& checker,
                 LoginPasswordPresenceProbe* presence = nullptr, QObject* parent = nullptr);
  ~AppLockService() override;

  // Asks for the password with `reason` (a source text, localised here). `done` runs once,
  // later, on the GUI thread, unless `receiver` is gone: closing the dialog is `cancelled`;
  // a wrong password `failed("身份验证失败，请重试。")`; a check that cannot run
  // `unavailable("当前无法进行身份验证。")`; no display for the dialog
  // `unavailable("当前场景下无法弹出身份验证窗口。")`; an account without a usable login
  // password `unavailable("系统未设置登录密码，当前无法进行身份验证。")`, without a dialog;
  // any other result `failed` with the system's text. A request while one runs is refused as
  // unavailable.
  void authenticateAsDeviceOwner(const QString& reason, QObject* receiver, Completion done);
  // Asks the system whether the account has a usable login password and tells `done` on the
  // GUI thread (unless `receiver` is gone) whether it has none: then nothing could ever pass
  // a check. At once, with false, when there is no probe; false when the system did not say.
  void whenLoginPasswordKnown(QObject* receiver, std::function<void(bool missing)> done);
  // Never available here: "Touch ID" with "当前设备不支持 Touch ID。".
  AppLockBiometricAvailability biometricAvailability() const;

  bool isAuthenticating() const { return bool(done_); }

private:
  void openPrompt(const QString& reason, quint64 attempt);
  void finish(const std::optional<AppLockError>& error);
  void deliverLater(QObject* receiver, Completion done, const AppLockError& error);

  PasswordPrompt& prompt_;
  LoginPasswordChecker& checker_;
  LoginPasswordPresenceProbe* presence_ = nullptr;
  QPointer<QObject> receiver_;
  Completion done_;
  // Counts attempts, so the answer of a check whose dialog was closed meanwhile is dropped.
  quint64 attempt_ = 0;
};

} // namespace olvu
