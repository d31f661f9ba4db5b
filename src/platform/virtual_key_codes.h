#pragma once

#include <Qt>

#include <QString>
#include <QtGlobal>

#include <optional>

namespace olvu {

// The keys a shortcut can use, numbered by the virtual key codes that stored shortcuts
// carry (ANSI layout: A = 0, S = 1, ..., Space = 49, Delete = 51, Forward Delete = 117),
// with their Qt key and X11 keysym.
struct VirtualKey {
  quint32 code;
  Qt::Key qtKey;
  quint32 x11Keysym;
  const char16_t* text; // "A".."Z", "0".."9", "Space", "⌫", "⌦", "↩", "⇥", "⎋", "⌤", arrows
};

namespace VirtualKeyCode {
inline constexpr quint32 kSpace = 49;
inline constexpr quint32 kDelete = 51;
inline constexpr quint32 kForwardDelete = 117;
// Not shortcut keys, but the panels answer them.
inline constexpr quint32 kReturn = 36;
inline constexpr quint32 kTab = 48;
inline constexpr quint32 kEscape = 53;
inline constexpr quint32 kKeypadEnter = 76;
inline constexpr quint32 kLeftArrow = 123;
inline constexpr quint32 kRightArrow = 124;
inline constexpr quint32 kDownArrow = 125;
inline constexpr quint32 kUpArrow = 126;
} // namespace VirtualKeyCode

std::optional<VirtualKey> virtualKeyForCode(quint32 code);
std::optional<VirtualKey> virtualKeyForQtKey(int qtKey);
// "A".."Z" or "0".."9" exactly (no lower case).
std::optional<VirtualKey> virtualKeyForCharacter(const QString& character);

} // namespace olvu
