/*
 * Checks that text is counted, split and cut by grapheme cluster and not by UTF-16 unit. A table
 * drives one parameterized test that puts the same text through counting, cutting and splitting,
 * so the three have to agree on where clusters end. A second test does the cutting alone, on texts
 * of hundreds or thousands of units.
 */
#include "foundation/text/graphemes.h"

#include <gtest/gtest.h>

namespace olvu::text {
namespace {

struct GraphemeCase {
  const char* name;
  QString text;
  // Length in clusters, not in QString units: kFamily + "ab" has 8 + 2 = 10 units and counts 3.
  qsizetype count;
  // Zero and negative cuts must give an empty prefix, a cut past the end the whole text.
  qsizetype cut;
  QString prefix;
};

class GraphemeTest : public ::testing::TestWithParam<GraphemeCase> {};

TEST_P(GraphemeTest, CountsAndCutsWholeClusters) {
  const GraphemeCase& c = GetParam();
  EXPECT_EQ(graphemeCount(c.text), c.count);
  EXPECT_EQ(graphemePrefix(c.text, c.cut), c.prefix);
  // Joined with nothing between them, the pieces must give the text back, so no unit may be lost
  // or added at a boundary.
  EXPECT_EQ(graphemes(c.text).join(QString()), c.text);
  EXPECT_EQ(graphemes(c.text).size(), c.count);
}

const QString kFamily = QString::fromUtf8("\xF0\x9F\x91\xA8\xE2\x80\x8D\xF0\x9F\x91\xA9\xE2\x80\x8D"
                                          "\xF0\x9F\x91\xA7"); // man ZWJ woman ZWJ girl
// Four units, two for each regional indicator. Two flags in a row are four indicators, which must
// pair up as 2 clusters.
const QString kFlag = QString::fromUtf8("\xF0\x9F\x87\xA8\xF0\x9F\x87\xB3");  // regional C N
const QString kThumb = QString::fromUtf8("\xF0\x9F\x91\x8D\xF0\x9F\x8F\xBD"); // with skin tone
const QString kEAcute = QString::fromUtf8("e\xCC\x81");                       // e + U+0301

INSTANTIATE_TEST_SUITE_P(
    Table, GraphemeTest,
    ::testing::Values(GraphemeCase{"empty", "", 0, 3, ""},
                      GraphemeCase{"ascii", "abcdef", 6, 3, "abc"},
                      GraphemeCase{"cutZero", "abc", 3, 0, ""},
                      GraphemeCase{"cutNegative", "abc", 3, -1, ""},
                      GraphemeCase{"cutPastEnd", "abc", 3, 10, "abc"},
                      GraphemeCase{"combining", kEAcute + kEAcute + "x", 3, 1, kEAcute},
                      GraphemeCase{"zwjFamily", kFamily + "ab", 3, 1, kFamily},
                      GraphemeCase{"flags", kFlag + kFlag, 2, 1, kFlag},
                      GraphemeCase{"skinTone", "a" + kThumb + "b", 3, 2, "a" + kThumb},
                      GraphemeCase{"crlf", "a\r\nb", 3, 2, "a\r\n"},
                      GraphemeCase{"han", QString::fromUtf8("中文名字测试甲乙"), 8, 6,
                                   QString::fromUtf8("中文名字测试")}),
    [](const auto& info) { return std::string(info.param.name); });

// Long texts are cut from a window; the result must match cutting the whole text, also
// when the window ends inside a cluster or a surrogate pair.
TEST(GraphemePrefixTest, LongTextsCutLikeShortOnes) {
  const QString thumbs = kThumb.repeated(2000); // 4 UTF-16 units per cluster
  EXPECT_EQ(graphemePrefix(thumbs, 300), kThumb.repeated(300));
  // The leading letter moves every surrogate pair to an odd offset; 17 clusters are 1 + 16 * 4 =
  // 65 units.
  EXPECT_EQ(graphemePrefix("a" + thumbs, 17), "a" + kThumb.repeated(16));
  EXPECT_EQ(graphemePrefix(thumbs, 5000), thumbs);
  const QString marks = "a" + QString(500, QChar(0x0301)) + "b";
  EXPECT_EQ(graphemePrefix(marks, 1), marks.left(501));
  EXPECT_EQ(graphemePrefix(QString(10000, 'x'), 256).size(), 256);
}

} // namespace
} // namespace olvu::text
