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
  EXPECT_TRUE(ClipboardItemLookup::recentClipboardItems(*h.context, 0).empty());
  const auto recent = ClipboardItemLookup::recentClipboardItems(*h.context, 20);
  ASSERT_EQ(recent.size(), 5u);
  EXPECT_EQ(recent.front()->id, itemId(5));
  EXPECT_EQ(recent.back()->id, itemId(1));
}

} // namespace
} // namespace olvu
