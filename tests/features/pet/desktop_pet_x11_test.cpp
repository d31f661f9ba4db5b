#include "features/pet/desktop_pet_controller.h"
#include "features/pet/desktop_pet_perch_overlay_window.h"
#include "features/pet/desktop_pet_window.h"
#include "foundation/clock.h"
#include "platform/linux/qt_screens.h"
#include "platform/linux/x11_global_pointer_monitor.h"
#include "platform/linux/x11_panel_window_system.h"
#include "platform/x11_server_hold_fixture.h"
#include "support/temp_dir.h"
#include "support/terminal_in_front.h"
#include "support/wait_until.h"
#include "support/x11_clipboard_tools.h"

#include <QGuiApplication>
#include <QMouseEvent>
#include <QProcess>
#include <QScreen>
#include <QWidget>
#include <QWindow>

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

// A pet of this process on the real display, enabled with `settings` and shown.
struct ShownPet {
  QtScreens screens;
  X11PanelWindowSystem windows;
  DesktopPetController pet{screens, windows, Clock::system()};

  // Whether its desktop window came up.
  bool show(DesktopPetSettings settings = {}) {
    settings.enabled = true;
    pet.applySettings(settings);
    return waitUntil([&] { return pet.desktopWindow()->isVisible(); });
  }
};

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
  int clicks = 0, doubleClicks = 0;
  DesktopPetController::Hooks hooks;
  hooks.onPrimaryClick = [&] { ++clicks; };
  hooks.onDoubleClick = [&] { ++doubleClicks; };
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
  // It takes the pointer once it has come out of its portal.
  ASSERT_TRUE(waitUntil(
      [&] {
        return !pet.portals().entranceAnimation(DesktopPetInteractionMode::DesktopInteractive);
      },
      std::chrono::seconds(4)));
  pause(std::chrono::milliseconds(100));

  // The body: a click pastes after 0.22 s and the terminal keeps the keyboard.
  pointerTo(geometry.center());
  runTool("xdotool", {"click", "1"});
  ASSERT_TRUE(waitUntil([&] { return clicks == 1; }, std::chrono::seconds(3)));
  EXPECT_EQ(activeWindow(), xterm);
  // Two clicks 150 ms apart: one double click, and the first of them pastes nothing.
  pause(std::chrono::milliseconds(600));
  runTool("xdotool", {"click", "--repeat", "2", "--delay", "150", "1"});
  EXPECT_TRUE(waitUntil([&] { return doubleClicks == 1; }, std::chrono::seconds(3)));
  pause(std::chrono::milliseconds(700));
  EXPECT_EQ(clicks, 1);
  EXPECT_EQ(doubleClicks, 1);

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
  EXPECT_TRUE(waitUntil([&] { return pet.placement().isDragging(); }, std::chrono::seconds(2)));
  const int dropX = 1 - int(insets.left) + (begin.x() - geometry.left());
  pointerTo(QPoint(dropX, 400));
  pause(std::chrono::milliseconds(100));
  runTool("xdotool", {"mouseup", "1"});
  ASSERT_TRUE(waitUntil([&] { return !pet.placement().isDragging(); }, std::chrono::seconds(3)));
  ASSERT_TRUE(pet.placement().restingPlacement());
  EXPECT_EQ(pet.placement().restingPlacement()->dockEdge, DesktopPetDockEdge::Left);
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
  EXPECT_TRUE(waitUntil([&] { return pet.placement().isRevealed(); }, std::chrono::seconds(2)));
  // Out to its placement: the body 8 points inside the edge.
  EXPECT_TRUE(
      waitUntil([&] { return std::abs(window->geometry().left() - (8 - insets.left)) <= 1; },
                std::chrono::seconds(2)));
  pointerTo(QPoint(700, 700));
  pause(std::chrono::milliseconds(150));
  EXPECT_TRUE(pet.placement().isRevealed());
  EXPECT_TRUE(waitUntil([&] { return !pet.placement().isRevealed(); }, std::chrono::seconds(2)));

  terminal.kill();
  terminal.waitForFinished(5000);
}

