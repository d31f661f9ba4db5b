#pragma once

#include <QObject>

namespace olvu {

// Tells when the machine has resumed from suspend and when the session is active again.
class SystemWakeNotifier : public QObject {
  Q_OBJECT
public:
  using QObject::QObject;
  ~SystemWakeNotifier() override = default;

Q_SIGNALS:
  void didWake();
  // The user's session became the active one again (back from a lock screen's session
  // switch or another user's session).
  void sessionBecameActive();
};

} // namespace olvu
