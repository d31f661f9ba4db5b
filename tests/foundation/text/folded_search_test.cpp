/*
 * Checks a search that ignores case and accents but answers with a range, start and length in
 * UTF-16 units, of the original text.
 */
#include "foundation/text/folded_search.h"

#include <gtest/gtest.h>

namespace olvu::text {
namespace {

constexpr auto kCaseAndMarks = FoldOption::CaseInsensitive | FoldOption::DiacriticInsensitive;

struct FindCase {
  const char* name;
  QString text;
  QString query;
  const char* locale;
  std::optional<TextRange> expected;
};

TEST(FoldedFind, FindsTheRangeOfTheUnfoldedText) {
  // Folding can change the length, so a match has to be mapped back. "Straße" folds to "strasse";
  // "se" is found at 5, in the second half of the folded ß, and the range widens to the whole
  // letter: start 4, length 2. The emoji takes two units, so with the space "Hello" starts at 3. A
  // query of a lone accent folds to nothing and, like an empty query, matches nothing.
  const FindCase cases[] = {
      {"plain", "say hello", "hello", "en_US", TextRange{4, 5}},
      {"case", "CAFE au lait", "Café", "en_US", TextRange{0, 4}},
      {"accent in the text", "un café", "cafe", "en_US", TextRange{3, 4}},
      // A combining accent belongs to its letter: the range covers both units.
      {"combining mark", QStringLiteral("cafe\u0301!"), "cafe", "en_US", TextRange{0, 5}},
      {"after an emoji", QStringLiteral("\U0001F600 Hello"), "hello", "en_US", TextRange{3, 5}},
      // A letter that folds to two covers itself, wherever the match falls inside it.
      {"sharp s", QStringLiteral("Stra\u00DFe"), "strasse", "en_US", TextRange{0, 6}},
      {"inside sharp s", QStringLiteral("Stra\u00DFe"), "se", "en_US", TextRange{4, 2}},
      {"turkic dotless", QStringLiteral("KIR"), QStringLiteral("k\u0131r"), "tr_TR",
       TextRange{0, 3}},
      {"turkic keeps i apart", QStringLiteral("KIR"), "kir", "tr_TR", std::nullopt},
      {"absent", "hello", "world", "en_US", std::nullopt},
      {"empty query", "hello", "", "en_US", std::nullopt},
      {"query of only a mark", "hello", QStringLiteral("\u0301"), "en_US", std::nullopt},
      {"empty text", "", "a", "en_US", std::nullopt},
  };
  for (const FindCase& c : cases) {
    EXPECT_EQ(foldedFind(c.text, c.query, kCaseAndMarks, QString::fromLatin1(c.locale)), c.expected)
        << c.name;
  }
}

} // namespace
} // namespace olvu::text
