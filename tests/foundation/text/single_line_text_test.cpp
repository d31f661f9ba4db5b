/*
 * Checks two ways of shortening text: folding white space into single blanks, and cutting at a
 * byte limit without leaving part of a character. Each test walks a local table and prints the
 * input or limit that failed.
 */
#include "foundation/text/single_line_text.h"

#include <gtest/gtest.h>

namespace olvu::text {
namespace {

TEST(SingleLineText, CollapsesEveryWhitespaceRunAndTrims) {
  const struct {
    QString in;
    QString out;
  } cases[] = {
      {QStringLiteral("a\r\nb\tc"), QStringLiteral("a b c")},
      {QStringLiteral("  \n lead and trail \r "), QStringLiteral("lead and trail")},
      {QStringLiteral("wide\u3000space\u00A0nbsp"), QStringLiteral("wide space nbsp")},
      {QStringLiteral("line\u2028sep"), QStringLiteral("line sep")},
      {QStringLiteral(" \n\t "), QString()},
  };
  for (const auto& c : cases)
    EXPECT_EQ(collapsedToSingleLine(c.in), c.out) << c.in.toStdString();
}

TEST(SingleLineText, Utf8PrefixCutsAtTheByteCap) {
  const QString mixed = QStringLiteral("ab中😀"); // 1 + 1 + 3 + 4 bytes
  const struct {
    qsizetype maxBytes;
    // Decides about a character the limit falls inside: Drop leaves it out, Replace puts U+FFFD in
    // its place. A limit between two characters, such as 2, adds nothing in either mode.
    SplitCharacter split;
    QString out;
  } cases[] = {
      {9, SplitCharacter::Drop, mixed},
      {5, SplitCharacter::Drop, QStringLiteral("ab中")},
      {4, SplitCharacter::Drop, QStringLiteral("ab")},
      {8, SplitCharacter::Drop, QStringLiteral("ab中")},
      {4, SplitCharacter::Replace, QStringLiteral("ab\uFFFD")},
      {8, SplitCharacter::Replace, QStringLiteral("ab中\uFFFD")},
      {2, SplitCharacter::Replace, QStringLiteral("ab")},
      {0, SplitCharacter::Drop, QString()},
  };
  // With Replace the result can exceed the limit: at 4 the expected text takes 2 + 3 = 5 bytes.
  for (const auto& c : cases)
    EXPECT_EQ(utf8Prefix(mixed, c.maxBytes, c.split), c.out) << c.maxBytes;
}

} // namespace
} // namespace olvu::text
