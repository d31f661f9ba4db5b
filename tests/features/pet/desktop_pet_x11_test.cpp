#include "features/pet/desktop_pet_controller.h"
#include "features/pet/desktop_pet_window.h"
#include "foundation/clock.h"
#include "platform/linux/qt_screens.h"
#include "platform/linux/x11_global_pointer_monitor.h"
#include "platform/linux/x11_panel_window_system.h"
#include "support/temp_dir.h"
#include "support/terminal_in_front.h"
#include "support/wait_until.h"
#include "support/x11_clipboard_tools.h"

#include <QMouseEvent>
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

void pointerTo(const QPoint& at) {
  runTool("xdotool", {"mousemove", QString::number(at.x()), QString::number(at.y())});
}

void pause(std::chrono::milliseconds ms) {
  waitUntil([] { return false; }, ms);
}

// A plain window under the pet that counts the presses reaching it.
class PressCounter final : public QWidget {
public:
  int presses = 0;

protected:
  void mousePressEvent(QMouseEvent*) override { ++presses; }
};

// The user's road on a real X server: the pet at the lower right corner, kept above, the
// terminal in front keeps the keyboard when the pet is clicked; a click on the pet's
// transparent margin reaches the window below; a drop 1 px from the left edge docks and
// peeks, a hover reveals it and it hides again after 0.35 s.
TEST(DesktopPetX11Test, ThePetSitsAboveTakesClicksOnItsBodyOnlyAndDocks) {
  if (!test::hasDisplay()) GTEST_SKIP() << "needs an X display";
  QProcess terminal;
  const quint32 xterm = test::startTerminalInFront(terminal, QStringLiteral("OlvuPetTarget"));
  ASSERT_NE(xterm, 0u);

  QtScreens screens;
  X11PanelWindowSystem windows;
  DesktopPetController pet(screens, windows, Clock::system());
  int clicks = 0;
  DesktopPetController::Hooks hooks;
  hooks.onPrimaryClick = [&] { ++clicks; };
  pet.setHooks(std::move(hooks));

  const QRectF work = screens.displays().value(0).visibleFrame;
  const QRect qtWork = ScreenSpace::toQt(work, screens.primaryQtGeometry()).toRect();
  PressCounter below;
  below.setWindowFlags(Qt::FramelessWindowHint);
  const QRect cornerArea(qtWork.right() - 200, qtWork.bottom() - 250, 200, 250);
  below.setGeometry(cornerArea);
  below.show();
  ASSERT_TRUE(waitUntil([&] { return below.isVisible(); }));
  runTool("xdotool", {"windowactivate", "--sync", QString::number(xterm)});
  ASSERT_TRUE(waitUntil([&] { return activeWindow() == xterm; }, std::chrono::seconds(10)));

  DesktopPetSettings settings;
  settings.enabled = true;
  pet.applySettings(settings);
  QWidget* window = pet.desktopWindow();
  ASSERT_TRUE(waitUntil([&] { return window->isVisible(); }));
  pause(std::chrono::milliseconds(300));
  const QRect geometry = window->geometry();
  EXPECT_EQ(geometry.size(), QSize(120, 120));
  EXPECT_EQ(geometry.right() + 1, qtWork.right() + 1 - 16);
  EXPECT_EQ(geometry.bottom() + 1, qtWork.bottom() + 1 - 54);
  const QString states =
      runTool("xprop", {"-id", QString::number(window->winId()), "_NET_WM_STATE"});
  EXPECT_TRUE(states.contains("_NET_WM_STATE_ABOVE")) << states.toStdString();
  EXPECT_EQ(activeWindow(), xterm);

  // The body: a click pastes after 0.22 s and the terminal keeps the keyboard.
  pointerTo(geometry.center());
  runTool("xdotool", {"click", "1"});
  ASSERT_TRUE(waitUntil([&] { return clicks == 1; }, std::chrono::seconds(3)));
  EXPECT_EQ(activeWindow(), xterm);

  // The transparent margin: the window below takes the press.
  pointerTo(geometry.topLeft() + QPoint(3, 3));
  runTool("xdotool", {"click", "1"});
  EXPECT_TRUE(waitUntil([&] { return below.presses == 1; }, std::chrono::seconds(3)));
  pause(std::chrono::milliseconds(400));
  EXPECT_EQ(clicks, 1);

  // A drag that drops the body 1 point from the left edge of the screen.
  const auto insets = DesktopPetDockingPolicy::VisibleInsets::of(QSizeF(120, 120), 4);
  const QPoint grab = geometry.center();
  pointerTo(grab);
  runTool("xdotool", {"mousedown", "1"});
  // The drag begins 10 points away; the pet then keeps that offset to the pointer.
  const QPoint begin = grab - QPoint(10, 10);
  pointerTo(begin);
  EXPECT_TRUE(waitUntil([&] { return pet.isDragging(); }, std::chrono::seconds(2)));
  const int dropX = 1 - int(insets.left) + (begin.x() - geometry.left());
  pointerTo(QPoint(dropX, 400));
  pause(std::chrono::milliseconds(100));
  runTool("xdotool", {"mouseup", "1"});
  ASSERT_TRUE(waitUntil([&] { return !pet.isDragging(); }, std::chrono::seconds(3)));
  ASSERT_TRUE(pet.restingPlacement());
  EXPECT_EQ(pet.restingPlacement()->dockEdge, DesktopPetDockEdge::Left);
  const double sliver = DesktopPetDockingPolicy::hiddenSideVisibleLength(DesktopPetDockEdge::Left,
                                                                         QSizeF(120, 120), insets);
  EXPECT_TRUE(waitUntil([&] { return std::abs(window->geometry().right() + 1 - sliver) <= 1; },
                        std::chrono::seconds(2)))
      << window->geometry().right();
  EXPECT_EQ(pet.behaviorState(), DesktopPetBehaviorState::HiddenPeek);

  // Away and back over the sliver: it comes out, and hides again 0.35 s after leaving.
  pointerTo(QPoint(700, 700));
  pause(std::chrono::milliseconds(100));
  pointerTo(QPoint(int(sliver) - 40, window->geometry().center().y()));
  EXPECT_TRUE(waitUntil([&] { return pet.isRevealed(); }, std::chrono::seconds(2)));
  // Out to its placement: the body 8 points inside the edge.
  EXPECT_TRUE(
      waitUntil([&] { return std::abs(window->geometry().left() - (8 - insets.left)) <= 1; },
                std::chrono::seconds(2)));
  pointerTo(QPoint(700, 700));
  pause(std::chrono::milliseconds(150));
  EXPECT_TRUE(pet.isRevealed());
  EXPECT_TRUE(waitUntil([&] { return !pet.isRevealed(); }, std::chrono::seconds(2)));

  terminal.kill();
  terminal.waitForFinished(5000);
}

