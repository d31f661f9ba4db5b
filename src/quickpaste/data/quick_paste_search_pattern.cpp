/*
 * Turns the typed text into a pattern and finds its first match in a field. Parsing settles once
 * whether the text is a wildcard; matching then depends only on whether a matcher was made.
 */
#include "quickpaste/data/quick_paste_search_pattern.h"

#include "foundation/text/trimming.h"

namespace olvu {

std::optional<QuickPasteSearchPattern> QuickPasteSearchPattern::make(const QString& rawQuery) {
  QString replaced = rawQuery;
  replaced.replace(QChar(0xFF0A), QLatin1Char('*'));
  const QString query = text::trimmedWhitespaceAndNewlines(replaced);
  if (query.isEmpty()) return std::nullopt;
  QuickPasteSearchPattern pattern;
  pattern.query = query;
  pattern.normalizedQuery = query.toLower();
  pattern.isWildcard = query.contains(QLatin1Char('*'));
  if (pattern.isWildcard) {
    QRegularExpression expression(makeWildcardRegexPattern(query),
                                  QRegularExpression::CaseInsensitiveOption |
                                      QRegularExpression::DotMatchesEverythingOption);
    // The matcher is made only along with a valid expression, so the two are present or absent
    // together, and without them `firstMatchRange` searches for the text literally.
    if (expression.isValid()) {
      pattern.wildcardRegex = std::move(expression);
      pattern.matcher_ = std::make_shared<const WildcardMatcher>(query);
    }
  }
  return pattern;
}

QString QuickPasteSearchPattern::makeWildcardRegexPattern(const QString& query) {
  QString out;
  // Code points rather than UTF-16 units, so that a character outside the basic plane is escaped
  // whole.
  const QList<uint> characters = query.toUcs4();
  for (qsizetype i = 0; i < characters.size(); ++i) {
    // Asterisks pair up from the left: "a**b" gives "a.{2,}?b", and "***" gives ".{2,}?.", three
    // characters or more.
    if (characters[i] == '*' && i + 1 < characters.size() && characters[i + 1] == '*') {
      out += QStringLiteral(".{2,}?");
      ++i;
    } else if (characters[i] == '*') {
      out += QLatin1Char('.');
    } else {
      const char32_t c = characters[i];
      out += QRegularExpression::escape(QString::fromUcs4(&c, 1));
    }
  }
  return out;
}

std::optional<text::TextRange> QuickPasteSearchPattern::firstMatchRange(const QString& text) const {
  if (text.isEmpty()) return std::nullopt;
  if (matcher_) return matcher_->firstMatch(text);
  return text::foldedFind(
      text, query, text::FoldOption::CaseInsensitive | text::FoldOption::DiacriticInsensitive,
      text::currentFoldLocale());
}

} // namespace olvu
