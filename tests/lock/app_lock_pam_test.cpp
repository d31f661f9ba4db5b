// The real login check (PAM under pam_wrapper, with pam_matrix and a private password file)
// and the real dialog, driven offscreen. pam_wrapper is preloaded, so the cases run in a
// child copy of this program; the parent checks that they passed.
#include "foundation/app_localization.h"
#include "lock/app_lock_service.h"
#include "platform/linux/pam_login_password_checker.h"
#include "platform/linux/password_dialog_prompt.h"
#include "platform/secret_bytes.h"
#include "support/pam_wrapper_child.h"
#include "support/wait_until.h"

#include <QDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>
#include <security/pam_appl.h>

namespace olvu {
namespace {

// A text as the user sees it, in the interface language of the test run.
QString shown(const char* source) {
  return AppLocalization::currentString(QString::fromUtf8(source));
}

TEST(AppLockPamTest, TheRealCheckAndDialogPassTheChildCases) {
  if (!test::PamWrapperChild::available()) GTEST_SKIP() << "needs libpam-wrapper";
  const QString user = PamLoginPasswordChecker().userName();
  ASSERT_FALSE(user.isEmpty());
  const auto child = test::PamWrapperChild::run(QStringLiteral("AppLockPamChildTest.*"), user,
                                                QStringLiteral("right-horse"));
  EXPECT_TRUE(child.passed(1)) << child.output.toStdString();
  EXPECT_FALSE(child.output.contains(QStringLiteral("right-horse")))
      << "the password is never shown";
}

// How each PAM answer reads to the lock: only a wrong password (or too many tries) is the
// user's failure; a check that cannot run is "unavailable"; anything else keeps PAM's own text.
TEST(AppLockPamTest, PamResultsReadAsTheLockExpects) {
  using Outcome = PasswordCheckOutcome;
  const struct {
    int code;
    Outcome outcome;
    bool pamText;
  } cases[] = {
      {PAM_SUCCESS, Outcome::Accepted, false},
      {PAM_AUTH_ERR, Outcome::Rejected, false},
      {PAM_MAXTRIES, Outcome::Rejected, false},
      {PAM_USER_UNKNOWN, Outcome::Unavailable, false},
      {PAM_AUTHINFO_UNAVAIL, Outcome::Unavailable, false},
      {PAM_ACCT_EXPIRED, Outcome::OtherFailure, true},
      {PAM_PERM_DENIED, Outcome::OtherFailure, true},
      {PAM_NEW_AUTHTOK_REQD, Outcome::OtherFailure, true},
  };
  for (const auto& c : cases) {
    const PasswordCheckResult result = PamLoginPasswordChecker::resultForPamCode(c.code);
    EXPECT_EQ(result.outcome, c.outcome) << c.code;
    EXPECT_EQ(!result.detail.isEmpty(), c.pamText) << c.code;
  }
  // Without a user of its own the check never starts PAM.
  EXPECT_EQ(
      PamLoginPasswordChecker::checkNow(QStringLiteral("olvu"), QString(), SecretBytes("x", 1))
          .outcome,
      Outcome::Unavailable);
}

struct Attempt {
  bool done = false;
  std::optional<AppLockError> error;
};

QLineEdit* passwordField(PasswordDialogPrompt& prompt) {
  return prompt.dialog() ? prompt.dialog()->findChild<QLineEdit*>(QStringLiteral("password"))
                         : nullptr;
}

TEST(AppLockPamChildTest, RightWrongAndClosedDialog) {
  if (!test::PamWrapperChild::isChild()) GTEST_SKIP() << "runs in the pam_wrapper child";
  PasswordDialogPrompt prompt;
  PamLoginPasswordChecker checker;
  AppLockService service(prompt, checker);
  QObject receiver;
  struct Case {
    const char* name;
    const char* password; // none: the dialog is closed
    std::optional<AppLockError> error;
  };
  const std::vector<Case> cases = {
      {"right", "right-horse", std::nullopt},
      {"wrong", "wrong-horse", AppLockError::failed(shown("身份验证失败，请重试。"))},
      {"closed", nullptr, AppLockError::cancelled()},
  };
  for (const Case& c : cases) {
    Attempt attempt;
    service.authenticateAsDeviceOwner(QStringLiteral("解锁 Olvu"), &receiver,
                                      [&](const auto& error) {
                                        attempt = {true, error};
                                      });
    QLineEdit* field = passwordField(prompt);
    ASSERT_NE(field, nullptr) << c.name;
    int ticks = 0;
    QTimer ticker;
    QObject::connect(&ticker, &QTimer::timeout, [&] { ++ticks; });
    ticker.start(10);
    if (c.password) {
      QTest::keyClicks(field, QString::fromLatin1(c.password));
      QTest::keyClick(field, Qt::Key_Return);
      EXPECT_TRUE(field->text().isEmpty()) << c.name;
      EXPECT_FALSE(field->isEnabled()) << c.name << ": busy while checking";
    } else {
      QTest::keyClick(field, Qt::Key_Escape);
    }
    ASSERT_TRUE(test::waitUntil([&] { return attempt.done; }, std::chrono::seconds(30))) << c.name;
    EXPECT_EQ(attempt.error, c.error) << c.name;
    EXPECT_FALSE(prompt.isOpen()) << c.name;
    // The GUI thread kept running through PAM's delay after the wrong password.
    if (c.error && !c.error->isCancelled()) {
      EXPECT_GT(ticks, 0) << c.name;
    }
  }
}

} // namespace
} // namespace olvu
