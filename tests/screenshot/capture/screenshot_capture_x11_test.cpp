#include "screenshot/capture/selection_overlay_view.h"
#include "screenshot/capture/window_pick.h"
#include "screenshot/capture/x11_capture_fixture.h"

#include <QBackingStore>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QPainter>
#include <QScreen>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace olvu::test {
namespace {

bool hasDisplay() {
  return qEnvironmentVariableIsEmpty("OLVU_NO_DISPLAY");
}

double residentMB() {
  QFile status(QStringLiteral("/proc/self/status"));
  if (!status.open(QIODevice::ReadOnly)) return -1;
  for (const QByteArray& line : status.readAll().split('\n'))
    if (line.startsWith("VmRSS:"))
      return line.mid(6).trimmed().split(' ').value(0).toDouble() / 1024;
  return -1;
}

// The xterm every test here uses, where the window manager puts it.
struct CaptureXterm : Xterm {
  CaptureXterm() : Xterm("60x15+300+200", "olvu-capture-xterm", "rgb:20/60/a0") {}
};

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
  // A held picture keeps its pixels while later grabs fill other buffers; a picture let go
  // gives its buffer to the next grab.
  const QRect rect(100, 120, 200, 150);
  const QImage held = *grabs.grab(rect);
  window.setColor(QColor(200, 10, 30));
  ASSERT_TRUE(waitUntil([&] { return grabs.grab(rect)->pixel(100, 75) == qRgb(200, 10, 30); }));
  EXPECT_EQ(held.pixel(100, 75), qRgb(10, 200, 30));
  const uchar* reused = grabs.grab(rect)->constBits();
  EXPECT_EQ(grabs.grab(rect)->constBits(), reused);
  EXPECT_NE(held.constBits(), reused);
  // Released while idle: the kept segments go, a held picture keeps its pixels, and the next
  // grab makes a segment again.
  EXPECT_GE(grabs.keptSegmentCount(), 2);
  grabs.releaseBuffers();
  EXPECT_EQ(grabs.keptSegmentCount(), 0);
  EXPECT_EQ(held.pixel(100, 75), qRgb(10, 200, 30));
  const auto again = grabs.grab(rect);
  ASSERT_TRUE(again);
  EXPECT_EQ(again->pixel(100, 75), qRgb(200, 10, 30));
  EXPECT_TRUE(grabs.usesSharedMemory());
  EXPECT_EQ(grabs.keptSegmentCount(), 1);
  EXPECT_FALSE(grabs.grab(QRect(-1, 0, 10, 10)));
  EXPECT_FALSE(grabs.grab(QRect(0, 0, 100000, 10)));
  X11PermissionService permission;
  EXPECT_TRUE(permission.check(SystemPermission::ScreenCapture).granted);
}

TEST(ScreenCaptureX11, TheWindowListGivesAnotherClientsFrameAndPicksIt) {
  if (!hasDisplay()) GTEST_SKIP() << "needs the private X server";
  CaptureXterm xterm;
  X11WindowList list;
  const std::optional<WindowListEntry> found = Xterm::find(list);
  ASSERT_TRUE(found);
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
  CaptureXterm xterm;
  X11Capture c;
  ASSERT_TRUE(Xterm::find(c.windows));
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
  CaptureXterm xterm;
  X11Capture c;
  const std::optional<WindowListEntry> term = Xterm::find(c.windows);
  ASSERT_TRUE(term);
  pause(200);
  ASSERT_TRUE(c.present());
  xdotool({"mousemove", "70", "70"});
  pause(150);
  xdotool({"click", "3"});
  ASSERT_TRUE(waitUntil([&] { return !c.pasteboard.writes().isEmpty(); }));
  EXPECT_EQ(c.pasteboard.writes().front().text, "#123456");
  ASSERT_TRUE(waitUntil([&] { return !c.manager->isScreenshotSessionActive(); }));

  ASSERT_TRUE(c.present());
  clickToPick(term->frame.center());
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
  dragPointer({500, 400}, {800, 600});
  ASSERT_TRUE(waitUntil([&] { return !c.editors.requests.isEmpty(); }));
  const ScreenshotEditorRequest& request = c.editors.requests.front();
  EXPECT_EQ(request.selection, QRectF(500, 400, 300, 200));
  const QImage crop = croppedSelection(request.image, request.selection);
  EXPECT_EQ(crop.size(), QSize(300, 200));
  EXPECT_EQ(crop.pixel(150, 100), qRgb(200, 30, 120));
  request.onClose();
}

