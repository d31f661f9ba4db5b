#pragma once

#include <QString>

namespace olvu {

// A language the cards and previews can name and highlight. `id` is also the key the
// highlighter is given.
struct QuickPasteCodeLanguage {
  QString id;
  QString displayName;
  friend bool operator==(const QuickPasteCodeLanguage&, const QuickPasteCodeLanguage&) = default;
};

} // namespace olvu
