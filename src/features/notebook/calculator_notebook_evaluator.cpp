/*
 * Evaluates a notebook text line by line and adds up the results. evaluate splits the text into
 * non-blank lines and passes them top to bottom through evaluateBlock, sharing one table of
 * variables, so a line sees only the names assigned above it. Each line is normalized, then read
 * as an assignment, as an expression with names, or as free text. The rewrites only check and
 * produce expression text; the arithmetic is left to the quick paste calculator. A rewrite or
 * calculation without a result travels as an empty optional and ends as a block without a value.
 */
#include "features/notebook/calculator_notebook_evaluator.h"

#include "features/notebook/quick_paste_calculator_evaluator.h"
#include "foundation/text/character_properties.h"
#include "foundation/text/graphemes.h"
#include "foundation/text/trimming.h"

#include <QHash>
#include <QRegularExpression>

#include <cmath>

namespace olvu::CalculatorNotebookEvaluator {
namespace {

using Variables = QHash<QString, double>;
namespace Calculator = QuickPasteCalculatorEvaluator;

bool isLetter(QStringView character) {
  return text::everyScalar(character, &text::isLetterOrMark);
}
bool isDigit(QStringView character) {
  return text::everyScalar(character, &text::isDecimalDigit);
}
// Judged by the first scalar alone, so a cluster made of a space and a combining mark still counts
// as whitespace.
bool isWhitespace(QStringView character) {
  return !character.isEmpty() && text::isWhiteSpace(text::firstScalar(character));
}
bool containsDigit(const QString& text) {
  for (const QStringView character : text::graphemeViews(text))
    if (isDigit(character)) return true;
  return false;
}

struct BlockInput {
  qsizetype location = 0;
  qsizetype length = 0;
  QString text;
};

bool isLineBreak(QChar c) {
  const char16_t u = c.unicode();
  return u == u'\n' || u == u'\r' || u == 0x0085 || u == 0x2028 || u == 0x2029;
}

// Keeps each line's offset and untrimmed length, so a result can be matched to its place in the
// text. "a\r\n\nb" gives {0, 1, "a"} and {4, 1, "b"}: CR LF is stepped over as one break, and the
// blank line yields no block but still moves the offset.
QList<BlockInput> blockInputs(const QString& text) {
  QList<BlockInput> out;
  qsizetype start = 0;
  const qsizetype size = text.size();
  while (start <= size) {
    qsizetype end = start;
    while (end < size && !isLineBreak(text.at(end)))
      ++end;
    const QString line = text.sliced(start, end - start);
    if (!text::trimmedWhitespaceAndNewlines(line).isEmpty()) out.append({start, end - start, line});
    if (end >= size) break;
    start = end + ((text.at(end) == u'\r' && end + 1 < size && text.at(end + 1) == u'\n') ? 2 : 1);
  }
  return out;
}

enum class Token { operand, operatorSign, openParenthesis, closeParenthesis, percent, start };

// After an operand, a closing parenthesis or a percent sign a new operand would mean an implied
// multiplication, which the rewrites refuse.
bool operandMayBegin(Token last) {
  return last == Token::start || last == Token::operatorSign || last == Token::openParenthesis;
}

// The number a rewrite is reading: its characters and whether it has its point yet.
struct PendingNumber {
  QString digits;
  bool point = false;

