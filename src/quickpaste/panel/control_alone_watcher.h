#pragma once

#include <QObject>

namespace olvu {

// Whether Control is held on its own: pressed with no other modifier and no other key
// pressed since. The card grid shows its Alt-digit pills while this holds, so the user can
// find the quick-paste digits without pasting. Fed with the panel's key presses and
// releases; reset when the panel hides or loses the keyboard. GUI thread.
class ControlAloneWatcher final : public QObject {
  Q_OBJECT
public:
  using QObject::QObject;

  bool isHeld() const { return held_; }
  // `key` is Qt::Key; `modifiers` the Qt::KeyboardModifiers after the event.
  void keyPressed(int key, Qt::KeyboardModifiers modifiers);
  void keyReleased(int key, Qt::KeyboardModifiers modifiers);
  void reset();

Q_SIGNALS:
  void heldChanged(bool held);

private:
  void setHeld(bool held);

  bool held_ = false;
};

} // namespace olvu
