#include "app_model_fixture.h"

#include "app/olvu_features.h"
#include "model/quick_paste_custom_category.h"
#include "quickpaste/data/quick_paste_custom_categories.h"
#include "quickpaste/data/quick_paste_paging.h"
#include "support/wait_until.h"

#include <gtest/gtest.h>

namespace olvu {
namespace {

// Copies reach the card list through the feature's pages, a category made through it is
// published, and a query is answered by the search.
TEST(QuickPasteDataFeatureTest, CopiesCategoriesAndQueriesReachThePublishedState) {
  test::AppModelHarness h;
  AppModel& model = h.build();
  h.settle();
  for (int n = 1; n <= 3; ++n)
    h.monitor.capture(n, test::textSnapshot(QStringLiteral("copy %1").arg(n)));
  h.settle();

  QuickPastePaging* paging = model.quickPasteData().paging();
  ASSERT_TRUE(paging);
  paging->reloadQuickPasteItems({}, QuickPasteCategoryFilter::defaultValue(), std::nullopt, true);
  ASSERT_TRUE(test::waitUntil([&] { return model.quickPaste().displayedItems().size() == 3; }));
  EXPECT_EQ(model.quickPaste().displayedItems().front().plainText, QStringLiteral("copy 3"));

  const auto made =
      model.quickPasteData().customCategories()->createQuickPasteCustomCategory("Work");
  ASSERT_TRUE(made);
  EXPECT_EQ(model.quickPaste().quickPasteCustomCategories(),
            QList<QuickPasteCustomCategory>{*made});

  paging->reloadQuickPasteItems(QStringLiteral("copy 2"), QuickPasteCategoryFilter::defaultValue(),
                                std::nullopt, true);
  ASSERT_TRUE(test::waitUntil([&] { return model.quickPaste().displayedItems().size() == 1; }));
  EXPECT_EQ(model.quickPaste().displayedItems().front().plainText, QStringLiteral("copy 2"));
  EXPECT_FALSE(model.quickPaste().quickPasteHasMore());
}

} // namespace
} // namespace olvu
