/*
 * Turns a typed arithmetic expression into a double and its display text. Callers run
 * normalizedExpression first, because the parser knows just the ASCII operators and digits.
 * evaluateNormalizedExpression then lets a Parser consume the characters from left to right, each
 * grammar level calling the tighter-binding one below it. A parse error travels up as
 * std::unexpected and ends as an empty optional, and a finite value is formatted for the locale.
 */
#include "features/notebook/quick_paste_calculator_evaluator.h"

#include "foundation/text/character_properties.h"
#include "foundation/text/decimal_format.h"
#include "foundation/text/graphemes.h"

#include <QRegularExpression>
#include <QStringList>

#include <cmath>
#include <cstdlib>
#include <expected>
#include <locale.h>

namespace olvu {
namespace QuickPasteCalculatorEvaluator {
namespace {

// The character as one code point when it is exactly one. (None of the characters the
// table maps has a canonical decomposition, so a cluster of several code points is never
// equivalent to one of them.)
std::optional<char32_t> singleScalar(QStringView character) {
  if (character.size() == 1) return character.at(0).unicode();
  if (character.size() == 2 && character.at(0).isHighSurrogate() &&
      character.at(1).isLowSurrogate())
    return QChar::surrogateToUcs4(character.at(0), character.at(1));
  // Clusters of several code points, such as a digit with a combining mark, end here and are later
  // copied unchanged.
  return std::nullopt;
}

bool isWhitespaceCharacter(QStringView character) {
  return text::isWhiteSpace(text::firstScalar(character));
}

bool isNumberCharacter(QStringView character) {
  return text::isNumericCharacter(text::firstScalar(character));
}

// These reasons stay inside the parser; evaluateNormalizedExpression reduces them to an empty
// optional.
enum class ParserError {
  expectedNumber,
  invalidNumber,
  missingClosingParenthesis,
  divisionByZero,
  unexpectedToken,
  tooDeep,
};

// A recursive-descent parser over the characters (grapheme clusters) of the expression.
class Parser {
public:
  explicit Parser(const QString& expression)
      : expression_(expression), characters_(text::graphemeViews(expression_)) {}

  // Lowest precedence: folds terms from the left, so "10-4-3" goes 10, 6, 3. It stops without an
  // error at the first character it can't use, which lets a nested call leave the ")" to
  // parsePrimary.
  std::expected<double, ParserError> parseExpression() {
    auto value = parseTerm();
    if (!value) return value;
    double result = *value;
    while (true) {
      skipWhitespace();
      if (consume(u"+")) {
        auto term = parseTerm();
        if (!term) return term;
        result += *term;
      } else if (consume(u"-")) {
        auto term = parseTerm();
        if (!term) return term;
        result -= *term;
      } else {
        return result;
      }
    }
  }

  bool atEndAfterWhitespace() {
    skipWhitespace();
    return position_ >= characters_.size();
  }

private:
  // Binds tighter than "+" and "-": in "2+3*4" the second term takes all of "3*4", giving 14.
  // Equal operators fold from the left, so "8/4*2" is 4.
  std::expected<double, ParserError> parseTerm() {
    auto value = parseFactor();
    if (!value) return value;
    double result = *value;
    while (true) {
      skipWhitespace();
      if (consume(u"*")) {
        auto factor = parseFactor();
        if (!factor) return factor;
        result *= *factor;
      } else if (consume(u"/")) {
        auto factor = parseFactor();
        if (!factor) return factor;
        // Stops here rather than relying on the later finite check, since "1/(1/0)" would
        // otherwise come out as a finite 0. Negative zero compares equal to 0 and is refused too.
        if (*factor == 0) return std::unexpected(ParserError::divisionByZero);
        result /= *factor;
      } else {
        return result;
      }
    }
  }

  // Reads a run of signs, one primary, then trailing percents: "--5" is 5, "-50%" is -0.5 and
  // "50%%" is 0.005. The percent applies to its own factor alone, so "200+10%" is 200.1.
  std::expected<double, ParserError> parseFactor() {
    skipWhitespace();
    double sign = 1;
    while (true) {
      if (consume(u"-")) {
        sign = -sign;
      } else if (!consume(u"+")) {
        break;
      }
    }
    auto primary = parsePrimary();
    if (!primary) return primary;
    double result = sign * *primary;
    while (true) {
      skipWhitespace();
      // "%" is never a remainder: "7%3" yields 0.07 here, and the leftover "3" then fails the end
      // check.
      if (!consume(u"%")) return result;
      result /= 100;
    }
  }

  std::expected<double, ParserError> parsePrimary() {
    skipWhitespace();
    if (consume(u"(")) {
      // Level 256 still passes and level 257 fails. The error ends the whole parse, so depth_ need
      // not be restored on this path.
      if (++depth_ > kMaxNesting) return std::unexpected(ParserError::tooDeep);
      auto value = parseExpression();
      // Taken back before the result is checked, so that groups side by side, as in "(1)+(2)",
      // count one level each.
      --depth_;
      if (!value) return value;
      skipWhitespace();
      if (!consume(u")")) return std::unexpected(ParserError::missingClosingParenthesis);
      return value;
    }
    return parseNumber();
  }

