#pragma once

#include "foundation/text/folding.h"

#include <QString>

#include <optional>

namespace olvu::text {

// A range of a text in its own UTF-16 indexing.
struct TextRange {
  qsizetype start = 0;
  qsizetype length = 0;
  bool operator==(const TextRange&) const = default;
};

// The first place where `query` occurs in `text` when both are folded with `options` (and
// the locale's rules), as a range of the unfolded text. The range covers whole characters
// (grapheme clusters): a match inside a character that folds to several ("ß" to "ss")
// covers that character. None for an empty query, or one that folds to nothing.
std::optional<TextRange> foldedFind(const QString& text, const QString& query, FoldOption options,
                                    const QString& localeId = QString());

// The text `foldedFind` searches in: each grapheme cluster folded on its own, so `query`
// occurs in `text` for `foldedFind` exactly when `folded(query, ...)` is a substring of this.
// Indexes keep it to test many texts without folding them again.
QString clusterFolded(const QString& text, FoldOption options, const QString& localeId = QString());

} // namespace olvu::text
