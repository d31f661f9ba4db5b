/*
 * Decides whether a shortcut label may be taken by comparing chords, that is modifiers and key
 * code in the scope where a label acts. The tests run from missing modifier through unchanged
 * label and reserved keys to other fields, and the first that applies gives the answer; nothing is
 * stored here.
 */
#include "model/shortcut_refusal.h"

#include "model/hot_key_option.h"

namespace olvu {

QString shortcutChord(const QString& label, bool global) {
  const std::optional<HotKeyOption> option = HotKeyOption::parse(label);
  if (!option) return label;
  const KeyMappingContext context = global ? KeyMappingContext::Global : KeyMappingContext::InApp;
  return QStringLiteral("%1:%2")
      .arg(static_cast<quint32>(option->qtModifiers(context)))
      .arg(option->keyCode);
}

ShortcutChangeResult shortcutRefusal(const QString& field, const QString& label,
                                     bool hasGlobalModifier, bool global,
                                     const ShortcutHolders& holders) {
  if (global && !hasGlobalModifier) return ShortcutRefusal{ShortcutRefusalReason::NoModifier, {}};
  QString own;
  for (const auto& [name, current] : holders.fields)
    if (name == field) own = current;
  // Compared as text and before the chord tests, so a field may be given the label it already
  // holds.
  if (label == own) return std::nullopt;
  const QString chord = shortcutChord(label, global);
  for (const auto& [reserved, reservedGlobal] : holders.reserved)
    if (shortcutChord(reserved, reservedGlobal) == chord)
      return ShortcutRefusal{ShortcutRefusalReason::Reserved, {}};
  for (const auto& [name, current] : holders.fields) {
    // Unset shortcuts hold no chord and are passed over.
    if (name == field || current.isEmpty()) continue;
    if (shortcutChord(current, holders.globalFields.contains(name)) == chord)
      return ShortcutRefusal{ShortcutRefusalReason::HeldByShortcut, name};
  }
  return std::nullopt;
}

} // namespace olvu
