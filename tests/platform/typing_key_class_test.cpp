#include "platform/typing_key_class.h"

#include <gtest/gtest.h>

namespace olvu {
namespace {

TEST(TypingKeyClassTest, KeysThatTypeCountUnlessACommandModifierIsHeld) {
  struct Row {
    quint32 keysym;
    Qt::KeyboardModifiers held;
    bool counts;
  };
  const Row rows[] = {
      {'a', {}, true},
      {'A', Qt::ShiftModifier, true},
      {' ', {}, true},
      {0xe9, {}, true},       // é
      {0x06c1, {}, true},     // Cyrillic a
      {0x01004e2d, {}, true}, // a Unicode keysym
      {0xff0d, {}, true},     // Return
      {0xff08, {}, true},     // BackSpace
      {0xffb5, {}, true},     // KP_5
      {'c', Qt::ControlModifier, false},
      {'x', Qt::AltModifier, false},
      {'v', Qt::MetaModifier, false},
      {0xff1b, {}, false}, // Escape
      {0xff51, {}, false}, // Left
      {0xff54, {}, false}, // Down
      {0xff50, {}, false}, // Home
      {0xff57, {}, false}, // End
      {0xff55, {}, false}, // Page Up
      {0xff56, {}, false}, // Page Down
      {0xffe1, {}, false}, // Shift_L alone
      {0xffbe, {}, false}, // F1
      {0, {}, false},      // no keysym
  };
  for (const Row& row : rows)
    EXPECT_EQ(countsAsTypingKey(row.keysym, row.held), row.counts) << std::hex << row.keysym;
}

} // namespace
} // namespace olvu
