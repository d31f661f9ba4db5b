#pragma once

#include <QString>

#include <optional>

namespace olvu {

// The result of one arithmetic expression.
struct QuickPasteCalculatedValue {
  double value = 0;           // magnitudes below 1e-12 are 0
  QString text;               // the display text, never empty
  bool isApproximate = false; // `text` is a rounded rendering of `value`
  bool operator==(const QuickPasteCalculatedValue&) const = default;
};

// The notebook's arithmetic: "+ - * /", sign runs, "%" (divides its factor by 100) and
// parentheses over doubles, with full-width and other-script input mapped to ASCII first.
// Stateless and thread-safe.
namespace QuickPasteCalculatorEvaluator {

// Digits of every script to ASCII, and the full-width brackets, plus, minus, percent and
// point, "×" and "÷" to their ASCII forms; everything else unchanged.
QString normalizedExpression(const QString& expression);

// Evaluates an expression already normalised. None for anything malformed, a division by
// zero, a result that is not finite, or more than `kMaxNesting` nested parentheses.
// `localeId`: the locale the text is formatted in; empty means the system's number locale.
std::optional<QuickPasteCalculatedValue>
evaluateNormalizedExpression(const QString& expression, bool usesGroupingSeparator,
                             const QString& localeId = QString());

// How deep parentheses may nest: each level is a recursion of the parser.
inline constexpr int kMaxNesting = 256;

// `value` as a line result shows it: 0 to 6 fraction digits in the locale, grouped when
// asked, and whether that text is a rounded rendering of the value.
struct FormattedResult {
  QString text;
  bool isApproximate = false;
};
FormattedResult formattedResult(double value, bool usesGroupingSeparator,
                                const QString& localeId = QString());

// Reads a whole text as a C-syntax decimal number (no grouping, no locale); none when it
// does not read completely. Overflow reads as infinity, underflow as 0.
std::optional<double> readCNumber(const QString& text);

} // namespace QuickPasteCalculatorEvaluator

} // namespace olvu
