/*
 * Posts a keystroke with its modifiers as XTest key events. The constructor finds out once whether
 * the server has the extension; each stroke is then turned into key codes, played between a
 * release and a new press of the modifiers already down, and confirmed by a round trip. Key codes
 * are looked up before the first event goes out, so a stroke refused for want of one leaves the
 * keyboard untouched. Posting checks only for the extension, not the permission, so a caller asks
 * canPostEvents first.
 */
#include "platform/linux/xtest_key_synthesizer.h"

#include "platform/linux/x11_permission_service.h"

#include "platform/key_modifier_mapping.h"
#include "platform/virtual_key_codes.h"

#include <xcb/xtest.h>

namespace olvu {
namespace {

constexpr quint32 kXkShiftL = 0xffe1;
constexpr quint32 kXkControlL = 0xffe3;
constexpr quint32 kXkAltL = 0xffe9;
constexpr quint32 kXkSuperL = 0xffeb;
// Caps Lock sits at index 1 of the modifier mapping; it is a lock, not a held modifier.
constexpr int kLockModifierIndex = 1;

quint32 keysymForModifier(Qt::KeyboardModifier modifier) {
  switch (modifier) {
  case Qt::ShiftModifier:
    return kXkShiftL;
  case Qt::ControlModifier:
    return kXkControlL;
  case Qt::AltModifier:
    return kXkAltL;
  case Qt::MetaModifier:
    return kXkSuperL;
  default:
    return 0;
  }
}

} // namespace

// A service passed in is kept by reference and must outlive this object.
XTestKeySynthesizer::XTestKeySynthesizer(const PermissionService* permissions)
    : permissions_(permissions ? *permissions : X11PermissionService::session()) {
  // Without a connection available_ stays false, which keeps postKeyStroke from using it.
  if (!x11_.isValid()) return;
  X11Reply<xcb_test_get_version_reply_t> version(
      xcb_test_get_version_reply(x11_.get(), xcb_test_get_version(x11_.get(), 2, 2), nullptr));
  // The version numbers are not looked at: any reply shows that the server has the extension.
  available_ = version != nullptr;
}

bool XTestKeySynthesizer::canPostEvents() const {
  return available_ && permissions_.isGranted(SystemPermission::PostKeyEvents);
}

xcb_keycode_t XTestKeySynthesizer::keycodeFor(quint32 keysym) const {
  const xcb_setup_t* setup = xcb_get_setup(x11_.get());
  // The protocol keeps key codes within 8 to 255, so the count is at most 248 and fits the byte.
  const uint8_t count = setup->max_keycode - setup->min_keycode + 1;
  X11Reply<xcb_get_keyboard_mapping_reply_t> mapping(xcb_get_keyboard_mapping_reply(
      x11_.get(), xcb_get_keyboard_mapping(x11_.get(), setup->min_keycode, count), nullptr));
  if (!mapping || mapping->keysyms_per_keycode == 0) return 0;
  const xcb_keysym_t* syms = xcb_get_keyboard_mapping_keysyms(mapping.get());
  const int perCode = mapping->keysyms_per_keycode;
  // The unshifted level first, so "v" is found on the V key rather than on a shifted level.
  for (int level = 0; level < perCode; ++level) {
    for (int code = 0; code < count; ++code) {
      // The table is flat, with perCode keysyms for each key code. With a lowest code of 8 and 7
      // keysyms per code, entry 330 is 47 * 7 + 1: level 1 of key code 55.
      if (syms[code * perCode + level] == keysym) return xcb_keycode_t(setup->min_keycode + code);
    }
  }
  return 0;
}

QList<xcb_keycode_t> XTestKeySynthesizer::heldModifierKeys() const {
  QList<xcb_keycode_t> held;
  X11Reply<xcb_query_keymap_reply_t> keymap(
      xcb_query_keymap_reply(x11_.get(), xcb_query_keymap(x11_.get()), nullptr));
  X11Reply<xcb_get_modifier_mapping_reply_t> modifiers(
      xcb_get_modifier_mapping_reply(x11_.get(), xcb_get_modifier_mapping(x11_.get()), nullptr));
  // Without both answers no key is taken as held, and the stroke is posted without releasing
  // anything.
  if (!keymap || !modifiers) return held;
  const xcb_keycode_t* codes = xcb_get_modifier_mapping_keycodes(modifiers.get());
  const int perModifier = modifiers->keycodes_per_modifier;
  for (int modifier = 0; modifier < 8; ++modifier) {
    if (modifier == kLockModifierIndex) continue;
    for (int i = 0; i < perModifier; ++i) {
      const xcb_keycode_t code = codes[modifier * perModifier + i];
      // Unused places in the mapping hold 0. The keymap has one bit per key code: code 50 is bit 2
      // of byte 6.
      const bool down = code != 0 && (keymap->keys[code / 8] & (1 << (code % 8)));
      // A key can be listed under several modifiers; it must be released and pressed again only
      // once.
      if (down && !held.contains(code)) held.append(code);
    }
  }
  return held;
}

void XTestKeySynthesizer::fakeKey(uint8_t type, xcb_keycode_t keycode) const {
  // The current-time value means no delay here. The request may wait in xcb's buffer until
  // something flushes it.
  xcb_test_fake_input(x11_.get(), type, keycode, XCB_CURRENT_TIME, XCB_WINDOW_NONE, 0, 0, 0);
}

bool XTestKeySynthesizer::postKeyStroke(quint32 virtualKeyCode, quint32 modifierFlags) {
  if (!available_) return false;
  const std::optional<VirtualKey> key = virtualKeyForCode(virtualKeyCode);
  if (!key) return false;
  const xcb_keycode_t keycode = keycodeFor(key->x11Keysym);
  if (keycode == 0) return false;
  QList<xcb_keycode_t> ours;
  for (const ModifierMappingRow& row : kModifierMapping) {
    if (!(modifierFlags & row.eventFlag)) continue;
    const xcb_keycode_t code = keycodeFor(keysymForModifier(row.inApp));
    // Going on without the modifier would send another stroke, such as a plain V in place of
    // Control+V.
    if (code == 0) return false;
    ours.append(code);
  }
  // With Shift held, Control+V would arrive as Control+Shift+V. The order is therefore Shift up,
  // Control down, V down, V up, Control up, Shift down.
  const QList<xcb_keycode_t> held = heldModifierKeys();
  for (xcb_keycode_t code : held)
    fakeKey(XCB_KEY_RELEASE, code);
  for (xcb_keycode_t code : ours)
    fakeKey(XCB_KEY_PRESS, code);
  fakeKey(XCB_KEY_PRESS, keycode);
  fakeKey(XCB_KEY_RELEASE, keycode);
  for (auto it = ours.crbegin(); it != ours.crend(); ++it)
    fakeKey(XCB_KEY_RELEASE, *it);
  for (xcb_keycode_t code : held)
    fakeKey(XCB_KEY_PRESS, code);
  // A round trip, so the events are with the server before we report them posted.
  X11Reply<xcb_get_input_focus_reply_t> sync(
      xcb_get_input_focus_reply(x11_.get(), xcb_get_input_focus(x11_.get()), nullptr));
  return sync != nullptr;
}

} // namespace olvu
