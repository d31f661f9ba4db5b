#include "model/shortcut_refusal.h"

namespace olvu {

ShortcutChangeResult shortcutRefusal(const QString& field, const QString& label,
                                     bool hasGlobalModifier, bool global,
                                     const ShortcutHolders& holders) {
  if (global && !hasGlobalModifier) return ShortcutRefusal{ShortcutRefusalReason::NoModifier, {}};
  QString own;
  for (const auto& [name, current] : holders.fields)
    if (name == field) own = current;
  if (label == own) return std::nullopt;
  if (holders.reserved.contains(label)) return ShortcutRefusal{ShortcutRefusalReason::Reserved, {}};
  for (const auto& [name, current] : holders.fields) {
    if (name != field && !current.isEmpty() && current == label)
      return ShortcutRefusal{ShortcutRefusalReason::HeldByShortcut, name};
  }
  return std::nullopt;
}

} // namespace olvu
