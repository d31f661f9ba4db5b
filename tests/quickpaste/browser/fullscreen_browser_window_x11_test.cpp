// On an X display the closed browser gives up its native window and window image, and the
// next open makes them again: full screen over its display, painted, taking its keys.
#include "browser_window_fixture.h"
#include "quickpaste/panel/quick_paste_panel.h"
#include "support/temp_dir.h"
#include "support/wait_until.h"

#include <QScreen>
#include <QTest>
#include <QWindow>
#include <gtest/gtest.h>

namespace olvu {
namespace {

using namespace std::chrono_literals;
using Browser = QuickPasteFullscreenBrowserWindow;

bool holdsNativeWindow(const QuickPastePanel& panel) {
  return panel.internalWinId() != 0 || panel.windowHandle() || panel.backingStore();
}

TEST(FullscreenBrowserWindowX11, ClosedItGivesUpItsWindowAndAnOpenMakesItAgain) {
  if (!test::hasDisplay()) GTEST_SKIP() << "needs an X display";
  test::BrowserFixture f;
  const QList<QuickPasteItemSnapshot> cards = test::snapshots(6);
  QuickPastePanel& panel = *f.window->panel();
  for (int round = 1; round <= 2; ++round) {
    f.show(cards);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(panel.windowHandle())) << round;
    EXPECT_EQ(panel.windowState(), Qt::WindowFullScreen) << round;
    EXPECT_TRUE(test::waitUntil([&] { return panel.geometry() == panel.screen()->geometry(); }))
        << "covers its display, round " << round;
    EXPECT_GT(f.window->view()->grid()->paintedCellCount(), 0) << round;
    // Through the native window's key entry, as the keyboard's Escape comes.
    QTest::keyClick(panel.windowHandle(), Qt::Key_Escape);
    ASSERT_EQ(f.closes, round) << "the key reached the browser's handler";
    ASSERT_FALSE(f.window->isVisible());

    f.clock.advance(Browser::kReleaseWindowAfterClose - 1ms);
    EXPECT_TRUE(holdsNativeWindow(panel)) << round;
    f.clock.advance(1ms);
    EXPECT_FALSE(holdsNativeWindow(panel)) << round;
  }
}

} // namespace
} // namespace olvu
