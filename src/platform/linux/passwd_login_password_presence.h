#pragma once

#include "platform/login_password_presence.h"

namespace olvu {

// Reads the own account's password status with `passwd -S` (which any user may run for
// themselves) on a worker of the app-wide pool. No password is read or handled here.
class PasswdLoginPasswordPresence final : public LoginPasswordPresenceProbe {
public:
  void probe(QObject* receiver, Done done) override;

  // The whole probe, blocking (any thread but the GUI thread).
  static LoginPasswordPresence probeNow(const QString& user);
};

} // namespace olvu
