/*
 * Hashes a card snapshot over all its fields, passing the seed from step to step, so snapshots
 * that compare equal hash equally.
 */
#include "model/quick_paste_item_snapshot.h"

namespace olvu {
namespace {

template <class T> size_t hashOptional(const std::optional<T>& value, size_t seed) {
  // The flag keeps an absent value apart from a present but empty one.
  return value ? qHashMulti(seed, true, *value) : qHashMulti(seed, false);
}

} // namespace

size_t qHash(const QuickPasteItemSnapshot& s, size_t seed) {
  // An absent appBundleId hashes like an empty one; that costs at most a collision, since
  // operator== still tells them apart.
  seed = qHashMulti(seed, s.id, int(s.contentType), s.plainText, s.appBundleId.value_or(QString()),
                    s.timestamp, s.isFavorite, s.isPinned, s.customCategoryIDs, int(s.ocrStatus),
                    s.contentHash, s.inlineContentByteCount, s.hasInlineContentData);
  seed = hashOptional(s.detectedLinkURLString, seed);
  seed = hashOptional(s.resolvedFilePath, seed);
  seed = hashOptional(s.appName, seed);
  seed = hashOptional(s.pinnedAt, seed);
  seed = hashOptional(s.searchableFileText, seed);
  seed = hashOptional(s.searchableFileKind, seed);
  seed = hashOptional(s.ocrText, seed);
  return hashOptional(s.ocrSourceType ? std::optional<int>(int(*s.ocrSourceType)) : std::nullopt,
                      seed);
}

} // namespace olvu
