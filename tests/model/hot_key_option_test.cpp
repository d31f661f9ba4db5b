/*
 * Checks shortcuts as they are parsed from glyph text, recorded from key presses, matched against
 * events and turned back into key sequences. The routes meet in HotKeyOption, whose label has one
 * fixed modifier order however the shortcut was entered. Key presses arrive as HotKeyEvent values,
 * built by hand through a small helper or converted from Qt events with a context that decides
 * which physical modifier stands for ⌘.
 */
#include "model/hot_key_option.h"

#include <QKeyEvent>
#include <gtest/gtest.h>

namespace olvu {
namespace {

// An absent label means the text must be refused; the key code and modifiers are then not
// compared.
struct ParseCase {
  const char* name;
  QString text;
  std::optional<QString> label;
  quint32 keyCode;
  quint32 modifiers;
};

TEST(HotKeyOptionTest, ParsesGlyphText) {
  // Modifier bits add up: ⌘ is 0x100, ⇧ 0x200, ⌥ 0x800 and ⌃ 0x1000, so all four give 0x1B00.
  // Labels put them in the order ⌃⌘⌥⇧ and name a repeated glyph once. A letter needs a modifier,
  // while Space and the delete key may stand alone.
  const ParseCase cases[] = {
      {"cmdShiftV", "⌘⇧V", "⌘⇧V", 9, 0x300},
      {"otherOrderLowercase", "⇧⌘v", "⌘⇧V", 9, 0x300},
      {"allFour", "⌃⌥⌘⇧K", "⌃⌘⌥⇧K", 40, 0x1B00},
      {"glyphAfterKey", "C⌘", "⌘C", 8, 0x100},
      {"repeatedGlyph", "⌘⌘C", "⌘C", 8, 0x100},
      {"space", "Space", "Space", 49, 0},
      {"cmdBlankSpace", "⌘ space", "⌘Space", 49, 0x100},
      {"cmdSpaceGlyph", "⌘␣", "⌘Space", 49, 0x100},
      {"deleteGlyph", "⌫", "⌫", 51, 0},
      {"deleteWord", "DELETE", "⌫", 51, 0},
      {"backspaceWord", "BackSpace", "⌫", 51, 0},
      {"cmdDelete", "⌘⌫", "⌘⌫", 51, 0x100},
      {"forwardDelete", "⌥forwarddelete", "⌥⌦", 117, 0x800},
      {"digit", "⌥1", "⌥1", 18, 0x800},
      {"letterAlone", "V", std::nullopt, 0, 0},
      {"glyphAlone", "⌘", std::nullopt, 0, 0},
      {"empty", "", std::nullopt, 0, 0},
      {"functionKey", "⌘F1", std::nullopt, 0, 0},
      {"semicolon", "⌘;", std::nullopt, 0, 0},
      {"accented", "⌘é", std::nullopt, 0, 0},
  };
  for (const ParseCase& c : cases) {
    const auto option = HotKeyOption::parse(c.text);
    ASSERT_EQ(option.has_value(), c.label.has_value()) << c.name;
    if (!option) continue;
    EXPECT_EQ(option->label, *c.label) << c.name;
    EXPECT_EQ(option->keyCode, c.keyCode) << c.name;
    EXPECT_EQ(option->modifiers, c.modifiers) << c.name;
    // The id is built from the normalised label, so "⇧⌘v" and "⌘⇧V" share one id.
    EXPECT_EQ(option->id, "custom_" + *c.label) << c.name;
  }
}

// The leading true marks a key going down; the tests for a release build the event themselves with
// false.
HotKeyEvent press(quint32 keyCode, quint32 flags, QString characters = {}) {
  return HotKeyEvent{true, keyCode, flags, std::move(characters)};
}

TEST(HotKeyOptionTest, MatchesExactModifiersOnly) {
  using namespace ShortcutModifierFlag;
  const auto cmdC = *HotKeyOption::parse("⌘C");
  EXPECT_TRUE(cmdC.matches(press(8, kCommand)));
  // An extra modifier spoils the match just as a missing one does, but Caps Lock is ignored.
  EXPECT_FALSE(cmdC.matches(press(8, kCommand | kShift)));
  EXPECT_FALSE(cmdC.matches(press(8, 0)));
  EXPECT_TRUE(cmdC.matches(press(8, kCommand | 0x10000 /* Caps Lock */)));
  EXPECT_FALSE(cmdC.matches(HotKeyEvent{false, 8, kCommand, {}}));
}

TEST(HotKeyOptionTest, RecordsKeyPresses) {
  using namespace ShortcutModifierFlag;
  EXPECT_EQ(HotKeyOption::option(press(9, kCommand, "v"))->label, "⌘V");
  EXPECT_EQ(HotKeyOption::option(press(49, 0))->label, "Space");
  EXPECT_EQ(HotKeyOption::option(press(51, kShift))->label, "⇧⌫");
  // With Shift held, the 1 key delivers "!", which is not a key a shortcut can name, so nothing is
  // recorded.
  EXPECT_FALSE(HotKeyOption::option(press(18, kShift, "!")).has_value());
  EXPECT_FALSE(HotKeyOption::option(press(9, 0, "v")).has_value());
  EXPECT_FALSE(HotKeyOption::option(HotKeyEvent{false, 9, kCommand, "v"}).has_value());
}

// Qt key events go through the context's mapping: inside Olvu Ctrl+C is ⌘C, while a
// global grab reports Super+C as ⌘C.
TEST(HotKeyOptionTest, QtEventsFollowTheContext) {
  const auto cmdC = *HotKeyOption::parse("⌘C");
  // With Ctrl held the event text is a control character, not "c", so a match cannot depend on
  // that text.
  const QKeyEvent ctrlC(QEvent::KeyPress, Qt::Key_C, Qt::ControlModifier, "\x03");
  const QKeyEvent superC(QEvent::KeyPress, Qt::Key_C, Qt::MetaModifier, "c");
  EXPECT_TRUE(cmdC.matches(HotKeyEvent::fromQt(ctrlC, KeyMappingContext::InApp)));
  EXPECT_FALSE(cmdC.matches(HotKeyEvent::fromQt(ctrlC, KeyMappingContext::Global)));
  EXPECT_TRUE(cmdC.matches(HotKeyEvent::fromQt(superC, KeyMappingContext::Global)));
  // Qt reports the shifted 1 as Key_Exclam, and the converted event must be refused like the
  // hand-built one above.
  const QKeyEvent shiftOne(QEvent::KeyPress, Qt::Key_Exclam, Qt::ShiftModifier, "!");
  EXPECT_FALSE(HotKeyOption::option(HotKeyEvent::fromQt(shiftOne, KeyMappingContext::InApp)));
  const QKeyEvent ctrlV(QEvent::KeyPress, Qt::Key_V, Qt::ControlModifier, "\x16");
  EXPECT_EQ(HotKeyOption::option(HotKeyEvent::fromQt(ctrlV, KeyMappingContext::InApp))->label,
            "⌘V");
  EXPECT_EQ(cmdC.keySequence(KeyMappingContext::InApp), QKeySequence("Ctrl+C"));
}

TEST(HotKeyOptionTest, KeyEquivalents) {
  // Forward delete keeps its glyph, letters become lower case, and Space and delete become the
  // characters they type.
  EXPECT_EQ(HotKeyOption::parse("⌘⌦")->keyEquivalent(), QStringLiteral("⌦"));
  EXPECT_EQ(HotKeyOption::parse("⌘⇧V")->keyEquivalent(), "v");
  EXPECT_EQ(HotKeyOption::parse("Space")->keyEquivalent(), " ");
  EXPECT_EQ(HotKeyOption::parse("⌘⌫")->keyEquivalent(), "\b");
  EXPECT_EQ(HotKeyOption::keyToken("⌘⇧L"), "L");
  EXPECT_EQ(HotKeyOption::modifierSymbolString(0), "");
}

} // namespace
} // namespace olvu
