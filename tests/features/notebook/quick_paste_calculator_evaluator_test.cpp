/*
 * Checks the calculator that turns one expression into a displayed result. The tables go through a
 * shared helper that normalises the input, evaluates it for the en_US locale, and compares the
 * text and the approximate flag, or expects no result at all. The final test calls the number
 * reader directly.
 */
#include "features/notebook/quick_paste_calculator_evaluator.h"

#include <gtest/gtest.h>

namespace olvu {
namespace {

namespace Calculator = QuickPasteCalculatorEvaluator;

// An empty optional in text means the expression must give no result; the approximate flag is then
// not looked at.
struct Case {
  QString input;
  std::optional<QString> text;
  bool approximate = false;
  bool grouping = false;
};

void expectCases(const std::vector<Case>& cases) {
  for (const Case& c : cases) {
    const auto result = Calculator::evaluateNormalizedExpression(
        Calculator::normalizedExpression(c.input), c.grouping, QStringLiteral("en_US"));
    // Has to be fatal, since the code below dereferences both optionals. It leaves the helper, so
    // the rest of that table is not run after a mismatch.
    ASSERT_EQ(result.has_value(), c.text.has_value()) << c.input.left(80).toStdString();
    if (!result) continue;
    EXPECT_EQ(result->text, *c.text) << c.input.left(80).toStdString();
    EXPECT_EQ(result->isApproximate, c.approximate) << c.input.left(80).toStdString();
  }
}

// Percent divides its own operand by 100 and ignores what stands to its left: 200+10% is 200 +
// 0.1, not 220. A number directly before a parenthesis is not a multiplication.
TEST(QuickPasteCalculatorEvaluator, FollowsTheGrammar) {
  expectCases({
      {"8/2/2", "2"},
      {"2-3-4", "-5"},
      {"2+3*4", "14"},
      {"200*10%", "20"},
      {"200+10%", "200.1"},
      {"--3", "3"},
      {"+-3", "-3"},
      {"2*-3", "-6"},
      {"-(2+3)", "-5"},
      {"- -3", std::nullopt},
      {"2 - - 3", "5"},
      {"2(3)", std::nullopt},
  });
}

// Results show at most six decimals here, and the flag marks a visible loss: 1/3 and 0.0000001 are
// approximate. Tiny differences are not flagged, as with 0.1+0.2 or 0.0000000000001. Repeated
// percents stack, so 10%% is 10 / 100 / 100 = 0.001.
TEST(QuickPasteCalculatorEvaluator, NormalisesNumbersAndFormatsResults) {
  expectCases({
      {QStringLiteral("\uFF11\uFF12\uFF0B\uFF13"), "15"},
      {QStringLiteral("3\u00D74\u00F72"), "6"},
      {QStringLiteral("\uFF15\uFF10\uFF05"), "0.5"},
      {QStringLiteral("\u0663+1"), "4"},
      {"1/3", "0.333333", true},
      {"0.1+0.2", "0.3"},
      {"2/4", "0.5"},
      {"1/0", std::nullopt},
      {"0/0", std::nullopt},
      {"5/(2-2)", std::nullopt},
      {"5/-0", std::nullopt},
      {"", std::nullopt},
      {"   ", std::nullopt},
      {"(1+2", std::nullopt},
      {"(1+2))", std::nullopt},
      {"1 2", std::nullopt},
      {".", std::nullopt},
      {"1..2", std::nullopt},
      {"1.", "1"},
      {".5", "0.5"},
      {"10%%", "0.001"},
      {"-50 %", "-0.5"},
      {"(1+2)%", "0.03"},
      {"0.0000000000001", "0"},
      {"-0", "0"},
      {"0.0000001", "0", true},
      {"1234567.891", "1,234,567.891", false, true},
      {"1234567.891", "1234567.891"},
      {QString(200, '9') + "*" + QString(200, '9'), std::nullopt},
      // Numeric characters that are not ASCII digits make no number; a combining mark keeps
      // a character from being mapped.
      {QStringLiteral("\u00BD+1"), std::nullopt},
      {QStringLiteral("\uFF13\u0301"), std::nullopt},
      {"1,000", std::nullopt},
  });
}

// The nesting limit lies between 200 and 300 parentheses. Runs of signs or percents are not bound
// by it: 9999 minus signs, an odd number, give -5, and 9999 percents shrink 5 to 0. Values too
// large for a double give no result, whether they arise while reading or while multiplying.
TEST(QuickPasteCalculatorEvaluator, HostileExpressionsEndWithoutAResult) {
  expectCases({
      // Nesting deeper than the parser allows gives no result instead of a stack overflow.
      {QString(9999, '(') + "1", std::nullopt},
      {QString(300, '(') + "1" + QString(300, ')'), std::nullopt},
      {QString(200, '(') + "1" + QString(200, ')'), "1"},
      {QString(400, '7'), std::nullopt},
      {"1" + QString(308, '0') + "*10", std::nullopt},
      {"0." + QString(400, '0') + "1", "0"},
      {QString(9999, '-') + "5", "-5"},
      {"5" + QString(9999, '%'), "0"},
  });
}

TEST(QuickPasteCalculatorEvaluator, ReadsOnlyPlainDecimalNumbers) {
  EXPECT_EQ(Calculator::readCNumber("12.5"), 12.5);
  EXPECT_EQ(Calculator::readCNumber("0012.50"), 12.5);
  EXPECT_EQ(Calculator::readCNumber("1e3"), std::nullopt);
  EXPECT_EQ(Calculator::readCNumber("inf"), std::nullopt);
  EXPECT_EQ(Calculator::readCNumber("1,234"), std::nullopt);
  // Too many digits yield infinity, not an empty optional, so a caller has to test for a finite
  // value separately.
  EXPECT_TRUE(std::isinf(*Calculator::readCNumber(QString(400, '9'))));
}

} // namespace
} // namespace olvu
