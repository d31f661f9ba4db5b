#include "quickpaste/panel/control_alone_watcher.h"

namespace olvu {

void ControlAloneWatcher::keyPressed(int key, Qt::KeyboardModifiers modifiers) {
  const Qt::KeyboardModifiers others = modifiers & ~(Qt::ControlModifier | Qt::KeypadModifier);
  setHeld(key == Qt::Key_Control && others == Qt::NoModifier);
}

void ControlAloneWatcher::keyReleased(int key, Qt::KeyboardModifiers modifiers) {
  // Releasing another modifier leaves Control alone again only by a new press of it.
  if (key == Qt::Key_Control || !(modifiers & Qt::ControlModifier)) setHeld(false);
}

void ControlAloneWatcher::reset() {
  setHeld(false);
}

void ControlAloneWatcher::setHeld(bool held) {
  if (held_ == held) return;
  held_ = held;
  Q_EMIT heldChanged(held);
}

} // namespace olvu
