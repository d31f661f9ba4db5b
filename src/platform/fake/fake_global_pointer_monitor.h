#pragma once

#include "platform/global_pointer_monitor.h"

namespace olvu {

// Tests press the button themselves; presses while inactive are dropped like the real one's.
class FakeGlobalPointerMonitor final : public GlobalPointerMonitor {
  Q_OBJECT
public:
  using GlobalPointerMonitor::GlobalPointerMonitor;

  void setActive(bool active) override { active_ = active; }
  bool isActive() const override { return active_; }
  void press(QPointF globalPosition) {
    if (active_) Q_EMIT buttonPressed(globalPosition);
  }

private:
  bool active_ = false;
};

} // namespace olvu
