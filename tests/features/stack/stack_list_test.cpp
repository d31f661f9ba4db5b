/*
 * Checks a list that keeps item ids and resolves them to items through a lookup in a test store.
 * Items are added to the store first, then pushed by id; changes saved to the store show in the
 * list at the next push or reconcile.
 */
#include "features/stack/stack_list.h"
#include "history/clipboard_store_fixture.h"
#include "store/clipboard_item_lookup.h"

#include <gtest/gtest.h>

namespace olvu {
namespace {

using test::itemId;

// A stack list over a test store, resolving its ids the way the app does.
struct StackFixture : test::ClipboardStoreFixture {
  StackList stack{
      [this](const QUuid& id) { return ClipboardItemLookup::clipboardItem(*context, id); }};
};

StoredClipboardItem addItem(StackFixture& h, int n, int minutes) {
  ClipboardItemValues v;
  v.id = itemId(n);
  v.plainText = QString::number(n);
  v.timestamp = test::baseTime().addSecs(minutes * 60);
  return h.add(v);
}

TEST(StackListTest, PushMovesToTheEndAndDropsItemsThatAreGone) {
  StackFixture h;
  auto a = addItem(h, 1, 1);
  addItem(h, 2, 2);
  h.stack.push(itemId(1));
  h.stack.push(itemId(2));
  h.stack.push(itemId(1));
  EXPECT_EQ(h.stack.ids(), (QList<QUuid>{itemId(2), itemId(1)}));
  EXPECT_EQ(h.stack.items().back()->id, itemId(1));
  EXPECT_EQ(h.stack.selectedIndex(), 1);
  // Three pushes make 3, though only two rows exist: a push that just moves an id counts too.
  EXPECT_EQ(h.stack.autoScrollToken(), 3);

  // The item is only marked as deleted, yet the lookup no longer yields it, so pushing its id
  // takes its row away.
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
  StackFixture h;
  auto a = addItem(h, 1, 1);
  auto b = addItem(h, 2, 2);
  addItem(h, 3, 3);
  h.stack.push(itemId(1));
  h.stack.push(itemId(2));
  h.stack.push(itemId(3));
  h.stack.setSelectedIndex(2);
  // Two of three rows go, so index 2 is past the end and is pulled back to 0, the last row left.
  h.context->remove(b); // deleted from the store while it still shows in the panel
  h.context->remove(a);
  ASSERT_TRUE(h.context->save());
  h.stack.reconcile();
  EXPECT_EQ(h.stack.ids(), QList<QUuid>{itemId(3)});
  EXPECT_EQ(h.stack.selectedIndex(), 0);

  h.stack.setSelectedIndex(-1);
  h.stack.reconcile();
  EXPECT_EQ(h.stack.selectedIndex(), -1); // a negative selection stays
}

} // namespace
} // namespace olvu
