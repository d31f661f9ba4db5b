/*
 * Emits the wake and session-active signals when a test asks, each independently of the other.
 */
#pragma once

#include "platform/system_wake.h"

namespace olvu {

class FakeSystemWakeNotifier final : public SystemWakeNotifier {
  Q_OBJECT
public:
  using SystemWakeNotifier::SystemWakeNotifier;
  void simulateWake() { Q_EMIT didWake(); }
  void simulateSessionActive() { Q_EMIT sessionBecameActive(); }
};

} // namespace olvu
