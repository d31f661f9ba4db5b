/*
 * Drives the app lock service with a fake prompt and a fake password checker, so a test decides
 * when the dialog closes and when the check ends. A request opens the prompt, a typed password
 * starts a check, and the answer comes back through the callback given with a receiver. Refusals
 * arrive by way of the event loop, so the tests settle before they read them.
 */
#include "foundation/app_localization.h"
#include "lock/app_lock_service.h"
#include "platform/fake/fake_login_password_checker.h"
#include "platform/fake/fake_password_prompt.h"

#include <QCoreApplication>
#include <gtest/gtest.h>

namespace olvu {
namespace {

// A text as the user sees it, in the interface language of the test run.
QString shown(const char* source) {
  return AppLocalization::currentString(QString::fromUtf8(source));
}

struct Outcome {
  bool delivered = false;
  std::optional<AppLockError> error;
};

// Runs several rounds of the event loop, so that an answer whose delivery queues another event
// still arrives before the checks.
void settle() {
  for (int i = 0; i < 5; ++i)
    QCoreApplication::processEvents();
}

TEST(AppLockServiceTest, RefusesWithoutADisplayOrWhileAPromptIsOpen) {
  FakePasswordPrompt prompt;
  FakeLoginPasswordChecker checker;
  AppLockService service(prompt, checker);
  QObject receiver;

  prompt.displayAvailable = false;
  Outcome noDisplay;
  service.authenticateAsDeviceOwner(QStringLiteral("重置应用"), &receiver, [&](const auto& e) {
    noDisplay = {true, e};
  });
  EXPECT_FALSE(noDisplay.delivered) << "answers later, never inside the call";
  settle();
  EXPECT_EQ(noDisplay.error, AppLockError::unavailable(shown("当前场景下无法弹出身份验证窗口。")));
  EXPECT_TRUE(prompt.requests.isEmpty());

  prompt.displayAvailable = true;
  Outcome first;
  Outcome second;
  service.authenticateAsDeviceOwner(QStringLiteral("重置应用"), &receiver, [&](const auto& e) {
    first = {true, e};
  });
  service.authenticateAsDeviceOwner(QStringLiteral("导出剪贴板备份"), &receiver,
                                    [&](const auto& e) {
                                      second = {true, e};
                                    });
  settle();
  EXPECT_EQ(second.error, AppLockError::unavailable(shown("当前无法进行身份验证。")));
  // The refused second request must not disturb the first: its dialog stays open and its answer is
  // still pending.
  EXPECT_FALSE(first.delivered);
  EXPECT_EQ(prompt.requests.size(), 1);
  EXPECT_EQ(prompt.requests.front().reason, shown("重置应用"));

  // Closing the dialog while the password is checked cancels; the late check is dropped.
  prompt.type("secret");
  prompt.cancel();
  // No settle follows, so the cancel must be delivered by now, and this later result must not
  // replace it.
  checker.finishByPassword();
  EXPECT_TRUE(first.delivered);
  EXPECT_EQ(first.error, AppLockError::cancelled());
  EXPECT_EQ(first.error->localizedDescription(), shown("已取消解锁。"));
}

TEST(AppLockServiceTest, AGoneReceiverHearsNothing) {
  FakePasswordPrompt prompt;
  FakeLoginPasswordChecker checker;
  AppLockService service(prompt, checker);
  bool heard = false;
  {
    // The receiver dies at the end of this block, while the check is still running.
    QObject receiver;
    service.authenticateAsDeviceOwner(QStringLiteral("解锁 Olvu"), &receiver,
                                      [&](const auto&) { heard = true; });
    prompt.type("secret");
  }
  checker.finishByPassword();
  settle();
  EXPECT_FALSE(heard);
  EXPECT_FALSE(service.isAuthenticating());
}

} // namespace
} // namespace olvu
