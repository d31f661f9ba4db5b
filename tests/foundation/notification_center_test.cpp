/*
 * Checks that posting by name reaches a matching observer together with the posted object, and
 * that delivery ends once the context object is destroyed or the connection is removed.
 */
#include "foundation/notification_center.h"

#include <gtest/gtest.h>

namespace olvu {
namespace {

TEST(NotificationCenterTest, DeliversByNameUntilTheObserverIsGone) {
  NotificationCenter center;
  auto context = std::make_unique<QObject>();
  QStringList seen;
  center.observe(Notifications::kOpenSettings, context.get(),
                 [&](const Notification& n) { seen << n.name + ":" + n.object.toString(); });
  center.post(Notifications::kOpenSettings, QStringLiteral("x"));
  center.post(Notifications::kOpenFirstLaunchOnboarding);
  context.reset();
  // The context is gone by now, so a second entry in the list would mean the observer outlived it.
  center.post(Notifications::kOpenSettings);
  EXPECT_EQ(seen, QStringList{"OpenSettings:x"});
}

TEST(NotificationCenterTest, RemovedObserverHearsNothing) {
  QObject context;
  int count = 0;
  auto& center = NotificationCenter::defaultCenter();
  auto connection = center.observe("Ping", &context, [&](const Notification&) { ++count; });
  center.post("Ping");
  center.removeObserver(connection);
  center.post("Ping");
  EXPECT_EQ(count, 1);
}

} // namespace
} // namespace olvu
