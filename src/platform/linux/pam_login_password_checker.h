#pragma once

#include "platform/login_password_checker.h"

namespace olvu {

// The login password checked by PAM under the service "olvu" (PAM applies the system's
// "other" policy when no such file is installed): pam_authenticate, then pam_acct_mgmt, for
// the user of this process, on a worker of the app-wide pool. The conversation answers only
// the hidden-input prompt, with the password; the buffer is wiped right after pam_end.
// PAM's own delay after a failure stands.
class PamLoginPasswordChecker final : public LoginPasswordChecker {
public:
  explicit PamLoginPasswordChecker(QString service = QStringLiteral("olvu"));

  QString userName() const override;
  void check(SecretBytes password, QObject* receiver, Done done) override;

  // The whole check, blocking (any thread but the GUI thread).
  static PasswordCheckResult checkNow(const QString& service, const QString& user,
                                      const SecretBytes& password);
  // How a PAM result reads to the caller.
  static PasswordCheckResult resultForPamCode(int code);

private:
  QString service_;
};

} // namespace olvu
