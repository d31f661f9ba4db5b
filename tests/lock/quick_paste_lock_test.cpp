/*
 * Drives the quick paste lock together with the app lock service, over fakes for the dialog, the
 * password check and the password presence, and a host that records what it is asked. Arming sets
 * the shared flag, saves it through the host and hides what is shown. Unlocking goes through the
 * service to the prompt and, once a password is typed, to the checker; an accepted password clears
 * the flag. The tests end each attempt by hand, through the prompt or the checker, and compare the
 * lock's state with the host's records.
 */
#include "foundation/app_localization.h"
#include "foundation/manual_clock.h"
#include "lock/app_lock_service.h"
#include "lock/quick_paste_lock.h"
#include "platform/fake/fake_login_password_checker.h"
#include "platform/fake/fake_login_password_presence.h"
#include "platform/fake/fake_password_prompt.h"

#include <QCoreApplication>
#include <gtest/gtest.h>

namespace olvu {
namespace {

// A text as the user sees it, in the interface language of the test run.
QString shown(const char* source) {
  return AppLocalization::currentString(QString::fromUtf8(source));
}

// A host that records what the lock asked of the app.
struct RecordingHost final : QuickPasteLockHost {
  bool isQuickPastePanelShown() const override { return panelShown; }
  bool isQuickPasteRecentAppsDrawerVisible() const override { return drawerVisible; }
  void hideQuickPastePanel(const QString& reason) override { hides << reason; }
  void setQuickPastePanelSuppressDismissUntil(const QDateTime& until) override {
    suppressUntil = until;
  }
  void noteDesktopPetLocked() override { ++petNotes; }
  // Records the value even when the save is set to fail, so a failed save can be told from one
  // that was never tried.
  bool storeQuickPasteLockArmed(bool armed) override {
    storedFlags << armed;
    return saveSucceeds;
  }
  void showQuickPasteStatusToast(const QString& message, bool isError) override {
    toasts << message;
    toastIsError = isError;
  }
  // Returns the source text unchanged, so toasts are compared with the literal text, while the
  // lock's error messages are compared through shown().
  QString localizedString(const QString& source) const override { return source; }

  bool panelShown = false;
  bool drawerVisible = false;
  bool saveSucceeds = true;
  QStringList hides;
  QList<bool> storedFlags;
  QStringList toasts;
  bool toastIsError = false;
  QDateTime suppressUntil;
  int petNotes = 0;
};

struct LockHarness {
  LockHarness() : service(prompt, checker, &presence), lock(armed, service, host, clock) {}

  void settle() {
    for (int i = 0; i < 5; ++i)
      QCoreApplication::processEvents();
  }

