#pragma once

#include <Qt>

namespace olvu {

// Whether a key press is typing: a key that types a character (Return, Tab, Backspace and
// Delete included), with no Control, Alt or Super held (Shift and Caps Lock are fine), and
// not Escape, an arrow, Home, End, Page Up or Page Down. `keysym` is the X keysym the
// server's keymap gives the key without modifiers.
bool countsAsTypingKey(quint32 keysym, Qt::KeyboardModifiers held);

} // namespace olvu
