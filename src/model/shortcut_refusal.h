#pragma once

#include <QList>
#include <QString>

#include <optional>
#include <utility>

namespace olvu {

// Why a shortcut setter kept the old label.
enum class ShortcutRefusalReason {
  // Another shortcut holds the label (`heldBy` names its field, e.g. "stackShortcut").
  HeldByShortcut,
  // A fixed key of Olvu's own (the panel's pin key, the global lock key).
  Reserved,
  // A desktop-wide key needs ⌘, ⌥ or ⌃: with Shift alone, or none, it would take the key from
  // every application.
  NoModifier,
  // The desktop refused the grab (another client holds the combination).
  DesktopRefused,
};

struct ShortcutRefusal {
  ShortcutRefusalReason reason;
  QString heldBy;
  friend bool operator==(const ShortcutRefusal&, const ShortcutRefusal&) = default;
};

// The setter's answer: none when the label was stored.
using ShortcutChangeResult = std::optional<ShortcutRefusal>;

// The labels every shortcut setter tests against, by field name, and the fixed ones.
struct ShortcutHolders {
  QList<std::pair<QString, QString>> fields; // field name, current label
  QStringList reserved;
};

// Whether `label` may be stored in `field` (whose current label is excluded from the test):
// a reserved label is refused as reserved (unless the field holds it already), a label that
// another field holds as held by that field (the first in order), a global label without
// ⌘, ⌥ or ⌃ for want of a modifier.
ShortcutChangeResult shortcutRefusal(const QString& field, const QString& label,
                                     bool hasGlobalModifier, bool global,
                                     const ShortcutHolders& holders);

} // namespace olvu
