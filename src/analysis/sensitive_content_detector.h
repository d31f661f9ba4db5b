#pragma once

#include "analysis/sensitive_content_match.h"

#include <QString>

namespace olvu {

// Finds the spans of a text that should not be shown in plain view: private-key blocks,
// password and token assignments, bearer tokens, well-known service keys, JSON Web Tokens,
// credentials in URL queries and card numbers. Stateless apart from its pattern table, built
// once per process, so it may run on any thread.
class SensitiveContentDetector {
public:
  // Every sensitive span, ordered by location and free of overlaps.
  static SensitiveContentMatches matches(const QString& text);

  // Sorted by location (longer first on equal locations, else in the order given), then
  // overlaps settled against the last kept span: the strictly longer one stays. Spans that
  // only touch both stay.
  static SensitiveContentMatches coalesced(SensitiveContentMatches matches);

  // How many rows the pattern table holds (a row whose expression does not compile is left
  // out).
  static int patternCount();
};

} // namespace olvu
