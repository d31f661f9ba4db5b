// The lock's global key in the running program: it arms the lock, and a restart keeps it.
#include "olvu_process_fixture.h"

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
};

TEST_F(OlvuLockHotKeyTest, TheLockKeyArmsTheLockAndARestartKeepsIt) {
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

} // namespace
} // namespace olvu
