// The lock's global key in the running program: it arms the lock, and a restart keeps it; an
// account without a usable login password is never locked.
#include "olvu_process_fixture.h"

#include "support/pam_wrapper_child.h"
#include "support/wait_until.h"
#include "support/x11_clipboard_tools.h"

namespace olvu {
namespace {

using namespace std::chrono_literals;

class OlvuLockHotKeyTest : public test::OlvuProcessTest {
protected:
  void SetUp() override {
    OlvuProcessTest::SetUp();
    if (!IsSkipped()) seedLaterLaunch();
  }
  QString storedLockFlag() const {
    return queryStore("settings.store", "SELECT ZQUICKPASTELOCKARMED FROM ZAPPSETTINGS");
  }
  static QString ownUser() { return test::runTool("id", {"-un"}).trimmed(); }
};

// The login check is a private PAM stack that knows the user with a password, whatever the
// system's own accounts say.
TEST_F(OlvuLockHotKeyTest, TheLockKeyArmsTheLockAndARestartKeepsIt) {
  if (!test::PamWrapperChild::available()) GTEST_SKIP() << "needs libpam-wrapper";
  test::TempDir pam;
  extraEnvironment_ =
      test::PamWrapperChild::wrappedEnvironment(pam.path(), ownUser(), "correct horse");
  QProcess olvu;
  ASSERT_TRUE(startOlvu(olvu).contains("ready"));
  EXPECT_NE(storedLockFlag(), "1");
  // ⌘⇧L: Super+Shift+L on the desktop.
  test::runTool("xdotool", {"key", "super+shift+l"});
  ASSERT_TRUE(test::waitUntil([&] { return storedLockFlag() == "1"; }, 20s, 50ms));
  quitCleanly(olvu);

  QProcess again;
  ASSERT_TRUE(startOlvu(again).contains("ready"));
  EXPECT_EQ(storedLockFlag(), "1");
  // Armed again: a second press is no toggle.
  test::runTool("xdotool", {"key", "super+shift+l"});
  EXPECT_FALSE(test::waitUntil([&] { return storedLockFlag() != "1"; }, 1s, 50ms));
  quitCleanly(again);
}

// The system's own PAM stack and an account whose password is locked or unset (as root's is
// in a container): nothing could ever open the lock, so the key leaves the history open and
// the panel up.
TEST_F(OlvuLockHotKeyTest, AnAccountWithoutAUsablePasswordIsNeverLocked) {
  const QStringList status = test::runTool("passwd", {"-S", ownUser()}).split(u' ');
  if (status.value(1) != "L" && status.value(1) != "NP")
    GTEST_SKIP() << "the account has a usable password";
  QProcess olvu;
  ASSERT_TRUE(startOlvu(olvu).contains("ready"));
  ASSERT_FALSE(summonPanelWindow(olvu).isEmpty()) << "the panel did not show";
  test::runTool("xdotool", {"key", "super+shift+l"});
  EXPECT_FALSE(test::waitUntil([&] { return storedLockFlag() == "1"; }, 3s, 50ms));
  EXPECT_FALSE(panelWindowOf(olvu).isEmpty()) << "the panel hid as if locked";
  quitCleanly(olvu);
}

} // namespace
} // namespace olvu
