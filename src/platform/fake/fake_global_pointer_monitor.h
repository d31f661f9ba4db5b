/*
 * Turns calls made by a test into the monitor's signals, each passing through one of four
 * independent switches: button presses, keys, primary button and pointer motion. A simulated event
 * whose switch is off emits nothing and is not queued, so turning the switch on later does not
 * replay it. All four start off.
 */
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
  // This switch also gates `typeKey` and `pressAnyButton`, not just raw key presses and releases.
  void setKeyReportingActive(bool active) override { keysActive_ = active; }
  bool isKeyReportingActive() const override { return keysActive_; }
  void pressKey(quint32 keyCode, Qt::KeyboardModifiers modifiers = {}) {
    if (keysActive_) Q_EMIT rawKeyPressed(keyCode, modifiers);
  }
  void releaseKey(quint32 keyCode, Qt::KeyboardModifiers modifiers = {}) {
    if (keysActive_) Q_EMIT rawKeyReleased(keyCode, modifiers);
  }
  // A press the platform classed as typing.
  void typeKey() {
    // Emits the typing signal alone; a test that wants the raw press as well must also call
    // `pressKey`.
    if (keysActive_) Q_EMIT typingKeyPressed();
  }
  void pressAnyButton() {
    if (keysActive_) Q_EMIT rawButtonPressed();
  }

  void setPrimaryButtonReportingActive(bool active) override { primaryActive_ = active; }
  bool isPrimaryButtonReportingActive() const override { return primaryActive_; }
  void pressPrimary(QPointF globalPosition) {
    if (primaryActive_) Q_EMIT primaryButtonPressed(globalPosition);
  }
  void releasePrimary(QPointF globalPosition) {
    // The switch is read at release time, so turning reporting off between press and release drops
    // the release.
    if (primaryActive_) Q_EMIT primaryButtonReleased(globalPosition);
  }

  bool setMotionReportingActive(bool active) override {
    motionActive_ = active;
    return true;
  }
  bool isMotionReportingActive() const override { return motionActive_; }
  void movePointer() {
    if (motionActive_) Q_EMIT pointerMoved();
  }

private:
  bool motionActive_ = false;
  bool active_ = false;
  bool primaryActive_ = false;
  bool keysActive_ = false;
};

} // namespace olvu
