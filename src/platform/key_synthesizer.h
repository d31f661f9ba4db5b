#pragma once

#include <QtGlobal>

namespace olvu {

// Posts synthetic keystrokes to whatever window has the keyboard focus. Keys are the virtual
// key codes of platform/virtual_key_codes.h and modifiers the shortcut flags
// (ShortcutModifierFlag), mapped as inside Olvu: ⌘ is Ctrl, ⌃ is Super. GUI thread.
class KeySynthesizer {
public:
  virtual ~KeySynthesizer() = default;
  // Whether this session lets Olvu post key events at all (XTest on an X11 display).
  virtual bool canPostEvents() const = 0;
  // Presses and releases the key with exactly these modifiers. Modifier keys the user is
  // holding are released first and pressed again afterwards, so the target never sees them
  // combined with ours. False when nothing could be posted.
  virtual bool postKeyStroke(quint32 virtualKeyCode, quint32 modifierFlags) = 0;
};

} // namespace olvu
