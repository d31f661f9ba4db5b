#include "features/magicfollow/magic_follow_controller.h"
#include "foundation/clock.h"
#include "platform/linux/qt_screens.h"
#include "platform/linux/x11_global_pointer_monitor.h"
#include "platform/linux/x11_panel_window_system.h"
#include "platform/x11_server_hold_fixture.h"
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

void pause(std::chrono::milliseconds ms) {
  waitUntil([] { return false; }, ms);
}

// The dot's window where it rests by the pointer at `at` (18 pt right, its middle 76 pt below).
QPoint restingAt(QPoint at) {
  return at + QPoint(18, 76 - 36);
}

// A dot on the display that reads the pointer through a monitor's connection, brought up by
// a pointer put at `at`.
struct DotOnTheDisplay {
  QtScreens screens;
  X11GlobalPointerMonitor monitor;
  X11PanelWindowSystem windows;
  MagicFollowController controller{screens, windows, Clock::system()};

  // Whether the dot came up.
  bool showAt(QPoint at) {
    windows.setPointerSource(&monitor);
    test::warpPointer(at);
    if (!waitUntil([&] { return windows.pointerPosition() == QPointF(at); })) return false;
    controller.show(MagicFollowDuration::TwentySeconds, [] {});
    return controller.panel() && waitUntil([&] { return controller.panel()->isVisible(); });
  }
};

// A dot asleep by a still pointer follows the pointer when a program warps it (or a remote
// desktop places it), which moves no input device and makes no raw motion.
TEST(MagicFollowX11Test, TheDotFollowsAPointerMovedWithoutRawMotion) {
  if (!test::hasDisplay()) GTEST_SKIP() << "needs an X display";
  DotOnTheDisplay shown;
  MagicFollowController& controller = shown.controller;
  controller.setMotionSource(&shown.monitor);
  ASSERT_TRUE(shown.showAt({300, 300}));
  QWidget* panel = controller.panel();
  ASSERT_TRUE(waitUntil([&] { return controller.isWaitingForMotion(); }, std::chrono::seconds(3)));
  EXPECT_EQ(panel->geometry().topLeft(), restingAt({300, 300}));
  for (const QPoint to : {QPoint(700, 500), QPoint(200, 400)}) {
    test::warpPointer(to);
    EXPECT_TRUE(waitUntil(
        [&] {
          return controller.isWaitingForMotion() && panel->geometry().topLeft() == restingAt(to);
        },
        std::chrono::seconds(5)))
        << to.x() << "," << to.y() << ": the dot at " << panel->geometry().x() << ","
        << panel->geometry().y();
  }
  controller.hide(QStringLiteral("done"));
}

// Another client holding the X server (as a busy server keeps every client waiting) does not
// hold up the GUI thread: the dot's ticks read the pointer without waiting for an answer.
TEST(MagicFollowX11Test, TheDotsTicksGoOnWhileAnotherClientHoldsTheServer) {
  if (!test::hasDisplay()) GTEST_SKIP() << "needs an X display";
  // Without a motion source the dot reads the pointer on every tick of its life.
  DotOnTheDisplay shown;
  MagicFollowController& controller = shown.controller;
  ASSERT_TRUE(shown.showAt({400, 300}));
  pause(std::chrono::milliseconds(300));
  {
    test::X11ServerHold hold;
    ASSERT_TRUE(hold.isHeld());
    // About 30 ticks; a tick waiting for the server would last until the hold's safety.
    pause(std::chrono::milliseconds(500));
    EXPECT_FALSE(hold.letGoBySafety());
  }
  EXPECT_TRUE(controller.isShown());
  controller.hide(QStringLiteral("done"));
}

} // namespace
} // namespace olvu
