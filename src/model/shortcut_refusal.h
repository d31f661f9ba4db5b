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

// The labels every shortcut setter tests against, by field name, and the fixed ones. The
// fields named in `globalFields` (and the reserved labels marked global) act on the whole
// desktop, the others in Olvu's own windows.
struct ShortcutHolders {
  QList<std::pair<QString, QString>> fields; // field name, current label
  QList<std::pair<QString, bool>> reserved;  // label, global
  QStringList globalFields;
};

// The key chord a label stands for where it acts: the same glyphs make different chords on the
// desktop (⌘ is Super) and in Olvu's windows (⌘ is Ctrl), and "⌃C" on the desktop is the
// panel's "⌘C". A text that names no shortcut stands for itself.
QString shortcutChord(const QString& label, bool global);

// Whether `label` may be stored in `field` (whose current label is excluded from the test):
// a reserved chord is refused as reserved (unless the field holds the label already), a chord
// that another field makes as held by that field (the first in order), a global label without
// ⌘, ⌥ or ⌃ for want of a modifier. Chords are compared as the desktop receives them.
ShortcutChangeResult shortcutRefusal(const QString& field, const QString& label,
                                     bool hasGlobalModifier, bool global,
                                     const ShortcutHolders& holders);

} // namespace olvu
