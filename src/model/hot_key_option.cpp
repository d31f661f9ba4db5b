/*
 * Turns shortcut text and key presses into one normalised form and compares presses with it.
 * Stored text goes straight to parse(); a recorded press goes from fromQt() to option(), which
 * rebuilds glyph text and hands it to parse() too, so both routes give the same label, id and key
 * code. The kModifiers table links the three representations of a modifier: glyph, stored bit and
 * event flag. Options keep the bits, while events carry the flags, so modifierFlags() converts
 * before matching or mapping to Qt.
 */
#include "model/hot_key_option.h"

#include "foundation/text/trimming.h"
#include "platform/virtual_key_codes.h"

#include <QKeyEvent>

namespace olvu {
namespace {

// One modifier in its three forms. The order of the table's rows is the glyph order in labels, and
// ids are built from labels, so reordering rows changes both.
struct ModifierBits {
  char16_t glyph;
  quint32 bit;
  quint32 flag;
};

// Canonical order ⌃ ⌘ ⌥ ⇧.
constexpr std::array<ModifierBits, 4> kModifiers{{
    {u'\u2303', HotKeyModifierBit::kControl, ShortcutModifierFlag::kControl},
    {u'\u2318', HotKeyModifierBit::kCommand, ShortcutModifierFlag::kCommand},
    {u'\u2325', HotKeyModifierBit::kOption, ShortcutModifierFlag::kOption},
    {u'\u21E7', HotKeyModifierBit::kShift, ShortcutModifierFlag::kShift},
}};

bool isModifierGlyph(QChar c) {
  return std::any_of(kModifiers.begin(), kModifiers.end(),
                     [c](const ModifierBits& m) { return c.unicode() == m.glyph; });
}

quint32 flagsForBits(quint32 bits) {
  quint32 flags = 0;
  for (const ModifierBits& m : kModifiers) {
    if (bits & m.bit) flags |= m.flag;
  }
  return flags;
}

struct SpecialKey {
  quint32 code;
  QString text;
};

// Gives the spellings of a key one code and one label: "backspace", "delete" and "⌫" all become
// "⌫", so the resulting options compare equal.
std::optional<SpecialKey> specialKeyDefinition(const QString& token) {
  const QString key = text::trimmedWhitespaceAndNewlines(token).toLower();
  if (key == u"space" || key == u"\u2423") return SpecialKey{VirtualKeyCode::kSpace, "Space"};
  if (key == u"delete" || key == u"backspace" || key == u"\u232B") {
    return SpecialKey{VirtualKeyCode::kDelete, QStringLiteral("\u232B")};
  }
  if (key == u"forwarddelete" || key == u"\u2326") {
    return SpecialKey{VirtualKeyCode::kForwardDelete, QStringLiteral("\u2326")};
  }
  return std::nullopt;
}

} // namespace

HotKeyEvent HotKeyEvent::fromQt(const QKeyEvent& event, KeyMappingContext context) {
  HotKeyEvent result;
  result.isKeyDown = event.type() == QEvent::KeyPress;
  result.isRepeat = event.isAutoRepeat();
  result.modifierFlags = shortcutFlagsForQtModifiers(event.modifiers(), context);
  // A key without a mapping leaves keyCode at its 0xFFFF default.
  if (const auto key = virtualKeyForQtKey(event.key())) result.keyCode = key->code;
  // Qt reports Shift+Tab as a key of its own.
  if (event.key() == Qt::Key_Backtab) result.keyCode = VirtualKeyCode::kTab;
  // Qt reports the key as laid out (Shift+1 is "!"), which serves as the characters
  // without modifiers: a symbol there gives no shortcut.
  const int qtKey = event.key();
  // Qt numbers non-character keys such as Escape from 0x01000000 up, so the upper bound keeps only
  // values that can be Unicode code points.
  if (qtKey > 0 && qtKey < 0x110000 && QChar::isPrint(char32_t(qtKey))) {
    const char32_t c = char32_t(qtKey);
    result.charactersIgnoringModifiers = QString::fromUcs4(&c, 1);
  }
  return result;
}

QString HotKeyOption::modifierSymbolString(quint32 flags) {
  QString glyphs;
  for (const ModifierBits& m : kModifiers) {
    if (flags & m.flag) glyphs.append(QChar(m.glyph));
  }
  return glyphs;
}

QString HotKeyOption::keyToken(const QString& text) {
  QString token;
  for (QChar c : text) {
    if (!isModifierGlyph(c)) token.append(c);
  }
  return token;
}

std::optional<HotKeyOption> HotKeyOption::parse(const QString& text) {
  if (text.isEmpty()) return std::nullopt;
  const QString token = text::trimmedWhitespaceAndNewlines(keyToken(text));
  quint32 bits = 0;
  for (QChar c : text) {
    for (const ModifierBits& m : kModifiers) {
      // Bits are OR-ed, so a repeated glyph counts once. "V⇧⌘" gives 0x200 | 0x100 = 0x300, and
      // the prefix is rebuilt in table order as "⌘⇧", for the label "⌘⇧V".
      if (c.unicode() == m.glyph) bits |= m.bit;
    }
  }
  const QString prefix = modifierSymbolString(flagsForBits(bits));
  if (token.isEmpty()) return std::nullopt;

  HotKeyOption option;
  option.modifiers = bits;
  // Tested before the check for missing modifiers, which is how Space, ⌫ and ⌦ can stand alone.
  if (const auto special = specialKeyDefinition(token)) {
    option.label = prefix + special->text;
    option.keyCode = special->code;
  } else {
    if (bits == 0) return std::nullopt;
    const QString upper = token.toUpper();
    const auto key = virtualKeyForCharacter(upper);
    if (!key) return std::nullopt;
    option.label = prefix + upper;
    option.keyCode = key->code;
  }
  option.id = QStringLiteral("custom_") + QString(option.label).replace(u' ', u'_');
  return option;
}

std::optional<HotKeyOption> HotKeyOption::option(const HotKeyEvent& event) {
  if (!event.isKeyDown) return std::nullopt;
  const quint32 flags = event.modifierFlags & ShortcutModifierFlag::kMask;
  const QString prefix = modifierSymbolString(flags);
  switch (event.keyCode) {
  case VirtualKeyCode::kSpace:
    // Space goes in by name, since a literal blank would be trimmed to an empty token and parse()
    // would return none.
    return parse(prefix + QStringLiteral("Space"));
  case VirtualKeyCode::kForwardDelete:
    return parse(prefix + QStringLiteral("\u2326"));
  case VirtualKeyCode::kDelete:
    return parse(prefix + QStringLiteral("\u232B"));
  default:
    break;
  }
  // Comes after the switch so that the special keys can still be recorded without a modifier.
  if (flags == 0) return std::nullopt;
  const QString characters = event.charactersIgnoringModifiers.toUpper();
  if (characters.isEmpty()) return std::nullopt;
  // The first user-visible character: a surrogate pair stays whole.
  const qsizetype length = characters[0].isHighSurrogate() && characters.size() > 1 ? 2 : 1;
  return parse(prefix + characters.left(length));
}

quint32 HotKeyOption::modifierFlags() const {
  return flagsForBits(modifiers);
}

bool HotKeyOption::matches(const HotKeyEvent& event) const {
  // Equality, not a subset test: an option for ⌘V does not match a press of ⌘⇧V. isRepeat is not
  // looked at, so the auto-repeats of a held key match as well.
  return event.isKeyDown && event.keyCode == keyCode &&
         (event.modifierFlags & ShortcutModifierFlag::kMask) == modifierFlags();
}

std::optional<QString> HotKeyOption::keyEquivalent() const {
  if (keyCode == VirtualKeyCode::kDelete) return QStringLiteral("\b");
  if (keyCode == VirtualKeyCode::kSpace) return QStringLiteral(" ");
  // Taken from the label, so "⌘⇧V" yields "v"; the modifiers have to be read separately through
  // qtModifiers().
  const QString key = keyToken(label).toLower();
  if (key.size() == 1) return key;
  return std::nullopt;
}

Qt::KeyboardModifiers HotKeyOption::qtModifiers(KeyMappingContext context) const {
  return qtModifiersForShortcutFlags(modifierFlags(), context);
}

std::optional<QKeySequence> HotKeyOption::keySequence(KeyMappingContext context) const {
  // Built from the key code and modifiers alone; the label plays no part, and a code without a Qt
  // key gives none.
  const auto key = virtualKeyForCode(keyCode);
  if (!key) return std::nullopt;
  return QKeySequence(QKeyCombination(qtModifiers(context), key->qtKey));
}

} // namespace olvu
