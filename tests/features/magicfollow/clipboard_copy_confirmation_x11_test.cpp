/*
 * Proves on a live X server that the confirmation card takes no mouse input: a real click at its
 * centre lands in an ordinary window underneath. It uses the system clock, so the click has to
 * come while the card is still up.
 */
#include "features/magicfollow/clipboard_copy_confirmation_overlay_controller.h"
#include "foundation/clock.h"
#include "platform/linux/qt_screens.h"
#include "platform/linux/x11_panel_window_system.h"
#include "support/temp_dir.h"
#include "support/wait_until.h"
#include "support/x11_clipboard_tools.h"

#include <QGuiApplication>
#include <QMouseEvent>
#include <QScreen>
#include <QWidget>
#include <QWindow>

#include <gtest/gtest.h>

namespace olvu {
namespace {

using test::runTool;
using test::waitUntil;

// A window that counts the presses it gets.
class ClickTarget final : public QWidget {
public:
  int presses = 0;

protected:
  void mousePressEvent(QMouseEvent*) override { ++presses; }
};

TEST(ClipboardCopyConfirmationX11Test, ClicksPassThroughTheCardToTheWindowBelow) {
  if (!test::hasDisplay()) GTEST_SKIP() << "needs an X display";
  QtScreens screens;
  X11PanelWindowSystem windows;
  auto& card = ClipboardCopyConfirmationOverlayController::shared();
  card.configure(&screens, &windows, &Clock::system());
  const QRect whole = QGuiApplication::primaryScreen()->geometry();
  ClickTarget below;
  below.setGeometry(QRect(whole.center() - QPoint(150, 150), QSize(300, 300)));
  below.show();
  ASSERT_TRUE(waitUntil([&] { return below.isVisible() && below.windowHandle()->isExposed(); }));
  // The pointer is in place before the card appears, so the later click needs no movement.
  runTool("xdotool",
          {"mousemove", QString::number(whole.center().x()), QString::number(whole.center().y())});
  card.show(QStringLiteral("已复制到剪贴板"));
  QWidget* panel = card.panel();
  ASSERT_TRUE(panel);
  // Until the card is really on screen, a click would reach the window below anyway and prove
  // nothing.
  ASSERT_TRUE(waitUntil([&] { return panel->windowHandle()->isExposed(); }));
  EXPECT_TRUE(panel->geometry().contains(whole.center()));
  // Override-redirect: the window manager neither frames nor focuses it.
  EXPECT_TRUE(runTool("xwininfo", {"-id", QString::number(panel->winId())})
                  .contains("Override Redirect State: yes"));
  runTool("xdotool", {"click", "1"});
  EXPECT_TRUE(waitUntil([&] { return below.presses == 1; }, std::chrono::seconds(5)));
  // The click did not dismiss or replace the card either.
  EXPECT_EQ(card.panel(), panel);
  // The shared controller outlives these locals, so it has to let go of them here.
  card.configure(nullptr, nullptr, nullptr);
}

} // namespace
} // namespace olvu
