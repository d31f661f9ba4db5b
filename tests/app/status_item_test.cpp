/*
 * Finds the quit entry in a StatusItem's menu by its Chinese text, triggers it and expects exactly
 * one quitRequested signal.
 */
#include "app/status_item.h"

#include <QAction>
#include <QMenu>
#include <QSignalSpy>
#include <gtest/gtest.h>

namespace olvu {
namespace {

TEST(StatusItemTest, QuitEntryAsksToQuit) {
  StatusItem item;
  QAction* quit = nullptr;
  for (QAction* action : item.menu()->actions()) {
    if (action->text() == QStringLiteral("退出")) quit = action;
  }
  ASSERT_NE(quit, nullptr);
  QSignalSpy spy(&item, &StatusItem::quitRequested);
  quit->trigger();
  EXPECT_EQ(spy.count(), 1);
}

} // namespace
} // namespace olvu