  std::expected<double, ParserError> parseNumber() {
    skipWhitespace();
    QString run;
    bool point = false;
    while (position_ < characters_.size()) {
      const QStringView character = characters_.at(position_);
      if (character == u".") {
        // A second point ends the run: "1.2.3" reads 1.2 and leaves ".3", which the end check
        // rejects.
        if (point) break;
        point = true;
      } else if (!isNumberCharacter(character)) {
        break;
      }
      run += character;
      ++position_;
    }
    if (run.isEmpty()) return std::unexpected(ParserError::expectedNumber);
    if (run == u".") return std::unexpected(ParserError::invalidNumber);
    // A numeric character that is not an ASCII digit can join the run, but readCNumber refuses it.
    const auto number = readCNumber(run);
    if (!number) return std::unexpected(ParserError::invalidNumber);
    return *number;
  }

  bool consume(QStringView character) {
    if (position_ < characters_.size() && characters_.at(position_) == character) {
      ++position_;
      return true;
    }
    return false;
  }

  void skipWhitespace() {
    while (position_ < characters_.size() && isWhitespaceCharacter(characters_.at(position_)))
      ++position_;
  }

  // characters_ holds views into this string, so it must be declared first and stay unmodified.
  QString expression_;
  QList<QStringView> characters_;
  qsizetype position_ = 0;
  int depth_ = 0;
};

QString resolvedLocale(const QString& localeId) {
  return localeId.isEmpty() ? text::systemNumberLocale() : localeId;
}

} // namespace

QString normalizedExpression(const QString& expression) {
  QString out;
  out.reserve(expression.size());
  for (const QStringView character : text::graphemeViews(expression)) {
    const auto scalar = singleScalar(character);
    if (!scalar) {
      out += character;
      continue;
    }
    // Digits are mapped before the operator table: full-width "３×４" leaves as "3*4".
    if (const auto digit = text::decimalDigitValue(*scalar)) {
      out += QChar(u'0' + *digit);
      continue;
    }
    switch (*scalar) {
    case 0xFF08:
      out += u'(';
      break;
    case 0xFF09:
      out += u')';
      break;
    case 0xFF0B:
      out += u'+';
      break;
    case 0xFF0D:
      out += u'-';
      break;
    case 0x00D7:
      out += u'*';
      break;
    case 0x00F7:
      out += u'/';
      break;
    case 0xFF05:
      out += u'%';
      break;
    case 0xFF0E:
      out += u'.';
      break;
    default:
      out += character;
      break;
    }
  }
  return out;
}

std::optional<double> readCNumber(const QString& text) {
  if (text.isEmpty()) return std::nullopt;
  for (const QChar c : text) {
    // Only the plain decimal form: no signs, exponents, hexadecimal, "inf" or "nan".
    if (!(c.unicode() >= '0' && c.unicode() <= '9') && c != u'.') return std::nullopt;
  }
  // Plain strtod follows the process locale and might expect a decimal comma. This locale is
  // created once and kept for the life of the process.
  static const locale_t cLocale = ::newlocale(LC_ALL_MASK, "C", nullptr);
  const QByteArray bytes = text.toLatin1();
  char* end = nullptr;
  const double value = ::strtod_l(bytes.constData(), &end, cLocale);
  // The number must fill the text: "1.2.3" stops after "1.2" and a lone "." consumes nothing, so
  // both give none.
  if (end != bytes.constData() + bytes.size()) return std::nullopt;
  return value;
}

FormattedResult formattedResult(double value, bool usesGroupingSeparator, const QString& localeId) {
  FormattedResult result;
  result.text = text::formattedDecimal(value, usesGroupingSeparator, 6, resolvedLocale(localeId));
  if (result.text.isEmpty()) {
    // Fallback when the locale formatter returns no text. Six digits are always written, so the
    // point shields whole-number zeros: "100.000000" becomes "100." and then "100".
    result.text = QString::number(value, 'f', 6);
    static const QRegularExpression trailingZeros(QStringLiteral("0+$"));
    static const QRegularExpression trailingPoint(QStringLiteral("\\.$"));
    result.text.remove(trailingZeros);
    result.text.remove(trailingPoint);
  }
  const double readBack = readCNumber(result.text).value_or(value);
  // The tolerance is relative above magnitude 1 and absolute below it. One third shown as 0.333333
  // is off by about 3.3e-7, so it is approximate.
  result.isApproximate = std::abs(readBack - value) > 1e-12 * std::max(std::abs(value), 1.0);
  return result;
}

std::optional<QuickPasteCalculatedValue> evaluateNormalizedExpression(const QString& expression,
                                                                      bool usesGroupingSeparator,
                                                                      const QString& localeId) {
  Parser parser(expression);
  const auto value = parser.parseExpression();
  // Leftover characters, as in "2(3)", make the whole expression malformed.
  if (!value || !parser.atEndAfterWhitespace()) return std::nullopt;
  if (!std::isfinite(*value)) return std::nullopt;
  // Hides rounding residue: "0.1+0.2-0.3" leaves about 5.6e-17 and shows as 0. It also turns
  // negative zero into plain 0.
  const double shown = std::abs(*value) < 1e-12 ? 0.0 : *value;
  const FormattedResult formatted = formattedResult(shown, usesGroupingSeparator, localeId);
  if (formatted.text.isEmpty()) return std::nullopt;
  return QuickPasteCalculatedValue{shown, formatted.text, formatted.isApproximate};
}

} // namespace QuickPasteCalculatorEvaluator
} // namespace olvu
