#include "quickpaste/data/quick_paste_paging.h"

#include "foundation/text/trimming.h"
#include "quickpaste/data/quick_paste_page_fetcher.h"
#include "quickpaste/data/quick_paste_state.h"

#include <QPointer>
#include <QSet>

#include <algorithm>
#include <cmath>

namespace olvu {

QuickPastePaging::QuickPastePaging(QuickPasteState& state, PageSource listPages,
                                   PageSource searchPages, Preload preload, QObject* parent)
    : QObject(parent), state_(state), listPages_(std::move(listPages)),
      searchPages_(std::move(searchPages)), preload_(std::move(preload)) {
  connect(&state_.displayedItems, &PublishedSignal::changed, this, [this] {
    if (!publishing_) shownIdsStale_ = true;
  });
  // A page asked while the panel showed belongs to that showing: the next showing starts from
  // its own first page, and a page of the last one landing on it would follow the wrong list.
  connect(&state_.panelShown, &PublishedSignal::changed, this, [this] {
    if (!state_.panelShown()) dropPendingPages();
  });
}

void QuickPastePaging::dropPendingPages() {
  requests_.invalidate();
  reloadPending_ = false;
  state_.quickPasteIsLoading.set(false);
}

QuickPastePaging::PageSource QuickPastePaging::databasePages(QuickPastePageFetcher& fetcher,
                                                             PageSource later) {
  return [&fetcher, later = std::move(later)](const QString& query,
                                              const QuickPasteCategoryFilter& filter, qint64 offset,
                                              qint64 limit, QObject* receiver, PageCallback done) {
    if (later && offset > 0) {
      later(query, filter, offset, limit, receiver, std::move(done));
      return;
    }
    QMetaObject::invokeMethod(
        receiver,
        [&fetcher, filter, offset, limit, done = std::move(done)] {
          done(fetcher.fetchDatabaseCategorizedQuickPasteSnapshotPage(filter, offset, limit));
        },
        Qt::QueuedConnection);
  };
}

void QuickPastePaging::request(const QString& query, const QuickPasteCategoryFilter& filter,
                               qint64 offset, qint64 limit,
                               std::function<void(const QuickPasteSnapshotPage&)> apply) {
  const quint64 token = requests_.next();
  const QString trimmed = text::trimmedWhitespaceAndNewlines(query);
  const PageSource& source = trimmed.isEmpty() ? listPages_ : searchPages_;
  QPointer<QuickPastePaging> self(this);
  source(trimmed, filter, offset, limit, this,
         [self, token, apply = std::move(apply)](const QuickPasteSnapshotPage& page) {
           if (!self || !self->requests_.isCurrent(token)) return; // superseded
           apply(page);
         });
}

void QuickPastePaging::reloadQuickPasteItems(const QString& query,
                                             const QuickPasteCategoryFilter& filter,
                                             std::optional<qint64> minimumLoadedCount,
                                             bool resetSelection) {
  state_.quickPasteCurrentQuery.set(query);
  state_.quickPasteCurrentFilter.set(filter);
  state_.quickPasteFetchOffset.set(0);
  // A next page still on its way belonged to the list this reload replaces.
  state_.quickPasteIsLoading.set(false);
  reloadPending_ = true;
  const qint64 limit = std::max(kPageSize, minimumLoadedCount.value_or(0));
  request(query, filter, 0, limit, [this, resetSelection](const QuickPasteSnapshotPage& page) {
    reloadPending_ = false;
    applyFirstPage(page, resetSelection);
    Q_EMIT reloadAnswered();
  });
}

void QuickPastePaging::applyFirstPage(const QuickPasteSnapshotPage& page, bool resetSelection) {
  publishList(page.items);
  state_.quickPasteFetchOffset.set(page.matchedCount);
  state_.quickPasteHasMore.set(page.hasMore);
  const qint64 last = std::max<qint64>(page.items.size() - 1, 0);
  state_.selectedIndex.set(resetSelection ? 0 : std::min(state_.selectedIndex(), last));
  if (preload_ && !page.items.isEmpty()) preload_(page.items);
}

bool QuickPastePaging::mayLoadMore() const {
  return state_.quickPasteHasMore() && !state_.quickPasteIsLoading() && !reloadPending_;
}

void QuickPastePaging::loadNextQuickPastePage() {
  if (!mayLoadMore()) return;
  state_.quickPasteIsLoading.set(true);
  request(state_.quickPasteCurrentQuery(), state_.quickPasteCurrentFilter(),
          state_.quickPasteFetchOffset(), kPageSize,
          [this](const QuickPasteSnapshotPage& page) { applyNextPage(page); });
}

void QuickPastePaging::applyNextPage(const QuickPasteSnapshotPage& page) {
  if (page.items.isEmpty()) {
    state_.quickPasteHasMore.set(false);
  } else {
    // The store may have changed between pages (a new capture moves every row down by one),
    // so a page can repeat cards already shown; each card is shown once.
    const QSet<QUuid>& shown = shownIds();
    QList<QuickPasteItemSnapshot> fresh;
    for (const auto& item : page.items) {
      if (!shown.contains(item.id)) fresh.append(item);
    }
    appendToList(fresh);
    state_.quickPasteFetchOffset.set(page.matchedCount);
    state_.quickPasteHasMore.set(page.hasMore);
    if (preload_ && !fresh.isEmpty()) preload_(fresh);
  }
  state_.quickPasteIsLoading.set(false);
}

void QuickPastePaging::loadMoreQuickPasteItemsIfNeeded(const QUuid& currentItemID) {
  if (!mayLoadMore()) return;
  const auto& items = state_.displayedItems();
  if (items.isEmpty()) return;
  const qsizetype threshold = std::max<qsizetype>(items.size() - 3, 0);
  if (items[threshold].id != currentItemID) return;
  loadNextQuickPastePage();
}

void QuickPastePaging::loadMoreQuickPasteItemsIfNeeded(const QuickPasteCardGridScrollMetrics& m,
                                                       double trailingPreloadDistance) {
  if (!mayLoadMore()) return;
  // Comparisons with a NaN are false, so a NaN metric or distance never loads.
  if (!(m.visibleWidth < m.contentWidth)) return;
  const double remaining = m.contentWidth - m.visibleWidth - m.horizontalOffset;
  const bool atEnd = remaining <= 0;
  const bool withinDistance = trailingPreloadDistance > 0 && remaining <= trailingPreloadDistance;
  if (atEnd || withinDistance) loadNextQuickPastePage();
}

void QuickPastePaging::resetQuickPastePagination() {
  dropPendingPages();
  publishList({});
  state_.quickPasteFetchOffset.set(0);
  state_.quickPasteHasMore.set(false);
}

void QuickPastePaging::publishList(const QList<QuickPasteItemSnapshot>& items) {
  publishing_ = true;
  state_.quickPasteSourceItems.set(items);
  state_.displayedItems.set(items);
  state_.quickPasteDisplayCount.set(items.size());
  publishing_ = false;
  shownIdsStale_ = true; // read on the next page only: a first page may be the last
}

void QuickPastePaging::appendToList(const QList<QuickPasteItemSnapshot>& items) {
  if (items.isEmpty()) return;
  (void)shownIds(); // brought up to date before the list grows
  publishing_ = true;
  // A set of the grown list would copy every shown snapshot, a cache miss for each of their
  // strings (120 ms at 50,000 cards): the list grows where it lies instead, announced as a
  // set announces it (no after-set rule is declared on it). The source list lets go of the
  // storage it shares first, so the append finds it unshared and does not copy it.
  state_.quickPasteSourceItems.set({});
  auto& displayed = const_cast<QList<QuickPasteItemSnapshot>&>(state_.displayedItems());
  const qsizetype before = displayed.size();
  displayed += items;
  state_.quickPasteSourceItems.set(displayed);
  state_.noteDisplayedItemsAppended(before);
  Q_EMIT state_.displayedItems.changed();
  state_.quickPasteDisplayCount.set(displayed.size());
  publishing_ = false;
  for (const auto& item : items)
    shownIds_.insert(item.id);
}

const QSet<QUuid>& QuickPastePaging::shownIds() {
  if (shownIdsStale_) {
    shownIds_.clear();
    for (const auto& item : state_.displayedItems())
      shownIds_.insert(item.id);
    shownIdsStale_ = false;
  }
  return shownIds_;
}

} // namespace olvu