// Equal but for antialiasing that rounds a channel one step apart (painted in tiles, an edge
// of the loupe's rounded clip can).
bool sameWithinRounding(const QImage& a, const QImage& b) {
  if (a.size() != b.size()) return false;
  for (int y = 0; y < a.height(); ++y)
    for (int x = 0; x < a.width(); ++x) {
      const QRgb p = a.pixel(x, y), q = b.pixel(x, y);
      if (std::abs(qRed(p) - qRed(q)) > 1 || std::abs(qGreen(p) - qGreen(q)) > 1 ||
          std::abs(qBlue(p) - qBlue(q)) > 1)
        return false;
    }
  return true;
}

bool isHugeScreen() {
  const QScreen* screen = QGuiApplication::primaryScreen();
  const QSize pixels = screen->size() * screen->devicePixelRatio();
  return qint64(pixels.width()) * pixels.height() >= 8000LL * 4000;
}

// A very large screen: the grab comes in strips and the overlay is painted in tiles, neither
// through a buffer of the whole screen, and what shows is what one paint of the whole view
// gives. The swatch crosses strip and tile boundaries (strips of 65 rows and tiles of 131 at
// 8000 pixels a row).
TEST(ScreenCaptureX11, AHugeScreenIsGrabbedInStripsAndItsOverlayPaintedInTiles) {
  if (!hasDisplay()) GTEST_SKIP() << "needs the private X server";
  if (!isHugeScreen()) GTEST_SKIP() << "needs a screen of 8000 x 4000 pixels";
  const QColor colour(200, 30, 120);
  SolidWindow swatch(QRect(500, 240, 300, 400), colour);
  pause(300);
  XcbScreenCapture grabs;
  const QScreen* screen = QGuiApplication::primaryScreen();
  auto whole = grabs.grab(QRect(QPoint(), screen->size() * screen->devicePixelRatio()));
  ASSERT_TRUE(whole);
  for (const int row : {240, 259, 260, 261, 262, 392, 393, 519, 520, 523, 524, 639})
    EXPECT_EQ(whole->pixel(650, row), colour.rgb()) << row;
  EXPECT_EQ(whole->pixel(650, 239) | 0xff000000u, whole->pixel(650, 239));
  EXPECT_LE(grabs.keptSegmentBytes(), 2 * (8 << 20));
  // The memory of a picture let go is kept for the next grab, until the buffers are released.
  EXPECT_EQ(grabs.keptPictureBytes(), 0);
  *whole = QImage();
  EXPECT_GE(grabs.keptPictureBytes(), 8000LL * 4000 * 4);
  grabs.releaseBuffers();
  EXPECT_EQ(grabs.keptPictureBytes(), 0);
  EXPECT_EQ(grabs.keptSegmentCount(), 0);

  X11Capture c;
  ASSERT_TRUE(c.present());
  xdotool({"mousemove", "650", "520"});
  const QList<SelectionOverlayWindow*> overlays = c.manager->overlayController()->overlayWindows();
  ASSERT_EQ(overlays.size(), 1);
  const SelectionOverlayWindow* overlay = overlays.front();
  EXPECT_TRUE(overlay->paintsInTiles());
  const QBackingStore* store = overlay->backingStore();
  EXPECT_TRUE(!store || store->size().height() < overlay->height());
  XcbScreenCapture probe;
  const QRect region(300, 200, 900, 600);
  const auto shown = [&] {
    if (!overlay->view().mousePosition) return false;
    QImage full(overlay->size(), QImage::Format_RGB32);
    QPainter painter(&full);
    overlay->view().paint(painter);
    painter.end();
    const auto onScreen = probe.grab(region);
    return onScreen && sameWithinRounding(*onScreen, full.copy(region));
  };
  EXPECT_TRUE(waitUntil(shown, std::chrono::seconds(10)));

  // Afresh: the checks above may outlast the overlay's idle time on a loaded machine.
  c.manager->cancelCapture();
  ASSERT_TRUE(waitUntil([&] { return !c.manager->isScreenshotSessionActive(); }));
  ASSERT_TRUE(c.present());
  dragPointer({500, 240}, {800, 640});
  ASSERT_TRUE(waitUntil([&] { return !c.editors.requests.isEmpty(); }, std::chrono::seconds(20)));
  const ScreenshotEditorRequest& request = c.editors.requests.front();
  const QImage crop = croppedSelection(request.image, request.selection);
  ASSERT_EQ(crop.size(), QSize(300, 400));
  for (const int row : {0, 19, 20, 21, 22, 152, 153, 279, 280, 283, 284, 399})
    EXPECT_EQ(crop.pixel(150, row), colour.rgb()) << row;
  request.onClose();
}