  // Members are initialized in the order they are declared here, whatever the constructor's list
  // says. The service and the lock are given the members above them, so they must stay below
  // those; on destruction the lock then goes first.
  ManualClock clock;
  Published<bool> armed{false};
  FakePasswordPrompt prompt;
  FakeLoginPasswordChecker checker;
  FakeLoginPasswordPresence presence;
  AppLockService service;
  RecordingHost host;
  QuickPasteLock lock;
};

TEST(QuickPasteLockTest, ArmingHidesAShownPanelOrTheDrawerAndStoresTheFlag) {
  struct Case {
    const char* name;
    bool panelShown;
    bool drawerVisible;
    QStringList hides;
  };
  // One hide is expected when either the panel or the drawer is up; with nothing shown, the host
  // is not asked to hide at all.
  const QStringList manualLock{QStringLiteral("manual-lock")};
  for (const Case& c :
       {Case{"panel shown", true, false, manualLock}, Case{"drawer only", false, true, manualLock},
        Case{"nothing shown", false, false, {}}}) {
    LockHarness h;
    h.host.panelShown = c.panelShown;
    h.host.drawerVisible = c.drawerVisible;
    // Arming must also clear a message left by an earlier unlock attempt.
    h.lock.unlockErrorMessage.set(QStringLiteral("old failure"));
    h.lock.armQuickPasteLock();
    EXPECT_TRUE(h.armed()) << c.name;
    EXPECT_EQ(h.host.storedFlags, QList<bool>{true}) << c.name;
    EXPECT_EQ(h.host.hides, c.hides) << c.name;
    EXPECT_EQ(h.host.petNotes, 1) << c.name;
    EXPECT_EQ(h.lock.unlockErrorMessage(), std::nullopt) << c.name;
    EXPECT_TRUE(h.host.toasts.isEmpty()) << c.name;
  }
}

TEST(QuickPasteLockTest, AFailedArmingSaveIsReportedAndTheLockHoldsAllTheSame) {
  LockHarness h;
  h.host.saveSucceeds = false;
  h.lock.armQuickPasteLock();
  EXPECT_TRUE(h.armed());
  EXPECT_EQ(h.host.toasts, QStringList{QStringLiteral("保存失败")});
  EXPECT_TRUE(h.host.toastIsError);
}

TEST(QuickPasteLockTest, AnUnlockAttemptEndsByHowTheDialogAndTheCheckEnded) {
  struct Case {
    const char* name;
    std::function<void(LockHarness&)> end;
    bool armedAfter;
    // The message left after the attempt. A cancel leaves none, just like a success, because
    // closing the dialog is not reported as a failure.
    std::optional<QString> message;
    // The tick goes up by one on a successful unlock and stays at 0 in the cases where the lock
    // holds.
    qint64 refocusTicks;
    // The flags saved through the host during the attempt: a single false on success, and nothing
    // while the lock stays armed.
    std::vector<bool> stored;
  };
  const std::vector<Case> cases = {
      {"cancelled", [](LockHarness& h) { h.prompt.cancel(); }, true, std::nullopt, 0, {}},
      {"wrong password",
       [](LockHarness& h) {
         h.prompt.type("wrong");
         // The fake checker judges the typed text here: "wrong" is rejected, "secret" is accepted.
         h.checker.finishByPassword();
       },
       true,
       shown("身份验证失败，请重试。"),
       0,
       {}},
      {"right password",
       [](LockHarness& h) {
         h.prompt.type("secret");
         h.checker.finishByPassword();
       },
       false,
       std::nullopt,
       1,
       {false}},
      {"no authentication source",
       [](LockHarness& h) {
         h.prompt.type("secret");
         h.checker.finish({PasswordCheckOutcome::Unavailable, {}});
       },
       true,
       shown("当前无法进行身份验证。"),
       0,
       {}},
      {"other PAM result",
       [](LockHarness& h) {
         h.prompt.type("secret");
         // The detail of this outcome reaches the user as it is, so the expected message is the
         // same literal and does not go through shown().
         h.checker.finish({PasswordCheckOutcome::OtherFailure, QStringLiteral("Account expired")});
       },
       true,
       QStringLiteral("Account expired"),
       0,
       {}},
  };
  for (const Case& c : cases) {
    LockHarness h;
    // The flag is set directly and not by arming, so storedFlags starts empty and holds only what
    // the unlock saves.
    h.armed.set(true);
    h.lock.unlockErrorMessage.set(QStringLiteral("earlier failure"));
    h.lock.unlockQuickPasteWithDeviceOwnerAuthentication();
    // These hold before any event is processed: the call itself marks the attempt as running,
    // drops the earlier message and opens the dialog.
    EXPECT_TRUE(h.lock.unlockInProgress()) << c.name;
    EXPECT_EQ(h.lock.unlockErrorMessage(), std::nullopt) << c.name;
    ASSERT_TRUE(h.prompt.isOpen()) << c.name;
    // value(0) yields a default request when the list is empty, so a missing request fails the
    // comparison and does not read past the end.
    EXPECT_EQ(h.prompt.requests.value(0).reason, shown("解锁 Olvu")) << c.name;
    EXPECT_EQ(h.prompt.requests.value(0).userName, QStringLiteral("tester")) << c.name;

    c.end(h);
    h.settle();
    EXPECT_EQ(h.armed(), c.armedAfter) << c.name;
    EXPECT_EQ(h.lock.unlockErrorMessage(), c.message) << c.name;
    EXPECT_FALSE(h.lock.unlockInProgress()) << c.name;
    EXPECT_FALSE(h.prompt.isOpen()) << c.name;
    EXPECT_EQ(h.lock.searchRefocusTick(), c.refocusTicks) << c.name;
    EXPECT_EQ(std::vector<bool>(h.host.storedFlags.begin(), h.host.storedFlags.end()), c.stored)
        << c.name;
  }
}

// An account without a usable login password (none set, or locked) can never pass a check:
// the unlock says so without a dialog, and the lock is not armed while that is known, so the
// history is never locked for good.
TEST(QuickPasteLockTest, AnAccountWithoutAUsablePasswordIsToldSoAndNeverLockedAgain) {
  LockHarness h;
  h.presence.presence = LoginPasswordPresence::Missing;
  h.armed.set(true); // armed in an earlier session
  h.lock.unlockQuickPasteWithDeviceOwnerAuthentication();
  h.settle();
  EXPECT_FALSE(h.prompt.isOpen());
  EXPECT_TRUE(h.prompt.requests.isEmpty());
  EXPECT_EQ(h.checker.checks, 0);
  EXPECT_FALSE(h.lock.unlockInProgress());
  EXPECT_EQ(h.lock.unlockErrorMessage(), shown("系统未设置登录密码，当前无法进行身份验证。"));
  // The flag stays set: a missing password does not open a lock that is already armed.
  EXPECT_TRUE(h.armed());

  LockHarness fresh;
  fresh.presence.presence = LoginPasswordPresence::Missing;
  fresh.host.panelShown = true;
  // Arming is refused before anything changes: no flag, no save, no hide and no pet note, only an
  // error toast with the reason.
  fresh.lock.armQuickPasteLock();
  EXPECT_FALSE(fresh.armed());
  EXPECT_TRUE(fresh.host.storedFlags.isEmpty());
  EXPECT_TRUE(fresh.host.hides.isEmpty()) << "the panel stays up to show why";
  EXPECT_EQ(fresh.host.petNotes, 0);
  EXPECT_EQ(fresh.host.toasts,
            QStringList{QStringLiteral("系统未设置登录密码，当前无法进行身份验证。")});
  EXPECT_TRUE(fresh.host.toastIsError);

  // Each arming asks the system again: a password set meanwhile locks at the next one, and
  // "Unknown" (another account source) locks too, the dialog deciding at the unlock.
  for (const LoginPasswordPresence presence :
       {LoginPasswordPresence::Usable, LoginPasswordPresence::Unknown}) {
    LockHarness again;
    again.presence.presence = LoginPasswordPresence::Missing;
    // This first arming is refused and saves nothing, so the single true in storedFlags comes from
    // the second one. The two probes show that the earlier answer is not reused.
    again.lock.armQuickPasteLock();
    again.presence.presence = presence;
    again.lock.armQuickPasteLock();
    EXPECT_TRUE(again.armed());
    EXPECT_EQ(again.host.storedFlags, QList<bool>{true});
    EXPECT_EQ(again.presence.probes, 2);
    again.lock.unlockQuickPasteWithDeviceOwnerAuthentication();
    EXPECT_TRUE(again.prompt.isOpen());
  }
}

TEST(QuickPasteLockTest, TwoPressesStartOnePromptAndTheDialogIsBusyWhileChecking) {
  LockHarness h;
  h.armed.set(true);
  h.lock.unlockQuickPasteWithDeviceOwnerAuthentication();
  // This press arrives while the first attempt is running and must not open a second dialog. The
  // later press, made while the password is being checked, must not start a second check either.
  h.lock.unlockQuickPasteWithDeviceOwnerAuthentication();
  h.settle();
  EXPECT_EQ(h.prompt.requests.size(), 1);
  h.prompt.type("secret");
  EXPECT_TRUE(h.prompt.busy);
  h.lock.unlockQuickPasteWithDeviceOwnerAuthentication();
  EXPECT_EQ(h.prompt.requests.size(), 1);
  EXPECT_EQ(h.checker.checks, 1);
  // No settle follows: the accepted password has to clear the flag within this call.
  h.checker.finishByPassword();
  EXPECT_FALSE(h.armed());
}

TEST(QuickPasteLockTest, OutsideClicksAreIgnoredForSixSecondsThenUntilShortlyAfterTheAttempt) {
  LockHarness h;
  h.armed.set(true);
  const QDateTime pressed = h.clock.now();
  h.lock.unlockQuickPasteWithDeviceOwnerAuthentication();
  // The limit is an absolute time counted from the press and is already set when the unlock call
  // returns.
  EXPECT_EQ(h.host.suppressUntil, pressed.addMSecs(6000));

  h.clock.advance(std::chrono::seconds(3));
  h.prompt.cancel();
  // The end of the attempt replaces the first limit, even with an earlier time: cancelled at 3000
  // ms, the suppression now ends at 3400 ms and no longer at 6000 ms.
  EXPECT_EQ(h.host.suppressUntil, pressed.addMSecs(3000 + 400));
}

TEST(QuickPasteLockTest, BiometricsAreNeverAvailableHere) {
  LockHarness h;
  h.lock.refreshQuickPasteBiometricAvailability();
  // The refreshed state still names the method and carries a text for the user, besides saying
  // that it is not available.
  const AppLockBiometricAvailability expected{false, QStringLiteral("Touch ID"),
                                              shown("当前设备不支持 Touch ID。")};
  EXPECT_EQ(h.lock.biometricAvailability(), expected);
}

} // namespace
} // namespace olvu
