// The lock's global key in the running program: it arms the lock, and a restart keeps it; an
// unlock with the login password gives the keyboard back to the panel; an account without a
// usable login password is never locked.
#include "olvu_process_fixture.h"

#include "platform/linux/pam_login_password_checker.h"
#include "support/pam_wrapper_child.h"
#include "support/wait_until.h"
#include "support/x11_clipboard_tools.h"

#include <QGuiApplication>
#include <QJsonArray>
#include <QScreen>

namespace olvu {
namespace {

using namespace std::chrono_literals;

class OlvuLockHotKeyTest : public test::OlvuProcessTest {
protected:
  void SetUp() override {
    OlvuProcessTest::SetUp();
    if (!IsSkipped()) seedLaterLaunch();
  }
  // The account's password is locked or unset (as root's is in a container).
  static bool accountHasNoUsablePassword() {
    const QStringList status =
        test::runTool("passwd", {"-S", PamLoginPasswordChecker().userName()}).split(u' ');
    return status.value(1) == "L" || status.value(1) == "NP";
  }
  QString storedLockFlag() const {
    return queryStore("settings.store", "SELECT ZQUICKPASTELOCKARMED FROM ZAPPSETTINGS");
  }
};

// The login check is a private PAM stack that knows the user with a password, whatever the
// system's own accounts say.
TEST_F(OlvuLockHotKeyTest, TheLockKeyArmsTheLockAndARestartKeepsIt) {
  if (!test::PamWrapperChild::available()) GTEST_SKIP() << "needs libpam-wrapper";
  extraEnvironment_ = test::PamWrapperChild::wrapperEnvironment(
      home_.file("pam"), PamLoginPasswordChecker().userName(), QStringLiteral("correct horse"));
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

// Armed, summoned, unlocked with the login password (PAM under pam_wrapper): the panel has
// the keyboard again, and what is typed next never reaches the application behind it.
TEST_F(OlvuLockHotKeyTest, AfterAnUnlockThePanelHasTheKeyboard) {
  if (!test::PamWrapperChild::available()) GTEST_SKIP() << "needs libpam-wrapper";
  const QString password = QStringLiteral("correct horse");
  extraEnvironment_ = test::PamWrapperChild::wrapperEnvironment(
      home_.file("pam"), PamLoginPasswordChecker().userName(), password);
  QProcess olvu;
  test::PasteTargetProcess target;
  ASSERT_TRUE(startBehindTarget(olvu, target));
  ASSERT_TRUE(copyEachStored({QStringLiteral("budget 2027")}));
  test::runTool("xdotool", {"key", "super+shift+l"});
  ASSERT_TRUE(test::waitUntil([&] { return storedLockFlag() == "1"; }, 20s, 50ms));
  ASSERT_TRUE(activate(target.window));
  const QRect panel = summonPanelWindow(olvu);
  ASSERT_FALSE(panel.isEmpty());
  const QString panelWindow = activeWindow();

  // The unlock button sits at the foot of the lock card, in the middle of the panel below its
  // top bar: clicked down the middle until the password dialog takes the keyboard.
  const auto dialogUp = [&] {
    const QString active = activeWindow();
    return !active.isEmpty() && active != panelWindow && appWindowsOf(olvu).contains(active);
  };
  bool asked = false;
  for (int y = panel.top() + 90; y < panel.top() + 220 && !asked; y += 6) {
    test::runTool("xdotool", {"mousemove", QString::number(panel.center().x()), QString::number(y),
                              "click", "1"});
    asked = test::waitUntil(dialogUp, 600ms, 50ms);
  }
  ASSERT_TRUE(asked) << "no password dialog";
  test::runTool("xdotool", {"type", "--delay", "30", password});
  test::runTool("xdotool", {"key", "Return"});
  ASSERT_TRUE(test::waitUntil([&] { return storedLockFlag() == "0"; }, 20s, 50ms));

  ASSERT_TRUE(waitFor([&] { return activeWindow() == panelWindow; }))
      << "the keyboard went to " << activeWindow().toStdString();
  const qsizetype keysBefore = target.report().value("keys").toArray().size();
  test::runTool("xdotool", {"type", "--delay", "30", "budget"});
  test::runTool("xdotool", {"key", "Tab"});
  QThread::msleep(500);
  EXPECT_EQ(target.report().value("keys").toArray().size(), keysBefore);
  EXPECT_EQ(activeWindow(), panelWindow);
  stop(olvu);
}

// The system's own PAM stack and an account whose password is locked or unset (as root's is
// in a container): nothing could ever open the lock, so the key leaves the history open and
// the panel up.
TEST_F(OlvuLockHotKeyTest, AnAccountWithoutAUsablePasswordIsNeverLocked) {
  if (!accountHasNoUsablePassword()) GTEST_SKIP() << "the account has a usable password";
  QProcess olvu;
  ASSERT_TRUE(startOlvu(olvu).contains("ready"));
  ASSERT_FALSE(summonPanelWindow(olvu).isEmpty()) << "the panel did not show";
  test::runTool("xdotool", {"key", "super+shift+l"});
  EXPECT_FALSE(test::waitUntil([&] { return storedLockFlag() == "1"; }, 3s, 50ms));
  EXPECT_FALSE(panelWindowOf(olvu).isEmpty()) << "the panel hid as if locked";
  quitCleanly(olvu);
}

// The same refusal with the panel down: the lock key says it on a card in the middle of the
// display, which goes by itself, and the history stays open.
TEST_F(OlvuLockHotKeyTest, WithThePanelDownTheRefusalIsSaidOnTheDisplay) {
  if (!accountHasNoUsablePassword()) GTEST_SKIP() << "the account has a usable password";
  QProcess olvu;
  ASSERT_TRUE(startOlvu(olvu).contains("ready"));
  const auto card = [&] {
    for (const QString& id : windowIdsOf(olvu))
      if (windowName(id) == QLatin1String("Olvu Message Card")) return windowGeometry(id);
    return QRect();
  };
  ASSERT_TRUE(card().isEmpty());
  test::runTool("xdotool", {"key", "super+shift+l"});
  QRect shown;
  ASSERT_TRUE(waitFor([&] { return !(shown = card()).isEmpty(); }))
      << "nothing said: " << describeWindows(olvu);
  const QRect screen = QGuiApplication::primaryScreen()->geometry();
  EXPECT_LE((shown.center() - screen.center()).manhattanLength(), 2)
      << shown.x() << "," << shown.y();
  EXPECT_NE(storedLockFlag(), "1");
  EXPECT_TRUE(panelWindowOf(olvu).isEmpty());
  EXPECT_TRUE(waitFor([&] { return card().isEmpty(); })) << "the card stayed";
  quitCleanly(olvu);
}

} // namespace
} // namespace olvu
