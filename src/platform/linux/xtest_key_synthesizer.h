#pragma once

#include "platform/key_synthesizer.h"
#include "platform/linux/x11_connection.h"

#include <QList>

namespace olvu {

// Keystrokes through the XTest extension on a connection of its own. Key codes come from the
// keyboard mapping the server has at the moment of posting, so a changed layout is followed.
class XTestKeySynthesizer final : public KeySynthesizer {
public:
  XTestKeySynthesizer();

  bool canPostEvents() const override { return available_; }
  bool postKeyStroke(quint32 virtualKeyCode, quint32 modifierFlags) override;

private:
  // The first key code that yields `keysym` in the current mapping; 0 when none does.
  xcb_keycode_t keycodeFor(quint32 keysym) const;
  // The modifier keys (Shift, Control, Alt, Super...) that are down right now.
  QList<xcb_keycode_t> heldModifierKeys() const;
  void fakeKey(uint8_t type, xcb_keycode_t keycode) const;

  X11Connection x11_;
  bool available_ = false;
};

} // namespace olvu
