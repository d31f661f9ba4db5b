// The disk-space alert as the window manager shows it: a fixed alert, so no frame of the
// window manager's (which would bring minimise and maximise buttons), above other windows,
// closed by its own mark.
#include "diagnostics/windows/disk_space_alert_window.h"

#include "support/temp_dir.h"
#include "support/wait_until.h"
#include "support/x11_clipboard_tools.h"

#include <QAbstractButton>
#include <QTest>
#include <gtest/gtest.h>

namespace olvu {
namespace {

using test::runTool;

QString property(const QWidget& window, const char* name) {
  return runTool("xprop", {"-id", QString::number(window.winId()), QString::fromLatin1(name)});
}

TEST(DiskSpaceAlertWindowX11, NoWindowManagerFrameAboveOtherWindowsClosedByItsMark) {
  if (!test::hasDisplay()) GTEST_SKIP() << "needs an X display";
  DiskSpaceAlertWindowController window;
  window.show(DiskSpaceMonitoringPolicy::Alert::CriticalSpace);
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
  // The window manager writes the frame it gave the window once it manages it.
  ASSERT_TRUE(test::waitUntil([&] {
    return property(window, "_NET_FRAME_EXTENTS").contains(QLatin1Char('='));
  })) << property(window, "_NET_FRAME_EXTENTS").toStdString();
  EXPECT_TRUE(property(window, "_NET_FRAME_EXTENTS").contains(QLatin1String("= 0, 0, 0, 0")))
      << property(window, "_NET_FRAME_EXTENTS").toStdString();
  EXPECT_TRUE(property(window, "_NET_WM_STATE").contains(QLatin1String("_NET_WM_STATE_ABOVE")));
  EXPECT_EQ(window.size(), QSize(456, 330));
  QTest::mouseClick(window.closeButton(), Qt::LeftButton);
  EXPECT_FALSE(window.isVisible());
}

} // namespace
} // namespace olvu
