/*
 * Checks how X11GrabModifiers turns a server's modifier map into masks for key grabs. Each table
 * row gives a map, a set of shortcut flags, the mask expected from maskFor and the number of masks
 * expected from grabVariants. The variants are then held against lockMask and against each other.
 */
#include "platform/key_modifier_mapping.h"
#include "platform/linux/x11_grab_modifiers.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace olvu {
namespace {

using namespace ShortcutModifierFlag;

constexpr quint32 kSuperL = 0xffeb, kHyperL = 0xffed, kAltL = 0xffe9, kMetaL = 0xffe7;
constexpr quint32 kNumLock = 0xff7f, kScrollLock = 0xff14, kShiftL = 0xffe1, kCapsLock = 0xffe5;
constexpr quint32 kControlL = 0xffe3;

// Modifier maps as servers report them: Shift, Lock, Control, Mod1..Mod5.
using ModifierMap = std::array<QList<quint32>, 8>;

struct MapCase {
  const char* name;
  ModifierMap map;
  quint32 flags;
  // Slot i of the map is bit 1 << i, so Super in slot 6 with Shift in slot 0 is 0x40 | 0x01 =
  // 0x41.
  quint16 mask;
  // Two to the power of the lock keys mapped: Caps Lock alone gives 2, with Num Lock 4, with
  // Scroll Lock as well 8.
  int variants;
};

TEST(X11GrabModifiersTest, GrabMaskAndLockVariantsFollowTheModifierMap) {
  const ModifierMap usual{{{kShiftL},
                           {kCapsLock},
                           {kControlL},
                           {kAltL, kMetaL},
                           {kNumLock},
                           {},
                           {kSuperL, kHyperL},
                           {}}};
  // Hyper holds Mod4 here, so the mask must follow Super to Mod3: 0x20 | 0x01 = 0x21.
  const ModifierMap superOnMod3{
      {{kShiftL}, {kCapsLock}, {kControlL}, {kAltL}, {kNumLock}, {kSuperL}, {kHyperL}, {}}};
  const ModifierMap withScrollLock{
      {{kShiftL}, {kCapsLock}, {kControlL}, {kAltL}, {kNumLock}, {kScrollLock}, {kSuperL}, {}}};
  const ModifierMap altOnMod5NoNumLock{
      {{kShiftL}, {kCapsLock}, {kControlL}, {}, {}, {}, {kSuperL}, {kAltL}}};
  const MapCase cases[] = {
      {"superOnMod4", usual, kCommand | kShift, 0x41, 4},
      {"superOnMod3", superOnMod3, kCommand | kShift, 0x21, 4},
      {"ctrlAlt", usual, kControl | kOption, 0x0C, 4},
      {"scrollLockMapped", withScrollLock, kCommand | kShift, 0x41, 8},
      {"altOnMod5WithoutNumLock", altOnMod5NoNumLock, kControl | kOption, 0x84, 2},
      {"emptyMapKeepsUsualPlaces", ModifierMap{}, kCommand | kOption, 0x48, 2},
  };
  for (const MapCase& c : cases) {
    const X11GrabModifiers modifiers = X11GrabModifiers::fromModifierMap(c.map);
    EXPECT_EQ(modifiers.maskFor(c.flags), c.mask) << c.name;
    const QList<quint16> variants = modifiers.grabVariants(c.mask);
    EXPECT_EQ(variants.size(), c.variants) << c.name;
    // Each variant is the combination plus lock bits only, and no two are alike.
    for (quint16 variant : variants) {
      EXPECT_EQ(variant & ~modifiers.lockMask(), c.mask) << c.name;
      EXPECT_EQ(variants.count(variant), 1) << c.name;
    }
  }
}

} // namespace
} // namespace olvu
