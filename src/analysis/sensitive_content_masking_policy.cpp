#include "analysis/sensitive_content_masking_policy.h"

#include "foundation/text/graphemes.h"

#include <QTextBoundaryFinder>

#include <algorithm>

namespace olvu {
namespace {

bool isCharacterBoundary(QTextBoundaryFinder& finder, const QString& text, qsizetype position) {
  if (position > text.size()) return false;
  finder.setPosition(position);
  return finder.isAtBoundary();
}

} // namespace

QString
SensitiveContentMaskingPolicy::maskedString(const QString& text, bool isEnabled,
                                            const SensitiveContentMatches& matches,
                                            const SensitiveContentRevealRanges& revealedRanges) {
  if (!isEnabled || matches.isEmpty()) return text;
  SensitiveContentMatches ordered = matches;
  // From the end backwards, so each replacement leaves the positions still to come valid.
  std::stable_sort(ordered.begin(), ordered.end(), [](const auto& a, const auto& b) {
    return a.range.location > b.range.location;
  });
  // Character boundaries of the text as given: a replacement only ever changes text after
  // the spans still to come, never a boundary before them.
  QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
  QString result = text;
  for (const SensitiveContentMatch& match : ordered) {
    const auto [location, length] = match.range;
    if (revealedRanges.contains({location, length})) continue;
    if (location < 0 || length < 0 || location + length > result.size()) continue;
    if (!isCharacterBoundary(finder, text, location) ||
        !isCharacterBoundary(finder, text, location + length)) {
      continue;
    }
    const qsizetype glyphs =
        std::clamp(text::graphemeCount(result.mid(location, length)), minimumGlyphs, maximumGlyphs);
    result.replace(location, length, QString(glyphs, QChar(maskGlyph)));
  }
  return result;
}

} // namespace olvu
