/*
 * Checks how search text becomes a pattern and where that pattern first matches. Parsing trims the
 * text, detects asterisks and builds a regular expression for wildcard queries; matching goes
 * through firstMatchRange. The expression serves as the reference: random patterns must give the
 * same range both ways, and a long text shows that the matcher avoids the expression's
 * backtracking.
 */
#include "quickpaste/data/quick_paste_search_pattern.h"

#include <QRandomGenerator>
#include <gtest/gtest.h>

namespace olvu {
namespace {

using text::TextRange;

// Gives nullopt both for a query that makes no pattern and for a text without a match.
std::optional<TextRange> firstMatch(const QString& query, const QString& text) {
  const auto pattern = QuickPasteSearchPattern::make(query);
  if (!pattern) return std::nullopt;
  return pattern->firstMatchRange(text);
}

TEST(QuickPasteSearchPattern, ParsesTheSearchText) {
  struct Case {
    QString raw;
    std::optional<QString> query;
    bool wildcard;
    QString expression;
  };
  // Asterisks are paired from the left: "***" is one pair, at least two characters, and one
  // single. Other characters are escaped, so "+" stays literal. A full-width asterisk counts as
  // "*", and blank input, even an ideographic space, makes no pattern.
  const Case cases[] = {
      {QStringLiteral("  \uFF0A \n"), "*", true, "."},
      {"**", "**", true, ".{2,}?"},
      {"a*c", "a*c", true, "a.c"},
      {"a**c", "a**c", true, "a.{2,}?c"},
      {"***", "***", true, ".{2,}?."},
      {"****", "****", true, ".{2,}?.{2,}?"},
      {"1+1*", "1+1*", true, "1\\+1."},
      {" Café ", "Café", false, ""},
      {"", std::nullopt, false, ""},
      {QStringLiteral(" \n\u3000\t"), std::nullopt, false, ""},
  };
  for (const Case& c : cases) {
    const auto pattern = QuickPasteSearchPattern::make(c.raw);
    ASSERT_EQ(pattern.has_value(), c.query.has_value()) << c.raw.toStdString();
    // Both sides are known to be empty here, so there is nothing further to compare.
    if (!pattern) continue;
    EXPECT_EQ(pattern->query, *c.query);
    EXPECT_EQ(pattern->isWildcard, c.wildcard);
    EXPECT_EQ(pattern->wildcardRegex.has_value(), c.wildcard);
    if (c.wildcard) {
      EXPECT_EQ(pattern->wildcardRegex->pattern(), c.expression);
    }
  }
  EXPECT_EQ(QuickPasteSearchPattern::make(QStringLiteral("ÀB\u0130"))->normalizedQuery,
            QStringLiteral("àbi\u0307"));
}

TEST(QuickPasteSearchPattern, FindsTheFirstMatch) {
  struct Case {
    QString query;
    QString text;
    std::optional<TextRange> expected;
  };
  // Ranges are start and length in UTF-16 units, so the emoji case has length 4 for three
  // characters. A single "*" needs exactly one character, which may be a line break; "**" needs
  // two or more. Case is ignored, and plain queries ignore accents too.
  const Case cases[] = {
      {"*", "abc", TextRange{0, 1}},
      {"**", "abc", TextRange{0, 2}},
      {"a*c", "abc", TextRange{0, 3}},
      {"a*c", "a-c", TextRange{0, 3}},
      {"a*c", "ac", std::nullopt},
      {"a*c", "abbc", std::nullopt},
      {"a**c", "abbc", TextRange{0, 4}},
      {"a**c", "xabbbc", TextRange{1, 5}},
      {"a**c", "abc", std::nullopt},
      {"A*C", "abc", TextRange{0, 3}},
      {"1+1*", "1+12", TextRange{0, 4}},
      {"1+1*", "1112", std::nullopt},
      {"a*b", "a\nb", TextRange{0, 3}},
      // One "*" is one character, even outside the basic plane.
      {"a*b", QStringLiteral("a\U0001F600b"), TextRange{0, 4}},
      {"Café", "CAFE", TextRange{0, 4}},
      {"Café", "une cafe", TextRange{4, 4}},
      {"abc", "", std::nullopt},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(firstMatch(c.query, c.text), c.expected)
        << c.query.toStdString() << " in " << c.text.toStdString();
  }
}

// The matcher stands in for the expression: on random texts and patterns both give the same
// first match.
TEST(QuickPasteSearchPattern, MatchesLikeItsRegularExpression) {
  // A fixed seed makes a failing round repeat on the next run.
  QRandomGenerator random(20261214);
  const QStringList textPieces = {
      "a", "b", "A", "B", "c", "\n", QStringLiteral("é"), QStringLiteral("\U0001F600"), " "};
  // "*" is listed twice to make wildcards more frequent; neighbours can also join into longer runs
  // of asterisks.
  const QStringList patternPieces = {"a", "b", "A", "*", "*", "**", "c", QStringLiteral("é")};
  for (int round = 0; round < 3000; ++round) {
    QString text;
    const int textLength = static_cast<int>(random.bounded(14));
    for (int i = 0; i < textLength; ++i)
      text += textPieces[static_cast<int>(random.bounded(textPieces.size()))];
    QString query;
    const int patternLength = 1 + static_cast<int>(random.bounded(5));
    for (int i = 0; i < patternLength; ++i)
      query += patternPieces[static_cast<int>(random.bounded(patternPieces.size()))];
    // A query without an asterisk has no expression to compare against, so one is added.
    if (!query.contains('*')) query += '*';
    const auto pattern = QuickPasteSearchPattern::make(query);
    ASSERT_TRUE(pattern && pattern->wildcardRegex);
    const QRegularExpressionMatch match = pattern->wildcardRegex->match(text);
    const std::optional<TextRange> expected =
        match.hasMatch() && !text.isEmpty()
            ? std::optional(TextRange{match.capturedStart(), match.capturedLength()})
            : std::nullopt;
    ASSERT_EQ(pattern->firstMatchRange(text), expected)
        << query.toStdString() << " in " << text.toStdString();
  }
}

// Several "**" over a long text without a match: the expression backtracks for seconds;
// the matcher answers at once.
TEST(QuickPasteSearchPattern, ManyDoubleAsterisksOverALongTextEnd) {
  const QString text(32 * 1024, QLatin1Char('a'));
  EXPECT_EQ(firstMatch("a**b**c**d", text), std::nullopt);
  // Four letters plus three gaps of at least two characters make 10, the shortest match from the
  // start.
  EXPECT_EQ(firstMatch("a**a**a**a", text), (TextRange{0, 10}));
}

} // namespace
} // namespace olvu
