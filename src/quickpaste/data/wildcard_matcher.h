#pragma once

#include "foundation/text/folded_search.h"

#include <QString>

#include <optional>
#include <vector>

namespace olvu {

// The search bar's wildcard language, matched in linear time: "*" is exactly one character
// (code point) and "**" two or more, as few as possible; everything else is literal and
// compared case-insensitively (simple case folding), line breaks included.
//
// It gives the same first match as the regular expression the pattern compiles to ("." and
// lazy ".{2,}?" between escaped literals) without its backtracking, which for several "**"
// over a long text takes seconds. Because every gap is unbounded above, placing each fixed
// run of characters at its earliest possible place finds the match the expression's
// backtracking order finds first, and a run that cannot be placed means no match at all.
class WildcardMatcher {
public:
  explicit WildcardMatcher(const QString& query);

  std::optional<text::TextRange> firstMatch(const QString& text) const;

private:
  // One fixed run of characters; an absent character stands for "*".
  struct Run {
    std::vector<std::optional<char32_t>> characters;
    qsizetype gapBefore = 0; // the least number of characters before it ("**" adds 2)
  };
  std::vector<Run> runs_;
  qsizetype trailingGap_ = 0;
};

} // namespace olvu
