#include "features/magicfollow/magic_follow_controller.h"
#include "foundation/clock.h"
#include "platform/linux/qt_screens.h"
#include "platform/linux/x11_panel_window_system.h"
#include "support/temp_dir.h"
#include "support/wait_until.h"
#include "support/x11_clipboard_tools.h"

#include <QProcess>
#include <QWidget>

#include <gtest/gtest.h>

namespace olvu {
namespace {

using test::runTool;
using test::waitUntil;

quint32 activeWindow() {
  return runTool("xdotool", {"getactivewindow"}).toUInt();
}

void movePointer(const QPoint& at) {
  runTool("xdotool", {"mousemove", QString::number(at.x()), QString::number(at.y())});
}

// The dot over a terminal in front: a click on the collapsed dot reaches the terminal, the
// expanded button's click pastes once, and the terminal keeps the focus throughout.
TEST(MagicFollowX11Test, TheButtonPastesOnceWhileTheTerminalKeepsTheFocus) {
  if (!test::hasDisplay()) GTEST_SKIP() << "needs an X display";
  QProcess terminal;
  terminal.start("xterm", {"-class", "OlvuDotTarget", "-geometry", "120x40+0+0"});
  const quint32 target = runTool("xdotool", {"search", "--sync", "--class", "OlvuDotTarget"})
                             .split('\n')
                             .value(0)
                             .toUInt();
  ASSERT_NE(target, 0u);
  runTool("xdotool", {"windowactivate", "--sync", QString::number(target)});
  ASSERT_TRUE(waitUntil([&] { return activeWindow() == target; }, std::chrono::seconds(10)));

  QtScreens screens;
  X11PanelWindowSystem windows;
  MagicFollowController controller(screens, windows, Clock::system());
  int pastes = 0;
  movePointer({300, 300});
  ASSERT_TRUE(waitUntil([&] { return windows.pointerPosition().toPoint() == QPoint(300, 300); }));
  controller.show(MagicFollowDuration::TwentySeconds, [&] { ++pastes; });
  QWidget* panel = controller.panel();
  ASSERT_TRUE(panel);
  ASSERT_TRUE(waitUntil([&] { return panel->isVisible(); }));
  EXPECT_EQ(panel->geometry().topLeft(), QPoint(318, 300 + 76 - 36));
  EXPECT_TRUE(runTool("xwininfo", {"-id", QString::number(panel->winId())})
                  .contains("Override Redirect State: yes"));
  // The dot's centre, 4.5 pt in from the left and in the middle of the 36 pt height.
  const QPoint dot = panel->geometry().topLeft() + QPoint(4, 18);
  movePointer(dot);
  ASSERT_TRUE(
      waitUntil([&] { return controller.isPasteButtonVisible(); }, std::chrono::seconds(3)));
  runTool("xdotool", {"click", "1"});
  ASSERT_TRUE(waitUntil([&] { return pastes == 1; }, std::chrono::seconds(5)));
  runTool("xdotool", {"click", "1"});
  waitUntil([] { return false; }, std::chrono::milliseconds(300));
  EXPECT_EQ(pastes, 1);
  EXPECT_FALSE(controller.isShown());
  EXPECT_EQ(activeWindow(), target);
  terminal.kill();
  terminal.waitForFinished(5000);
}

} // namespace
} // namespace olvu
