/*
 * Checks that hexColor() accepts exactly six hex digits, after trimming and one optional "#", and
 * otherwise returns the caller's fallback.
 */
#include "model/hex_color.h"

#include <gtest/gtest.h>

namespace olvu {
namespace {

TEST(HexColor, OnlySixHexDigitsMakeAColour) {
  const QColor fallback(Qt::white);
  // "0x80FF" and "+180FF" are six characters long, so neither a length check nor a lenient number
  // parser would refuse them.
  struct Case {
    const char* text;
    QColor expected;
  } cases[] = {
      {"0180FF", QColor(0x01, 0x80, 0xFF)},
      {"  #0180ff\t", QColor(0x01, 0x80, 0xFF)},
      {"", fallback},
      {"#FFF", fallback},
      {"0180FF80", fallback},
      {"01 80F", fallback},
      {"0x80FF", fallback},
      {"+180FF", fallback},
      {"GG80FF", fallback},
      {"##0180FF", fallback},
  };
  for (const Case& c : cases)
    EXPECT_EQ(hexColor(QString::fromLatin1(c.text), fallback), c.expected) << c.text;
}

} // namespace
} // namespace olvu
