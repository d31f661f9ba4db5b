/*
 * Compiles a pattern once into shared, constant state and runs each search with a fresh ICU
 * matcher that reads the caller's text in place. A search wraps the text in an alias, builds a
 * matcher with the step and stack limits, runs one ICU operation and, where a position is wanted,
 * turns the chosen group into a span. An ICU error during a search ends it as if nothing more
 * matched.
 */
#include "foundation/text/regex.h"

#include <unicode/regex.h>
#include <unicode/unistr.h>

#include <algorithm>
#include <memory>

namespace olvu::text {

struct Regex::Compiled {
  std::unique_ptr<icu::RegexPattern> pattern;
  // ICU's time limit counts in units of 10,000 engine steps; 0 means none.
  int32_t timeLimit = 0;
};

namespace {

// A read-only ICU view of the text's own buffer: no copy, valid while `text` lives.
icu::UnicodeString aliasOf(const QString& text) {
  return icu::UnicodeString(false, reinterpret_cast<const UChar*>(text.utf16()),
                            static_cast<int32_t>(text.size()));
}

// The matcher keeps a reference to `subject` instead of copying it, so callers hold the alias in a
// named local that outlives the matcher.
std::unique_ptr<icu::RegexMatcher> matcherFor(const icu::RegexPattern& pattern, int32_t timeLimit,
                                              const icu::UnicodeString& subject) {
  UErrorCode status = U_ZERO_ERROR;
  std::unique_ptr<icu::RegexMatcher> matcher(pattern.matcher(subject, status));
  if (U_FAILURE(status)) return nullptr;
  if (timeLimit > 0) matcher->setTimeLimit(timeLimit, status);
  // Backtracking state beyond this many bytes fails the search instead of growing without
  // bound; a failed search counts as no match.
  matcher->setStackLimit(16 * 1024 * 1024, status);
  return matcher;
}

// ICU reports start -1 for a group that took no part and an error for a group number the pattern
// lacks; both become {-1, 0}.
TextSpan groupSpan(const icu::RegexMatcher& matcher, int group) {
  UErrorCode status = U_ZERO_ERROR;
  const int32_t start = matcher.start(group, status);
  const int32_t end = matcher.end(group, status);
  if (U_FAILURE(status) || start < 0) return {-1, 0};
  return {start, end - start};
}

} // namespace

std::optional<Regex> Regex::compile(const QString& pattern, Option option,
                                    std::optional<int> stepLimit) {
  UErrorCode status = U_ZERO_ERROR;
  UParseError parseError;
  const uint32_t flags = option == Option::CaseInsensitive ? UREGEX_CASE_INSENSITIVE : 0;
  auto compiled = std::make_shared<Compiled>();
  compiled->pattern.reset(
      icu::RegexPattern::compile(icu::UnicodeString(reinterpret_cast<const UChar*>(pattern.utf16()),
                                                    static_cast<int32_t>(pattern.size())),
                                 flags, parseError, status));
  if (U_FAILURE(status) || !compiled->pattern) return std::nullopt;
  // Converts thousands of steps to ICU's units of ten thousand, rounding up: 25 becomes 3, or
  // 30,000 steps. The floor of 1 matters because 0 would switch the limit off.
  if (stepLimit) compiled->timeLimit = std::max<int32_t>(1, (*stepLimit + 9) / 10);
  return Regex(std::move(compiled));
}

bool Regex::containsMatch(const QString& text) const {
  return firstMatch(text).has_value();
}

bool Regex::matchesEntirely(const QString& text) const {
  const icu::UnicodeString subject = aliasOf(text);
  const auto matcher = matcherFor(*compiled_->pattern, compiled_->timeLimit, subject);
  if (!matcher) return false;
  UErrorCode status = U_ZERO_ERROR;
  const bool matched = matcher->matches(status);
  return U_SUCCESS(status) && matched;
}

std::optional<TextSpan> Regex::firstMatch(const QString& text, qsizetype from, int group) const {
  if (from < 0 || from > text.size()) return std::nullopt;
  const icu::UnicodeString subject = aliasOf(text);
  const auto matcher = matcherFor(*compiled_->pattern, compiled_->timeLimit, subject);
  if (!matcher) return std::nullopt;
  UErrorCode status = U_ZERO_ERROR;
  // Searching from an index leaves the earlier text visible to look-behind and \b. `from` may
  // equal the text's size, where an empty match is still possible.
  if (!matcher->find(static_cast<int64_t>(from), status) || U_FAILURE(status)) {
    return std::nullopt;
  }
  return groupSpan(*matcher, group);
}

std::optional<TextSpan> Regex::matchAt(const QString& text, qsizetype position, int group) const {
  if (position < 0 || position > text.size()) return std::nullopt;
  const icu::UnicodeString subject = aliasOf(text);
  const auto matcher = matcherFor(*compiled_->pattern, compiled_->timeLimit, subject);
  if (!matcher) return std::nullopt;
  UErrorCode status = U_ZERO_ERROR;
  // The region makes lookingAt start at `position`. Transparent bounds let look-behind and \b see
  // the text before it, and without anchoring bounds ^ does not match merely because the region
  // begins there.
  matcher->region(static_cast<int64_t>(position), text.size(), status);
  matcher->useTransparentBounds(true);
  matcher->useAnchoringBounds(false);
  if (!matcher->lookingAt(status) || U_FAILURE(status)) return std::nullopt;
  return groupSpan(*matcher, group);
}

void Regex::forEachMatch(const QString& text, int group,
                         const std::function<bool(const TextSpan&)>& visit) const {
  const icu::UnicodeString subject = aliasOf(text);
  const auto matcher = matcherFor(*compiled_->pattern, compiled_->timeLimit, subject);
  if (!matcher) return;
  UErrorCode status = U_ZERO_ERROR;
  // Each find continues after the previous match, and ICU steps forward past an empty one, so the
  // loop ends. An error midway stops it, but the matches already visited stand.
  while (matcher->find(status) && U_SUCCESS(status)) {
    if (!visit(groupSpan(*matcher, group))) return;
  }
}

} // namespace olvu::text
