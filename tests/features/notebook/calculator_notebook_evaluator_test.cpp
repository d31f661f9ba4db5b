/*
 * Checks the notebook evaluator as a plain function from text and locale to result blocks and a
 * total. The helpers evaluate a text and reduce the blocks to their display texts, so a table can
 * compare whole notebooks. Further tests cover the blocks' positions in the original text, the way
 * numbers are written as literals and which names are valid.
 */
#include "features/notebook/calculator_notebook_evaluator.h"

#include <gtest/gtest.h>

namespace olvu {
namespace {

QStringList results(const CalculatorNotebookEvaluation& evaluation) {
  QStringList out;
  for (const auto& block : evaluation.blocks)
    out.append(block.displayText);
  return out;
}

// The locale is fixed so that the expected grouping commas and decimal points don't depend on the
// machine.
CalculatorNotebookEvaluation evaluate(const QString& text) {
  return CalculatorNotebookEvaluator::evaluate(text, QStringLiteral("en_US"));
}

TEST(CalculatorNotebookEvaluator, EvaluatesLinesWithVariablesAndATotal) {
  struct Case {
    QString text;
    QStringList lines;
    QString total;
  };
  // The total adds the results of all lines, assignments included: 12.5 + 4 + 50 + 55 = 121.5. A
  // line that can't be evaluated keeps a block with an empty text and adds nothing, while a blank
  // line gets no block. Stray letters are dropped, so 1e308*10 is read as 1308 * 10 = 13,080. A
  // result too large for a double counts as none.
  const Case cases[] = {
      {"Beer 15 + Bread 20 + Melon 33.5", {"68.5"}, "68.5"},
      {"price = 12.5\nqty = 4\nprice * qty\nprice * qty * 110%",
       {"12.5", "4", "50", "55"},
       "121.5"},
      {"a = 5\nA", {"5", "5"}, "10"},
      {"b * 2", {""}, "0"},
      {"3+4=", {"7"}, "7"},
      {QStringLiteral("3+4\uFF1D"), {"7"}, "7"},
      {"3+4==", {""}, "0"},
      {"1 = 2", {""}, "0"},
      {"x =\nx", {"", ""}, "0"},
      // A trailing "=" asks for the result of the line, variables included.
      {"a = 5\na + 1 =", {"5", "6"}, "11"},
      {"[1+2]*3", {"9"}, "9"},
      {QStringLiteral("\u30102+3\u3011\u00D72"), {"10"}, "10"},
      {"1 000 + 1", {"1,001"}, "1,001"},
      {QStringLiteral("2024\u5E741\u6708"), {"20,241"}, "20,241"},
      {"2(3)", {""}, "0"},
      {"*3 apples", {"3"}, "3"},
      {"x3", {"3"}, "3"},
      {"1/3", {QStringLiteral("\u2248 0.333333")}, "0.333333"},
      {"1\n   \n2", {"1", "2"}, "3"},
      {"", {}, "0"},
      {"10000000000000000 + 0", {"10,000,000,000,000,000"}, "10,000,000,000,000,000"},
      {QStringLiteral("\u4EF7\u683C = 3\n\u4EF7\u683C * 2"), {"3", "6"}, "9"},
      {"1e308*10", {"13,080"}, "13,080"},
      {"1" + QString(308, '0') + " * 10", {""}, "0"},
      {QString(10000, 'a'), {""}, "0"},
      {QString(17, '0') + "\n" + QString(307, '0'), {"0", "0"}, "0"},
      {"1+1" + QString("+1").repeated(4998), {"5,000"}, "5,000"},
  };
  for (const Case& c : cases) {
    const auto evaluation = evaluate(c.text);
    EXPECT_EQ(results(evaluation), c.lines) << c.text.left(60).toStdString();
    EXPECT_EQ(evaluation.totalText, c.total) << c.text.left(60).toStdString();
  }
}

TEST(CalculatorNotebookEvaluator, NumbersLinesAndGivesTheirRanges) {
  const QString text = QStringLiteral("1\r\n\r\n  2 \u20283\r4\u00855");
  const auto evaluation = evaluate(text);
  ASSERT_EQ(evaluation.blocks.size(), 5);
  // Offsets count in the text as given, so CR LF takes two places and blank lines still move later
  // ones along. The second block starts at 5 and is 4 long because the spaces around its 2 belong
  // to it. Ids number the blocks, not the lines.
  const std::pair<qsizetype, qsizetype> ranges[] = {{0, 1}, {5, 4}, {10, 1}, {12, 1}, {14, 1}};
  for (int i = 0; i < 5; ++i) {
    EXPECT_EQ(evaluation.blocks[i].id, i);
    EXPECT_EQ(evaluation.blocks[i].location, ranges[i].first);
    EXPECT_EQ(evaluation.blocks[i].length, ranges[i].second);
  }
  EXPECT_EQ(evaluation.totalText, "15");
  EXPECT_EQ(evaluate(text), evaluation);
}

TEST(CalculatorNotebookEvaluator, WritesVariablesAsPlainLiterals) {
  const std::pair<double, const char*> cases[] = {
      {12.5, "12.5"}, {100, "100"}, {-2.5, "-2.5"}, {1.0 / 3, "0.333333333333333"},
      {1e-13, "0"},   {0, "0"},
  };
  for (const auto& [value, literal] : cases)
    EXPECT_EQ(CalculatorNotebookEvaluator::normalizedNumberLiteral(value), literal);
  // Even the largest values are written out in digits without an exponent. In notebook text an "e"
  // inside a number is dropped, so 1e308 would come back as 1308.
  EXPECT_EQ(CalculatorNotebookEvaluator::normalizedNumberLiteral(1.7e308).size(), 309);
}

TEST(CalculatorNotebookEvaluator, RecognisesNames) {
  for (const char* name : {"total_1", "_x", "\xE4\xBB\xB7\xE6\xA0\xBC"})
    EXPECT_TRUE(CalculatorNotebookEvaluator::isValidVariableIdentifier(QString::fromUtf8(name)));
  for (const char* name : {"1a", "a b", "a.b", ""})
    EXPECT_FALSE(CalculatorNotebookEvaluator::isValidVariableIdentifier(QString::fromUtf8(name)));
}

} // namespace
} // namespace olvu
