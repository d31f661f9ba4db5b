#include "ui/callback_menu_item.h"

#include <QMenu>

#include <gtest/gtest.h>

namespace olvu {
namespace {

TEST(CallbackMenuItemTest, TriggeringRunsItsOwnCallbackOnce) {
  QMenu menu;
  int first = 0;
  int second = 0;
  auto* a = new CallbackMenuItem(
      "A", [&] { ++first; }, &menu);
  auto* b = new CallbackMenuItem(
      "B", [&] { ++second; }, &menu);
  menu.addAction(a);
  menu.addAction(b);
  b->trigger();
  EXPECT_EQ(first, 0);
  EXPECT_EQ(second, 1);
  CallbackMenuItem empty("C", {});
  empty.trigger(); // no callback: nothing to run, nothing to crash
}

} // namespace
} // namespace olvu
