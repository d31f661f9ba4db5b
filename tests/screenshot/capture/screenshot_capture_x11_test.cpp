#include "platform/linux/qt_screens.h"
#include "platform/linux/x11_permission_service.h"
#include "platform/linux/x11_window_list.h"
#include "platform/linux/xcb_screen_capture.h"
#include "screenshot/capture/window_pick.h"
#include "screenshot/capture/x11_capture_fixture.h"
#include "support/wait_until.h"

#include <QGuiApplication>
#include <QProcess>

#include <gtest/gtest.h>

namespace olvu::test {
namespace {

bool hasDisplay() {
  return qEnvironmentVariableIsEmpty("OLVU_NO_DISPLAY");
}

// An xterm of another process, placed by the window manager.
struct Xterm {
  Xterm() {
    process.start("xterm", {"-geometry", "60x15+300+200", "-bg", "rgb:20/60/a0", "-title",
                            "olvu-capture-xterm"});
  }
  ~Xterm() {
    process.kill();
    process.waitForFinished(3000);
  }
  QProcess process;
};

std::optional<WindowListEntry> xtermIn(X11WindowList& list) {
  for (const WindowListEntry& w : list.windowsFrontToBack())
    if (w.ownerName == "XTerm") return w;
  return std::nullopt;
}

TEST(ScreenCaptureX11, GrabsTheRootThroughSharedMemory) {
  if (!hasDisplay()) GTEST_SKIP() << "needs the private X server";
  SolidWindow window(QRect(100, 120, 200, 150), QColor(10, 200, 30));
  XcbScreenCapture grabs;
  ASSERT_TRUE(waitUntil([&] {
    auto image = grabs.grab(QRect(100, 120, 200, 150));
    return image && image->pixel(100, 75) == qRgb(10, 200, 30);
  }));
  EXPECT_TRUE(grabs.usesSharedMemory());
  const auto image = grabs.grab(QRect(100, 120, 200, 150));
  ASSERT_TRUE(image);
  EXPECT_EQ(image->format(), QImage::Format_RGB32);
  EXPECT_EQ(image->size(), QSize(200, 150));
  EXPECT_FALSE(grabs.grab(QRect(-1, 0, 10, 10)));
  EXPECT_FALSE(grabs.grab(QRect(0, 0, 100000, 10)));
  X11PermissionService permission;
  EXPECT_TRUE(permission.check(SystemPermission::ScreenCapture).granted);
}

TEST(ScreenCaptureX11, TheWindowListGivesAnotherClientsFrameAndPicksIt) {
  if (!hasDisplay()) GTEST_SKIP() << "needs the private X server";
  Xterm xterm;
  X11WindowList list;
  std::optional<WindowListEntry> found;
  ASSERT_TRUE(waitUntil([&] {
    found = xtermIn(list);
    return found && !found->isHidden;
  }));
  EXPECT_GT(found->processId, 0);
  // The frame holds the client and the window manager's decorations.
  EXPECT_LE(found->frame.top(), 200);
  const DisplayInfo display = captureDisplays(QtScreens()).front();
  const auto pickable = WindowPick::pickableWindows(list.windowsFrontToBack(),
                                                    QCoreApplication::applicationPid(), "");
  const auto candidate = WindowPick::candidateAt(pickable, display, QPointF(found->frame.center()));
  ASSERT_TRUE(candidate);
  EXPECT_EQ(candidate->rect, QRectF(found->frame));
  EXPECT_TRUE(candidate->application.localizedName.has_value());
}

TEST(ScreenCaptureX11, OverlayCancelsOnEscWhileAnotherClientHasTheFocus) {
  if (!hasDisplay()) GTEST_SKIP() << "needs the private X server";
  Xterm xterm;
  X11Capture c;
  ASSERT_TRUE(waitUntil([&] { return xtermIn(c.windows).has_value(); }));
  xdotool({"search", "--name", "olvu-capture-xterm", "windowactivate", "--sync"});
  ASSERT_TRUE(c.present());
  EXPECT_EQ(c.manager->overlayController()->overlayWindows().size(),
            QGuiApplication::screens().size());
  ASSERT_TRUE(waitUntil([&] { return c.manager->overlayController()->hasGlobalKeyMonitor(); }));
  xdotool({"key", "Escape"});
  ASSERT_TRUE(waitUntil([&] { return !c.manager->isScreenshotSessionActive(); }));
  EXPECT_EQ(c.diagnostics.count("region-capture-cancelled"), 2); // checkpoint and event
}

TEST(ScreenCaptureX11, RightClickCopiesTheRootColourAndAClickPicksTheXterm) {
  if (!hasDisplay()) GTEST_SKIP() << "needs the private X server";
  SolidWindow swatch(QRect(40, 40, 60, 60), QColor(18, 52, 86));
  Xterm xterm;
  X11Capture c;
  std::optional<WindowListEntry> term;
  ASSERT_TRUE(waitUntil([&] { return (term = xtermIn(c.windows)).has_value(); }));
  pause(200);
  ASSERT_TRUE(c.present());
  xdotool({"mousemove", "70", "70"});
  pause(150);
  xdotool({"click", "3"});
  ASSERT_TRUE(waitUntil([&] { return !c.pasteboard.writes().isEmpty(); }));
  EXPECT_EQ(c.pasteboard.writes().front().text, "#123456");
  ASSERT_TRUE(waitUntil([&] { return !c.manager->isScreenshotSessionActive(); }));

  ASSERT_TRUE(c.present());
  const QPoint centre = term->frame.center();
  xdotool({"mousemove", QString::number(centre.x()), QString::number(centre.y())});
  pause(250);
  xdotool({"mousemove", QString::number(centre.x() + 3), QString::number(centre.y() + 3)});
  pause(250);
  xdotool({"click", "1"});
  ASSERT_TRUE(waitUntil([&] { return !c.editors.requests.isEmpty(); }));
  EXPECT_EQ(c.editors.requests.front().selection, QRectF(term->frame));
  EXPECT_EQ(c.editors.requests.front().sourceAppDisplayName.has_value(), true);
  c.editors.requests.front().onClose();
}

TEST(ScreenCaptureX11, ADragGivesTheFrozenPixelsOfTheRegion) {
  if (!hasDisplay()) GTEST_SKIP() << "needs the private X server";
  SolidWindow swatch(QRect(500, 400, 300, 200), QColor(200, 30, 120));
  X11Capture c;
  pause(200);
  ASSERT_TRUE(c.present());
  xdotool({"mousemove", "500", "400"});
  xdotool({"mousedown", "1"});
  xdotool({"mousemove", "650", "500"});
  pause(50);
  xdotool({"mousemove", "800", "600"});
  pause(50);
  xdotool({"mouseup", "1"});
  ASSERT_TRUE(waitUntil([&] { return !c.editors.requests.isEmpty(); }));
  const ScreenshotEditorRequest& request = c.editors.requests.front();
  EXPECT_EQ(request.selection, QRectF(500, 400, 300, 200));
  const QImage crop = croppedSelection(request.image, request.selection);
  EXPECT_EQ(crop.size(), QSize(300, 200));
  EXPECT_EQ(crop.pixel(150, 100), qRgb(200, 30, 120));
  request.onClose();
}

} // namespace
} // namespace olvu::test