// Typing in another application, heard through the raw key stream: letters count, a
// Control chord does not.
TEST(DesktopPetX11Test, TypingElsewhereStartsTheTypingPose) {
  if (!test::hasDisplay()) GTEST_SKIP() << "needs an X display";
  QProcess terminal;
  const quint32 xterm = test::startTerminalInFront(terminal, QStringLiteral("OlvuPetTyping"));
  ASSERT_NE(xterm, 0u);
  QtScreens screens;
  X11PanelWindowSystem windows;
  X11GlobalPointerMonitor keyboard;
  DesktopPetController pet(screens, windows, Clock::system());
  pet.setKeyboardSource(&keyboard);
  DesktopPetSettings settings;
  settings.enabled = true;
  pet.applySettings(settings);
  ASSERT_TRUE(waitUntil([&] { return pet.desktopWindow()->isVisible(); }));
  ASSERT_TRUE(keyboard.isKeyReportingActive());
  pause(std::chrono::milliseconds(200));

  runTool("xdotool", {"key", "ctrl+l"});
  pause(std::chrono::milliseconds(300));
  EXPECT_FALSE(pet.isTypingActive());
  runTool("xdotool", {"type", "--delay", "30", "hello"});
  EXPECT_TRUE(waitUntil([&] { return pet.isTypingActive(); }, std::chrono::seconds(2)));
  // 1.15 s after the last key it rests again.
  EXPECT_TRUE(waitUntil([&] { return !pet.isTypingActive(); }, std::chrono::seconds(3)));
  EXPECT_EQ(activeWindow(), xterm);
  terminal.kill();
  terminal.waitForFinished(5000);
}

} // namespace
} // namespace olvu
