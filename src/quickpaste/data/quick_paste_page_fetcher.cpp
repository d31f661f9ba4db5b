/*
 * Reads clipboard items from the store and hands them on as snapshots, page by page or in batches.
 * A category filter becomes a predicate with the display order and a log label; the paged fetches
 * then meet in fetchQuickPasteSnapshotPage, which applies the window and finds out whether more
 * rows follow. Store errors end here in the log: pages and batches come back empty, while
 * fetchQuickPasteSnapshots returns none so its caller can tell. All reads go through the one
 * context_.
 */
#include "quickpaste/data/quick_paste_page_fetcher.h"

#include "foundation/persistence/model_context.h"
#include "model/clipboard_item_list_filters.h"
#include "model/raw_enum.h"
#include "platform/system_log.h"

#include <algorithm>
#include <limits>

namespace olvu {
namespace {
namespace Filters = ClipboardItemListFilters;

const QString kLogCategory = QStringLiteral("quickpaste");

// Fetch windows are ints in the store; a larger request is cut to what the store can page.
int clampedToInt(qint64 value) {
  // Negative values become 0. The upper bound stops one short of the largest int because the page
  // fetch adds 1 to its limit, which would otherwise overflow.
  return int(std::clamp<qint64>(value, 0, std::numeric_limits<int>::max() - 1));
}

// `what` is joined directly to the error text, so callers end it with a colon and a space.
void logFailure(const QString& what, const Error& error) {
  SystemLog::error(kLogCategory,
                   QStringLiteral("Failed to fetch quick paste ") + what + error.description);
}

} // namespace

// Paging by offset needs the same order at each fetch: were it to differ between pages, rows would
// repeat or be missed at the page borders. The category fetches and the batch take their order
// from here.
QuickPastePageFetcher::Descriptor
QuickPastePageFetcher::displayOrdered(persistence::Predicate predicate) {
  Descriptor descriptor(std::move(predicate));
  descriptor.sortBy = Filters::displayOrder();
  return descriptor;
}

// Limits plainText to its first kQuickPasteTextPreviewLength characters, so a list of cards does
// not load long texts whole.
QuickPastePageFetcher::Descriptor QuickPastePageFetcher::previewing(Descriptor descriptor) {
  descriptor.previewing(QStringLiteral("plainText"), kQuickPasteTextPreviewLength);
  return descriptor;
}

// The kind decides first: customId matters for Custom alone, and category for System alone. System
// leaves the first switch for the second, and All leaves that one for the live items. Neither
// switch has a default, so a compiler that checks enum switches can point out a new enumerator.
QuickPastePageFetcher::Descriptor
QuickPastePageFetcher::descriptorFor(const QuickPasteCategoryFilter& filter) {
  switch (filter.kind) {
  case QuickPasteCategoryFilter::Kind::Favorites:
    return displayOrdered(Filters::favorites());
  case QuickPasteCategoryFilter::Kind::Custom:
    return displayOrdered(Filters::customCategory(filter.customId));
  case QuickPasteCategoryFilter::Kind::System:
    break;
  }
  switch (filter.category) {
  case QuickPasteCategory::Text:
    return displayOrdered(Filters::text());
  case QuickPasteCategory::Image:
    return displayOrdered(Filters::contentType(ClipboardContentType::Image));
  case QuickPasteCategory::File:
    return displayOrdered(Filters::contentType(ClipboardContentType::File));
  case QuickPasteCategory::Link:
    return displayOrdered(Filters::link());
  case QuickPasteCategory::All:
    break;
  }
  return displayOrdered(Filters::live());
}

// Follows the same branches as descriptorFor, so the two change together. The label goes into the
// log alone, as in "Failed to fetch quick paste favorites category snapshot page: " before the
// error.
QString QuickPastePageFetcher::labelFor(const QuickPasteCategoryFilter& filter) {
  switch (filter.kind) {
  case QuickPasteCategoryFilter::Kind::Favorites:
    return QStringLiteral("favorites category");
  case QuickPasteCategoryFilter::Kind::Custom:
    return QStringLiteral("custom category");
  case QuickPasteCategoryFilter::Kind::System:
    break;
  }
  switch (filter.category) {
  case QuickPasteCategory::Text:
    return QStringLiteral("text category");
  case QuickPasteCategory::Image:
    return toRaw(ClipboardContentType::Image) + QStringLiteral(" category");
  case QuickPasteCategory::File:
    return toRaw(ClipboardContentType::File) + QStringLiteral(" category");
  case QuickPasteCategory::Link:
    return QStringLiteral("link category");
  case QuickPasteCategory::All:
    break;
  }
  return QStringLiteral("unfiltered");
}

// Takes query and label from the same filter, so a logged failure names the category that was
// read.
QuickPasteSnapshotPage QuickPastePageFetcher::fetchDatabaseCategorizedQuickPasteSnapshotPage(
    const QuickPasteCategoryFilter& filter, qint64 offset, qint64 limit) {
  return fetchQuickPasteSnapshotPage(descriptorFor(filter), offset, limit, labelFor(filter));
}

QuickPasteSnapshotPage QuickPastePageFetcher::fetchUnfilteredQuickPasteSnapshotPage(qint64 offset,
                                                                                    qint64 limit) {
  return fetchDatabaseCategorizedQuickPasteSnapshotPage(
      QuickPasteCategoryFilter::system(QuickPasteCategory::All), offset, limit);
}

QuickPasteSnapshotPage QuickPastePageFetcher::fetchTextQuickPasteSnapshotPage(qint64 offset,
                                                                              qint64 limit) {
  return fetchDatabaseCategorizedQuickPasteSnapshotPage(
      QuickPasteCategoryFilter::system(QuickPasteCategory::Text), offset, limit);
}

QuickPasteSnapshotPage
QuickPastePageFetcher::fetchContentTypeQuickPasteSnapshotPage(ClipboardContentType type,
                                                              qint64 offset, qint64 limit) {
  // Skips the category filter, so it accepts any content type. For Text it matches the content
  // type itself, whereas the text category goes through Filters::text().
  return fetchQuickPasteSnapshotPage(displayOrdered(Filters::contentType(type)), offset, limit,
                                     toRaw(type) + QStringLiteral(" category"));
}

QuickPasteSnapshotPage QuickPastePageFetcher::fetchLinkQuickPasteSnapshotPage(qint64 offset,
                                                                              qint64 limit) {
  return fetchDatabaseCategorizedQuickPasteSnapshotPage(
      QuickPasteCategoryFilter::system(QuickPasteCategory::Link), offset, limit);
}

QuickPasteSnapshotPage QuickPastePageFetcher::fetchFavoriteQuickPasteSnapshotPage(qint64 offset,
                                                                                  qint64 limit) {
  return fetchDatabaseCategorizedQuickPasteSnapshotPage(QuickPasteCategoryFilter::favorites(),
                                                        offset, limit);
}

QuickPasteSnapshotPage
QuickPastePageFetcher::fetchCustomCategoryQuickPasteSnapshotPage(const QUuid& categoryID,
                                                                 qint64 offset, qint64 limit) {
  return fetchDatabaseCategorizedQuickPasteSnapshotPage(
      QuickPasteCategoryFilter::custom(categoryID), offset, limit);
}

QuickPasteSnapshotPage QuickPastePageFetcher::fetchQuickPasteSnapshotPage(Descriptor descriptor,
                                                                          qint64 offset,
                                                                          qint64 limit,
                                                                          const QString& context) {
  const int start = clampedToInt(offset);
  const int pageSize = clampedToInt(limit);
  // Applied to whatever descriptor comes in, so snapshots from a page hold shortened text; a
  // caller needing the whole text has to read it another way.
  descriptor = previewing(std::move(descriptor));
  descriptor.offset = start;
  // One row beyond the page shows whether more follow, without a separate count query. A limit of
  // 30 reads 31; a limit of 0 still reads one row, giving no items but a correct hasMore.
  descriptor.limit = pageSize + 1;
  auto rows = context_.fetch(descriptor);
  // The caller sees the empty page here, the same as for a category without items; the log alone
  // tells them apart.
  if (!rows) {
    logFailure(context + QStringLiteral(" snapshot page: "), rows.error());
    return QuickPasteSnapshotPage::empty();
  }
  QuickPasteSnapshotPage page;
  page.hasMore = rows->size() > size_t(pageSize);
  // The extra row is dropped before snapshots are made, since it belongs to the next page.
  if (page.hasMore) rows->resize(size_t(pageSize));
  page.items = snapshots(*rows);
  // Counts the rows up to the end of this page, not all matches. Offset 60 and limit 30 with 31
  // rows read give 90 and hasMore; with 12 rows they give 72 and no more.
  page.matchedCount = start + page.items.size();
  return page;
}

// Reads live items in display order with exactly `limit` rows and no extra one, so it does not say
// whether more follow. Text::Preview shortens the texts; otherwise they are read whole.
QList<QuickPasteItemSnapshot>
QuickPastePageFetcher::fetchQuickPasteSnapshotBatch(qint64 offset, qint64 limit, Text text) {
  Descriptor descriptor = displayOrdered(Filters::live());
  if (text == Text::Preview) descriptor = previewing(std::move(descriptor));
  descriptor.offset = clampedToInt(offset);
  descriptor.limit = clampedToInt(limit);
  auto rows = context_.fetch(descriptor);
  if (!rows) {
    logFailure(QStringLiteral("snapshot batch: "), rows.error());
    // A failed batch looks like one past the last item, so a loop that stops at an empty batch
    // stops here too.
    return {};
  }
  return snapshots(*rows);
}

// Uses the descriptor as given: order, window and text preview are the caller's to set. None means
// the fetch failed, an empty list that nothing matched.
std::optional<QList<QuickPasteItemSnapshot>>
QuickPastePageFetcher::fetchQuickPasteSnapshots(const Descriptor& descriptor,
                                                const QString& context) {
  auto rows = context_.fetch(descriptor);
  if (!rows) {
    logFailure(context + QStringLiteral(": "), rows.error());
    return std::nullopt;
  }
  return snapshots(*rows);
}

// Makes one snapshot for each row and keeps their order, which the page's item count and the
// display order rely on.
QList<QuickPasteItemSnapshot>
QuickPastePageFetcher::snapshots(std::vector<persistence::Stored<ClipboardItem>>& rows) {
  // List fetches leave payloads out, except a file item's small content, which holds its
  // path when the item has no `filePath` (the store's inline payload rule).
  QList<QuickPasteItemSnapshot> result;
  result.reserve(qsizetype(rows.size()));
  for (auto& row : rows)
    result.append(row.object.quickPasteSnapshot());
  return result;
}

} // namespace olvu
