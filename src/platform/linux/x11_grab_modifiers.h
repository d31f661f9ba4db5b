#pragma once

#include <QList>
#include <QtGlobal>

#include <array>

namespace olvu {

// Where the server's modifier map puts the modifiers that global grabs care about. Super and
// Alt usually sit on Mod4 and Mod1 and Num Lock on Mod2, but a keyboard setup may move any of
// them; Scroll Lock often has no modifier at all.
struct X11GrabModifiers {
  quint16 super = 0x40;   // Mod4
  quint16 alt = 0x08;     // Mod1
  quint16 numLock = 0x10; // Mod2
  quint16 scrollLock = 0; // none

  // From the modifier map: for each of the eight modifiers (Shift, Lock, Control, Mod1 to
  // Mod5) the keysyms of its keys. A modifier the map lacks keeps its usual place (Super, Alt)
  // or none (Num Lock, Scroll Lock).
  static X11GrabModifiers fromModifierMap(const std::array<QList<quint32>, 8>& keysyms);

  // The X modifier mask of shortcut flags (ShortcutModifierFlag) in the global mapping.
  quint16 maskFor(quint32 shortcutFlags) const;
  // The lock bits a press may carry: Caps Lock, and Num Lock and Scroll Lock where mapped.
  quint16 lockMask() const;
  // `mask` with every subset of the lock bits: the grabs that let a combination fire
  // whatever locks are on (4 without Scroll Lock, 8 with it).
  QList<quint16> grabVariants(quint16 mask) const;
};

} // namespace olvu
