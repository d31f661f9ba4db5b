#pragma once

#include <QString>

#include <functional>
#include <memory>
#include <optional>

namespace olvu::text {

// A span of a text in UTF-16 code units (QString positions).
struct TextSpan {
  qsizetype location = 0;
  qsizetype length = 0;
  qsizetype end() const { return location + length; }
  friend bool operator==(const TextSpan&, const TextSpan&) = default;
};

// A compiled regular expression with ICU's syntax and semantics (inline flags such as (?i)
// and (?m), \b, \d for every Unicode decimal digit, look-behind). Immutable once compiled,
// so one pattern may be searched from many threads at once; every search has a matcher of
// its own. Backtracking is capped so a hostile text cannot exhaust memory.
class Regex {
public:
  enum class Option { None, CaseInsensitive };

  // The compiled pattern, or nothing when the expression does not compile. A search that
  // takes more than `stepLimit` thousand steps of the engine (when given) stops and counts as
  // no match: a guard for callers whose expressions can backtrack badly on hostile text. The
  // count is of engine steps, not of time, so a result does not depend on the machine.
  static std::optional<Regex> compile(const QString& pattern, Option option = Option::None,
                                      std::optional<int> stepLimit = std::nullopt);

  // True when the expression matches somewhere in the text.
  bool containsMatch(const QString& text) const;
  // True when one match starts at 0 and covers the whole text.
  bool matchesEntirely(const QString& text) const;
  // The first match at or after `from`, as the span of capture group `group` (0: the whole
  // match); nothing when there is none. A group that did not take part gives location -1.
  std::optional<TextSpan> firstMatch(const QString& text, qsizetype from = 0, int group = 0) const;
  // The match that starts exactly at `position`, as the span of `group`; what precedes the
  // position still counts for \b and look-behind.
  std::optional<TextSpan> matchAt(const QString& text, qsizetype position, int group = 0) const;
  // Every match in text order, each handed over as the span of `group` (location -1 when
  // the group did not take part); stops early when `visit` returns false.
  void forEachMatch(const QString& text, int group,
                    const std::function<bool(const TextSpan&)>& visit) const;

private:
  struct Compiled;
  explicit Regex(std::shared_ptr<const Compiled> compiled) : compiled_(std::move(compiled)) {}
  std::shared_ptr<const Compiled> compiled_;
};

} // namespace olvu::text
