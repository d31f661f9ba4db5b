#pragma once

#include "platform/login_password_checker.h"

#include <QByteArray>
#include <QPointer>

#include <optional>

namespace olvu {

// A login check the test answers: each check waits until `finish` (or answers at once with
// `immediateResult`). Only whether a password was given and its length are kept.
class FakeLoginPasswordChecker final : public LoginPasswordChecker {
public:
  QString userName() const override { return user; }
  void check(SecretBytes password, QObject* receiver, Done done) override {
    ++checks;
    lastPasswordMatched =
        QByteArray(password.data(), qsizetype(password.size())) == acceptedPassword;
    if (immediateResult) {
      done(*immediateResult);
      return;
    }
    pendingReceiver_ = receiver;
    pending_ = std::move(done);
  }

  bool hasPendingCheck() const { return bool(pending_); }
  void finish(const PasswordCheckResult& result) {
    auto done = std::move(pending_);
    pending_ = {};
    if (done && pendingReceiver_) done(result);
  }
  // Accepted when the last password matched, else rejected.
  void finishByPassword() {
    finish({lastPasswordMatched ? PasswordCheckOutcome::Accepted : PasswordCheckOutcome::Rejected,
            {}});
  }

  QString user = QStringLiteral("tester");
  QByteArray acceptedPassword = "secret";
  std::optional<PasswordCheckResult> immediateResult;
  int checks = 0;
  bool lastPasswordMatched = false;

private:
  QPointer<QObject> pendingReceiver_;
  Done pending_;
};

} // namespace olvu
