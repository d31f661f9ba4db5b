#include "app/app_delegate.h"
#include "app/status_bar_controller.h"
#include "app_model_fixture.h"
#include "diagnostics/disk_space_guard.h"
#include "features/history/clipboard_recording.h"
#include "foundation/app_localization.h"
#include "foundation/notification_center.h"

#include <QCoreApplication>
#include <gtest/gtest.h>

namespace olvu {
namespace {

using namespace std::chrono_literals;

class AppDelegateTest : public ::testing::Test {
protected:
  AppDelegateEnvironment environment(bool runningTests = false) {
    AppDelegateEnvironment env;
    env.clock = &h.clock;
    env.defaults = h.defaults.get();
    env.runningTests = runningTests;
    env.isApplicationActive = [this] { return active; };
    env.scheduleRelaunch = [this]() -> std::expected<void, Error> {
      ++relaunches;
      return {};
    };
    env.recordSessionStart = [this] { records << "session-start"; };
    env.recordTermination = [this](const QString& reason) { records << "termination " + reason; };
    env.makeStatusBarController = [this](AppModel&) {
      ++statusItems;
      return std::make_unique<QObject>();
    };
    env.presentFirstLaunchOnboarding = [this](AppModel&, std::function<void()> onFinish) {
      ++onboardings;
      finishOnboarding = std::move(onFinish);
    };
    env.openSettingsWindow = [this](AppModel&) { ++settingsOpened; };
    return env;
  }

  test::AppModelHarness h;
  bool active = false;
  int relaunches = 0, statusItems = 0, onboardings = 0, settingsOpened = 0;
  QStringList records;
  std::function<void()> finishOnboarding;
};

TEST_F(AppDelegateTest, BothOrdersStartDiskMonitoringAndTheGuideOnce) {
  for (bool configureFirst : {true, false}) {
    test::AppModelHarness harness;
    AppModel& model = harness.build();
    AppDelegate delegate(environment());
    EXPECT_EQ(AppDelegate::shared(), &delegate);
    if (configureFirst) {
      delegate.configure(model, harness.container);
      delegate.start();
    } else {
      delegate.start();
      delegate.configure(model, harness.container);
    }
    delegate.configure(model, harness.container);
    EXPECT_TRUE(model.recording().diskSpaceGuard().monitor().scheduledCheckInterval())
        << configureFirst;
    EXPECT_EQ(statusItems, 1);
    statusItems = 0;
    h.clock.advance(349ms);
    QCoreApplication::processEvents();
    EXPECT_EQ(onboardings, 0);
    h.clock.advance(1ms);
    QCoreApplication::processEvents();
    EXPECT_EQ(onboardings, 1) << configureFirst;
    onboardings = 0;
    EXPECT_EQ(records, QStringList{"session-start"});
    records.clear();
  }
}

TEST_F(AppDelegateTest, UnderTheTestRunnerNoDiskMonitoringButTheGuideIsScheduled) {
  AppModel& model = h.build();
  AppDelegate delegate(environment(/*runningTests=*/true));
  delegate.start();
  delegate.configure(model, h.container);
  EXPECT_FALSE(model.recording().diskSpaceGuard().monitor().scheduledCheckInterval());
  EXPECT_TRUE(delegate.isFirstLaunchOnboardingScheduled());
}

TEST_F(AppDelegateTest, FinishedGuideIsNotShownAtLaunchButTheNotificationShowsIt) {
  AppModel& model = h.build();
  {
    AppDelegate delegate(environment());
    delegate.start();
    delegate.configure(model, h.container);
    h.clock.advance(350ms);
    QCoreApplication::processEvents();
    ASSERT_EQ(onboardings, 1);
    finishOnboarding();
  }
  EXPECT_EQ(h.defaults->boolean("olvu.firstLaunchOnboardingCompleted"), true);

  AppDelegate next(environment());
  next.start();
  next.configure(model, h.container);
  EXPECT_FALSE(next.isFirstLaunchOnboardingScheduled());
  NotificationCenter::defaultCenter().post(Notifications::kOpenFirstLaunchOnboarding);
  QCoreApplication::processEvents();
  EXPECT_EQ(onboardings, 2);
}

TEST_F(AppDelegateTest, OpenSettingsNeedsTheModelAndRunsOutsideTheCallback) {
  AppDelegate delegate(environment());
  delegate.start();
  NotificationCenter::defaultCenter().post(Notifications::kOpenSettings);
  QCoreApplication::processEvents();
  EXPECT_EQ(settingsOpened, 0);
  delegate.configure(h.build(), h.container);
  NotificationCenter::defaultCenter().post(Notifications::kOpenSettings);
  EXPECT_EQ(settingsOpened, 0);
  QCoreApplication::processEvents();
  EXPECT_EQ(settingsOpened, 1);
}

TEST_F(AppDelegateTest, TerminationRelaunchesOnlyForASystemQuitBeforeTheDeadline) {
  struct Case {
    const char* name;
    std::optional<std::chrono::seconds> deadlineIn;
    bool activeAtQuit;
    int relaunches;
  } cases[] = {
      {"system quit within the deadline", 300s, false, 1},
      {"quit while active", 300s, true, 0},
      {"deadline passed", -1s, false, 0},
      {"no deadline", std::nullopt, false, 0},
  };
  for (const auto& c : cases) {
    relaunches = 0;
    records.clear();
    AppDelegate delegate(environment());
    if (c.deadlineIn)
      delegate.systemPermissionRelaunchDeadline = h.clock.now().addSecs(c.deadlineIn->count());
    active = c.activeAtQuit;
    delegate.aboutToQuit();
    EXPECT_EQ(relaunches, c.relaunches) << c.name;
    EXPECT_EQ(records, QStringList{"termination applicationWillTerminate"}) << c.name;
    if (c.activeAtQuit || c.relaunches) {
      EXPECT_FALSE(delegate.systemPermissionRelaunchDeadline) << c.name;
    }
  }
}

TEST_F(AppDelegateTest, InterfaceLanguageRetitlesTheStatusItem) {
  AppDelegateEnvironment env = environment(true);
  env.makeStatusBarController = [](AppModel& model) {
    return std::make_unique<StatusBarController>(&model, nullptr, StatusMenuCommands{});
  };
  AppDelegate delegate(std::move(env));
  AppModel& model = h.build();
  delegate.configure(model, h.container);
  auto* item = qobject_cast<StatusBarController*>(delegate.statusBarController());
  ASSERT_NE(item, nullptr);
  model.interfaceLanguagePreference.set(AppInterfaceLanguage::English);
  EXPECT_EQ(item->toolTip(),
            AppLocalization::string(QStringLiteral("快速粘贴"), AppInterfaceLanguage::English));
  model.interfaceLanguagePreference.set(AppInterfaceLanguage::Chinese);
  EXPECT_EQ(item->toolTip(), QStringLiteral("快速粘贴"));
}

} // namespace
} // namespace olvu