// The client windows from bottom to top, as the window manager stacks them.
QList<quint32> stacking() {
  const QString line = runTool("xprop", {"-root", "_NET_CLIENT_LIST_STACKING"});
  QList<quint32> ids;
  const qsizetype hash = line.indexOf('#');
  if (hash < 0) return ids;
  for (const QString& part : line.mid(hash + 1).split(',', Qt::SkipEmptyParts))
    ids.append(part.trimmed().toUInt(nullptr, 16));
  return ids;
}

// A window kept above others (as a pinned window is) stays over the pet when the pet comes
// back from hidden, as after each hide of the QuickPaste panel.
TEST(DesktopPetX11Test, WindowsKeptAboveStayOverThePetWhenItComesBack) {
  if (!test::hasDisplay()) GTEST_SKIP() << "needs an X display";
  ShownPet shown;
  ASSERT_TRUE(shown.show());
  QWidget* petWindow = shown.pet.desktopWindow();
  QWidget pin(nullptr, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
  pin.setGeometry(petWindow->geometry().adjusted(30, 30, 30, 30));
  (void)pin.winId();
  shown.windows.prepareFloatingPanel(pin.windowHandle(), true);
  pin.show();
  ASSERT_TRUE(waitUntil([&] { return pin.isVisible(); }));
  const quint32 petID = quint32(petWindow->winId()), pinID = quint32(pin.winId());
  auto pinIsOver = [&] {
    const QList<quint32> ids = stacking();
    return ids.contains(petID) && ids.indexOf(pinID) > ids.indexOf(petID);
  };
  ASSERT_TRUE(waitUntil(pinIsOver, std::chrono::seconds(3)));
  DesktopPetSettings off;
  shown.pet.applySettings(off);
  ASSERT_TRUE(waitUntil([&] { return !petWindow->isVisible(); }));
  ASSERT_TRUE(shown.show());
  pause(std::chrono::milliseconds(500));
  EXPECT_TRUE(pinIsOver());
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
  pet.liveliness().setKeyboardSource(&keyboard);
  DesktopPetSettings settings;
  settings.enabled = true;
  pet.applySettings(settings);
  ASSERT_TRUE(waitUntil([&] { return pet.desktopWindow()->isVisible(); }));
  ASSERT_TRUE(keyboard.isKeyReportingActive());
  pause(std::chrono::milliseconds(200));

  runTool("xdotool", {"key", "ctrl+l"});
  pause(std::chrono::milliseconds(300));
  EXPECT_FALSE(pet.liveliness().isTypingActive());
  runTool("xdotool", {"type", "--delay", "30", "hello"});
  EXPECT_TRUE(
      waitUntil([&] { return pet.liveliness().isTypingActive(); }, std::chrono::seconds(2)));
  // 1.15 s after the last key it rests again.
  EXPECT_TRUE(
      waitUntil([&] { return !pet.liveliness().isTypingActive(); }, std::chrono::seconds(3)));
  EXPECT_EQ(activeWindow(), xterm);
  terminal.kill();
  terminal.waitForFinished(5000);
}

// Another client holding the X server (as a busy server keeps every client waiting) does not
// hold up the GUI thread: the pet reads the pointer on its ticks without waiting for an answer.
TEST(DesktopPetX11Test, ThePointerTicksGoOnWhileAnotherClientHoldsTheServer) {
  if (!test::hasDisplay()) GTEST_SKIP() << "needs an X display";
  X11GlobalPointerMonitor monitor;
  ShownPet shown;
  shown.windows.setPointerSource(&monitor);
  ASSERT_TRUE(shown.show());
  DesktopPetController& pet = shown.pet;
  ASSERT_TRUE(waitUntil(
      [&] {
        return !pet.portals().entranceAnimation(DesktopPetInteractionMode::DesktopInteractive);
      },
      std::chrono::seconds(4)));
  // Far from the pet and still: read every 0.2 s at most, and nothing drawn (a held server
  // reads no pictures, and a full pipe would hold up whoever writes).
  pointerTo({10, 10});
  pause(std::chrono::milliseconds(1000));
  {
    test::X11ServerHold hold;
    ASSERT_TRUE(hold.isHeld());
    // A few reads; one waiting for the server would last until the hold's safety.
    pause(std::chrono::milliseconds(700));
    EXPECT_FALSE(hold.letGoBySafety());
  }
  EXPECT_TRUE(pet.desktopWindow()->isVisible());
}

// The screen made smaller under a pet standing near its lower right corner: the pet is
// brought back inside; the screen's own size comes back afterwards.
TEST(DesktopPetX11Test, AScreenMadeSmallerBringsALostPetBack) {
  if (!test::hasDisplay()) GTEST_SKIP() << "needs an X display";
  const QString output = runTool("sh", {"-c", "xrandr | awk '/ connected/{print $1; exit}'"});
  const QString size = runTool("sh", {"-c", "xrandr | awk '/\\*/{print $1; exit}'"});
  if (output.isEmpty() || size.isEmpty()) GTEST_SKIP() << "no xrandr output";
  ShownPet shown;
  ASSERT_TRUE(shown.show());
  QWidget* window = shown.pet.desktopWindow();
  const QRect before = window->geometry();
  ASSERT_GT(before.left(), 900);
  // A mode of 800 × 600 (added once per server; a second add only complains).
  runTool("xrandr", {"--newmode", "olvu-pet-800x600", "38.25", "800", "832", "912", "1024", "600",
                     "603", "607", "624", "-hsync", "+vsync"});
  runTool("xrandr", {"--addmode", output, "olvu-pet-800x600"});
  runTool("xrandr", {"--output", output, "--mode", "olvu-pet-800x600"});
  const bool shrank =
      waitUntil([&] { return QGuiApplication::primaryScreen()->geometry().width() == 800; },
                std::chrono::seconds(5));
  if (shrank) {
    // Back on the smaller screen within the checks' 2.5 s: the body inside (the transparent
    // margin may stand out).
    const int inset = 37;
    EXPECT_TRUE(waitUntil(
        [&] {
          return QRect(0, 0, 800, 600)
              .contains(window->geometry().adjusted(inset, inset, -inset, -inset));
        },
        std::chrono::seconds(4)))
        << window->geometry().x() << "," << window->geometry().y();
    EXPECT_TRUE(window->isVisible());
  }
  runTool("xrandr", {"--output", output, "--mode", size});
  ASSERT_TRUE(shrank) << "the screen did not change size";
  waitUntil([&] { return QGuiApplication::primaryScreen()->geometry().width() > 800; },
            std::chrono::seconds(5));
}

// Perched on a panel that stands above others: the pet's window right below the panel, the
// paws right above it, in the window manager's stacking; when the panel goes, the pet goes
// back to its corner.
TEST(DesktopPetX11Test, PerchedWindowsStackAroundThePanelAndGoHomeOnClose) {
  if (!test::hasDisplay()) GTEST_SKIP() << "needs an X display";
  ShownPet shown;
  // A red, opaque tint, to tell the paws from what is behind them.
  DesktopPetSettings settings;
  settings.appearance = {QStringLiteral("FF0000"), 100};
  ASSERT_TRUE(shown.show(settings));
  DesktopPetController& pet = shown.pet;
  X11PanelWindowSystem& windows = shown.windows;
  QWidget* desk = pet.desktopWindow();
  pause(std::chrono::milliseconds(300));
  const QRect home = desk->geometry();

  QWidget panel(nullptr, Qt::Tool | Qt::FramelessWindowHint);
  panel.setWindowTitle(QStringLiteral("Olvu Test Panel"));
  panel.setStyleSheet(QStringLiteral("background: #3050a0"));
  panel.setGeometry(300, 500, 800, 212);
  (void)panel.winId();
  windows.prepareFloatingPanel(panel.windowHandle(), true);
  panel.show();
  ASSERT_TRUE(waitUntil([&] { return stacking().contains(quint32(panel.winId())); }));
  pause(std::chrono::milliseconds(200));

  pet.attachToQuickPaste(panel.windowHandle(), shown.screens.displays().value(0));
  EXPECT_FALSE(desk->isVisible());
  const quint32 pane = quint32(panel.winId());
  const quint32 perched = quint32(pet.perch().attachedWindow()->winId());
  const quint32 paws = quint32(pet.perch().perchOverlayWindow()->winId());
  const bool stacked = waitUntil(
      [&] {
        const QList<quint32> order = stacking();
        const qsizetype at = order.indexOf(pane);
        return at > 0 && at + 1 < order.size() && order[at - 1] == perched && order[at + 1] == paws;
      },
      std::chrono::seconds(3));
  EXPECT_TRUE(stacked) << runTool("xprop", {"-root", "_NET_CLIENT_LIST_STACKING"}).toStdString();
  // On the panel's top edge, 7 points in from its right end.
  EXPECT_EQ(pet.perch().attachedWindow()->geometry().right() + 1, panel.geometry().right() + 1 - 7);

  // The real pointer on the left paw: that paw fades away and stays away while the pointer
  // rests there (nothing shows through where it was), the right one stays; off the paw, it
  // comes back.
  DesktopPetPerchOverlayWindow* overlay = pet.perch().perchOverlayWindow();
  const auto [leftPaw, rightPaw] = overlay->pawRects();
  const QPoint origin = overlay->geometry().topLeft();
  const QPoint onLeft = origin + QPoint(int(leftPaw.center().x()), overlay->height() / 2);
  const QPoint onRight = origin + QPoint(int(rightPaw.center().x()), overlay->height() / 2);
  auto red = [](const QPoint& at) {
    const QColor c = QGuiApplication::primaryScreen()
                         ->grabWindow(0, at.x(), at.y(), 1, 1)
                         .toImage()
                         .pixelColor(0, 0);
    return c.red() > 200 && c.green() < 60 && c.blue() < 60;
  };
  ASSERT_TRUE(waitUntil([&] { return red(onLeft) && red(onRight); }, std::chrono::seconds(3)));
  using Hand = DesktopPetPerchOverlayWindow::Hand;
  pointerTo(onLeft);
  ASSERT_TRUE(waitUntil([&] { return overlay->hiddenHand() == Hand::Left; }));
  int returns = 0;
  waitUntil(
      [&] {
        if (overlay->hiddenHand() != Hand::Left) ++returns;
        return false;
      },
      std::chrono::milliseconds(600), std::chrono::milliseconds(5));
  EXPECT_EQ(returns, 0) << "the paw came back under a resting pointer";
  EXPECT_FALSE(red(onLeft));
  EXPECT_TRUE(red(onRight));
  pointerTo(onLeft + QPoint(0, -60));
  EXPECT_TRUE(waitUntil([&] { return !overlay->hiddenHand() && red(onLeft); }));

  panel.hide();
  pet.hideAttachedQuickPastePetForDeferredDetach();
  pet.detachFromQuickPaste();
  EXPECT_TRUE(
      waitUntil([&] { return desk->isVisible() && !pet.perch().attachedWindow()->isVisible(); }));
  EXPECT_FALSE(pet.perch().perchOverlayWindow()->isVisible());
  EXPECT_EQ(desk->geometry(), home);
  EXPECT_FALSE(stacking().contains(perched));
}

} // namespace
} // namespace olvu
