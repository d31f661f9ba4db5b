#include "app_model_fixture.h"
#include "foundation/app_localization.h"
#include "lock/quick_paste_lock.h"

#include "app/settings_row_writer.h"
#include "foundation/persistence/model_context.h"
#include "settings/settings_access.h"

#include <QSignalSpy>
#include <gtest/gtest.h>

namespace olvu {
namespace {

// A text as the user sees it, in the interface language of the test run.
QString shown(const char* source) {
  return AppLocalization::currentString(QString::fromUtf8(source));
}

using test::AppModelHarness;

std::optional<bool> storedLockFlag(AppModelHarness& h) {
  auto context = h.container->makeContext().value();
  return SettingsAccess::fetchSettings(*context).object.quickPasteLockArmed;
}

void refuseSettingsSaves(AppModel& model, bool refuse) {
  ASSERT_TRUE(model.modelContext()->databaseForTesting().exec(
      refuse ? "CREATE TEMP TRIGGER refuse_settings BEFORE UPDATE ON ZAPPSETTINGS "
               "BEGIN SELECT RAISE(ABORT, 'refused'); END"
             : "DROP TRIGGER refuse_settings"));
}

TEST(AppModelLockTest, ArmingHidesTheShownPanelAndStoresAFlagThatSurvivesARestart) {
  AppModelHarness h;
  AppModel& model = h.build();
  h.settle();
  model.quickPaste().panelShown.set(true);
  QSignalSpy hides(&model.events(), &AppEvents::quickPastePanelHideRequested);
  QSignalSpy pet(&model.events(), &AppEvents::desktopPetLockFeedbackRequested);

  model.quickPasteLock().armQuickPasteLock();
  EXPECT_TRUE(model.quickPasteShowsLockOverlay());
  ASSERT_EQ(hides.size(), 1);
  EXPECT_EQ(hides.front().front().toString(), QStringLiteral("manual-lock"));
  EXPECT_EQ(pet.size(), 1);
  EXPECT_EQ(storedLockFlag(h), true);

  h.model.reset();
  AppModel& relaunched = h.build();
  h.settle();
  EXPECT_TRUE(relaunched.quickPasteLockArmed());
  EXPECT_FALSE(relaunched.quickPasteLock().unlockInProgress());
  EXPECT_FALSE(relaunched.quickPasteLock().biometricAvailability().isAvailable);
}

TEST(AppModelLockTest, AFailedArmingSaveIsReportedAndTheNextSettingsSaveStoresTheFlag) {
  AppModelHarness h;
  AppModel& model = h.build();
  h.settle();
  QSignalSpy toasts(&model.events(), &AppEvents::quickPasteStatusToastRequested);
  refuseSettingsSaves(model, true);
  model.quickPasteLock().armQuickPasteLock();
  EXPECT_TRUE(model.quickPasteLockArmed());
  ASSERT_EQ(toasts.size(), 1);
  EXPECT_EQ(toasts.front().at(0).toString(), shown("保存失败"));
  EXPECT_TRUE(toasts.front().at(1).toBool());
  EXPECT_NE(storedLockFlag(h), true);

  refuseSettingsSaves(model, false);
  model.settingsRow().setQuickPasteSoundVolume(40);
  h.settle();
  EXPECT_EQ(storedLockFlag(h), true);
}

TEST(AppModelLockTest, AnUnlockWithTheRightPasswordStoresFalseAndRefocusesTheSearch) {
  AppModelHarness h;
  AppModel& model = h.build();
  h.settle();
  model.quickPasteLock().armQuickPasteLock();
  QSignalSpy suppressions(&model.events(), &AppEvents::quickPastePanelSuppressDismissRequested);

  model.quickPasteLock().unlockQuickPasteWithDeviceOwnerAuthentication();
  ASSERT_TRUE(h.passwordPrompt.isOpen());
  EXPECT_EQ(h.passwordPrompt.requests.front().userName, QStringLiteral("tester"));
  h.passwordPrompt.type("secret");
  h.loginPasswordChecker.finishByPassword();
  h.settle();

  EXPECT_FALSE(model.quickPasteLockArmed());
  EXPECT_EQ(storedLockFlag(h), false);
  EXPECT_EQ(model.quickPasteLock().searchRefocusTick(), 1);
  EXPECT_EQ(suppressions.size(), 2);
}

} // namespace
} // namespace olvu
