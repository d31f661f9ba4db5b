/*
 * Turns the keyboard's modifier map into the masks that key grabs need. Bits found in the map
 * replace the defaults; a shortcut's flags then become a mask, and that mask is spread over the
 * lock states. The results hold only for the map they were read from.
 */
#include "platform/linux/x11_grab_modifiers.h"

#include "platform/key_modifier_mapping.h"

#include <xcb/xcb.h>

namespace olvu {

namespace {
constexpr quint32 kXkSuperL = 0xffeb;
constexpr quint32 kXkSuperR = 0xffec;
constexpr quint32 kXkAltL = 0xffe9;
constexpr quint32 kXkAltR = 0xffea;
constexpr quint32 kXkNumLock = 0xff7f;
constexpr quint32 kXkScrollLock = 0xff14;

// The first modifier bit whose keys include one of `wanted`; 0 when none does.
quint16 bitHolding(const std::array<QList<quint32>, 8>& keysyms,
                   std::initializer_list<quint32> wanted) {
  for (int modifier = 0; modifier < 8; ++modifier) {
    for (quint32 keysym : wanted) {
      if (keysyms[modifier].contains(keysym)) return quint16(1u << modifier);
    }
  }
  return 0;
}
} // namespace

X11GrabModifiers X11GrabModifiers::fromModifierMap(const std::array<QList<quint32>, 8>& keysyms) {
  X11GrabModifiers result;
  // A miss gives 0, which must not overwrite the usual place; for the locks below, 0 means
  // unmapped.
  if (const quint16 bit = bitHolding(keysyms, {kXkSuperL, kXkSuperR})) result.super = bit;
  if (const quint16 bit = bitHolding(keysyms, {kXkAltL, kXkAltR})) result.alt = bit;
  result.numLock = bitHolding(keysyms, {kXkNumLock});
  result.scrollLock = bitHolding(keysyms, {kXkScrollLock});
  return result;
}

quint16 X11GrabModifiers::maskFor(quint32 shortcutFlags) const {
  // The mapping table names the usual places; this keyboard may have moved Super and Alt.
  const quint16 usual = x11ModifierMaskForShortcutFlags(shortcutFlags);
  // Both bits go before either is added, so swapped places work: with Super on 0x08, 0x40 becomes
  // 0x08.
  quint16 mask = usual & ~(XCB_MOD_MASK_4 | XCB_MOD_MASK_1);
  if (usual & XCB_MOD_MASK_4) mask |= super;
  if (usual & XCB_MOD_MASK_1) mask |= alt;
  return mask;
}

quint16 X11GrabModifiers::lockMask() const {
  return quint16(XCB_MOD_MASK_LOCK | numLock | scrollLock);
}

QList<quint16> X11GrabModifiers::grabVariants(quint16 mask) const {
  QList<quint16> locks;
  for (quint16 bit : {quint16(XCB_MOD_MASK_LOCK), numLock, scrollLock}) {
    // A zero or repeated bit would list the same variants twice.
    if (bit && !locks.contains(bit)) locks.append(bit);
  }
  QList<quint16> variants;
  // Each bit of the counter picks one lock: 0x40 with locks 0x02 and 0x10 gives 0x40, 0x42, 0x50,
  // 0x52.
  for (int subset = 0; subset < (1 << locks.size()); ++subset) {
    quint16 variant = mask;
    for (int i = 0; i < locks.size(); ++i) {
      if (subset & (1 << i)) variant |= locks[i];
    }
    variants.append(variant);
  }
  return variants;
}

} // namespace olvu