  bool isEmpty() const { return digits.isEmpty(); }
  // Moves the number to `output`; false for a lone ".", which ends the rewrite.
  bool flushInto(QString& output) {
    // Nothing pending counts as success, so callers may flush before any token without checking
    // first.
    if (digits.isEmpty()) return true;
    if (digits == u".") return false;
    output += digits;
    digits.clear();
    point = false;
    return true;
  }
};

// Without a digit there is nothing to calculate: leftovers such as "+" or "()" become no
// expression.
std::optional<QString> finished(const QString& output) {
  const QString trimmed = text::trimmedWhitespaceAndNewlines(output);
  if (!containsDigit(trimmed)) return std::nullopt;
  return trimmed;
}

// The strict rewrite: names are replaced by their values, whitespace is left out, and anything
// unexpected fails the whole line. With a = 5, "a + 1" becomes "5+1". At most one of `name` and
// `number` is pending at a time: a letter or point that would mix them is refused, and a digit
// after a name joins the name.
std::optional<QString> resolvedVariableExpression(const QString& text, const Variables& variables) {
  QString output;
  QString name;
  PendingNumber number;
  Token last = Token::start;
  const auto flushName = [&]() -> bool {
    if (name.isEmpty()) return true;
    // Names are stored in lower case by variableAssignment, so "Rent" finds "rent". An unknown
    // name fails the rewrite rather than counting as zero.
    const auto found = variables.constFind(name.toLower());
    if (found == variables.constEnd()) return false;
    output += normalizedNumberLiteral(*found);
    name.clear();
    last = Token::operand;
    return true;
  };
  const auto flushNumber = [&]() -> bool {
    if (number.isEmpty()) return true;
    if (!number.flushInto(output)) return false;
    last = Token::operand;
    return true;
  };
  for (const QStringView c : text::graphemeViews(text)) {
    if (isWhitespace(c)) {
      // Whitespace ends the pending name or number. The "1 000" that sanitizedExpression joins is
      // therefore refused here: the second group would be an operand right after an operand.
      if (!flushName() || !flushNumber()) return std::nullopt;
    } else if (c == u"_" || isLetter(c)) {
      // "2a" is refused, not read as 2 * a.
      if (!number.isEmpty()) return std::nullopt;
      if (name.isEmpty() && !operandMayBegin(last)) return std::nullopt;
      name += c;
    } else if (isDigit(c)) {
      // Digits continue a name once it has begun, so "x2" is one variable.
      if (!name.isEmpty()) {
        name += c;
      } else if (!number.isEmpty() || operandMayBegin(last)) {
        number.digits += c;
      } else {
        return std::nullopt;
      }
    } else if (c == u".") {
      // A point cannot be part of a name, and a number takes only one. ".5" may begin a number,
      // but only where an operand may begin.
      if (!name.isEmpty() || number.point) return std::nullopt;
      if (number.isEmpty() &&
          (last == Token::operand || last == Token::closeParenthesis || last == Token::percent))
        return std::nullopt;
      number.digits += c;
      number.point = true;
    } else {
      // The pending name or number must reach the output before the sign does. Flushing also sets
      // `last` to operand, which the checks below rely on: in "a%" the percent sign is accepted
      // because the name has just become an operand.
      if (!flushName()) return std::nullopt;
      const bool hadNumber = !number.isEmpty();
      if (!flushNumber()) return std::nullopt;
      if (hadNumber && c == u"(") return std::nullopt;
      if (c == u"(") {
        if (last == Token::operand || last == Token::closeParenthesis || last == Token::percent)
          return std::nullopt;
        output += c;
        last = Token::openParenthesis;
      } else if (c == u")") {
        output += c;
        last = Token::closeParenthesis;
      } else if (c == u"%") {
        // A percent sign needs a value before it, and another percent sign counts as one, so "5%%"
        // passes.
        if (last != Token::operand && last != Token::closeParenthesis && last != Token::percent)
          return std::nullopt;
        output += c;
        last = Token::percent;
      } else if (c == u"+" || c == u"-" || c == u"*" || c == u"/") {
        // Neither the order of operators nor the balance of parentheses is checked here; the
        // calculator gets them as written.
        output += c;
        last = Token::operatorSign;
      } else {
        return std::nullopt;
      }
    }
  }
  if (!flushName() || !flushNumber()) return std::nullopt;
  return finished(output);
}

// The lenient rewrite for free text: digits, points, parentheses and operators are kept and the
// rest is skipped, so "3 apples + 4" becomes "3+4". Names are dropped too, never looked up.
std::optional<QString> sanitizedExpression(const QString& text) {
  QString output;
  PendingNumber number;
  Token last = Token::start;
  // Unlike in the strict rewrite, flushing leaves `last` alone, and `last` is never operand here.
  // A non-empty `number` stands for the operand instead: it is flushed only by the sign that
  // follows it or at the end of the line.
  const auto flushNumber = [&] { return number.flushInto(output); };
  for (const QStringView c : text::graphemeViews(text)) {
    const bool afterClose = last == Token::closeParenthesis || last == Token::percent;
    if (isDigit(c)) {
      // "(2) 3" and "2 (3)" give no result, as joining the parts would invent a multiplication.
      if (number.isEmpty() && afterClose) return std::nullopt;
      number.digits += c;
    } else if (c == u".") {
      if ((number.isEmpty() && afterClose) || number.point) return std::nullopt;
      number.digits += c;
      number.point = true;
    } else if (c == u"(") {
      if (!number.isEmpty() || afterClose) return std::nullopt;
      output += c;
      last = Token::openParenthesis;
    } else if (c == u")") {
      if (!flushNumber()) return std::nullopt;
      output += c;
      last = Token::closeParenthesis;
    } else if (c == u"%") {
      // Noted before the flush, which empties the number. The percent sign must follow a number, a
      // closing parenthesis or another percent sign.
      const bool hadNumber = !number.isEmpty();
      if (!flushNumber()) return std::nullopt;
      if (!hadNumber && !afterClose) return std::nullopt;
      output += c;
      last = Token::percent;
    } else if (c == u"+" || c == u"-" || c == u"*" || c == u"/") {
      if (!flushNumber()) return std::nullopt;
      output += c;
      last = Token::operatorSign;
    }
    // Everything else is dropped and does not end the number: "1 000" is 1000.
  }
  if (!flushNumber()) return std::nullopt;
  return finished(output);
}

// Splits at the first "=" and only if a single valid name stands before it: "a = 2" is an
// assignment, "3+4=" and "a + 1 =" are not. The expression may come back empty ("a ="), which
// evaluateBlock answers with an empty block.
std::optional<std::pair<QString, QString>> variableAssignment(const QString& normalized) {
  const qsizetype equals = normalized.indexOf(u'=');
  if (equals < 0) return std::nullopt;
  const QString name = text::trimmedWhitespaceAndNewlines(normalized.left(equals));
  if (!isValidVariableIdentifier(name)) return std::nullopt;
  return std::pair{name.toLower(),
                   text::trimmedWhitespaceAndNewlines(normalized.sliced(equals + 1))};
}

enum class Classification { none, singleVariable, variableExpression };

// Decides whether a line could be using variables. It needs a name and an operator, or to be a
// single name. "3 apples" has no operator and is none; "3 apples + 4" counts as a variable
// expression, and evaluateBlock falls back to the lenient rewrite when "apples" cannot be
// resolved.
Classification classification(const QString& normalized) {
  const QString trimmed = text::trimmedWhitespaceAndNewlines(normalized);
  if (trimmed.isEmpty()) return Classification::none;
  if (isValidVariableIdentifier(trimmed)) return Classification::singleVariable;
  bool hasName = false;
  bool hasOperator = false;
  static const QString allowed = QStringLiteral("+-*/().%");
  // The point is allowed but is not an operator: "a.b" stays none.
  static const QString operators = QStringLiteral("+-*/()%");
  for (const QStringView c : text::graphemeViews(trimmed)) {
    if (isWhitespace(c) || isDigit(c)) continue;
    if (c == u"_" || isLetter(c)) {
      hasName = true;
    } else if (c.size() == 1 && allowed.contains(c)) {
      hasOperator = hasOperator || operators.contains(c);
    } else {
      return Classification::none;
    }
  }
  return hasName && hasOperator ? Classification::variableExpression : Classification::none;
}

// Id and range are filled in even without a value, so every non-blank line has its block, valid or
// not.
CalculatorNotebookBlockEvaluation blockWith(const BlockInput& input, int index,
                                            const std::optional<QuickPasteCalculatedValue>& v) {
  CalculatorNotebookBlockEvaluation block;
  block.id = index;
  block.location = input.location;
  block.length = input.length;
  if (!v) return block;
  block.value = v->value;
  block.isValid = true;
  block.isApproximate = v->isApproximate;
  block.displayText = v->isApproximate ? QStringLiteral("\u2248 ") + v->text : v->text;
  return block;
}

std::optional<QuickPasteCalculatedValue> evaluated(const std::optional<QString>& expression,
                                                   const QString& localeId) {
  if (!expression) return std::nullopt;
  return Calculator::evaluateNormalizedExpression(*expression, true, localeId);
}

// A stray leading "x", "c" or "*" before a number ("*3 apples"), dropped.
std::optional<QuickPasteCalculatedValue> multiplierFallback(const QString& normalized,
                                                            const QString& localeId) {
  const QList<QStringView> characters = text::graphemeViews(normalized);
  qsizetype first = 0;
  while (first < characters.size() && isWhitespace(characters.at(first)))
    ++first;
  if (first >= characters.size()) return std::nullopt;
  const QStringView multiplier = characters.at(first);
  if (!(multiplier == u"x" || multiplier == u"X" || multiplier == u"c" || multiplier == u"C" ||
        multiplier == u"*"))
    return std::nullopt;
  qsizetype next = first + 1;
  while (next < characters.size() && isWhitespace(characters.at(next)))
    ++next;
  // The sign is dropped only straight before a number, spaces aside: "x + 3" is left alone.
  if (next >= characters.size() || !(isDigit(characters.at(next)) || characters.at(next) == u"."))
    return std::nullopt;
  QString rest;
  rest.reserve(normalized.size());
  for (qsizetype i = 0; i < characters.size(); ++i)
    if (i != first) rest += characters.at(i);
  // For "*3 apples" the lenient rewrite alone gives "*3"; without the sign it gives "3".
  return evaluated(sanitizedExpression(rest), localeId);
}

// Changes `variables` only when an assignment has a value, so a failed reassignment keeps the
// name's earlier value.
CalculatorNotebookBlockEvaluation evaluateBlock(const BlockInput& input, int index,
                                                Variables& variables, const QString& localeId) {
  const QString trimmed = text::trimmedWhitespaceAndNewlines(input.text);
  if (trimmed.isEmpty()) return blockWith(input, index, std::nullopt);
  QString normalized = normalizedNotebookExpression(trimmed);

  if (const auto assignment = variableAssignment(normalized)) {
    const auto& [name, expression] = *assignment;
    if (expression.isEmpty()) return blockWith(input, index, std::nullopt);
    // The expression is read before the name is stored, so "a = a + 1" uses the earlier a: 5
    // becomes 6. Only the strict rewrite applies here, and "a = 3 apples" assigns nothing.
    const auto value = evaluated(resolvedVariableExpression(expression, variables), localeId);
    if (value) variables.insert(name, value->value);
    return blockWith(input, index, value);
  }
  // An "=" anywhere but at the end of a line that is no assignment, as in "3 = 4", gives no
  // result.
  if (normalized.chopped(1).contains(u'=')) return blockWith(input, index, std::nullopt);
  // One trailing "=" asks for the result ("a + 1 =", "3+4="): it is dropped before the
  // line is read, so the line keeps its variables.
  if (normalized.endsWith(u'='))
    normalized = text::trimmedWhitespaceAndNewlines(normalized.chopped(1));

  switch (classification(normalized)) {
  case Classification::singleVariable:
  case Classification::variableExpression: {
    // The strict rewrite must go first. With a = 5, "a + 1" is 6 by it, while the lenient one
    // drops the name and reads "+1". The first attempt with a value wins, and the multiplier
    // fallback comes last.
    if (auto value = evaluated(resolvedVariableExpression(normalized, variables), localeId))
      return blockWith(input, index, value);
    if (auto value = evaluated(sanitizedExpression(normalized), localeId))
      return blockWith(input, index, value);
    return blockWith(input, index, multiplierFallback(normalized, localeId));
  }
  case Classification::none:
    if (!containsDigit(normalized)) return blockWith(input, index, std::nullopt);
    return blockWith(input, index, evaluated(sanitizedExpression(normalized), localeId));
  }
  return blockWith(input, index, std::nullopt);
}

} // namespace

// Adds the fullwidth equals sign and the other bracket shapes to the calculator's own
// normalization: "[1+2]*3" becomes "(1+2)*3". It has to run before a line is searched for "=", or
// an assignment written with the fullwidth sign would be missed.
QString normalizedNotebookExpression(const QString& text) {
  QString out = Calculator::normalizedExpression(text);
  static const std::pair<char16_t, char16_t> replacements[] = {
      {0xFF1D, u'='}, {u'[', u'('},   {u']', u')'},   {u'{', u'('},
      {u'}', u')'},   {0xFF3B, u'('}, {0xFF3D, u')'}, {0xFF5B, u'('},
      {0xFF5D, u')'}, {0x3010, u'('}, {0x3011, u')'},
  };
  for (const auto& [from, to] : replacements)
    out.replace(QChar(from), QChar(to));
  return out;
}

// "_a" and "x2" are names; "2x", "a b" and the empty text are not. Whole grapheme clusters are
// tested, so a letter and its combining marks count as one character.
bool isValidVariableIdentifier(const QString& text) {
  const QList<QStringView> characters = text::graphemeViews(text);
  if (characters.isEmpty()) return false;
  if (!(characters.front() == u"_" || isLetter(characters.front()))) return false;
  for (qsizetype i = 1; i < characters.size(); ++i) {
    const QStringView c = characters.at(i);
    if (!(c == u"_" || isLetter(c) || isDigit(c))) return false;
  }
  return true;
}

QString normalizedNumberLiteral(double value) {
  // Also turns a negative zero into a plain one, so "-0" never enters an expression.
  if (std::abs(value) < 1e-12) value = 0;
  // 'f' with 15 digits spells out every digit before the point (1.8e308 has 309 of them).
  QString literal = QString::number(value, 'f', 15);
  static const QRegularExpression trailingZeros(QStringLiteral("0+$"));
  static const QRegularExpression trailingPoint(QStringLiteral("\\.$"));
  // The zeros go first, then the point they may leave bare: 100 is spelled "100.000000000000000",
  // then "100.", then "100". The 15 decimals keep the match from reaching the zeros before the
  // point.
  literal.remove(trailingZeros);
  literal.remove(trailingPoint);
  return literal;
}

CalculatorNotebookEvaluation evaluate(const QString& text, const QString& localeId) {
  const QList<BlockInput> inputs = [&] {
    QList<BlockInput> lines = blockInputs(text);
    if (lines.isEmpty() && !text::trimmedWhitespaceAndNewlines(text).isEmpty())
      lines.append({0, text.size(), text});
    return lines;
  }();
  if (inputs.isEmpty()) return CalculatorNotebookEvaluation::empty();
  CalculatorNotebookEvaluation evaluation;
  Variables variables;
  double total = 0;
  for (qsizetype i = 0; i < inputs.size(); ++i) {
    CalculatorNotebookBlockEvaluation block =
        evaluateBlock(inputs.at(i), static_cast<int>(i), variables, localeId);
    // Assignments count like other lines: "a = 5" followed by "a + 1" totals 11. Lines without a
    // value add nothing.
    if (block.value) total += *block.value;
    evaluation.blocks.append(std::move(block));
  }
  evaluation.totalValue = total;
  // A sum that overflows is shown as "0", while totalValue keeps the infinite number.
  if (std::isfinite(total)) {
    // Hides rounding residue: 0.1, 0.2 and -0.3 on three lines sum to about 5.6e-17, shown as 0.
    // totalValue stays unrounded.
    const double shown = std::abs(total) < 1e-12 ? 0.0 : total;
    evaluation.totalText = Calculator::formattedResult(shown, true, localeId).text;
  } else {
    evaluation.totalText = QStringLiteral("0");
  }
  return evaluation;
}

} // namespace olvu::CalculatorNotebookEvaluator
