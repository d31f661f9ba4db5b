#pragma once

#include <QObject>
#include <QSet>

namespace olvu {

// Whether Control is held on its own: pressed with no other modifier and no other key
// pressed since. The card grid shows its Alt-digit pills while this holds, so the user can
// find the quick-paste digits without pasting. Fed with the panel's key presses and
// releases, and with the desktop's raw key events while the panel is shown (these come
// whichever window has the keyboard, so a Control pressed while another window held the
// focus, or released there, still counts); reset when the panel hides. Both routes may
// report the same key: each press or release says the same about it. GUI thread.
class ControlAloneWatcher final : public QObject {
  Q_OBJECT
public:
  // Control_L and Control_R under the evdev key map, as raw events report them.
  static constexpr quint32 kLeftControlKeyCode = 37;
  static constexpr quint32 kRightControlKeyCode = 105;

  using QObject::QObject;

  bool isHeld() const { return held_; }
  // `key` is Qt::Key; `modifiers` the Qt::KeyboardModifiers after the event.
  void keyPressed(int key, Qt::KeyboardModifiers modifiers);
  void keyReleased(int key, Qt::KeyboardModifiers modifiers);
  // Raw X key codes; `modifiers` those held besides the key.
  void rawKeyPressed(quint32 keyCode, Qt::KeyboardModifiers modifiers);
  void rawKeyReleased(quint32 keyCode, Qt::KeyboardModifiers modifiers);
  void reset();

Q_SIGNALS:
  void heldChanged(bool held);

private:
  void setHeld(bool held);

  bool held_ = false;
  // Raw keys that went down while watched and are still down.
  QSet<quint32> rawDown_;
};

} // namespace olvu
