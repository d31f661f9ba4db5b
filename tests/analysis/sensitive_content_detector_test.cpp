#include "analysis/sensitive_content_detector.h"

#include <gtest/gtest.h>

#include <vector>

namespace olvu {
namespace {

using Kind = SensitiveContentKind;

struct Span {
  qsizetype location;
  qsizetype length;
  Kind kind;
};

struct DetectorCase {
  const char* name;
  QString text;
  std::vector<Span> expected;
};

class SensitiveContentDetectorTest : public ::testing::TestWithParam<DetectorCase> {};

TEST_P(SensitiveContentDetectorTest, FindsExactlyTheSensitiveSpans) {
  const DetectorCase& c = GetParam();
  const SensitiveContentMatches found = SensitiveContentDetector::matches(c.text);
  ASSERT_EQ(found.size(), qsizetype(c.expected.size()));
  for (size_t i = 0; i < c.expected.size(); ++i) {
    const Span& want = c.expected[i];
    EXPECT_EQ(found[i].range.location, want.location) << i;
    EXPECT_EQ(found[i].range.length, want.length) << i;
    EXPECT_EQ(toRaw(found[i].kind), toRaw(want.kind)) << i;
  }
}

const QString kPem = "-----BEGIN RSA PRIVATE KEY-----\nMIIabc\n-----END RSA PRIVATE KEY-----";

// A hit and a near miss for every row of the table, in table order, then the card checks.
INSTANTIATE_TEST_SUITE_P(
    Rows, SensitiveContentDetectorTest,
    ::testing::Values(
        DetectorCase{"empty", "", {}},
        DetectorCase{"pemBlock", "key:\n" + kPem + "\n", {{5, kPem.size(), Kind::PrivateKey}}},
        DetectorCase{"pemBlockLowerCase",
                     "-----begin private key-----\nx\n-----end private key-----",
                     {{0, 55, Kind::PrivateKey}}},
        DetectorCase{
            "pemPublicKey", "-----BEGIN PUBLIC KEY-----\nMIIabc\n-----END PUBLIC KEY-----", {}},
        DetectorCase{"pemBeginWithoutEnd", "-----BEGIN PRIVATE KEY-----\nMIIabc", {}},
        DetectorCase{"password", "password=hunter22", {{9, 8, Kind::Password}}},
        DetectorCase{"databasePassword", "DATABASE_PASSWORD: s3cr3t!", {{19, 7, Kind::Password}}},
        DetectorCase{"passwordTooShort", "password=abc", {}},
        DetectorCase{"passwordQuoted", "password=\"hunter22\"", {}},
        DetectorCase{"tokenAssignment", "access_token: abcdefgh1234", {{14, 12, Kind::Token}}},
        DetectorCase{"tokenTooShort", "token=short", {}},
        DetectorCase{
            "bearer", "Authorization: Bearer abcdefghijklmnop1234", {{22, 20, Kind::Token}}},
        DetectorCase{"bearerTooShort", "Bearer abc123", {}},
        DetectorCase{"aiKey", "use sk-abcdefghijkl1234", {{4, 19, Kind::ApiKey}}},
        DetectorCase{"aiKeyTooShort", "use sk-abcdefg", {}},
        DetectorCase{"awsKey", "AKIAIOSFODNN7EXAMPLE", {{0, 20, Kind::ApiKey}}},
        DetectorCase{"awsKeyTooShort", "AKIAIOSFODNN7", {}},
        DetectorCase{"awsTemporaryKey", "id ASIAY34FZKBOKMUTVV7A", {{3, 20, Kind::ApiKey}}},
        DetectorCase{"awsTemporaryKeyLowerCase", "id asiaY34FZKBOKMUTVV7A", {}},
        DetectorCase{"googleKey", "AIzaSyA1234567890abcdefghij", {{0, 27, Kind::ApiKey}}},
        DetectorCase{"googleKeyTooShort", "AIzaSy123", {}},
        DetectorCase{
            "githubFineGrained", "github_pat_11ABCDEFG0123456789abcdef", {{0, 36, Kind::ApiKey}}},
        DetectorCase{"githubFineGrainedTooShort", "github_pat_short", {}},
        DetectorCase{
            "githubClassic", "ghp_abcdefghijklmnopqrstuvwxyz0123", {{0, 34, Kind::ApiKey}}},
        DetectorCase{"githubClassicTooShort", "ghp_abc", {}},
        DetectorCase{"stripeRestricted", "rk_live_abcdefghijkl1234", {{0, 24, Kind::ApiKey}}},
        DetectorCase{"stripeTestMode", "sk_test_abcdefghijkl1234", {}},
        DetectorCase{"slack", "xoxb-123456789012-abcdef", {{0, 24, Kind::ApiKey}}},
        DetectorCase{"slackUnknownType", "xoxz-123456789012-abcdef", {}},
        DetectorCase{"jwt",
                     "eyJhbGciOiJIUzI1NiJ9.eyJzdWIiOiIxMjM0In0.abcdefgh_ijkl",
                     {{0, 54, Kind::Token}}},
        DetectorCase{"jwtAfterFailedStarts",
                     "eyJab-eyJab eyJhbGciOiJIUzI1NiJ9.eyJzdWIiOiIxMjM0In0.abcdefgh_ijkl-",
                     {{12, 54, Kind::Token}}},
        DetectorCase{"jwtShortPart", "eyJhbGciOiJIUzI1NiJ9.short.abcdefghij", {}},
        DetectorCase{"urlCredential",
                     "https://x.test/cb?code=abc123&state=1",
                     {{23, 6, Kind::UrlCredential}}},
        DetectorCase{"urlOtherParameter", "https://x.test/cb?state=abc123", {}},
        DetectorCase{"urlTokenNotAnAssignment",
                     "https://x.test/?token=abcdefgh1234",
                     {{22, 12, Kind::UrlCredential}}},
        DetectorCase{
            "cardWithTrailingSpace", "card 4111 1111 1111 1111 ok", {{5, 20, Kind::BankCard}}},
        DetectorCase{"cardWithHyphens", "4111-1111-1111-1111", {{0, 19, Kind::BankCard}}},
        DetectorCase{"cardFailsLuhn", "4111 1111 1111 1112", {}},
        DetectorCase{
            "serviceKeyAsSecretIsToken", "secret=sk-abcdefghijkl1234", {{7, 19, Kind::Token}}},
        DetectorCase{"twoSpansInOrder",
                     "ghp_abcdefghijklmnopqrstuvwxyz0123 password: hunter22",
                     {{0, 34, Kind::ApiKey}, {45, 8, Kind::Password}}}),
    [](const auto& info) { return std::string(info.param.name); });

// Card candidates: Luhn, length, and the mobile and ID shapes that must not count as cards.
INSTANTIATE_TEST_SUITE_P(
    Cards, SensitiveContentDetectorTest,
    ::testing::Values(
        DetectorCase{"thirteenDigitCard", "4222222222222", {{0, 13, Kind::BankCard}}},
        DetectorCase{"sixteenZeros", "0000 0000 0000 0000", {}},
        DetectorCase{"runOfTwentyDigits", "12345678901234567890", {}},
        DetectorCase{"mobileWithCountryCode", "8613812345678", {}},
        DetectorCase{"nationalId", "110101199003071235", {}},
        DetectorCase{"nationalIdEndingInX", "11010119900307003X", {}},
        DetectorCase{"idShapeWithBadMonthIsACard", "110101199013071209", {{0, 18, Kind::BankCard}}},
        DetectorCase{"arabicIndicDigits",
                     QStringLiteral("\u0664\u0662\u0662\u0662\u0662\u0662"
                                    "\u0662\u0662\u0662\u0662\u0662\u0662"
                                    "\u0662"),
                     {{0, 13, Kind::BankCard}}}),
    [](const auto& info) { return std::string(info.param.name); });

SensitiveContentMatch match(qsizetype location, qsizetype length, Kind kind = Kind::Token) {
  return {QUuid::createUuid(), {location, length}, kind};
}

struct CoalescingCase {
  const char* name;
  SensitiveContentMatches input;
  SensitiveContentMatches expected;
};

class CoalescingTest : public ::testing::TestWithParam<CoalescingCase> {};

TEST_P(CoalescingTest, KeepsTheLongerOfOverlappingSpans) {
  EXPECT_EQ(SensitiveContentDetector::coalesced(GetParam().input), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Table, CoalescingTest,
    ::testing::Values(
        CoalescingCase{"longerReplaces", {match(0, 5), match(2, 10)}, {match(2, 10)}},
        CoalescingCase{"containedDropped", {match(2, 3), match(0, 10)}, {match(0, 10)}},
        CoalescingCase{"touchingKept", {match(5, 3), match(0, 5)}, {match(0, 5), match(5, 3)}},
        CoalescingCase{
            "equalLengthKeepsFirst", {match(0, 4), match(2, 4, Kind::ApiKey)}, {match(0, 4)}},
        CoalescingCase{"equalRangeKeepsEarlierRow",
                       {match(3, 6, Kind::Token), match(3, 6, Kind::ApiKey)},
                       {match(3, 6, Kind::Token)}},
        CoalescingCase{"comparedWithLastKeptOnly",
                       {match(0, 10), match(8, 4), match(11, 3)},
                       {match(0, 10), match(11, 3)}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(SensitiveContentTableTest, HoldsAllFifteenRows) {
  EXPECT_EQ(SensitiveContentDetector::patternCount(), 15);
}

// Many begin lines and no end: the block row gives up after the first begin, and the rows
// after it still run.
TEST(SensitiveContentTableTest, BeginLinesWithoutEndYieldNoBlock) {
  const QString text =
      QStringLiteral("-----BEGIN PRIVATE KEY-----\n").repeated(2000) + "password=hunter22";
  const SensitiveContentMatches found = SensitiveContentDetector::matches(text);
  ASSERT_EQ(found.size(), 1);
  EXPECT_EQ(found[0].kind, Kind::Password);
}

// After a complete block, a later begin with its own end is still found.
TEST(SensitiveContentTableTest, FindsEveryCompleteBlock) {
  const QString text = kPem + "\n-----BEGIN PRIVATE KEY-----\n" + kPem;
  const SensitiveContentMatches found = SensitiveContentDetector::matches(text);
  ASSERT_EQ(found.size(), 2);
  EXPECT_EQ(found[0].range.location, 0);
  EXPECT_EQ(found[1].range.location, kPem.size() + 1);
  EXPECT_EQ(found[1].range.length, text.size() - kPem.size() - 1);
}

} // namespace
} // namespace olvu
