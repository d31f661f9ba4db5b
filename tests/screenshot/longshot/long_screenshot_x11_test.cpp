/*
 * Runs a long screenshot from end to end on a real X server: another process scrolls text, screen
 * grabs feed the session, and the stitched picture is checked by its size. The test first waits
 * until the text is visible, then begins the session, and turns the wheel only once the session is
 * capturing. Finishing from the card opens the result window, whose last button sends the PNG to a
 * fake pasteboard and ends the session. The waits poll for a state with a time limit, since the
 * processes and the capture run at their own pace.
 */
#include "foundation/clock.h"
#include "platform/linux/x11_panel_window_system.h"
#include "platform/linux/xcb_screen_capture.h"
#include "screenshot/capture/capture_session_fixture.h"
#include "screenshot/capture/capture_stream_session.h"
#include "screenshot/longshot/long_screenshot_layout.h"
#include "screenshot/longshot/long_screenshot_session.h"
#include "screenshot/longshot/long_screenshot_windows.h"
#include "support/temp_dir.h"
#include "support/wait_until.h"
#include "ui/symbol_button.h"

#include <QGuiApplication>
#include <QProcess>
#include <QPushButton>
#include <QScreen>
#include <QThread>

#include <gtest/gtest.h>

namespace olvu::test {
namespace {

// An unset variable counts as empty too, so the test runs unless OLVU_NO_DISPLAY holds some value.
bool hasDisplay() {
  return qEnvironmentVariableIsEmpty("OLVU_NO_DISPLAY");
}

void xdotool(const QStringList& arguments) {
  // execute() blocks until xdotool has exited, so each pointer move or click has been sent before
  // the test goes on.
  QProcess::execute("xdotool", arguments);
}

// `less --mouse` over numbered lines in an xterm of another process.
struct ScrollingXterm {
  // The geometry is 100 columns by 40 rows at (100, 40). At 13 pixels a row the text is about 520
  // pixels high, which covers the captured region from y 120 to 420.
  explicit ScrollingXterm(const QString& file) {
    process.start("xterm", {"-geometry", "100x40+100+40", "-bg", "white", "-fg", "black", "-e",
                            "less", "--mouse", file});
  }
  ~ScrollingXterm() {
    process.kill();
    // kill() does not wait for the exit. The wait, of at most 3 seconds, keeps QProcess from being
    // destroyed while its process still runs.
    process.waitForFinished(3000);
  }
  QProcess process;
};

TEST(LongScreenshotX11, ScrollingLessUnderTheRegionStitchesTheScrolledRows) {
  if (!hasDisplay()) GTEST_SKIP() << "needs the private X server";
  TempDir dir;
  QByteArray text;
  // Each line has its own number, padded to five digits, so no two rows of text look the same and
  // the scrolled distance can be told from the picture.
  for (int i = 1; i <= 2000; ++i)
    text += QStringLiteral("Line %1: el gato duerme en la casa número %2\n")
                .arg(i, 5, 10, QChar('0'))
                .arg(i * 7)
                .toUtf8();
  ScrollingXterm xterm(dir.write("lines.txt", text));
  XcbScreenCapture grabs;
  const QRectF region(120, 120, 500, 300); // inside the xterm's text
  // less is up once its text shows on the xterm's white page under the region: before that
  // the wheel steps would not reach it.
  ASSERT_TRUE(waitUntil(
      [&] {
        auto image = grabs.grab(region.toRect());
        // The point is near the lower right corner of the 500 × 300 grab, beyond the end of the
        // short lines, so it is white once the page is drawn. A failed grab just means another
        // try.
        if (!image || image->pixel(490, 290) != qRgb(255, 255, 255)) return false;
        // A dark pixel in the left half means that text is drawn, not just an empty white window.
        for (int y = 0; y < image->height(); ++y)
          for (int x = 0; x < 250; ++x)
            if (qGray(image->pixel(x, y)) < 100) return true;
        return false;
      },
      std::chrono::seconds(20)));

  CaptureSession capture; // the manager's fakes (pasteboard, diagnostics)
  X11PanelWindowSystem windows;
  const QRect screen = QGuiApplication::primaryScreen()->geometry();
  const DisplayInfo display{.id = 1,
                            .name = "screen",
                            .frame = screen,
                            .visibleFrame = screen,
                            .scale = 1,
                            .isPrimary = true};
  LongScreenshotWindows presenter(
      {.clock = &Clock::system(),
       .pool = &capture.pool,
       .windows = &windows,
       .visibleFrames = [&](const DisplayInfo&) { return QList<QRectF>{QRectF(screen)}; },
       .mainVisibleFrame = [&] { return std::optional<QRectF>(screen); },
       .dark = [] { return true; }});
  LongScreenshotSession session({.manager = capture.manager.get(),
                                 .presenter = &presenter,
                                 .makeStream =
                                     [&](const QRect& pixels, auto onFrame, auto onStop) {
                                       // The session asks for its frames through this factory, so
                                       // the real grabs of the X screen take the place of a stream
                                       // made elsewhere.
                                       return std::make_unique<CaptureStreamSession>(
                                           grabs, pixels, std::move(onFrame), std::move(onStop));
                                     },
                                 .diagnostics = &capture.diagnostics,
                                 .dialogs = &capture.dialogs,
                                 .pool = &capture.pool,
                                 .clock = &Clock::system()});
  session.begin(region, display, {});
  ASSERT_TRUE(presenter.card());
  // The card and the ring stay clear of the region, so no grab sees them.
  const QRectF guard = region.adjusted(-8, -8, 8, 8);
  // The guard is 8 pixels wider than the region on each side, from (112, 112) to (628, 428). A
  // card reaching into it could end up in the stitched picture.
  EXPECT_FALSE(QRectF(presenter.card()->geometry()).intersects(guard));
  ASSERT_TRUE(waitUntil([&] { return session.state() == LongScreenshotSession::State::capturing; },
                        std::chrono::seconds(10)));

  // Ten wheel steps of one line (13 rows of the xterm's font) each, slowly.
  xdotool({"mousemove", "370", "270"});
  // The pointer rests at the region's centre, (370, 270), so the clicks reach the xterm; X button
  // 5 is one wheel step down. The pause gives less time to redraw, and since sleeping blocks this
  // thread, its pending events are handled after each step.
  for (int i = 0; i < 10; ++i) {
    xdotool({"click", "5"});
    QThread::msleep(250);
    QCoreApplication::processEvents();
  }
  // The height is the region's 300 rows plus ten steps of 13 rows, 300 + 130 = 430. The width
  // stays 500, as the text only moves vertically.
  ASSERT_TRUE(waitUntil([&] { return presenter.card()->sizeText() == "500 × 430"; },
                        std::chrono::seconds(10)))
      << presenter.card()->sizeText().toStdString();
  const QString shots = qEnvironmentVariable("OLVU_LONGSHOT_SCREENSHOT_DIR");
  // Pictures of the whole screen are kept only when the variable names a folder; no check depends
  // on them.
  if (!shots.isEmpty()) QProcess::execute("import", {"-window", "root", shots + "/progress.png"});

  presenter.card()->finishButton().click();
  ASSERT_TRUE(waitUntil([&] { return presenter.resultWindow() != nullptr; }));
  EXPECT_EQ(session.resultImage().size(), QSize(500, 430));
  if (!shots.isEmpty()) {
    // The scaled picture may not be ready when the window appears. The outcome is not checked,
    // because a late one affects only the saved picture.
    waitUntil([&] { return presenter.resultWindow()->hasScaledImage(); });
    QCoreApplication::processEvents();
    QProcess::execute("import", {"-window", "root", shots + "/result.png"});
  }
  // Done: the PNG goes to the pasteboard as wide as the region, as tall as it plus the rows.
  presenter.resultWindow()->buttons().back()->click();
  ASSERT_TRUE(waitUntil([&] { return capture.pasteboard.writes().size() == 1; }));
  const auto pending = capture.pasteboard.writes().front().pendingPng;
  ASSERT_TRUE(pending);
  // The pasteboard write carries a pending PNG rather than finished bytes, so the data has to be
  // waited for before it can be decoded.
  const std::optional<QByteArray> png = pending->wait(std::chrono::seconds(10));
  ASSERT_TRUE(png);
  EXPECT_EQ(QImage::fromData(*png, "PNG").size(), QSize(500, 430));
  ASSERT_TRUE(waitUntil([&] { return session.state() == LongScreenshotSession::State::ended; }));
}

} // namespace
} // namespace olvu::test
