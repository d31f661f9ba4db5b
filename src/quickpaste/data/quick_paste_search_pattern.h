#pragma once

#include "foundation/text/folded_search.h"
#include "quickpaste/data/wildcard_matcher.h"

#include <QRegularExpression>
#include <QString>

#include <memory>
#include <optional>

namespace olvu {

// A search text typed into the QuickPaste panel, parsed once: plain or wildcard ("*" one
// character, "**" two or more; the full-width asterisk counts as "*"), with its lower-cased
// form for case-insensitive comparisons.
struct QuickPasteSearchPattern {
  // The text with "＊" replaced by "*" and white space and line breaks trimmed; never empty.
  QString query;
  // `query` in Unicode default lower case (the same in every locale).
  QString normalizedQuery;
  bool isWildcard = false;
  // The wildcard's regular expression (case-insensitive, "." matching line breaks too);
  // present exactly when `isWildcard` and it compiled. Copies share it.
  std::optional<QRegularExpression> wildcardRegex;

  // None when the trimmed text is empty: no search at all.
  static std::optional<QuickPasteSearchPattern> make(const QString& rawQuery);

  // The regular expression source for a wildcard text (not anchored).
  static QString makeWildcardRegexPattern(const QString& query);

  // The first match in `text`, in its UTF-16 indexing. A wildcard pattern gives the first
  // match of its expression (found without backtracking); a plain one, or a wildcard whose
  // expression did not compile, the first occurrence of `query` ignoring case and
  // diacritics under the current locale.
  std::optional<text::TextRange> firstMatchRange(const QString& text) const;

private:
  std::shared_ptr<const WildcardMatcher> matcher_;
};

} // namespace olvu
