#pragma once

#include "model/clipboard_item.h"
#include "model/content_enums.h"
#include "quickpaste/data/quick_paste_category_filter.h"
#include "quickpaste/data/quick_paste_snapshot_page.h"

#include "foundation/persistence/persistent_model.h"

#include <QList>
#include <QString>

#include <optional>

namespace olvu {

namespace persistence {
class ModelContext;
}

// Reads the card lists from the clipboard store one page at a time, synchronously, on the
// context it is given (the main context: a page is consistent with the store at that moment).
// Filtering and ordering run in the store, each list along its partial index; payloads are
// never read, and list pages carry only a preview of each text
// (`kQuickPasteTextPreviewLength`), so a page costs its rows' small columns only. A failed
// fetch is logged ("Failed to fetch quick paste ...") and gives an empty result; the user is
// not told.
class QuickPastePageFetcher {
public:
  using Descriptor = persistence::FetchDescriptor<ClipboardItem>;

  explicit QuickPastePageFetcher(persistence::ModelContext& context) : context_(context) {}

  // The list page of a filter.
  QuickPasteSnapshotPage
  fetchDatabaseCategorizedQuickPasteSnapshotPage(const QuickPasteCategoryFilter& filter,
                                                 qint64 offset, qint64 limit);
  QuickPasteSnapshotPage fetchUnfilteredQuickPasteSnapshotPage(qint64 offset, qint64 limit);
  QuickPasteSnapshotPage fetchTextQuickPasteSnapshotPage(qint64 offset, qint64 limit);
  QuickPasteSnapshotPage fetchContentTypeQuickPasteSnapshotPage(ClipboardContentType type,
                                                                qint64 offset, qint64 limit);
  QuickPasteSnapshotPage fetchLinkQuickPasteSnapshotPage(qint64 offset, qint64 limit);
  QuickPasteSnapshotPage fetchFavoriteQuickPasteSnapshotPage(qint64 offset, qint64 limit);
  QuickPasteSnapshotPage fetchCustomCategoryQuickPasteSnapshotPage(const QUuid& categoryID,
                                                                   qint64 offset, qint64 limit);

  // The common page routine: a negative offset reads as 0; one row more than `limit` is
  // fetched to learn whether more follow. `context` names the list in the failure line.
  QuickPasteSnapshotPage fetchQuickPasteSnapshotPage(Descriptor descriptor, qint64 offset,
                                                     qint64 limit, const QString& context);
  // How much of each text a batch carries: the search scans match the whole text.
  enum class Text { Preview, Whole };
  // Live items in display order, offset and limit as given (the prefetch and search scans).
  QList<QuickPasteItemSnapshot> fetchQuickPasteSnapshotBatch(qint64 offset, qint64 limit,
                                                             Text text = Text::Preview);
  // Runs a prepared descriptor; none when the fetch failed.
  std::optional<QList<QuickPasteItemSnapshot>>
  fetchQuickPasteSnapshots(const Descriptor& descriptor, const QString& context);

  // A descriptor of `predicate` in display order.
  static Descriptor displayOrdered(persistence::Predicate predicate);
  // The descriptor reading only a preview of each text.
  static Descriptor previewing(Descriptor descriptor);
  // The list of a filter: its descriptor and the label its failure line names.
  static Descriptor descriptorFor(const QuickPasteCategoryFilter& filter);
  static QString labelFor(const QuickPasteCategoryFilter& filter);

private:
  // Snapshots of fetched rows, in fetch order.
  QList<QuickPasteItemSnapshot> snapshots(std::vector<persistence::Stored<ClipboardItem>>& rows);

  persistence::ModelContext& context_;
};

} // namespace olvu
