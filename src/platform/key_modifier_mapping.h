#pragma once

#include <Qt>

#include <QChar>
#include <QString>
#include <QtGlobal>

#include <array>

namespace olvu {

// Stored shortcuts are written with the glyphs ⌃ ⌘ ⌥ ⇧ (in that order). Their modifier
// flags, as key events carry them, are the ones below; only these four take part in
// shortcuts (Caps Lock and the like are ignored).
namespace ShortcutModifierFlag {
inline constexpr quint32 kControl = 0x40000;
inline constexpr quint32 kCommand = 0x100000;
inline constexpr quint32 kOption = 0x80000;
inline constexpr quint32 kShift = 0x20000;
inline constexpr quint32 kMask = 0x1E0000;
} // namespace ShortcutModifierFlag

// Where a shortcut acts. Global hot keys grab the keyboard for the whole desktop, where
// Ctrl combinations belong to the applications, so ⌘ is the Super key there. Inside Olvu's
// own windows, and for the keystrokes Olvu synthesises into other applications, ⌘ is Ctrl
// (as Linux applications expect) and ⌃ is Super.
enum class KeyMappingContext { Global, InApp };

// The one table of both mappings.
struct ModifierMappingRow {
  char16_t glyph;
  quint32 eventFlag;
  Qt::KeyboardModifier global;
  Qt::KeyboardModifier inApp;
  quint16 x11GlobalMask; // X11 modifier mask of the global mapping (Control, Mod4, Mod1, Shift)
};

inline constexpr std::array<ModifierMappingRow, 4> kModifierMapping{{
    {u'\u2303', ShortcutModifierFlag::kControl, Qt::ControlModifier, Qt::MetaModifier, 0x04},
    {u'\u2318', ShortcutModifierFlag::kCommand, Qt::MetaModifier, Qt::ControlModifier, 0x40},
    {u'\u2325', ShortcutModifierFlag::kOption, Qt::AltModifier, Qt::AltModifier, 0x08},
    {u'\u21E7', ShortcutModifierFlag::kShift, Qt::ShiftModifier, Qt::ShiftModifier, 0x01},
}};

// Qt's modifiers (Qt calls Super "Meta") for shortcut flags, and back. Other Qt modifiers
// (keypad, group switch) are ignored.
Qt::KeyboardModifiers qtModifiersForShortcutFlags(quint32 flags, KeyMappingContext context);
quint32 shortcutFlagsForQtModifiers(Qt::KeyboardModifiers modifiers, KeyMappingContext context);

// X11 modifier masks of global grabs, and back (Lock, Mod2 = Num Lock and others ignored).
quint16 x11ModifierMaskForShortcutFlags(quint32 flags);
quint32 shortcutFlagsForX11ModifierMask(quint16 mask);

// A stored shortcut label ("⌘⇧V", "⌃⌥X", "⌘⌫", "⌥ 1") as a Linux user reads it: each modifier
// glyph named as this desktop names its key in `context` (global: ⌘ is Super; in Olvu's
// windows: ⌘ is Ctrl), joined with "+" in the order Ctrl, Super, Alt, Shift, then the key
// ("⌫" Backspace, "⌦" Delete, "↩" Enter, "⎋" Esc, "⇥" Tab, "␣" Space, arrows by name, a
// letter upper-case). Labels are stored as glyphs; every label shown goes through here.
QString shortcutDisplayText(const QString& label, KeyMappingContext context);

} // namespace olvu
