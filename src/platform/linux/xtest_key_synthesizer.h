#pragma once

#include "platform/key_synthesizer.h"
#include "platform/linux/x11_connection.h"
#include "platform/permission_service.h"

#include <QList>

namespace olvu {

// Keystrokes through the XTest extension on a connection of its own. Key codes come from the
// keyboard mapping the server has at the moment of posting, so a changed layout is followed.
// Whether it may post is the session's permission answer (`permissions`, the session's own by
// default): a Wayland session denies it even where an X server for X11 clients has XTEST.
class XTestKeySynthesizer final : public KeySynthesizer {
public:
  explicit XTestKeySynthesizer(const PermissionService* permissions = nullptr);

  bool canPostEvents() const override;
  bool postKeyStroke(quint32 virtualKeyCode, quint32 modifierFlags) override;

private:
  // The first key code that yields `keysym` in the current mapping; 0 when none does.
  xcb_keycode_t keycodeFor(quint32 keysym) const;
  // The modifier keys (Shift, Control, Alt, Super...) that are down right now.
  QList<xcb_keycode_t> heldModifierKeys() const;
  void fakeKey(uint8_t type, xcb_keycode_t keycode) const;

  X11Connection x11_;
  const PermissionService& permissions_;
  bool available_ = false;
};

} // namespace olvu
