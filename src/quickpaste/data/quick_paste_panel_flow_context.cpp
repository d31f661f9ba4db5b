/*
 * Wraps a page fetcher in the function-valued source the panel flows read, each call running
 * directly on the caller's thread.
 */
#include "quickpaste/data/quick_paste_panel_flow_context.h"

#include "quickpaste/data/quick_paste_page_fetcher.h"

namespace olvu {

QuickPasteSnapshotSource QuickPasteSnapshotSource::from(QuickPastePageFetcher& fetcher) {
  QuickPastePageFetcher* pages = &fetcher;
  // The lambdas hold a copy of the pointer, not of the fetcher. The two background readers stay
  // empty, which tells callers to read synchronously.
  return {.listPage =
              [pages](const QuickPasteCategoryFilter& filter, qint64 offset, qint64 limit) {
                return pages->fetchDatabaseCategorizedQuickPasteSnapshotPage(filter, offset, limit);
              },
          .unfilteredPage =
              [pages](qint64 offset, qint64 limit) {
                return pages->fetchUnfilteredQuickPasteSnapshotPage(offset, limit);
              },
          .batch =
              [pages](qint64 offset, qint64 limit) {
                return pages->fetchQuickPasteSnapshotBatch(offset, limit);
              }};
}

} // namespace olvu
