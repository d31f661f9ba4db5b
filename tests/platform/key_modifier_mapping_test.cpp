/*
 * Checks the translation of shortcut modifiers and keys between the stored form, Qt, X11 and the
 * text shown to the user. The meaning of ⌘ and ⌃ depends on the context, global or in-app, so most
 * calls take it as an argument. The key table is looked up by character, Qt key and code. The
 * display test then expects labels to follow the same swap of modifiers.
 */
#include "platform/key_modifier_mapping.h"
#include "platform/virtual_key_codes.h"

#include <gtest/gtest.h>

namespace olvu {
namespace {

using namespace ShortcutModifierFlag;

// One set of stored flags with its expected form in both Qt contexts and as an X11 mask. The mask
// has no context of its own and follows the global meaning, where ⌘ is Super (0x40).
struct MappingCase {
  quint32 flags;
  Qt::KeyboardModifiers global;
  Qt::KeyboardModifiers inApp;
  quint16 x11;
};

// ⌘ is Super for global grabs and Ctrl inside Olvu; ⌃ the other way round.
TEST(KeyModifierMappingTest, BothContextsBothDirections) {
  const MappingCase cases[] = {
      {0, Qt::NoModifier, Qt::NoModifier, 0},
      {kCommand, Qt::MetaModifier, Qt::ControlModifier, 0x40},
      {kControl, Qt::ControlModifier, Qt::MetaModifier, 0x04},
      {kOption, Qt::AltModifier, Qt::AltModifier, 0x08},
      {kShift, Qt::ShiftModifier, Qt::ShiftModifier, 0x01},
      {kCommand | kShift, Qt::MetaModifier | Qt::ShiftModifier,
       Qt::ControlModifier | Qt::ShiftModifier, 0x41},
      {kMask, Qt::MetaModifier | Qt::ControlModifier | Qt::AltModifier | Qt::ShiftModifier,
       Qt::MetaModifier | Qt::ControlModifier | Qt::AltModifier | Qt::ShiftModifier, 0x4D},
  };
  // Rows are checked in both directions, so different flags must not share a result. Masks add up
  // bit by bit: all four modifiers give 0x40 + 0x08 + 0x04 + 0x01 = 0x4D.
  for (const MappingCase& c : cases) {
    EXPECT_EQ(qtModifiersForShortcutFlags(c.flags, KeyMappingContext::Global), c.global) << c.flags;
    EXPECT_EQ(qtModifiersForShortcutFlags(c.flags, KeyMappingContext::InApp), c.inApp) << c.flags;
    EXPECT_EQ(shortcutFlagsForQtModifiers(c.global, KeyMappingContext::Global), c.flags);
    EXPECT_EQ(shortcutFlagsForQtModifiers(c.inApp, KeyMappingContext::InApp), c.flags);
    EXPECT_EQ(x11ModifierMaskForShortcutFlags(c.flags), c.x11);
    EXPECT_EQ(shortcutFlagsForX11ModifierMask(c.x11), c.flags);
  }
  // Keypad and Num Lock / Caps Lock take no part.
  EXPECT_EQ(shortcutFlagsForQtModifiers(Qt::KeypadModifier | Qt::ControlModifier,
                                        KeyMappingContext::InApp),
            kCommand);
  EXPECT_EQ(shortcutFlagsForX11ModifierMask(0x02 | 0x10 | 0x40), kCommand);
}

// Lookup by character is exact: a single upper-case letter or digit matches, while "v" and "VV" do
// not. Code 0 is a real key, the letter A, so a missing key is told by an empty optional and not
// by 0. The kDelete code belongs to Backspace, and the forward Delete key has its own code, 117.
TEST(VirtualKeyCodesTest, TableLookups) {
  EXPECT_EQ(virtualKeyForCharacter("V")->code, 9u);
  EXPECT_EQ(virtualKeyForCharacter("0")->code, 29u);
  EXPECT_FALSE(virtualKeyForCharacter("v").has_value());
  EXPECT_FALSE(virtualKeyForCharacter("VV").has_value());
  EXPECT_EQ(virtualKeyForQtKey(Qt::Key_Backspace)->code, VirtualKeyCode::kDelete);
  EXPECT_EQ(virtualKeyForCode(117)->qtKey, Qt::Key_Delete);
  // The keysym is the lower-case letter, although the character lookup wants upper case.
  EXPECT_EQ(virtualKeyForCode(0)->x11Keysym, quint32('a'));
  EXPECT_FALSE(virtualKeyForQtKey(Qt::Key_F1).has_value());
}

} // namespace
} // namespace olvu

namespace olvu {
namespace {

// Modifiers come out as Ctrl, Super, Alt, Shift, whatever their order in the label. Blanks inside
// a label are skipped ("⌥ 1" gives "Alt+1"), while the ␣ sign names the Space key. Letters are
// shown in upper case, and an empty label gives an empty text.
TEST(ShortcutDisplayText, NamesKeysAsTheLinuxDesktopDoes) {
  struct Row {
    const char16_t* label;
    KeyMappingContext context;
    const char* shown;
  };
  const Row rows[] = {
      {u"⌘⇧V", KeyMappingContext::Global, "Super+Shift+V"},
      {u"⌃⌥X", KeyMappingContext::Global, "Ctrl+Alt+X"},
      {u"⌃⌥D", KeyMappingContext::Global, "Ctrl+Alt+D"},
      {u"⌘C", KeyMappingContext::InApp, "Ctrl+C"},
      {u"⌘⇧S", KeyMappingContext::InApp, "Ctrl+Shift+S"},
      {u"⌘⌫", KeyMappingContext::InApp, "Ctrl+Backspace"},
      {u"⌃A", KeyMappingContext::InApp, "Super+A"},
      // Stored order is ⌃⌘⌥⇧; shown order puts Ctrl first in both contexts.
      {u"⌃⌘K", KeyMappingContext::InApp, "Ctrl+Super+K"},
      {u"⌥ 1", KeyMappingContext::InApp, "Alt+1"},
      {u"⌥␣", KeyMappingContext::Global, "Alt+Space"},
      {u"⌘v", KeyMappingContext::InApp, "Ctrl+V"},
      {u"F5", KeyMappingContext::Global, "F5"},
      {u"⇧↩", KeyMappingContext::InApp, "Shift+Enter"},
      {u"", KeyMappingContext::Global, ""},
  };
  for (const Row& row : rows) {
    EXPECT_EQ(shortcutDisplayText(QString::fromUtf16(row.label), row.context),
              QString::fromUtf8(row.shown))
        << QString::fromUtf16(row.label).toStdString();
  }
}

} // namespace
} // namespace olvu
