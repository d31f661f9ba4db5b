/*
 * Turns a query into fixed runs of folded code points with least gaps before them, then walks a
 * text once from left to right to place them. The constructor builds the runs and the trailing
 * gap; firstMatch() reads them without changing them. Query and text pass through the same case
 * folding, so their code points compare directly. Matching counts in code points, and the result
 * is turned back into UTF-16 offsets at the end.
 */
#include "quickpaste/data/wildcard_matcher.h"

#include <QChar>
#include <QList>

namespace olvu {
namespace {

std::vector<char32_t> codePoints(const QString& text) {
  std::vector<char32_t> out;
  out.reserve(static_cast<size_t>(text.size()));
  for (const char32_t c : text.toUcs4())
    out.push_back(c);
  return out;
}

char32_t caseFolded(char32_t c) {
  return QChar::toCaseFolded(c);
}

} // namespace

WildcardMatcher::WildcardMatcher(const QString& query) {
  const std::vector<char32_t> pattern = codePoints(query);
  Run current;
  // Pairs are taken from the left, so "***" is a gap of 2 and then one "*" that opens the next
  // run, at least 3 characters in all; "****" adds up to a gap of 4.
  for (size_t i = 0; i < pattern.size(); ++i) {
    if (pattern[i] == U'*' && i + 1 < pattern.size() && pattern[i + 1] == U'*') {
      if (!current.characters.empty()) {
        runs_.push_back(std::move(current));
        current = Run{};
      }
      current.gapBefore += 2;
      ++i;
    } else if (pattern[i] == U'*') {
      current.characters.emplace_back(std::nullopt);
    } else {
      current.characters.emplace_back(caseFolded(pattern[i]));
    }
  }
  if (!current.characters.empty()) {
    runs_.push_back(std::move(current));
  } else {
    trailingGap_ = current.gapBefore;
  }
}

std::optional<text::TextRange> WildcardMatcher::firstMatch(const QString& text) const {
  if (text.isEmpty()) return std::nullopt;
  // Code points, folded, with the UTF-16 offset of each (and one past the end).
  std::vector<char32_t> folded;
  std::vector<qsizetype> offsets;
  folded.reserve(static_cast<size_t>(text.size()));
  offsets.reserve(static_cast<size_t>(text.size()) + 1);
  for (qsizetype i = 0; i < text.size();) {
    offsets.push_back(i);
    char32_t c = text.at(i).unicode();
    // A surrogate without its partner counts as one character of its own, so odd text still
    // advances by one unit.
    if (QChar::isHighSurrogate(c) && i + 1 < text.size() && text.at(i + 1).isLowSurrogate()) {
      c = QChar::surrogateToUcs4(text.at(i), text.at(i + 1));
      i += 2;
    } else {
      ++i;
    }
    folded.push_back(caseFolded(c));
  }
  offsets.push_back(text.size());
  const auto count = static_cast<qsizetype>(folded.size());

  const auto runMatchesAt = [&](const Run& run, qsizetype at) {
    for (size_t k = 0; k < run.characters.size(); ++k) {
      const auto& expected = run.characters[k];
      if (expected && *expected != folded[static_cast<size_t>(at) + k]) return false;
    }
    return true;
  };
  const auto earliest = [&](const Run& run, qsizetype from) -> std::optional<qsizetype> {
    const auto length = static_cast<qsizetype>(run.characters.size());
    for (qsizetype at = from; at + length <= count; ++at)
      if (runMatchesAt(run, at)) return at;
    return std::nullopt;
  };

  // A pattern that begins with a run starts where that run is first found; one that begins
  // with "**" starts at the text's start (its gap stretches to wherever the rest fits).
  qsizetype start = 0;
  qsizetype position = 0;
  // For "a**b" on "xaabcb", "a" is found at 1 and position becomes 2; "b" is sought from 4, which
  // skips the one at 3 and finds 5. The range is offset 1, length 5.
  for (size_t r = 0; r < runs_.size(); ++r) {
    const Run& run = runs_[r];
    const auto at = earliest(run, position + run.gapBefore);
    if (!at) return std::nullopt;
    if (r == 0 && run.gapBefore == 0) start = *at;
    position = *at + static_cast<qsizetype>(run.characters.size());
  }
  position += trailingGap_;
  if (position > count) return std::nullopt;
  const qsizetype from = offsets[static_cast<size_t>(start)];
  return text::TextRange{from, offsets[static_cast<size_t>(position)] - from};
}

} // namespace olvu
