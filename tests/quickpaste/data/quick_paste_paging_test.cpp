/*
 * Checks how QuickPastePaging turns page requests and their answers into the shown list, the fetch
 * offset, the loading flag and the selection in QuickPasteState. Most tests use a harness that
 * holds each request back until the test answers it, so answers can arrive late, overlap or follow
 * a reset. A reload replaces the list and a next page appends to it; an answer overtaken by a
 * reload, a reset or the hiding of the panel must change nothing. The last two tests use a real
 * store and need the event loop to turn before a page lands.
 */
#include "quickpaste/data/quick_paste_paging.h"

#include "quickpaste/data/quick_paste_browser_page_reader.h"
#include "quickpaste/data/quick_paste_page_fetcher.h"
#include "quickpaste/data/quick_paste_state.h"
#include "quickpaste/data/quick_paste_store_fixture.h"
#include "support/wait_until.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QSet>

#include <cmath>
#include <limits>

namespace olvu::test {
namespace {
using Filter = QuickPasteCategoryFilter;

// The count and hasMore are given apart from the items, so a test can build pages that overlap.
// matchedCount is the offset at which the next page starts: cards 30 to 59 with 60 means go on at
// 60.
QuickPasteSnapshotPage pageOf(int first, int count, qint64 matchedCount, bool hasMore) {
  QuickPasteSnapshotPage page;
  for (int n = first; n < first + count; ++n)
    page.items.append({.id = itemUuid(n)});
  page.matchedCount = matchedCount;
  page.hasMore = hasMore;
  return page;
}

// Page sources that keep every request until the test answers it.
struct Harness {
  // The callback is kept with what was asked, so a test can answer in whatever order it likes,
  // including after the request was superseded.
  struct Request {
    bool search;
    QString query;
    Filter filter;
    qint64 offset;
    qint64 limit;
    QuickPastePaging::PageCallback done;
  };
  // The state and both records are declared before paging, which refers to them from its
  // construction on.
  QuickPasteState state;
  std::vector<Request> requests;
  std::vector<QList<QUuid>> preloads;
  QuickPastePaging paging{
      state, source(false), source(true),
      [this](const QList<QuickPasteItemSnapshot>& items) { preloads.push_back(idsOf(items)); }};