// A very large screen (run on one: `Xvfb -screen 0 8000x4000x24`; skipped on smaller ones):
// each capture's overlay is drawn on the screen within three seconds of the start, and its
// grab segment and overlay buffers (a quarter of a gigabyte together) are given back soon
// after the session ends.
TEST(ScreenCaptureX11, AHugeScreensOverlayComesUpInTimeAndItsBuffersGoAfterwards) {
  if (!hasDisplay()) GTEST_SKIP() << "needs the private X server";
  if (!isHugeScreen()) GTEST_SKIP() << "needs a screen of 8000 x 4000 pixels";
  const QColor colour(200, 30, 120);
  SolidWindow swatch(QRect(100, 100, 200, 150), colour);
  // The swatch as the overlay shows it: dimmed.
  QImage dimmed(1, 1, QImage::Format_ARGB32_Premultiplied);
  dimmed.fill(colour);
  QPainter(&dimmed).fillRect(dimmed.rect(), SelectionOverlayView::dimColor);
  const QRgb shown = dimmed.pixel(0, 0) | 0xff000000u;
  XcbScreenCapture probe;
  const auto onScreen = [&] {
    const auto image = probe.grab(QRect(200, 175, 1, 1));
    return image && (image->pixel(0, 0) | 0xff000000u) == shown;
  };
  X11Capture capture;
  pause(500);
  ASSERT_FALSE(onScreen());
  const double before = residentMB();
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    QElapsedTimer timer;
    timer.start();
    ASSERT_TRUE(capture.present());
    ASSERT_TRUE(waitUntil(onScreen, std::chrono::seconds(10)));
    // The figure goes into the output and the XML report, for the record beside the machine's
    // load.
    const qint64 shownAfter = timer.elapsed();
    RecordProperty("overlayShownMs" + std::to_string(i), int(shownAfter));
    std::printf("capture %d: the overlay on screen after %lld ms\n", i, qint64(shownAfter));
    EXPECT_LT(shownAfter, 3000);
    capture.manager->cancelCapture();
    ASSERT_TRUE(waitUntil([&] { return !capture.manager->isScreenshotSessionActive(); }));
    // What the app's event loop does between captures: the dismissed overlay's parts go.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_TRUE(waitUntil([&] { return !onScreen(); }));
    pause(300);
  }
  probe.releaseBuffers();
  pause(15000);
  EXPECT_LT(residentMB() - before, 80);
}

} // namespace
} // namespace olvu::test
