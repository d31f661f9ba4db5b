/*
 * Checks the two lookups on a real store filled with numbered items: the list of recent items,
 * newest first and cut to a limit, and the question which of some given ids are stored. Item
 * numbers map to fixed ids and rising timestamps, so the expected answers can be written as plain
 * numbers.
 */
#include "history/clipboard_store_fixture.h"
#include "store/clipboard_item_lookup.h"

#include <gtest/gtest.h>

namespace olvu {
namespace {

using test::itemId;

TEST(ClipboardItemLookupTest, RecentItemsAreTheNewestLiveOnes) {
  test::ClipboardStoreFixture h;
  for (int n = 1; n <= 5; ++n) {
    ClipboardItemValues v;
    v.id = itemId(n);
    v.plainText = QString::number(n);
    v.timestamp = test::baseTime().addSecs(n * 60);
    h.add(v);
  }
  // A limit of 0 gives an empty list, and a limit of 20 with five items gives just those five.
  EXPECT_TRUE(ClipboardItemLookup::recentClipboardItems(*h.context, 0).empty());
  const auto recent = ClipboardItemLookup::recentClipboardItems(*h.context, 20);
  ASSERT_EQ(recent.size(), 5u);
  EXPECT_EQ(recent.front()->id, itemId(5));
  EXPECT_EQ(recent.back()->id, itemId(1));
}

TEST(ClipboardItemLookupTest, StoredIdsAmongAnswersForTheIdsAskedOnly) {
  test::ClipboardStoreFixture h;
  // More stored rows than one query binds, every third one marked deleted by sync, so the
  // batches' edges and the padding of the last one are crossed.
  constexpr int kStored = 600;
  for (int n = 1; n <= kStored; ++n) {
    ClipboardItemValues v;
    v.id = itemId(n);
    v.plainText = QString::number(n);
    v.timestamp = test::baseTime().addSecs(n);
    // Marks 3, 6, 9 and so on up to 600, which is 200 of the 600 rows. The cases still expect 3
    // and 600 in the answer: a row marked this way counts as stored.
    if (n % 3 == 0) v.syncDeletedAt = test::baseTime();
    h.context->insert(ClipboardItem(v));
  }
  ASSERT_TRUE(h.context->save());

  struct Case {
    const char* name;
    QList<int> asked; // item numbers; above kStored are not stored
    QList<int> stored;
  };
  const QList<int> firstHundreds = [] {
    QList<int> n;
    for (int i = 1; i <= 520; ++i)
      n << i;
    return n;
  }();
  const Case cases[] = {
      {"nothing asked", {}, {}},
      {"one stored, one sync-deleted, one unknown", {1, 3, 9001}, {1, 3}},
      {"only unknown ids", {9001, 9002}, {}},
      {"the same id twice", {5, 5}, {5}},
      {"past two full batches", firstHundreds, firstHundreds},
      {"the last id of a short batch", {9001, 9002, kStored}, {kStored}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    QList<QUuid> asked;
    for (int n : c.asked)
      asked << itemId(n);
    const auto stored = ClipboardItemLookup::storedIdsAmong(*h.context, asked);
    // A missing value is different from an empty set: even when nothing is asked, the lookup has
    // to give a value.
    ASSERT_TRUE(stored.has_value());
    QSet<QUuid> expected;
    for (int n : c.stored)
      expected << itemId(n);
    EXPECT_EQ(*stored, expected);
  }
}

} // namespace
} // namespace olvu
