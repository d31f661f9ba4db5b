/*
 * Hashes category filters for use as keys and words the search result count.
 */
#include "quickpaste/data/quick_paste_category_filter.h"

#include "foundation/app_localization.h"
#include "foundation/text/trimming.h"

namespace olvu {

// Mixes in only the fields that operator== compares for the kind. Two favourites filters with
// different customId values are equal, so hashing that id would break lookups.
size_t qHash(const QuickPasteCategoryFilter& filter, size_t seed) {
  switch (filter.kind) {
  case QuickPasteCategoryFilter::Kind::System:
    return qHashMulti(seed, 0, int(filter.category));
  case QuickPasteCategoryFilter::Kind::Favorites:
    return qHashMulti(seed, 1);
  case QuickPasteCategoryFilter::Kind::Custom:
    return qHashMulti(seed, 2, filter.customId);
  }
  return seed;
}

namespace QuickPasteInlineSearchHeaderPresentation {

std::optional<QString> resultCountText(const QString& query, qint64 resultCount) {
  // A blank query hides the line even when resultCount is positive.
  if (text::trimmedWhitespaceAndNewlines(query).isEmpty() || resultCount < 1) return std::nullopt;
  return AppLocalization::currentFormattedString(QStringLiteral("%lld 个结果"),
                                                 {QVariant::fromValue(resultCount)});
}

} // namespace QuickPasteInlineSearchHeaderPresentation
} // namespace olvu
