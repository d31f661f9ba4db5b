/*
 * Checks compiling, searching from a position, matching at a position and walking over matches.
 * Compiling gives an optional, so each expression is asserted before it is used. Spans are a start
 * and a length, counted from the start of the text wherever the search began.
 */
#include "foundation/text/regex.h"

#include <gtest/gtest.h>

#include <vector>

namespace olvu::text {
namespace {

TEST(RegexTest, AnExpressionThatDoesNotCompileGivesNothing) {
  EXPECT_FALSE(Regex::compile("(unclosed").has_value());
  EXPECT_FALSE(Regex::compile("a{2,1}").has_value());
}

TEST(RegexTest, SearchesWithIcuSemantics) {
  const auto digits = Regex::compile(R"(\d{3})");
  ASSERT_TRUE(digits);
  EXPECT_TRUE(digits->containsMatch(QStringLiteral("x\u0661\u0662\u0663"))); // Arabic-Indic
  EXPECT_TRUE(digits->matchesEntirely("123"));
  EXPECT_FALSE(digits->matchesEntirely("1234"));

  const auto word = Regex::compile("key", Regex::Option::CaseInsensitive);
  ASSERT_TRUE(word);
  EXPECT_EQ(word->firstMatch("a KEY, a key", 2), (TextSpan{2, 3}));
  // Starting at 3, inside KEY, passes over it and finds the key at 9.
  EXPECT_EQ(word->firstMatch("a KEY, a key", 3), (TextSpan{9, 3}));
  // The text has 5 units, so a start at 6 is past its end and gives no match.
  EXPECT_FALSE(word->firstMatch("a KEY", 6).has_value());

  // Anchored at the position, with what precedes it seen by \b.
  const auto start = Regex::compile(R"(\bkey)");
  ASSERT_TRUE(start);
  EXPECT_FALSE(start->matchAt("akey key", 1).has_value());
  // Position 4 is the blank; the key right after it must not be searched for.
  EXPECT_FALSE(start->matchAt("akey key", 4).has_value());
  EXPECT_EQ(start->matchAt("akey key", 5), (TextSpan{5, 3}));

  const auto lines = Regex::compile(R"((?m)^(\w+)(=)?)");
  ASSERT_TRUE(lines);
  std::vector<TextSpan> names;
  std::vector<TextSpan> signs;
  // The number picks the capture group whose span is handed over: 1 is the name, 2 the sign.
  lines->forEachMatch("a=1\nbc\n\U0001F600\nd=", 1, [&](const TextSpan& s) {
    names.push_back(s);
    return true;
  });
  lines->forEachMatch("a=1\nbc", 2, [&](const TextSpan& s) {
    signs.push_back(s);
    return true;
  });
  // Positions are UTF-16 units: the emoji line takes two plus its line break.
  EXPECT_EQ(names, (std::vector<TextSpan>{{0, 1}, {4, 2}, {10, 1}}));
  // The line "bc" has no sign, so its group took no part in the match; it is still reported, as
  // {-1, 0}.
  EXPECT_EQ(signs, (std::vector<TextSpan>{{1, 1}, {-1, 0}}));
}

} // namespace
} // namespace olvu::text
