#pragma once

#include "foundation/request_token.h"
#include "quickpaste/data/quick_paste_category_filter.h"
#include "quickpaste/data/quick_paste_snapshot_page.h"

#include <QObject>
#include <QSet>
#include <QString>

#include <functional>
#include <optional>

namespace olvu {

class QuickPastePageFetcher;
class QuickPasteState;

// What the card row reports while it scrolls, in points.
struct QuickPasteCardGridScrollMetrics {
  double horizontalOffset = 0;
  double visibleWidth = 0;
  double contentWidth = 0;
};

// The QuickPaste card list, page by page: a reload replaces it with the first page of a query
// and filter, a next page appends the following one, two triggers ask for the next page as
// the user nears the end, and a reset empties it. The state it keeps is published on
// QuickPasteState. Pages arrive asynchronously; a page applies only while its request is
// the latest, so a reload supersedes a next page still on its way, and no next page starts
// while a reload is pending. GUI thread.
class QuickPastePaging final : public QObject {
  Q_OBJECT
public:
  static constexpr qint64 kPageSize = 30;

  using PageCallback = std::function<void(const QuickPasteSnapshotPage&)>;
  // Answers a page request later, on the GUI thread, through `done` (unless `receiver` is
  // gone). The query is trimmed and not empty for the search.
  using PageSource =
      std::function<void(const QString& query, const QuickPasteCategoryFilter& filter,
                         qint64 offset, qint64 limit, QObject* receiver, PageCallback done)>;
  // Warms what the cards of a new page show (application icons, thumbnails).
  using Preload = std::function<void(const QList<QuickPasteItemSnapshot>& items)>;

  QuickPastePaging(QuickPasteState& state, PageSource listPages, PageSource searchPages,
                   Preload preload, QObject* parent = nullptr);

  // List pages from the store: the first page read through `fetcher` on a later turn of the
  // event loop (at the head of the list's index it costs about a millisecond, and a reload
  // shows it without waiting for a thread), the pages after it through `later` when given (off
  // the GUI thread: each skips more rows than the last).
  static PageSource databasePages(QuickPastePageFetcher& fetcher, PageSource later = nullptr);

  // Replaces the list with the first page: 30 items, or `minimumLoadedCount` when larger (a
  // refresh keeps as many cards as it shows). The selection goes to 0 with `resetSelection`,
  // else stays within the new list.
  void reloadQuickPasteItems(const QString& query, const QuickPasteCategoryFilter& filter,
                             std::optional<qint64> minimumLoadedCount, bool resetSelection);
  // Appends the next 30 items of the current query and filter; ids already shown are skipped.
  void loadNextQuickPastePage();
  // A card came into view: the third-last card (the first when fewer are shown) loads more.
  void loadMoreQuickPasteItemsIfNeeded(const QUuid& currentItemID);
  // The row scrolled: within `trailingPreloadDistance` of the end (at the end when the
  // distance is 0 or less) loads more.
  void loadMoreQuickPasteItemsIfNeeded(const QuickPasteCardGridScrollMetrics& metrics,
                                       double trailingPreloadDistance);
  // Whether the first page of the last reload is still on its way: the cards shown belong to
  // the query before.
  bool isReloadPending() const { return reloadPending_; }
  // Empties the list; the current query and filter stay. Hiding the panel drops the pages on
  // their way as well, the list staying as it is.
  void resetQuickPastePagination();

Q_SIGNALS:
  // The first page of a reload is shown.
  void reloadAnswered();

private:
  bool mayLoadMore() const;
  // Pages on their way are dropped when they land; none is loading.
  void dropPendingPages();
  void request(const QString& query, const QuickPasteCategoryFilter& filter, qint64 offset,
               qint64 limit, std::function<void(const QuickPasteSnapshotPage&)> apply);
  void applyFirstPage(const QuickPasteSnapshotPage& page, bool resetSelection);
  void applyNextPage(const QuickPasteSnapshotPage& page);
  void publishList(const QList<QuickPasteItemSnapshot>& items);
  // Publishes the list grown by `items`, at the cost of those items.
  void appendToList(const QList<QuickPasteItemSnapshot>& items);
  // The ids of the displayed items.
  const QSet<QUuid>& shownIds();

  QuickPasteState& state_;
  PageSource listPages_;
  PageSource searchPages_;
  Preload preload_;
  RequestToken requests_;
  bool reloadPending_ = false;
  // The displayed items' ids, kept as pages are appended so that a page costs its own items;
  // read again after anything else changed the list (a card deleted, a list set elsewhere).
  QSet<QUuid> shownIds_;
  bool shownIdsStale_ = true;
  bool publishing_ = false;
};

} // namespace olvu