  QuickPastePaging::PageSource source(bool search) {
    // One function serves as both sources; the flag records whether the list or the search was
    // asked.
    return [this, search](const QString& query, const Filter& filter, qint64 offset, qint64 limit,
                          QObject*, QuickPastePaging::PageCallback done) {
      requests.push_back({search, query, filter, offset, limit, std::move(done)});
    };
  }
  void answer(size_t request, const QuickPasteSnapshotPage& page) {
    requests.at(request).done(page);
  }
  // A loaded list of `count` cards 1..count with more to come.
  void load(int count) {
    paging.reloadQuickPasteItems({}, Filter::defaultValue(), std::nullopt, true);
    answer(requests.size() - 1, pageOf(1, count, count, true));
  }
  // The source list, the displayed list and the display count are separate state and must agree
  // after each change.
  void expectListConsistent() const {
    EXPECT_EQ(state.quickPasteSourceItems(), state.displayedItems());
    EXPECT_EQ(state.quickPasteDisplayCount(), state.displayedItems().size());
  }
};

TEST(QuickPastePagingTest, ReloadAsksForTheLargerOfThePageAndTheMinimum) {
  // The page size is 30: a minimum of 10 or none still asks for 30, while 45 raises the limit to
  // 45.
  const std::optional<qint64> minimums[] = {std::nullopt, 10, 30, 45};
  const qint64 limits[] = {30, 30, 30, 45};
  for (size_t i = 0; i < std::size(minimums); ++i) {
    Harness h;
    h.paging.reloadQuickPasteItems("a", Filter::favorites(), minimums[i], true);
    ASSERT_EQ(h.requests.size(), 1u);
    EXPECT_EQ(h.requests[0].limit, limits[i]) << i;
    EXPECT_EQ(h.requests[0].offset, 0);
  }
}

TEST(QuickPastePagingTest, ReloadKeepsOrResetsTheSelection) {
  struct Case {
    bool resetSelection;
    int pageItems;
    qint64 selected;
  };
  // Starting from index 12, a kept selection is clamped to the last card: 5 cards give 4, 20 cards
  // leave 12, and an empty list gives 0. A reset gives 0 regardless of the length.
  const Case cases[] = {{false, 5, 4}, {false, 0, 0}, {true, 5, 0}, {false, 20, 12}};
  for (const Case& c : cases) {
    Harness h;
    h.state.selectedIndex.set(12);
    h.paging.reloadQuickPasteItems({}, Filter::defaultValue(), std::nullopt, c.resetSelection);
    h.answer(0, pageOf(1, c.pageItems, c.pageItems, false));
    EXPECT_EQ(h.state.selectedIndex(), c.selected) << c.pageItems;
    EXPECT_EQ(h.state.quickPasteHasMore(), false);
    EXPECT_EQ(h.state.quickPasteFetchOffset(), c.pageItems);
    h.expectListConsistent();
  }
}

TEST(QuickPastePagingTest, AQueryOfSpacesReadsTheListButKeepsTheSpaces) {
  // The query is trimmed only for choosing the source and asking it; the state keeps what was
  // typed. Spaces alone therefore read the plain list with an empty query.
  const struct {
    QString query;
    bool search;
    QString asked;
  } cases[] = {{"   \n", false, ""}, {"  hi ", true, "hi"}, {"", false, ""}};
  for (const auto& c : cases) {
    Harness h;
    h.paging.reloadQuickPasteItems(c.query, Filter::favorites(), std::nullopt, true);
    ASSERT_EQ(h.requests.size(), 1u);
    EXPECT_EQ(h.requests[0].search, c.search);
    EXPECT_EQ(h.requests[0].query, c.asked);
    EXPECT_EQ(h.state.quickPasteCurrentQuery(), c.query);
    EXPECT_EQ(h.state.quickPasteCurrentFilter(), Filter::favorites());
  }
}

TEST(QuickPastePagingTest, NextPagesAppendOnceAndAnEmptyPageEndsTheList) {
  Harness h;
  h.load(30);
  ASSERT_EQ(h.preloads.size(), 1u);

  h.paging.loadNextQuickPastePage();
  h.paging.loadNextQuickPastePage(); // still loading: nothing more asked
  ASSERT_EQ(h.requests.size(), 2u);
  EXPECT_EQ(h.requests[1].offset, 30);
  EXPECT_EQ(h.requests[1].limit, 30);
  EXPECT_TRUE(h.state.quickPasteIsLoading());
  // A capture moved the list down by one: card 30 comes again and is not shown twice.
  h.answer(1, pageOf(30, 30, 60, true));
  // Cards 1 to 30 plus 29 new ones, since card 30 is skipped.
  EXPECT_EQ(h.state.displayedItems().size(), 59);
  // The offset follows the rows read from the store, not the cards shown. Counting the 59 cards
  // would read a row again.
  EXPECT_EQ(h.state.quickPasteFetchOffset(), 60);
  EXPECT_FALSE(h.state.quickPasteIsLoading());
  ASSERT_EQ(h.preloads.size(), 2u);
  EXPECT_EQ(h.preloads[1].size(), 29); // the new cards only
  h.expectListConsistent();

  h.paging.loadNextQuickPastePage();
  h.answer(2, QuickPasteSnapshotPage::empty());
  EXPECT_FALSE(h.state.quickPasteHasMore());
  // The empty page carries a matchedCount of 0, which must not send the offset back to the start.
  EXPECT_EQ(h.state.quickPasteFetchOffset(), 60);
  EXPECT_EQ(h.state.displayedItems().size(), 59);
  EXPECT_EQ(h.preloads.size(), 2u);  // an empty page preloads nothing
  h.paging.loadNextQuickPastePage(); // exhausted
  EXPECT_EQ(h.requests.size(), 3u);
}

// Each card is shown once across pages, and a card the list lost meanwhile (deleted, then
// back through an undo) can come again.
TEST(QuickPastePagingTest, PagesSkipOnlyTheCardsShownNow) {
  // Collects the ids in a set, so its size equals the list's only when no card is repeated.
  const auto ids = [](const QList<QuickPasteItemSnapshot>& items) {
    QSet<QUuid> unique;
    for (const auto& item : items)
      unique.insert(item.id);
    return unique;
  };
  Harness h;
  h.load(30);
  h.paging.loadNextQuickPastePage();
  h.answer(1, pageOf(30, 30, 60, true)); // repeats card 30
  h.paging.loadNextQuickPastePage();
  h.answer(2, pageOf(59, 30, 90, true)); // repeats card 59, of the page before
  // 30 + 29 + 29 cards: each of the two later pages repeats one.
  EXPECT_EQ(h.state.displayedItems().size(), 88);
  EXPECT_EQ(ids(h.state.displayedItems()).size(), 88);

  // Takes out card 5, at index 4, from both lists, as a deletion would. Whether a card was already
  // shown has to be judged by the current list, not by a record of earlier pages.
  QList<QuickPasteItemSnapshot> without5 = h.state.displayedItems();
  without5.removeAt(4);
  h.state.displayedItems.set(without5);
  h.state.quickPasteSourceItems.set(without5);
  h.paging.loadNextQuickPastePage();
  QuickPasteSnapshotPage page = pageOf(88, 30, 120, true); // repeats card 88
  page.items.prepend({.id = itemUuid(5)});
  h.answer(3, page);
  // The page brings 31 cards. Card 88 is still shown and is skipped, while card 5 is accepted and
  // comes first among the new ones, at index 87.
  EXPECT_EQ(h.state.displayedItems().size(), 87 + 30);
  EXPECT_EQ(ids(h.state.displayedItems()).size(), 87 + 30);
  EXPECT_EQ(h.state.displayedItems()[87].id, itemUuid(5));
  h.expectListConsistent();
}

TEST(QuickPastePagingTest, AReloadSupersedesANextPageOnItsWay) {
  Harness h;
  h.load(30);
  h.paging.loadNextQuickPastePage();
  h.paging.reloadQuickPasteItems("new", Filter::favorites(), std::nullopt, true);
  // The reload takes the loading flag back from the page it supersedes, whose answer will no
  // longer clear it.
  EXPECT_FALSE(h.state.quickPasteIsLoading());
  h.paging.loadNextQuickPastePage(); // the reload is pending: no page of the old list
  ASSERT_EQ(h.requests.size(), 3u);
  // Request 1 is the old next page and request 2 the reload. Answering them in this order shows
  // that the late page is neither appended nor allowed to end the reload.
  h.answer(1, pageOf(31, 30, 60, true)); // the superseded next page
  EXPECT_EQ(h.state.displayedItems().size(), 30);
  h.answer(2, pageOf(100, 3, 3, false));
  EXPECT_EQ(idsOf(h.state.displayedItems()),
            (QList<QUuid>{itemUuid(100), itemUuid(101), itemUuid(102)}));
  EXPECT_EQ(h.state.quickPasteFetchOffset(), 3);
}

TEST(QuickPastePagingTest, OnlyTheThirdLastCardTriggersANextPage) {
  struct Case {
    int shown;
    int card;
    bool loads;
  };
  // With 10 cards only card 8 triggers. A list of 2 has no third last card, so its first one takes
  // that part.
  const Case cases[] = {
      {2, 1, true}, {2, 2, false}, {10, 8, true}, {10, 7, false}, {10, 10, false}};
  for (const Case& c : cases) {
    Harness h;
    h.load(c.shown);
    h.paging.loadMoreQuickPasteItemsIfNeeded(itemUuid(c.card));
    EXPECT_EQ(h.requests.size(), c.loads ? 2u : 1u) << c.shown << " " << c.card;
  }
}

TEST(QuickPastePagingTest, TheScrollTriggerFiresNearTheEndOfAnOverflowingRow) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  struct Case {
    const char* name;
    // The values are offset, visible width and content width. {501, 500, 1000} leaves -1 and fires
    // even at distance 0, {350, 500, 1000} leaves 150 and fires within 200. A row that fits
    // entirely does not fire although its remainder is negative, and neither does a NaN.
    QuickPasteCardGridScrollMetrics metrics;
    double distance;
    bool loads;
  };
  // remaining = content - visible - offset
  const Case cases[] = {
      {"no overflow", {1000, 500, 500}, 200, false},
      {"distance 0, past the end", {501, 500, 1000}, 0, true},
      {"distance 0, 5 to go", {495, 500, 1000}, 0, false},
      {"distance 200, 150 to go", {350, 500, 1000}, 200, true},
      {"distance 200, 250 to go", {250, 500, 1000}, 200, false},
      {"NaN distance", {350, 500, 1000}, nan, false},
      {"NaN offset", {nan, 500, 1000}, 200, false},
  };
  for (const Case& c : cases) {
    Harness h;
    h.load(30);
    h.paging.loadMoreQuickPasteItemsIfNeeded(c.metrics, c.distance);
    EXPECT_EQ(h.requests.size(), c.loads ? 2u : 1u) << c.name;
  }
}

TEST(QuickPastePagingTest, ResetEmptiesTheListButKeepsQueryAndFilter) {
  Harness h;
  h.paging.reloadQuickPasteItems("q", Filter::favorites(), std::nullopt, true);
  h.answer(0, pageOf(1, 30, 30, true));
  h.paging.loadNextQuickPastePage();
  // The reset comes while request 1 is open, so its answer must neither refill the list nor move
  // the offset.
  h.paging.resetQuickPastePagination();
  h.answer(1, pageOf(31, 30, 60, true)); // a page asked before the reset
  EXPECT_TRUE(h.state.displayedItems().isEmpty());
  EXPECT_EQ(h.state.quickPasteFetchOffset(), 0);
  EXPECT_FALSE(h.state.quickPasteHasMore());
  EXPECT_FALSE(h.state.quickPasteIsLoading());
  EXPECT_EQ(h.state.quickPasteCurrentQuery(), "q");
  EXPECT_EQ(h.state.quickPasteCurrentFilter(), Filter::favorites());
  h.expectListConsistent();
}

TEST(QuickPastePagingTest, HidingThePanelDropsThePageOnItsWayAndKeepsTheList) {
  Harness h;
  h.state.panelShown.set(true);
  h.load(30);
  h.paging.loadNextQuickPastePage();
  // Hiding alone, through the observed state, cancels the open page; paging itself is not called.
  h.state.panelShown.set(false);
  EXPECT_FALSE(h.state.quickPasteIsLoading());
  h.answer(1, pageOf(31, 30, 60, true));
  EXPECT_EQ(h.state.displayedItems().size(), 30);
  // The offset stays at 30, so the dropped page is asked for again later and no cards are lost.
  EXPECT_EQ(h.state.quickPasteFetchOffset(), 30);
  h.paging.loadNextQuickPastePage(); // the next showing pages again
  EXPECT_EQ(h.requests.size(), 3u);
}

TEST(QuickPastePagingTest, TheStorePagesAfterTheFirstComeFromTheReader) {
  QuickPasteStore store;
  for (int n = 1; n <= 100; ++n)
    store.insert(QuickPasteStore::textItem(n));
  store.save();
  QuickPastePageFetcher fetcher(*store.context);
  QuickPasteBrowserPageReader reader(store.container);
  QList<qint64> laterOffsets;
  QuickPasteState state;
  // The fetcher reads the first page and the supplied function the later ones, which the recorded
  // offsets prove. The search source and the preload hook may be left null here because no query
  // is made.
  QuickPastePaging paging(state,
                          QuickPastePaging::databasePages(
                              fetcher,
                              [&](const QString&, const Filter& filter, qint64 offset, qint64 limit,
                                  QObject* receiver, QuickPastePaging::PageCallback done) {
                                laterOffsets.append(offset);
                                reader.fetchListPage(filter, offset, limit, receiver,
                                                     std::move(done));
                              }),
                          nullptr, nullptr);
  state.panelShown.set(true);
  paging.reloadQuickPasteItems({}, Filter::defaultValue(), std::nullopt, true);
  ASSERT_TRUE(waitUntil([&] { return state.displayedItems().size() == 30; }));
  EXPECT_TRUE(laterOffsets.isEmpty());

  paging.loadNextQuickPastePage();
  reader.waitForIdle(); // read, but lands only on the GUI thread's next turn
  EXPECT_TRUE(state.quickPasteIsLoading());
  EXPECT_EQ(state.displayedItems().size(), 30);
  ASSERT_TRUE(waitUntil([&] { return !state.quickPasteIsLoading(); }));
  EXPECT_EQ(state.displayedItems().size(), 60);
  // 60 cards counted down from 100 end at 41.
  EXPECT_EQ(state.displayedItems().back().id, itemUuid(41));

  paging.loadNextQuickPastePage();
  // Hidden after the page was asked for but before it can land. Waiting for the reader and then
  // processing events gives the page its chance to arrive, so the unchanged 60 shows that it was
  // dropped.
  state.panelShown.set(false);
  reader.waitForIdle();
  QCoreApplication::processEvents();
  EXPECT_EQ(state.displayedItems().size(), 60); // landed after the hide: dropped
  // The second offset proves that the dropped page had really been requested.
  EXPECT_EQ(laterOffsets, (QList<qint64>{30, 60}));
}

TEST(QuickPastePagingTest, TheStorePagesArriveOnALaterTurnOfTheEventLoop) {
  QuickPasteStore store;
  for (int n = 1; n <= 40; ++n)
    store.insert(QuickPasteStore::textItem(n));
  store.save();
  QuickPastePageFetcher fetcher(*store.context);
  QuickPasteState state;
  // Without a function for later pages, the fetcher supplies those as well.
  QuickPastePaging paging(state, QuickPastePaging::databasePages(fetcher), nullptr, nullptr);
  paging.reloadQuickPasteItems({}, Filter::defaultValue(), std::nullopt, true);
  // The reload returns before its page is delivered, so callers must not expect cards right after
  // the call.
  EXPECT_TRUE(state.displayedItems().isEmpty());
  ASSERT_TRUE(waitUntil([&] { return state.displayedItems().size() == 30; }));
  paging.loadNextQuickPastePage();
  ASSERT_TRUE(waitUntil([&] { return !state.quickPasteIsLoading(); }));
  // The second page holds the remaining 10 of the 40 items and ends with the oldest, item 1.
  EXPECT_EQ(state.displayedItems().size(), 40);
  EXPECT_EQ(state.displayedItems().back().id, itemUuid(1));
  EXPECT_FALSE(state.quickPasteHasMore());
}

} // namespace
} // namespace olvu::test
