#pragma once

#include "model/quick_paste_item_snapshot.h"

#include <QList>

namespace olvu {

// One page of card snapshots. `matchedCount` is the offset to ask for with the next page
// (this page's offset plus what it counted: rows for a list page, matches for a search page).
struct QuickPasteSnapshotPage {
  QList<QuickPasteItemSnapshot> items;
  qint64 matchedCount = 0;
  bool hasMore = false;

  static QuickPasteSnapshotPage empty() { return {}; }
  bool operator==(const QuickPasteSnapshotPage&) const = default;
};

} // namespace olvu
