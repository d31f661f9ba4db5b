// The window manager's restacking on a real display: asked to put a window by a sibling that
// has just been hidden (the panel leaving while the perched pet follows it), nothing is sent,
// and openbox, which crashes on a sibling it does not manage, keeps running.
#include "platform/linux/x11_panel_window_system.h"

#include "support/wait_until.h"
#include "support/x11_clipboard_tools.h"

#include <QTest>
#include <QWindow>
#include <gtest/gtest.h>

namespace olvu {
namespace {

using test::runTool;

// The window manager's check window: gone once the window manager has died.
QString windowManagerCheck() {
  const QString out = runTool("xprop", {"-root", "_NET_SUPPORTING_WM_CHECK"});
  const qsizetype at = out.indexOf(QLatin1String("# "));
  return at < 0 ? QString() : out.mid(at + 2).trimmed();
}
bool windowExists(const QString& id) {
  return !id.isEmpty() && runTool("xwininfo", {"-id", id}).contains(QLatin1String("Map State"));
}

TEST(X11PanelWindowSystemX11, NoRestackByASiblingThatIsGoneAndTheWindowManagerLives) {
  if (!test::hasDisplay()) GTEST_SKIP() << "needs an X display";
  const QString manager = windowManagerCheck();
  ASSERT_TRUE(windowExists(manager)) << "needs a window manager";
  X11PanelWindowSystem windows;
  QWindow sibling, window;
  for (QWindow* w : {&sibling, &window}) {
    w->setFlags(Qt::Tool | Qt::FramelessWindowHint);
    w->resize(200, 100);
    w->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(w));
  }
  windows.restack(&window, &sibling, false);
  QTest::qWait(300);
  ASSERT_TRUE(windowExists(manager));

  for (const bool above : {true, false}) {
    sibling.hide();
    windows.restack(&window, &sibling, above);
    QTest::qWait(500);
    EXPECT_TRUE(windowExists(manager)) << "the window manager died, above " << above;
    sibling.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&sibling));
  }
}

} // namespace
} // namespace olvu
