/*
 * Takes the Quick Paste lock through arming, a failed save, an unlock by password and a refusal.
 * The tests act on the lock, listen to the events the model sends to the user interface, and read
 * the stored flag through a separate context. That keeps two questions apart: whether the app is
 * locked now, and whether it would still be after a restart.
 */
#include "app_model_fixture.h"
#include "foundation/app_localization.h"
#include "lock/quick_paste_lock.h"

#include "app/settings_row_writer.h"
#include "features/magicfollow/clipboard_copy_confirmation_overlay_controller.h"
#include "foundation/persistence/model_context.h"
#include "platform/fake/fake_global_pointer_monitor.h"
#include "platform/fake/fake_panel_window_system.h"
#include "settings/settings_access.h"

#include <QSignalSpy>
#include <gtest/gtest.h>

namespace olvu {
namespace {

// A text as the user sees it, in the interface language of the test run.
QString shown(const char* source) {
  // The Chinese source text is the lookup key, so the expectations hold in whichever language the
  // tests run.
  return AppLocalization::currentString(QString::fromUtf8(source));
}

using test::AppModelHarness;

// Opens a new context for each call, so it sees what was saved and not what the model merely holds
// in memory.
std::optional<bool> storedLockFlag(AppModelHarness& h) {
  auto context = h.container->makeContext().value();
  return SettingsAccess::fetchSettings(*context).object.quickPasteLockArmed;
}

// A temporary trigger exists only on the connection that made it, so only the model's own updates
// of the settings row fail, and it has to be dropped through that same connection. A failed ASSERT
// leaves this helper, not the calling test.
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

  // The first model is destroyed before the next is built, so the armed state must come from the
  // store.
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
  // The lock holds in the running app even though its flag could not be stored.
  EXPECT_TRUE(model.quickPasteLockArmed());
  ASSERT_EQ(toasts.size(), 1);
  EXPECT_EQ(toasts.front().at(0).toString(), shown("保存失败"));
  EXPECT_TRUE(toasts.front().at(1).toBool());
  // Accepts both a stored false and no value at all.
  EXPECT_NE(storedLockFlag(h), true);

  refuseSettingsSaves(model, false);
  // The volume has nothing to do with the lock; its save must carry along the flag that failed
  // before.
  model.settingsRow().setQuickPasteSoundVolume(40);
  h.settle();
  EXPECT_EQ(storedLockFlag(h), true);
}

TEST(AppModelLockTest, AnUnlockWithTheRightPasswordStoresFalseAndRefocusesTheSearch) {
  AppModelHarness h;
  AppModel& model = h.build();
  h.settle();
  model.quickPasteLock().armQuickPasteLock();
  // Connected after arming, so the two requests counted below come from the unlock alone.
  QSignalSpy suppressions(&model.events(), &AppEvents::quickPastePanelSuppressDismissRequested);

  model.quickPasteLock().unlockQuickPasteWithDeviceOwnerAuthentication();
  ASSERT_TRUE(h.passwordPrompt.isOpen());
  EXPECT_EQ(h.passwordPrompt.requests.front().userName, QStringLiteral("tester"));
  h.passwordPrompt.type("secret");
  // The test itself completes the password check; the settle then lets the result reach the model
  // and the store.
  h.loginPasswordChecker.finishByPassword();
  h.settle();

  EXPECT_FALSE(model.quickPasteLockArmed());
  EXPECT_EQ(storedLockFlag(h), false);
  EXPECT_EQ(model.quickPasteLock().searchRefocusTick(), 1);
  EXPECT_EQ(suppressions.size(), 2);
}

// The lock key on an account without a usable login password arms nothing; the refusal is said
// where the user is: over the panel when it shows, else on a card on the display (the same
// text, marked as an error), so a refused lock never passes for an armed one.
TEST(AppModelLockTest, ARefusedLockIsSaidOverThePanelOrOnTheDisplay) {
  const QString refusal = shown("系统未设置登录密码，当前无法进行身份验证。");
  // Each round has its own harness and toast count, but the card is one shared object that
  // outlives both.
  for (const bool panelShown : {true, false}) {
    SCOPED_TRACE(panelShown ? "panel shown" : "panel down");
    AppModelHarness h;
    FakePanelWindowSystem windows;
    FakeGlobalPointerMonitor pointers;
    h.usePanelDesktop(windows, pointers);
    h.passwordPresence.presence = LoginPasswordPresence::Missing;
    AppModel& model = h.build();
    h.settle();
    model.quickPaste().panelShown.set(panelShown);
    QSignalSpy toasts(&model.events(), &AppEvents::quickPasteStatusToastRequested);

    model.quickPasteLock().armQuickPasteLock();
    h.settle();
    EXPECT_FALSE(model.quickPasteLockArmed());
    // The toast event is sent in both cases; only the card depends on whether the panel shows.
    ASSERT_EQ(toasts.size(), 1);
    EXPECT_EQ(toasts.front().at(0).toString(), refusal);
    auto& card = ClipboardCopyConfirmationOverlayController::shared();
    if (panelShown) {
      EXPECT_FALSE(card.shownMessage());
    } else {
      EXPECT_EQ(card.shownMessage(), refusal);
      EXPECT_TRUE(card.shownIsError());
      ASSERT_TRUE(card.panel());
      EXPECT_TRUE(card.panel()->isVisible());
    }
    // After three seconds on the test clock the card must be empty, which also keeps its message
    // out of whatever uses the shared card next.
    h.clock.advance(std::chrono::seconds(3));
    EXPECT_FALSE(card.shownMessage());
  }
}

} // namespace
} // namespace olvu
