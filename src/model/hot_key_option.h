#pragma once

#include "platform/key_modifier_mapping.h"

#include <QKeySequence>
#include <QString>

#include <optional>

class QKeyEvent;

namespace olvu {

// The modifier bits stored shortcuts carry (the classic hot-key registration's mask).
namespace HotKeyModifierBit {
inline constexpr quint32 kCommand = 0x100;
inline constexpr quint32 kShift = 0x200;
inline constexpr quint32 kOption = 0x800;
inline constexpr quint32 kControl = 0x1000;
} // namespace HotKeyModifierBit

// A key event as shortcut matching sees it: platform-neutral key code and the shortcut
// modifier flags (ShortcutModifierFlag), already mapped from Qt for the context.
struct HotKeyEvent {
  bool isKeyDown = true;
  quint32 keyCode = 0xFFFF; // no shortcut key
  quint32 modifierFlags = 0;
  QString charactersIgnoringModifiers;
  // The key is held and this press is the keyboard's auto-repeat.
  bool isRepeat = false;

  static HotKeyEvent fromQt(const QKeyEvent& event, KeyMappingContext context);
};

// One shortcut parsed from its stored glyph text ("⌘⇧V", "⌥D", "Space", "⌘⌫").
struct HotKeyOption {
  QString id;    // "custom_" + label with blanks as "_"
  QString label; // glyphs in the order ⌃ ⌘ ⌥ ⇧, then the key
  quint32 keyCode = 0;
  quint32 modifiers = 0; // HotKeyModifierBit

  bool operator==(const HotKeyOption&) const = default;

  // Letters and digits need a modifier; Space, ⌫ and ⌦ may stand alone. Glyphs may stand
  // anywhere and in any order; the key is trimmed and upper-cased.
  static std::optional<HotKeyOption> parse(const QString& text);
  // The option a key press records (the shortcut recorder).
  static std::optional<HotKeyOption> option(const HotKeyEvent& event);
  // A key-down with this key and exactly these modifiers (other flags ignored).
  bool matches(const HotKeyEvent& event) const;
  // The key of a menu entry: "\b" for delete, " " for space, else the one key character in
  // lower case; none otherwise.
  std::optional<QString> keyEquivalent() const;

  // The option's modifiers as shortcut flags, and as Qt modifiers / a key sequence for the
  // given context.
  quint32 modifierFlags() const;
  Qt::KeyboardModifiers qtModifiers(KeyMappingContext context) const;
  std::optional<QKeySequence> keySequence(KeyMappingContext context) const;

  // "⌃⌘⌥⇧" for the flags set, in that order.
  static QString modifierSymbolString(quint32 shortcutFlags);
  // The text without any modifier glyph (not trimmed).
  static QString keyToken(const QString& text);
};

} // namespace olvu
