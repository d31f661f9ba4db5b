/*
 * Runs the real pinned window against a live X server and window manager, because stacking,
 * desktops and focus are decided there and fakes cannot show them. A terminal is brought to the
 * front first, and its window id is the reference for checking that a pin never takes the focus.
 * The pasteboard is a fake and the paste handler merely counts, so nothing is typed into the
 * terminal. Positions are read only after the window has come to rest.
 */
#include "features/pinned/pinned_image_controller.h"
#include "features/pinned/pinned_window.h"
#include "foundation/clock.h"
#include "platform/fake/fake_pasteboard.h"
#include "platform/linux/qt_screens.h"
#include "platform/linux/x11_panel_window_system.h"
#include "support/temp_dir.h"
#include "support/terminal_in_front.h"
#include "support/wait_until.h"
#include "support/x11_clipboard_tools.h"

#include <QGuiApplication>
#include <QProcess>
#include <QScreen>

#include <gtest/gtest.h>

namespace olvu {
namespace {

using test::runTool;
using test::waitUntil;

// Gives 0 when the tool's output is not a number. The set-up refuses a target of 0, so a failed
// call cannot pass for the terminal.
quint32 activeWindow() {
  return runTool("xdotool", {"getactivewindow"}).toUInt();
}

// Pinned windows on the X server under openbox, with a terminal as the application in front.
class PinnedWindowsX11Test : public ::testing::Test {
protected:
  void SetUp() override {
    if (!test::hasDisplay()) GTEST_SKIP() << "needs an X display";
    target_ = test::startTerminalInFront(terminal_, "OlvuPinTarget");
    ASSERT_NE(target_, 0u);
  }
  // Also runs after a skipped set-up, when the terminal was never started; both calls then do
  // nothing.
  void TearDown() override {
    terminal_.kill();
    terminal_.waitForFinished(5000);
  }
  // The host refers to the fixture's members, so a controller must not outlive the fixture. The
  // tests keep it as a local variable.
  PinnedImageControllerHost host() {
    PinnedImageControllerHost h{screens_, windows_, Clock::system()};
    h.pasteboard = &pasteboard_;
    h.pasteCurrentClipboardHandler = [this](const std::optional<RunningApplication>&) {
      ++pastes_;
      return true;
    };
    return h;
  }

  QProcess terminal_;
  quint32 target_ = 0;
  QtScreens screens_;
  X11PanelWindowSystem windows_;
  FakePasteboard pasteboard_;
  int pastes_ = 0;
};

TEST_F(PinnedWindowsX11Test, APinGlidesToTheRightEdgeAboveOnEveryDesktopWithoutTakingTheFocus) {
  PinnedImageController controller(host());
  QImage picture(300, 200, QImage::Format_ARGB32_Premultiplied);
  picture.fill(Qt::red);
  controller.pin(picture, picture.size(), QByteArray("png"), std::nullopt, std::nullopt,
                 QSizeF(300, 200));
  ASSERT_EQ(controller.windows().size(), 1);
  PinnedWindow* window = controller.windows().front();
  const QRect available = QGuiApplication::primaryScreen()->availableGeometry();
  // QRect's right() is the last pixel inside, hence the + 1 on both sides. The window's edge must
  // stop 24 short of the usable area: at 1896 on a screen 1920 wide.
  ASSERT_TRUE(
      waitUntil([&] { return window->frameGeometry().right() + 1 == available.right() + 1 - 24; },
                std::chrono::seconds(5), std::chrono::milliseconds(20)))
      << window->frameGeometry().right();
  const QString id = QString::number(window->winId());
  const QString states = runTool("xprop", {"-id", id, "_NET_WM_STATE"});
  EXPECT_TRUE(states.contains("_NET_WM_STATE_ABOVE")) << states.toStdString();
  const QString desktop = runTool("xprop", {"-id", id, "_NET_WM_DESKTOP"});
  // A window manager may mark a window on all desktops by the sticky state or by desktop number
  // 0xFFFFFFFF, so either is accepted.
  EXPECT_TRUE(states.contains("_NET_WM_STATE_STICKY") || desktop.endsWith("4294967295"))
      << states.toStdString() << desktop.toStdString();
  EXPECT_TRUE(runTool("xprop", {"-id", id, "WM_NAME"}).contains("Pinned Image"));
  EXPECT_EQ(activeWindow(), target_);
  // A double click on the picture pastes once; the terminal keeps the focus.
  const QPoint middle = window->mapToGlobal(QPoint(window->width() / 2, 100));
  runTool("xdotool", {"mousemove", QString::number(middle.x()), QString::number(middle.y()),
                      "click", "--repeat", "2", "--delay", "80", "1"});
  ASSERT_TRUE(waitUntil([&] { return pastes_ == 1; }, std::chrono::seconds(5),
                        std::chrono::milliseconds(20)));
  EXPECT_EQ(pasteboard_.writes().size(), 1);
  // The condition is never true, so this simply waits 300 ms and gives a mistaken second paste
  // time to show up.
  waitUntil([] { return false; }, std::chrono::milliseconds(300), std::chrono::milliseconds(20));
  EXPECT_EQ(pastes_, 1);
}

} // namespace
} // namespace olvu
