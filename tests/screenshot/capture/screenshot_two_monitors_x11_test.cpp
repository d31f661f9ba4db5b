/*
 * Runs whole capture sessions on a live X11 desktop and checks what comes out at the far end. The
 * session tests put a window of known colour or position on screen, call present(), send pointer
 * or key input through the X server, then poll until the pasteboard, the editor requests or the
 * session state shows the outcome. The streaming test leaves the session out and feeds a
 * CaptureStreamSession directly. Windows go up before present(), with a short pause where pixels
 * matter, so that they are already painted when the screens are captured.
 */
#include "screenshot/capture/capture_stream_session.h"
#include "screenshot/capture/x11_capture_fixture.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QTimer>

#include <gtest/gtest.h>

// Two 1600x1000 outputs side by side (scripts/xorg-dummy-session); skipped elsewhere.
namespace olvu::test {
namespace {

bool hasTwoMonitors() {
  return qEnvironmentVariableIsEmpty("OLVU_NO_DISPLAY") && QGuiApplication::screens().size() >= 2;
}

// A macro, not a function: GTEST_SKIP returns from the function it is written in, so inside a
// helper it would leave only the helper and the test body would run on.
#define REQUIRE_TWO_MONITORS()                                                                     \
  if (!hasTwoMonitors()) GTEST_SKIP() << "needs two monitors (scripts/xorg-dummy-session)"

TEST(ScreenshotTwoMonitors, OverlaysCoverBothScreensAndEscCancelsFromAnotherClient) {
  REQUIRE_TWO_MONITORS();
  Xterm xterm("60x15+1800+200", "olvu-two-monitor-xterm");
  X11WindowList list;
  ASSERT_TRUE(Xterm::find(list));
  // Makes the xterm the active window before the session starts, so the keyboard focus begins with
  // another client.
  runTool("xdotool", {"search", "--name", "olvu-two-monitor-xterm", "windowactivate", "--sync"});
  X11Capture c;
  ASSERT_TRUE(c.present());
  const auto& windows = c.manager->overlayController()->overlayWindows();
  ASSERT_EQ(windows.size(), 2);
  for (SelectionOverlayWindow* window : windows) {
    EXPECT_EQ(window->geometry(), window->targetScreen()->geometry());
    EXPECT_TRUE(window->isVisible());
  }
  EXPECT_EQ(c.manager->frozenScreenshots().size(), 2); // no compositor: both frozen
  // The key is sent once only, so the monitor has to be listening first; an Escape sent earlier
  // could be missed and the last wait would time out.
  ASSERT_TRUE(waitUntil([&] { return c.manager->overlayController()->hasGlobalKeyMonitor(); }));
  xdotool({"key", "Escape"});
  EXPECT_TRUE(waitUntil([&] { return !c.manager->isScreenshotSessionActive(); }));
}

TEST(ScreenshotTwoMonitors, RightClickOnTheSecondScreenCopiesTheRootColour) {
  REQUIRE_TWO_MONITORS();
  SolidWindow swatch(QRect(2000, 500, 80, 80), QColor(18, 52, 86));
  pause(300);
  X11Capture c;
  ASSERT_TRUE(c.present());
  xdotool({"mousemove", "2040", "540"});
  pause(150);
  xdotool({"click", "3"});
  ASSERT_TRUE(waitUntil([&] { return !c.pasteboard.writes().isEmpty(); }));
  // 18, 52 and 86 are 0x12, 0x34 and 0x56; the click at (2040, 540) hits the middle of the swatch.
  EXPECT_EQ(c.pasteboard.writes().front().text, "#123456");
}

TEST(ScreenshotTwoMonitors, ADragOnTheSecondScreenGivesItsPixels) {
  REQUIRE_TWO_MONITORS();
  SolidWindow swatch(QRect(2100, 300, 300, 200), QColor(200, 30, 120));
  pause(300);
  X11Capture c;
  ASSERT_TRUE(c.present());
  dragPointer({2100, 300}, {2400, 500});
  ASSERT_TRUE(waitUntil([&] { return !c.editors.requests.isEmpty(); }));
  const ScreenshotEditorRequest& request = c.editors.requests.front();
  EXPECT_EQ(request.display.frame, QRectF(1600, 0, 1600, 1000));
  // The selection is relative to its display: desktop x 2100 less the screen's left edge 1600
  // gives 500, while y stays 300.
  EXPECT_EQ(request.selection, QRectF(500, 300, 300, 200));
  const QImage crop = croppedSelection(request.image, request.selection);
  EXPECT_EQ(crop.size(), QSize(300, 200));
  EXPECT_EQ(crop.pixel(150, 100), qRgb(200, 30, 120));
  request.onClose();
}

TEST(ScreenshotTwoMonitors, AClickOnAnXtermPicksItsFrame) {
  REQUIRE_TWO_MONITORS();
  Xterm xterm("60x15+1900+300", "olvu-two-monitor-pick");
  X11WindowList list;
  const std::optional<WindowListEntry> term = Xterm::find(list);
  ASSERT_TRUE(term);
  pause(200);
  X11Capture c;
  ASSERT_TRUE(c.present());
  clickToPick(term->frame.center());
  ASSERT_TRUE(waitUntil([&] { return !c.editors.requests.isEmpty(); }));
  // The window list reports desktop coordinates, so the frame moves left by the first screen's
  // width before comparing.
  EXPECT_EQ(c.editors.requests.front().selection, QRectF(term->frame.translated(-1600, 0)));
  c.editors.requests.front().onClose();
}

TEST(ScreenshotTwoMonitors, TheStreamGivesRegionSizedFramesNearTwentyASecond) {
  REQUIRE_TWO_MONITORS();
  SolidWindow changing(QRect(1700, 100, 400, 300), Qt::red);
  int tick = 0;
  QTimer animate;
  // The hue moves 7 degrees every 10 ms, much faster than the frame rate under test, so successive
  // grabs see changed content.
  QObject::connect(&animate, &QTimer::timeout,
                   [&] { changing.setColor(QColor::fromHsv((tick += 7) % 360, 200, 200)); });
  animate.start(10);
  XcbScreenCapture grabs;
  const DisplayInfo second = captureDisplays(QtScreens())[1];
  // Atomic so the count holds whichever thread delivers the frames.
  std::atomic<int> wrongSize = 0;
  // Local (100, 100) on the second screen becomes desktop (1700, 100), exactly the area of the
  // changing window.
  const QRect region = streamDevicePixelRect(QRectF(100, 100, 400, 300), second);
  CaptureStreamSession stream(grabs, region,
                              [&](const QImage& frame) {
                                if (frame.size() != QSize(400, 300)) ++wrongSize;
                              },
                              {});
  stream.start();
  QElapsedTimer timer;
  timer.start();
  pause(2000);
  stream.stop();
  // Frames per second from milliseconds: 40 frames in 2000 ms give 20.
  const double fps = stream.deliveredFrameCount() * 1000.0 / timer.elapsed();
  EXPECT_EQ(region, QRect(1700, 100, 400, 300));
  EXPECT_EQ(wrongSize.load(), 0);
  EXPECT_GT(fps, 14.0);
  EXPECT_LE(fps, 21.0);
}

// Under QT_SCALE_FACTOR=2 points are two pixels: the drag, in pixels, keeps its pixel size.
TEST(ScreenshotTwoMonitors, AtScaleTwoADragOf300x200PixelsGives300x200Pixels) {
  REQUIRE_TWO_MONITORS();
  // Qt reads the scale factor when the application object is built, so setting it here would come
  // too late. The test starts its own binary again with the variable set; the child then skips
  // this branch and does the real check.
  if (qEnvironmentVariable("QT_SCALE_FACTOR") != "2") {
    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("QT_SCALE_FACTOR", "2");
    child.setProcessEnvironment(env);
    child.start(QCoreApplication::applicationFilePath(),
                {"--gtest_filter=ScreenshotTwoMonitors.AtScaleTwo*"});
    ASSERT_TRUE(child.waitForFinished(60000));
    EXPECT_EQ(child.exitCode(), 0) << child.readAllStandardOutput().toStdString();
    return;
  }
  ASSERT_EQ(QGuiApplication::primaryScreen()->devicePixelRatio(), 2.0);
  // The screen origin 1600 is not scaled but offsets and sizes are: 100 points in is pixel 1800,
  // and 150x100 points cover 300x200 pixels, the same area as the drag below.
  SolidWindow swatch(QRect(1600 + 100, 100, 150, 100), QColor(30, 140, 200)); // points
  pause(300);
  X11Capture c;
  ASSERT_TRUE(c.present());
  // Desktop pixels: the second screen starts at 1600, a point inside it is two pixels.
  dragPointer({1600 + 200, 200}, {1600 + 500, 400});
  ASSERT_TRUE(waitUntil([&] { return !c.editors.requests.isEmpty(); }));
  const ScreenshotEditorRequest& request = c.editors.requests.front();
  const QImage crop = croppedSelection(request.image, request.selection);
  EXPECT_EQ(crop.size(), QSize(300, 200));
  EXPECT_EQ(crop.pixel(150, 100), qRgb(30, 140, 200));
  request.onClose();
}

} // namespace
} // namespace olvu::test
