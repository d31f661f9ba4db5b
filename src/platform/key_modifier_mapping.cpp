/*
 * Translates shortcut modifiers between stored flags, Qt modifiers and X11 masks, and turns stored
 * glyph labels into readable text. The four flag and mask conversions walk one shared table, so a
 * bit that no row names drops out of the result. The label text does not read that table: its
 * glyph names are spelled out separately here, so a change to the mapping has to be made in both
 * places.
 */
#include "platform/key_modifier_mapping.h"

#include <QStringList>

#include <utility>

namespace olvu {

Qt::KeyboardModifiers qtModifiersForShortcutFlags(quint32 flags, KeyMappingContext context) {
  Qt::KeyboardModifiers result;
  for (const ModifierMappingRow& row : kModifierMapping) {
    if (flags & row.eventFlag)
      result |= context == KeyMappingContext::Global ? row.global : row.inApp;
  }
  return result;
}

quint32 shortcutFlagsForQtModifiers(Qt::KeyboardModifiers modifiers, KeyMappingContext context) {
  quint32 flags = 0;
  for (const ModifierMappingRow& row : kModifierMapping) {
    // Qt's Control gives 0x40000 in the global context and 0x100000 in-app.
    if (modifiers & (context == KeyMappingContext::Global ? row.global : row.inApp)) {
      flags |= row.eventFlag;
    }
  }
  return flags;
}

quint16 x11ModifierMaskForShortcutFlags(quint32 flags) {
  quint16 mask = 0;
  for (const ModifierMappingRow& row : kModifierMapping) {
    if (flags & row.eventFlag) mask |= row.x11GlobalMask;
  }
  return mask;
}

quint32 shortcutFlagsForX11ModifierMask(quint16 mask) {
  quint32 flags = 0;
  for (const ModifierMappingRow& row : kModifierMapping) {
    if (mask & row.x11GlobalMask) flags |= row.eventFlag;
  }
  return flags;
}

namespace {

QString modifierName(char16_t glyph, KeyMappingContext context) {
  const bool global = context == KeyMappingContext::Global;
  switch (glyph) {
  case u'\u2303':
    return global ? QStringLiteral("Ctrl") : QStringLiteral("Super");
  case u'\u2318':
    return global ? QStringLiteral("Super") : QStringLiteral("Ctrl");
  case u'\u2325':
    return QStringLiteral("Alt");
  case u'\u21E7':
    return QStringLiteral("Shift");
  default:
    // An empty name tells shortcutDisplayText that the modifiers have ended and the key begins.
    return {};
  }
}

QString keyName(const QString& key) {
  static const std::array<std::pair<char16_t, const char*>, 14> kKeys{{
      {u'\u232B', "Backspace"},
      {u'\u2326', "Delete"},
      {u'\u21A9', "Enter"},
      {u'\u23CE', "Enter"},
      {u'\u2324', "Enter"},
      {u'\u238B', "Esc"},
      {u'\u21E5', "Tab"},
      {u'\u2423', "Space"},
      {u'\u2190', "Left"},
      {u'\u2192', "Right"},
      {u'\u2191', "Up"},
      {u'\u2193', "Down"},
      {u'\u21DE', "Page Up"},
      {u'\u21DF', "Page Down"},
  }};
  if (key.size() == 1) {
    for (const auto& [glyph, name] : kKeys) {
      if (key.at(0).unicode() == glyph) return QString::fromLatin1(name);
    }
  }
  // Only a single character is upper-cased; a longer key text passes through unchanged.
  return key.size() == 1 ? key.toUpper() : key;
}

} // namespace

QString shortcutDisplayText(const QString& label, KeyMappingContext context) {
  // The order a Linux desktop writes them in; ⌘ takes Ctrl's place inside Olvu's windows.
  static const std::array<QString, 4> kOrder{QStringLiteral("Ctrl"), QStringLiteral("Super"),
                                             QStringLiteral("Alt"), QStringLiteral("Shift")};
  // Marks instead of a list, so glyphs in any order come out in the order of kOrder and a repeated
  // one shows once: "⇧⌘V" in the global context gives "Super+Shift+V".
  std::array<bool, 4> held{};
  qsizetype i = 0;
  for (; i < label.size(); ++i) {
    const QString name = modifierName(label.at(i).unicode(), context);
    if (name.isEmpty()) break;
    for (std::size_t k = 0; k < kOrder.size(); ++k) {
      if (kOrder[k] == name) held[k] = true;
    }
  }
  QStringList parts;
  for (std::size_t k = 0; k < kOrder.size(); ++k) {
    if (held[k]) parts << kOrder[k];
  }
  // The rest of the label is the key; trimming drops the space in "⌥ 1", which gives "Alt+1".
  const QString key = label.mid(i).trimmed();
  if (!key.isEmpty()) parts << keyName(key);
  return parts.join(u'+');
}

} // namespace olvu
