/*
 * Checks the text helpers for folding, composing, trimming and comparing. Folding drops case,
 * accents or width as asked, by locale, and returns composed text; the sliced form must deliver
 * pieces that join to the same result as folding the composed text whole. Sort keys must order
 * names exactly as the direct comparison does. Tables of input and expected text drive the folding
 * and trimming tests, with the row's name as the test's name.
 */
#include "foundation/heap_return.h"
#include "foundation/text/folding.h"
#include "foundation/text/localized_compare.h"
#include "foundation/text/normalization.h"
#include "foundation/text/trimming.h"

#include <QStringList>

#include <gtest/gtest.h>

namespace olvu::text {
namespace {

constexpr auto kCase = FoldOption::CaseInsensitive;
constexpr auto kDiacritic = FoldOption::DiacriticInsensitive;
constexpr auto kWidth = FoldOption::WidthInsensitive;

struct FoldCase {
  const char* name;
  QString text;
  FoldOption options;
  const char* locale;
  QString expected;
};

class FoldTest : public ::testing::TestWithParam<FoldCase> {};

TEST_P(FoldTest, Folds) {
  const FoldCase& c = GetParam();
  EXPECT_EQ(folded(c.text, c.options, QString::fromLatin1(c.locale)), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Table, FoldTest,
    ::testing::Values(
        FoldCase{"none", "AbC", FoldOption::None, kPosixFoldLocale, "AbC"},
        FoldCase{"caseAscii", "HeLLo", kCase, kPosixFoldLocale, "hello"},
        FoldCase{"caseSharpS", QString::fromUtf8("Straße"), kCase, kPosixFoldLocale, "strasse"},
        FoldCase{"caseGreek", QString::fromUtf8("ΣΊΣΥΦΟΣ"), kCase, kPosixFoldLocale,
                 QString::fromUtf8("σίσυφοσ")},
        FoldCase{"caseKeepsAccent", QString::fromUtf8("CAFÉ"), kCase, kPosixFoldLocale,
                 QString::fromUtf8("café")},
        FoldCase{"turkishDottedI", QString::fromUtf8("İI"), kCase, "tr_TR",
                 QString::fromUtf8("iı")},
        FoldCase{"posixDottedI", "I", kCase, kPosixFoldLocale, "i"},
        FoldCase{"diacritics", QString::fromUtf8("Crème Brûlée"), kDiacritic, "", "Creme Brulee"},
        FoldCase{"diacriticsDecomposedInput", QString::fromUtf8("e\xCC\x81"), kDiacritic, "", "e"},
        FoldCase{"caseAndDiacritics", QString::fromUtf8("ÉCOLE"), kCase | kDiacritic, "", "ecole"},
        FoldCase{"caseDoesNotFoldWidth", QString::fromUtf8("ＡＢＣ"), kCase, "",
                 QString::fromUtf8("ａｂｃ")},
        FoldCase{"widthLatin", QString::fromUtf8("ＡＢＣ１２３"), kWidth, "", "ABC123"},
        FoldCase{"widthHalfKatakana", QString::fromUtf8("ｶﾀｶﾅ"), kWidth, "",
                 QString::fromUtf8("カタカナ")},
        FoldCase{"widthVoicedKatakana", QString::fromUtf8("ｶﾞｷﾞ"), kWidth, "",
                 QString::fromUtf8("ガギ")},
        FoldCase{"widthKeepsLigature", QString::fromUtf8("ﬁ²"), kWidth, "",
                 QString::fromUtf8("ﬁ²")},
        FoldCase{"widthAndCase", QString::fromUtf8("ＨＥＬＬＯ"), kCase | kWidth, "", "hello"},
        FoldCase{"composesResult", QString::fromUtf8("E\xCC\x81"), kCase, "",
                 QString::fromUtf8("é")},
        FoldCase{"han", QString::fromUtf8("中文"), kCase | kDiacritic | kWidth, "",
                 QString::fromUtf8("中文")}),
    [](const auto& info) { return std::string(info.param.name); });

// Folding slice by slice gives the whole text's fold exactly, wherever the slices would end:
// every slice length from one unit up, so each row is cut at every place it can be.
TEST(FoldInSlicesTest, EqualsTheWholeFoldAcrossEverySliceBoundary) {
  // Many rows have places where a careless cut would change the result. In a, U+0302, U+0323 the
  // second mark sorts before the first and the three compose to one letter; conjoining jamo join
  // to a syllable; ｶ and its separate voicing mark become ガ. Cut apart, such parts would stay
  // uncomposed.
  const struct {
    const char* name;
    QString text;
  } rows[] = {
      {"cjk", QString::fromUtf8("中文字符，测试汉字。日本語のテキスト")},
      {"combining marks", QString::fromUtf8("e\u0301E\u0301a\u0302\u0323o\u0308\u0304 x\u0301")},
      {"hangul jamo and syllables", QString::fromUtf8("\u1100\u1161\u11a8한국어\uac00\u11a8 각")},
      {"fullwidth letters", QString::fromUtf8("ＡＢＣ１２３ｘｙｚ　ＤＥＦ")},
      {"half-width voiced kana", QString::fromUtf8("ｶﾞｷﾞｸﾞ ﾊﾟﾋﾟ")},
      {"folds that change length", QString::fromUtf8("STRAẞE straße ﬁne İ\u0301 ŉ")},
      {"emoji", QString::fromUtf8("😀👍🏽👨‍👩‍👧 🇫🇷 ✌️")},
      {"singletons and compatibility", QString::fromUtf8("\u212bngström \u212a 㐀 \uf900")},
      {"greek", QString::fromUtf8("ΣΊΣΥΦΟΣ α\u0345 ᾳ")},
      {"mixed", QString::fromUtf8("Café au LAIT ｶﾞ 한국 😀 ＳＳ")},
      {"lone surrogates", QStringLiteral("a") + QChar(0xD800) + QStringLiteral("b") +
                              QChar(0xDC00) + QStringLiteral("c") + QChar(0xD83D)},
  };
  const struct {
    FoldOption options;
    const char* locale;
  } folds[] = {
      {kCase | kWidth, kPosixFoldLocale}, {kCase, "tr_TR"}, {kWidth, ""}, {FoldOption::None, ""},
      {kCase | kDiacritic, ""},
  };
  for (const auto& row : rows) {
    for (const auto& fold : folds) {
      const QString locale = QString::fromLatin1(fold.locale);
      // The reference is composed first and then folded, since the sliced form takes the raw text
      // and does both.
      const QString whole = folded(composedNfc(row.text), fold.options, locale);
      for (qsizetype length = 1; length <= row.text.size(); ++length) {
        QString joined;
        int pieces = 0;
        forEachComposedFoldedSlice(
            row.text, fold.options, locale,
            [&](QStringView piece) {
              joined += piece;
              ++pieces;
            },
            length);
        ASSERT_EQ(joined, whole) << row.name << ", options " << unsigned(fold.options)
                                 << ", slices of " << length;
        // Dropping accents is not split: with this option the callback gets the whole text at
        // once, even for slices of one unit.
        if (fold.options == (kCase | kDiacritic)) {
          EXPECT_EQ(pieces, 1);
        }
      }
    }
  }
  // It does cut: a long text is never folded in one piece.
  int pieces = 0;
  // Two units repeated 5,000 times are 10,000, and slices of 1,000 make ten pieces; this Han text
  // has no marks that would move a cut.
  forEachComposedFoldedSlice(
      QString::fromUtf8("汉字").repeated(5'000), kCase | kWidth, kPosixFoldLocale,
      [&](QStringView) { ++pieces; }, 1'000);
  EXPECT_EQ(pieces, 10);
}

// By default a piece, its UTF-16 copies in ICU (which grow past their length) and its UTF-8
// form all stay under the size from which the allocator maps and unmaps every block: a large
// copied text is folded in reused memory, not with a mapping and an unmapping per copy.
TEST(FoldInSlicesTest, DefaultPiecesStayUnderTheAllocatorsOwnMappingSize) {
  qsizetype longest = 0;
  forEachComposedFoldedSlice(QString::fromUtf8("汉字").repeated(100'000), kCase | kWidth,
                             kPosixFoldLocale,
                             [&](QStringView piece) { longest = std::max(longest, piece.size()); });
  // Guards against a callback that never ran, as 0 would pass both limits below.
  EXPECT_GT(longest, 0);
  // Two bytes per unit, doubled for the growth of ICU's copies.
  EXPECT_LE(longest * qsizetype(sizeof(char16_t)) * 2, HeapReturn::kOwnMappingBytes);
  // Three bytes per unit is the most UTF-8 can need: a surrogate pair takes four bytes for two
  // units.
  EXPECT_LE(longest * 3, HeapReturn::kOwnMappingBytes);
}

TEST(NormalizationTest, ComposesAndDecomposes) {
  const QString decomposed = QString::fromUtf8("e\xCC\x81");
  const QString composed = QString::fromUtf8("é");
  EXPECT_EQ(composedNfc(decomposed), composed);
  EXPECT_EQ(decomposedNfd(composed), decomposed);
  EXPECT_EQ(composedNfc(QString()), QString());
}

struct TrimCase {
  const char* name;
  QString text;
  QString expected;
};

class TrimTest : public ::testing::TestWithParam<TrimCase> {};

TEST_P(TrimTest, TrimsUnicodeWhitespaceAndNewlines) {
  EXPECT_EQ(trimmedWhitespaceAndNewlines(GetParam().text), GetParam().expected);
}

// Inner spaces stay, since trimming works on the ends. U+200B has no width but isn't white space
// in Unicode, so it is kept, while U+0085, U+00A0 and U+3000 are removed.
INSTANTIATE_TEST_SUITE_P(
    Table, TrimTest,
    ::testing::Values(
        TrimCase{"ascii", " \t\r\n a b \n", "a b"},
        TrimCase{"ideographicSpace", QString::fromUtf8("\u3000中\u3000"), QString::fromUtf8("中")},
        TrimCase{"noBreakAndNel", QString::fromUtf8("\u00a0x\u0085"), "x"},
        TrimCase{"lineSeparators", QString::fromUtf8("\u2028x\u2029"), "x"},
        TrimCase{"zeroWidthKept", QString::fromUtf8("\u200bx"), QString::fromUtf8("\u200bx")},
        TrimCase{"onlyBlanks", " \n\t ", ""}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(LocalizedCompareTest, NumbersByValueCaseIgnored) {
  // Digit runs compare by value: 2 is less than 10, though character by character 1 comes before
  // 2. The C locale must do so as well.
  EXPECT_LT(localizedStandardCompare("App 2", "App 10", "en_US"), 0);
  EXPECT_LT(localizedStandardCompare("App 2", "App 10", "C"), 0);
  EXPECT_EQ(localizedStandardCompare("readme", "README", "en_US"), 0);
  EXPECT_NE(localizedStandardCompare("cafe", QString::fromUtf8("café"), "en_US"), 0);
  // By code point B (66) would come before a (97); with an empty locale the letters must still
  // decide.
  EXPECT_LT(localizedStandardCompare("apple", "Banana", ""), 0);
}

// Sorting by keys must give the comparison's order, ties included (a tie lets the next
// criterion decide), in every locale the keys are made for.
TEST(LocalizedCompareTest, SortKeysOrderAsTheComparison) {
  const QStringList names = {"App 2",
                             "App 10",
                             "app 2",
                             "readme",
                             "README",
                             "cafe",
                             QString::fromUtf8("café"),
                             "Cafe",
                             "",
                             "Zebra",
                             QString::fromUtf8("Éclair"),
                             QString::fromUtf8("微信"),
                             QString::fromUtf8("网易云音乐"),
                             "a",
                             "ab",
                             "a b",
                             "10",
                             "9"};
  for (const char* locale : {"en_US", "C", "zh_CN", "de_DE"}) {
    // Every ordered pair is tried, a name with itself included, so ties and both directions are
    // covered: 18 * 18 = 324 pairs per locale.
    for (const QString& a : names) {
      for (const QString& b : names) {
        const int byCompare = localizedStandardCompare(a, b, locale);
        const QByteArray keyA = localizedStandardSortKey(a, locale);
        const QByteArray keyB = localizedStandardSortKey(b, locale);
        const int byKey = keyA < keyB ? -1 : keyB < keyA ? 1 : 0;
        // Only the sign of the comparison counts, so it is reduced to -1, 0 or 1 to match the
        // value made from the byte order of the keys.
        EXPECT_EQ(byKey, (byCompare > 0) - (byCompare < 0))
            << locale << ": " << a.toStdString() << " vs " << b.toStdString();
      }
    }
  }
}

} // namespace
} // namespace olvu::text
