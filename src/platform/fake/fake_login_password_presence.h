#pragma once

#include "platform/login_password_presence.h"

namespace olvu {

// A password-presence probe that answers at once with what the test set.
class FakeLoginPasswordPresence final : public LoginPasswordPresenceProbe {
public:
  void probe(QObject*, Done done) override {
    ++probes;
    done(presence);
  }

  LoginPasswordPresence presence = LoginPasswordPresence::Usable;
  int probes = 0;
};

} // namespace olvu
