#include "analysis/sensitive_content_masking_policy.h"

#include <gtest/gtest.h>

namespace olvu {
namespace {

SensitiveContentMatch tokenMatch(qsizetype location, qsizetype length) {
  return {QUuid::createUuid(), {location, length}, SensitiveContentKind::Token};
}

QString blocks(int count) {
  return QString(count, QChar(u'\u2588'));
}

struct MaskingCase {
  const char* name;
  QString text;
  bool enabled;
  SensitiveContentMatches matches;
  SensitiveContentRevealRanges revealed;
  QString expected;
};

class MaskingTest : public ::testing::TestWithParam<MaskingCase> {};

TEST_P(MaskingTest, MasksUnrevealedSpans) {
  const MaskingCase& c = GetParam();
  EXPECT_EQ(SensitiveContentMaskingPolicy::maskedString(c.text, c.enabled, c.matches, c.revealed),
            c.expected);
}

const QString kForty(40, u'x');
const QString kFlags = QStringLiteral("\U0001F1E8\U0001F1F3\U0001F1EF\U0001F1F5"); // 2 clusters

INSTANTIATE_TEST_SUITE_P(
    Table, MaskingTest,
    ::testing::Values(
        MaskingCase{"disabled", "pw=ab", false, {tokenMatch(3, 2)}, {}, "pw=ab"},
        MaskingCase{"noMatches", "pw=ab", true, {}, {{3, 2}}, "pw=ab"},
        MaskingCase{
            "twoBecomeFour", "pw=ab;", true, {tokenMatch(3, 2)}, {}, "pw=" + blocks(4) + ";"},
        MaskingCase{
            "sevenStaySeven", "k=abcdefg.", true, {tokenMatch(2, 7)}, {}, "k=" + blocks(7) + "."},
        MaskingCase{
            "fortyBecomeTwelve", "k=" + kForty, true, {tokenMatch(2, 40)}, {}, "k=" + blocks(12)},
        MaskingCase{
            "clustersNotUnits", "k=" + kFlags, true, {tokenMatch(2, 8)}, {}, "k=" + blocks(4)},
        MaskingCase{"twoSpans",
                    "a=123456 b=12",
                    true,
                    {tokenMatch(2, 6), tokenMatch(11, 2)},
                    {},
                    "a=" + blocks(6) + " b=" + blocks(4)},
        MaskingCase{"exactRevealKeepsText",
                    "a=123456 b=12",
                    true,
                    {tokenMatch(11, 2), tokenMatch(2, 6)},
                    {{2, 6}},
                    "a=123456 b=" + blocks(4)},
        MaskingCase{"revealOfOtherLengthDoesNothing",
                    "a=123456",
                    true,
                    {tokenMatch(2, 6)},
                    {{2, 5}},
                    "a=" + blocks(6)},
        MaskingCase{"pastTheEndLeftUnmasked",
                    "a=1234 b=56",
                    true,
                    {tokenMatch(2, 4), tokenMatch(9, 5)},
                    {},
                    "a=" + blocks(4) + " b=56"},
        MaskingCase{"cutThroughCharacterLeftUnmasked",
                    "k=" + kFlags,
                    true,
                    {tokenMatch(2, 3)},
                    {},
                    "k=" + kFlags}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(RevealStateTest, BelongsToOneItem) {
  const QUuid first = QUuid::createUuid();
  const QUuid second = QUuid::createUuid();
  SensitiveContentRevealState state;
  EXPECT_TRUE(state.effectiveRanges(first).isEmpty());

  state.resetIfItemChanged(first);
  state.revealedRanges.insert({2, 6});
  state.resetIfItemChanged(first);
  EXPECT_EQ(state.effectiveRanges(first), SensitiveContentRevealRanges({{2, 6}}));
  EXPECT_TRUE(state.effectiveRanges(second).isEmpty());

  state.resetIfItemChanged(std::nullopt);
  EXPECT_TRUE(state.revealedRanges.isEmpty());
  state.resetIfItemChanged(second);
  state.revealedRanges.insert({1, 1});
  state.resetIfItemChanged(first);
  EXPECT_EQ(state, (SensitiveContentRevealState{first, {}}));
}

} // namespace
} // namespace olvu
