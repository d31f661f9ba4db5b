// The look-up of a stored item by id: the row alone, or with its payloads when asked, and
// none for an item that is gone.
#include "features/history/stored_item_lookup.h"

#include "app_model_fixture.h"
#include "support/solid_image.h"
#include "support/wait_until.h"

#include <gtest/gtest.h>

namespace olvu {
namespace {

TEST(StoredItemLookupTest, ReadsTheRowAndItsPayloadsOnlyWhenAskedAndNothingOfAGoneItem) {
  test::AppModelHarness h;
  AppModel& model = h.build();
  h.settle();
  const QByteArray png = test::solidPngBytes(40, 30);
  h.monitor.capture(1, test::imageSnapshot(png, QStringLiteral("red"),
                                           QStringLiteral("0123abcd0123abcd0123abcd0123abcd")));
  std::vector<StoredClipboardItem> recent;
  ASSERT_TRUE(test::waitUntil([&] {
    h.settle();
    recent = ClipboardItemLookup::recentClipboardItems(*model.modelContext(), 1);
    return !recent.empty();
  }));
  const QUuid id = recent.front().object.id;

  const std::optional<StoredClipboardItem> row = lookUpStoredItem(model, id);
  ASSERT_TRUE(row);
  EXPECT_EQ(row->object.id, id);
  EXPECT_TRUE(row->object.content.isEmpty()) << "a look-up leaves the picture in the store";

  const std::optional<StoredClipboardItem> whole = lookUpStoredItemWithPayload(model, id);
  ASSERT_TRUE(whole);
  EXPECT_EQ(whole->object.content, png);

  const QUuid gone = QUuid::createUuid();
  EXPECT_FALSE(lookUpStoredItem(model, gone));
  EXPECT_FALSE(lookUpStoredItemWithPayload(model, gone));
}

} // namespace
} // namespace olvu
