/*
 * Tests the stack list and the quick paste usage order. The stack tests add items to a test store,
 * push their ids, then delete items and save; the next push or reconcile must drop the ids that no
 * longer resolve. The usage order tests need no store: they work on plain id lists and on private
 * preferences, where the order is kept as an array of id texts.
 */
#include "history/ingest_harness_fixture.h"

#include <QJsonArray>

#include "foundation/uuid_text.h"

#include <gtest/gtest.h>

namespace olvu {
namespace {

using test::IngestHarness;
using test::itemId;

// The id and the text both come from n, and a larger minutes value makes a newer item.
StoredClipboardItem addItem(IngestHarness& h, int n, int minutes) {
  ClipboardItemValues v;
  v.id = itemId(n);
  v.plainText = QString::number(n);
  v.timestamp = test::baseTime().addSecs(minutes * 60);
  return h.add(v);
}

TEST(StackListTest, PushMovesToTheEndAndDropsItemsThatAreGone) {
  IngestHarness h;
  auto a = addItem(h, 1, 1);
  addItem(h, 2, 2);
  h.stack.push(itemId(1));
  h.stack.push(itemId(2));
  h.stack.push(itemId(1));
  // The list goes from 1 to 1, 2 and then to 2, 1: pushing an id again moves it instead of adding
  // a copy, and the selection follows it to the end.
  EXPECT_EQ(h.stack.ids(), (QList<QUuid>{itemId(2), itemId(1)}));
  EXPECT_EQ(h.stack.items().back()->id, itemId(1));
  EXPECT_EQ(h.stack.selectedIndex(), 1);
  // The token counts pushes, not entries: three pushes left two ids.
  EXPECT_EQ(h.stack.autoScrollToken(), 3);

  // The row stays in the store with a deletion time, yet the next push must treat it as gone.
  a->syncDeletedAt = test::baseTime();
  h.context->update(a);
  ASSERT_TRUE(h.context->save());
  h.stack.setSelectedIndex(0);
  h.stack.push(itemId(1));
  EXPECT_EQ(h.stack.ids(), QList<QUuid>{itemId(2)});
  EXPECT_EQ(h.stack.items().size(), 1u);
  EXPECT_EQ(h.stack.selectedIndex(), 0); // not touched
}

TEST(StackListTest, ReconcileResolvesEveryIdAndClampsTheSelection) {
  IngestHarness h;
  auto a = addItem(h, 1, 1);
  auto b = addItem(h, 2, 2);
  addItem(h, 3, 3);
  h.stack.push(itemId(1));
  h.stack.push(itemId(2));
  h.stack.push(itemId(3));
  h.stack.setSelectedIndex(2);
  h.context->remove(b); // deleted from the store while it still shows in the panel
  h.context->remove(a);
  ASSERT_TRUE(h.context->save());
  h.stack.reconcile();
  EXPECT_EQ(h.stack.ids(), QList<QUuid>{itemId(3)});
  // Index 2 pointed at the last of three items; with one left, the highest valid index is 0.
  EXPECT_EQ(h.stack.selectedIndex(), 0);

  h.stack.setSelectedIndex(-1);
  h.stack.reconcile();
  EXPECT_EQ(h.stack.selectedIndex(), -1); // a negative selection stays
}

TEST(StackListTest, RecentItemsAreTheNewestLiveOnes) {
  IngestHarness h;
  for (int n = 1; n <= 5; ++n)
    addItem(h, n, n);
  EXPECT_TRUE(ClipboardItemLookup::recentClipboardItems(*h.context, 0).empty());
  // The limit is an upper bound, so asking for 20 of five items gives five.
  const auto recent = ClipboardItemLookup::recentClipboardItems(*h.context, 20);
  ASSERT_EQ(recent.size(), 5u);
  EXPECT_EQ(recent.front()->id, itemId(5));
  EXPECT_EQ(recent.back()->id, itemId(1));
}

TEST(UsageOrderTest, MarkingKeepsOneFrontEntryAndTheBound) {
  QList<QUuid> order{itemId(1), itemId(2)};
  order = QuickPasteUsageOrder::marked(order, itemId(2));
  order = QuickPasteUsageOrder::marked(order, itemId(2));
  EXPECT_EQ(order, (QList<QUuid>{itemId(2), itemId(1)}));

  QList<QUuid> full;
  // Ids 10 to 10,009 fill the list exactly to its bound and leave 1 as a new id.
  for (int n = 0; n < 10'000; ++n)
    full.push_back(itemId(n + 10));
  full = QuickPasteUsageOrder::marked(full, itemId(1));
  EXPECT_EQ(full.size(), 10'000);
  EXPECT_EQ(full.front(), itemId(1));
  EXPECT_EQ(full.back(), itemId(10'008)); // the oldest went
}

TEST(UsageOrderTest, TheOrderSurvivesAReloadAndUnreadableDataReadsEmpty) {
  auto preferences = Preferences::makePrivate();
  QuickPasteUsageOrderList list(*preferences);
  list.mark(itemId(1));
  list.mark(itemId(2));
  // This list shares nothing but the preferences with the first one, so finding the ids here shows
  // that mark stores them without a separate save.
  QuickPasteUsageOrderList reloaded(*preferences);
  reloaded.load();
  EXPECT_EQ(reloaded.ids(), (QList<QUuid>{itemId(2), itemId(1)}));
  EXPECT_EQ(preferences->stringList(QuickPasteUsageOrder::kKey)->front(),
            QStringLiteral("00000000-0000-0000-0000-000000000002"));

  // One element that is no text makes the whole value read as empty, although the other is a valid
  // id.
  preferences->setValue(QuickPasteUsageOrder::kKey,
                        QJsonArray{QStringLiteral("00000000-0000-0000-0000-000000000001"), 7});
  EXPECT_TRUE(QuickPasteUsageOrder::load(*preferences).isEmpty());
  // When all elements are texts they are judged one by one: the unreadable one is skipped and the
  // valid one kept.
  preferences->setValue(
      QuickPasteUsageOrder::kKey,
      QJsonArray{QStringLiteral("nope"), QStringLiteral("00000000-0000-0000-0000-00000000000a")});
  EXPECT_EQ(QuickPasteUsageOrder::load(*preferences),
            QList<QUuid>{QUuid("{00000000-0000-0000-0000-00000000000a}")});
}

TEST(UsageOrderTest, TheStoredTextsFollowTheIdsThroughEveryEdit) {
  auto preferences = Preferences::makePrivate();
  QJsonArray stored;
  stored.append(QStringLiteral("00000000-0000-0000-0000-000000000003"));
  for (int n = 0; n < QuickPasteUsageOrder::kLimit; ++n)
    stored.append(uuidText(itemId(n)));
  preferences->setValue(QuickPasteUsageOrder::kKey, stored); // a repeat of 3, one over the bound
  QuickPasteUsageOrderList list(*preferences);
  list.load();
  list.mark(itemId(3));
  list.forget(itemId(5));
  list.mark(itemId(20'000));
  list.mark(itemId(7));

  // Reads the raw texts instead of loading them through a list, so a text that no longer matched
  // its id would show.
  const QStringList written = preferences->stringList(QuickPasteUsageOrder::kKey).value();
  QList<QUuid> writtenIds;
  for (const QString& text : written)
    writtenIds << QUuid(text);
  EXPECT_EQ(writtenIds, list.ids());
  // The kLimit + 1 texts hold kLimit different ids. Cutting to the bound before dropping the
  // repeat would lose the last id and end one short.
  EXPECT_EQ(list.ids().size(), QuickPasteUsageOrder::kLimit); // 3 once, 5 gone, 20000 added
  EXPECT_EQ(list.ids().mid(0, 3), (QList<QUuid>{itemId(7), itemId(20'000), itemId(3)}));
}

} // namespace
} // namespace olvu
