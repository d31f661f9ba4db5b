#pragma once

#include "quickpaste/data/quick_paste_snapshot_page.h"

#include <algorithm>

namespace olvu {

// Makes a search page from matches arriving in display order: the first `offset` are counted
// and skipped (they belong to earlier pages), the next `limit` kept, and one more means the
// page has more after it.
class QuickPasteMatchPage {
public:
  QuickPasteMatchPage(qint64 offset, qint64 limit)
      : offset_(offset), limit_(std::max<qint64>(limit, 0)) {}

  // False once the page is complete: the match after it was seen.
  bool add(const QuickPasteItemSnapshot& match) {
    if (page_.hasMore) return false;
    if (counted_ < offset_) {
      ++counted_;
    } else if (page_.items.size() >= limit_) {
      page_.hasMore = true;
      return false;
    } else {
      page_.items.append(match);
      ++counted_;
    }
    return true;
  }
  bool isComplete() const { return page_.hasMore; }
  qint64 counted() const { return counted_; }

  QuickPasteSnapshotPage page() const {
    QuickPasteSnapshotPage page = page_;
    page.matchedCount = counted_;
    return page;
  }

private:
  qint64 offset_;
  qint64 limit_;
  qint64 counted_ = 0;
  QuickPasteSnapshotPage page_;
};

} // namespace olvu
