#pragma once

#include <QHashFunctions>
#include <QSet>
#include <QUuid>

#include <optional>

namespace olvu {

// A span the user has revealed, in UTF-16 code units of the item's text: the range of one
// detected match.
struct SensitiveContentRevealRange {
  qsizetype location = 0;
  qsizetype length = 0;
  friend bool operator==(const SensitiveContentRevealRange&,
                         const SensitiveContentRevealRange&) = default;
};

inline size_t qHash(const SensitiveContentRevealRange& range, size_t seed = 0) {
  return qHashMulti(seed, range.location, range.length);
}

using SensitiveContentRevealRanges = QSet<SensitiveContentRevealRange>;

// What one view has revealed of the item it shows; forgotten when it moves to another item.
// Nothing is kept across restarts.
struct SensitiveContentRevealState {
  std::optional<QUuid> currentItemID;
  SensitiveContentRevealRanges revealedRanges;

  // The revealed ranges when `itemID` is the current item, else none.
  SensitiveContentRevealRanges effectiveRanges(const QUuid& itemID) const {
    return currentItemID == itemID ? revealedRanges : SensitiveContentRevealRanges{};
  }
  // Moving to another item (or to none) forgets what was revealed.
  void resetIfItemChanged(const std::optional<QUuid>& itemID) {
    if (itemID == currentItemID) return;
    currentItemID = itemID;
    revealedRanges.clear();
  }

  friend bool operator==(const SensitiveContentRevealState&,
                         const SensitiveContentRevealState&) = default;
};

} // namespace olvu
