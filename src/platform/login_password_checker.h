#pragma once

#include "platform/secret_bytes.h"

#include <QObject>
#include <QString>

#include <functional>

namespace olvu {

// How a check of the login password ended.
enum class PasswordCheckOutcome {
  Accepted,
  // The password was wrong (or too many attempts).
  Rejected,
  // The check could not run: no such service or user, no authentication source.
  Unavailable,
  // Anything else; `detail` says what.
  OtherFailure,
};

struct PasswordCheckResult {
  PasswordCheckOutcome outcome = PasswordCheckOutcome::Unavailable;
  QString detail;

  bool operator==(const PasswordCheckResult&) const = default;
};

// Checks the login password of the user running this process (never a typed name). The
// check runs off the GUI thread and may take seconds (the system's delay after a failure);
// the result comes back on the receiver's thread unless the receiver is gone.
class LoginPasswordChecker {
public:
  using Done = std::function<void(const PasswordCheckResult&)>;

  virtual ~LoginPasswordChecker() = default;

  // The name of the process's own user.
  virtual QString userName() const = 0;
  // The buffer is wiped as soon as the check is over.
  virtual void check(SecretBytes password, QObject* receiver, Done done) = 0;
};

} // namespace olvu
