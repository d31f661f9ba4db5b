/*
 * Derives one held flag from two key routes. Qt events are judged by their modifiers alone, while
 * raw events also consult the set of keys still down. Both routes end in setHeld, which signals
 * only real changes.
 */
#include "quickpaste/panel/control_alone_watcher.h"

namespace olvu {
namespace {

constexpr Qt::KeyboardModifiers kOtherModifiers =
    Qt::ShiftModifier | Qt::AltModifier | Qt::MetaModifier;

bool isControlKeyCode(quint32 keyCode) {
  return keyCode == ControlAloneWatcher::kLeftControlKeyCode ||
         keyCode == ControlAloneWatcher::kRightControlKeyCode;
}

} // namespace

void ControlAloneWatcher::keyPressed(int key, Qt::KeyboardModifiers modifiers) {
  // Control's own bit may be set by its press, so it must not count as another modifier.
  const Qt::KeyboardModifiers others = modifiers & ~(Qt::ControlModifier | Qt::KeypadModifier);
  setHeld(key == Qt::Key_Control && others == Qt::NoModifier);
}

void ControlAloneWatcher::keyReleased(int key, Qt::KeyboardModifiers modifiers) {
  // Releasing another modifier leaves Control alone again only by a new press of it.
  if (key == Qt::Key_Control || !(modifiers & Qt::ControlModifier)) setHeld(false);
}

void ControlAloneWatcher::rawKeyPressed(quint32 keyCode, Qt::KeyboardModifiers modifiers) {
  // The held Control key repeating says nothing new.
  if (rawDown_.contains(keyCode) && isControlKeyCode(keyCode)) return;
  // Must be read before the insert, or the key would count itself. With 37 down, pressing 54
  // clears the flag, and releasing 54 does not restore it.
  const bool alone = rawDown_.isEmpty() && !(modifiers & kOtherModifiers);
  rawDown_.insert(keyCode);
  setHeld(isControlKeyCode(keyCode) && alone);
}

void ControlAloneWatcher::rawKeyReleased(quint32 keyCode, Qt::KeyboardModifiers modifiers) {
  rawDown_.remove(keyCode);
  if (isControlKeyCode(keyCode) || !(modifiers & Qt::ControlModifier)) setHeld(false);
}

void ControlAloneWatcher::reset() {
  // A key whose release went unseen would otherwise keep the set non-empty and block later raw
  // Control presses.
  rawDown_.clear();
  setHeld(false);
}

void ControlAloneWatcher::setHeld(bool held) {
  if (held_ == held) return;
  held_ = held;
  Q_EMIT heldChanged(held);
}

} // namespace olvu
