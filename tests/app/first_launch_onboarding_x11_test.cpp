// The first-launch guide as the app presents it, on the private display with openbox: the
// fixed window on its first page, a second request while it is open bringing the same window
// forward, and Return pressed five times through the window manager's focus finishing it: the
// flag stored, the guide closed and the settings window asked for on the authorization page.
#include "app_model_fixture.h"

#include "app/first_launch_onboarding_presenter.h"
#include "foundation/notification_center.h"
#include "foundation/preferences.h"
#include "support/x11_clipboard_tools.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

namespace olvu {
namespace {

int visibleGuides() {
  int count = 0;
  for (QWidget* w : QApplication::topLevelWidgets())
    if (qobject_cast<FirstLaunchOnboardingWindow*>(w) && w->isVisible()) ++count;
  return count;
}

TEST(FirstLaunchOnboardingX11Test, ReturnFinishesOnTheAuthorizationPageAndOneWindowShows) {
  if (qEnvironmentVariableIsEmpty("DISPLAY")) GTEST_SKIP() << "needs an X display";
  Preferences::standard().remove(QStringLiteral("olvu.firstLaunchOnboardingCompleted"));
  test::AppModelHarness h;
  AppModel& model = h.build();
  h.settle();
  QString openedOn;
  NotificationCenter::defaultCenter().observe(
      Notifications::kOpenSettings, &model, [&](const Notification& n) {
        openedOn = n.userInfo.value(QStringLiteral("destination")).toString();
      });

  FirstLaunchOnboardingPresenter presenter;
  int finished = 0;
  presenter.present(model, [&] { ++finished; });
  FirstLaunchOnboardingWindow* guide = presenter.window();
  ASSERT_NE(guide, nullptr);
  ASSERT_TRUE(QTest::qWaitForWindowExposed(guide));
  EXPECT_EQ(guide->size(), QSize(900, 580));
  EXPECT_EQ(guide->minimumSize(), guide->maximumSize()) << "the guide is not resizable";
  EXPECT_FALSE(guide->backButton()->isEnabled());
  EXPECT_EQ(guide->positionLabel()->text(), QStringLiteral("1 / 5"));

  // The request again while it is open (the notification's road): the same window, one only.
  guide->goNext();
  presenter.present(model, [&] { ++finished; });
  QTest::qWait(200);
  EXPECT_EQ(presenter.window(), guide);
  EXPECT_EQ(visibleGuides(), 1);
  EXPECT_EQ(guide->positionLabel()->text(), QStringLiteral("2 / 5")) << "it keeps its page";
  guide->goBack();

  ASSERT_TRUE(QTest::qWaitForWindowActive(guide));
  for (int i = 0; i < 5; ++i) {
    test::runTool("xdotool", {"key", "Return"});
    QTest::qWait(150);
  }
  ASSERT_TRUE(QTest::qWaitFor([&] { return finished == 1; }, 5000))
      << "stopped at " << guide->positionLabel()->text().toStdString();
  EXPECT_EQ(Preferences::standard().boolean(QStringLiteral("olvu.firstLaunchOnboardingCompleted")),
            true);
  EXPECT_TRUE(QTest::qWaitFor([&] { return visibleGuides() == 0; }, 3000));
  EXPECT_EQ(model.pendingSettingsNavigationDestinationRawValue(),
            std::optional<QString>(QStringLiteral("authorization")));
  h.clock.advance(std::chrono::seconds(1));
  h.settle();
  EXPECT_EQ(openedOn, QStringLiteral("authorization"));
  EXPECT_EQ(finished, 1) << "only the latest request's finish runs";
  Preferences::standard().remove(QStringLiteral("olvu.firstLaunchOnboardingCompleted"));
}

} // namespace
} // namespace olvu
