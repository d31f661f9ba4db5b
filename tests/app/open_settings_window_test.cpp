/*
 * Opening settings from the quick paste panel hides the stack panel and records the destination at
 * once, but posts the open request only 80 ms later. With the lock armed, the same call leaves the
 * recorded destination alone and shows a toast instead. The fixture gathers posted destinations
 * and toast texts, and tests move time by advancing the harness's clock.
 */
#include "app/quick_paste_panel_assembly.h"
#include "app_model_fixture.h"
#include "features/stack/stack_feature.h"
#include "foundation/notification_center.h"

#include <gtest/gtest.h>

namespace olvu {
namespace {

using test::AppModelHarness;

class OpenSettingsWindowTest : public ::testing::Test {
protected:
  void SetUp() override {
    model = &h.build();
    h.settle();
    // With the model as context object, Qt drops this connection when the model is destroyed, so
    // later posts no longer reach this fixture.
    QObject::connect(&NotificationCenter::defaultCenter(), &NotificationCenter::posted, model,
                     [this](const Notification& n) {
                       if (n.name == Notifications::kOpenSettings)
                         posted << n.userInfo.value(QStringLiteral("destination")).toString();
                     });
    QObject::connect(&model->events(), &AppEvents::quickPasteStatusToastRequested,
                     [this](const QString& text, bool) { toasts << text; });
  }
  AppModelHarness h;
  AppModel* model = nullptr;
  QStringList posted;
  QStringList toasts;
};

TEST_F(OpenSettingsWindowTest, PanelsGoNowAndTheWindowIsAskedForLater) {
  model->feature<StackFeature>()->state().panelVisible.set(true);
  model->quickPastePanel().openSettingsWindow(QStringLiteral("authorization"));
  EXPECT_EQ(model->pendingSettingsNavigationDestinationRawValue(),
            std::optional(QStringLiteral("authorization")));
  EXPECT_FALSE(model->feature<StackFeature>()->state().panelVisible());
  // 79 ms posts nothing and 1 ms more does, which pins the delay at exactly 80 ms.
  h.clock.advance(std::chrono::milliseconds(79));
  EXPECT_TRUE(posted.isEmpty());
  h.clock.advance(std::chrono::milliseconds(1));
  EXPECT_EQ(posted, QStringList{QStringLiteral("authorization")});
  // A further second shows the request is not repeated.
  h.clock.advance(std::chrono::seconds(1));
  EXPECT_EQ(posted.size(), 1);
}

TEST_F(OpenSettingsWindowTest, ArmedLockShowsTheNoticeInstead) {
  // A destination other than the requested one, so an overwrite would show.
  model->pendingSettingsNavigationDestinationRawValue.set(QStringLiteral("general"));
  model->quickPasteLockArmed.set(true);
  model->quickPastePanel().openSettingsWindow(QStringLiteral("authorization"));
  h.clock.advance(std::chrono::seconds(1));
  EXPECT_TRUE(posted.isEmpty());
  EXPECT_EQ(model->pendingSettingsNavigationDestinationRawValue(),
            std::optional(QStringLiteral("general")));
  EXPECT_EQ(toasts, QStringList{model->localizedString(QStringLiteral("请先解锁"))});
}

TEST_F(OpenSettingsWindowTest, HidingTheFileSearchWindowThatIsNotThereChangesNothing) {
  int changes = 0;
  model->isFileSearchWindowVisible.observe(model, [&] { ++changes; });
  // Taken after observing, so a callback made on registration would not count as a change.
  const int initial = changes;
  model->quickPastePanel().hideFileSearchWindow();
  EXPECT_EQ(changes, initial);
  model->isFileSearchWindowVisible.set(true);
  model->quickPastePanel().hideFileSearchWindow();
  EXPECT_FALSE(model->isFileSearchWindowVisible());
}

} // namespace
} // namespace olvu
