#include "platform/typing_key_class.h"

namespace olvu {

bool countsAsTypingKey(quint32 keysym, Qt::KeyboardModifiers held) {
  if (held & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)) return false;
  // Printable Latin-1 and the Unicode keysyms.
  if ((keysym >= 0x20 && keysym <= 0x7e) || (keysym >= 0xa0 && keysym <= 0xff)) return true;
  if (keysym >= 0x01000100 && keysym <= 0x0110ffff) return true;
  // Legacy keysym blocks of other scripts (Cyrillic, Greek, Hebrew, Arabic, Kana...).
  if (keysym >= 0x100 && keysym <= 0x20ff) return true;
  switch (keysym) {
  case 0xff08: // BackSpace
  case 0xff09: // Tab
  case 0xff0d: // Return
  case 0xff8d: // KP_Enter
  case 0xffff: // Delete
    return true;
  default:
    break;
  }
  // The keypad's operators and digits.
  return keysym >= 0xffaa && keysym <= 0xffb9;
}

} // namespace olvu
