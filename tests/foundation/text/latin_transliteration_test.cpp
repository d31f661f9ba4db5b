/*
 * Checks the romanization of Han text and the removal of marks from the result. Each table row
 * runs the two steps in sequence, and a last test calls the conversion from pool threads in
 * parallel.
 */
#include "foundation/text/latin_transliteration.h"

#include <QFuture>
#include <QtConcurrent>
#include <gtest/gtest.h>

namespace olvu::text {
namespace {

struct LatinCase {
  const char* name;
  QString text;
  QString latin;
  // The romanized text without its marks: tone marks go, and so does the accent of a word that was
  // Latin from the start.
  QString stripped;
};

class LatinTest : public ::testing::TestWithParam<LatinCase> {};

TEST_P(LatinTest, TransliteratesAndStrips) {
  const LatinCase& c = GetParam();
  const QString latin = transliteratedToLatin(c.text);
  EXPECT_EQ(latin, c.latin);
  // Strips the actual output, not c.latin, so a wrong romanization can fail both checks.
  EXPECT_EQ(strippedCombiningMarks(latin), c.stripped);
}

INSTANTIATE_TEST_SUITE_P(
    Table, LatinTest,
    ::testing::Values(
        LatinCase{"empty", "", "", ""},
        LatinCase{"latinUnchanged", "Hello World 42", "Hello World 42", "Hello World 42"},
        LatinCase{"han", QString::fromUtf8("中文"), QString::fromUtf8("zhōng wén"), "zhong wen"},
        LatinCase{"hanName", QString::fromUtf8("微信"), QString::fromUtf8("wēi xìn"), "wei xin"},
        LatinCase{"mixed", QString::fromUtf8("QQ音乐"), QString::fromUtf8("QQ yīn lè"),
                  "QQ yin le"},
        LatinCase{"accentedLatin", QString::fromUtf8("Café"), QString::fromUtf8("Café"), "Cafe"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(LatinTransliterationTest, WorksFromManyThreadsAtOnce) {
  // The mapped function ignores its argument, so this list only sets the number of calls.
  QList<int> inputs(64);
  const QList<QString> results = QtConcurrent::blockingMapped(
      inputs, [](int) { return transliteratedToLatin(QString::fromUtf8("中文")); });
  for (const QString& r : results)
    EXPECT_EQ(r, QString::fromUtf8("zhōng wén"));
}

} // namespace
} // namespace olvu::text
