#pragma once

#include <QList>
#include <QString>

#include <optional>

namespace olvu {

// One non-blank line's result.
struct CalculatorNotebookBlockEvaluation {
  int id = 0;             // position among the non-blank lines
  qsizetype location = 0; // the line's range in the text, UTF-16, terminator excluded
  qsizetype length = 0;
  QString displayText; // the result, "≈ " first when approximate; empty without one
  std::optional<double> value;
  bool isValid = false;
  bool isApproximate = false;
  bool operator==(const CalculatorNotebookBlockEvaluation&) const = default;
};

struct CalculatorNotebookEvaluation {
  QList<CalculatorNotebookBlockEvaluation> blocks;
  double totalValue = 0;
  QString totalText = QStringLiteral("0");
  bool operator==(const CalculatorNotebookEvaluation&) const = default;

  static CalculatorNotebookEvaluation empty() { return {}; }
};

// The notebook's results: one per non-blank line (assignments "name = expression", lines
// using the variables above them, free text whose numbers and operators are picked out) and
// their total. Pure: equal texts give equal evaluations. Thread-safe.
namespace CalculatorNotebookEvaluator {

// `localeId`: the number locale of the display texts; empty means the system's.
CalculatorNotebookEvaluation evaluate(const QString& text, const QString& localeId = QString());

// The rewrites a line goes through, exposed for tests.
QString normalizedNotebookExpression(const QString& text);
bool isValidVariableIdentifier(const QString& text);
QString normalizedNumberLiteral(double value);

} // namespace CalculatorNotebookEvaluator

} // namespace olvu
