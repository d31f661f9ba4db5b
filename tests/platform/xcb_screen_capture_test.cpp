#include "platform/linux/xcb_screen_capture.h"

#include <QByteArray>

#include <gtest/gtest.h>

namespace olvu {
namespace {

// Without a server to talk to, a grab fails with its text, and freeing or dropping the
// capture touches no connection.
TEST(XcbScreenCapture, WithoutAServerGrabsFailAndTheCaptureGoesQuietly) {
  const QByteArray display = qgetenv("DISPLAY");
  qputenv("DISPLAY", "unix:/nonexistent/olvu-no-server");
  {
    XcbScreenCapture capture;
    const Expected<QImage> image = capture.grab(QRect(0, 0, 10, 10));
    ASSERT_FALSE(image);
    EXPECT_EQ(image.error().code, 1);
    capture.releaseBuffers();
    EXPECT_EQ(capture.keptSegmentCount(), 0);
    EXPECT_EQ(capture.takeDamageCount(), 1);
  }
  if (display.isNull())
    qunsetenv("DISPLAY");
  else
    qputenv("DISPLAY", display);
}

} // namespace
} // namespace olvu
