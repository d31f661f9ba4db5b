#pragma once

#include "analysis/sensitive_content_match.h"
#include "analysis/sensitive_content_reveal_state.h"

#include <QString>

namespace olvu {

// The text a view shows while masking is on: every detected span the user has not revealed
// becomes a row of block glyphs, one per character but never fewer than 4 nor more than 12,
// so a mask hints at the length without giving it away.
class SensitiveContentMaskingPolicy {
public:
  static constexpr char16_t maskGlyph = u'\u2588'; // FULL BLOCK
  static constexpr qsizetype minimumGlyphs = 4;
  static constexpr qsizetype maximumGlyphs = 12;

  // A reveal range unmasks only the match it equals exactly. A match that does not fit the
  // text (past its end, or cutting through a character) is left as it is.
  static QString maskedString(const QString& text, bool isEnabled,
                              const SensitiveContentMatches& matches,
                              const SensitiveContentRevealRanges& revealedRanges);
};

} // namespace olvu
