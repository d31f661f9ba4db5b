#pragma once

#include <QObject>
#include <QString>

#include <functional>

namespace olvu {

// Whether the user running this process has a login password that a check can accept.
enum class LoginPasswordPresence {
  Usable,
  // None can pass: no password set, or the password is locked.
  Missing,
  // The system did not say (another account source, no tool): a check is worth trying.
  Unknown,
};

// Asks the system whether the own account has a usable login password. The answer comes
// back later on the receiver's thread, unless the receiver is gone; the asking runs off the
// GUI thread.
class LoginPasswordPresenceProbe {
public:
  using Done = std::function<void(LoginPasswordPresence)>;

  virtual ~LoginPasswordPresenceProbe() = default;
  virtual void probe(QObject* receiver, Done done) = 0;
};

// What `passwd -S <user>` printed says of `user`'s password: its second field "P" is a usable
// password, "L" a locked one and "NP" none; anything else (another user's line, an error) is
// unknown.
LoginPasswordPresence loginPasswordPresenceFromPasswdStatus(const QString& output,
                                                            const QString& user);

} // namespace olvu
