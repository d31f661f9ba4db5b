/*
 * Checks that setting the sort order already in use leaves the selected bundle ID alone, while
 * setting another order clears it. Every row starts from a new state, whose default order has to
 * be RecentUsage for the first row to mean no change.
 */
#include "search/applications_browser_state.h"

#include <gtest/gtest.h>

namespace olvu {
namespace {

using Order = QuickPasteApplicationSortOption;

TEST(ApplicationsBrowserStateTest, OnlyANewOrderDropsTheSelection) {
  struct Case {
    const char* name;
    Order set;
    Order expectedSort;
    bool selectionKept;
  };
  const Case cases[] = {
      {"the same order", Order::RecentUsage, Order::RecentUsage, true},
      {"another order", Order::UsageFrequency, Order::UsageFrequency, false},
  };
  for (const Case& c : cases) {
    ApplicationsBrowserState state;
    state.selectedBundleID.set(QStringLiteral("mail"));
    state.setSort(c.set);
    EXPECT_EQ(state.sort(), c.expectedSort) << c.name;
    EXPECT_EQ(state.selectedBundleID().has_value(), c.selectionKept) << c.name;
  }
}

} // namespace
} // namespace olvu
